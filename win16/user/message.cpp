// Sending messages and the default window procedure.
#include "win16/user/user_internal.h"
#include "win16/user/menu_internal.h"

#include <cstring>

namespace {

// SendMessage treats this handle as every top-level window: each gets the message in turn and the
// call returns 0.
const HWND HWND_BROADCAST_VALUE = 0xFFFF;
// Counts procedure calls now on the stack through WndSend and CallWindowProc, so recursion through
// either counts toward the limit below.
int sendDepth = 0;
const int kMaxSendDepth = 1500;   // a procedure that sends to itself without end stops here

POINT PointFromLParam(LPARAM lParam)
{
    // Each half is cast to a signed 16-bit value, so a point left of or above the screen origin
    // stays negative: a low word of 0xFFF6 gives x = -10.
    return POINT{(INT16)LOWORD(lParam), (INT16)HIWORD(lParam)};
}

LRESULT EraseWithClassBrush(WND* w, HDC hdc)
{
    // With no class or no class brush nothing is painted and 0 is returned, which tells the caller
    // the background is still unerased.
    HBRUSH brush = w->cls ? w->cls->wc.hbrBackground : 0;
    if (!brush || !hdc)
        return 0;
    // The fill covers the client area in client coordinates, from 0,0 to its width and height.
    RECT rc{0, 0, (INT16)(w->rcClient.right - w->rcClient.left), (INT16)(w->rcClient.bottom - w->rcClient.top)};
    // COLOR_xxx + 1 stands for the system colour.
    if (brush <= COLOR_BTNHIGHLIGHT + 1) {
        // A brush is made for the colour, used once and deleted; COLOR_WINDOW + 1, for example,
        // fills with GetSysColor(COLOR_WINDOW).
        HBRUSH solid = CreateSolidBrush(GetSysColor(brush - 1));
        FillRect(hdc, &rc, solid);
        DeleteObject(solid);
    } else {
        FillRect(hdc, &rc, brush);
    }
    // A nonzero result reports the background as erased.
    return 1;
}

LRESULT SetCursorDefault(WND* w, WPARAM wParam, LPARAM lParam)
{
    // The low word of lParam carries the hit-test code of the part under the cursor.
    INT16 hit = (INT16)LOWORD(lParam);
    // The parent decides first.
    if (WndIsChild(w))
        if (WND* p = WndFromHandle(w->parent))
            if (WndSend(p, WM_SETCURSOR, wParam, lParam))
                return TRUE;
    switch (hit) {
    case HTCLIENT:
        // A client area takes its class cursor; without one FALSE lets the caller go on choosing.
        if (w->cls && w->cls->wc.hCursor) {
            SetCursor(w->cls->wc.hCursor);
            return TRUE;
        }
        return FALSE;
    case HTLEFT: case HTRIGHT: case HTTOP: case HTBOTTOM:
    case HTTOPLEFT: case HTTOPRIGHT: case HTBOTTOMLEFT: case HTBOTTOMRIGHT: {
        // Indexed by hit - HTLEFT, so the order follows the standard numbering of the codes from
        // HTLEFT to HTBOTTOMRIGHT: left, right, top, top-left, top-right, bottom, bottom-left,
        // bottom-right.
        static const int shapes[] = {Qt::SizeHorCursor, Qt::SizeHorCursor, Qt::SizeVerCursor,
                                     Qt::SizeFDiagCursor, Qt::SizeBDiagCursor, Qt::SizeVerCursor,
                                     Qt::SizeBDiagCursor, Qt::SizeFDiagCursor};
        // The shape goes to the top-level window; TRUE is returned even when that window is not
        // found.
        if (WND* top = WndFromHandle(Win16GetTopLevel(w->hwnd)))
            QtSetCursorShape(top, shapes[hit - HTLEFT]);
        return TRUE;
    }
    default:
        // Caption, menu, border and every other part get the arrow.
        SetCursor(LoadCursor(0, IDC_ARROW));
        return TRUE;
    }
}

LRESULT SysCommandDefault(WND* w, WPARAM wParam)
{
    // The low four bits are masked off, so a command code with extra bits there still matches its
    // command.
    switch (wParam & 0xFFF0) {
    case SC_CLOSE:
        // Closing goes through WM_CLOSE so the window procedure can refuse it; the default
        // WM_CLOSE destroys the window.
        WndSend(w, WM_CLOSE, 0, 0);
        break;
    case SC_MINIMIZE:
        ShowWindow(w->hwnd, SW_MINIMIZE);
        break;
    case SC_MAXIMIZE:
        ShowWindow(w->hwnd, SW_MAXIMIZE);
        break;
    case SC_RESTORE:
        ShowWindow(w->hwnd, SW_RESTORE);
        break;
    // The layer's own loop, with or without a window manager: the keys and the mouse
    // without a held button work alike everywhere, and its requests reach the window system
    // one at a time, never racing a manager's drag.
    case SC_MOVE:
        SizeMoveLoop(w, false, HTCAPTION, nullptr);
        break;
    case SC_SIZE:
        // Sizing from the keyboard starts with no edge and no starting point.
        SizeMoveLoop(w, true, 0, nullptr);
        break;
    case SC_KEYMENU:
    case SC_MOUSEMENU:
        NcTrackSystemMenu(w);
        break;
    }
    return 0;
}

// Keys that belong to the menu bar of the top-level window: F10, Alt+letter, Alt alone.
LRESULT MenuKey(WND* w, WORD vkey)
{
    // A child's menu keys go to the bar of its top-level window; a window without a bar ignores
    // them.
    HWND top = Win16GetTopLevel(w->hwnd);
    WND* t = WndFromHandle(top);
    if (t && t->menu)
        MenuBarKey(top, t->menu, vkey);
    return 0;
}

}  // namespace

LRESULT WndSend(WND* w, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Past the limit the message is dropped and 0 returned, without calling any procedure.
    if (!w || sendDepth > kMaxSendDepth)
        return 0;
    // The procedure and handle are read before the call and w is not touched afterwards; a window
    // without a procedure gets DefWindowProc.
    WNDPROC proc = w->proc;
    HWND h = w->hwnd;
    sendDepth++;
    LRESULT r = proc ? proc(h, msg, wParam, lParam) : DefWindowProc(h, msg, wParam, lParam);
    sendDepth--;
    return r;
}

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (hwnd == HWND_BROADCAST_VALUE) {
        // The list is taken before the first send, and each handle is looked up again, so a window
        // destroyed by an earlier send is skipped.
        std::vector<HWND> all = Win16TopLevelList();
        for (HWND h : all)
            if (WND* w = WndFromHandle(h))
                WndSend(w, msg, wParam, lParam);
        return 0;
    }
    return WndSend(WndFromHandle(hwnd), msg, wParam, lParam);
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (!proc)
        return 0;
    // Counted in sendDepth like WndSend, but the limit is checked only in WndSend.
    sendDepth++;
    LRESULT r = proc(hwnd, msg, wParam, lParam);
    sendDepth--;
    return r;
}

BOOL InSendMessage()
{
    return FALSE;   // one task: nothing is ever sent from another
}

LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    WND* w = WndFromHandle(hwnd);
    if (!w)
        return 0;
    switch (msg) {
    case WM_NCCREATE: {
        auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
        // Only a real string becomes the title; a name given as an integer resource value is
        // skipped.
        if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName))
            w->title = cs->lpszName;
        if (!WndIsChild(w))
            QtSetTitle(w);
        // TRUE lets the creation go on.
        return TRUE;
    }
    case WM_NCCALCSIZE:
        return NcCalcSizeDefault(w, reinterpret_cast<RECT*>(lParam));
    case WM_NCPAINT:
        NcPaint(w);
        return 0;
    case WM_NCACTIVATE:
        // The state is kept on the window for the caption's colour; the frame is repainted only if
        // the window is really visible.
        w->activeCaption = wParam != 0;
        if (WndReallyVisible(w))
            NcPaint(w);
        return TRUE;
    case WM_NCHITTEST:
        return NcHitTest(w, PointFromLParam(lParam));
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
        NcButtonDown(w, (INT16)wParam, PointFromLParam(lParam), msg == WM_NCLBUTTONDBLCLK);
        return 0;
    case WM_SETTEXT: {
        // A null text clears the title.
        const char* text = lParam ? reinterpret_cast<const char*>(lParam) : "";
        w->title = text;
        if (!WndIsChild(w))
            QtSetTitle(w);
        // Only a full caption shows the title, so only then is the frame repainted.
        if ((w->style & WS_CAPTION) == WS_CAPTION)
            Win16InvalidateNonClient(hwnd);
        return TRUE;
    }
    case WM_GETTEXT: {
        char* buffer = reinterpret_cast<char*>(lParam);
        if (!buffer || wParam == 0)
            return 0;
        // At most wParam - 1 bytes are copied to leave room for the terminator: a 10-byte buffer
        // and a 20-character title give 9 bytes and a result of 9.
        size_t n = std::min<size_t>(w->title.size(), wParam - 1);
        std::memcpy(buffer, w->title.data(), n);
        buffer[n] = 0;
        return (LRESULT)n;
    }
    case WM_GETTEXTLENGTH:
        return (LRESULT)w->title.size();
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // BeginPaint and EndPaint validate the update region, so WM_PAINT is not sent again for
        // it.
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return EraseWithClassBrush(w, (HDC)wParam);
    case WM_ACTIVATE:
        // An activated window that is not minimized takes the focus.
        if (LOWORD(wParam) != WA_INACTIVE && !(w->style & WS_MINIMIZE))
            SetFocus(hwnd);
        return 0;
    case WM_SETCURSOR:
        return SetCursorDefault(w, wParam, lParam);
    case WM_SYSCOMMAND:
        return SysCommandDefault(w, wParam);
    case WM_KEYDOWN:
        if (wParam == VK_F10)
            return MenuKey(w, VK_F10);
        return 0;
    case WM_SYSKEYDOWN:
        // Bit 29 of lParam marks Alt held; Alt+F4 posts the close to the top-level window, so it
        // is handled after this message returns.
        if (wParam == VK_F4 && (lParam & (1L << 29))) {
            HWND top = Win16GetTopLevel(hwnd);
            PostMessage(top, WM_SYSCOMMAND, SC_CLOSE, 0);
            return 0;
        }
        // Alt+Space: the system menu of the top-level window.
        if (wParam == VK_SPACE && (lParam & (1L << 29))) {
            HWND top = Win16GetTopLevel(hwnd);
            SendMessage(top, WM_SYSCOMMAND, SC_KEYMENU, ' ');
            return 0;
        }
        // F10, or Alt with any key but Alt, Shift and Control, goes to the menu bar.
        if (wParam == VK_F10 || ((lParam & (1L << 29)) && wParam != VK_MENU && wParam != VK_SHIFT &&
                                 wParam != VK_CONTROL))
            return MenuKey(w, wParam);
        return 0;
    case WM_SYSKEYUP:
        // Alt pressed and released with no other key between opens the menu bar.
        if (wParam == VK_MENU && InputAltWasAlone())
            return MenuKey(w, VK_MENU);
        return 0;
    case WM_MOUSEWHEEL:
        // A child passes the wheel to its parent; a top-level window drops it.
        if (WndIsChild(w) && w->parent)
            return SendMessage(w->parent, msg, wParam, lParam);
        return 0;
    case WM_QUERYENDSESSION:
        // The window agrees to end the session.
        return TRUE;
    case WM_CTLCOLOR:
        SetBkColor((HDC)wParam, GetSysColor(COLOR_WINDOW));
        SetTextColor((HDC)wParam, GetSysColor(COLOR_WINDOWTEXT));
        return GetStockObject(WHITE_BRUSH);
    case WM_QUERYDRAGICON:
        // The icon of the window's class, or 0 without a class.
        return w->cls ? w->cls->wc.hIcon : 0;
    }
    return 0;
}
