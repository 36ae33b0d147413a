// The settings file: one section of comma-separated fields under a few keys, read field by field
// with defaults, written back whole, and the conversion of the files of older versions.
#include "settings/settings.h"

#include "rendering/rendering.h"
#include "resources/resources.h"

#include <cstring>
#include <initializer_list>

INT16 backgroundIndex;

// The value of the key being parsed and the parse position in it.
static char settingsValue[1024];
static INT16 settingsPos;
// The user has been told that the settings file cannot be written; told again only after a
// write has succeeded, so that a folder that stays unwritable does not bring a box at every key.
static WORD fSettingsFailureTold;

// Numbers and yes/no words take at most this many characters of a field; the rest of an
// overlong field is skipped up to its comma, so that it cannot shift the fields behind it.
#define FIELD_LIMIT 80
#define VERSION_LIMIT 80

// Colour numbers 0 to 11 of version 1.1 as numbers of the 1.2 palette.
static const WORD version11ColourMap[12] = {0, 1, 13, 15, 11, 14, 10, 12, 0, 8, 9, 16};

void ResetSettingsState()
{
    backgroundIndex = 0;
    settingsValue[0] = 0;
    settingsPos = 0;
    fSettingsFailureTold = 0;
}

// A key name or a message of the section, loaded with the language's string base.
static void LoadBasedString(UINT id, char* buffer, INT16 size)
{
    buffer[0] = 0;
    LoadString(appState.hInstance, static_cast<UINT>(appState.idStringBase + id), buffer, size);
}

// Before the first read of the Options the names are empty: they name no file, and the key
// reads as its default.
static void ReadSettingsKey(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, INT16 size, LPCSTR file)
{
    if (section[0] && file[0])
        GetPrivateProfileString(section, key, defaultValue, buffer, size, file);
    else
        lstrcpyn(buffer, defaultValue, size);
}

void LoadSettingsValue(LPCSTR section, LPCSTR key, LPCSTR file)
{
    ReadSettingsKey(section, key, "", settingsValue, sizeof(settingsValue), file);
    settingsPos = 0;
}

// Copies the next field, at most limit characters, and steps over the rest of the field and
// the comma behind it.
static INT16 TakeField(char* destination, INT16 limit)
{
    INT16 n = 0;
    while (n < limit) {
        char c = settingsValue[settingsPos + n];
        if (c == 0 || c == ',')
            break;
        destination[n] = c;
        n++;
    }
    destination[n] = 0;
    settingsPos = static_cast<INT16>(settingsPos + n);
    while (settingsValue[settingsPos] != 0 && settingsValue[settingsPos] != ',')
        settingsPos++;
    if (settingsValue[settingsPos] == ',')
        settingsPos++;
    return n;
}

// Leading blanks, an optional sign, the digits; whatever follows is ignored, and a field
// without digits is 0. The sum wraps as the classic conversion does (in 32 bits, and cut to
// 16 bits for a 16-bit number).
static DWORD ParseNumber(const char* text)
{
    while (*text == ' ' || *text == '\t')
        text++;
    bool negative = false;
    if (*text == '-' || *text == '+')
        negative = (*text++ == '-');
    DWORD value = 0;
    while (*text >= '0' && *text <= '9')
        value = value * 10 + static_cast<DWORD>(*text++ - '0');
    return negative ? 0u - value : value;
}

INT16 NextSettingsInt(INT16 defaultValue)
{
    char field[FIELD_LIMIT + 1];
    if (TakeField(field, FIELD_LIMIT) == 0)
        return defaultValue;
    return static_cast<INT16>(static_cast<WORD>(ParseNumber(field)));
}

LONG NextSettingsLong(LONG defaultValue)
{
    char field[FIELD_LIMIT + 1];
    if (TakeField(field, FIELD_LIMIT) == 0)
        return defaultValue;
    return static_cast<LONG>(ParseNumber(field));
}

// The destination holds limit characters and the terminator.
void NextSettingsString(LPSTR destination, INT16 limit, LPCSTR defaultValue)
{
    if (TakeField(destination, limit) == 0)
        lstrcpyn(destination, defaultValue, static_cast<INT16>(limit + 1));
}

// A yes/no field: only the exact word for no counts as no.
static WORD NextSettingsFlag(bool defaultYes)
{
    char field[FIELD_LIMIT + 1];
    NextSettingsString(field, FIELD_LIMIT, defaultYes ? trueText : falseText);
    return lstrcmp(field, falseText) != 0 ? 1 : 0;
}

static BYTE NextSettingsByte(INT16 defaultValue)
{
    return LOBYTE(NextSettingsInt(defaultValue));
}

static COLORREF NextSettingsColour(INT16 red, INT16 green, INT16 blue)
{
    BYTE r = NextSettingsByte(red);
    BYTE g = NextSettingsByte(green);
    BYTE b = NextSettingsByte(blue);
    return RGB(r, g, b);
}

// The settings live in the quote window's record. Without a quote window they are parsed into
// a scratch record and dropped.
static QuoteWindowData* SettingsRecord()
{
    static QuoteWindowData scratch;
    QuoteWindowData* data = GetQuoteData();
    return data ? data : &scratch;
}

struct FontDefaults {
    UINT faceId31;          // the face under Windows 3.1 or later
    UINT faceId30;          // the face under Windows 3.0
    INT16 pitchAndFamily;
    INT16 height;
};
static const FontDefaults quoteFontDefaults = {IDS_FACE31QUOTE, IDS_FACE30QUOTE, 16, -31};
static const FontDefaults bylineFontDefaults = {IDS_FACE31BYLINE, IDS_FACE30BYLINE, 32, -13};

static void ReadFontFields(FontChoice* font, const FontDefaults& defaults)
{
    char defaultFace[256];
    LoadBasedString(IsWin31OrLater() ? defaults.faceId31 : defaults.faceId30, defaultFace, sizeof(defaultFace));
    NextSettingsString(font->logFont.lfFaceName, LF_FACESIZE - 1, defaultFace);
    font->logFont.lfPitchAndFamily = NextSettingsByte(defaults.pitchAndFamily);
    font->logFont.lfCharSet = NextSettingsByte(0);
    font->logFont.lfItalic = static_cast<BYTE>(NextSettingsFlag(false));
    font->bold = NextSettingsFlag(false);
    font->logFont.lfHeight = NextSettingsInt(defaults.height);
    font->colourIndex = static_cast<WORD>(NextSettingsInt(0));
}

static void ReadOptions(QuoteWindowData* data)
{
    char key[256];
    LoadBasedString(IDS_KEYOPTIONS, key, sizeof(key));
    LoadSettingsValue(iniSection, key, iniFile);

    // The tick counter is 16-bit: near 32767 it wraps before it reaches the minutes, and no
    // quotation (nor the window) would ever come. The options dialog's upper bound holds here
    // too; 0 keeps its meaning of a change every few seconds, and below 0 meant the same.
    minutesToNext = NextSettingsInt(5);
    if (minutesToNext > MAX_MINUTES)
        minutesToNext = MAX_MINUTES;
    else if (minutesToNext < 0)
        minutesToNext = 0;
    ReadFontFields(&data->quoteFont, quoteFontDefaults);
    ReadFontFields(&data->bylineFont, bylineFontDefaults);
    data->scaleableQuotes = NextSettingsFlag(false);
    backgroundIndex = NextSettingsInt(0);
    appState.avoidIcons = NextSettingsFlag(false);
    appState.squishOnDelete = NextSettingsFlag(false);
    data->quoteFont.logFont.lfUnderline = static_cast<BYTE>(NextSettingsFlag(false));
    data->quoteFont.logFont.lfStrikeOut = static_cast<BYTE>(NextSettingsFlag(false));
    data->bylineFont.logFont.lfUnderline = static_cast<BYTE>(NextSettingsFlag(false));
    data->bylineFont.logFont.lfStrikeOut = static_cast<BYTE>(NextSettingsFlag(false));

    // Only now are the section and the file known: the very first read, at the main window's
    // creation, finds them empty and leaves every field at its default.
    LoadString(appState.hInstance, IDS_SECTION, iniSection, sizeof(iniSection));
    LoadString(appState.hInstance, IDS_INIFILE, iniFile, sizeof(iniFile));
}

static void ReadMoreOptions(QuoteWindowData* data)
{
    char key[256];
    LoadBasedString(IDS_KEYMOREOPTIONS, key, sizeof(key));
    LoadSettingsValue(iniSection, key, iniFile);

    appState.fFrameHidden = NextSettingsFlag(false);
    data->scribeLine = NextSettingsFlag(true);
    data->sizingBorder = NextSettingsFlag(false);
    data->borderWidth = NextSettingsInt(32);
    data->borderHeight = NextSettingsInt(32);
    data->shadowWidth = NextSettingsInt(1);
}

static void ReadColors(QuoteWindowData* data)
{
    char key[256];
    LoadBasedString(IDS_KEYCOLORS, key, sizeof(key));
    LoadSettingsValue(iniSection, key, iniFile);
    data->quoteFont.chooseFont.rgbColors = NextSettingsColour(0, 0, 0);
    data->bylineFont.chooseFont.rgbColors = NextSettingsColour(0, 0, 0);
    data->backgroundColour = NextSettingsColour(192, 192, 192);

    LoadBasedString(IDS_KEYCUSTOMCOLORS, key, sizeof(key));
    LoadSettingsValue(iniSection, key, iniFile);
    for (COLORREF& colour : appState.customColours)
        colour = static_cast<COLORREF>(NextSettingsLong(16777215));
}

// Colour numbers outside the old tables select no colour: the number is carried along as it
// stands, and the colour keeps what "Colors" (or its default) gave.
static void ConvertVersion11(QuoteWindowData* data)
{
    for (WORD* number : {&data->quoteFont.colourIndex, &data->bylineFont.colourIndex}) {
        if (*number < 12)
            *number = version11ColourMap[*number];
    }
    if (backgroundIndex >= 0 && backgroundIndex < 12)
        backgroundIndex = static_cast<INT16>(version11ColourMap[backgroundIndex]);
    else if (backgroundIndex >= 12)
        backgroundIndex = static_cast<INT16>(backgroundIndex + 5);   // 16-bit, as the old program did
}

static COLORREF PaletteColour(INT16 number, COLORREF colourRead)
{
    return number >= 0 && number < 141 ? legacyPalette[number] : colourRead;
}

static void ConvertPaletteNumbers(QuoteWindowData* data)
{
    FontChoice& q = data->quoteFont;
    FontChoice& b = data->bylineFont;
    q.chooseFont.rgbColors = PaletteColour(static_cast<INT16>(q.colourIndex), q.chooseFont.rgbColors);
    b.chooseFont.rgbColors = PaletteColour(static_cast<INT16>(b.colourIndex), b.chooseFont.rgbColors);
    data->backgroundColour = PaletteColour(backgroundIndex, data->backgroundColour);
}

static void ConvertOldFile(QuoteWindowData* data, const char* version)
{
    if (lstrcmp(version, "1.1") == 0)
        ConvertVersion11(data);
    else if (lstrcmp(version, "1.2") == 0 || lstrcmp(version, "1.3") == 0 || lstrcmp(version, "1.4") == 0)
        ConvertPaletteNumbers(data);
}

void ReadSettings(WORD groups)
{
    QuoteWindowData* data = SettingsRecord();
    char version[VERSION_LIMIT] = "";
    char key[256];

    if (groups & SETTINGS_VERSION) {
        LoadBasedString(IDS_KEYVERSION, key, sizeof(key));
        ReadSettingsKey(iniSection, key, "1.1", version, sizeof(version), iniFile);
    }
    if (groups & SETTINGS_OPTIONS)
        ReadOptions(data);
    if (groups & SETTINGS_MOREOPTIONS)
        ReadMoreOptions(data);
    if (groups & SETTINGS_COLORS) {
        ReadColors(data);
        ConvertOldFile(data, version);
    }
    // A hand-edited or damaged file may hold any number: the look keeps to what the dialogs
    // offer, so that the window fits the screen.
    KeepLookInBounds(data);
}

// Writes one key into the writes held for the file (WriteSettings writes them at its end).
static void WriteSettingsKey(UINT keyId, LPCSTR value)
{
    char key[256];
    LoadBasedString(keyId, key, sizeof(key));
    WritePrivateProfileString(iniSection, key, value, iniFile);
}

static LPCSTR FlagText(WORD flag)
{
    return flag ? trueText : falseText;
}

static void WriteOptions(const QuoteWindowData* data)
{
    const FontChoice& q = data->quoteFont;
    const FontChoice& b = data->bylineFont;
    char value[256];
    wsprintf(value, "%d,%s,%d,%d,%s,%s,%d,%d,%s,%d,%d,%s,%s,%d,%d,%s,%d,%s,%s,%s,%s,%s,%s",
             minutesToNext,
             q.logFont.lfFaceName, q.logFont.lfPitchAndFamily, q.logFont.lfCharSet,
             FlagText(q.logFont.lfItalic), FlagText(q.bold), q.logFont.lfHeight, static_cast<INT16>(q.colourIndex),
             b.logFont.lfFaceName, b.logFont.lfPitchAndFamily, b.logFont.lfCharSet,
             FlagText(b.logFont.lfItalic), FlagText(b.bold), b.logFont.lfHeight, static_cast<INT16>(b.colourIndex),
             FlagText(data->scaleableQuotes), backgroundIndex,
             FlagText(appState.avoidIcons), FlagText(appState.squishOnDelete),
             FlagText(q.logFont.lfUnderline), FlagText(q.logFont.lfStrikeOut),
             FlagText(b.logFont.lfUnderline), FlagText(b.logFont.lfStrikeOut));
    WriteSettingsKey(IDS_KEYOPTIONS, value);
}

static void WriteMoreOptions(const QuoteWindowData* data)
{
    char value[256];
    wsprintf(value, "%s,%s,%s,%d,%d,%d",
             FlagText(appState.fFrameHidden), FlagText(data->scribeLine), FlagText(data->sizingBorder),
             data->borderWidth, data->borderHeight, data->shadowWidth);
    WriteSettingsKey(IDS_KEYMOREOPTIONS, value);
}

static void WriteColors(const QuoteWindowData* data)
{
    COLORREF q = data->quoteFont.chooseFont.rgbColors;
    COLORREF b = data->bylineFont.chooseFont.rgbColors;
    COLORREF back = data->backgroundColour;
    char value[256];
    wsprintf(value, "%d,%d,%d, %d,%d,%d, %d,%d,%d",
             GetRValue(q), GetGValue(q), GetBValue(q),
             GetRValue(b), GetGValue(b), GetBValue(b),
             GetRValue(back), GetGValue(back), GetBValue(back));
    WriteSettingsKey(IDS_KEYCOLORS, value);

    // Sixteen numbers of at most 11 characters and their commas fit well in 256.
    char custom[256];
    INT16 length = 0;
    for (int i = 0; i < 16; i++) {
        length = static_cast<INT16>(length + wsprintf(custom + length, i == 0 ? "%ld" : ",%ld",
                                                      static_cast<long>(static_cast<LONG>(appState.customColours[i]))));
    }
    WritePrivateProfileString(iniSection, "CustomColors", custom, iniFile);
}

// The settings file's full name, for a message.
static void SettingsFileName(LPSTR name, INT16 size)
{
    if (std::strchr(iniFile, '/')) {
        lstrcpyn(name, iniFile, size);
        return;
    }
    char folder[256] = "";
    GetWindowsDirectory(folder, sizeof(folder));
    char full[512];
    wsprintf(full, "%s/%s", folder, iniFile);
    lstrcpyn(name, full, size);
}

// The groups of one call reach the file in one replace: it holds all of them or none, and a
// failure is told to the user.
void WriteSettings(WORD groups)
{
    // An embedding client's copy of the look never becomes the user's settings.
    if (appState.fEmbedding || !iniFile[0])
        return;
    // Without a quote window there is no look of the user's: the scratch record is for reading.
    const QuoteWindowData* data = GetQuoteData();
    if (!data)
        return;
    Win16HoldProfileWrites(iniFile);

    if (groups & SETTINGS_OPTIONS)
        WriteOptions(data);
    if (groups & SETTINGS_MOREOPTIONS)
        WriteMoreOptions(data);
    if (groups & SETTINGS_COLORS)
        WriteColors(data);
    if (groups & SETTINGS_VERSION) {
        char version[16];
        LoadString(appState.hInstance, IDS_VERSION, version, sizeof(version));
        WriteSettingsKey(IDS_KEYVERSION, version);
    }
    if (WritePrivateProfileString(nullptr, nullptr, nullptr, iniFile)) {
        fSettingsFailureTold = 0;
    } else if (!fSettingsFailureTold) {
        fSettingsFailureTold = 1;
        char name[512];
        SettingsFileName(name, sizeof(name));
        FileErrorBox(IDS_CANNOTSAVESETTINGS, name, nullptr);
    }
}
