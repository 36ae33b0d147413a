// Input: keys and mouse buttons as the window system delivers them (from Qt or from a test),
// turned into queued messages for the focus window or the window under the mouse; the key
// state table; TranslateMessage.
#include "win16/user/dialog_internal.h"
#include "win16/user/user_internal.h"

#include <array>

namespace {

// Keys, characters, mouse buttons and the wheel from the window system become queued messages for
// the focus window or the window under the mouse, and disabled windows are passed over. Key state
// is kept at two times. The Alt-alone flag is tracked as keys are queued. The table and the last
// key down are updated by InputApplyKeyState as each message is taken from the queue. GetKeyState
// and TranslateMessage read that dequeue-time state, so InputApplyKeyState must run on a key down
// before TranslateMessage sees it.
std::array<BYTE, 256> keyState{};   // 0x80 down, 0x01 toggled
const BYTE kAltAlone = 0x10;        // with the Alt release: nothing else was pressed meanwhile
bool altAloneSoFar = false;         // while queueing
bool altAloneAtLastKey = false;     // as of the last key taken from the queue
MSG lastKeyMsg{};
QString lastKeyText;

bool Enabled(WND* w)
{
    return w && !(w->style & WS_DISABLED);
}

// Disabled windows get no input; a disabled child passes the mouse to its parent.
WND* InputTarget(WND* w)
{
    // A disabled top-level window ends the climb, since it is not a child, and then fails the
    // enabled test below.
    while (w && WndIsChild(w) && !Enabled(w))
        w = WndFromHandle(w->parent);
    if (!w)
        return nullptr;
    WND* top = WndFromHandle(Win16GetTopLevel(w->hwnd));
    return Enabled(w) && Enabled(top) ? w : nullptr;
}

LPARAM KeyLParam(bool down, bool repeat, bool alt)
{
    // Repeat count 1 in the low word; bit 29 is the Alt context, bit 30 the previous state (set
    // for repeats and releases), bit 31 the release. A first Alt+F press gives 0x20000001.
    DWORD l = 1;
    if (alt)
        l |= 1UL << 29;
    if (!down || repeat)
        l |= 1UL << 30;
    if (!down)
        l |= 1UL << 31;
    return (LPARAM)l;
}

MSG Make(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The point is the cursor at queue time, filled in just below.
    MSG m{hwnd, message, wParam, lParam, GetTickCount(), POINT{0, 0}};
    GetCursorPos(&m.pt);
    return m;
}

// The characters of the US layout, used when the window system gives no text.
WORD LayoutChar(WORD vkey, bool shift, bool caps)
{
    if (vkey >= 'A' && vkey <= 'Z')
        return (shift != caps) ? vkey : vkey - 'A' + 'a';
    if (vkey >= '0' && vkey <= '9')
        return shift ? (BYTE)")!@#$%^&*("[vkey - '0'] : vkey;
    // Keypad digits ignore Shift.
    if (vkey >= VK_NUMPAD0 && vkey <= VK_NUMPAD0 + 9)
        return '0' + (vkey - VK_NUMPAD0);
    struct { WORD vk; char plain, shifted; } static const oem[] = {
        {0x6A, '*', '*'}, {0x6B, '+', '+'}, {0x6D, '-', '-'}, {0x6E, '.', '.'}, {0x6F, '/', '/'},
        {0xBA, ';', ':'}, {0xBB, '=', '+'}, {0xBC, ',', '<'}, {0xBD, '-', '_'}, {0xBE, '.', '>'},
        {0xBF, '/', '?'}, {0xC0, '`', '~'}, {0xDB, '[', '{'}, {0xDC, '\\', '|'}, {0xDD, ']', '}'},
        {0xDE, '\'', '"'},
    };
    for (const auto& o : oem)
        if (o.vk == vkey)
            return (BYTE)(shift ? o.shifted : o.plain);
    return 0;
}

}  // namespace

WORD InputCharForKey(WORD vkey, BYTE shiftState, const QString& text)
{
    bool shift = shiftState & SHIFTSTATE_SHIFT, ctrl = shiftState & SHIFTSTATE_CTRL;
    bool alt = shiftState & SHIFTSTATE_ALT, caps = shiftState & SHIFTSTATE_CAPS;
    // Ctrl+Alt combinations type nothing.
    if (ctrl && alt)
        return 0;
    if (ctrl) {
        if (vkey >= 'A' && vkey <= 'Z')
            return vkey - 'A' + 1;   // Ctrl+A = 1 ... Ctrl+Z = 26
        switch (vkey) {
        case VK_BACK: return 0x7F;
        case VK_RETURN: return 0x0A;
        // Ctrl with the bracket and backslash keys gives control codes 0x1B to 0x1D.
        case 0xDB: return 0x1B;
        case 0xDC: return 0x1C;
        case 0xDD: return 0x1D;
        case VK_SPACE: return ' ';
        }
        return 0;
    }
    // These keys have fixed codes whatever text came with them.
    switch (vkey) {
    case VK_BACK: return 8;
    case VK_TAB: return 9;
    case VK_RETURN: return 13;
    case VK_ESCAPE: return 27;
    case VK_SPACE: return 32;
    }
    if (!text.isEmpty()) {
        QByteArray b = Win16FromUnicode(text);
        // The window system's text is used only when its first converted byte is printable;
        // otherwise the US layout decides.
        if (!b.isEmpty() && (BYTE)b[0] >= 32 && (BYTE)b[0] != 127)
            return (BYTE)b[0];
    }
    return LayoutChar(vkey, shift, caps);
}

HWND InputKeyboardTarget()
{
    HWND focus = GetFocus();
    if (!focus)
        focus = GetActiveWindow();
    WND* w = WndFromHandle(focus);
    // Same choice as InputKey: 0 when the focus, or its top-level window, is disabled.
    return w && Enabled(w) && Enabled(WndFromHandle(Win16GetTopLevel(focus))) ? focus : 0;
}

void InputKey(WORD vkey, bool down, bool autoRepeat, BYTE shiftState, const QString& text)
{
    HWND focus = GetFocus();
    if (!focus)
        focus = GetActiveWindow();
    WND* w = WndFromHandle(focus);
    if (!w || !Enabled(w) || !Enabled(WndFromHandle(Win16GetTopLevel(focus))))
        return;
    bool alt = shiftState & SHIFTSTATE_ALT, ctrl = shiftState & SHIFTSTATE_CTRL;
    // An Alt press starts the alone run and any other key down ends it; Alt's own repeats leave it
    // as it is.
    if (vkey == VK_MENU && down && !autoRepeat)
        altAloneSoFar = true;
    else if (vkey != VK_MENU && down)
        altAloneSoFar = false;
    // Alt without Ctrl, Alt itself and F10 are system keys.
    bool sys = (alt && !ctrl) || vkey == VK_MENU || vkey == VK_F10;
    UINT message = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    BYTE state = shiftState;
    // An Alt release with no key between press and release marks the queued state with kAltAlone,
    // once.
    if (vkey == VK_MENU && !down && altAloneSoFar) {
        state |= kAltAlone;
        altAloneSoFar = false;
    }
    // Alt's own press carries the context bit even when the shift state does not yet hold Alt.
    QueueInput(Make(focus, message, vkey, KeyLParam(down, autoRepeat, alt || (vkey == VK_MENU && down))), state,
               text);
}

void InputChar(WORD ch)
{
    HWND focus = GetFocus();
    if (!focus)
        focus = GetActiveWindow();
    WND* w = WndFromHandle(focus);
    if (!w || !InputTarget(w))
        return;
    // lParam 1 is a repeat count of one.
    QueueInput(Make(focus, WM_CHAR, ch, 1), 0);
}

// A field for names keeps a character that Windows-1252 lacks (its carried bytes, one WM_CHAR
// each); anywhere else it reads as '?', as it always did.
void InputText(const QString& text)
{
    const std::string typed = EditKeepsNames(GetFocus()) ? Win16CarryText(text) : Win16FromUnicode(text).toStdString();
    // Bytes below 32 are dropped, so a tab or newline in the text types nothing.
    for (char c : typed)
        if (static_cast<BYTE>(c) >= 32)
            InputChar(static_cast<BYTE>(c));
}

void InputMouse(HWND topLevel, QPoint windowPoint, UINT button, int kind, WORD keys, HWND given)
{
    WND* top = WndFromHandle(topLevel);
    if (!top)
        return;
    QPoint screen = WndWindowScreenOrigin(top) + windowPoint;
    POINT sp{(INT16)screen.x(), (INT16)screen.y()};
    CursorSetTestPos(sp);
    LPARAM screenL = MAKELPARAM(sp.x, sp.y);

    WND* target = nullptr;
    INT16 hit = HTCLIENT;
    // With the capture set, every mouse event goes to the capture window as client input, with no
    // hit test.
    if (HWND cap = GetCapture()) {
        target = WndFromHandle(cap);
    } else {
        HWND under = Win16WindowFromPoint(sp);
        // A point over another top-level window still goes to this one.
        if (Win16GetTopLevel(under) != topLevel)
            under = topLevel;
        if (given && !IsWindowVisible(given))
            under = given;
        target = InputTarget(WndFromHandle(under));
        if (!target)
            return;
        HWND th = target->hwnd;
        hit = (INT16)WndSend(target, WM_NCHITTEST, 0, screenL);
        // WM_NCHITTEST may destroy the target, so its handle is looked up again.
        if (!(target = WndFromHandle(th)))
            return;
    }
    if (!target)
        return;
    HWND th = target->hwnd;
    // Kind 2 is movement: the cursor is set (not while captured), and movement outside the client
    // area queues nothing.
    if (kind == 2) {
        if (!GetCapture())
            WndSend(target, WM_SETCURSOR, th, MAKELPARAM(hit, WM_MOUSEMOVE));
        if (!(target = WndFromHandle(th)) || hit != HTCLIENT)
            return;
    }
    // A press or double click on an inactive top-level window activates it first; activation may
    // destroy the target.
    if ((kind == 0 || kind == 3) && !WndIsChild(top) && GetActiveWindow() != topLevel) {
        SetActiveWindow(topLevel);
        if (!(target = WndFromHandle(th)))
            return;
    }
    // Over the non-client area only left presses and double clicks are queued, with the hit code
    // in wParam.
    if (hit != HTCLIENT) {
        if (button == VK_LBUTTON && (kind == 0 || kind == 3))
            QueueInput(Make(th, kind == 3 ? WM_NCLBUTTONDBLCLK : WM_NCLBUTTONDOWN, (WPARAM)hit, screenL), 0);
        return;
    }
    QPoint client = screen - WndClientScreenOrigin(target);
    UINT message = WM_MOUSEMOVE;
    bool left = button == VK_LBUTTON;
    // A double click becomes a plain press when the class lacks CS_DBLCLKS.
    if (kind == 3 && !(target->cls && (target->cls->wc.style & CS_DBLCLKS)))
        kind = 0;
    switch (kind) {
    case 0: message = left ? WM_LBUTTONDOWN : WM_RBUTTONDOWN; break;
    case 1: message = left ? WM_LBUTTONUP : WM_RBUTTONUP; break;
    case 3: message = left ? WM_LBUTTONDBLCLK : WM_RBUTTONDBLCLK; break;
    }
    QueueInput(Make(th, message, keys, MAKELPARAM((INT16)client.x(), (INT16)client.y())), 0);
}

void InputWheel(HWND topLevel, QPoint windowPoint, INT16 delta)
{
    WND* top = WndFromHandle(topLevel);
    if (!top || delta == 0)
        return;
    const QPoint screen = WndWindowScreenOrigin(top) + windowPoint;
    const POINT sp{(INT16)screen.x(), (INT16)screen.y()};
    HWND under = GetCapture();
    if (!under) {
        under = Win16WindowFromPoint(sp);
        if (Win16GetTopLevel(under) != topLevel)
            under = topLevel;
    }
    // The wheel goes to the window under the mouse, not the focus; wParam is the signed delta and
    // lParam the screen point.
    WND* target = InputTarget(WndFromHandle(under));
    if (!target)
        return;
    QueueInput(Make(target->hwnd, WM_MOUSEWHEEL, (WPARAM)delta, MAKELPARAM(sp.x, sp.y)), 0);
}

void InputApplyKeyState(const MSG& msg, BYTE shiftState, const QString& text)
{
    auto set = [](WORD vk, bool down) {
        // The toggle bit flips only when an up key goes down, so repeats keep it.
        if (down && !(keyState[vk] & 0x80))
            keyState[vk] ^= 0x01;
        keyState[vk] = (keyState[vk] & 0x01) | (down ? 0x80 : 0);
    };
    switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP: {
        bool down = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
        set(VK_SHIFT, shiftState & SHIFTSTATE_SHIFT);
        set(VK_CONTROL, shiftState & SHIFTSTATE_CTRL);
        set(VK_MENU, shiftState & SHIFTSTATE_ALT);
        set(msg.wParam & 0xFF, down);
        // Only presses are remembered; TranslateMessage matches against them.
        if (down) {
            lastKeyMsg = msg;
            lastKeyText = text;
        }
        // Every key message overwrites this, so it holds only right after a lone Alt release.
        altAloneAtLastKey = shiftState & kAltAlone;
        break;
    }
    case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: set(VK_LBUTTON, true); break;
    case WM_LBUTTONUP: set(VK_LBUTTON, false); break;
    case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK: set(VK_RBUTTON, true); break;
    case WM_RBUTTONUP: set(VK_RBUTTON, false); break;
    }
}

bool InputAltWasAlone()
{
    return altAloneAtLastKey;
}

INT16 GetKeyState(INT16 vkey)
{
    BYTE s = keyState[vkey & 0xFF];
    // Down gives a negative value and the toggle bit is bit 0; Caps Lock up but on reads 1.
    return (INT16)((s & 0x80 ? 0xFF80 : 0) | (s & 0x01));
}

BOOL TranslateMessage(const MSG* msg)
{
    if (!msg)
        return FALSE;
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)
        return msg->message == WM_KEYUP || msg->message == WM_SYSKEYUP;
    BYTE shift = 0;
    if (GetKeyState(VK_SHIFT) < 0)
        shift |= SHIFTSTATE_SHIFT;
    if (GetKeyState(VK_CONTROL) < 0)
        shift |= SHIFTSTATE_CTRL;
    // A WM_SYSKEYDOWN counts as Alt even without Alt down, as for F10.
    if (GetKeyState(VK_MENU) < 0 || msg->message == WM_SYSKEYDOWN)
        shift |= SHIFTSTATE_ALT;
    if (GetKeyState(VK_CAPITAL) & 1)
        shift |= SHIFTSTATE_CAPS;
    // Alt and F10 type no character.
    if (msg->wParam == VK_MENU || msg->wParam == VK_F10)
        return TRUE;
    // The window system's text applies only when this is the last key down taken from the queue;
    // otherwise the layout table decides.
    bool same = lastKeyMsg.hwnd == msg->hwnd && lastKeyMsg.message == msg->message &&
                lastKeyMsg.wParam == msg->wParam && lastKeyMsg.lParam == msg->lParam;
    // Alt+key types as the key alone, as WM_SYSCHAR.
    BYTE typing = msg->message == WM_SYSKEYDOWN ? (shift & ~SHIFTSTATE_ALT) : shift;
    // A field for names takes a character that Windows-1252 lacks as its carried bytes.
    const bool names = same && msg->message == WM_KEYDOWN && !(shift & SHIFTSTATE_CTRL) && EditKeepsNames(msg->hwnd);
    const std::string carried = names ? Win16CarryText(lastKeyText) : std::string();
    // When the carried bytes begin with 0x81, each byte becomes its own WM_CHAR, posted last to
    // first at the queue's front so that they arrive in order.
    if (!carried.empty() && static_cast<BYTE>(carried[0]) == 0x81) {
        for (size_t i = carried.size(); i-- > 0;)
            QueuePostFront(Make(msg->hwnd, WM_CHAR, static_cast<BYTE>(carried[i]), msg->lParam));
        return TRUE;
    }
    WORD ch = InputCharForKey(msg->wParam, typing, same ? lastKeyText : QString());
    if (ch)
        QueuePostFront(Make(msg->hwnd, msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR, ch, msg->lParam));
    return TRUE;
}

void InputResetForTests()
{
    // Clears the table, both Alt-alone flags and the remembered key.
    keyState.fill(0);
    altAloneSoFar = altAloneAtLastKey = false;
    lastKeyMsg = MSG{};
    lastKeyText.clear();
}
