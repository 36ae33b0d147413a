// Conformance of the dialog manager: templates in dialog units, modal and modeless dialogs,
// WM_INITDIALOG, the dialog keyboard and the ...DlgItem... family.
#include "test_dialog_support.h"

#include <array>
#include <cstring>

namespace {

using DialogManager = DialogFixture;

// Returns a control's window rectangle in its dialog's client coordinates, turning the top-left
// and bottom-right corners from screen coordinates one by one.
RECT ChildRect(HWND dlg, HWND ctl)
{
    RECT r;
    GetWindowRect(ctl, &r);
    POINT tl = {r.left, r.top}, br = {r.right, r.bottom};
    ScreenToClient(dlg, &tl);
    ScreenToClient(dlg, &br);
    return RECT{tl.x, tl.y, br.x, br.y};
}

// Puts a RECT's four edges in an array so a whole rectangle compares in one EXPECT_EQ and all four
// values show on failure.
std::array<INT16, 4> Edges(const RECT& r)
{
    return {r.left, r.top, r.right, r.bottom};
}

}  // namespace

// ---- Dialog units ----

TEST_F(DialogManager, BaseUnitsComeFromTheDialogFont)
{
    HWND dlg = OpenModeless();
    ASSERT_NE(dlg, 0);
    // 8 points at 96 dots per inch is an 11-pixel cell; fixed pitch gives 6 pixels a letter.
    RECT unit = {0, 0, 4, 8};
    MapDialogRect(dlg, &unit);
    EXPECT_EQ(unit.right, TEST_CHAR_WIDTH);
    EXPECT_EQ(unit.bottom, 11);
}

TEST_F(DialogManager, ControlsAndClientAreaAreScaledFromDialogUnits)
{
    HWND dlg = OpenModeless();
    ASSERT_NE(dlg, 0);
    RECT client;
    GetClientRect(dlg, &client);
    // 200 units across are 200 * 6 / 4 = 300 pixels; 120 down are 120 * 11 / 8 = 165.
    EXPECT_EQ(client.right, MulDiv(200, 6, 4));
    EXPECT_EQ(client.bottom, MulDiv(120, 11, 8));

    struct {
        INT16 id;
        RECT units;
    } const cases[] = {
        {IDC_NAME, {36, 2, 96, 14}},
        {IDC_GROUP, {2, 32, 132, 72}},
        {IDC_SPIN, {108, 76, 118, 96}},
        {IDOK, {140, 4, 190, 18}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // Each edge maps on its own; a control's size is scaled as a size, as the platform did.
        RECT mapped = c.units;
        MapDialogRect(dlg, &mapped);
        EXPECT_EQ(Edges(mapped), (std::array<INT16, 4>{MulDiv(c.units.left, 6, 4), MulDiv(c.units.top, 11, 8),
                                                        MulDiv(c.units.right, 6, 4), MulDiv(c.units.bottom, 11, 8)}));
        // For IDC_NAME the mapped bottom is 14 * 11 / 8 = 19.25, rounded to 19, while the placed
        // control starts at 2 * 11 / 8 = 2.75, rounded to 3, and adds a height of 12 * 11 / 8 =
        // 16.5, so the two bottoms are checked each by its own rule.
        INT16 x = MulDiv(c.units.left, 6, 4), y = MulDiv(c.units.top, 11, 8);
        INT16 cx = MulDiv(static_cast<INT16>(c.units.right - c.units.left), 6, 4);
        INT16 cy = MulDiv(static_cast<INT16>(c.units.bottom - c.units.top), 11, 8);
        EXPECT_EQ(Edges(ChildRect(dlg, GetDlgItem(dlg, c.id))),
                  (std::array<INT16, 4>{x, y, static_cast<INT16>(x + cx), static_cast<INT16>(y + cy)}));
    }
}

TEST_F(DialogManager, DialogStandsAtTheTemplatePlaceInTheOwnersClientArea)
{
    HWND owner = CreateOwner();
    // The dialog is opened with owner as its parent window, so its template position is taken in
    // the owner's client area.
    HWND dlg = OpenModeless("TESTDLG", owner);
    ASSERT_NE(dlg, 0);
    POINT ownerOrigin = {0, 0}, dlgOrigin = {0, 0};
    ClientToScreen(owner, &ownerOrigin);
    ClientToScreen(dlg, &dlgOrigin);
    // 10 units across are 10 * 6 / 4 = 15 pixels.
    EXPECT_EQ(dlgOrigin.x - ownerOrigin.x, MulDiv(10, 6, 4));
    // 10 units down are 10 * 11 / 8 = 13.75, rounded to 14 pixels.
    EXPECT_EQ(dlgOrigin.y - ownerOrigin.y, MulDiv(10, 11, 8));
}

TEST_F(DialogManager, SystemFontBaseUnitsAreNonZero)
{
    // The low word is the system font's base width and the high word its base height.
    DWORD units = GetDialogBaseUnits();
    EXPECT_GT(LOWORD(units), 0);
    EXPECT_GT(HIWORD(units), 0);
}

// ---- Creation and WM_INITDIALOG ----

TEST_F(DialogManager, InitDialogComesOnceWithTheParamAndTheFirstTabStop)
{
    // 0x1234 travels as WM_INITDIALOG's lParam; the fixture's RecordingDlgProc records the
    // messages that Seen and its filters read.
    HWND dlg = CreateDialogParam(hInstance, "TESTDLG", 0, RecordingDlgProc, 0x1234);
    ASSERT_NE(dlg, 0);
    auto inits = SeenOf(WM_INITDIALOG);
    ASSERT_EQ(inits.size(), 1u);
    // wParam of WM_INITDIALOG must be the first tab stop, the name edit.
    EXPECT_EQ(inits[0].wParam, GetDlgItem(dlg, IDC_NAME));
    // lo holds the low word of lParam, where 0x1234 fits whole.
    EXPECT_EQ(inits[0].lo, 0x1234);
}

TEST_F(DialogManager, InitDialogTrueFocusesTheFirstTabStopWithItsTextSelected)
{
    // The text is set during WM_INITDIALOG, before the dialog gives out the focus; the selection
    // 0..6 then covers all six letters of "preset".
    Hook() = [](HWND dlg, UINT msg, WPARAM, LPARAM) {
        if (msg == WM_INITDIALOG)
            SetDlgItemText(dlg, IDC_NAME, "preset");
        return FALSE;
    };
    HWND dlg = OpenModeless();
    HWND name = GetDlgItem(dlg, IDC_NAME);
    EXPECT_EQ(GetFocus(), name);
    DWORD sel = static_cast<DWORD>(SendMessage(name, EM_GETSEL, 0, 0));
    EXPECT_EQ(LOWORD(sel), 0);
    EXPECT_EQ(HIWORD(sel), 6);
}

TEST_F(DialogManager, InitDialogFalseKeepsTheFocusTheProcedureSet)
{
    // InitResult sets what WM_INITDIALOG is answered with; with FALSE the dialog must leave the
    // focus where the hook put it, on Apply.
    InitResult() = FALSE;
    Hook() = [](HWND dlg, UINT msg, WPARAM, LPARAM) {
        if (msg == WM_INITDIALOG)
            SetFocus(GetDlgItem(dlg, IDC_APPLY));
        return FALSE;
    };
    HWND dlg = OpenModeless();
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDC_APPLY));
}

TEST_F(DialogManager, ControlsCarryTheTemplatesIdsClassesTextsAndFont)
{
    HWND dlg = OpenModeless();
    struct {
        INT16 id;
        const char* cls;
        const char* text;
    } const cases[] = {
        {IDC_NAME, "EDIT", ""},       {IDC_AUTOCHECK, "BUTTON", "&Check"}, {IDC_SPIN, "SCROLLBAR", ""},
        {IDOK, "BUTTON", "&OK"},      {IDC_LINE, "STATIC", ""},
    };
    // The dialog's font handle; each control but the scroll bar must answer WM_GETFONT with the
    // same one.
    HFONT font = static_cast<HFONT>(SendMessage(dlg, WM_GETFONT, 0, 0));
    EXPECT_NE(font, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        HWND ctl = GetDlgItem(dlg, c.id);
        ASSERT_NE(ctl, 0);
        char cls[32];
        // 32 bytes hold every class name compared here with room to spare.
        GetClassName(ctl, cls, sizeof cls);
        EXPECT_STREQ(cls, c.cls);
        EXPECT_EQ(Text(ctl), c.text);
        EXPECT_EQ(GetDlgCtrlID(ctl), c.id);
        EXPECT_EQ(GetParent(ctl), dlg);
        if (c.id != IDC_SPIN) {   // a scroll bar has no text
            EXPECT_EQ(SendMessage(ctl, WM_GETFONT, 0, 0), font);
        }
    }
}

TEST_F(DialogManager, MissingTemplateFails)
{
    // An unknown template gives no window from CreateDialog and -1 from DialogBox.
    EXPECT_EQ(CreateDialog(hInstance, "NOSUCH", 0, RecordingDlgProc), 0);
    EXPECT_EQ(DialogBox(hInstance, "NOSUCH", 0, RecordingDlgProc), -1);
}

TEST_F(DialogManager, ModelessDialogIsShownOnlyWhenItsTemplateSaysSo)
{
    HWND hidden = OpenModeless("TESTDLG");
    // TESTDLG is not shown on creation while VISIBLE is.
    HWND shown = OpenModeless("VISIBLE");
    EXPECT_FALSE(IsWindowVisible(hidden));
    EXPECT_TRUE(IsWindowVisible(shown));
    // EndDialog hides a modeless dialog; destroying it is its owner's business.
    EndDialog(shown, 5);
    EXPECT_TRUE(IsWindow(shown));
    EXPECT_FALSE(IsWindowVisible(shown));
}

TEST_F(DialogManager, TemplatesByNumberAreFoundAndRecorded)
{
    // No answer script is registered, so the dialog is ended through Escape and returns
    // RESULT_CANCEL; a numbered template is recorded as "#" followed by its number.
    EXPECT_EQ(DialogBox(hInstance, MAKEINTRESOURCE(7), 0, RecordingDlgProc), RESULT_CANCEL);
    ASSERT_EQ(Win16TestDialogsShown().size(), 1u);
    EXPECT_EQ(Win16TestDialogsShown()[0], "#7");
}

// ---- Modal dialogs ----

TEST_F(DialogManager, ModalResultAndTheOwnersEnabledStateBeforeDuringAndAfter)
{
    HWND owner = CreateOwner();
    ASSERT_TRUE(IsWindowEnabled(owner));
    BOOL enabledDuring = TRUE, enabledAtDestroy = FALSE;
    HWND dialogWindow = 0;
    // The hook runs for each message of the dialog, so dialogWindow ends up naming it; at
    // WM_DESTROY it notes whether the owner is already enabled again.
    Hook() = [&](HWND dlg, UINT msg, WPARAM, LPARAM) {
        dialogWindow = dlg;
        if (msg == WM_DESTROY)
            enabledAtDestroy = IsWindowEnabled(owner);
        return FALSE;
    };
    // The answer script runs while the modal dialog is up, the only point where the owner's
    // disabled state can be seen.
    Win16TestAnswerDialog("TESTDLG", [&](HWND dlg) {
        enabledDuring = IsWindowEnabled(owner);
        EXPECT_TRUE(IsWindowVisible(dlg));
        // The 42 given here is what DialogBox returns.
        EndDialog(dlg, 42);
    });
    EXPECT_EQ(DialogBox(hInstance, "TESTDLG", owner, RecordingDlgProc), 42);
    EXPECT_FALSE(enabledDuring);
    EXPECT_TRUE(enabledAtDestroy);   // enabled again before the dialog window goes
    EXPECT_TRUE(IsWindowEnabled(owner));
    // By the time DialogBox returns, its window has been destroyed.
    EXPECT_FALSE(IsWindow(dialogWindow));
    EXPECT_EQ(Win16TestDialogsShown(), std::vector<std::string>{"TESTDLG"});
}

TEST_F(DialogManager, ADisabledOwnerStaysDisabled)
{
    HWND owner = CreateOwner();
    EnableWindow(owner, FALSE);
    // The owner is disabled before the dialog starts; the modal run must not leave it enabled when
    // it ends.
    DialogBox(hInstance, "TESTDLG", owner, RecordingDlgProc);
    EXPECT_FALSE(IsWindowEnabled(owner));
}

TEST_F(DialogManager, UnansweredModalDialogIsEndedWithEscape)
{
    // With no script, the dialog is ended through Escape: exactly one WM_COMMAND, IDCANCEL with
    // BN_CLICKED, reaches the procedure.
    EXPECT_EQ(DialogBox(hInstance, "TESTDLG", 0, RecordingDlgProc), RESULT_CANCEL);
    auto commands = Commands();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].wParam, IDCANCEL);
    EXPECT_EQ(commands[0].hi, BN_CLICKED);
}

TEST_F(DialogManager, ScriptRunsOnceAfterInitDialog)
{
    int runs = 0;
    // A script registered for a template answers one DialogBox; the second call finds none and is
    // cancelled, so runs stays 1.
    Win16TestAnswerDialog("TESTDLG", [&](HWND dlg) {
        ++runs;
        // When the script runs, WM_INITDIALOG has been handled exactly once.
        EXPECT_EQ(SeenOf(WM_INITDIALOG).size(), 1u);
        Win16TestPressEnter(dlg);
    });
    EXPECT_EQ(DialogBox(hInstance, "TESTDLG", 0, RecordingDlgProc), RESULT_OK);
    EXPECT_EQ(DialogBox(hInstance, "TESTDLG", 0, RecordingDlgProc), RESULT_CANCEL);
    EXPECT_EQ(runs, 1);
}

TEST_F(DialogManager, KeysQueuedByAScriptReachTheDialogsLoop)
{
    // Win16TestChar and Win16TestKey queue input rather than send it, so the 'x' and the Enter
    // reach the edit and the default button only through the dialog's own loop.
    Win16TestAnswerDialog("TESTDLG", [](HWND dlg) {
        Win16TestChar('x');
        Win16TestKey(VK_RETURN);
    });
    std::string typed;
    Hook() = [&](HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
        // The text is read when IDOK arrives, while the edit still exists.
        if (msg == WM_COMMAND && wParam == IDOK)
            typed = Text(GetDlgItem(dlg, IDC_NAME));
        return FALSE;
    };
    EXPECT_EQ(DialogBox(hInstance, "TESTDLG", 0, RecordingDlgProc), RESULT_OK);
    EXPECT_EQ(typed, "x");
}

TEST_F(DialogManager, EndDialogDuringInitDialogSkipsTheLoop)
{
    Hook() = [](HWND dlg, UINT msg, WPARAM, LPARAM) {
        if (msg == WM_INITDIALOG)
            EndDialog(dlg, 7);
        return FALSE;
    };
    EXPECT_EQ(DialogBox(hInstance, "TESTDLG", 0, RecordingDlgProc), 7);
    EXPECT_TRUE(Commands().empty());
}

TEST_F(DialogManager, DialogThatIgnoresCancelIsStillEnded)
{
    // The hook answers TRUE to every WM_COMMAND, including the IDCANCEL an unanswered dialog
    // receives; DialogBox must still return IDCANCEL.
    Hook() = [](HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_COMMAND; };
    EXPECT_EQ(DialogBox(hInstance, "TESTDLG", 0, RecordingDlgProc), IDCANCEL);
}

// ---- Enter, Esc and the default button ----

TEST_F(DialogManager, EnterAndEscapeTable)
{
    // Each row opens a template, optionally moves the focus, presses one key and expects one
    // BN_CLICKED command with the given id.
    struct {
        const char* dialog;
        INT16 focus;          // 0: leave the first tab stop
        WORD key;
        WORD expectedId;
        bool withControl;     // lParam names the button
    } const cases[] = {
        {"TESTDLG", 0, VK_RETURN, IDOK, true},            // the default push button
        {"TESTDLG", IDC_AUTOCHECK, VK_RETURN, IDOK, true},
        {"TESTDLG", IDC_APPLY, VK_RETURN, IDC_APPLY, true},   // a focused push button is pressed
        {"TESTDLG", IDC_NOTES, VK_RETURN, IDOK, true},    // plain Enter in a multi-line edit
        {"NODEFAULT", 0, VK_RETURN, IDOK, false},         // no default button: IDOK
        {"TESTDLG", 0, VK_ESCAPE, IDCANCEL, true},
        {"NODEFAULT", 0, VK_ESCAPE, IDCANCEL, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dialog << " focus " << c.focus << " key " << c.key);
        // The record is cleared before the dialog opens, so the commands counted come from this
        // row's dialog alone.
        Seen().clear();
        HWND dlg = OpenModeless(c.dialog);
        if (c.focus)
            SetFocus(GetDlgItem(dlg, c.focus));
        Key(dlg, c.key);
        auto commands = Commands();
        ASSERT_EQ(commands.size(), 1u);
        EXPECT_EQ(commands[0].wParam, c.expectedId);
        EXPECT_EQ(commands[0].hi, BN_CLICKED);
        // NODEFAULT has no control with the pressed id, so the low word of lParam is 0.
        EXPECT_EQ(commands[0].lo, c.withControl ? GetDlgItem(dlg, c.expectedId) : 0);
        DestroyWindow(dlg);
    }
}

TEST_F(DialogManager, DefaultIdCanBeChanged)
{
    HWND dlg = OpenModeless();
    // DM_GETDEFID answers with DC_HASDEFID in the high word and the default id in the low word.
    DWORD def = static_cast<DWORD>(SendMessage(dlg, DM_GETDEFID, 0, 0));
    EXPECT_EQ(HIWORD(def), DC_HASDEFID);
    EXPECT_EQ(LOWORD(def), IDOK);
    SendMessage(dlg, DM_SETDEFID, IDC_APPLY, 0);
    // The low four bits of a button's style are its type: DM_SETDEFID moves BS_DEFPUSHBUTTON from
    // OK to Apply and leaves OK a plain push button.
    EXPECT_EQ(GetWindowLong(GetDlgItem(dlg, IDC_APPLY), GWL_STYLE) & 0x0F, BS_DEFPUSHBUTTON);
    EXPECT_EQ(GetWindowLong(GetDlgItem(dlg, IDOK), GWL_STYLE) & 0x0F, BS_PUSHBUTTON);
    Key(dlg, VK_RETURN);
    auto commands = Commands();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].wParam, IDC_APPLY);
}

TEST_F(DialogManager, EnterOnADisabledDefaultButtonOnlyBeeps)
{
    HWND dlg = OpenModeless();
    EnableWindow(GetDlgItem(dlg, IDOK), FALSE);
    // Clearing the records first leaves only the beep from this Enter to be counted.
    Win16TestClearRecords();
    Key(dlg, VK_RETURN);
    EXPECT_TRUE(Commands().empty());
    EXPECT_EQ(Win16TestBeeps().size(), 1u);
}

TEST_F(DialogManager, CloseActsAsCancel)
{
    HWND dlg = OpenModeless();
    // WM_CLOSE reaches the procedure as a single IDCANCEL command.
    SendMessage(dlg, WM_CLOSE, 0, 0);
    auto commands = Commands();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].wParam, IDCANCEL);
}

// ---- Tab, arrows and mnemonics ----

TEST_F(DialogManager, TabVisitsTheTabStopsInOrderAndWraps)
{
    HWND dlg = OpenModeless();
    // Each Tab from the name edit moves one stop on; the three-button radio group appears only as
    // IDC_RADIO1, and the last Tab wraps back to IDC_NAME.
    const INT16 order[] = {IDC_AUTOCHECK, IDC_PLAINCHECK, IDC_RADIO1, IDC_OTHERRADIO, IDC_NOTES,
                           IDOK,          IDCANCEL,       IDC_APPLY,  IDC_NAME};
    ASSERT_EQ(GetFocus(), GetDlgItem(dlg, IDC_NAME));
    for (INT16 id : order) {
        Key(dlg, VK_TAB);
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), id);
    }
}

TEST_F(DialogManager, TabStopsSkipDisabledAndHiddenControls)
{
    HWND dlg = OpenModeless();
    EnableWindow(GetDlgItem(dlg, IDC_AUTOCHECK), FALSE);
    ShowWindow(GetDlgItem(dlg, IDC_PLAINCHECK), SW_HIDE);
    // Forward from the name edit skips the disabled AUTOCHECK and the hidden PLAINCHECK and
    // reaches RADIO1.
    EXPECT_EQ(GetNextDlgTabItem(dlg, GetDlgItem(dlg, IDC_NAME), FALSE), GetDlgItem(dlg, IDC_RADIO1));
    EXPECT_EQ(GetNextDlgTabItem(dlg, GetDlgItem(dlg, IDC_RADIO1), TRUE), GetDlgItem(dlg, IDC_NAME));
    // Backward from the first stop wraps round to the last one, Apply.
    EXPECT_EQ(GetNextDlgTabItem(dlg, GetDlgItem(dlg, IDC_NAME), TRUE), GetDlgItem(dlg, IDC_APPLY));
}

TEST_F(DialogManager, TabGoesToTheCheckedRadioButtonOfAGroup)
{
    HWND dlg = OpenModeless();
    CheckRadioButton(dlg, IDC_RADIO1, IDC_RADIO3, IDC_RADIO3);
    // With RADIO3 checked, the group's tab stop lands on it rather than on RADIO1.
    EXPECT_EQ(GetNextDlgTabItem(dlg, GetDlgItem(dlg, IDC_PLAINCHECK), FALSE), GetDlgItem(dlg, IDC_RADIO3));
}

TEST_F(DialogManager, GroupWalkStaysInsideTheGroup)
{
    HWND dlg = OpenModeless();
    HWND r1 = GetDlgItem(dlg, IDC_RADIO1), r2 = GetDlgItem(dlg, IDC_RADIO2), r3 = GetDlgItem(dlg, IDC_RADIO3);
    EXPECT_EQ(GetNextDlgGroupItem(dlg, r1, FALSE), r2);
    EXPECT_EQ(GetNextDlgGroupItem(dlg, r3, FALSE), r1);   // wraps to the group's first
    EXPECT_EQ(GetNextDlgGroupItem(dlg, r1, TRUE), r3);
    HWND other = GetDlgItem(dlg, IDC_OTHERRADIO);
    EXPECT_EQ(GetNextDlgGroupItem(dlg, other, FALSE), other);   // a group of one
}

TEST_F(DialogManager, ArrowKeysMoveAndChooseWithinARadioGroup)
{
    HWND dlg = OpenModeless();
    CheckRadioButton(dlg, IDC_RADIO1, IDC_RADIO3, IDC_RADIO1);
    SetFocus(GetDlgItem(dlg, IDC_RADIO1));
    Seen().clear();
    // Down moves the focus to RADIO2 and checks it, which clears RADIO1 and sends one BN_CLICKED
    // from RADIO2.
    Key(dlg, VK_DOWN);
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDC_RADIO2));
    EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_RADIO2), 1u);
    EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_RADIO1), 0u);
    EXPECT_EQ(CodesFrom(IDC_RADIO2), std::vector<WORD>{BN_CLICKED});
    Key(dlg, VK_UP);
    // Two Ups from RADIO2 go to RADIO1 and then wrap to the group's last button, RADIO3.
    Key(dlg, VK_UP);
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDC_RADIO3));
}

TEST_F(DialogManager, MnemonicsTable)
{
    // Each row hands one character message to IsDialogMessage with a given focus and expects the
    // focus after and the one control, if any, that reports BN_CLICKED.
    struct {
        UINT message;       // WM_CHAR (no Alt) or WM_SYSCHAR (Alt+letter)
        INT16 focus;
        char letter;
        INT16 expectFocus;  // 0: unchanged
        INT16 expectClick;  // the control whose BN_CLICKED follows, 0: none
    } const cases[] = {
        {WM_SYSCHAR, IDC_NAME, 'c', IDC_AUTOCHECK, IDC_AUTOCHECK},   // check box: focus and click
        {WM_CHAR, IDC_APPLY, 'n', IDC_NAME, 0},                      // a label gives its edit the focus
        {WM_SYSCHAR, IDC_NAME, 'a', 0, IDC_APPLY},                   // a push button is pressed
        {WM_CHAR, IDC_APPLY, 'H', IDC_RADIO3, IDC_RADIO3},           // either case
        {WM_CHAR, IDC_APPLY, 'g', IDC_RADIO1, 0},                    // a group box: the next control
        {WM_SYSCHAR, IDC_NAME, 'z', 0, 0},                           // no such mnemonic
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.letter);
        Seen().clear();
        HWND dlg = OpenModeless();
        HWND focus = GetDlgItem(dlg, c.focus);
        SetFocus(focus);
        // The message is built by hand and given straight to IsDialogMessage; the BYTE cast keeps
        // a character above 127 from being sign-extended into wParam.
        MSG msg{};
        msg.hwnd = focus;
        msg.message = c.message;
        msg.wParam = static_cast<BYTE>(c.letter);
        // IsDialogMessage must claim each of these messages, the unknown 'z' included.
        EXPECT_TRUE(IsDialogMessage(dlg, &msg));
        EXPECT_EQ(GetFocus(), c.expectFocus ? GetDlgItem(dlg, c.expectFocus) : focus);
        std::vector<WORD> clicks;
        // Only BN_CLICKED codes are gathered, so any other command codes the focus moves cause
        // don't count.
        for (const DLGMSG& m : Commands())
            if (m.hi == BN_CLICKED)
                clicks.push_back(m.wParam);
        EXPECT_EQ(clicks, c.expectClick ? std::vector<WORD>{static_cast<WORD>(c.expectClick)} : std::vector<WORD>{});
        DestroyWindow(dlg);
    }
}

// Keys as the window system delivers them, through the dialog's own loop: the modifiers are
// those of the moment the key was pressed.
TEST_F(DialogManager, KeysThroughTheInputPath)
{
    HWND dlg = OpenModeless("VISIBLE");
    ShowWindow(dlg, SW_SHOWNORMAL);
    // Messages the dialog doesn't claim are translated and dispatched, so key downs that reach
    // TranslateMessage turn into WM_CHAR for the focused control as in a real loop.
    auto pump = [dlg] {
        MSG msg;
        while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE))
            if (!IsDialogMessage(dlg, &msg)) {
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
    };
    HWND name = GetDlgItem(dlg, IDC_NAME), cancel = GetDlgItem(dlg, IDCANCEL);
    SetFocus(name);
    // In this template, one Tab from the name edit reaches Cancel.
    Win16TestKey(VK_TAB);
    pump();
    EXPECT_EQ(GetFocus(), cancel);
    // The TRUE that marks Shift+Home below makes this Shift+Tab, walking back to the name edit.
    Win16TestKey(VK_TAB, TRUE);
    pump();
    EXPECT_EQ(GetFocus(), name);
    Win16TestChar('h');
    Win16TestChar('i');
    pump();
    EXPECT_EQ(Text(name), "hi");
    Win16TestKey(VK_HOME, TRUE);   // Shift+Home selects back to the start
    pump();
    // The caret sat at 2 after "hi"; Shift+Home selects back to 0, reported in order as
    // MAKELONG(0, 2).
    EXPECT_EQ(static_cast<DWORD>(SendMessage(name, EM_GETSEL, 0, 0)), static_cast<DWORD>(MAKELONG(0, 2)));
    Win16TestKey(VK_ESCAPE);
    pump();
    auto commands = Commands();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].wParam, IDCANCEL);
}

TEST_F(DialogManager, LettersGoToAnEditThatHasTheFocus)
{
    HWND dlg = OpenModeless();
    HWND name = GetDlgItem(dlg, IDC_NAME);
    // Fields in order: window, message, wParam 'c', lParam 1, time and point; 'c' is the mnemonic
    // of "&Check", but a focused edit takes it as typing.
    MSG msg{name, WM_CHAR, 'c', 1, 0, {0, 0}};
    IsDialogMessage(dlg, &msg);
    EXPECT_EQ(Text(name), "c");
    EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_AUTOCHECK), 0u);
}

TEST_F(DialogManager, MessagesOfOtherWindowsAreNotTheDialogs)
{
    HWND owner = CreateOwner();
    HWND dlg = OpenModeless();
    // The message names the owner, neither the dialog nor one of its controls, so IsDialogMessage
    // declines it and no command follows.
    MSG msg{owner, WM_KEYDOWN, VK_RETURN, 0, 0, {0, 0}};
    EXPECT_FALSE(IsDialogMessage(dlg, &msg));
    EXPECT_TRUE(Commands().empty());
}

// ---- The ...DlgItem... family ----

TEST_F(DialogManager, GetDlgItemIntTable)
{
    // Each row sets the text, reads it back as signed or unsigned and expects both the value and
    // the translated flag.
    struct {
        const char* text;
        BOOL isSigned;
        UINT value;
        BOOL translated;
    } const cases[] = {
        {"", FALSE, 0, FALSE},
        {"   ", FALSE, 0, FALSE},
        {"42", FALSE, 42, TRUE},
        {"  42", FALSE, 42, TRUE},         // leading blanks skipped
        {"42  ", FALSE, 42, TRUE},
        {"abc", FALSE, 0, FALSE},
        {"12abc", FALSE, 0, FALSE},
        {"1 2", FALSE, 0, FALSE},
        {"-5", FALSE, 0, FALSE},           // no sign when unsigned
        {"-5", TRUE, static_cast<UINT>(-5), TRUE},
        {"+5", TRUE, 0, FALSE},
        {"32768", FALSE, 32768, TRUE},     // unsigned 16 bits: reads as negative when signed
        {"65535", FALSE, 65535, TRUE},
        {"65536", FALSE, 65535, FALSE},    // beyond 16 bits
        {"32767", TRUE, 32767, TRUE},
        {"32768", TRUE, 32767, FALSE},
        {"-32768", TRUE, static_cast<UINT>(-32768), TRUE},
        {"0", TRUE, 0, TRUE},
    };
    HWND dlg = OpenModeless();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << c.text << "' signed " << c.isSigned);
        SetDlgItemText(dlg, IDC_NAME, c.text);
        // 99 is neither TRUE nor FALSE, so a call that never writes the flag fails the check.
        BOOL translated = 99;
        // In the failing rows the value is 0 for unreadable text, and for numbers out of range the
        // limit reached: 65535 unsigned and 32767 signed.
        EXPECT_EQ(GetDlgItemInt(dlg, IDC_NAME, &translated, c.isSigned), c.value);
        EXPECT_EQ(translated, c.translated);
    }
}

TEST_F(DialogManager, SetDlgItemIntWritesDecimalText)
{
    HWND dlg = OpenModeless();
    struct {
        UINT value;
        BOOL isSigned;
        const char* text;
    } const cases[] = {
        {0, FALSE, "0"}, {1440, FALSE, "1440"}, {65535, FALSE, "65535"}, {65535, TRUE, "-1"}, {32768, TRUE, "-32768"},
    };
    for (const auto& c : cases) {
        // The value is written as 16 bits: 65535 signed is -1 and 32768 signed is -32768.
        SetDlgItemInt(dlg, IDC_NAME, c.value, c.isSigned);
        EXPECT_EQ(Text(GetDlgItem(dlg, IDC_NAME)), c.text);
    }
}

TEST_F(DialogManager, GetDlgItemTextCutsToTheBuffer)
{
    HWND dlg = OpenModeless();
    SetDlgItemText(dlg, IDC_NAME, "abcdef");
    char buffer[4];
    // A 4-byte buffer holds three characters and the terminator; the count returned leaves the
    // terminator out.
    EXPECT_EQ(GetDlgItemText(dlg, IDC_NAME, buffer, sizeof buffer), 3);
    EXPECT_STREQ(buffer, "abc");
    // Id 999 names no control: the call returns 0 and leaves an empty string in the buffer.
    EXPECT_EQ(GetDlgItemText(dlg, 999, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
}

TEST_F(DialogManager, CheckButtonsWithoutNotifying)
{
    HWND dlg = OpenModeless();
    // CheckDlgButton sets the plain check box too, which doesn't flip itself on a click, and
    // neither call sends a notification.
    CheckDlgButton(dlg, IDC_AUTOCHECK, 1);
    CheckDlgButton(dlg, IDC_PLAINCHECK, 1);
    EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_AUTOCHECK), 1u);
    EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_PLAINCHECK), 1u);
    CheckDlgButton(dlg, IDC_AUTOCHECK, 0);
    EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_AUTOCHECK), 0u);
    EXPECT_EQ(SendDlgItemMessage(dlg, IDC_PLAINCHECK, BM_GETCHECK, 0, 0), 1);
    EXPECT_TRUE(Commands().empty());
    // BM_GETCHECK sent to an id with no control answers 0.
    EXPECT_EQ(SendDlgItemMessage(dlg, 999, BM_GETCHECK, 0, 0), 0);
}

TEST_F(DialogManager, CheckRadioButtonChecksOneOfTheRange)
{
    HWND dlg = OpenModeless();
    // The chosen button is checked and every other button from RADIO1 to RADIO3 is cleared.
    CheckRadioButton(dlg, IDC_RADIO1, IDC_RADIO3, IDC_RADIO2);
    EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_RADIO1), 0u);
    EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_RADIO2), 1u);
    EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_RADIO3), 0u);
    CheckRadioButton(dlg, IDC_RADIO1, IDC_RADIO3, IDC_RADIO3);
    EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_RADIO2), 0u);
    EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_RADIO3), 1u);
    EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_OTHERRADIO), 0u);   // outside the range
}
