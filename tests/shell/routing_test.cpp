// The main window's routing: keys to commands, commands to their handlers, the menu states and
// the popup menu, in and out of embedding mode.
#include "shell_fixture.h"

#include <algorithm>

namespace {

// True if a dialog with this template name was shown since the records were last cleared.
bool DialogShown(const char* name)
{
    const auto& shown = Win16TestDialogsShown();
    return std::find(shown.begin(), shown.end(), std::string(name)) != shown.end();
}

} // namespace

// ---- Keys

struct KeyCase {
    const char* name;
    WORD code;
    // Nonzero starts the program with "-Embedding".
    WORD embedding;
    UINT command;       // 0: no command, a beep and Quick Help
};

class KeyRouting : public ShellTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyRouting, SendsItsQuotationCommand)
{
    ASSERT_TRUE(Start(GetParam().embedding ? "-Embedding" : ""));
    // From here, QuoteCommands() lists the quotation commands the window issues, which is what the
    // cases compare against.
    SpyOnQuoteCommands();
    Win16TestClearRecords();

    SendMessage(Main(), WM_CHAR, GetParam().code, 0);
    // A mapped key gives exactly one command, with no beep and no Quick Help. An unmapped key
    // gives no command, one hand beep and the Quick Help dialog.
    if (GetParam().command) {
        EXPECT_EQ(QuoteCommands(), std::vector<UINT>{GetParam().command});
        EXPECT_TRUE(Win16TestBeeps().empty());
        EXPECT_FALSE(DialogShown("IDL_QHELP"));
    } else {
        EXPECT_TRUE(QuoteCommands().empty());
        EXPECT_EQ(Win16TestBeeps(), std::vector<UINT>{MB_ICONHAND});
        EXPECT_TRUE(DialogShown("IDL_QHELP"));
    }
}

// Control letters arrive as codes 1 to 26; Ctrl+U is 21 and maps to IDM_SAVE only in embedding
// mode. Enter and Space both map to the next quotation, while letters, digits, Ctrl+B and a
// character above 127 are unmapped.
INSTANTIATE_TEST_SUITE_P(Keys, KeyRouting, ::testing::Values(
    KeyCase{"CtrlA", 1, 0, IDM_ADDQUOTE},
    KeyCase{"CtrlD", 4, 0, IDM_DELETEQUOTE},
    KeyCase{"CtrlE", 5, 0, IDM_FINDNEXT},
    KeyCase{"CtrlF", 6, 0, IDM_FIND},
    KeyCase{"Backspace", 8, 0, IDM_PREVQUOTE},
    KeyCase{"Tab", 9, 0, IDM_HIDEFRAME},
    KeyCase{"Enter", 13, 0, IDM_NEXTQUOTE},
    KeyCase{"CtrlO", 15, 0, IDM_OPTIONS},
    KeyCase{"Escape", 27, 0, IDM_EXIT},
    KeyCase{"Space", 32, 0, IDM_NEXTQUOTE},
    KeyCase{"CtrlUOutsideEmbedding", 21, 0, 0},
    KeyCase{"CtrlUUpdatesTheClient", 21, 1, IDM_SAVE},
    KeyCase{"TabInEmbeddingModeStillRoutes", 9, 1, IDM_HIDEFRAME},
    KeyCase{"ALetter", 'q', 0, 0},
    KeyCase{"ADigit", '7', 0, 0},
    KeyCase{"CtrlB", 2, 0, 0},
    KeyCase{"AnAccentedLetter", 0xE9, 0, 0}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST_F(ShellTest, QuickHelpOpensWithTheFocusOnOk)
{
    ASSERT_TRUE(Start());
    bool focused = false;
    // The answer runs while Quick Help is open: it records whether OK has the focus, then presses
    // Enter to end the dialog.
    Win16TestAnswerDialog("IDL_QHELP", [&focused](HWND dlg) {
        focused = GetFocus() == GetDlgItem(dlg, IDOK);
        Win16TestPressEnter(dlg);
    });
    SendMessage(Main(), WM_CHAR, 'x', 0);
    EXPECT_TRUE(focused);
}

TEST_F(ShellTest, QuickHelpAndAboutEndWithOkAndCancelOnly)
{
    ASSERT_TRUE(Start());
    const struct { const char* name; DLGPROC procedure; } dialogs[] = {
        {IDL_QHELP, QUICKHELPDLGPROC}, {IDL_ABOUT, ABOUTDLGPROC}};
    // IDOK and IDCANCEL must end the dialog, with the procedure returning nonzero and the dialog
    // hidden. Any other id must return zero and leave it visible.
    const struct { WPARAM id; bool ends; } commands[] = {{IDOK, true}, {IDCANCEL, true}, {3, false}, {101, false}};
    for (const auto& dialog : dialogs) {
        for (const auto& command : commands) {
            // A modeless copy lets each command's return value be read directly. It is destroyed
            // after each command, so every pair starts from a fresh dialog.
            HWND dlg = CreateDialog(hInstance, dialog.name, Main(), dialog.procedure);
            ASSERT_NE(dlg, 0) << dialog.name;
            ShowWindow(dlg, SW_SHOWNORMAL);
            EXPECT_EQ(SendMessage(dlg, WM_COMMAND, command.id, 0) != 0, command.ends) << dialog.name << command.id;
            EXPECT_EQ(IsWindowVisible(dlg), !command.ends) << dialog.name << " " << command.id;
            DestroyWindow(dlg);
        }
    }
}

// ---- Menu commands forwarded as quotation commands

class ForwardedCommand : public ShellTest, public ::testing::WithParamInterface<UINT> {};

TEST_P(ForwardedCommand, BecomesTheSameQuotationCommand)
{
    ASSERT_TRUE(Start());
    SpyOnQuoteCommands();
    SendMessage(Main(), WM_COMMAND, static_cast<WPARAM>(GetParam()), 0);
    // A menu command is passed on unchanged as one quotation command with the same id.
    EXPECT_EQ(QuoteCommands(), std::vector<UINT>{GetParam()});
}

INSTANTIATE_TEST_SUITE_P(Commands, ForwardedCommand,
                         ::testing::Values(IDM_SAVE, IDM_ADDQUOTE, IDM_DELETEQUOTE, IDM_EXIT, IDM_NEXTQUOTE,
                                           IDM_PREVQUOTE, IDM_FIND, IDM_FINDNEXT, IDM_HIDEFRAME, IDM_OPTIONS));

TEST_F(ShellTest, ClicksShowTheNextQuotation)
{
    ASSERT_TRUE(Start());
    Win16TestPump();
    SpyOnQuoteCommands();
    SendMessage(Main(), WM_LBUTTONDOWN, 0, MAKELPARAM(5, 5));
    // The second click reaches the main window as a message, so the pump must run before the
    // check.
    Win16TestClick(appState.hwndQuote, 20, 10);       // the quote window hands its clicks on
    Win16TestPump();
    EXPECT_EQ(QuoteCommands(), (std::vector<UINT>{IDM_NEXTQUOTE, IDM_NEXTQUOTE}));
}

TEST_F(ShellTest, CommandsWithoutAnEntryDoNothing)
{
    ASSERT_TRUE(Start());
    Win16TestPump();
    SpyOnQuoteCommands();
    Win16TestClearRecords();
    // None of these ids has an entry. Each must return 0, and after pumping no command, box,
    // dialog or help call may follow and the window must survive.
    for (UINT id : {0, 1, 99, 109, IDM_NOACTION, 304, 405, 904, 60000}) {
        EXPECT_EQ(SendMessage(Main(), WM_COMMAND, static_cast<WPARAM>(id), 0), 0) << id;
        Win16TestPump();
    }
    EXPECT_TRUE(QuoteCommands().empty());
    EXPECT_TRUE(Win16TestMessageBoxes().empty());
    EXPECT_TRUE(Win16TestDialogsShown().empty());
    EXPECT_TRUE(Win16TestHelpCalls().empty());
    EXPECT_TRUE(IsWindow(Main()));
}

// ---- Commands carried out by the main window

struct HelpCase {
    // The version is set before Start. With version 0, the search command gives HELP_PARTIALKEY,
    // while with 0x0003 it falls back to HELP_CONTENTS.
    const char* name;
    WORD version;
    UINT command;
    // True means PELM.HLP in the program directory; false means the system file WINHELP.HLP.
    bool ownHelpFile;
    UINT helpCommand;
};

class HelpCommand : public ShellTest, public ::testing::WithParamInterface<HelpCase> {};

TEST_P(HelpCommand, CallsTheHelpProgram)
{
    Win16TestSetVersion(GetParam().version);
    ASSERT_TRUE(Start());
    Win16TestClearRecords();
    SendMessage(Main(), WM_COMMAND, static_cast<WPARAM>(GetParam().command), 0);
    ASSERT_EQ(Win16TestHelpCalls().size(), 1u);
    const HELPRECORD& call = Win16TestHelpCalls()[0];
    EXPECT_EQ(call.hwnd, Main());
    EXPECT_EQ(call.file, GetParam().ownHelpFile ? ProgramDir() + "PELM.HLP" : std::string("WINHELP.HLP"));
    EXPECT_EQ(call.command, GetParam().helpCommand);
}

INSTANTIATE_TEST_SUITE_P(Help, HelpCommand, ::testing::Values(
    HelpCase{"Contents", 0, IDM_HELPCONTENTS, true, HELP_CONTENTS},
    HelpCase{"SearchUnder31", 0, IDM_HELPSEARCH, true, HELP_PARTIALKEY},
    HelpCase{"SearchUnder30IsTheContents", 0x0003, IDM_HELPSEARCH, true, HELP_CONTENTS},
    HelpCase{"HowToUseHelp", 0, IDM_HELPHELP, false, HELP_CONTENTS}),
    [](const ::testing::TestParamInfo<HelpCase>& info) { return std::string(info.param.name); });

TEST_F(ShellTest, TheAboutCommandShowsTheAboutBox)
{
    ASSERT_TRUE(Start());
    SendMessage(Main(), WM_COMMAND, IDM_ABOUT, 0);
    EXPECT_TRUE(DialogShown("IDL_ABOUT"));
}

// The About box's texts are one line each: every one must fit its control whole.
TEST_F(ShellTest, EveryAboutTextFitsItsOneLineControl)
{
    ASSERT_TRUE(Start());
    std::vector<std::string> cut;
    Win16TestAnswerDialog("IDL_ABOUT", [&cut](HWND dlg) {
        // Controls 101 to 104 hold the About texts. A control fails if its text is empty or wider
        // than its client area.
        for (INT16 id : {101, 102, 103, 104}) {
            HWND control = GetDlgItem(dlg, id);
            char text[128] = "";
            GetWindowText(control, text, sizeof(text));
            RECT client;
            GetClientRect(control, &client);
            HDC dc = GetDC(control);
            // The control's own font is selected, so the width is measured in the font the text is
            // drawn in. The old object is restored before the DC is released.
            HGDIOBJ old = SelectObject(dc, static_cast<HGDIOBJ>(SendMessage(control, WM_GETFONT, 0, 0)));
            const DWORD extent = GetTextExtent(dc, text, lstrlen(text));
            SelectObject(dc, old);
            ReleaseDC(control, dc);
            // LOWORD of GetTextExtent is the text width in pixels.
            if (text[0] == 0 || LOWORD(extent) > client.right - client.left)
                cut.push_back(std::to_string(id) + ": \"" + text + "\"");
        }
        Win16TestPressEnter(dlg);
    });
    SendMessage(Main(), WM_COMMAND, IDM_ABOUT, 0);
    EXPECT_TRUE(cut.empty()) << ::testing::PrintToString(cut);
}

struct LookCase {
    const char* name;
    UINT command;
    // The font commands save the Options key and the colour command does not. All three save
    // Colors and CustomColors, and none saves MoreOptions or Version.
    bool writesOptions;
};

class LookCommand : public ShellTest, public ::testing::WithParamInterface<LookCase> {};

TEST_P(LookCommand, SavesTheSettingsItChanges)
{
    ASSERT_TRUE(Start());
    Win16TestPump();
    // The file must not exist yet, so every key found afterwards was written by this one command.
    ASSERT_FALSE(FileExists(IniFile()));
    SendMessage(Main(), WM_COMMAND, static_cast<WPARAM>(GetParam().command), 0);
    const std::string ini = ReadFile(IniFile());
    // Because MoreOptions must be absent, a match for "Options=" can only be the Options key
    // itself.
    EXPECT_EQ(ini.find("Options=") != std::string::npos, GetParam().writesOptions);
    EXPECT_NE(ini.find("Colors="), std::string::npos);
    EXPECT_NE(ini.find("CustomColors="), std::string::npos);
    EXPECT_EQ(ini.find("MoreOptions="), std::string::npos);
    EXPECT_EQ(ini.find("Version="), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Look, LookCommand, ::testing::Values(
    LookCase{"QuoteFont", IDM_QUOTEFONT, true},
    LookCase{"BylineFont", IDM_BYLINEFONT, true},
    LookCase{"BackgroundColor", IDM_BACKCOLOR, false}),
    [](const ::testing::TestParamInfo<LookCase>& info) { return std::string(info.param.name); });

// ---- Quotation commands

TEST_F(ShellTest, NextQuoteForcesATickAtOnce)
{
    // With the first Options field at 4, one tick leaves tickCount at 1. The next-quote command
    // resets it to 4 and queues a WM_TIMER with wParam 0, and pumping that tick takes it to 0.
    ASSERT_TRUE(Start("", SW_SHOWNORMAL, "Options=4\r\n"));
    Win16TestPump();
    PostMessage(Main(), WM_TIMER, 0, 0);
    Win16TestPump();
    ASSERT_EQ(tickCount, 1);

    SendMessage(Main(), WM_QUOTECOMMAND, IDM_NEXTQUOTE, 0);
    EXPECT_EQ(tickCount, 4);
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, Main(), WM_TIMER, WM_TIMER, PM_NOREMOVE));
    EXPECT_EQ(msg.wParam, 0);
    Win16TestPump();
    EXPECT_EQ(tickCount, 0);
}

TEST_F(ShellTest, PreviousQuoteWithoutHistoryDoesNothing)
{
    ASSERT_TRUE(Start("", SW_SHOWNORMAL, "Options=4\r\n"));
    Win16TestPump();
    PostMessage(Main(), WM_TIMER, 0, 0);
    Win16TestPump();
    ASSERT_EQ(tickCount, 1);

    // With no earlier quotation to go back to, the count stays at 1 and stepBackFlag stays 0.
    SendMessage(Main(), WM_QUOTECOMMAND, IDM_PREVQUOTE, 0);
    Win16TestPump();
    EXPECT_EQ(tickCount, 1);
    EXPECT_EQ(stepBackFlag, 0);
}

TEST_F(ShellTest, ExitClosesTheWindow)
{
    ASSERT_TRUE(Start());
    SendMessage(Main(), WM_QUOTECOMMAND, IDM_EXIT, 0);
    EXPECT_TRUE(IsWindow(Main()));        // posted, not sent
    Win16TestPump();
    EXPECT_FALSE(IsWindow(Main()));
}

TEST_F(ShellTest, FindOpensTheFindDialog)
{
    ASSERT_TRUE(Start());
    SendMessage(Main(), WM_QUOTECOMMAND, IDM_FIND, 0);
    EXPECT_TRUE(DialogShown("IDL_FIND"));
}

struct ChangeCase {
    const char* name;
    UINT command;
    bool writeDocument;
    const char* dialog;     // shown after the change check, or 0
};

class ChangeCommand : public ShellTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(ChangeCommand, AsksTheQuoteFileFirst)
{
    if (GetParam().writeDocument) {
        // A Write header: the signature, and the end of the text at bytes 14 to 17.
        const std::string text = "Text - Author\r\n";
        std::string header(128, '\0');
        header[0] = '\x31';
        header[1] = '\xBE';
        header[14] = static_cast<char>(128 + text.size());
        WriteFile(QuoteFile(), header + text);
    }
    ASSERT_TRUE(Start());
    Win16TestPump();
    Win16TestClearRecords();
    // Cancel refuses the Write-document warning; No refuses the delete confirmation, so nothing is
    // deleted.
    Win16TestAnswerMessageBox(GetParam().writeDocument ? IDCANCEL : IDNO);

    SendMessage(Main(), WM_QUOTECOMMAND, GetParam().command, 0);

    const auto& boxes = Win16TestMessageBoxes();
    // On a Write document, one box with the change-check caption appears and no dialog follows it.
    if (GetParam().writeDocument) {
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, "Before changing Quote File...");
        EXPECT_TRUE(Win16TestDialogsShown().empty());
    } else if (GetParam().dialog) {
        EXPECT_TRUE(DialogShown(GetParam().dialog));
    } else {
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "Do you really want to delete the current quote?");
    }
}

INSTANTIATE_TEST_SUITE_P(Changes, ChangeCommand, ::testing::Values(
    ChangeCase{"AddOnAWriteDocumentIsRefused", IDM_ADDQUOTE, true, nullptr},
    ChangeCase{"DeleteOnAWriteDocumentIsRefused", IDM_DELETEQUOTE, true, nullptr},
    ChangeCase{"AddOpensTheAddDialog", IDM_ADDQUOTE, false, "IDL_ADD"},
    ChangeCase{"DeleteAsksForConfirmation", IDM_DELETEQUOTE, false, nullptr}),
    [](const ::testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

TEST_F(ShellTest, EditQuoteFileAsksBeforeStartingTheEditor)
{
    ASSERT_TRUE(Start());
    Win16TestClearRecords();
    Win16TestAnswerMessageBox(IDCANCEL);
    SendMessage(Main(), WM_COMMAND, IDM_EDITQUOTEFILE, 0);
    ASSERT_EQ(Win16TestMessageBoxes().size(), 1u);
    EXPECT_EQ(Win16TestMessageBoxes()[0].caption, "Before editing Quote File...");
}

// ---- Menu states

struct MenuStateCase {
    const char* name;
    WORD embedding;
    WORD named;
    // The cases use 0 for the File menu and 3 for the Options menu.
    INT16 popup;            // position in the menu bar; -1 the right-button popup menu
    // Save is expected grayed only outside embedding mode when the document has no name.
    bool saveGrayed;
    // Hide Frame and Delete are expected grayed in embedding mode.
    bool frameAndDeleteGrayed;
};

class MenuStates : public ShellTest, public ::testing::WithParamInterface<MenuStateCase> {};

TEST_P(MenuStates, FollowTheModeAndTheDocument)
{
    ASSERT_TRUE(Start(GetParam().embedding ? "-Embedding" : ""));
    appState.fNamed = GetParam().named;
    HMENU bar = GetMenu(Main());
    HMENU menu = GetParam().popup < 0 ? popupMenu : GetSubMenu(bar, GetParam().popup);
    INT16 position = GetParam().popup < 0 ? 0 : GetParam().popup;

    // wParam is the popup's handle and the low word of lParam its position; the high word 0 marks
    // it as no system menu. The File menu's Save item is checked whichever popup was sent.
    SendMessage(Main(), WM_INITMENUPOPUP, menu, MAKELPARAM(position, 0));

    HMENU file = GetSubMenu(bar, 0);
    EXPECT_EQ(IsGrayed(file, IDM_SAVE), GetParam().saveGrayed);
    // GetMenuState returns -1 for an item the menu lacks, so only popups holding these items are
    // checked.
    if (GetMenuState(menu, IDM_HIDEFRAME, MF_BYCOMMAND) != static_cast<UINT>(-1)) {
        EXPECT_EQ(IsGrayed(menu, IDM_HIDEFRAME), GetParam().frameAndDeleteGrayed);
    }
    if (GetMenuState(menu, IDM_DELETEQUOTE, MF_BYCOMMAND) != static_cast<UINT>(-1)) {
        EXPECT_EQ(IsGrayed(menu, IDM_DELETEQUOTE), GetParam().frameAndDeleteGrayed);
    }
}

INSTANTIATE_TEST_SUITE_P(States, MenuStates, ::testing::Values(
    MenuStateCase{"FileUnnamed", 0, 0, 0, true, false},
    MenuStateCase{"FileNamed", 0, 1, 0, false, false},
    MenuStateCase{"FileInEmbeddingMode", 1, 0, 0, false, true},
    MenuStateCase{"OptionsInEmbeddingMode", 1, 0, 3, false, true},
    MenuStateCase{"OptionsOutsideEmbedding", 0, 1, 3, false, false},
    MenuStateCase{"PopupInEmbeddingMode", 1, 0, -1, false, true},
    MenuStateCase{"PopupOutsideEmbedding", 0, 1, -1, false, false}),
    [](const ::testing::TestParamInfo<MenuStateCase>& info) { return std::string(info.param.name); });

TEST_F(ShellTest, SaveIsGrayedAgainWhenTheDocumentLosesItsName)
{
    ASSERT_TRUE(Start());
    HMENU file = GetSubMenu(GetMenu(Main()), 0);
    appState.fNamed = 1;
    // The same popup is initialised twice, so the Save state must be recomputed from fNamed each
    // time rather than set once.
    SendMessage(Main(), WM_INITMENUPOPUP, file, MAKELPARAM(0, 0));
    EXPECT_FALSE(IsGrayed(file, IDM_SAVE));
    appState.fNamed = 0;
    SendMessage(Main(), WM_INITMENUPOPUP, file, MAKELPARAM(0, 0));
    EXPECT_TRUE(IsGrayed(file, IDM_SAVE));
}

// ---- The right-button popup menu

TEST_F(ShellTest, ThePopupMenuHasItsNineItems)
{
    ASSERT_TRUE(Start());
    const struct { UINT id; const char* text; } items[] = {
        {IDM_NEXTQUOTE, "Next Quote\tSpace"}, {IDM_PREVQUOTE, "Previous Quote\tBackspace"}, {0, ""},
        {IDM_CUT, "Cut\tCtrl+X"}, {IDM_COPY, "Copy\tCtrl+C"}, {IDM_PASTE, "Paste\tCtrl+V"}, {0, ""},
        {IDM_HIDEFRAME, "Hide Frame Controls\tTab"}, {IDM_EXIT, "Exit\tEsc"},
    };
    // Zero ids in the table are separators, checked by their MF_SEPARATOR state instead of by
    // text.
    ASSERT_EQ(GetMenuItemCount(popupMenu), 9);
    for (INT16 i = 0; i < 9; i++) {
        EXPECT_EQ(GetMenuItemID(popupMenu, i), items[i].id) << i;
        if (items[i].id)
            EXPECT_EQ(MenuText(popupMenu, static_cast<UINT>(i), MF_BYPOSITION), items[i].text) << i;
        else
            EXPECT_TRUE(GetMenuState(popupMenu, static_cast<UINT>(i), MF_BYPOSITION) & MF_SEPARATOR) << i;
    }
}

TEST_F(ShellTest, TheRightButtonOpensThePopupMenuAtTheClick)
{
    ASSERT_TRUE(Start());
    Win16TestPump();
    SpyOnQuoteCommands();
    // The recorded popup answers with IDM_NEXTQUOTE, which must reach the quotation commands once
    // the pump runs.
    Win16TestAnswerPopupMenu(IDM_NEXTQUOTE);

    SendMessage(Main(), WM_RBUTTONDOWN, 0, MAKELPARAM(15, 25));

    ASSERT_EQ(Win16TestPopupMenus().size(), 1u);
    const POPUPRECORD& popup = Win16TestPopupMenus()[0];
    POINT expected = {15, 25};
    // The click is in client coordinates but the popup is placed in screen coordinates, so the
    // expected point is converted.
    ClientToScreen(Main(), &expected);
    EXPECT_EQ(popup.menu, popupMenu);
    EXPECT_EQ(popup.x, expected.x);
    EXPECT_EQ(popup.y, expected.y);
    EXPECT_EQ(popup.flags & TPM_RIGHTBUTTON, static_cast<UINT>(TPM_RIGHTBUTTON));
    EXPECT_EQ(popup.owner, Main());
    Win16TestPump();
    EXPECT_EQ(QuoteCommands(), std::vector<UINT>{IDM_NEXTQUOTE});
}

TEST_F(ShellTest, ThePopupMenuFollowsTheFrameAndTheClipboard)
{
    ASSERT_TRUE(Start());
    Win16TestPump();

    // Each right click updates the popup. With the frame shown and no private clipboard data, it
    // offers Hide and grays Paste.
    SendMessage(Main(), WM_RBUTTONDOWN, 0, 0);
    EXPECT_EQ(MenuText(popupMenu, IDM_HIDEFRAME), "Hide Frame Controls\tTab");
    EXPECT_TRUE(IsGrayed(popupMenu, IDM_PASTE));

    SendMessage(Main(), WM_CHAR, 9, 0);          // hide the frame controls
    ASSERT_TRUE(OpenClipboard(Main()));
    EmptyClipboard();
    // A block in the private clipboard format, the size of QuoteWindowData, is enough for Paste to
    // be enabled on the next right click.
    HGLOBAL image = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, sizeof(QuoteWindowData));
    SetClipboardData(appState.cfPrivate, image);
    CloseClipboard();

    SendMessage(Main(), WM_RBUTTONDOWN, 0, 0);
    EXPECT_EQ(MenuText(popupMenu, IDM_HIDEFRAME), "Show Frame Controls\tTab");
    EXPECT_FALSE(IsGrayed(popupMenu, IDM_PASTE));
}

// ---- Session and painting messages

TEST_F(ShellTest, TheSessionMayAlwaysEndAndTheBackgroundIsNeverErased)
{
    ASSERT_TRUE(Start());
    // Ending the session is always allowed. WM_ERASEBKGND returns 1, reporting the background as
    // erased so it is not cleared before the quote window paints.
    EXPECT_EQ(SendMessage(Main(), WM_QUERYENDSESSION, 0, 0), 1);
    EXPECT_EQ(SendMessage(Main(), WM_ERASEBKGND, 0, 0), 1);

    // wParam 0 means the session is not ending and the window must stay; 1 must destroy it.
    SendMessage(Main(), WM_ENDSESSION, 0, 0);
    EXPECT_TRUE(IsWindow(Main()));
    SendMessage(Main(), WM_ENDSESSION, 1, 0);
    EXPECT_FALSE(IsWindow(Main()));
}

// ---- Sizes between the frame and the quote window

TEST_F(ShellTest, TheFrameFollowsAQuoteWindowThatChangedItsOwnSize)
{
    ASSERT_TRUE(Start());
    Win16TestPump();
    HWND quote = appState.hwndQuote;
    SetWindowPos(quote, 0, 0, 0, 333, 111, SWP_NOZORDER | SWP_NOMOVE);
    // fChanged is cleared, so a 1 afterwards can only come from handling the notification.
    appState.fChanged = 0;

    // The notification packs the quote window's handle in the low word of lParam and the
    // QN_SIZECHANGED code in the high word.
    SendMessage(Main(), WM_COMMAND, ID_QUOTEWINDOW, MAKELPARAM(quote, QN_SIZECHANGED));

    RECT client, quoteRect;
    GetClientRect(Main(), &client);
    GetClientRect(quote, &quoteRect);
    EXPECT_EQ(client.right, 333);
    EXPECT_EQ(client.bottom, 111);
    EXPECT_EQ(quoteRect.right, 333);
    EXPECT_EQ(quoteRect.bottom, 111);
    // ignoreSize must be back at 0 after the frame's own resize.
    EXPECT_EQ(ignoreSize, 0);
    EXPECT_EQ(appState.fChanged, 1);
}

TEST_F(ShellTest, TheQuoteWindowFillsTheClientAreaAfterAResize)
{
    ASSERT_TRUE(Start());
    Win16TestPump();
    // Resizing the frame must resize the quote window to the whole client area and mark the
    // settings as changed.
    SetWindowPos(Main(), 0, 0, 0, 520, 300, SWP_NOZORDER | SWP_NOMOVE);

    RECT client, quoteRect;
    GetClientRect(Main(), &client);
    GetClientRect(appState.hwndQuote, &quoteRect);
    EXPECT_EQ(quoteRect.right, client.right);
    EXPECT_EQ(quoteRect.bottom, client.bottom);
    EXPECT_EQ(appState.fChanged, 1);
}
