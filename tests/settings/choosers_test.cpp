// The font and colour choosers: what the common dialogs are started with, what a choice keeps,
// and that Cancel and failures change nothing.
#include "settings_fixture.h"

#include "resources/resources.h"

#include <cstring>
#include <ostream>

namespace {

// Compares every byte of the two records, so any change, including to fields the chooser fills in
// itself before showing the dialog, makes them differ.
bool SameBytes(const FontChoice& a, const FontChoice& b)
{
    return std::memcmp(&a, &b, sizeof(FontChoice)) == 0;
}

} // namespace

class ChoosersTest : public SettingsTest {
protected:
    // Clearing the records after the start-up pump leaves only the beeps and message boxes the
    // chooser itself produces; focus is put on the main window before each chooser runs.
    void Start()
    {
        StartWith("");
        Win16TestPump();
        Win16TestClearRecords();
        SetFocus(appState.hwndMain);
    }

    static HWND Main() { return appState.hwndMain; }
    static const std::vector<MESSAGEBOXRECORD>& Boxes() { return Win16TestMessageBoxes(); }
    // As the Background Color command does it: the packed record's colour goes to the chooser
    // as an aligned copy and comes back.
    void ChooseBackground()
    {
        COLORREF colour = data->backgroundColour;
        ChooseBackgroundColour(Main(), &colour);
        // Copying back unconditionally leaves the background unchanged on Cancel or failure,
        // because the chooser leaves the colour as it was in those cases, as the tests below
        // check.
        data->backgroundColour = colour;
    }
};

// ---- Fonts

struct WeightCase {
    const char* name;
    INT16 weight;
    WORD bold;
};

// Each case names a weight the dialog returns and the bold flag that must result.
class ChosenWeight : public ChoosersTest, public ::testing::WithParamInterface<WeightCase> {};

TEST_P(ChosenWeight, IsKeptOnlyAsTheBoldFlag)
{
    Start();
    // Presets the flag to the opposite of the expected one (1 - 1 = 0, 1 - 0 = 1), so a chooser
    // that left the flag alone would fail.
    data->quoteFont.bold = 1 - GetParam().bold;
    Win16TestAnswerChooseFont([&](CHOOSEFONT*, LOGFONT* lf) {
        lf->lfWeight = GetParam().weight;
        return TRUE;
    });
    ChooseTextFont(Main(), &data->quoteFont);
    // Only FW_BOLD maps to 1: semibold (600) and heavy (900) both give 0, so the mapping is an
    // exact match on the bold weight, not a threshold.
    EXPECT_EQ(data->quoteFont.bold, GetParam().bold);
}

INSTANTIATE_TEST_SUITE_P(Weights, ChosenWeight, ::testing::Values(
    WeightCase{"Bold", FW_BOLD, 1},
    WeightCase{"Normal", FW_NORMAL, 0},
    WeightCase{"Semibold", FW_SEMIBOLD, 0},
    WeightCase{"Heavy", 900, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChoosersTest, TheFontDialogOpensOnTheFontWithTheWeightOfTheBoldFlag)
{
    Start();
    data->bylineFont.bold = 1;
    // With the flag at 1 and the stored weight normal, the dialog must be seeded from the flag,
    // giving FW_BOLD below.
    data->bylineFont.logFont.lfWeight = FW_NORMAL;   // stale, as after a semibold choice
    data->bylineFont.chooseFont.rgbColors = RGB(0, 0, 128);
    CHOOSEFONT seen{};
    LOGFONT seenFont{};
    Win16TestAnswerChooseFont([&](CHOOSEFONT* cf, LOGFONT* lf) {
        seen = *cf;
        seenFont = *lf;
        // Returning FALSE cancels, so only what the dialog was opened with is tested here.
        return FALSE;
    });
    ChooseTextFont(Main(), &data->bylineFont);

    EXPECT_EQ(seen.hwndOwner, Main());
    // The structure size handed to the dialog must be exactly 46.
    EXPECT_EQ(DWORD(seen.lStructSize), 46u);
    EXPECT_EQ(DWORD(seen.Flags), static_cast<DWORD>(CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_EFFECTS));
    EXPECT_EQ(COLORREF(seen.rgbColors), RGB(0, 0, 128));
    EXPECT_EQ(seenFont.lfWeight, FW_BOLD);
    // Face and height are the byline defaults start-up leaves, the same values the default Options
    // line stores.
    EXPECT_STREQ(seenFont.lfFaceName, "MS Sans Serif");
    EXPECT_EQ(seenFont.lfHeight, -13);
}

TEST_F(ChoosersTest, AChoiceBecomesTheFontAndTheTextColour)
{
    Start();
    FontChoice bylineBefore = data->bylineFont;
    Win16TestAnswerChooseFont([](CHOOSEFONT* cf, LOGFONT* lf) {
        lf->lfHeight = -40;
        lf->lfItalic = 1;
        lf->lfUnderline = 1;
        std::strcpy(lf->lfFaceName, "Courier");
        cf->rgbColors = RGB(255, 0, 0);
        return TRUE;
    });
    ChooseTextFont(Main(), &data->quoteFont);

    EXPECT_EQ(data->quoteFont.logFont.lfHeight, -40);
    EXPECT_EQ(data->quoteFont.logFont.lfItalic, 1);
    EXPECT_EQ(data->quoteFont.logFont.lfUnderline, 1);
    EXPECT_STREQ(data->quoteFont.logFont.lfFaceName, "Courier");
    EXPECT_EQ(COLORREF(data->quoteFont.chooseFont.rgbColors), RGB(255, 0, 0));
    // The owner stored with the choice is the main window the chooser was called with.
    EXPECT_EQ(data->quoteFont.chooseFont.hwndOwner, Main());
    // The byline choice is compared byte for byte, so a chooser that wrote into the wrong record
    // would fail.
    EXPECT_TRUE(SameBytes(data->bylineFont, bylineBefore));   // the byline keeps its own
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(ChoosersTest, CancelLeavesTheFontChoiceByteForByte)
{
    Start();
    // Fields that the chooser itself sets before the dialog: they must come back too.
    data->quoteFont.bold = 0;
    data->quoteFont.logFont.lfWeight = FW_SEMIBOLD;
    data->quoteFont.chooseFont.hwndOwner = 0;
    FontChoice before = data->quoteFont;
    Win16TestAnswerChooseFont([](CHOOSEFONT* cf, LOGFONT* lf) {
        lf->lfHeight = -72;          // the size changed in the dialog, then Cancel
        cf->rgbColors = RGB(0, 255, 0);
        return FALSE;
    });
    ChooseTextFont(Main(), &data->quoteFont);

    EXPECT_TRUE(SameBytes(data->quoteFont, before));
    EXPECT_TRUE(Boxes().empty());
    // A Cancel is not reported: no box and no beep.
    EXPECT_TRUE(Win16TestBeeps().empty());
}

struct FontFailureCase {
    const char* name;
    // Member pointer picking which FontChoice of the record the case exercises.
    FontChoice QuoteWindowData::*font;
    DWORD error;
    const char* text;
};

class FontFailure : public ChoosersTest, public ::testing::WithParamInterface<FontFailureCase> {};

TEST_P(FontFailure, IsReportedAndChangesNothing)
{
    const FontFailureCase& c = GetParam();
    Start();
    // The reference points into the live record, so the byte comparison below sees whatever the
    // chooser wrote there.
    FontChoice& font = data->*c.font;
    font.bold = 1;
    font.logFont.lfWeight = FW_NORMAL;
    FontChoice before = font;
    // Makes the next common dialog fail with this error instead of running a dialog script.
    Win16TestFailCommonDialog(c.error);
    ChooseTextFont(Main(), &font);

    EXPECT_TRUE(SameBytes(font, before));
    // The failure path gives exactly one MB_ICONHAND beep and one message box with empty caption,
    // owned by the main window.
    EXPECT_EQ(Win16TestBeeps(), std::vector<UINT>{MB_ICONHAND});
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, c.text);
    EXPECT_EQ(Boxes()[0].caption, "");
    EXPECT_EQ(Boxes()[0].type, static_cast<UINT>(MB_ICONHAND));
    EXPECT_EQ(Boxes()[0].owner, Main());
}

INSTANTIATE_TEST_SUITE_P(Fonts, FontFailure, ::testing::Values(
    FontFailureCase{"Quote", &QuoteWindowData::quoteFont, CDERR_INITIALIZATION, "Error 2 setting quote font"},
    FontFailureCase{"QuoteNoFonts", &QuoteWindowData::quoteFont, CFERR_NOFONTS, "Error 8193 setting quote font"},
    // The byline's failure names the quote font too.
    FontFailureCase{"Byline", &QuoteWindowData::bylineFont, CFERR_NOFONTS, "Error 8193 setting quote font"}),
    [](const auto& info) { return std::string(info.param.name); });

// Goes through the menu command rather than ChooseTextFont, so storing the choice in the settings
// file is covered too.
TEST_F(ChoosersTest, QuoteFontCommandStoresABoldChoice)
{
    Start();
    Win16TestAnswerChooseFont([](CHOOSEFONT*, LOGFONT* lf) {
        lf->lfWeight = FW_BOLD;
        return TRUE;
    });
    SendMessage(Main(), WM_COMMAND, IDM_QUOTEFONT, 0);

    EXPECT_EQ(data->quoteFont.bold, 1);
    // Against the default Options line, only the sixth field changes, FALSE to TRUE, for the quote
    // font's new bold flag.
    EXPECT_NE(ReadFile(IniFile()).find("Options=5,MS Serif,16,0,FALSE,TRUE,-31,"), std::string::npos);
}

// ---- Background colour

TEST_F(ChoosersTest, TheColourDialogOpensOnTheBackgroundWithTheCustomColours)
{
    Start();
    data->backgroundColour = RGB(10, 20, 30);
    CHOOSECOLOR seen{};
    Win16TestAnswerChooseColor([&](CHOOSECOLOR* cc) {
        // The structure is copied as the dialog receives it, before the answer sets the result.
        seen = *cc;
        cc->rgbResult = RGB(0, 0, 255);
        return TRUE;
    });
    ChooseBackground();

    // The dialog must be opened with structure size 32, the current background as its initial
    // colour and CC_RGBINIT as the only flag.
    EXPECT_EQ(seen.lStructSize, 32u);
    EXPECT_EQ(seen.hwndOwner, Main());
    EXPECT_EQ(seen.rgbResult, RGB(10, 20, 30));
    // The custom colours are passed as the application's own array, not a copy, so edits made in
    // the dialog land there directly.
    EXPECT_EQ(seen.lpCustColors, appState.customColours);
    EXPECT_EQ(seen.Flags, static_cast<DWORD>(CC_RGBINIT));
    EXPECT_EQ(COLORREF(data->backgroundColour), RGB(0, 0, 255));
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(ChoosersTest, ColourCancelLeavesTheBackground)
{
    Start();
    Win16TestAnswerChooseColor([](CHOOSECOLOR* cc) {
        cc->rgbResult = RGB(255, 255, 0);
        return FALSE;
    });
    ChooseBackground();

    // RGB(192, 192, 192) is the start-up background, the last triple of the default Colors line.
    EXPECT_EQ(COLORREF(data->backgroundColour), RGB(192, 192, 192));
    EXPECT_TRUE(Boxes().empty());
    EXPECT_TRUE(Win16TestBeeps().empty());
}

TEST_F(ChoosersTest, ColourFailureIsReportedAndLeavesTheBackground)
{
    Start();
    Win16TestFailCommonDialog(CDERR_INITIALIZATION);
    ChooseBackground();

    EXPECT_EQ(COLORREF(data->backgroundColour), RGB(192, 192, 192));
    EXPECT_EQ(Win16TestBeeps(), std::vector<UINT>{MB_ICONHAND});
    ASSERT_EQ(Boxes().size(), 1u);
    // CDERR_INITIALIZATION is 2, so the text reads Error 2; the colour's message has its own
    // wording, unlike the font's.
    EXPECT_EQ(Boxes()[0].text, "Error 2 setting background colors");
    EXPECT_EQ(Boxes()[0].caption, "");
    EXPECT_EQ(Boxes()[0].type, static_cast<UINT>(MB_ICONHAND));
    EXPECT_EQ(Boxes()[0].owner, Main());
}

TEST_F(ChoosersTest, CustomColoursEditedInTheDialogAreKeptAndSaved)
{
    Start();
    Win16TestAnswerChooseColor([](CHOOSECOLOR* cc) {
        cc->lpCustColors[0] = RGB(1, 2, 3);
        cc->lpCustColors[15] = RGB(0, 0, 0);
        return FALSE;   // kept even when the colour itself is not taken
    });
    SendMessage(Main(), WM_COMMAND, IDM_BACKCOLOR, 0);

    EXPECT_EQ(appState.customColours[0], RGB(1, 2, 3));
    EXPECT_EQ(appState.customColours[15], RGB(0, 0, 0));
    EXPECT_EQ(COLORREF(data->backgroundColour), RGB(192, 192, 192));
    // 197121 is RGB(1, 2, 3) as a COLORREF: 1 + 2 * 256 + 3 * 65536; the second entry is still the
    // default 16777215, white.
    EXPECT_NE(ReadFile(IniFile()).find("CustomColors=197121,16777215,"), std::string::npos);
    // The sixteenth entry, set to black, is written as 0 at the end of the line.
    EXPECT_NE(ReadFile(IniFile()).find(",16777215,0\r\n"), std::string::npos);
}

// ---- The session ends while a chooser is open

struct EndWhileChoosingCase {
    const char* name;
    WPARAM command;
};
// Lets failure messages print the case name instead of the struct's raw bytes.
void PrintTo(const EndWhileChoosingCase& c, std::ostream* os) { *os << c.name; }

class EndWhileChoosing : public ChoosersTest, public ::testing::WithParamInterface<EndWhileChoosingCase> {};

// The window and its record go with the session; when the chooser then returns, its answer is
// dropped and the settings saved at the end stay as they were (they once became black on black).
TEST_P(EndWhileChoosing, KeepsTheSettingsTheEndSaved)
{
    // A non-default background makes a wrongly saved colour show up as a change in the file.
    Start();
    data->backgroundColour = RGB(10, 20, 30);
    std::string atEnd;
    // Runs inside the chooser's answer, as if the session ended while the dialog was up; the main
    // window must be gone and the file written by the end is kept for comparison.
    auto endSession = [&] {
        SendMessage(Main(), WM_ENDSESSION, TRUE, 0);
        EXPECT_FALSE(IsWindow(Main()));
        atEnd = ReadFile(IniFile());
    };
    // Both answers are installed, so each command finds the one for the chooser it opens.
    Win16TestAnswerChooseColor([&](CHOOSECOLOR* cc) {
        endSession();
        cc->rgbResult = RGB(255, 0, 0);
        return TRUE;
    });
    Win16TestAnswerChooseFont([&](CHOOSEFONT*, LOGFONT* lf) {
        endSession();
        lf->lfWeight = FW_BOLD;
        return TRUE;
    });
    // The command is sent only after both answers are installed, because the chooser runs inside
    // this call.
    SendMessage(Main(), WM_COMMAND, GetParam().command, 0);

    // A non-empty file proves the session end wrote the settings before the chooser returned.
    EXPECT_FALSE(atEnd.empty());
    // The file must be unchanged after the chooser returns, so its answer was not written over the
    // end's save.
    EXPECT_EQ(ReadFile(IniFile()), atEnd);
    EXPECT_EQ(ReadFile(IniFile()).find("Colors=0,0,0, 0,0,0, 0,0,0"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Choosers, EndWhileChoosing, ::testing::Values(
    EndWhileChoosingCase{"Background", IDM_BACKCOLOR},
    EndWhileChoosingCase{"QuoteFont", IDM_QUOTEFONT},
    EndWhileChoosingCase{"BylineFont", IDM_BYLINEFONT}),
    [](const auto& info) { return std::string(info.param.name); });
