// Test support of the window core: input as the window system gives it, pumping, timers,
// and the reset between tests.
#include "win16/user/user_internal.h"
#include "win16/testing/win16test.h"

namespace {

// The window and accelerator table that Win16TestPump tries before translating and dispatching; 0
// means none.
HWND pumpAccelWindow = 0;
HACCEL pumpAccel = 0;
const int kPumpLimit = 20000;   // a program that keeps itself busy for ever stops here

// Combines the modifier flags into the shift-state bits that InputKey takes.
BYTE Shift(bool shift, bool ctrl, bool alt)
{
    return (shift ? SHIFTSTATE_SHIFT : 0) | (ctrl ? SHIFTSTATE_CTRL : 0) | (alt ? SHIFTSTATE_ALT : 0);
}

}  // namespace

void Win16UserResetForTests()
{
    WndDestroyAllSilently();
    QueueResetForTests();
    TimerResetForTests();
    InputResetForTests();
    FocusResetForTests();
    CursorResetForTests();
    PaintResetForTests();
    ScreenResetForTests();
    ClassResetForTests();
    pumpAccelWindow = 0;
    pumpAccel = 0;
    QtStandInWindowSystem(HOSTSTANDIN_NONE, nullptr);
}

void Win16TestKey(WORD vkey, BOOL shift, BOOL ctrl, BOOL alt)
{
    // The modifiers go down first and up last, as on a keyboard.
    if (shift)
        InputKey(VK_SHIFT, true, false, Shift(true, false, false), QString());
    // Each modifier's press carries its own bit plus those already down: with shift and ctrl, the
    // VK_CONTROL press carries SHIFT|CTRL.
    if (ctrl)
        InputKey(VK_CONTROL, true, false, Shift(shift, true, false), QString());
    if (alt)
        InputKey(VK_MENU, true, false, Shift(shift, ctrl, true), QString());
    BYTE all = Shift(shift, ctrl, alt);
    InputKey(vkey, true, false, all, QString());
    InputKey(vkey, false, false, all, QString());
    // Releases come in reverse order, and each release's state already lacks its own bit.
    if (alt)
        InputKey(VK_MENU, false, false, Shift(shift, ctrl, false), QString());
    if (ctrl)
        InputKey(VK_CONTROL, false, false, Shift(shift, false, false), QString());
    if (shift)
        InputKey(VK_SHIFT, false, false, 0, QString());
}

void Win16TestChar(char c)
{
    InputChar((BYTE)c);
}

void Win16TestClick(HWND hwnd, INT16 x, INT16 y, BOOL right)
{
    WND* w = WndFromHandle(hwnd);
    HWND top = Win16GetTopLevel(hwnd);
    if (!w || !top)
        return;
    // Client coordinates become a point on the top-level window's surface. Both the press and the
    // release are aimed at hwnd itself.
    QPoint at = WndClientSurfaceOrigin(w) + QPoint(x, y);
    UINT button = right ? VK_RBUTTON : VK_LBUTTON;
    WORD keys = right ? MK_RBUTTON : MK_LBUTTON;
    InputMouse(top, at, button, 0, keys, hwnd);
    InputMouse(top, at, button, 1, 0, hwnd);
}

void Win16TestMouse(HWND top, INT16 x, INT16 y, UINT action)
{
    if (Win16GetTopLevel(top) != top)
        return;
    // Only top-level windows are accepted, and the coordinates are used on that surface as given.
    // The button counts as held only for action 0.
    InputMouse(top, QPoint(x, y), VK_LBUTTON, (int)action, action == 0 ? MK_LBUTTON : 0);
}

void Win16TestPump()
{
    for (int i = 0; i < kPumpLimit; i++) {
        MSG m;
        // Peeking without removing leaves WM_QUIT at the head of the queue. The pump also stops
        // once the queue is empty or after kPumpLimit messages.
        if (!PeekMessage(&m, 0, 0, 0, PM_NOREMOVE) || m.message == WM_QUIT)
            return;   // WM_QUIT stays for the program's own loop
        PeekMessage(&m, 0, 0, 0, PM_REMOVE);
        // A message consumed by the accelerator table is neither translated nor dispatched.
        if (pumpAccel && TranslateAccelerator(pumpAccelWindow, pumpAccel, &m))
            continue;
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
}

void Win16TestFireTimers()
{
    // Makes every timer due, then pumps so whatever they produce is handled before returning.
    TimerMakeAllDue();
    Win16TestPump();
}

void Win16TestAdvanceTimers(DWORD ms)
{
    // Only moves the clock; nothing is pumped.
    TimerAdvanceClock(ms);
}

void Win16TestSetAccelerators(HWND hwnd, HACCEL accel)
{
    pumpAccelWindow = hwnd;
    pumpAccel = accel;
}

HCURSOR Win16TestCurrentCursor()
{
    return Win16CurrentCursor();
}
