// Size, place, visibility and the minimised/maximised states, in the classic message order:
// WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE.
#include "win16/user/user_internal.h"

#include <algorithm>
#include <utility>

namespace {

// The window system moved the window: the next WndSetPos must not move the Qt window back.
// Taken by that call alone, so that what WM_SIZE handlers do meanwhile reaches the Qt window.
bool fromHost = false;

// Width and height of a RECT as a QSize, taken straight from its edges; a rectangle with right
// below left gives a negative width.
QSize Size(const RECT& r)
{
    return QSize(r.right - r.left, r.bottom - r.top);
}

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The z-order list that holds w. For a child whose parent handle still resolves, this is the
// parent's children. Otherwise, including a child whose parent is gone, it is the top-level list.
std::vector<HWND>* Siblings(WND* w)
{
    if (WndIsChild(w))
        if (WND* p = WndFromHandle(w->parent))
            return &p->children;
    return &Win16TopLevelList();
}

// Removes w's handle first, so it never appears twice. Then puts it at the front for HWND_TOP, at
// the end for HWND_BOTTOM, or just after `after`. When `after` is not in the list (w's own handle,
// for one, was just removed), it goes to the front.
void Restack(WND* w, HWND after)
{
    std::vector<HWND>* list = Siblings(w);
    list->erase(std::remove(list->begin(), list->end(), w->hwnd), list->end());
    if (after == HWND_TOP) {
        list->insert(list->begin(), w->hwnd);
    } else if (after == HWND_BOTTOM) {
        list->push_back(w->hwnd);
    } else {
        auto it = std::find(list->begin(), list->end(), after);
        list->insert(it == list->end() ? list->begin() : it + 1, w->hwnd);
    }
}

// The wParam for WM_SIZE. When both bits are set, minimised wins.
WPARAM SizeType(const WND* w)
{
    if (w->style & WS_MINIMIZE)
        return SIZE_MINIMIZED;
    if (w->style & WS_MAXIMIZE)
        return SIZE_MAXIMIZED;
    return SIZE_RESTORED;
}

QRegion ParentArea(WND* w, const RECT& windowRect)
{
    // windowRect is in the parent's client coordinates already
    return QRegion(windowRect.left, windowRect.top, windowRect.right - windowRect.left,
                   windowRect.bottom - windowRect.top);
}

// The icon of a minimised window: at the foot of the work area of its monitor.
RECT IconRect(WND* w)
{
    // For example, with SM_CXICON of 32 and a work area of {0,0,1024,768}, the square is 36 wide
    // and comes out as {2,730,38,766}.
    RECT work = Win16WorkAreaOf(w->hwnd);
    INT16 size = GetSystemMetrics(SM_CXICON) + 4;
    return RECT{(INT16)(work.left + 2), (INT16)(work.bottom - size - 2), (INT16)(work.left + 2 + size),
                (INT16)(work.bottom - 2)};
}

// A child fills its parent's client area, with its frame pushed outward by the insets. With a
// 400x300 parent client area and 4 on each side, the result is {-4,-4,404,304}. A top-level window
// takes its monitor's work area.
RECT MaximizedRect(WND* w)
{
    if (WndIsChild(w)) {
        WND* p = WndFromHandle(w->parent);
        QSize s = Size(p->rcClient);
        RECT r{0, 0, (INT16)s.width(), (INT16)s.height()};
        FRAMEMETRICS f = FrameInsets(w->style, w->exStyle, false);
        r.left -= f.left;
        r.top -= f.top;
        r.right += f.right;
        r.bottom += f.bottom;
        return r;
    }
    return Win16WorkAreaOf(w->hwnd);
}

// Sets the minimised/maximised bits for cmd; the rectangle the window takes then.
RECT MinMaximize(WND* w, INT16 cmd)
{
    // rcRestore is saved only from the normal state, so minimising a maximised window keeps the
    // rectangle from before the maximise. A command for the state the window is already in returns
    // rcWindow and changes nothing.
    bool iconic = w->style & WS_MINIMIZE, zoomed = w->style & WS_MAXIMIZE;
    switch (cmd) {
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
        if (iconic)
            return w->rcWindow;
        if (!zoomed)
            w->rcRestore = w->rcWindow;
        w->style |= WS_MINIMIZE;
        // Remember to come back maximised (kept in WS_MAXIMIZE's absence by a restore flag).
        if (zoomed)
            w->style &= ~WS_MAXIMIZE, w->restoreMaximized = true;
        else
            w->restoreMaximized = false;
        return IconRect(w);
    case SW_MAXIMIZE:
        if (zoomed)
            return w->rcWindow;
        if (!iconic)
            w->rcRestore = w->rcWindow;
        w->style = (w->style & ~WS_MINIMIZE) | WS_MAXIMIZE;
        return MaximizedRect(w);
    // Every command not listed lands here. A window minimised from maximised returns to maximised
    // first, and only a second restore brings back rcRestore.
    default:   // restore
        if (iconic) {
            w->style &= ~WS_MINIMIZE;
            if (w->restoreMaximized) {
                w->style |= WS_MAXIMIZE;
                return MaximizedRect(w);
            }
            return w->rcRestore;
        }
        if (zoomed) {
            w->style &= ~WS_MAXIMIZE;
            return w->rcRestore;
        }
        return w->rcWindow;
    }
}

}  // namespace

// hadSize is set before the send, so a nested ShowWindow from the WM_SIZE handler does not send
// again. The handle is looked up anew because the handler may destroy the window.
void WndSendSizeMove(WND* w)
{
    HWND h = w->hwnd;
    QSize cs = Size(w->rcClient);
    w->hadSize = true;
    WndSend(w, WM_SIZE, SizeType(w), MAKELPARAM(cs.width(), cs.height()));
    if ((w = WndFromHandle(h)))
        WndSend(w, WM_MOVE, 0, MAKELPARAM(w->rcClient.left, w->rcClient.top));
}

void WndSetPos(WND* w, HWND after, INT16 x, INT16 y, INT16 cx, INT16 cy, UINT flags)
{
    // fromHost is taken and cleared on entry, so any WndSetPos started by handlers during this
    // call sees false.
    const bool hostChange = std::exchange(fromHost, false);
    HWND h = w->hwnd;
    if (w->frameStale)
        flags |= SWP_FRAMECHANGED;
    if (WndIsChild(w))
        flags |= SWP_NOACTIVATE;
    // Fields that the flags leave unused get the current position and size, so
    // WM_WINDOWPOSCHANGING handlers see real values.
    WINDOWPOS wp{h, after, x, y, cx, cy, flags};
    if (flags & SWP_NOMOVE) {
        wp.x = w->rcWindow.left;
        wp.y = w->rcWindow.top;
    }
    if (flags & SWP_NOSIZE) {
        wp.cx = w->rcWindow.right - w->rcWindow.left;
        wp.cy = w->rcWindow.bottom - w->rcWindow.top;
    }
    // Handlers may edit wp or destroy the window, so the window is looked up again afterwards.
    WndSend(w, WM_WINDOWPOSCHANGING, 0, (LPARAM)&wp);
    if (!(w = WndFromHandle(h)))
        return;
    // The flags come from the handler's copy, but SWP_FRAMECHANGED from the caller or from
    // frameStale survives even if the handler cleared it.
    flags = wp.flags | (flags & SWP_FRAMECHANGED);
    if (wp.cx < 0)
        wp.cx = 0;
    if (wp.cy < 0)
        wp.cy = 0;

    RECT oldWindow = w->rcWindow, oldClient = w->rcClient;
    RECT newWindow = oldWindow;
    if (!(flags & SWP_NOMOVE)) {
        newWindow.left = wp.x;
        newWindow.top = wp.y;
    }
    // With SWP_NOSIZE the old size stays, even if a handler changed cx or cy.
    newWindow.right = newWindow.left + ((flags & SWP_NOSIZE) ? Size(oldWindow).width() : wp.cx);
    newWindow.bottom = newWindow.top + ((flags & SWP_NOSIZE) ? Size(oldWindow).height() : wp.cy);
    bool wasVisible = w->style & WS_VISIBLE;
    // Show and hide count only when they change visibility, so SWP_SHOWWINDOW on a visible window
    // does nothing here.
    bool show = (flags & SWP_SHOWWINDOW) && !wasVisible;
    bool hide = (flags & SWP_HIDEWINDOW) && wasVisible;
    // A window that comes up where no monitor is (one that has gone, say) comes up on the
    // nearest one instead, as large as it was.
    POINT corner;
    if (show && !hostChange && !WndIsChild(w) && !(w->style & (WS_MINIMIZE | WS_MAXIMIZE)) &&
        Win16PlaceOnMonitor(newWindow, &corner)) {
        OffsetRect(&newWindow, (INT16)(corner.x - newWindow.left), (INT16)(corner.y - newWindow.top));
        // wp takes the shifted corner, so WM_WINDOWPOSCHANGED reports where the window really
        // went.
        wp.x = newWindow.left;
        wp.y = newWindow.top;
    }
    // newWindow goes through QtHeldByHost before the size comparison, so any change it makes
    // counts toward windowSized.
    if (!hostChange && !WndIsChild(w) && !(w->style & (WS_MINIMIZE | WS_MAXIMIZE)))
        QtHeldByHost(w, &newWindow);
    bool windowSized = Size(newWindow) != Size(oldWindow);
    bool frameChanged = flags & SWP_FRAMECHANGED;

    // WndComputeClient runs only once rcWindow holds the new rectangle. It can destroy the window,
    // hence the lookup.
    w->rcWindow = newWindow;
    if (windowSized || frameChanged) {
        WndComputeClient(w);
        if (!(w = WndFromHandle(h)))
            return;
    } else {
        // A pure move shifts the client area by the same delta. A window moved from (10,10) to
        // (30,15) has its client area shifted by (20,5).
        INT16 dx = newWindow.left - oldWindow.left, dy = newWindow.top - oldWindow.top;
        w->rcClient = RECT{(INT16)(oldClient.left + dx), (INT16)(oldClient.top + dy),
                           (INT16)(oldClient.right + dx), (INT16)(oldClient.bottom + dy)};
    }
    if (!(flags & SWP_NOZORDER))
        Restack(w, after);
    if (show)
        w->style |= WS_VISIBLE;
    if (hide)
        w->style &= ~WS_VISIBLE;

    // These are computed from the final client area, and they alone decide whether WM_MOVE and
    // WM_SIZE are sent.
    bool clientMoved = w->rcClient.left != oldClient.left || w->rcClient.top != oldClient.top;
    bool clientSized = Size(w->rcClient) != Size(oldClient);

    // Top-level windows update their surface and Qt widget. When the host made the change, the
    // widget is not touched, so the Qt window is not moved back.
    if (!WndIsChild(w)) {
        if (windowSized)
            PaintEnsureSurface(w);
        if (!hostChange)
            WndApplyToWidget(w);
        // Onto a monitor of another ratio: drawn anew at its dots.
        PaintFollowRatio(w);
    }

    if (!(flags & SWP_NOREDRAW)) {
        // A region large enough to cover any 16-bit client area.
        QRegion whole(0, 0, 0x7fff, 0x7fff);
        if (WndIsChild(w)) {
            WND* p = WndFromHandle(w->parent);
            // The parent repaints both the old and new areas. On hide, only the old area is
            // repainted.
            if (p && (show || hide || !SameRect(oldWindow, w->rcWindow) || frameChanged)) {
                QRegion area = ParentArea(w, oldWindow) + ParentArea(w, w->rcWindow);
                if (hide)
                    area = ParentArea(w, oldWindow);
                PaintInvalidate(p, area, true, true);
            }
            if ((show || frameChanged || windowSized) && (w->style & WS_VISIBLE)) {
                PaintInvalidate(w, whole, true, true);
                w->ncDirty = true;
            }
        } else if (show || windowSized || frameChanged) {
            PaintInvalidate(w, whole, true, true);
            w->ncDirty = true;
        }
    } else if (show || windowSized || frameChanged) {
        w->ncDirty = true;
    }

    // Activation comes before the change is announced, as on the classic system.
    if (!WndIsChild(w)) {
        if (show && !(flags & SWP_NOACTIVATE))
            SetActiveWindow(h);
        else if (hide && GetActiveWindow() == h)
            FocusActivateOther(h);
        if (!(w = WndFromHandle(h)))
            return;
    }
    // The messages go out in the order WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE. After each one the
    // handle is looked up again, and a destroyed window ends the call before QueueWake.
    WndSend(w, WM_WINDOWPOSCHANGED, 0, (LPARAM)&wp);
    if (!(w = WndFromHandle(h)))
        return;
    if (clientMoved) {
        WndSend(w, WM_MOVE, 0, MAKELPARAM(w->rcClient.left, w->rcClient.top));
        if (!(w = WndFromHandle(h)))
            return;
    }
    if (clientSized) {
        QSize cs = Size(w->rcClient);
        w->hadSize = true;
        WndSend(w, WM_SIZE, SizeType(w), MAKELPARAM(cs.width(), cs.height()));
        if (!(w = WndFromHandle(h)))
            return;
    }
    QueueWake();
}

void WndRecomputeFrame(WND* w)
{
    // The numeric arguments are all ignored under these flags; only the frame is recomputed and
    // announced.
    WndSetPos(w, 0, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, INT16 x, INT16 y, INT16 cx, INT16 cy, UINT flags)
{
    WND* w = WndFromHandle(hwnd);
    // The desktop window cannot be positioned. Every other known handle returns TRUE, however far
    // WndSetPos gets.
    if (!w || hwnd == GetDesktopWindow())
        return FALSE;
    WndSetPos(w, insertAfter, x, y, cx, cy, flags);
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, INT16 x, INT16 y, INT16 cx, INT16 cy, BOOL repaint)
{
    // Z-order and activation are left alone. A repaint of FALSE becomes SWP_NOREDRAW.
    return SetWindowPos(hwnd, 0, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL ShowWindow(HWND hwnd, INT16 cmdShow)
{
    // ShowWindow returns the previous visibility. fromHost is taken here and handed back just
    // before WndSetPos, so only that call sees it, not calls made by the WM_SHOWWINDOW handler.
    const bool hostChange = std::exchange(fromHost, false);
    WND* w = WndFromHandle(hwnd);
    if (!w || hwnd == GetDesktopWindow())
        return FALSE;
    bool wasVisible = w->style & WS_VISIBLE;
    bool showFlag = cmdShow != SW_HIDE;
    UINT swp = 0;
    RECT r = w->rcWindow;
    bool minMax = false;
    switch (cmdShow) {
    case SW_HIDE:
        // Hiding a hidden window returns FALSE and sends no messages.
        if (!wasVisible)
            return FALSE;
        swp |= SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE;
        // Only hiding the active window goes through restacking and activation handling.
        if (hwnd != GetActiveWindow())
            swp |= SWP_NOACTIVATE | SWP_NOZORDER;
        break;
    case SW_SHOWMINNOACTIVE:
    case SW_MINIMIZE:
        swp |= SWP_NOACTIVATE | SWP_NOZORDER;
        [[fallthrough]];
    case SW_SHOWMINIMIZED:
        swp |= SWP_SHOWWINDOW | SWP_FRAMECHANGED;
        // SW_MINIMIZE, SW_SHOWMINNOACTIVE and SW_SHOWMINIMIZED pass their own command, and
        // MinMaximize treats all three alike.
        r = MinMaximize(w, cmdShow);
        minMax = true;
        break;
    case SW_SHOWMAXIMIZED:
        swp |= SWP_SHOWWINDOW | SWP_FRAMECHANGED;
        // SW_SHOWMAXIMIZED becomes SW_MAXIMIZE because MinMaximize has no case for it and would
        // treat it as a restore.
        r = MinMaximize(w, SW_MAXIMIZE);
        minMax = true;
        break;
    case SW_SHOWNA:
        swp |= SWP_NOACTIVATE | SWP_NOZORDER;
        [[fallthrough]];
    case SW_SHOW:
        // SW_SHOW or SW_SHOWNA on a visible window returns TRUE and sends no messages.
        if (wasVisible)
            return TRUE;
        swp |= SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE;
        break;
    case SW_SHOWNOACTIVATE:
        swp |= SWP_NOACTIVATE | SWP_NOZORDER;
        [[fallthrough]];
    default:   // SW_SHOWNORMAL, SW_RESTORE
        swp |= SWP_SHOWWINDOW;
        // Restoring from minimised or maximised takes its rectangle from MinMaximize and redoes
        // the frame. A normal window keeps its rectangle.
        if (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) {
            r = MinMaximize(w, SW_RESTORE);
            swp |= SWP_FRAMECHANGED;
            minMax = true;
        } else {
            swp |= SWP_NOSIZE | SWP_NOMOVE;
        }
        break;
    }
    // WM_SHOWWINDOW is sent only when visibility changes, and before the position change. The
    // style bits set by MinMaximize are already in place by then.
    if (showFlag != wasVisible) {
        WndSend(w, WM_SHOWWINDOW, showFlag, 0);
        if (!(w = WndFromHandle(hwnd)))
            return wasVisible;
    }
    // Children are never activated or restacked by ShowWindow.
    if (WndIsChild(w))
        swp |= SWP_NOACTIVATE | SWP_NOZORDER;
    fromHost = hostChange;
    WndSetPos(w, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top, swp);
    if (!(w = WndFromHandle(hwnd)))
        return wasVisible;
    if (minMax && !WndIsChild(w) && !hostChange)
        WndApplyToWidget(w);
    if (cmdShow == SW_HIDE) {
        HWND focus = GetFocus();
        // Focus held by the hidden window or a descendant moves to its parent, or to no window for
        // a top-level one.
        if (focus == hwnd || IsChild(hwnd, focus))
            SetFocus(WndIsChild(w) ? w->parent : 0);
    }
    if (!(w = WndFromHandle(hwnd)))
        return wasVisible;
    // A window that has never had a WM_SIZE gets one now.
    if (!w->hadSize && (w->style & WS_VISIBLE))
        WndSendSizeMove(w);
    return wasVisible;
}

void GetWindowRect(HWND hwnd, RECT* rect)
{
    WND* w = WndFromHandle(hwnd);
    if (!rect)
        return;
    // An unknown handle gives an empty rectangle. A null rect pointer is ignored.
    if (!w) {
        *rect = RECT{0, 0, 0, 0};
        return;
    }
    // The size comes from rcWindow and the position from the window's screen origin.
    QPoint o = WndWindowScreenOrigin(w);
    QSize s = Size(w->rcWindow);
    *rect = RECT{(INT16)o.x(), (INT16)o.y(), (INT16)(o.x() + s.width()), (INT16)(o.y() + s.height())};
}

void GetClientRect(HWND hwnd, RECT* rect)
{
    WND* w = WndFromHandle(hwnd);
    if (!rect)
        return;
    if (!w) {
        *rect = RECT{0, 0, 0, 0};
        return;
    }
    // Client-relative coordinates, so the top-left corner is always 0,0.
    QSize s = Size(w->rcClient);
    *rect = RECT{0, 0, (INT16)s.width(), (INT16)s.height()};
}

void ClientToScreen(HWND hwnd, POINT* pt)
{
    WND* w = WndFromHandle(hwnd);
    // An unknown handle or a null point leaves everything unchanged.
    if (!w || !pt)
        return;
    QPoint o = WndClientScreenOrigin(w);
    pt->x += o.x();
    pt->y += o.y();
}

void ScreenToClient(HWND hwnd, POINT* pt)
{
    WND* w = WndFromHandle(hwnd);
    if (!w || !pt)
        return;
    QPoint o = WndClientScreenOrigin(w);
    pt->x -= o.x();
    pt->y -= o.y();
}

BOOL IsIconic(HWND hwnd)
{
    WND* w = WndFromHandle(hwnd);
    // && binds tighter than ?:, so a null w gives FALSE without a dereference.
    return w && (w->style & WS_MINIMIZE) ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hwnd)
{
    WND* w = WndFromHandle(hwnd);
    return w && (w->style & WS_MAXIMIZE) ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hwnd)
{
    WND* w = WndFromHandle(hwnd);
    // Visibility is decided by WndReallyVisible, not by the WS_VISIBLE bit alone.
    return w && WndReallyVisible(w) ? TRUE : FALSE;
}

BOOL BringWindowToTop(HWND hwnd)
{
    WND* w = WndFromHandle(hwnd);
    if (!w)
        return FALSE;
    UINT flags = SWP_NOMOVE | SWP_NOSIZE;
    if (WndIsChild(w))
        flags |= SWP_NOACTIVATE;
    WndSetPos(w, HWND_TOP, 0, 0, 0, 0, flags);
    // Only a visible top-level window that still exists is activated. The result is TRUE for any
    // known handle.
    if ((w = WndFromHandle(hwnd)) && !WndIsChild(w) && (w->style & WS_VISIBLE))
        SetActiveWindow(hwnd);
    return TRUE;
}

void WndHostGeometryChanged(HWND hwnd, const QRect& g)
{
    WND* w = WndFromHandle(hwnd);
    // Ignored for children, for minimised windows, and while the Qt side is applying geometry
    // itself. An unchanged rectangle sends nothing.
    if (!w || WndIsChild(w) || (w->style & WS_MINIMIZE) || QtApplyingGeometry())
        return;
    RECT r{(INT16)g.x(), (INT16)g.y(), (INT16)(g.x() + g.width()), (INT16)(g.y() + g.height())};
    if (SameRect(r, w->rcWindow))
        return;
    // Set just before the call, so that WndSetPos alone takes it.
    fromHost = true;
    WndSetPos(w, 0, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void WndHostStateChanged(HWND hwnd, bool minimized, bool maximized)
{
    WND* w = WndFromHandle(hwnd);
    if (!w || WndIsChild(w) || QtApplyingGeometry())
        return;
    bool iconic = w->style & WS_MINIMIZE, zoomed = w->style & WS_MAXIMIZE;
    // Minimising takes priority, then leaving the iconic state, then maximise and unmaximise.
    // Unmaximised but not minimised on an iconic window gives SW_RESTORE, which comes back
    // maximised only if restoreMaximized is set. With no difference, cmd stays -1 and nothing
    // happens.
    INT16 cmd = -1;
    if (minimized && !iconic)
        cmd = SW_MINIMIZE;
    else if (!minimized && iconic)
        cmd = SW_RESTORE;
    else if (!minimized && maximized && !zoomed)
        cmd = SW_SHOWMAXIMIZED;
    else if (!minimized && !maximized && zoomed)
        cmd = SW_RESTORE;
    if (cmd < 0)
        return;
    fromHost = true;
    // ShowWindow takes fromHost and hands it on to its own WndSetPos.
    ShowWindow(hwnd, cmd);
}
