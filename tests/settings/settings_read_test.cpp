// Reading the settings file: defaults, the field rules, overlong and junk fields, and the
// conversion of the files of older versions.
#include "settings_fixture.h"

#include <functional>

namespace {

// Builds the overlong fields of the cases below: 79 zeros followed by one digit make a field of
// exactly 80 characters, and one more character makes it overlong.
std::string Repeat(char c, int n)
{
    return std::string(static_cast<size_t>(n), c);
}

// Turns the face name into a std::string so that EXPECT_EQ compares the text and not the address
// of the character array.
std::string Face(const FontChoice& font)
{
    return font.logFont.lfFaceName;
}

// The quotation's colour is kept in the font dialog structure's rgbColors, not beside the font;
// the byline's colour is kept the same way.
COLORREF QuoteColour(const QuoteWindowData& d)
{
    return d.quoteFont.chooseFont.rgbColors;
}

COLORREF BylineColour(const QuoteWindowData& d)
{
    return d.bylineFont.chooseFont.rgbColors;
}

// Unlike the two font colours, the background colour has a field of its own in the window data.
COLORREF Background(const QuoteWindowData& d)
{
    return d.backgroundColour;
}

// The default background, which the default Colors line writes out as 192,192,192.
const COLORREF kLightGrey = RGB(192, 192, 192);

} // namespace

// An empty text makes StartWith write no PELM.INI, so every value checked here is what start-up
// reads when the file is absent.
TEST_F(SettingsTest, WithoutAFileEveryFieldTakesItsDefault)
{
    StartWith("");
    const QuoteWindowData& d = *data;

    EXPECT_EQ(minutesToNext, 5);
    EXPECT_EQ(Face(d.quoteFont), "MS Serif");
    EXPECT_EQ(Face(d.bylineFont), "MS Sans Serif");
    EXPECT_EQ(d.quoteFont.logFont.lfHeight, -31);
    EXPECT_EQ(d.bylineFont.logFont.lfHeight, -13);
    EXPECT_EQ(d.quoteFont.logFont.lfPitchAndFamily, 16);
    EXPECT_EQ(d.bylineFont.logFont.lfPitchAndFamily, 32);
    for (const FontChoice* font : {&d.quoteFont, &d.bylineFont}) {
        EXPECT_EQ(font->logFont.lfWeight, 400);
        EXPECT_EQ(font->logFont.lfItalic, 0);
        EXPECT_EQ(font->logFont.lfUnderline, 0);
        EXPECT_EQ(font->logFont.lfStrikeOut, 0);
        EXPECT_EQ(font->logFont.lfCharSet, 0);
        EXPECT_EQ(font->colourIndex, 0);
        // The dialog structure's size and flags are checked against fixed values for both fonts,
        // so any change to them shows up here.
        const DWORD size = font->chooseFont.lStructSize;
        const DWORD flags = font->chooseFont.Flags;
        EXPECT_EQ(size, 46u);
        EXPECT_EQ(flags, 0x141u);
        EXPECT_EQ(font->chooseFont.nFontType, 0x2000);
    }
    EXPECT_EQ(QuoteColour(d), RGB(0, 0, 0));
    EXPECT_EQ(BylineColour(d), RGB(0, 0, 0));
    EXPECT_EQ(Background(d), kLightGrey);
    EXPECT_EQ(d.scaleableQuotes, 0);
    EXPECT_EQ(d.scribeLine, 1);
    EXPECT_EQ(d.sizingBorder, 0);
    EXPECT_EQ(d.borderWidth, 32);
    EXPECT_EQ(d.borderHeight, 32);
    EXPECT_EQ(d.shadowWidth, 1);
    // These fields belong to appState and not to the window data, yet they are read from the same
    // settings lines.
    EXPECT_EQ(appState.fFrameHidden, 0);
    EXPECT_EQ(appState.avoidIcons, 0);
    EXPECT_EQ(appState.squishOnDelete, 0);
    EXPECT_EQ(backgroundIndex, 0);
    // Every one of the custom colours defaults to white, which the writer puts out as 16777215.
    for (COLORREF colour : appState.customColours)
        EXPECT_EQ(colour, RGB(255, 255, 255));
}

TEST_F(SettingsTest, UnderWindows30TheDefaultFacesAreTheOldOnes)
{
    // The version has to be set before StartWith, because the default faces are chosen during
    // start-up; with the usual version the defaults are the MS Serif pair checked above.
    Win16TestSetVersion(0x0003);
    StartWith("");
    EXPECT_EQ(Face(data->quoteFont), "Tms Rmn");
    EXPECT_EQ(Face(data->bylineFont), "Helv");
}

// The file is in place before any read, yet the first Options read gives the default 5: iniFile is
// still empty, and that read only fills in iniSection and iniFile. Only the second read finds the
// file and takes 9.
TEST_F(SettingsTest, TheFirstReadOfTheOptionsFindsNoFileAndNamesIt)
{
    WriteFile(IniFile(), Section("Options=9\r\n"));
    ASSERT_EQ(iniFile[0], 0);

    ReadSettings(SETTINGS_OPTIONS);
    EXPECT_EQ(minutesToNext, 5);
    EXPECT_STREQ(iniSection, "Pelm");
    EXPECT_STREQ(iniFile, "PELM.INI");

    ReadSettings(SETTINGS_OPTIONS);
    EXPECT_EQ(minutesToNext, 9);
}

// ---- The field rules, one settings file per case

struct ReadCase {
    const char* name;
    std::string ini;
    std::function<void(const QuoteWindowData&)> check;
};

// Each case starts the program on its own file through the SettingsTest fixture, then runs the
// check that the case supplies.
class SettingsReadRules : public SettingsTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(SettingsReadRules, FollowTheDocumentedRule)
{
    // Section puts the [Pelm] line in front of the case's text.
    StartWith(Section(GetParam().ini));
    GetParam().check(*data);
}

static const ReadCase readCases[] = {
    {"EveryOptionsFieldInItsPlace",
     "Options=7,Arial,34,1,TRUE,TRUE,-20,3,Courier New,49,2,FALSE,TRUE,-10,4,TRUE,6,TRUE,TRUE,TRUE,FALSE,FALSE,TRUE\r\n"
     "Version=2.0\r\n",
     [](const QuoteWindowData& d) {
         // Options fields in order: minutes, then the quote's face, pitch-and-family, charset,
         // italic, bold, height and colour number, then the same seven for the byline, then
         // scaleable, background number, avoid icons, squish, and the quote's and byline's
         // underline and strikeout.
         EXPECT_EQ(minutesToNext, 7);
         EXPECT_EQ(Face(d.quoteFont), "Arial");
         EXPECT_EQ(d.quoteFont.logFont.lfPitchAndFamily, 34);
         EXPECT_EQ(d.quoteFont.logFont.lfCharSet, 0);          // replaced by 0 at every start
         EXPECT_EQ(d.quoteFont.logFont.lfItalic, 1);
         EXPECT_EQ(d.quoteFont.bold, 1);
         // Bold read as yes gives weight 700, against the default 400.
         EXPECT_EQ(d.quoteFont.logFont.lfWeight, 700);
         EXPECT_EQ(d.quoteFont.logFont.lfHeight, -20);
         EXPECT_EQ(d.quoteFont.colourIndex, 3);
         EXPECT_EQ(Face(d.bylineFont), "Courier New");
         EXPECT_EQ(d.bylineFont.logFont.lfPitchAndFamily, 49);
         EXPECT_EQ(d.bylineFont.logFont.lfItalic, 0);
         EXPECT_EQ(d.bylineFont.bold, 1);
         EXPECT_EQ(d.bylineFont.logFont.lfHeight, -10);
         EXPECT_EQ(d.bylineFont.colourIndex, 4);
         EXPECT_EQ(d.scaleableQuotes, 1);
         EXPECT_EQ(backgroundIndex, 6);
         EXPECT_EQ(appState.avoidIcons, 1);
         EXPECT_EQ(appState.squishOnDelete, 1);
         EXPECT_EQ(d.quoteFont.logFont.lfUnderline, 1);
         EXPECT_EQ(d.quoteFont.logFont.lfStrikeOut, 0);
         EXPECT_EQ(d.bylineFont.logFont.lfUnderline, 0);
         EXPECT_EQ(d.bylineFont.logFont.lfStrikeOut, 1);
     }},
    {"NoInLowerCaseCountsAsYes", "Options=5,MS Serif,16,0,false,False,-31\r\n",
     [](const QuoteWindowData& d) {
         // Only the exact upper-case FALSE reads as no, so both "false" and "False" turn italic
         // and bold on.
         EXPECT_EQ(d.quoteFont.logFont.lfItalic, 1);
         EXPECT_EQ(d.quoteFont.bold, 1);
     }},
    {"ADigitCountsAsYes", "Options=5,MS Serif,16,0,0,FALSE\r\n",
     [](const QuoteWindowData& d) {
         // A yes/no field is not read as a number: 0 is text other than FALSE, so italic is turned
         // on.
         EXPECT_EQ(d.quoteFont.logFont.lfItalic, 1);
         EXPECT_EQ(d.quoteFont.bold, 0);
     }},
    {"LettersAfterTheDigitsAreIgnored", "Options=12abc\r\n",
     [](const QuoteWindowData&) { EXPECT_EQ(minutesToNext, 12); }},
    {"LettersAloneReadAsZero", "Options=abc\r\n",
     [](const QuoteWindowData&) { EXPECT_EQ(minutesToNext, 0); }},
    {"BlanksAndASignComeBeforeTheDigits", "Options=5,MS Serif,16,0,FALSE,FALSE, \t-40px\r\n",
     [](const QuoteWindowData& d) { EXPECT_EQ(d.quoteFont.logFont.lfHeight, -40); }},
    {"APitchKeepsItsLowByte", "Options=5,MS Serif,300\r\n",
     [](const QuoteWindowData& d) { EXPECT_EQ(d.quoteFont.logFont.lfPitchAndFamily, 300 & 0xFF); }},
    {"EmptyFieldsTakeTheirDefaults", "Options=,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,\r\nMoreOptions=,,,,,\r\n",
     [](const QuoteWindowData& d) {
         // Every Options and MoreOptions field is empty, and so each takes its default. Letters in
         // a field read as 0 instead, which is how an empty field differs from a field of junk.
         EXPECT_EQ(minutesToNext, 5);
         EXPECT_EQ(Face(d.quoteFont), "MS Serif");
         EXPECT_EQ(d.quoteFont.logFont.lfHeight, -31);
         EXPECT_EQ(Face(d.bylineFont), "MS Sans Serif");
         EXPECT_EQ(d.scribeLine, 1);
         EXPECT_EQ(d.shadowWidth, 1);
     }},
    {"AFieldOf80CharactersIsOneField", "Options=" + Repeat('0', 79) + "7,Courier\r\n",
     [](const QuoteWindowData& d) {
         // 79 zeros and a 7 make exactly 80 characters, which are still read whole as 7. The comma
         // after them ends the first field, so Courier is the face.
         EXPECT_EQ(minutesToNext, 7);
         EXPECT_EQ(Face(d.quoteFont), "Courier");
     }},
    // An overlong field is cut, and the rest of it up to its comma is skipped: the fields
    // behind it stay in their places.
    {"AFieldOf81CharactersIsCutAndKeepsTheNextFieldInPlace", "Options=" + Repeat('0', 79) + "9Courier,12,0,TRUE\r\n",
     [](const QuoteWindowData& d) {
         EXPECT_EQ(minutesToNext, 9);                  // the first 80 characters
         EXPECT_EQ(Face(d.quoteFont), "12");           // the next field, not the rest of this one
         // The fields after the cut one stay in their own places: 12 is the face, 0 is the pitch,
         // and TRUE lands on the charset, which is replaced by 0 anyway.
         EXPECT_EQ(d.quoteFont.logFont.lfPitchAndFamily, 0);
         EXPECT_EQ(d.quoteFont.logFont.lfCharSet, 0);
         EXPECT_EQ(d.quoteFont.logFont.lfItalic, 0);   // no fifth field: the default
     }},
    {"AnOverlongYesNoFieldKeepsTheOthersInPlace", "MoreOptions=" + Repeat('X', 80) + "FALSE,FALSE,TRUE,7,8\r\n",
     [](const QuoteWindowData& d) {
         // The first field is 80 X's with FALSE glued behind them; the FALSE is skipped together
         // with the rest of that field. The remaining fields then map in order to scribe line,
         // sizing border, border width and border height.
         EXPECT_EQ(appState.fFrameHidden, 1);          // 80 X's: not the word for no
         EXPECT_EQ(d.scribeLine, 0);
         EXPECT_EQ(d.sizingBorder, 1);
         EXPECT_EQ(d.borderWidth, 7);
         EXPECT_EQ(d.borderHeight, 8);
         EXPECT_EQ(d.shadowWidth, 1);                  // missing: the default
     }},
    {"AFaceNameOf32OrMoreIsCutTo31AndTheLineStaysInPlace",
     "Options=5," + Repeat('F', 31) + "ABCDEFGHI,16,0,FALSE,FALSE,-31,0," + Repeat('B', 40) +
         ",32,0,FALSE,FALSE,-13,0,FALSE,0,FALSE,FALSE,FALSE,FALSE,FALSE,FALSE\r\n",
     [](const QuoteWindowData& d) {
         // The 40-character quote face is cut to the 31 characters that fit the face name with its
         // ending zero, and the rest up to its comma is skipped. The byline face is handled the
         // same way, so every later field keeps its place.
         EXPECT_EQ(Face(d.quoteFont), Repeat('F', 31));
         EXPECT_EQ(d.quoteFont.logFont.lfPitchAndFamily, 16);
         EXPECT_EQ(d.quoteFont.logFont.lfHeight, -31);
         EXPECT_EQ(Face(d.bylineFont), Repeat('B', 31));
         EXPECT_EQ(d.bylineFont.logFont.lfPitchAndFamily, 32);
         EXPECT_EQ(d.bylineFont.logFont.lfHeight, -13);
         EXPECT_EQ(appState.squishOnDelete, 0);        // not turned on by a shifted "-13"
         EXPECT_EQ(appState.avoidIcons, 0);
         EXPECT_EQ(d.scaleableQuotes, 0);
     }},
    {"AFaceNameOf31IsKeptWhole", "Options=5," + Repeat('G', 31) + ",17\r\n",
     [](const QuoteWindowData& d) {
         // 31 characters fit whole, so nothing is skipped and 17 is read from the next field as
         // the pitch.
         EXPECT_EQ(Face(d.quoteFont), Repeat('G', 31));
         EXPECT_EQ(d.quoteFont.logFont.lfPitchAndFamily, 17);
     }},
    {"MoreOptionsInTheirPlaces", "MoreOptions=FALSE,FALSE,TRUE,10,20,3\r\n",
     [](const QuoteWindowData& d) {
         // The MoreOptions fields in order: frame hidden, scribe line, sizing border, border
         // width, border height and shadow width.
         EXPECT_EQ(appState.fFrameHidden, 0);
         EXPECT_EQ(d.scribeLine, 0);
         EXPECT_EQ(d.sizingBorder, 1);
         EXPECT_EQ(d.borderWidth, 10);
         EXPECT_EQ(d.borderHeight, 20);
         EXPECT_EQ(d.shadowWidth, 3);
     }},
    {"ColorsWithOnlyRedMakesTheQuoteRed", "Colors=255,0,0\r\nVersion=2.0\r\n",
     [](const QuoteWindowData& d) {
         // Colors holds three red-green-blue triples, for the quote, the byline and the
         // background. When only the first is given, the other two keep their defaults.
         // Version=2.0 keeps the conversion of older files from replacing them.
         EXPECT_EQ(QuoteColour(d), RGB(255, 0, 0));
         EXPECT_EQ(BylineColour(d), RGB(0, 0, 0));
         EXPECT_EQ(Background(d), kLightGrey);
     }},
    {"ColourNumbersKeepTheirLowByte", "Colors=300,-1,256, 1,2,3, 4,5,6\r\nVersion=2.0\r\n",
     [](const QuoteWindowData& d) {
         // Each colour number keeps only its low byte: 300 gives 44, -1 gives 255, and 256 gives
         // 0.
         EXPECT_EQ(QuoteColour(d), RGB(44, 255, 0));
         EXPECT_EQ(BylineColour(d), RGB(1, 2, 3));
         EXPECT_EQ(Background(d), RGB(4, 5, 6));
     }},
    {"CustomColoursWithGaps", "CustomColors=255,,65280\r\n",
     [](const QuoteWindowData&) {
         // An empty place takes the default white, 16777215, as does every place after the three
         // given. 255 and 65280 are plain COLORREF numbers for red and green.
         EXPECT_EQ(appState.customColours[0], 255u);
         EXPECT_EQ(appState.customColours[1], 16777215u);
         EXPECT_EQ(appState.customColours[2], 65280u);
         EXPECT_EQ(appState.customColours[15], 16777215u);
     }},
    {"KeyNamesIgnoreCase", "options=8\r\nCOLORS=1,2,3\r\nversion=2.0\r\n",
     [](const QuoteWindowData& d) {
         // The section's key names are matched without regard to case, so options, COLORS and
         // version are all found.
         EXPECT_EQ(minutesToNext, 8);
         EXPECT_EQ(QuoteColour(d), RGB(1, 2, 3));
     }},
    {"JunkEverywhere", "Options=\x01\x7f\xff,,,;;;,-,+,--5,99999999999999999999\r\nMoreOptions=,,,-,+\r\n"
                       "Colors=a,b,c,d,e,f,g,h,i,j,k,l,m\r\nCustomColors=-,x\r\nVersion=\xff\r\n",
     [](const QuoteWindowData& d) {
         // Bytes that are neither digits nor signs, semicolons and lone signs all read as 0. The
         // junk Version value counts as an unknown version, so no old-file conversion changes what
         // was read.
         EXPECT_EQ(minutesToNext, 0);
         EXPECT_EQ(d.quoteFont.logFont.lfHeight, 0);   // "--5" has no digits after its sign
         EXPECT_EQ(QuoteColour(d), RGB(0, 0, 0));
         EXPECT_EQ(Background(d), RGB(0, 0, 0));  // letters read as 0; no conversion
         EXPECT_EQ(appState.customColours[0], 0u);
     }},

    // Old files: 1.1 maps the numbers, 1.2 to 1.4 take the palette colours, others nothing.
    {"Version11MapsTheNumbersAndKeepsTheColours",
     "Version=1.1\r\nOptions=5,MS Serif,16,0,FALSE,FALSE,-31,2,MS Sans Serif,32,0,FALSE,FALSE,-13,3,FALSE,14\r\n"
     "Colors=1,2,3, 4,5,6, 7,8,9\r\n",
     [](const QuoteWindowData& d) {
         // Version 1.1 passes the three colour numbers through a map (2 becomes 13, 3 becomes 15),
         // while the triples read from Colors stay as they were written.
         EXPECT_EQ(d.quoteFont.colourIndex, 13);
         EXPECT_EQ(d.bylineFont.colourIndex, 15);
         EXPECT_EQ(backgroundIndex, 19);               // 14 is beyond the map: plus 5
         EXPECT_EQ(QuoteColour(d), RGB(1, 2, 3));
         EXPECT_EQ(BylineColour(d), RGB(4, 5, 6));
         EXPECT_EQ(Background(d), RGB(7, 8, 9));
     }},
    {"AMissingVersionIsVersion11",
     "Options=5,MS Serif,16,0,FALSE,FALSE,-31,11,MS Sans Serif,32,0,FALSE,FALSE,-13,6,FALSE,5\r\n",
     [](const QuoteWindowData& d) {
         // With no Version key the file is treated as 1.1: 11 becomes 16, 6 becomes 10 and 5
         // becomes 14. With no Colors line the background stays light grey.
         EXPECT_EQ(d.quoteFont.colourIndex, 16);
         EXPECT_EQ(d.bylineFont.colourIndex, 10);
         EXPECT_EQ(backgroundIndex, 14);
         EXPECT_EQ(Background(d), kLightGrey);
     }},
    {"Version11NumbersOutsideTheMapAreKept",
     "Version=1.1\r\nOptions=5,MS Serif,16,0,FALSE,FALSE,-31,12,MS Sans Serif,32,0,FALSE,FALSE,-13,-1,FALSE,-3\r\n",
     [](const QuoteWindowData& d) {
         // 12, -1 and -3 are not in the map and are kept as they are. colourIndex is unsigned, so
         // the cast is needed to compare it with -1.
         EXPECT_EQ(d.quoteFont.colourIndex, 12);
         EXPECT_EQ(static_cast<INT16>(d.bylineFont.colourIndex), -1);
         EXPECT_EQ(backgroundIndex, -3);
         EXPECT_EQ(QuoteColour(d), RGB(0, 0, 0));
     }},
    {"Version13TakesThePaletteColours",
     "Version=1.3\r\nOptions=5,MS Serif,16,0,FALSE,FALSE,-31,10,MS Sans Serif,32,0,FALSE,FALSE,-13,13,FALSE,9\r\n"
     "Colors=1,2,3, 4,5,6, 7,8,9\r\n",
     [](const QuoteWindowData& d) {
         // For versions 1.2 to 1.4 the palette entries of the three numbers replace the colours
         // read from Colors: 10 gives red, 13 gives blue, and 9 gives light grey.
         EXPECT_EQ(QuoteColour(d), RGB(255, 0, 0));
         EXPECT_EQ(BylineColour(d), RGB(0, 0, 255));
         EXPECT_EQ(Background(d), kLightGrey);
         EXPECT_EQ(d.quoteFont.colourIndex, 10);       // numbers carried along unchanged
     }},
    {"Version12UsesTheColourCube",
     "Version=1.2\r\nOptions=5,MS Serif,16,0,FALSE,FALSE,-31,17,MS Sans Serif,32,0,FALSE,FALSE,-13,140,FALSE,41\r\n",
     [](const QuoteWindowData& d) {
         // 17 is the cube's first entry (n = 1, which gives 64,0,0) and 140 its last, which is
         // white.
         EXPECT_EQ(QuoteColour(d), RGB(64, 0, 0));
         EXPECT_EQ(BylineColour(d), RGB(255, 255, 255));
         EXPECT_EQ(Background(d), RGB(0, 0, 64));   // 41 = 17 + 24: n = 25
     }},
    {"Version14NumbersOutsideThePaletteKeepTheColoursRead",
     "Version=1.4\r\nOptions=5,MS Serif,16,0,FALSE,FALSE,-31,141,MS Sans Serif,32,0,FALSE,FALSE,-13,-1,FALSE,32767\r\n"
     "Colors=1,2,3, 4,5,6, 7,8,9\r\n",
     [](const QuoteWindowData& d) {
         // 141, -1 and 32767 all lie beyond the palette's last entry, 140, so the triples from
         // Colors are kept.
         EXPECT_EQ(QuoteColour(d), RGB(1, 2, 3));
         EXPECT_EQ(BylineColour(d), RGB(4, 5, 6));
         EXPECT_EQ(Background(d), RGB(7, 8, 9));
     }},
    {"AnUnknownVersionConvertsNothing",
     "Version=1.30\r\nOptions=5,MS Serif,16,0,FALSE,FALSE,-31,10,MS Sans Serif,32,0,FALSE,FALSE,-13,13,FALSE,14\r\n",
     [](const QuoteWindowData& d) {
         // 1.30 counts as a version of its own and not as 1.3, so neither the map nor the palette
         // is applied and the numbers stay as read.
         EXPECT_EQ(QuoteColour(d), RGB(0, 0, 0));
         EXPECT_EQ(d.quoteFont.colourIndex, 10);
         EXPECT_EQ(backgroundIndex, 14);
     }},
};

// The case name becomes the test's name, so it may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, SettingsReadRules, ::testing::ValuesIn(readCases),
                         [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

// ---- Taking fields one by one

struct FieldCase {
    // The text written after "Key=", read as one comma-separated list.
    const char* value;
    std::vector<LONG> expected;     // each field read with NextSettingsLong and the default -9
};

// Based on PelmTest without starting the program, because these cases call the field reader
// directly.
class SettingsFields : public PelmTest, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(SettingsFields, ReadByTheNumberRule)
{
    WriteFile(IniFile(), std::string("[Pelm]\r\nKey=") + GetParam().value + "\r\n");
    // LoadSettingsValue fetches the text of one key. Each Next call then takes the following
    // field, and falls back to its argument when the field is empty or the list has run out.
    LoadSettingsValue("Pelm", "Key", "PELM.INI");
    for (LONG expected : GetParam().expected)
        EXPECT_EQ(NextSettingsLong(-9), expected);
}

// Traces: "abc" reads as 0 but an empty field gives the default -9; 4294967295 and 2147483648 wrap
// in 32 bits to -1 and the lowest LONG; "" and "," both give the default twice.
INSTANTIATE_TEST_SUITE_P(Values, SettingsFields, ::testing::Values(
    FieldCase{"12abc,abc,,3", {12, 0, -9, 3}},
    FieldCase{" 1, \t2,-3,+4", {1, 2, -3, 4}},
    FieldCase{"4294967295,2147483648", {-1, -2147483647 - 1}},
    FieldCase{"", {-9, -9}},
    FieldCase{",", {-9, -9}}));

TEST_F(PelmTest, SixteenBitNumbersWrapAsTheyDidAndTextsTakeTheirDefaults)
{
    WriteFile(IniFile(), "[Pelm]\r\nKey=40000,-40000,,word\r\n");
    LoadSettingsValue("Pelm", "Key", "PELM.INI");
    // 16-bit reads wrap: 40000 becomes -25536, and -40000 becomes 25536.
    EXPECT_EQ(NextSettingsInt(1), static_cast<INT16>(40000 - 65536));
    EXPECT_EQ(NextSettingsInt(1), static_cast<INT16>(-40000 + 65536));

    char text[8];
    // The third field is empty, so the default text is copied in its place.
    NextSettingsString(text, 7, "none");
    EXPECT_STREQ(text, "none");
    NextSettingsString(text, 7, "none");
    EXPECT_STREQ(text, "word");
    NextSettingsString(text, 7, "none");          // past the end: the default
    EXPECT_STREQ(text, "none");
}

TEST(LegacyPalette, HoldsTheNamedColoursAndTheCube)
{
    EXPECT_EQ(legacyPalette[0], RGB(0, 0, 0));
    EXPECT_EQ(legacyPalette[1], RGB(0, 0, 0));
    EXPECT_EQ(legacyPalette[9], RGB(192, 192, 192));
    EXPECT_EQ(legacyPalette[16], RGB(255, 255, 255));
    EXPECT_EQ(legacyPalette[17], RGB(64, 0, 0));
    EXPECT_EQ(legacyPalette[21], RGB(0, 64, 0));        // n = 5
    EXPECT_EQ(legacyPalette[140], RGB(255, 255, 255));
    // Cube entry k takes n = k + 1 as a base-five number: its lowest digit picks red, the next
    // green, and the top digit blue, each from five levels. For example, 21 is n = 5, which is
    // green 64. n runs from 1 to 124, so n = 0 (black) is not in the cube.
    for (int k = 0; k < 124; k++) {
        int n = k + 1;
        const BYTE level[5] = {0, 64, 128, 192, 255};
        EXPECT_EQ(legacyPalette[17 + k], RGB(level[n % 5], level[(n / 5) % 5], level[n / 25])) << k;
    }
}

TEST_F(PelmTest, BeforeTheFirstOptionsReadEveryGroupReadsItsDefaults)
{
    // The other groups are read before any Options read has named the file: the custom colours
    // stay white and iniFile stays empty. Only after that do the two Options reads behave as at
    // start-up.
    WriteFile(IniFile(), "[Pelm]\r\nVersion=1.3\r\nOptions=9,Arial,16,0,FALSE,FALSE,-31,10\r\nColors=1,2,3\r\n");
    ReadSettings(SETTINGS_VERSION | SETTINGS_COLORS | SETTINGS_MOREOPTIONS);
    EXPECT_EQ(appState.customColours[0], RGB(255, 255, 255));
    EXPECT_EQ(iniFile[0], 0);

    ReadSettings(SETTINGS_OPTIONS);
    EXPECT_EQ(minutesToNext, 5);
    ReadSettings(SETTINGS_OPTIONS);
    EXPECT_EQ(minutesToNext, 9);
}

// ---- The interval: whatever the file says, a window and a quotation come

struct MinutesCase {
    const char* value;
    INT16 minutes;
};

class SettingsMinutes : public SettingsTest, public ::testing::WithParamInterface<MinutesCase> {};

TEST_P(SettingsMinutes, AreBoundedSoThatTheFirstQuotationComes)
{
    // The minutes are first wrapped to 16 bits and then held to 0..1440: 98303 is 65536 + 32767,
    // which is cut to 1440.
    StartWith(Section(std::string("Options=") + GetParam().value + "\r\n"));
    EXPECT_EQ(minutesToNext, GetParam().minutes);
    // Pump runs the queued messages so the window shows. A quotation has to be loaded even when
    // the interval is 0.
    Win16TestPump();
    EXPECT_TRUE(IsWindowVisible(appState.hwndMain));
    EXPECT_NE(data->quoteText[0], 0);
}

INSTANTIATE_TEST_SUITE_P(Values, SettingsMinutes, ::testing::Values(
    MinutesCase{"1440", 1440},
    MinutesCase{"1441", 1440},
    MinutesCase{"32767", 1440},
    MinutesCase{"98303", 1440},        // wraps to 32767 in 16 bits
    MinutesCase{"32768", 0},           // wraps to -32768
    MinutesCase{"-7", 0},
    MinutesCase{"0", 0},
    MinutesCase{"1", 1}));

// ---- The look: whatever the file says, the window comes up on the screen

struct LookCase {
    const char* name;
    std::string ini;
    INT16 quoteHeight, bylineHeight, borderWidth, borderHeight, shadowWidth;
};

// Prints only the name, so that gtest's messages for a case show its name instead of the raw bytes
// of the structure.
static std::ostream& operator<<(std::ostream& out, const LookCase& c)
{
    return out << c.name;
}

class SettingsLook : public SettingsTest, public ::testing::WithParamInterface<LookCase> {};

TEST_P(SettingsLook, IsHeldToTheDialogsRangesAndTheWindowFitsTheScreen)
{
    const LookCase& c = GetParam();
    StartWith(Section(c.ini));
    // The heights are held to -2048..2048, the border width and height to 0..128, and the shadow
    // to at most 16. Values inside those ranges, such as 300 and 2000, stay as they are.
    EXPECT_EQ(data->quoteFont.logFont.lfHeight, c.quoteHeight);
    EXPECT_EQ(data->bylineFont.logFont.lfHeight, c.bylineHeight);
    EXPECT_EQ(data->borderWidth, c.borderWidth);
    EXPECT_EQ(data->borderHeight, c.borderHeight);
    EXPECT_EQ(data->shadowWidth, c.shadowWidth);
    Win16TestPump();
    ASSERT_TRUE(IsWindowVisible(appState.hwndMain));
    RECT rect;
    GetWindowRect(appState.hwndMain, &rect);
    // The window must lie within the screen's height whatever sizes were read, with its top at or
    // below 0 and its bottom below the top.
    EXPECT_GE(rect.top, 0);
    EXPECT_GT(rect.bottom, rect.top);
    EXPECT_LE(rect.bottom, GetSystemMetrics(SM_CYSCREEN));
}

static std::string OptionsWithHeights(const char* quote, const char* byline)
{
    // Only the two heights vary; every other field holds its default value, as in the line the
    // writer puts out.
    return std::string("Options=5,MS Serif,16,0,FALSE,FALSE,") + quote + ",0,MS Sans Serif,32,0,FALSE,FALSE," + byline +
           ",0,FALSE,0,FALSE,FALSE,FALSE,FALSE,FALSE,FALSE\r\n";
}

INSTANTIATE_TEST_SUITE_P(Values, SettingsLook, ::testing::Values(
    LookCase{"SoundValuesStay", OptionsWithHeights("-40", "-12") + "MoreOptions=FALSE,TRUE,FALSE,128,0,16\r\n",
             -40, -12, 128, 0, 16},
    LookCase{"QuoteHeight300", OptionsWithHeights("300", "-13"), 300, -13, 32, 32, 1},
    LookCase{"QuoteHeight2000", OptionsWithHeights("2000", "-13"), 2000, -13, 32, 32, 1},
    LookCase{"QuoteHeight32767", OptionsWithHeights("32767", "-13"), 2048, -13, 32, 32, 1},
    LookCase{"QuoteHeightMinus32768", OptionsWithHeights("-32768", "-13"), -2048, -13, 32, 32, 1},
    LookCase{"BylineHeight32767", OptionsWithHeights("-31", "32767"), -31, 2048, 32, 32, 1},
    LookCase{"BorderHeight32767", "MoreOptions=FALSE,TRUE,FALSE,32,32767,1\r\n", -31, -13, 32, 128, 1},
    LookCase{"NegativeBordersManyRings", "MoreOptions=FALSE,TRUE,FALSE,-32768,-1,32767\r\n", -31, -13, 0, 0, 16},
    LookCase{"Everything", OptionsWithHeights("-32768", "-32768") + "MoreOptions=FALSE,TRUE,TRUE,30000,30000,30000\r\n",
             -2048, -2048, 128, 128, 16}),
    [](const ::testing::TestParamInfo<LookCase>& info) { return std::string(info.param.name); });
