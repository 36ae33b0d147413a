// Hiding and showing the frame controls: the style bits, the detached menu bar and the saved
// setting, with and without the sizing-border option.
#include "shell_fixture.h"

namespace {

// The frame bits that are cleared while hidden. WS_BORDER is checked separately, because with a
// thin border it is the one bit that stays.
const DWORD kFrameControls = WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

DWORD Style()
{
    return static_cast<DWORD>(GetWindowLong(appState.hwndMain, GWL_STYLE));
}

// Same scheme as a single-key lookup: the text from "MoreOptions=" to the next CRLF, or empty if
// the key is absent.
std::string MoreOptionsLine(const std::string& ini)
{
    size_t at = ini.find("MoreOptions=");
    if (at == std::string::npos)
        return "";
    return ini.substr(at, ini.find("\r\n", at) - at);
}

} // namespace

struct FrameCase {
    const char* name;
    WORD sizingBorder;
    // ThinBorder keeps only WS_BORDER while hidden; SizingFrame keeps only WS_THICKFRAME.
    DWORD hiddenStyle;      // what is left of the frame bits while hidden
};

class FrameToggle : public ShellTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(FrameToggle, HidesAndShowsTheFrameControls)
{
    ASSERT_TRUE(Start());
    Win16TestPump();
    HMENU menuBar = GetMenu(Main());
    ASSERT_NE(menuBar, 0);
    // Set after Start, so it is the toggle, not start-up, that reads the option.
    GetQuoteData()->sizingBorder = GetParam().sizingBorder;

    // Tab (character 9) toggles the frame controls.
    SendMessage(Main(), WM_CHAR, 9, 0);
    EXPECT_EQ(Style() & (kFrameControls | WS_BORDER), GetParam().hiddenStyle);
    EXPECT_EQ(appState.fFrameHidden, 1);
    EXPECT_EQ(GetMenu(Main()), 0);
    // The removed menu bar is held in detachedMenuBar, and GetMenuBar still returns it while the
    // window shows no menu.
    EXPECT_EQ(detachedMenuBar, menuBar);
    EXPECT_EQ(GetMenuBar(Main()), menuBar);
    // The saved first field follows the hidden state and the third follows sizingBorder.
    EXPECT_EQ(MoreOptionsLine(ReadFile(IniFile())), GetParam().sizingBorder ? "MoreOptions=TRUE,TRUE,TRUE,32,32,1"
                                                                              : "MoreOptions=TRUE,TRUE,FALSE,32,32,1");

    SendMessage(Main(), WM_CHAR, 9, 0);
    EXPECT_EQ(Style() & kFrameControls, kFrameControls);
    EXPECT_EQ(appState.fFrameHidden, 0);
    EXPECT_EQ(GetMenu(Main()), menuBar);
    EXPECT_EQ(detachedMenuBar, 0);
    EXPECT_EQ(GetMenuBar(Main()), menuBar);
    // After showing again, only the first field is checked; it must now be FALSE.
    EXPECT_EQ(MoreOptionsLine(ReadFile(IniFile())).substr(0, 18), "MoreOptions=FALSE,");
}

INSTANTIATE_TEST_SUITE_P(Borders, FrameToggle, ::testing::Values(
    FrameCase{"ThinBorder", 0, WS_BORDER},
    FrameCase{"SizingFrame", 1, WS_THICKFRAME}),
    [](const ::testing::TestParamInfo<FrameCase>& info) { return std::string(info.param.name); });

TEST_F(ShellTest, TheFrameComesBackWholeAfterTheBorderOptionChanged)
{
    ASSERT_TRUE(Start());
    Win16TestPump();
    GetQuoteData()->sizingBorder = 0;
    SendMessage(Main(), WM_QUOTECOMMAND, IDM_HIDEFRAME, 0);
    // The frame is hidden with the thin border and shown with the sizing border; all controls must
    // return whichever option was active when hiding.
    GetQuoteData()->sizingBorder = 1;
    SendMessage(Main(), WM_QUOTECOMMAND, IDM_HIDEFRAME, 0);

    EXPECT_EQ(Style() & kFrameControls, kFrameControls);
    EXPECT_NE(GetMenu(Main()), 0);

    // The client area is still covered by the quote window.
    RECT client, quote;
    GetClientRect(Main(), &client);
    GetClientRect(appState.hwndQuote, &quote);
    // The frame change resizes the client area, and the quote window must be resized to the same
    // width.
    EXPECT_EQ(quote.right, client.right);
}

TEST_F(ShellTest, TheSavedHiddenFrameIsAppliedAtStartUp)
{
    // A saved first field of TRUE with a third of FALSE makes start-up hide the frame with the
    // thin border and detach the menu bar.
    ASSERT_TRUE(Start("", SW_SHOWNORMAL, "MoreOptions=TRUE,TRUE,FALSE,32,32,1\r\n"));
    EXPECT_EQ(Style() & (kFrameControls | WS_BORDER), static_cast<DWORD>(WS_BORDER));
    EXPECT_EQ(GetMenu(Main()), 0);
    EXPECT_NE(detachedMenuBar, 0);
    EXPECT_EQ(appState.fFrameHidden, 1);
}

TEST_F(ShellTest, InEmbeddingModeTheFrameStays)
{
    ASSERT_TRUE(Start("-Embedding", SW_SHOWNORMAL, "MoreOptions=TRUE,TRUE,FALSE,32,32,1\r\n"));
    EXPECT_EQ(Style() & kFrameControls, kFrameControls);
    EXPECT_NE(GetMenu(Main()), 0);

    SendMessage(Main(), WM_CHAR, 9, 0);
    // Both the key path and the menu-command path are tried; in embedding mode neither removes the
    // frame or detaches the bar.
    SendMessage(Main(), WM_COMMAND, IDM_HIDEFRAME, 0);
    EXPECT_EQ(Style() & kFrameControls, kFrameControls);
    EXPECT_NE(GetMenu(Main()), 0);
    EXPECT_EQ(detachedMenuBar, 0);
}

TEST_F(ShellTest, DestructionFreesTheDetachedMenuBarAndEndsTheLoop)
{
    ASSERT_TRUE(Start());
    Win16TestPump();
    SendMessage(Main(), WM_CHAR, 9, 0);
    ASSERT_NE(detachedMenuBar, 0);
    Win16TestClearRecords();

    // Destruction must free the detached bar, the popup menu and layoutHandle. It must also end
    // help with HELP_QUIT on helpPath and post WM_QUIT with exit code 0.
    DestroyWindow(Main());
    EXPECT_EQ(detachedMenuBar, 0);
    EXPECT_EQ(popupMenu, 0);
    EXPECT_EQ(layoutHandle, 0);

    ASSERT_FALSE(Win16TestHelpCalls().empty());
    EXPECT_EQ(Win16TestHelpCalls().back().command, static_cast<UINT>(HELP_QUIT));
    EXPECT_EQ(Win16TestHelpCalls().back().file, std::string(helpPath));
    MSG msg;
    EXPECT_TRUE(PeekMessage(&msg, 0, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 0);
}
