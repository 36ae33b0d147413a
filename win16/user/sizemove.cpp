// Moving and sizing a window by the layer itself, as the classic system did where no window
// manager does it: a border or the caption dragged with the mouse, or Move and Size of the
// system menu, driven by the arrow keys (Enter keeps, Esc restores) or by the mouse without a
// held button (a click keeps). Every step goes through WM_SIZING and SetWindowPos, so the
// window's own WM_GETMINMAXINFO, WM_WINDOWPOSCHANGING and WM_SIZE take part as it moves.
#include "win16/user/user_internal.h"

#include <QCursor>
#include <QGuiApplication>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr INT16 kKeyStep = 8;   // pixels an arrow key moves; with Ctrl one

// The edges an HT code moves, with the WMSZ_ code that names them in WM_SIZING.
struct SIZEEDGES {
    INT16 hit;
    WORD left, top, right, bottom;
    WPARAM wmsz;
};
const SIZEEDGES kSizeEdges[] = {
    {HTLEFT, 1, 0, 0, 0, WMSZ_LEFT},           {HTRIGHT, 0, 0, 1, 0, WMSZ_RIGHT},
    {HTTOP, 0, 1, 0, 0, WMSZ_TOP},             {HTBOTTOM, 0, 0, 0, 1, WMSZ_BOTTOM},
    {HTTOPLEFT, 1, 1, 0, 0, WMSZ_TOPLEFT},     {HTTOPRIGHT, 0, 1, 1, 0, WMSZ_TOPRIGHT},
    {HTBOTTOMLEFT, 1, 0, 0, 1, WMSZ_BOTTOMLEFT}, {HTBOTTOMRIGHT, 0, 0, 1, 1, WMSZ_BOTTOMRIGHT},
};

const SIZEEDGES* EdgesOf(INT16 hit)
{
    for (const SIZEEDGES& e : kSizeEdges)
        if (e.hit == hit)
            return &e;
    return nullptr;
}

INT16 HitOf(WORD left, WORD top, WORD right, WORD bottom)
{
    for (const SIZEEDGES& e : kSizeEdges)
        if (e.left == left && e.top == top && e.right == right && e.bottom == bottom)
            return e.hit;
    return 0;
}

// One move or size in progress.
struct SIZEMOVE {
    HWND hwnd;
    WORD fSize;          // sizing, else moving
    WORD fButton;        // started by a held button: its release ends it
    INT16 hit;           // the edges being moved; 0 while keyboard sizing has none yet
    RECT start;          // the window when it began: what Esc restores
    RECT base;           // the window when the cursor was at anchor
    POINT anchor;
    POINT cursor;
    MINMAXINFO limits;
};

void MoveCursor(SIZEMOVE* sm, POINT p)
{
    p = Win16PointOnMonitor(p);
    sm->cursor = p;
    if (QtRealMode() && qGuiApp)
        QCursor::setPos(p.x, p.y);
    else
        CursorSetTestPos(p);
}

// The new rectangle for the cursor: the chosen edges follow it within the window's limits,
// the opposite edges stay.
RECT TrackRect(const SIZEMOVE* sm)
{
    const INT16 dx = sm->cursor.x - sm->anchor.x, dy = sm->cursor.y - sm->anchor.y;
    RECT r = sm->base;
    if (!sm->fSize) {
        OffsetRect(&r, dx, dy);
        return r;
    }
    const SIZEEDGES* e = EdgesOf(sm->hit);
    if (!e)
        return r;
    const MINMAXINFO& m = sm->limits;
    auto width = [&](long w) { return (INT16)std::clamp<long>(w, m.ptMinTrackSize.x, std::max(m.ptMinTrackSize.x, m.ptMaxTrackSize.x)); };
    auto height = [&](long h) { return (INT16)std::clamp<long>(h, m.ptMinTrackSize.y, std::max(m.ptMinTrackSize.y, m.ptMaxTrackSize.y)); };
    if (e->left)
        r.left = r.right - width((long)r.right - (r.left + dx));
    if (e->right)
        r.right = r.left + width((long)r.right + dx - r.left);
    if (e->top)
        r.top = r.bottom - height((long)r.bottom - (r.top + dy));
    if (e->bottom)
        r.bottom = r.top + height((long)r.bottom + dy - r.top);
    return r;
}

// Takes the window to where the cursor says, through WM_SIZING and SetWindowPos.
void Follow(SIZEMOVE* sm)
{
    RECT r = TrackRect(sm);
    if (sm->fSize) {
        const SIZEEDGES* e = EdgesOf(sm->hit);
        if (!e)
            return;
        SendMessage(sm->hwnd, WM_SIZING, e->wmsz, (LPARAM)&r);
    }
    RECT now;
    GetWindowRect(sm->hwnd, &now);
    if (EqualRect(&now, &r))
        return;
    SetWindowPos(sm->hwnd, 0, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The cursor goes to the chosen edges (the middle of an edge, or the corner), which then
// follow it from there.
void ChooseEdges(SIZEMOVE* sm, INT16 hit)
{
    const SIZEEDGES* e = EdgesOf(hit);
    if (!e)
        return;
    sm->hit = hit;
    GetWindowRect(sm->hwnd, &sm->base);
    const RECT& b = sm->base;
    POINT p{(INT16)((b.left + b.right) / 2), (INT16)((b.top + b.bottom) / 2)};
    if (e->left)
        p.x = b.left;
    if (e->right)
        p.x = b.right - 1;
    if (e->top)
        p.y = b.top;
    if (e->bottom)
        p.y = b.bottom - 1;
    sm->anchor = p;
    MoveCursor(sm, p);
    static const int shapes[] = {Qt::SizeHorCursor, Qt::SizeHorCursor, Qt::SizeVerCursor, Qt::SizeFDiagCursor,
                                 Qt::SizeBDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeFDiagCursor};
    if (WND* top = WndFromHandle(sm->hwnd))
        QtSetCursorShape(top, shapes[hit - HTLEFT]);
}

// Keyboard sizing: the first arrow chooses its edge, an arrow across it adds the other edge of
// the corner, an arrow along a chosen edge's axis moves it.
void SizeKey(SIZEMOVE* sm, WORD vk, INT16 step)
{
    const SIZEEDGES* e = EdgesOf(sm->hit);
    WORD left = e ? e->left : 0, top = e ? e->top : 0, right = e ? e->right : 0, bottom = e ? e->bottom : 0;
    const bool horizontal = vk == VK_LEFT || vk == VK_RIGHT;
    if (horizontal ? !(left || right) : !(top || bottom)) {
        (horizontal ? (vk == VK_LEFT ? left : right) : (vk == VK_UP ? top : bottom)) = 1;
        ChooseEdges(sm, HitOf(left, top, right, bottom));
        return;
    }
    POINT p = sm->cursor;
    p.x += vk == VK_LEFT ? -step : vk == VK_RIGHT ? step : 0;
    p.y += vk == VK_UP ? -step : vk == VK_DOWN ? step : 0;
    MoveCursor(sm, p);
    Follow(sm);
}

// Mouse sizing that began from the menu: the edge the cursor crosses is the one it takes.
void SizeMouseWithoutEdges(SIZEMOVE* sm, POINT p)
{
    RECT r;
    GetWindowRect(sm->hwnd, &r);
    const WORD left = p.x < r.left, right = p.x >= r.right, top = p.y < r.top, bottom = p.y >= r.bottom;
    if (INT16 hit = HitOf(left, top, right, bottom)) {
        ChooseEdges(sm, hit);
        sm->cursor = p;
        Follow(sm);
    }
}

MINMAXINFO TrackLimits(HWND hwnd)
{
    WND* w = WndFromHandle(hwnd);
    return w ? WndMinMaxInfo(w) : MINMAXINFO{};
}

bool IsLoopKeyMessage(UINT message)
{
    return message >= WM_KEYDOWN && message <= WM_SYSCHAR;
}

enum { TRACK_GOING, TRACK_KEEP, TRACK_RESTORE };

int TrackKey(SIZEMOVE* sm, WORD vk)
{
    const INT16 step = (GetKeyState(VK_CONTROL) & 0x8000) ? 1 : kKeyStep;
    switch (vk) {
    case VK_RETURN:
        return TRACK_KEEP;
    case VK_ESCAPE:
        return TRACK_RESTORE;
    case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN:
        if (sm->fSize) {
            SizeKey(sm, vk, step);
        } else {
            POINT p = sm->cursor;
            p.x += vk == VK_LEFT ? -step : vk == VK_RIGHT ? step : 0;
            p.y += vk == VK_UP ? -step : vk == VK_DOWN ? step : 0;
            MoveCursor(sm, p);
            Follow(sm);
        }
        return TRACK_GOING;
    }
    return TRACK_GOING;
}

int TrackMouse(SIZEMOVE* sm, const MSG& m)
{
    switch (m.message) {
    case WM_MOUSEMOVE:
        if (sm->fSize && !sm->hit) {
            SizeMouseWithoutEdges(sm, m.pt);
        } else {
            sm->cursor = m.pt;
            Follow(sm);
        }
        return TRACK_GOING;
    case WM_LBUTTONUP:
        if (!sm->fButton)
            return TRACK_GOING;
        sm->cursor = m.pt;
        if (sm->hit || !sm->fSize)
            Follow(sm);
        return TRACK_KEEP;
    case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK:
        return sm->fButton ? TRACK_GOING : TRACK_KEEP;   // a click keeps what the mouse did
    }
    return TRACK_GOING;
}

bool IsLoopMouseMessage(UINT message)
{
    return (message >= WM_MOUSEMOVE && message <= WM_RBUTTONDBLCLK) || message == WM_NCLBUTTONDOWN ||
           message == WM_NCLBUTTONDBLCLK;
}

}  // namespace

MINMAXINFO WndMinMaxInfo(WND* w)
{
    // The platform's defaults: maximised, the window covers the screen with its sizing frame
    // beyond the edges (the caption stays on the screen); tracked, from the smallest frame up
    // to that size. The window may change any of them.
    FRAMEMETRICS f = FrameInsets(w->style, w->exStyle, false);
    const INT16 frameTop = f.bottom;   // the top inset less the caption
    QRect s = ScreenRect();
    MINMAXINFO mmi{};
    mmi.ptMaxSize = POINT{(INT16)(s.width() + f.left + f.right), (INT16)(s.height() + frameTop + f.bottom)};
    mmi.ptMaxPosition = POINT{(INT16)-f.left, (INT16)-frameTop};
    mmi.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMIN), GetSystemMetrics(SM_CYMIN)};
    mmi.ptMaxTrackSize = mmi.ptMaxSize;
    WndSend(w, WM_GETMINMAXINFO, 0, (LPARAM)&mmi);
    return mmi;
}

void SizeMoveLoop(WND* w, bool size, INT16 hit, const POINT* pressedAt)
{
    HWND h = w->hwnd;
    if (!(w->style & WS_VISIBLE) || (w->style & (WS_MINIMIZE | WS_MAXIMIZE)))
        return;
    if (size && !(w->style & WS_THICKFRAME))
        return;
    SIZEMOVE sm{};
    sm.hwnd = h;
    sm.fSize = size;
    const bool byButton = pressedAt != nullptr;
    sm.fButton = byButton;
    sm.limits = TrackLimits(h);
    if (!IsWindow(h))
        return;
    GetWindowRect(h, &sm.start);
    sm.base = sm.start;
    if (byButton) {
        sm.hit = size ? hit : HTCAPTION;
        sm.anchor = *pressedAt;   // the mouse may be well on by now
        sm.cursor = sm.anchor;
    } else {
        // From the keyboard (or the menu): the cursor goes to the middle of the caption for a
        // move, to the middle of the window for a size, shaped as four arrows.
        const RECT& r = sm.start;
        POINT p{(INT16)((r.left + r.right) / 2), (INT16)((r.top + r.bottom) / 2)};
        if (!size)
            p.y = (INT16)(r.top + FrameInsets(w->style, w->exStyle, false).left + GetSystemMetrics(SM_CYCAPTION) / 2);
        sm.hit = size ? 0 : HTCAPTION;
        sm.anchor = p;
        MoveCursor(&sm, p);
        QtSetCursorShape(w, Qt::SizeAllCursor);
    }
    SetCapture(h);
    QtTrackInput(w, true);

    int state = TRACK_GOING;
    // The button went up before the loop began (a quick drag): it ends where the cursor is.
    POINT releasedAt;
    if (byButton && QtLeftButtonReleased(w, &releasedAt)) {
        sm.cursor = releasedAt;
        Follow(&sm);
        state = TRACK_KEEP;
        MSG m;   // what the mouse did meanwhile belonged to the drag
        while (PeekMessage(&m, 0, WM_MOUSEMOVE, WM_RBUTTONDBLCLK, PM_REMOVE))
            ;
    }
    while (state == TRACK_GOING && IsWindow(h)) {
        MSG m;
        if (!PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
            if (!QtRealMode())
                break;   // a test has no more input for it
            WaitMessage();
            continue;
        }
        if (m.message == WM_QUIT) {
            PostQuitMessage((INT16)m.wParam);   // for the program's own loop
            break;
        }
        if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN)
            state = TrackKey(&sm, (WORD)m.wParam);
        else if (IsLoopMouseMessage(m.message))
            state = TrackMouse(&sm, m);
        else if (!IsLoopKeyMessage(m.message))
            DispatchMessage(&m);   // painting, timers and posted messages go on meanwhile
        // The window's own work while it was sized (a refit under the wait cursor) may have
        // taken the capture and let it go.
        if (state == TRACK_GOING && IsWindow(h) && GetCapture() != h)
            SetCapture(h);
    }
    if (state == TRACK_RESTORE && IsWindow(h)) {
        const RECT& r = sm.start;
        SetWindowPos(h, 0, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (GetCapture() == h)
        ReleaseCapture();
    if (WND* now = WndFromHandle(h)) {
        QtTrackInput(now, false);
        QtSetCursorShape(now, Qt::ArrowCursor);
    }
}
