// Closing: the window place saved in "WinPos", and the cases that keep the saved place;
// error boxes and the end of the program when no timer is left.
#include "shell_fixture.h"

namespace {

// Builds the line the settings file is expected to hold for a rectangle. For example
// {10,20,410,220} gives "WinPos=10,20,410,220".
std::string WinPosOf(const RECT& rect)
{
    char text[64];
    std::snprintf(text, sizeof(text), "WinPos=%d,%d,%d,%d", rect.left, rect.top, rect.right, rect.bottom);
    return text;
}

// Returns the text from "WinPos=" up to the next CRLF, or an empty string if the key is absent. If
// no CRLF follows, find gives npos and substr takes the rest of the text.
std::string WinPosLine(const std::string& ini)
{
    size_t at = ini.find("WinPos=");
    if (at == std::string::npos)
        return "";
    return ini.substr(at, ini.find("\r\n", at) - at);
}

} // namespace

struct CloseCase {
    const char* name;
    INT16 showCommand;      // applied before closing; SW_SHOWNORMAL leaves the window as it is
    // Whether closing should replace the saved WinPos with the window's current rectangle.
    bool written;
};

class ClosingWinPos : public ShellTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(ClosingWinPos, IsWrittenOnlyForANormalWindow)
{
    // Starting with a known WinPos lets a kept place be told apart from a newly written one.
    ASSERT_TRUE(Start("", SW_SHOWNORMAL, "WinPos=10,20,410,220\r\n"));
    Win16TestPump();
    SetWindowPos(Main(), 0, 50, 60, 300, 150, SWP_NOZORDER);
    ShowWindow(Main(), GetParam().showCommand);
    RECT rect;
    // The rectangle is read after the show command, so in the normal case the expected line is the
    // window's actual place.
    GetWindowRect(Main(), &rect);

    SendMessage(Main(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(Main()));
    // Minimised and maximised windows must leave the start-up line untouched.
    EXPECT_EQ(WinPosLine(ReadFile(IniFile())), GetParam().written ? WinPosOf(rect) : "WinPos=10,20,410,220");
}

INSTANTIATE_TEST_SUITE_P(States, ClosingWinPos, ::testing::Values(
    CloseCase{"Normal", SW_SHOWNORMAL, true},
    CloseCase{"Minimised", SW_MINIMIZE, false},
    CloseCase{"Maximised", SW_SHOWMAXIMIZED, false}),
    [](const ::testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

TEST_F(ShellTest, TheSavedPlaceLeavesOutTheShiftThatKeptTheWindowOnScreen)
{
    ASSERT_TRUE(Start());
    Win16TestPump();
    RECT rect;
    GetWindowRect(Main(), &rect);
    // With a shift of -30 in effect, the saved place must have it taken back out. A window top of
    // 100 is expected to be saved as 130, and the bottom likewise.
    verticalShift = -30;

    SendMessage(Main(), WM_CLOSE, 0, 0);
    rect.top = static_cast<INT16>(rect.top + 30);
    rect.bottom = static_cast<INT16>(rect.bottom + 30);
    EXPECT_EQ(WinPosLine(ReadFile(IniFile())), WinPosOf(rect));
}

TEST_F(ShellTest, TheSavedPlaceIsUsedAtTheNextStart)
{
    ASSERT_TRUE(Start());
    Win16TestPump();
    SetWindowPos(Main(), 0, 70, 80, 450, 180, SWP_NOZORDER);
    SendMessage(Main(), WM_CLOSE, 0, 0);
    const std::string ini = ReadFile(IniFile());

    // A new instance on the same settings file.
    Win16TestReset();
    hInstance = Win16RegisterModule(&ModuleResources, (ProgramDir() + "pelm").c_str());
    ResetProgramState();
    // The first instance's settings text is written back, so the second Start reads exactly what
    // the first close saved.
    WriteFile(IniFile(), ini);
    ASSERT_TRUE(Start());
    RECT rect;
    GetWindowRect(Main(), &rect);
    EXPECT_EQ(rect.left, 70);
    EXPECT_EQ(rect.top, 80);
    // Only the left and top edges and the width are compared.
    EXPECT_EQ(rect.right - rect.left, 450);
}

TEST_F(ShellTest, WithoutATimerTheProgramSaysSoAndCloses)
{
    ASSERT_TRUE(Start());
    Win16TestPump();
    Win16TestClearRecords();

    // The failure shows one exclamation box with an empty caption and a matching beep. The window
    // is gone only after the next pump, so the close arrives as a queued message.
    TimerFailure();
    ASSERT_EQ(Win16TestMessageBoxes().size(), 1u);
    const MESSAGEBOXRECORD& box = Win16TestMessageBoxes()[0];
    EXPECT_EQ(box.text, "No more system timers!");
    EXPECT_EQ(box.caption, "");
    EXPECT_EQ(box.type & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
    EXPECT_EQ(Win16TestBeeps(), std::vector<UINT>{MB_ICONEXCLAMATION});

    Win16TestPump();
    EXPECT_FALSE(IsWindow(Main()));
    // A WinPos line shows that this close path saves the place as WM_CLOSE does.
    EXPECT_NE(WinPosLine(ReadFile(IniFile())), "");
}

TEST_F(ShellTest, RestartingTheTimerForcesANewQuotation)
{
    // With the first Options field at 6, one timer tick leaves tickCount at 1. Restarting sets it
    // back to 6, and the tick that follows on the next pump drops it to 0.
    ASSERT_TRUE(Start("", SW_SHOWNORMAL, "Options=6\r\n"));
    Win16TestPump();
    PostMessage(Main(), WM_TIMER, 0, 0);
    Win16TestPump();
    ASSERT_EQ(tickCount, 1);

    RestartQuoteTimer();
    EXPECT_NE(timerId, 0);
    EXPECT_EQ(tickCount, 6);
    Win16TestPump();
    EXPECT_EQ(tickCount, 0);
}

TEST_F(ShellTest, ErrorBoxesLoadTheirTextAndBelongToTheFocusWindow)
{
    ASSERT_TRUE(Start());
    Win16TestPump();
    SetFocus(Main());
    Win16TestClearRecords();

    // The text comes from the string resource by its id. The box is owned by the focus window, has
    // an empty caption and carries exactly the given icon with no other type flags.
    ErrorBox(MB_ICONHAND, IDS_NOMEMQUOTE);
    ASSERT_EQ(Win16TestMessageBoxes().size(), 1u);
    const MESSAGEBOXRECORD& box = Win16TestMessageBoxes()[0];
    EXPECT_EQ(box.text, "Not enough memory for quote text");
    EXPECT_EQ(box.owner, GetFocus());
    EXPECT_EQ(box.caption, "");
    EXPECT_EQ(box.type, static_cast<UINT>(MB_ICONHAND));
    EXPECT_EQ(Win16TestBeeps(), std::vector<UINT>{MB_ICONHAND});
}
