// The options dialog driven as the user drives it: typing into the number fields, the arrows
// beside them, the check boxes, Apply, Help, OK and Cancel, on the program as start-up leaves it.
#include "settings_fixture.h"

#include "resources/resources.h"

#include <cstring>
#include <vector>

namespace {

// Controls of the dialog.
const INT16 kMinutes = 300, kMinutesBar = 301;
// Each number edit has its arrow bar at the next id.
const INT16 kWidth = 302, kWidthBar = 303;
const INT16 kHeight = 304, kHeightBar = 305;
const INT16 kShadow = 306, kShadowBar = 307;
const INT16 kScaleable = 330, kSquish = 331, kAvoidIcons = 332, kScribe = 333, kSizing = 334;
// kApply is the dialog's Apply button and kHelp its Help button.
const INT16 kApply = 335, kHelp = 8;

// The Options line start-up writes when nothing has been changed; tests below compare their
// results against it.
const char* const kDefaultOptions =
    "Options=5,MS Serif,16,0,FALSE,FALSE,-31,0,MS Sans Serif,32,0,FALSE,FALSE,-13,0,FALSE,0,FALSE,FALSE,FALSE,FALSE,FALSE,FALSE";
const char* const kDefaultColors = "Colors=0,0,0, 0,0,0, 192,192,192";
// Sixteen custom colours, each 16777215, which is RGB(255, 255, 255).
const char* const kDefaultCustomColors =
    "CustomColors=16777215,16777215,16777215,16777215,16777215,16777215,16777215,16777215,"
    "16777215,16777215,16777215,16777215,16777215,16777215,16777215,16777215";

std::string Text(HWND dlg, INT16 id)
{
    char text[64] = "";
    GetDlgItemText(dlg, id, text, sizeof(text));
    return text;
}

// Whether the edit's whole text is selected, as it is after a correction.
bool WholeTextSelected(HWND dlg, INT16 id)
{
    // EM_GETSEL packs the selection start in the low word and the end in the high word, so a
    // selection from 0 to the text length covers the whole text.
    DWORD sel = static_cast<DWORD>(SendDlgItemMessage(dlg, id, EM_GETSEL, 0, 0));
    return LOWORD(sel) == 0 && HIWORD(sel) == Text(dlg, id).size();
}

INT16 FocusId()
{
    HWND focus = GetFocus();
    // Returns 0 when nothing has focus, so the comparisons below fail rather than crash.
    return focus ? GetDlgCtrlID(focus) : 0;
}

} // namespace

class OptionsTest : public SettingsTest {
protected:
    // Starts the program and lets the first tick show the first quotation.
    void Start(const std::string& ini = "")
    {
        StartWith(ini);
        Win16TestPump();
        Win16TestClearRecords();
    }

    // Opens the dialog by its menu command; the script acts on it and ends it (else Esc does).
    static void RunDialog(DIALOGSCRIPT script)
    {
        // The script is registered before the command because the dialog runs modally inside
        // SendMessage and must find its script as it opens.
        Win16TestAnswerDialog("IDL_OPTIONS", std::move(script));
        SendMessage(appState.hwndMain, WM_COMMAND, IDM_OPTIONS, 0);
    }

    // Maps an edit to the live value it changes, so tests can both preset and read it; the minutes
    // edit, like any other id, falls to minutesToNext.
    INT16& Field(INT16 edit)
    {
        switch (edit) {
        case kWidth: return data->borderWidth;
        case kHeight: return data->borderHeight;
        case kShadow: return data->shadowWidth;
        default: return minutesToNext;
        }
    }

    // Maps a check box to the flag it shows; kSizing, like any unlisted id, falls to sizingBorder.
    WORD& Flag(INT16 check)
    {
        switch (check) {
        case kScaleable: return data->scaleableQuotes;
        case kSquish: return appState.squishOnDelete;
        case kAvoidIcons: return appState.avoidIcons;
        case kScribe: return data->scribeLine;
        default: return data->sizingBorder;
        }
    }

    // The messages of one kind posted to the main window, taken from the queue.
    static std::vector<MSG> Posted(UINT message)
    {
        std::vector<MSG> posted;
        MSG msg;
        while (PeekMessage(&msg, appState.hwndMain, message, message, PM_REMOVE))
            posted.push_back(msg);
        return posted;
    }

    static const std::vector<UINT>& Beeps() { return Win16TestBeeps(); }
    // A correction beeps once with type 0.
    static std::vector<UINT> OneBeep() { return {0}; }
};

// ---- Typing into the number fields

struct TypingCase {
    const char* name;
    INT16 edit;
    const char* typed;
    INT16 value;          // the live value afterwards
    const char* shown;    // the edit's text afterwards
    bool corrected;       // beep, correction, whole text selected, focus on the edit
};

class OptionsTyping : public OptionsTest, public ::testing::WithParamInterface<TypingCase> {};

// The value is checked while the dialog is still open: typing changes the live value at once, not
// on OK.
TEST_P(OptionsTyping, ChecksTheFieldAsItChanges)
{
    const TypingCase& c = GetParam();
    Start();
    RunDialog([&](HWND dlg) {
        Win16TestClearRecords();
        Win16TestSetText(dlg, c.edit, c.typed);

        EXPECT_EQ(Field(c.edit), c.value);
        EXPECT_EQ(Text(dlg, c.edit), c.shown);
        if (c.corrected) {
            EXPECT_EQ(Beeps(), OneBeep());
            EXPECT_TRUE(WholeTextSelected(dlg, c.edit));
            EXPECT_EQ(FocusId(), c.edit);
        } else {
            EXPECT_TRUE(Beeps().empty());
        }
        // Cancel rather than Esc, so the check after the dialog also covers Cancel keeping typed
        // values.
        Win16TestClickControl(dlg, IDCANCEL);
    });
    // Cancel keeps what was typed.
    EXPECT_EQ(Field(c.edit), c.value);
}

INSTANTIATE_TEST_SUITE_P(Fields, OptionsTyping, ::testing::Values(
    TypingCase{"WidthAboveMaximum", kWidth, "129", 128, "128", true},
    TypingCase{"WidthAtMaximum", kWidth, "128", 128, "128", false},
    TypingCase{"WidthFrom32768CountsAsNegative", kWidth, "32768", 0, "0", true},
    TypingCase{"HeightEmptyIsZero", kHeight, "", 0, "", false},
    TypingCase{"HeightInRange", kHeight, "7", 7, "7", false},
    TypingCase{"ShadowAboveMaximum", kShadow, "17", 16, "16", true},
    TypingCase{"ShadowZero", kShadow, "0", 0, "0", false},
    TypingCase{"MinutesAboveMaximum", kMinutes, "1441", 1440, "1440", true},
    TypingCase{"MinutesAtMaximum", kMinutes, "1440", 1440, "1440", false},
    TypingCase{"MinutesZero", kMinutes, "0", 1, "1", true},
    TypingCase{"MinutesEmpty", kMinutes, "", 1, "1", true},
    TypingCase{"MinutesNotANumber", kMinutes, "ten", 1, "1", true},
    TypingCase{"MinutesBeyondSixteenBits", kMinutes, "99999", 1, "1", true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The arrows beside them

struct ScrollCase {
    const char* name;
    INT16 bar;
    INT16 edit;
    INT16 start;
    WORD code;
    INT16 value;
    bool beep;
};

class OptionsScrolling : public OptionsTest, public ::testing::WithParamInterface<ScrollCase> {};

// The arrows step the live value by one; the text is rewritten, wholly selected and focused after
// every arrow, even when the value stays put.
TEST_P(OptionsScrolling, StepsTheValueWithinItsRange)
{
    const ScrollCase& c = GetParam();
    Start();
    // Set before the dialog opens, so the dialog starts from this value.
    Field(c.edit) = c.start;
    RunDialog([&](HWND dlg) {
        Win16TestClearRecords();
        Win16TestScroll(dlg, c.bar, c.code);

        EXPECT_EQ(Field(c.edit), c.value);
        EXPECT_EQ(Text(dlg, c.edit), std::to_string(c.value));
        EXPECT_TRUE(WholeTextSelected(dlg, c.edit));
        EXPECT_EQ(FocusId(), c.edit);
        EXPECT_EQ(Beeps(), c.beep ? OneBeep() : std::vector<UINT>{});
    });
}

INSTANTIATE_TEST_SUITE_P(Arrows, OptionsScrolling, ::testing::Values(
    ScrollCase{"ShadowUp", kShadowBar, kShadow, 5, SB_LINEUP, 6, false},
    ScrollCase{"ShadowUpAtMaximum", kShadowBar, kShadow, 16, SB_LINEUP, 16, true},
    ScrollCase{"ShadowDownAtZero", kShadowBar, kShadow, 0, SB_LINEDOWN, 0, false},
    ScrollCase{"WidthDown", kWidthBar, kWidth, 32, SB_LINEDOWN, 31, false},
    ScrollCase{"HeightUpAtMaximum", kHeightBar, kHeight, 128, SB_LINEUP, 128, true},
    ScrollCase{"HeightDownAtZero", kHeightBar, kHeight, 0, SB_LINEDOWN, 0, false},
    ScrollCase{"MinutesUp", kMinutesBar, kMinutes, 5, SB_LINEUP, 6, false},
    ScrollCase{"MinutesUpAtMaximum", kMinutesBar, kMinutes, 1440, SB_LINEUP, 1440, true},
    ScrollCase{"MinutesDownAtOne", kMinutesBar, kMinutes, 1, SB_LINEDOWN, 1, true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The check boxes

struct CheckCase {
    const char* name;
    INT16 check;
    WORD flag;
};

class OptionsChecks : public OptionsTest, public ::testing::WithParamInterface<CheckCase> {};

// The box must open checked for any non-zero flag, and each click turns both the box and the live
// flag.
TEST_P(OptionsChecks, ShowTheirFlagAndTurnIt)
{
    const CheckCase& c = GetParam();
    Start();
    Flag(c.check) = c.flag;
    RunDialog([&](HWND dlg) {
        EXPECT_EQ(IsDlgButtonChecked(dlg, c.check), c.flag ? 1u : 0u);

        Win16TestClickControl(dlg, c.check);
        EXPECT_EQ(Flag(c.check) != 0, c.flag == 0);
        EXPECT_EQ(IsDlgButtonChecked(dlg, c.check), c.flag ? 0u : 1u);

        Win16TestClickControl(dlg, c.check);
        EXPECT_EQ(Flag(c.check) != 0, c.flag != 0);
        EXPECT_EQ(IsDlgButtonChecked(dlg, c.check), c.flag ? 1u : 0u);
    });
    // Twice leaves a proper flag as it was.
    if (c.flag <= 1) {
        // Stray values such as 2 or 0x0100 are only required to read as non-zero after two clicks,
        // since a click may store them back as 1.
        EXPECT_EQ(Flag(c.check), c.flag);
    }
}

INSTANTIATE_TEST_SUITE_P(Boxes, OptionsChecks, ::testing::Values(
    CheckCase{"ScaleableOff", kScaleable, 0},
    CheckCase{"ScaleableOn", kScaleable, 1},
    CheckCase{"SquishOff", kSquish, 0},
    CheckCase{"SquishOn", kSquish, 1},
    CheckCase{"AvoidIconsOff", kAvoidIcons, 0},
    CheckCase{"AvoidIconsOn", kAvoidIcons, 1},
    CheckCase{"ScribeOff", kScribe, 0},
    CheckCase{"ScribeOn", kScribe, 1},
    CheckCase{"SizingOff", kSizing, 0},
    CheckCase{"SizingOn", kSizing, 1},
    // Any non-zero value means set; a click must still be able to clear it.
    CheckCase{"ScribeStrayTwo", kScribe, 2},
    CheckCase{"SizingStrayHighByte", kSizing, 0x0100}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Opening

TEST_F(OptionsTest, OutOfRangeSettingsAreCorrectedWithABeepAsTheDialogOpens)
{
    // The settings file's sizes are held in range as they are read; the record's own may
    // still be out of it (a client's scaling, a test), and the dialog corrects them too.
    Start(Section("Options=0\r\n"));
    // Reading the settings file holds sizes in range but leaves minutes of 0 as they are.
    ASSERT_EQ(minutesToNext, 0);
    data->borderWidth = 200;
    data->borderHeight = -5;
    data->shadowWidth = 40;
    Win16TestClearRecords();

    RunDialog([&](HWND dlg) {
        EXPECT_EQ(Text(dlg, kMinutes), "1");
        EXPECT_EQ(Text(dlg, kWidth), "128");
        EXPECT_EQ(Text(dlg, kHeight), "0");
        EXPECT_EQ(Text(dlg, kShadow), "16");
        // One beep, type 0, for each of the four corrected fields.
        EXPECT_EQ(Beeps(), std::vector<UINT>(4, 0));
    });
    // The corrections made on opening become the live values, not just the shown text.
    EXPECT_EQ(minutesToNext, 1);
    EXPECT_EQ(data->borderWidth, 128);
    EXPECT_EQ(data->borderHeight, 0);
    EXPECT_EQ(data->shadowWidth, 16);
}

TEST_F(OptionsTest, InRangeSettingsOpenQuietly)
{
    // The last three MoreOptions fields are width 0, height 128 and shadow 0: the ends of their
    // ranges open without a beep.
    Start(Section("Options=1440\r\nMoreOptions=FALSE,TRUE,FALSE,0,128,0\r\n"));
    RunDialog([&](HWND dlg) {
        EXPECT_EQ(Text(dlg, kMinutes), "1440");
        EXPECT_EQ(Text(dlg, kWidth), "0");
        EXPECT_EQ(Text(dlg, kHeight), "128");
        EXPECT_EQ(Text(dlg, kShadow), "0");
        EXPECT_TRUE(Beeps().empty());
    });
}

TEST_F(OptionsTest, OpeningKeepsCopiesOfBothFonts)
{
    Start();
    // A pointer left from another run's stored image; the saved copy must have it cleared.
    data->quoteFont.chooseFont.lpLogFont = 0x12345678;   // from another run's image
    RunDialog([&](HWND) {});

    FontChoice expected = data->quoteFont;
    expected.chooseFont.lpLogFont = 0;
    EXPECT_EQ(std::memcmp(&appState.savedQuoteFont, &expected, sizeof(FontChoice)), 0);
    EXPECT_EQ(std::memcmp(&appState.savedBylineFont, &data->bylineFont, sizeof(FontChoice)), 0);
}

// ---- OK, Cancel, Apply

TEST_F(OptionsTest, OkWithTheSameMinutesRelaysOutAndWritesEveryGroup)
{
    Start();
    // No settings file exists at start, so any file afterwards was written by OK.
    ASSERT_FALSE(FileExists(IniFile()));
    RunDialog([&](HWND dlg) {
        Win16TestSetText(dlg, kWidth, "40");
        Win16TestClickControl(dlg, IDOK);
    });

    std::vector<MSG> sizes = Posted(WM_SIZE);
    ASSERT_EQ(sizes.size(), 1u);
    // With the minutes unchanged, OK posts one WM_SIZE with zero parameters and no WM_TIMER.
    EXPECT_EQ(sizes[0].wParam, 0);
    EXPECT_EQ(sizes[0].lParam, 0);
    EXPECT_TRUE(Posted(WM_TIMER).empty());

    std::string ini = ReadFile(IniFile());
    // The fourth MoreOptions field is the new width 40; height and shadow keep their defaults 32
    // and 1.
    for (const char* line : {kDefaultOptions, "MoreOptions=FALSE,TRUE,FALSE,40,32,1", kDefaultColors,
                             kDefaultCustomColors, "Version=2.0"})
        EXPECT_NE(ini.find(std::string(line) + "\r\n"), std::string::npos) << line;

    // The posted size message lays the quotation out with the new border.
    PostMessage(appState.hwndMain, WM_SIZE, 0, 0);
    Win16TestPump();
    EXPECT_EQ(appState.borderRect.right, 40);
}

TEST_F(OptionsTest, OkWithNewMinutesRestartsTheTimerForANewQuotation)
{
    Start();
    RunDialog([&](HWND dlg) {
        Win16TestSetText(dlg, kMinutes, "7");
        Win16TestClickControl(dlg, IDOK);
    });

    EXPECT_TRUE(Posted(WM_SIZE).empty());
    // New minutes post one WM_TIMER with wParam 0 instead of a size message, and the tick count
    // becomes the new minutes.
    std::vector<MSG> ticks = Posted(WM_TIMER);
    ASSERT_EQ(ticks.size(), 1u);
    EXPECT_EQ(ticks[0].wParam, 0);
    EXPECT_EQ(tickCount, 7);
    EXPECT_NE(ReadFile(IniFile()).find("Options=7,MS Serif,"), std::string::npos);
}

namespace {

// Ticks of the main window's timer, counted on their way to the window procedure.
int timerTicks = 0;
// Counts timer ticks, then hands every message to the program's own window procedure so the
// program behaves as usual.
LRESULT CountTicks(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_TIMER)
        timerTicks++;
    return CallWindowProc(PELMWNDPROC, hwnd, msg, wParam, lParam);
}

} // namespace

// Minutes of 0 (or below) run the timer every 3 seconds. The dialog corrects them to 1, and OK
// saves 1: the timer must then run by the minute too.
class OptionsCorrectedMinutes : public OptionsTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(OptionsCorrectedMinutes, OkPutsTheTimerOnTheSavedInterval)
{
    // Options=0 and Options=-3 both give minutes below 1 as read.
    Start(Section(std::string("Options=") + GetParam() + "\r\n"));
    RunDialog([&](HWND dlg) { Win16TestClickControl(dlg, IDOK); });
    EXPECT_NE(ReadFile(IniFile()).find("Options=1,MS Serif,"), std::string::npos);
    Win16TestPump();

    timerTicks = 0;
    SetWindowProc(appState.hwndMain, CountTicks);
    // A 3-second advance must give no tick, since the saved interval is one minute.
    Win16TestAdvanceTimers(3000);
    Win16TestPump();
    EXPECT_EQ(timerTicks, 0) << "the timer still runs every 3 seconds";
    // 3000 + 57000 ms makes one full minute, so exactly one tick must have arrived.
    Win16TestAdvanceTimers(57000);
    Win16TestPump();
    EXPECT_EQ(timerTicks, 1);
    // Restoring the program's procedure keeps the counter out of later tests; EXPECT failures
    // above do not stop the test, so this still runs.
    SetWindowProc(appState.hwndMain, PELMWNDPROC);
}

INSTANTIATE_TEST_SUITE_P(Values, OptionsCorrectedMinutes, ::testing::Values("0", "-3"));

TEST_F(OptionsTest, MinutesChangedAndChangedBackNeedNoNewQuotation)
{
    Start();
    RunDialog([&](HWND dlg) {
        // Changing to 9 and back to 5, the opening value, counts as no change: OK compares with
        // the minutes at opening, not with whether the field was edited.
        Win16TestSetText(dlg, kMinutes, "9");
        Win16TestSetText(dlg, kMinutes, "5");
        Win16TestClickControl(dlg, IDOK);
    });
    EXPECT_EQ(Posted(WM_SIZE).size(), 1u);
    EXPECT_TRUE(Posted(WM_TIMER).empty());
}

TEST_F(OptionsTest, OkPutsBackTheFontsAndBackgroundOfTheOpening)
{
    Start();
    FontChoice quoteAtOpen = data->quoteFont;
    FontChoice bylineAtOpen = data->bylineFont;
    COLORREF backgroundAtOpen = data->backgroundColour;

    RunDialog([&](HWND dlg) {
        // Meanwhile something else changes the record (an embedding client, say).
        data->quoteFont.logFont.lfHeight = -50;
        data->bylineFont.bold = 1;
        data->bylineFont.chooseFont.rgbColors = RGB(255, 0, 0);
        data->backgroundColour = RGB(1, 2, 3);
        Win16TestClickControl(dlg, IDOK);
    });

    EXPECT_EQ(std::memcmp(&data->quoteFont, &quoteAtOpen, sizeof(FontChoice)), 0);
    EXPECT_EQ(std::memcmp(&data->bylineFont, &bylineAtOpen, sizeof(FontChoice)), 0);
    EXPECT_EQ(COLORREF(data->backgroundColour), backgroundAtOpen);
}

TEST_F(OptionsTest, CancelKeepsTheChangesInEffectWithoutWritingThem)
{
    Start();
    RunDialog([&](HWND dlg) {
        Win16TestSetText(dlg, kShadow, "9");
        Win16TestClickControl(dlg, kScribe);
        Win16TestSetText(dlg, kMinutes, "3");
        Win16TestClickControl(dlg, IDCANCEL);
    });

    // Cancel leaves typed and clicked changes live: shadow 9, minutes 3, and the Scribe flag
    // turned off from its default.
    EXPECT_EQ(data->shadowWidth, 9);
    EXPECT_EQ(data->scribeLine, 0);
    EXPECT_EQ(minutesToNext, 3);
    EXPECT_FALSE(FileExists(IniFile()));
    EXPECT_TRUE(Posted(WM_SIZE).empty());
    EXPECT_TRUE(Posted(WM_TIMER).empty());

    // The next write of the group stores them.
    ToggleFrameControls();
    // Against the defaults, the second field turned from TRUE to FALSE for the Scribe click, the
    // shadow is 9, and the first field turned from FALSE to TRUE through ToggleFrameControls.
    EXPECT_NE(ReadFile(IniFile()).find("MoreOptions=TRUE,FALSE,FALSE,32,32,9\r\n"), std::string::npos);
}

TEST_F(OptionsTest, EscapeIsCancel)
{
    Start();
    RunDialog([&](HWND dlg) {
        Win16TestSetText(dlg, kHeight, "12");
        Win16TestPressEscape(dlg);
    });
    // Esc keeps the typed height live and writes no file, just as Cancel does.
    EXPECT_EQ(data->borderHeight, 12);
    EXPECT_FALSE(FileExists(IniFile()));
}

TEST_F(OptionsTest, ApplyLaysOutWithTheLiveValuesAndWritesNothing)
{
    Start();
    ASSERT_EQ(appState.borderRect.right, 32);
    RunDialog([&](HWND dlg) {
        Win16TestSetText(dlg, kWidth, "50");
        // Typing changes only the live value; the layout changes only on Apply.
        EXPECT_EQ(appState.borderRect.right, 32);   // typing alone does not lay out

        ASSERT_EQ(FocusId(), kWidth);
        // As the button's mnemonic delivers it, without a click that would focus it.
        SendMessage(dlg, WM_COMMAND, kApply, MAKELPARAM(GetDlgItem(dlg, kApply), BN_CLICKED));
        // Apply lays out at once with the live width, while the dialog is still open.
        EXPECT_EQ(appState.borderRect.right, 50);
        EXPECT_EQ(FocusId(), kApply);
        Win16TestClickControl(dlg, IDCANCEL);
    });
    EXPECT_FALSE(FileExists(IniFile()));
}

TEST_F(OptionsTest, ClosingTheDialogRepaintsTheWholeMainWindow)
{
    Start();
    // Clears any pending paint, so an update region afterwards can only come from closing the
    // dialog.
    ValidateRect(appState.hwndMain, nullptr);
    RunDialog([&](HWND dlg) { Win16TestClickControl(dlg, IDCANCEL); });

    RECT update, client;
    // GetUpdateRect returns non-zero only when part of the window still needs painting.
    ASSERT_TRUE(GetUpdateRect(appState.hwndMain, &update, FALSE));
    GetClientRect(appState.hwndMain, &client);
    EXPECT_TRUE(EqualRect(&update, &client));
}

// ---- Help

struct HelpCase {
    const char* name;
    WORD version;
    UINT command;
    const char* key;
};

class OptionsHelp : public OptionsTest, public ::testing::WithParamInterface<HelpCase> {};

TEST_P(OptionsHelp, OpensTheHelpFileForTheMainWindow)
{
    // The version is set before start-up and chooses how the help file is opened.
    Win16TestSetVersion(GetParam().version);
    Start();
    RunDialog([&](HWND dlg) { Win16TestClickControl(dlg, kHelp); });

    const auto& calls = Win16TestHelpCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].hwnd, appState.hwndMain);
    // Help names the main window and the program's help file, not the dialog.
    EXPECT_EQ(calls[0].file, std::string(helpPath));
    EXPECT_EQ(calls[0].command, GetParam().command);
    EXPECT_EQ(calls[0].key, GetParam().key);
}

INSTANTIATE_TEST_SUITE_P(Versions, OptionsHelp, ::testing::Values(
    HelpCase{"Windows31SearchesTheKey", 0x0A03, HELP_PARTIALKEY, "Other Pelm Options"},
    HelpCase{"Windows30ShowsTheIndex", 0x0003, HELP_INDEX, ""}),
    [](const auto& info) { return std::string(info.param.name); });
