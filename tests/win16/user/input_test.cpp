// Input: keys and their characters, the mouse, focus, activation, capture, disabled windows
// and the cursor.
#include "test_window_support.h"
#include "win16/qt/toplevel.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

// Tests the input side of the Win16 layer through the UserTest fixture, checking that keys,
// characters, clicks, focus, activation, capture, enabling and cursors reach windows as Win16
// messages. Each test creates windows, drains the queue with Win16TestPump, clears the shared
// message log, injects input with helpers such as Win16TestKey and Win16TestClick or with Qt
// events, pumps again, and then inspects the log through Of, Seq and Log. Hook lets a test observe
// state while a message is being handled. Pumping before ClearLog matters: otherwise messages from
// window creation or an earlier step would be counted.
struct KEYCASE {
    WORD vkey;
    bool shift, ctrl, alt;
    // Zero means the key must produce neither WM_CHAR nor WM_SYSCHAR, and code is then ignored.
    UINT charMsg;   // WM_CHAR, WM_SYSCHAR or 0 for none
    // The expected wParam of the single character message.
    WORD code;
};

}  // namespace

TEST_F(UserTest, KeysTranslateToCharacters)
{
    // Each row holds vkey, shift, ctrl, alt, expected message and expected code. Ctrl with a
    // letter gives its control code, so Ctrl+A is 1 and Ctrl+X is 24, and Shift does not change
    // it. Rows ending in 0, 0 (F1, Left, Delete, Ctrl+1 and Ctrl+Alt+A) must type nothing.
    const KEYCASE cases[] = {
        {'A', false, false, false, WM_CHAR, 'a'},   {'A', true, false, false, WM_CHAR, 'A'},
        {'Z', false, false, false, WM_CHAR, 'z'},   {'1', false, false, false, WM_CHAR, '1'},
        {'1', true, false, false, WM_CHAR, '!'},    {'0', true, false, false, WM_CHAR, ')'},
        {VK_SPACE, false, false, false, WM_CHAR, 32}, {VK_RETURN, false, false, false, WM_CHAR, 13},
        {VK_ESCAPE, false, false, false, WM_CHAR, 27}, {VK_BACK, false, false, false, WM_CHAR, 8},
        {VK_TAB, false, false, false, WM_CHAR, 9},
        {'A', false, true, false, WM_CHAR, 1},      {'D', false, true, false, WM_CHAR, 4},
        {'E', false, true, false, WM_CHAR, 5},      {'F', false, true, false, WM_CHAR, 6},
        {'O', false, true, false, WM_CHAR, 15},     {'U', false, true, false, WM_CHAR, 21},
        {'X', false, true, false, WM_CHAR, 24},     {'A', true, true, false, WM_CHAR, 1},
        {0xBC, false, false, false, WM_CHAR, ','},  {0xBF, true, false, false, WM_CHAR, '?'},
        {VK_NUMPAD0 + 5, false, false, false, WM_CHAR, '5'},
        {'X', false, false, true, WM_SYSCHAR, 'x'},
        {VK_F1, false, false, false, 0, 0},         {VK_LEFT, false, false, false, 0, 0},
        {VK_DELETE, false, false, false, 0, 0},     {'1', false, true, false, 0, 0},
        {'A', false, true, true, 0, 0},
    };
    HWND hwnd = CreateTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    for (const KEYCASE& c : cases) {
        SCOPED_TRACE(testing::Message() << "vkey " << c.vkey << (c.shift ? " shift" : "") << (c.ctrl ? " ctrl" : "")
                                        << (c.alt ? " alt" : ""));
        // Drains whatever the previous case or the window creation left queued, so that ClearLog
        // starts this case empty.
        Win16TestPump();
        ClearLog();
        Win16TestKey(c.vkey, c.shift, c.ctrl, c.alt);
        Win16TestPump();
        std::vector<MSGREC> chars = Of(WM_CHAR, hwnd), sysChars = Of(WM_SYSCHAR, hwnd);
        if (c.charMsg == 0) {
            EXPECT_TRUE(chars.empty() && sysChars.empty());
            continue;
        }
        std::vector<MSGREC>& got = c.charMsg == WM_CHAR ? chars : sysChars;
        // Counts both kinds, so a key that produced WM_CHAR and WM_SYSCHAR together fails even
        // when the expected one is correct.
        ASSERT_EQ(chars.size() + sysChars.size(), 1u);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].wParam, c.code);
    }
}

TEST_F(UserTest, ControlKeySequenceAndKeyState)
{
    HWND hwnd = CreateTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    Win16TestPump();
    std::vector<bool> ctrlDown;
    // The hook runs while each message is handled, and returning nullopt lets normal processing go
    // on. It samples Ctrl's state only at the keydown of 'A'.
    Hook() = [&](HWND, UINT msg, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (msg == WM_KEYDOWN && wParam == 'A')
            ctrlDown.push_back(GetKeyState(VK_CONTROL) < 0);
        return std::nullopt;
    };
    ClearLog();
    Win16TestKey('A', FALSE, TRUE, FALSE);
    Win16TestPump();
    // Ctrl goes down, then A goes down, A's character follows, and the releases come in reverse
    // order. So Log()[0] is Ctrl's keydown and Log()[3] is A's keyup.
    std::vector<MSGSEQ> expected = {
        {WM_KEYDOWN, hwnd}, {WM_KEYDOWN, hwnd}, {WM_CHAR, hwnd}, {WM_KEYUP, hwnd}, {WM_KEYUP, hwnd},
    };
    EXPECT_EQ(Seq(), expected);
    EXPECT_EQ(Log()[0].wParam, VK_CONTROL);
    EXPECT_EQ(Log()[3].wParam, 'A');
    EXPECT_TRUE(Log()[3].lParam & (1L << 31)) << "the transition bit of a release";
    EXPECT_EQ(ctrlDown, std::vector<bool>{true}) << "the state as of the message being handled";
    // Once the sequence is pumped, Ctrl is up again: a non-negative state means the high bit is
    // clear.
    EXPECT_GE(GetKeyState(VK_CONTROL), 0);
}

TEST_F(UserTest, AltKeysAreSystemKeys)
{
    HWND hwnd = CreateTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    Win16TestPump();
    ClearLog();
    Win16TestKey('F', FALSE, FALSE, TRUE);
    Win16TestPump();
    // With Alt held, every key message becomes its SYS form, Alt's own keydown included. Log()[1]
    // is the keydown of 'F'.
    std::vector<MSGSEQ> expected = {
        {WM_SYSKEYDOWN, hwnd}, {WM_SYSKEYDOWN, hwnd}, {WM_SYSCHAR, hwnd}, {WM_SYSKEYUP, hwnd}, {WM_SYSKEYUP, hwnd},
    };
    EXPECT_EQ(Seq(), expected);
    EXPECT_TRUE(Log()[1].lParam & (1L << 29)) << "the context bit: Alt is held";
    ClearLog();
    // No modifier is given, yet F10 must still arrive as WM_SYSKEYDOWN.
    Win16TestKey(VK_F10);
    Win16TestPump();
    ASSERT_FALSE(Of(WM_SYSKEYDOWN).empty()) << "F10 is a system key";
    EXPECT_EQ(Of(WM_SYSKEYDOWN)[0].wParam, VK_F10);
}

TEST_F(UserTest, KeysGoToTheFocusElseTheActiveWindow)
{
    HWND top = CreateTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND child = CreateChild(top, 1, 0, 0, 50, 50);
    SetFocus(child);
    Win16TestPump();
    ClearLog();
    Win16TestKey(VK_SPACE);
    Win16TestPump();
    EXPECT_EQ(Of(WM_KEYDOWN, child).size(), 1u);
    EXPECT_TRUE(Of(WM_KEYDOWN, top).empty());

    // With the focus cleared, the character goes to the active window, top.
    SetFocus(0);
    ClearLog();
    Win16TestChar('q');
    Win16TestPump();
    ASSERT_EQ(Of(WM_CHAR, top).size(), 1u);
    EXPECT_EQ(Of(WM_CHAR, top)[0].wParam, 'q');

    // A disabled window (the owner of a modal dialog) hears nothing.
    EnableWindow(top, FALSE);
    ClearLog();
    Win16TestKey(VK_SPACE);
    Win16TestClick(top, 10, 10);
    Win16TestPump();
    // Of without a window checks every window, so the input must not be redirected elsewhere
    // either.
    EXPECT_TRUE(Of(WM_KEYDOWN).empty());
    EXPECT_TRUE(Of(WM_LBUTTONDOWN).empty());
}

// Keys typed ahead belong to whichever window has the keyboard when they are taken: typed at
// the main window just before a dialog took the keyboard and disabled it, they reach the dialog.
TEST_F(UserTest, TypedAheadKeysGoToTheWindowThatHasTheKeyboardWhenTaken)
{
    HWND top = CreateTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    SetFocus(top);
    Win16TestPump();
    ClearLog();
    Win16TestKey(VK_SPACE);
    Win16TestChar('o');
    HWND dialog = CreateTop(WS_POPUP | WS_VISIBLE);
    EnableWindow(top, FALSE);
    SetActiveWindow(dialog);
    SetFocus(dialog);
    Win16TestPump();
    EXPECT_TRUE(Of(WM_KEYDOWN, top).empty());
    EXPECT_TRUE(Of(WM_CHAR, top).empty());
    EXPECT_EQ(Of(WM_KEYDOWN, dialog).size(), 1u);
    // Win16TestKey(VK_SPACE) also produces a character (32), so there are two.
    ASSERT_EQ(Of(WM_CHAR, dialog).size(), 2u);   // the space and the 'o'
    EXPECT_EQ(Of(WM_CHAR, dialog)[1].wParam, 'o');
}

TEST_F(UserTest, FocusAndActivationMessages)
{
    HWND a = CreateTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND child = CreateChild(a, 1, 0, 0, 50, 50);
    HWND b = CreateTop(WS_OVERLAPPEDWINDOW);
    // a was created visible and took focus, and b was created hidden so it took nothing.
    ASSERT_EQ(GetFocus(), a);
    ClearLog();
    // SetFocus returns the window that held the focus before. WM_KILLFOCUS carries the window
    // gaining focus in wParam, and WM_SETFOCUS carries the one losing it.
    EXPECT_EQ(SetFocus(child), a);
    std::vector<MSGSEQ> expected = {{WM_KILLFOCUS, a}, {WM_SETFOCUS, child}};
    EXPECT_EQ(Seq(), expected);
    EXPECT_EQ(Log()[0].wParam, child);
    EXPECT_EQ(Log()[1].wParam, a);

    ClearLog();
    ShowWindow(b, SW_SHOWNORMAL);
    std::vector<MSGSEQ> activation = {
        {WM_NCACTIVATE, a}, {WM_ACTIVATE, a}, {WM_NCACTIVATE, b}, {WM_ACTIVATE, b},
        {WM_KILLFOCUS, child}, {WM_SETFOCUS, b},
    };
    // Seq leaves out the listed show and position messages. The old window is deactivated before
    // the new one is activated, and the focus moves last, from child to b.
    EXPECT_EQ(Seq({WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_SIZE, WM_MOVE}), activation);
    std::vector<MSGREC> act = Of(WM_ACTIVATE);
    EXPECT_EQ(act[0].wParam, WA_INACTIVE);
    // Each WM_ACTIVATE names the other window in the low word of lParam.
    EXPECT_EQ(LOWORD(act[0].lParam), b);
    EXPECT_EQ(act[1].wParam, WA_ACTIVE);
    EXPECT_EQ(LOWORD(act[1].lParam), a);
    EXPECT_EQ(GetActiveWindow(), b);

    EXPECT_EQ(SetFocus(0x7777), 0);
    EnableWindow(a, FALSE);
    // Disabling a also blocks focus in its child, so the focus stays with b.
    EXPECT_EQ(SetFocus(child), 0) << "no focus inside a disabled window";
    EXPECT_EQ(GetFocus(), b);
}

TEST_F(UserTest, MouseGoesToTheWindowUnderIt)
{
    // top sits at 100,100 and is 400 by 300. child sits at 20,30 in top's client area and is 100
    // by 100.
    HWND top = CreateTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400, 300);
    HWND child = CreateChild(top, 1, 20, 30, 100, 100);
    Win16TestPump();
    ClearLog();
    Win16TestClick(child, 5, 6);
    Win16TestPump();
    std::vector<MSGREC> down = Of(WM_LBUTTONDOWN), up = Of(WM_LBUTTONUP);
    ASSERT_EQ(down.size(), 1u);
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(down[0].hwnd, child);
    // Coordinates are in the child's client area, and wParam reports the pressed button.
    EXPECT_EQ(down[0].lParam, MAKELPARAM(5, 6));
    EXPECT_EQ(down[0].wParam, MK_LBUTTON);
    EXPECT_EQ(up[0].hwnd, child);

    // The parent's client coordinates when the click is beside the child.
    ClearLog();
    // The extra TRUE argument makes this a right-button click, as the WM_RBUTTONDOWN checks show.
    Win16TestClick(top, 200, 10, TRUE);
    Win16TestPump();
    ASSERT_EQ(Of(WM_RBUTTONDOWN).size(), 1u);
    EXPECT_EQ(Of(WM_RBUTTONDOWN)[0].hwnd, top);
    EXPECT_EQ(Of(WM_RBUTTONDOWN)[0].lParam, MAKELPARAM(200, 10));
    EXPECT_EQ(Of(WM_RBUTTONDOWN)[0].wParam, MK_RBUTTON);

    // A disabled child lets its parent have the click.
    EnableWindow(child, FALSE);
    ClearLog();
    Win16TestClick(child, 5, 6);
    Win16TestPump();
    ASSERT_EQ(Of(WM_LBUTTONDOWN).size(), 1u);
    EXPECT_EQ(Of(WM_LBUTTONDOWN)[0].hwnd, top);
    // The click at child's (5,6) goes to top, shifted by the child's offset: (20+5, 30+6) =
    // (25,36).
    EXPECT_EQ(Of(WM_LBUTTONDOWN)[0].lParam, MAKELPARAM(25, 36));
}

TEST_F(UserTest, CaptureTakesTheMouseWherever)
{
    HWND top = CreateTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400, 300);
    HWND child = CreateChild(top, 1, 20, 30, 100, 100);
    Win16TestPump();
    EXPECT_EQ(SetCapture(child), 0);
    EXPECT_EQ(GetCapture(), child);
    ClearLog();
    Win16TestClick(top, 300, 200);
    Win16TestPump();
    ASSERT_EQ(Of(WM_LBUTTONDOWN).size(), 1u);
    EXPECT_EQ(Of(WM_LBUTTONDOWN)[0].hwnd, child);
    // Top's (300,200) minus the child's (20,30) gives (280,170), a point outside the 100 by 100
    // child that is still delivered to it.
    EXPECT_EQ(Of(WM_LBUTTONDOWN)[0].lParam, MAKELPARAM(280, 170)) << "relative to the capturing window";
    ReleaseCapture();
    EXPECT_EQ(GetCapture(), 0);
    // Disabling the capturing window ends the capture.
    SetCapture(child);
    EnableWindow(child, FALSE);
    EXPECT_EQ(GetCapture(), 0);
}

TEST_F(UserTest, EnableWindowReportsThePreviousState)
{
    HWND hwnd = CreateTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    ClearLog();
    // EnableWindow returns TRUE when the window was already disabled. The first call returns
    // FALSE, and the second, repeated disable returns TRUE.
    EXPECT_FALSE(EnableWindow(hwnd, FALSE));
    EXPECT_TRUE(EnableWindow(hwnd, FALSE));
    EXPECT_FALSE(IsWindowEnabled(hwnd));
    EXPECT_TRUE(EnableWindow(hwnd, TRUE));
    EXPECT_TRUE(IsWindowEnabled(hwnd));
    std::vector<MSGREC> enable = Of(WM_ENABLE);
    // The repeated disable sends no WM_ENABLE, so only the real changes appear.
    ASSERT_EQ(enable.size(), 2u);
    EXPECT_EQ(enable[0].wParam, FALSE);
    EXPECT_EQ(enable[1].wParam, TRUE);
}

TEST_F(UserTest, WaitCursorCoversTheProgramWhileCaptured)
{
    HWND hwnd = CreateTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HCURSOR arrow = LoadCursor(0, IDC_ARROW), wait = LoadCursor(0, IDC_WAIT);
    ASSERT_NE(arrow, 0);
    ASSERT_NE(wait, 0);
    EXPECT_NE(arrow, wait);
    // A cursor name that the instance does not have yields 0.
    EXPECT_EQ(LoadCursor(hInstance, "Mine"), 0);

    SetCapture(hwnd);
    // While capture is held, SetCursor also installs a Qt override cursor with the matching shape.
    // Restoring the old cursor and releasing capture removes the override again.
    HCURSOR old = SetCursor(wait);
    EXPECT_EQ(Win16TestCurrentCursor(), wait);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    SetCursor(old);
    ReleaseCapture();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // The class cursor comes back with WM_SETCURSOR's default.
    SetCursor(wait);
    // Default handling of WM_SETCURSOR in the client area restores the class cursor, which here is
    // the arrow.
    SendMessage(hwnd, WM_SETCURSOR, hwnd, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(Win16TestCurrentCursor(), arrow);
    // ShowCursor returns the display counter after the change: 0 goes to -1 and then back to 0.
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_EQ(ShowCursor(TRUE), 0);
}

TEST_F(UserTest, QtKeysMapToVirtualKeys)
{
    // Qt::Key_Exclam maps to the '1' key that types it, and Enter maps to Return like the main
    // Return key. Key_Eacute has no virtual key and maps to 0.
    struct { int qt; WORD vk; } const keys[] = {
        {Qt::Key_A, 'A'},           {Qt::Key_Z, 'Z'},          {Qt::Key_0, '0'},      {Qt::Key_Exclam, '1'},
        {Qt::Key_F1, VK_F1},        {Qt::Key_F12, VK_F12},     {Qt::Key_Escape, VK_ESCAPE},
        {Qt::Key_Return, VK_RETURN}, {Qt::Key_Enter, VK_RETURN}, {Qt::Key_Backspace, VK_BACK},
        {Qt::Key_Tab, VK_TAB},      {Qt::Key_Space, VK_SPACE}, {Qt::Key_Left, VK_LEFT},
        {Qt::Key_Delete, VK_DELETE}, {Qt::Key_Control, VK_CONTROL}, {Qt::Key_Alt, VK_MENU},
        {Qt::Key_Comma, 0xBC},      {Qt::Key_Eacute, 0},
    };
    for (const auto& k : keys)
        EXPECT_EQ(QtVirtualKey(k.qt), k.vk) << "Qt key " << k.qt;
}

TEST_F(UserTest, QtEventsTakeTheSamePath)
{
    HWND top = CreateTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400, 300);
    HWND child = CreateChild(top, 1, 20, 30, 100, 100);
    Win16TestPump();
    QWidget* widget = Win16TopLevelWidget(child);
    ASSERT_NE(widget, nullptr);
    // The child has no widget of its own: both windows resolve to one Qt widget, and the layer
    // routes events inside it.
    EXPECT_EQ(widget, Win16TopLevelWidget(top));

    ClearLog();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " ");
    QCoreApplication::sendEvent(widget, &press);
    QCoreApplication::sendEvent(widget, &release);
    // A key this keyboard has but the classic ones had not: what it types.
    QKeyEvent accented(QEvent::KeyPress, Qt::Key_Eacute, Qt::NoModifier, QString::fromUtf8("\xc3\xa9"));
    QCoreApplication::sendEvent(widget, &accented);
    Win16TestPump();
    // The accented key has no virtual key, so it yields only WM_CHAR, with no keydown or keyup
    // around it.
    std::vector<MSGSEQ> expected = {{WM_KEYDOWN, top}, {WM_CHAR, top}, {WM_KEYUP, top}, {WM_CHAR, top}};
    EXPECT_EQ(Seq(), expected);
    EXPECT_EQ(Of(WM_CHAR)[0].wParam, ' ');
    EXPECT_EQ(Of(WM_CHAR)[1].wParam, 0xE9) << "in Windows-1252";

    // A click in window coordinates reaches the child under it, in its client coordinates.
    ClearLog();
    // Widget point (31,62) minus 4,24 and minus the child's 20,30 gives client point (7,8), which
    // is the lParam expected below.
    QPointF at(4 + 20 + 7, 24 + 30 + 8);
    QMouseEvent down(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &down);
    Win16TestPump();
    ASSERT_EQ(Of(WM_LBUTTONDOWN).size(), 1u);
    EXPECT_EQ(Of(WM_LBUTTONDOWN)[0].hwnd, child);
    EXPECT_EQ(Of(WM_LBUTTONDOWN)[0].lParam, MAKELPARAM(7, 8));
    EXPECT_EQ(Of(WM_LBUTTONDOWN)[0].wParam, MK_LBUTTON);
}
