// Conformance of the control classes: the notifications an edit sends and their order,
// editing keys, the clipboard, check boxes and radio buttons, the scroll bar, and their looks.
#include "test_dialog_support.h"

#include <cstring>

namespace {

using Controls = DialogFixture;

// Returns EM_GETSEL's packed answer: the selection's start in the low word and its end in the high
// word, so a caret alone at offset 3 reads as MAKELONG(3, 3).
DWORD Selection(HWND edit)
{
    return static_cast<DWORD>(SendMessage(edit, EM_GETSEL, 0, 0));
}

// Replaces the whole clipboard with one CF_TEXT item holding the text and its terminator, with
// owner holding the clipboard while it is open.
void PutClipboardText(HWND owner, const char* text)
{
    // ASSERT_TRUE returns from this void helper on failure, so nothing below touches a clipboard
    // that was never opened.
    ASSERT_TRUE(OpenClipboard(owner));
    // Emptying drops every earlier format, so a later paste can only find the text put here.
    EmptyClipboard();
    // The count includes the terminating zero, so "abc" takes 4 bytes and the copy stays a C
    // string.
    size_t n = std::strlen(text) + 1;
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, n);
    std::memcpy(GlobalLock(h), text, n);
    GlobalUnlock(h);
    // Once SetClipboardData accepts the block the clipboard owns it, so it is not freed here.
    SetClipboardData(CF_TEXT, h);
    CloseClipboard();
}

// Reads the clipboard's CF_TEXT back as a string; an empty string comes back both when the
// clipboard can't be opened and when it holds no text.
std::string ClipboardText(HWND owner)
{
    std::string text;
    if (!OpenClipboard(owner))
        return text;
    if (HANDLE h = GetClipboardData(CF_TEXT)) {
        // The bytes are copied into the string while the block is locked, before unlocking leaves
        // the pointer unusable.
        text = static_cast<const char*>(GlobalLock(h));
        GlobalUnlock(h);
    }
    CloseClipboard();
    return text;
}

}  // namespace

// ---- Edit notifications ----

TEST_F(Controls, EditNotificationsTable)
{
    // Each row names the case, acts on the fresh dialog or its name edit, and gives the
    // EN_UPDATE/EN_CHANGE codes expected in order and the text left afterwards.
    struct {
        const char* what;
        std::function<void(HWND dlg, HWND edit)> act;
        std::vector<WORD> codes;
        const char* text;
    } const cases[] = {
        {"typing a character", [](HWND, HWND e) { Type(e, "a"); }, {EN_UPDATE, EN_CHANGE}, "a"},
        {"typing two", [](HWND, HWND e) { Type(e, "ab"); }, {EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE}, "ab"},
        {"SetDlgItemText", [](HWND d, HWND) { SetDlgItemText(d, IDC_NAME, "x"); }, {EN_UPDATE, EN_CHANGE}, "x"},
        {"SetDlgItemText, same text", [](HWND d, HWND) { SetDlgItemText(d, IDC_NAME, ""); }, {EN_UPDATE, EN_CHANGE},
         ""},
        {"SetDlgItemInt", [](HWND d, HWND) { SetDlgItemInt(d, IDC_NAME, 32, FALSE); }, {EN_UPDATE, EN_CHANGE}, "32"},
        {"SetWindowText", [](HWND, HWND e) { SetWindowText(e, "w"); }, {EN_UPDATE, EN_CHANGE}, "w"},
        {"EM_REPLACESEL", [](HWND, HWND e) { SendMessage(e, EM_REPLACESEL, 0, (LPARAM) "r"); }, {EN_UPDATE, EN_CHANGE},
         "r"},
        {"Backspace on nothing", [](HWND, HWND e) { Type(e, "\b"); }, {}, ""},
        {"Delete at the end", [](HWND, HWND e) { SendMessage(e, WM_KEYDOWN, VK_DELETE, 0); }, {}, ""},
        {"a control character", [](HWND, HWND e) { Type(e, "\x01"); }, {}, ""},
        {"EM_SETSEL", [](HWND, HWND e) { SendMessage(e, EM_SETSEL, 0, MAKELPARAM(0, 32767)); }, {}, ""},
        {"the script's typing", [](HWND d, HWND) { Win16TestSetText(d, IDC_NAME, "129"); }, {EN_UPDATE, EN_CHANGE},
         "129"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every row gets its own dialog, so text left by one row never reaches the next.
        HWND dlg = OpenModeless();
        HWND edit = GetDlgItem(dlg, IDC_NAME);
        // The focus is given before the record is cleared, so the focus codes it causes never
        // appear in a row's result.
        SetFocus(edit);
        Seen().clear();
        c.act(dlg, edit);
        std::vector<WORD> codes;
        // Only EN_UPDATE and EN_CHANGE are kept, so each row states just the update/change
        // sequence and not the edit's other codes.
        for (WORD code : CodesFrom(IDC_NAME))
            if (code == EN_UPDATE || code == EN_CHANGE)
                codes.push_back(code);
        // "typing two" shows one pair per character with EN_UPDATE first; the "same text" row
        // expects a pair even though an empty text replaces an empty text, while keys that change
        // nothing expect none.
        EXPECT_EQ(codes, c.codes);
        EXPECT_EQ(Text(edit), c.text);
        // Destroyed at the end of each pass so the next row's OpenModeless starts from a new
        // window.
        DestroyWindow(dlg);
    }
}

TEST_F(Controls, NotificationNamesTheEditInLparam)
{
    HWND dlg = OpenModeless();
    HWND edit = GetDlgItem(dlg, IDC_NAME);
    Seen().clear();
    SetDlgItemText(dlg, IDC_NAME, "x");
    auto commands = SeenOf(WM_COMMAND);
    ASSERT_FALSE(commands.empty());
    // DLGMSG holds message, wParam, and the low and high words of lParam: the low word must carry
    // the edit's own window and the high word EN_CHANGE on the last WM_COMMAND.
    EXPECT_EQ(commands.back(), (DLGMSG{WM_COMMAND, IDC_NAME, edit, EN_CHANGE}));
}

// The clamping pattern of a number field: the change handler puts a number back, which
// reports a change of its own while the first is still being handled.
TEST_F(Controls, ChangeHandlerThatSetsTheTextAgain)
{
    // A number field that clamps: on each EN_CHANGE of the name edit it reads the number and, when
    // it is above 128, writes 128 and selects all of it.
    Hook() = [](HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
        if (msg == WM_COMMAND && wParam == IDC_NAME && HIWORD(lParam) == EN_CHANGE) {
            UINT value = GetDlgItemInt(dlg, IDC_NAME, nullptr, FALSE);
            // The INT16 cast compares the number as signed; "129" gives 129, which is above 128,
            // so the handler writes 128.
            if (static_cast<INT16>(value) > 128) {
                // Writing 128 raises a second EN_CHANGE nested inside this one; there the handler
                // reads 128, which is not above 128, so the nesting stops after one level.
                SetDlgItemInt(dlg, IDC_NAME, 128, FALSE);
                // 32767 lies past any text here and is cut to the text length, 3 for "128".
                SendDlgItemMessage(dlg, IDC_NAME, EM_SETSEL, 0, MAKELPARAM(0, 32767));
            }
            return TRUE;
        }
        return FALSE;
    };
    HWND dlg = OpenModeless();
    HWND edit = GetDlgItem(dlg, IDC_NAME);
    Seen().clear();
    // Goes through the script's typing, which the notification table shows sends a single
    // EN_UPDATE/EN_CHANGE pair.
    Win16TestSetText(dlg, IDC_NAME, "129");
    EXPECT_EQ(Text(edit), "128");
    // Selecting 0..32767 of the three-character "128" leaves MAKELONG(0, 3).
    EXPECT_EQ(Selection(edit), static_cast<DWORD>(MAKELONG(0, 3)));
    std::vector<WORD> changes;
    for (WORD code : CodesFrom(IDC_NAME))
        if (code == EN_CHANGE)
            changes.push_back(code);
    // Two changes: the outer one from the script's "129" and the nested one from writing 128.
    EXPECT_EQ(changes.size(), 2u);
}

TEST_F(Controls, FocusNotifications)
{
    HWND dlg = OpenModeless();
    // Starting the focus on Apply makes the next SetFocus a real move into the edit, and clearing
    // the record after it keeps only the edit's visit: EN_SETFOCUS, then EN_KILLFOCUS when Apply
    // takes the focus back.
    SetFocus(GetDlgItem(dlg, IDC_APPLY));
    Seen().clear();
    SetFocus(GetDlgItem(dlg, IDC_NAME));
    SetFocus(GetDlgItem(dlg, IDC_APPLY));
    EXPECT_EQ(CodesFrom(IDC_NAME), (std::vector<WORD>{EN_SETFOCUS, EN_KILLFOCUS}));
}

// ---- Editing ----

TEST_F(Controls, SelectionMessages)
{
    HWND dlg = OpenModeless();
    HWND edit = GetDlgItem(dlg, IDC_NAME);
    SetWindowText(edit, "hello");
    struct {
        WORD start, end;
        DWORD expected;
    } const cases[] = {
        {0, 32767, static_cast<DWORD>(MAKELONG(0, 5))},   // past the end: to the end
        {1, 3, static_cast<DWORD>(MAKELONG(1, 3))},
        {4, 2, static_cast<DWORD>(MAKELONG(2, 4))},       // reported in order
        {0, 0xFFFF, static_cast<DWORD>(MAKELONG(0, 5))},
        {9, 9, static_cast<DWORD>(MAKELONG(5, 5))},
    };
    // Each pair goes in as start in the low word and end in the high word; ends past the 5
    // characters of "hello" are cut to 5, and a reversed pair such as 4,2 comes back in order as
    // 2,4.
    for (const auto& c : cases) {
        SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(c.start, c.end));
        EXPECT_EQ(Selection(edit), c.expected) << c.start << "," << c.end;
    }
    SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(1, 4));
    // Replacing 1..4 of "hello" removes "ell" and puts "EY" in its place: "h" + "EY" + "o" =
    // "hEYo", with the caret right after the insert at 1 + 2 = 3.
    SendMessage(edit, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("EY"));
    EXPECT_EQ(Text(edit), "hEYo");
    EXPECT_EQ(Selection(edit), static_cast<DWORD>(MAKELONG(3, 3)));
}

TEST_F(Controls, TypingReplacesTheSelectionAndKeysMoveTheCaret)
{
    HWND dlg = OpenModeless();
    HWND edit = GetDlgItem(dlg, IDC_NAME);
    SetFocus(edit);
    SetWindowText(edit, "abcdef");
    SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(2, 4));
    // The typed X replaces the selected "cd" at offsets 2..4, giving "abXef".
    Type(edit, "X");
    EXPECT_EQ(Text(edit), "abXef");
    SendMessage(edit, WM_KEYDOWN, VK_HOME, 0);
    // Home moves the caret to offset 0 and Delete removes the character after it, the 'a'.
    SendMessage(edit, WM_KEYDOWN, VK_DELETE, 0);
    EXPECT_EQ(Text(edit), "bXef");
    SendMessage(edit, WM_KEYDOWN, VK_END, 0);
    // After End, Backspace removes the character before the caret, the last 'f'.
    Type(edit, "\b");
    EXPECT_EQ(Text(edit), "bXe");
    // Left puts the caret just before 'e', so '!' lands between 'X' and 'e'.
    SendMessage(edit, WM_KEYDOWN, VK_LEFT, 0);
    Type(edit, "!");
    EXPECT_EQ(Text(edit), "bX!e");
    // Right steps over 'e' to the end of the text, where '?' is appended.
    SendMessage(edit, WM_KEYDOWN, VK_RIGHT, 0);
    Type(edit, "?");
    EXPECT_EQ(Text(edit), "bX!e?");
}

TEST_F(Controls, LimitStopsTypingAndReports)
{
    HWND dlg = OpenModeless();
    HWND edit = GetDlgItem(dlg, IDC_NAME);
    // EM_LIMITTEXT caps typed text at three characters: the fourth letter of "abcd" is refused and
    // EN_MAXTEXT is the last code the edit reports.
    SendMessage(edit, EM_LIMITTEXT, 3, 0);
    Seen().clear();
    Type(edit, "abcd");
    EXPECT_EQ(Text(edit), "abc");
    auto codes = CodesFrom(IDC_NAME);
    EXPECT_EQ(codes.back(), EN_MAXTEXT);
    // The limit is the user's: the program may still set a longer text.
    SetWindowText(edit, "longer text");
    EXPECT_EQ(Text(edit), "longer text");
}

TEST_F(Controls, MultiLineEditKeepsLineBreaksAsCrLf)
{
    HWND dlg = OpenModeless();
    HWND notes = GetDlgItem(dlg, IDC_NOTES);
    SetFocus(notes);
    Type(notes, "one");
    Type(notes, "\n");   // Ctrl+Enter
    Type(notes, "two");
    EXPECT_EQ(Text(notes), "one\r\ntwo");
    // The CRLF pair counts as one break, so "one\r\ntwo" has two lines.
    EXPECT_EQ(SendMessage(notes, EM_GETLINECOUNT, 0, 0), 2);
    Type(notes, "\r");   // plain Enter belongs to the dialog
    EXPECT_EQ(Text(notes), "one\r\ntwo");
    // One Backspace after a break removes the whole pair.
    SendMessage(notes, WM_KEYDOWN, VK_HOME, 0);
    // Home put the caret at the start of "two", offset 5 right after the break; one Backspace
    // there removes both bytes of the pair.
    Type(notes, "\b");
    EXPECT_EQ(Text(notes), "onetwo");
    // Lone breaks set by the program become pairs.
    SetWindowText(notes, "a\nb\rc");
    // Each lone LF and each lone CR becomes one CRLF pair.
    EXPECT_EQ(Text(notes), "a\r\nb\r\nc");
}

TEST_F(Controls, MultiLineArrowsMoveBetweenLines)
{
    HWND dlg = OpenModeless();
    HWND notes = GetDlgItem(dlg, IDC_NOTES);
    // The lines start at offsets 0, 5 and 9 ("abc", "de", "fghi"), each break taking two bytes.
    SetWindowText(notes, "abc\r\nde\r\nfghi");
    SendMessage(notes, EM_SETSEL, 0, MAKELPARAM(2, 2));
    SendMessage(notes, WM_KEYDOWN, VK_DOWN, 0);   // to the end of the shorter line
    EXPECT_EQ(LOWORD(Selection(notes)), 7);
    SendMessage(notes, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(LOWORD(Selection(notes)), 11);
    SendMessage(notes, WM_KEYDOWN, VK_END, 0);
    // End of "fghi": 9 + 4 = 13.
    EXPECT_EQ(LOWORD(Selection(notes)), 13);
    SendMessage(notes, WM_KEYDOWN, VK_UP, 0);
    SendMessage(notes, WM_KEYDOWN, VK_HOME, 0);
    EXPECT_EQ(LOWORD(Selection(notes)), 5);
}

TEST_F(Controls, CtrlEnterThroughTheDialogBreaksTheLine)
{
    HWND dlg = OpenModeless();
    HWND notes = GetDlgItem(dlg, IDC_NOTES);
    SetFocus(notes);
    Type(notes, "a");
    // The key goes into the input queue rather than straight to the edit, so it reaches the edit
    // only through the loop below.
    Win16TestKey(VK_RETURN, FALSE, TRUE);
    MSG msg;
    // Every queued message passes through IsDialogMessage alone, as in a modeless dialog's loop,
    // so the dialog's keyboard handling decides where Ctrl+Enter goes.
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE))
        IsDialogMessage(dlg, &msg);
    EXPECT_EQ(Text(notes), "a\r\n");
    EXPECT_FALSE(CodesFrom(IDC_NOTES).empty());
    // No command may carry IDOK: with Ctrl held, Enter breaks the line instead of pressing the
    // default button.
    for (const DLGMSG& m : Commands())
        EXPECT_NE(m.wParam, IDOK);
}

TEST_F(Controls, PasteTakesTheClipboardsText)
{
    HWND dlg = OpenModeless();
    HWND name = GetDlgItem(dlg, IDC_NAME), notes = GetDlgItem(dlg, IDC_NOTES);
    // The clipboard text holds a CRLF break, which the single-line and multi-line edits paste
    // differently.
    PutClipboardText(dlg, "first\r\nsecond");
    SetFocus(notes);
    Type(notes, "\x16");   // Ctrl+V
    EXPECT_EQ(Text(notes), "first\r\nsecond");
    SetFocus(name);
    // The focus moves first so the Ctrl+V character is typed into the name edit, whose text was
    // still empty.
    Type(name, "\x16");    // a single line takes the first line only
    EXPECT_EQ(Text(name), "first");
    // Copy puts the selection on the clipboard.
    SendMessage(notes, EM_SETSEL, 0, MAKELPARAM(7, 13));
    SendMessage(notes, WM_COPY, 0, 0);
    EXPECT_EQ(ClipboardText(dlg), "second");
}

TEST_F(Controls, ClickPlacesTheCaretAndTakesTheFocus)
{
    HWND dlg = OpenModeless();
    HWND name = GetDlgItem(dlg, IDC_NAME);
    SetWindowText(name, "abcdef");
    // Moving the focus to Apply first lets the test see that the click itself gives the edit the
    // focus.
    SetFocus(GetDlgItem(dlg, IDC_APPLY));
    RECT text;
    // EM_GETRECT gives the rectangle the text is drawn in, so the click's x is measured from where
    // the first character starts.
    SendMessage(name, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&text));
    // Fixed pitch: 6 pixels a character; a click just right of the 3rd character's middle.
    LPARAM at = MAKELPARAM(text.left + 3 * TEST_CHAR_WIDTH + 1, text.top + 2);
    SendMessage(name, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessage(name, WM_LBUTTONUP, 0, at);
    EXPECT_EQ(GetFocus(), name);
    EXPECT_EQ(Selection(name), static_cast<DWORD>(MAKELONG(3, 3)));
}

// ---- Buttons ----

TEST_F(Controls, ButtonClicksTable)
{
    // Each row sets a starting check, clicks the button through the script and expects one check
    // state both when BN_CLICKED arrives and afterwards.
    struct {
        INT16 id;
        UINT before;
        UINT after;
    } const cases[] = {
        {IDC_AUTOCHECK, 0, 1},    // flips itself
        {IDC_AUTOCHECK, 1, 0},
        {IDC_PLAINCHECK, 0, 0},   // a plain check box leaves it to the program
        {IDC_PLAINCHECK, 1, 1},
        {IDC_RADIO2, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        HWND dlg = OpenModeless();
        CheckDlgButton(dlg, c.id, c.before);
        // 99 is no check state, so a row whose notification never reaches the hook fails the
        // comparison below.
        UINT atNotification = 99;
        Hook() = [&](HWND d, UINT msg, WPARAM wParam, LPARAM lParam) {
            // The WM_COMMAND's wParam is the button's id; the check is read inside the handler, at
            // the moment of the notification.
            if (msg == WM_COMMAND && wParam == static_cast<WPARAM>(c.id))
                atNotification = IsDlgButtonChecked(d, c.id);
            return FALSE;
        };
        Seen().clear();
        Win16TestClickControl(dlg, c.id);
        EXPECT_EQ(IsDlgButtonChecked(dlg, c.id), c.after);
        EXPECT_EQ(atNotification, c.after);   // the check changed before BN_CLICKED
        // Exactly one WM_COMMAND: the id in wParam, the button's window in the low word and
        // BN_CLICKED in the high word.
        EXPECT_EQ(Commands(),
                  (std::vector<DLGMSG>{{WM_COMMAND, static_cast<WPARAM>(c.id), GetDlgItem(dlg, c.id), BN_CLICKED}}));
        EXPECT_EQ(GetFocus(), GetDlgItem(dlg, c.id));
        // The hook captures atNotification by reference and that variable ends with this pass, so
        // the hook is cleared before the dialog is destroyed.
        Hook() = nullptr;
        DestroyWindow(dlg);
    }
}

TEST_F(Controls, AutomaticRadioButtonClearsOnlyItsOwnGroup)
{
    HWND dlg = OpenModeless();
    // RADIO1 is in the group of three being clicked and OTHERRADIO in a group of its own; only the
    // first must be cleared by the click on RADIO3.
    CheckDlgButton(dlg, IDC_RADIO1, 1);
    CheckDlgButton(dlg, IDC_OTHERRADIO, 1);
    Win16TestClickControl(dlg, IDC_RADIO3);
    EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_RADIO1), 0u);
    EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_RADIO2), 0u);
    EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_RADIO3), 1u);
    EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_OTHERRADIO), 1u);
    // Clicking the checked one again keeps it checked and still reports the click.
    Seen().clear();
    Win16TestClickControl(dlg, IDC_RADIO3);
    EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_RADIO3), 1u);
    // The repeated click leaves the check as it was but still sends exactly one BN_CLICKED.
    EXPECT_EQ(CodesFrom(IDC_RADIO3), std::vector<WORD>{BN_CLICKED});
}

TEST_F(Controls, SpacePressesTheFocusedButton)
{
    HWND dlg = OpenModeless();
    HWND check = GetDlgItem(dlg, IDC_AUTOCHECK);
    SetFocus(check);
    Seen().clear();
    // A press alone changes nothing and sends nothing; the button acts on the key's release.
    SendMessage(check, WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_TRUE(Commands().empty());   // on release
    SendMessage(check, WM_KEYUP, VK_SPACE, 0);
    // The release both flips the automatic check box and reports BN_CLICKED.
    EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_AUTOCHECK), 1u);
    EXPECT_EQ(CodesFrom(IDC_AUTOCHECK), std::vector<WORD>{BN_CLICKED});
}

TEST_F(Controls, ReleasingOutsideTheButtonIsNoClick)
{
    HWND dlg = OpenModeless();
    HWND apply = GetDlgItem(dlg, IDC_APPLY);
    Seen().clear();
    // A press at 5,5 inside Apply captures the mouse, so the button keeps receiving the mouse even
    // off its window.
    SendMessage(apply, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(GetCapture(), apply);
    // x = 500 lies outside the button; releasing there frees the capture and sends no BN_CLICKED.
    SendMessage(apply, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(500, 5));
    SendMessage(apply, WM_LBUTTONUP, 0, MAKELPARAM(500, 5));
    EXPECT_EQ(GetCapture(), 0);
    EXPECT_TRUE(Commands().empty());
}

TEST_F(Controls, DisabledButtonsTakeNoClicks)
{
    HWND dlg = OpenModeless();
    EnableWindow(GetDlgItem(dlg, IDC_AUTOCHECK), FALSE);
    Seen().clear();
    Win16TestClickControl(dlg, IDC_AUTOCHECK);
    // A disabled automatic check box neither flips nor reports.
    EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_AUTOCHECK), 0u);
    EXPECT_TRUE(Commands().empty());
}

// ---- Scroll bar ----

TEST_F(Controls, ScrollBarArrowsSendLineStepsWithTheScrollBarInTheHighWord)
{
    HWND dlg = OpenModeless();
    HWND spin = GetDlgItem(dlg, IDC_SPIN);
    RECT rc;
    // The spin's client rectangle gives its height, so y = 2 falls on the top arrow and rc.bottom
    // - 2 on the bottom one.
    GetClientRect(spin, &rc);
    struct {
        INT16 y;
        WORD code;
    } const cases[] = {{2, SB_LINEUP}, {static_cast<INT16>(rc.bottom - 2), SB_LINEDOWN}};
    for (const auto& c : cases) {
        Seen().clear();
        SendMessage(spin, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, c.y));
        SendMessage(spin, WM_LBUTTONUP, 0, MAKELPARAM(3, c.y));
        // Each click gives its line code and then SB_ENDSCROLL, with 0 in the low word of lParam
        // and the bar's window in the high word.
        EXPECT_EQ(SeenOf(WM_VSCROLL), (std::vector<DLGMSG>{{WM_VSCROLL, c.code, 0, spin},
                                                            {WM_VSCROLL, SB_ENDSCROLL, 0, spin}}));
    }
}

TEST_F(Controls, ScriptScrollsByTheArrows)
{
    HWND dlg = OpenModeless();
    HWND spin = GetDlgItem(dlg, IDC_SPIN);
    Seen().clear();
    // Each script scroll is one full click, so each yields its own pair ending in SB_ENDSCROLL.
    Win16TestScroll(dlg, IDC_SPIN, SB_LINEDOWN);
    Win16TestScroll(dlg, IDC_SPIN, SB_LINEUP);
    std::vector<WORD> codes;
    for (const DLGMSG& m : SeenOf(WM_VSCROLL)) {
        // Every WM_VSCROLL must name the spin in the high word of lParam.
        EXPECT_EQ(m.hi, spin);
        codes.push_back(static_cast<WORD>(m.wParam));
    }
    EXPECT_EQ(codes, (std::vector<WORD>{SB_LINEDOWN, SB_ENDSCROLL, SB_LINEUP, SB_ENDSCROLL}));
}

TEST_F(Controls, HeldScrollArrowRepeats)
{
    HWND dlg = OpenModeless();
    HWND spin = GetDlgItem(dlg, IDC_SPIN);
    Seen().clear();
    // Held on the top arrow at y = 2: the press sends the first SB_LINEUP, each of the two timer
    // rounds one more, and the release SB_ENDSCROLL, four in all.
    SendMessage(spin, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 2));
    Win16TestFireTimers();
    Win16TestFireTimers();
    SendMessage(spin, WM_LBUTTONUP, 0, MAKELPARAM(3, 2));
    auto scrolls = SeenOf(WM_VSCROLL);
    ASSERT_EQ(scrolls.size(), 4u);
    EXPECT_EQ(scrolls[1].wParam, SB_LINEUP);
    EXPECT_EQ(scrolls[2].wParam, SB_LINEUP);
    EXPECT_EQ(scrolls[3].wParam, SB_ENDSCROLL);
}

// With a range the bar has a thumb: clicks beside it page, dragging it tracks the position it
// stands for and the release says where it ended; positions are kept within the range.
TEST_F(Controls, ScrollBarWithARangePagesAndDragsItsThumb)
{
    HWND dlg = OpenModeless();
    // A 16 by 200 vertical bar with child id 77, made here so it starts without a range.
    HWND bar = CreateWindow("SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_VERT, 0, 0, 16, 200, dlg,
                            static_cast<HMENU>(77), 0, nullptr);
    ASSERT_NE(bar, 0);
    // Without a range the middle takes no clicks, as a spin button's.
    Seen().clear();
    // y = 100 lies in the middle of the bar, clear of the arrows at both ends.
    SendMessage(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(8, 100));
    SendMessage(bar, WM_LBUTTONUP, 0, MAKELPARAM(8, 100));
    EXPECT_TRUE(SeenOf(WM_VSCROLL).empty());

    SetScrollRange(bar, SB_CTL, 0, 100, FALSE);
    INT16 lo = -1, hi = -1;
    GetScrollRange(bar, SB_CTL, &lo, &hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 100);
    // Each row sets a position and expects the old one back and the stored one after: 150 is cut
    // to the range's top 100 and -5 to its bottom 0.
    struct { INT16 set, previous, now; } const positions[] = {{50, 0, 50}, {150, 50, 100}, {-5, 100, 0}};
    for (const auto& p : positions) {
        SCOPED_TRACE(p.set);
        EXPECT_EQ(SetScrollPos(bar, SB_CTL, p.set, TRUE), p.previous);
        EXPECT_EQ(GetScrollPos(bar, SB_CTL), p.now);
    }

    // The arrows are 16 high at both ends; the thumb is 16 high in the 168 between them.
    struct {
        INT16 pos, y;
        WORD code;
    } const clicks[] = {{0, 100, SB_PAGEDOWN}, {100, 50, SB_PAGEUP}, {50, 4, SB_LINEUP}, {50, 196, SB_LINEDOWN}};
    for (const auto& c : clicks) {
        SCOPED_TRACE(c.y);
        SetScrollPos(bar, SB_CTL, c.pos, FALSE);
        Seen().clear();
        SendMessage(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(8, c.y));
        SendMessage(bar, WM_LBUTTONUP, 0, MAKELPARAM(8, c.y));
        EXPECT_EQ(SeenOf(WM_VSCROLL), (std::vector<DLGMSG>{{WM_VSCROLL, c.code, 0, bar}, {WM_VSCROLL, SB_ENDSCROLL, 0, bar}}));
    }

    // Held 4 below its top and moved to 96: its top at 92, half way down the track.
    SetScrollPos(bar, SB_CTL, 0, FALSE);
    Seen().clear();
    // At position 0 the thumb covers 16..32, so y = 20 catches it 4 pixels below its top.
    SendMessage(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(8, 20));
    // A thumb top at 92 stands for (92 - 16) * 100 / 152 = 50, reported as SB_THUMBTRACK with 50
    // in the low word.
    SendMessage(bar, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(8, 96));
    SendMessage(bar, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(8, 500));   // beyond the end: the last position
    // The release reports SB_THUMBPOSITION at the last tracked position, 100, then SB_ENDSCROLL.
    SendMessage(bar, WM_LBUTTONUP, 0, MAKELPARAM(8, 500));
    EXPECT_EQ(SeenOf(WM_VSCROLL), (std::vector<DLGMSG>{{WM_VSCROLL, SB_THUMBTRACK, 50, bar},
                                                        {WM_VSCROLL, SB_THUMBTRACK, 100, bar},
                                                        {WM_VSCROLL, SB_THUMBPOSITION, 100, bar},
                                                        {WM_VSCROLL, SB_ENDSCROLL, 0, bar}}));
}

// ---- Looks ----

TEST_F(Controls, ClassicColoursOfTheDialogAndItsControls)
{
    // The VISIBLE template shows the dialog, and UpdateWindow paints it now so the pixels read
    // below are already drawn.
    HWND dlg = OpenModeless("VISIBLE");
    UpdateWindow(dlg);
    HDC hdc = GetDC(dlg);
    HWND edit = GetDlgItem(dlg, IDC_NAME), button = GetDlgItem(dlg, IDCANCEL);
    RECT er, br;
    GetWindowRect(edit, &er);
    GetWindowRect(button, &br);
    // GetWindowRect gives screen coordinates while hdc belongs to the dialog, so each point is
    // turned into dialog client coordinates before GetPixel.
    auto at = [&](INT16 x, INT16 y) {
        POINT p = {x, y};
        ScreenToClient(dlg, &p);
        return GetPixel(hdc, p.x, p.y);
    };
    EXPECT_EQ(GetPixel(hdc, 1, 1), GetSysColor(COLOR_BTNFACE));                        // dialog background
    // Four pixels in from the edit's lower right corner, inside its border, where the field's
    // white shows.
    EXPECT_EQ(at(static_cast<INT16>(er.right - 4), static_cast<INT16>(er.bottom - 4)), RGB(255, 255, 255));   // edit field
    EXPECT_EQ(at(static_cast<INT16>(br.left + 5), static_cast<INT16>(br.bottom - 5)), GetSysColor(COLOR_BTNFACE));   // button face
    // The left edge of the button at half its height, where the frame is drawn.
    EXPECT_EQ(at(br.left, static_cast<INT16>((br.top + br.bottom) / 2)), RGB(0, 0, 0));    // button frame
    // The default button's frame is two pixels thick.
    EXPECT_EQ(at(static_cast<INT16>(br.left + 1), static_cast<INT16>((br.top + br.bottom) / 2)), RGB(0, 0, 0));
    ReleaseDC(dlg, hdc);
}

TEST_F(Controls, MovingTheCheckOverARadioGroupRedrawsEveryButton)
{
    // Checking a radio button moves the group's tab stop; the buttons between the old and the
    // new checked one must still be drawn after the dialog is painted again.
    HWND dlg = OpenModeless();
    ShowWindow(dlg, SW_SHOWNORMAL);
    CheckRadioButton(dlg, IDC_RADIO1, IDC_RADIO3, IDC_RADIO3);
    // The first paint draws the group with RADIO3 checked, the second after the check has moved to
    // RADIO1.
    UpdateWindow(dlg);
    CheckRadioButton(dlg, IDC_RADIO1, IDC_RADIO3, IDC_RADIO1);
    UpdateWindow(dlg);
    HWND middle = GetDlgItem(dlg, IDC_RADIO2);
    RECT rc;
    GetClientRect(middle, &rc);
    HDC hdc = GetDC(middle);
    // The middle of its empty circle is the window colour, not the face behind it.
    EXPECT_EQ(GetPixel(hdc, 6, static_cast<INT16>(rc.bottom / 2)), GetSysColor(COLOR_WINDOW));
    ReleaseDC(middle, hdc);
    EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_RADIO1), 1u);
    // The tab stop follows the check: RADIO1 gains WS_TABSTOP and RADIO3 loses it.
    EXPECT_TRUE(GetWindowLong(GetDlgItem(dlg, IDC_RADIO1), GWL_STYLE) & WS_TABSTOP);
    EXPECT_FALSE(GetWindowLong(GetDlgItem(dlg, IDC_RADIO3), GWL_STYLE) & WS_TABSTOP);
}

TEST_F(Controls, StaticIconWithoutAResourceDrawsNothing)
{
    HWND dlg = OpenModeless("VISIBLE");
    // Made with no size; hInstance is where the static looks for the icon its text names.
    HWND icon = CreateWindow("STATIC", "NO_SUCH_ICON", WS_CHILD | WS_VISIBLE | SS_ICON, 0, 0, 0, 0, dlg, 0, hInstance,
                             nullptr);
    ASSERT_NE(icon, 0);
    RECT rc;
    GetClientRect(icon, &rc);
    EXPECT_EQ(rc.right, 32);   // an icon static takes the icon's size
    UpdateWindow(icon);
    HDC hdc = GetDC(icon);
    // 16,16 is the middle of the 32-pixel square; the face colour there shows no icon was drawn.
    EXPECT_EQ(GetPixel(hdc, 16, 16), GetSysColor(COLOR_BTNFACE));
    ReleaseDC(icon, hdc);
}
