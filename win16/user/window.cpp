// Window records: handles, creation and destruction in the classic message order, window
// words, titles and the window tree.
#include "win16/user/user_internal.h"
#include "win16/user/accessible.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace {

// Fixed handle for the desktop; AllocHandle never issues a handle below 0x0010, so no real window
// can collide with it.
const HWND DESKTOP_HWND = 0x0001;

// Owns every window record except the desktop's; erasing an entry frees its WND, so any WND
// pointer must be fetched again after a call that can send a message.
std::unordered_map<HWND, std::unique_ptr<WND>> windows;
// Top-level and popup windows share this list; new ones are inserted at the front, and hit testing
// and GW_HWNDFIRST take the front as topmost.
std::vector<HWND> topLevels;      // z-order, top first
HWND nextHandle = 0x0010;
// Lives outside the map and is rebuilt by each Win16DesktopWnd call.
WND desktop;
// Counts default-placed top-level windows so that each one steps diagonally from the last,
// repeating every eight.
int cascade = 0;

// Hands out the next free handle, skipping any that are still in the map.
HWND AllocHandle()
{
    for (;;) {
        HWND h = nextHandle++;
        // Once the counter wraps below 0x0010 it restarts there, so low handles, including the
        // desktop's, are never reused.
        if (nextHandle < 0x0010)
            nextHandle = 0x0010;
        if (h >= 0x0010 && !windows.count(h))
            return h;
    }
}

// Removes the handle from its parent's child list, or from the top-level list when the parent
// handle has no record.
void Unlink(WND* w)
{
    std::vector<HWND>* list = &topLevels;
    if (WND* p = WndFromHandle(w->parent))
        list = &p->children;
    list->erase(std::remove(list->begin(), list->end(), w->hwnd), list->end());
}

void SendParentNotify(WND* w, UINT event)
{
    // Up the chain of parents until a window that does not want it.
    WND* child = w;
    // Climbs from the window being created or destroyed while the current window is a child
    // without WS_EX_NOPARENTNOTIFY; each parent is told about the original window, never about the
    // intermediate one.
    while (WndIsChild(child) && !(child->exStyle & WS_EX_NOPARENTNOTIFY)) {
        WND* parent = WndFromHandle(child->parent);
        if (!parent)
            break;
        WndSend(parent, WM_PARENTNOTIFY, event, MAKELPARAM(w->hwnd, w->id));
        // A handler may destroy the original window or the parent; the walk stops instead of using
        // a freed record.
        if (!WndFromHandle(w->hwnd) || !WndFromHandle(parent->hwnd))
            break;
        child = parent;
    }
}

// Sends WM_DESTROY parent first, then to each child in turn, so a parent's handler still sees its
// children alive.
void SendDestroy(HWND h)
{
    WND* w = WndFromHandle(h);
    if (!w)
        return;
    WndSend(w, WM_DESTROY, 0, 0);
    w = WndFromHandle(h);
    if (!w)
        return;
    // The children are copied because a handler may destroy or reparent children while the loop
    // runs.
    std::vector<HWND> kids = w->children;
    for (HWND c : kids)
        SendDestroy(c);
}

// WM_NCDESTROY children first, then the record goes.
void FinalDestroy(HWND h)
{
    WND* w = WndFromHandle(h);
    if (!w)
        return;
    // Marked before the children go, so DestroyWindow refuses this window while its teardown is
    // under way.
    w->destroying = true;
    std::vector<HWND> kids = w->children;
    // Recursing first means the deepest windows get WM_NCDESTROY and lose their records before
    // their parents do.
    for (HWND c : kids)
        FinalDestroy(c);
    w = WndFromHandle(h);
    if (!w)
        return;
    TimerKillWindow(h);
    FocusWindowDestroyed(w);
    WndSend(w, WM_NCDESTROY, 0, 0);
    w = WndFromHandle(h);
    if (!w)
        return;
    AccWindowDestroyed(h);
    if (!WndIsChild(w))
        GetSystemMenu(h, TRUE);   // its system menu goes with it
    QueueRemoveWindow(h);
    PaintReleaseAllDCs(w);
    if (!WndIsChild(w))
        QtDestroyWidget(w);
    // Unlinking and erasing come last; after the erase the record is freed and w must not be
    // touched.
    Unlink(w);
    windows.erase(h);
}

HMENU ClassMenu(CLASSREC* c, HINSTANCE hInst)
{
    if (!c->wc.lpszMenuName)
        return 0;
    // A null hInst falls back to the class's own instance for loading the menu.
    return LoadMenu(hInst ? hInst : c->wc.hInstance, c->wc.lpszMenuName);
}

}  // namespace

WND* WndFromHandle(HWND hwnd)
{
    // The desktop has no map entry; its record is rebuilt here on every lookup.
    if (hwnd == DESKTOP_HWND)
        return Win16DesktopWnd();
    auto it = windows.find(hwnd);
    return it == windows.end() ? nullptr : it->second.get();
}

WND* Win16DesktopWnd()
{
    QRect s = ScreenRect();
    desktop.hwnd = DESKTOP_HWND;
    desktop.style = WS_VISIBLE | WS_CLIPCHILDREN;
    desktop.rcWindow = desktop.rcClient = RECT{0, 0, (INT16)s.width(), (INT16)s.height()};
    // Always left empty: top-level windows are kept in topLevels, not under the desktop.
    desktop.children.clear();
    return &desktop;
}

std::vector<HWND>& Win16TopLevelList()
{
    return topLevels;
}

bool WndIsChild(const WND* w)
{
    // Both WS_CHILD and a nonzero parent are needed; a WS_CHILD window with no parent handle
    // counts as top-level.
    return w && (w->style & WS_CHILD) && w->parent;
}

HWND Win16GetTopLevel(HWND hwnd)
{
    WND* w = WndFromHandle(hwnd);
    // The desktop has no top-level window of its own, so 0 is returned.
    if (!w || w->hwnd == DESKTOP_HWND)
        return 0;
    while (WndIsChild(w))
        w = WndFromHandle(w->parent);
    return w ? w->hwnd : 0;
}

// Top-level rectangles are in screen coordinates and child rectangles in their parent's client
// coordinates, so the origins of the ancestors' client areas are added up; a child whose rcClient
// starts at (5,5) in a parent whose client area starts at (100,40) on screen gives (105,45).
QPoint WndClientScreenOrigin(const WND* w)
{
    QPoint p(w->rcClient.left, w->rcClient.top);
    if (WndIsChild(w))
        if (WND* parent = WndFromHandle(w->parent))
            p += WndClientScreenOrigin(parent);
    return p;
}

// A child's window rectangle is also relative to its parent's client area, so the parent's client
// origin is added, not its window origin.
QPoint WndWindowScreenOrigin(const WND* w)
{
    QPoint p(w->rcWindow.left, w->rcWindow.top);
    if (WndIsChild(w))
        if (WND* parent = WndFromHandle(w->parent))
            p += WndClientScreenOrigin(parent);
    return p;
}

// Measured from the top-level window's outer corner, which is where its widget surface starts:
// with the top-level at (200,100) and a client origin on screen of (214,140), the result is
// (14,40).
QPoint WndClientSurfaceOrigin(const WND* w)
{
    WND* top = WndFromHandle(Win16GetTopLevel(w->hwnd));
    return WndClientScreenOrigin(w) - (top ? WndWindowScreenOrigin(top) : QPoint());
}

QPoint WndWindowSurfaceOrigin(const WND* w)
{
    WND* top = WndFromHandle(Win16GetTopLevel(w->hwnd));
    return WndWindowScreenOrigin(w) - (top ? WndWindowScreenOrigin(top) : QPoint());
}

// Starts from the window's own rectangle on the surface, then cuts it by each ancestor's client
// area and finally by the top-level's bounds; the result is empty when any of them hides it
// completely.
QRect WndVisibleSurfaceRect(const WND* w, bool client)
{
    const RECT& r = client ? w->rcClient : w->rcWindow;
    QRect rect(client ? WndClientSurfaceOrigin(w) : WndWindowSurfaceOrigin(w),
               QSize(r.right - r.left, r.bottom - r.top));
    const WND* a = w;
    while (WndIsChild(a)) {
        a = WndFromHandle(a->parent);
        if (!a)
            break;
        QRect pc(WndClientSurfaceOrigin(a),
                 QSize(a->rcClient.right - a->rcClient.left, a->rcClient.bottom - a->rcClient.top));
        rect &= pc;
    }
    WND* top = WndFromHandle(Win16GetTopLevel(w->hwnd));
    if (top)
        rect &= QRect(0, 0, top->rcWindow.right - top->rcWindow.left, top->rcWindow.bottom - top->rcWindow.top);
    return rect;
}

// Each window up the chain must have WS_VISIBLE, up to and including the top-level; a chain broken
// by a missing parent counts as hidden.
bool WndReallyVisible(const WND* w)
{
    while (w) {
        if (!(w->style & WS_VISIBLE))
            return false;
        if (!WndIsChild(w))
            return true;
        w = WndFromHandle(w->parent);
    }
    return false;
}

// Visits the window before its children, depth first; fn may destroy windows, so the record is
// fetched again and the child list is copied.
void WndForEachDescendant(WND* w, const std::function<void(WND*)>& fn)
{
    HWND h = w->hwnd;
    fn(w);
    w = WndFromHandle(h);
    if (!w)
        return;
    std::vector<HWND> kids = w->children;
    for (HWND c : kids)
        if (WND* cw = WndFromHandle(c))
            WndForEachDescendant(cw, fn);
}

// Tears down every record without sending any messages, then resets the handle counter and the
// cascade so the next window starts afresh.
void WndDestroyAllSilently()
{
    for (auto& [h, w] : windows) {
        AccWindowDestroyed(h);
        PaintReleaseAllDCs(w.get());
        if (!WndIsChild(w.get()))
            QtDestroyWidget(w.get());
    }
    windows.clear();
    topLevels.clear();
    nextHandle = 0x0010;
    cascade = 0;
}

HWND CreateWindow(LPCSTR className, LPCSTR title, DWORD style, INT16 x, INT16 y, INT16 cx, INT16 cy,
                  HWND parent, HMENU menu, HINSTANCE hInst, LPVOID param)
{
    return CreateWindowEx(0, className, title, style, x, y, cx, cy, parent, menu, hInst, param);
}

HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, INT16 x, INT16 y,
                    INT16 cx, INT16 cy, HWND parent, HMENU menu, HINSTANCE hInst, LPVOID param)
{
    CLASSREC* cls = ClassFind(hInst, className);
    if (!cls)
        return 0;
    // The desktop handle given as parent means no parent at all.
    if (parent == DESKTOP_HWND)
        parent = 0;
    WND* parentWnd = parent ? WndFromHandle(parent) : nullptr;
    if (parent && !parentWnd)
        return 0;
    // A child window needs a live parent.
    if ((style & WS_CHILD) && !parentWnd)
        return 0;
    if (!(style & (WS_CHILD | WS_POPUP)))
        style |= WS_CAPTION | WS_CLIPSIBLINGS;   // overlapped windows always have a caption

    auto rec = std::make_unique<WND>();
    WND* w = rec.get();
    w->hwnd = AllocHandle();
    w->cls = cls;
    w->proc = cls->wc.lpfnWndProc;
    w->hInstance = hInst;
    w->exStyle = exStyle;
    // The visible, minimised and maximised bits are applied later through ShowWindow, once
    // creation has succeeded.
    w->style = style & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
    w->extra.assign(cls->wc.cbWndExtra, 0);
    if (style & WS_CHILD) {
        w->parent = parent;
        // For a child, the menu argument is its control id.
        w->id = (WORD)menu;
    } else {
        // A top-level window's parent argument becomes its owner, lifted to the parent's top-level
        // window.
        w->owner = parentWnd ? Win16GetTopLevel(parent) : 0;
        w->menu = menu ? menu : ClassMenu(cls, hInst);
    }

    // Default places: cascaded on the work area for top-level windows.
    if (!(style & WS_CHILD)) {
        RECT work = Win16WorkArea();
        INT16 ww = work.right - work.left, wh = work.bottom - work.top;
        // With a step of 22, the tenth default window (cascade 9) goes to 9 % 8 = 1 step, i.e. 22
        // pixels right of and below the work area's corner.
        if (x == CW_USEDEFAULT) {
            INT16 step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
            x = work.left + step * (cascade % 8);
            y = work.top + step * (cascade % 8);
            cascade++;
        }
        if (cx == CW_USEDEFAULT) {
            // A 640 by 480 work area gives 480 by 360; cy is replaced only when cx is
            // CW_USEDEFAULT.
            cx = ww * 3 / 4;
            cy = wh * 3 / 4;
        }
    } else {
        if (x == CW_USEDEFAULT)
            x = y = 0;
        if (cx == CW_USEDEFAULT)
            cx = cy = 0;
    }

    HWND h = w->hwnd;
    // The record is registered before any message is sent, so handlers can find the window by its
    // handle during creation.
    windows[h] = std::move(rec);
    if (style & WS_CHILD)
        parentWnd->children.push_back(h);
    else
        topLevels.insert(topLevels.begin(), h);
    if (!(style & WS_CHILD))
        QtCreateWidget(w);

    CREATESTRUCT cs{};
    cs.lpCreateParams = param;
    cs.hInstance = hInst;
    cs.hMenu = (style & WS_CHILD) ? menu : w->menu;
    cs.hwndParent = parent;
    cs.style = (LONG)style;
    cs.lpszName = title;
    cs.lpszClass = className;
    cs.dwExStyle = exStyle;

    // Sizeable top-level windows may limit their size.
    if (!(style & WS_CHILD) && ((style & WS_THICKFRAME) || !(style & WS_POPUP))) {
        MINMAXINFO mmi = WndMinMaxInfo(w);
        if (!(w = WndFromHandle(h)))
            return 0;
        if (style & WS_THICKFRAME) {
            // The upper bound is raised to at least the minimum, since std::clamp needs the bounds
            // in order; with a minimum of 100 and a maximum of 80, any width becomes 100.
            cx = std::clamp(cx, mmi.ptMinTrackSize.x, std::max(mmi.ptMinTrackSize.x, mmi.ptMaxTrackSize.x));
            cy = std::clamp(cy, mmi.ptMinTrackSize.y, std::max(mmi.ptMinTrackSize.y, mmi.ptMaxTrackSize.y));
        }
    }
    if (cx < 0)
        cx = 0;
    if (cy < 0)
        cy = 0;
    // The client rectangle starts equal to the window rectangle; WndComputeClient narrows it after
    // WM_NCCREATE.
    w->rcWindow = RECT{x, y, (INT16)(x + cx), (INT16)(y + cy)};
    w->rcClient = w->rcWindow;
    cs.x = x;
    cs.y = y;
    cs.cx = cx;
    cs.cy = cy;
    PaintEnsureSurface(w);

    // A zero result from WM_NCCREATE aborts creation: the window gets WM_NCDESTROY but never
    // WM_DESTROY.
    if (!WndSend(w, WM_NCCREATE, 0, (LPARAM)&cs)) {
        FinalDestroy(h);
        return 0;
    }
    if (!(w = WndFromHandle(h)))
        return 0;
    w->created = true;
    WndComputeClient(w);
    if (!(w = WndFromHandle(h)))
        return 0;
    // When WM_CREATE returns -1, children made by the handler are destroyed with full messages
    // before the window's own final teardown.
    if (WndSend(w, WM_CREATE, 0, (LPARAM)&cs) == -1) {
        if ((w = WndFromHandle(h))) {
            std::vector<HWND> kids = w->children;
            for (HWND c : kids)
                DestroyWindow(c);
        }
        FinalDestroy(h);
        return 0;
    }
    if (!(w = WndFromHandle(h)))
        return 0;
    // Overlapped windows get their first WM_SIZE when first shown.
    if (style & (WS_CHILD | WS_POPUP)) {
        WndSendSizeMove(w);
        if (!(w = WndFromHandle(h)))
            return 0;
    }
    SendParentNotify(w, WM_CREATE);
    if (!IsWindow(h))
        return 0;
    if (style & WS_VISIBLE) {
        // WS_MAXIMIZE wins over WS_MINIMIZE when both are set.
        INT16 show = (style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : (style & WS_MINIMIZE) ? SW_SHOWMINIMIZED : SW_SHOW;
        ShowWindow(h, show);
    }
    AccNotify(EVENT_OBJECT_CREATE, h);
    // The handle is returned only if the window still exists after the show and the accessibility
    // event.
    return IsWindow(h) ? h : 0;
}

BOOL DestroyWindow(HWND hwnd)
{
    WND* w = WndFromHandle(hwnd);
    // The desktop cannot be destroyed, and a window already being torn down returns FALSE, which
    // stops re-entrant calls from handlers.
    if (!w || hwnd == DESKTOP_HWND || w->destroying)
        return FALSE;
    w->destroying = true;
    SendParentNotify(w, WM_DESTROY);
    // TRUE is returned even when a handler destroyed the window itself along the way.
    if (!(w = WndFromHandle(hwnd)))
        return TRUE;
    if (w->style & WS_VISIBLE) {
        // Children are hidden with ShowWindow; top-level windows are hidden through SetWindowPos
        // without activating, moving or reordering anything.
        if (WndIsChild(w))
            ShowWindow(hwnd, SW_HIDE);
        else
            SetWindowPos(hwnd, 0, 0, 0, 0, 0,
                         SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
        if (!(w = WndFromHandle(hwnd)))
            return TRUE;
    }
    FocusWindowDestroyed(w);
    // Every window in the subtree gets WM_DESTROY before any of them loses its record.
    SendDestroy(hwnd);
    // Owned windows go with their owner.
    if (!WndIsChild(w)) {
        // Owned windows are collected first, because destroying them changes topLevels.
        std::vector<HWND> owned;
        for (HWND t : topLevels)
            if (WND* o = WndFromHandle(t); o && o->owner == hwnd)
                owned.push_back(t);
        for (HWND o : owned)
            DestroyWindow(o);
    }
    FinalDestroy(hwnd);
    return TRUE;
}

BOOL IsWindow(HWND hwnd)
{
    return WndFromHandle(hwnd) != nullptr;
}

// ---- Window words ----

LONG GetWindowLong(HWND hwnd, INT16 index)
{
    WND* w = WndFromHandle(hwnd);
    if (!w)
        return 0;
    // Negative indexes are record fields; non-negative ones are byte offsets into the class's
    // extra window bytes.
    switch (index) {
    case GWL_STYLE: return (LONG)w->style;
    case GWL_EXSTYLE: return (LONG)w->exStyle;
    // Always 0; the procedure is read through GetWindowProc.
    case GWL_WNDPROC: return 0;   // a pointer does not fit: GetWindowProc
    case GWW_ID: return w->id;
    case GWW_HINSTANCE: return w->hInstance;
    case GWW_HWNDPARENT: return WndIsChild(w) ? w->parent : w->owner;
    }
    // The four bytes must fit inside the extra bytes: with cbWndExtra 6, index 2 reads bytes 2 to
    // 5, while index 3 returns 0.
    if (index < 0 || index + 4 > (int)w->extra.size())
        return 0;
    LONG v;
    std::memcpy(&v, &w->extra[index], 4);
    return v;
}

LONG SetWindowLong(HWND hwnd, INT16 index, LONG value)
{
    WND* w = WndFromHandle(hwnd);
    if (!w)
        return 0;
    // A change to any of these bits marks the frame stale so the non-client area is recomputed.
    DWORD frameBits = WS_CAPTION | WS_THICKFRAME | WS_BORDER | WS_DLGFRAME | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    // A control's WS_GROUP and WS_TABSTOP are the bits of the minimise and maximise boxes:
    // a radio button that moves the tab stop must not redraw as if its frame changed.
    if (w->style & WS_CHILD)
        frameBits &= ~(WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
    LONG old;
    switch (index) {
    case GWL_STYLE:
        old = (LONG)w->style;
        w->style = (DWORD)value;
        // Only bits that actually change count; rewriting the same style leaves the frame alone.
        if ((old ^ value) & frameBits)
            w->frameStale = true;
        return old;
    case GWL_EXSTYLE:
        old = (LONG)w->exStyle;
        w->exStyle = (DWORD)value;
        if ((old ^ value) & WS_EX_DLGMODALFRAME)
            w->frameStale = true;
        return old;
    case GWL_WNDPROC:
        return 0;
    case GWW_ID:
    case GWW_HINSTANCE:
    case GWW_HWNDPARENT:
        // These word fields go through SetWindowWord, so only the low 16 bits of value are kept.
        return SetWindowWord(hwnd, index, (WORD)value);
    }
    if (index < 0 || index + 4 > (int)w->extra.size())
        return 0;
    std::memcpy(&old, &w->extra[index], 4);
    std::memcpy(&w->extra[index], &value, 4);
    return old;
}

WORD GetWindowWord(HWND hwnd, INT16 index)
{
    WND* w = WndFromHandle(hwnd);
    if (!w)
        return 0;
    // Negative indexes are read as record fields through GetWindowLong and truncated to 16 bits.
    if (index < 0)
        return (WORD)GetWindowLong(hwnd, index);
    if (index + 2 > (int)w->extra.size())
        return 0;
    WORD v;
    std::memcpy(&v, &w->extra[index], 2);
    return v;
}

WORD SetWindowWord(HWND hwnd, INT16 index, WORD value)
{
    WND* w = WndFromHandle(hwnd);
    if (!w)
        return 0;
    WORD old;
    switch (index) {
    case GWW_ID:
        old = w->id;
        w->id = value;
        return old;
    case GWW_HINSTANCE:
        old = w->hInstance;
        w->hInstance = value;
        return old;
    case GWW_HWNDPARENT:
        // A child keeps its parent; its current parent is returned.
        if (WndIsChild(w))
            return w->parent;   // SetParent moves children
        old = w->owner;
        w->owner = value;
        return old;
    }
    if (index < 0 || index + 2 > (int)w->extra.size())
        return 0;
    std::memcpy(&old, &w->extra[index], 2);
    std::memcpy(&w->extra[index], &value, 2);
    return old;
}

WNDPROC GetWindowProc(HWND hwnd)
{
    WND* w = WndFromHandle(hwnd);
    return w ? w->proc : nullptr;
}

WNDPROC SetWindowProc(HWND hwnd, WNDPROC proc)
{
    WND* w = WndFromHandle(hwnd);
    // A null procedure is refused and leaves the old one in place.
    if (!w || !proc)
        return nullptr;
    WNDPROC old = w->proc;
    w->proc = proc;
    return old;
}

// ---- Titles ----

void SetWindowText(HWND hwnd, LPCSTR text)
{
    if (WND* w = WndFromHandle(hwnd))
        WndSend(w, WM_SETTEXT, 0, (LPARAM)(text ? text : ""));
}

INT16 GetWindowText(HWND hwnd, LPSTR buffer, INT16 cchMax)
{
    WND* w = WndFromHandle(hwnd);
    if (!w || !buffer || cchMax <= 0)
        return 0;
    // Cleared first so the buffer holds an empty string even if the handler copies nothing.
    buffer[0] = 0;
    return (INT16)WndSend(w, WM_GETTEXT, cchMax, (LPARAM)buffer);
}

INT16 GetWindowTextLength(HWND hwnd)
{
    WND* w = WndFromHandle(hwnd);
    return w ? (INT16)WndSend(w, WM_GETTEXTLENGTH, 0, 0) : 0;
}

// ---- The tree ----

HWND GetParent(HWND hwnd)
{
    WND* w = WndFromHandle(hwnd);
    if (!w)
        return 0;
    if (WndIsChild(w))
        return w->parent;
    // Overlapped windows report no parent; popups report their owner.
    return (w->style & WS_POPUP) ? w->owner : 0;
}

HWND SetParent(HWND child, HWND parent)
{
    WND* w = WndFromHandle(child);
    WND* p = parent ? WndFromHandle(parent) : nullptr;
    // Only child windows can move, only under a live window that is neither the window itself nor
    // one of its descendants, since either would make a cycle.
    if (!w || (parent && !p) || !WndIsChild(w) || !p || p == w || IsChild(child, parent))
        return 0;
    HWND old = w->parent;
    Unlink(w);
    w->parent = parent;
    // Put at the front of the new parent's child list, which hit testing treats as topmost.
    p->children.insert(p->children.begin(), child);
    if (WND* op = WndFromHandle(old))
        PaintInvalidate(op, QRegion(0, 0, op->rcClient.right - op->rcClient.left,
                                    op->rcClient.bottom - op->rcClient.top), true, true);
    PaintInvalidate(w, QRegion(0, 0, 0x7fff, 0x7fff), true, true);
    return old;
}

static std::vector<HWND>* SiblingList(WND* w)
{
    if (WndIsChild(w))
        if (WND* p = WndFromHandle(w->parent))
            return &p->children;
    // Top-level and popup windows are siblings of one another in topLevels.
    return &topLevels;
}

HWND GetWindow(HWND hwnd, UINT relation)
{
    WND* w = WndFromHandle(hwnd);
    if (!w)
        return 0;
    if (relation == GW_CHILD) {
        // The desktop's first child is the topmost top-level window.
        if (hwnd == DESKTOP_HWND)
            return topLevels.empty() ? 0 : topLevels.front();
        return w->children.empty() ? 0 : w->children.front();
    }
    if (relation == GW_OWNER)
        return WndIsChild(w) ? 0 : w->owner;
    std::vector<HWND>* list = SiblingList(w);
    if (list->empty())
        return 0;
    auto it = std::find(list->begin(), list->end(), hwnd);
    switch (relation) {
    case GW_HWNDFIRST: return list->front();
    case GW_HWNDLAST: return list->back();
    // Order follows the sibling list: next moves toward the bottom of the z-order, and the last
    // window has none.
    case GW_HWNDNEXT: return (it == list->end() || it + 1 == list->end()) ? 0 : *(it + 1);
    case GW_HWNDPREV: return (it == list->end() || it == list->begin()) ? 0 : *(it - 1);
    }
    return 0;
}

HWND GetDesktopWindow()
{
    return DESKTOP_HWND;
}

// Scans top-level windows from the top of the z-order and returns the first match; a null class
// name or title matches any window.
HWND FindWindow(LPCSTR className, LPCSTR title)
{
    for (HWND h : topLevels) {
        WND* w = WndFromHandle(h);
        if (!w)
            continue;
        // An integer class name is compared as an atom; a string is compared by name, ignoring
        // case.
        if (className && !(IS_INTRESOURCE(className) ? w->cls->atom == (ATOM)(uintptr_t)className
                                                      : lstrcmpi(w->cls->name.c_str(), className) == 0))
            continue;
        if (title && lstrcmpi(w->title.c_str(), title) != 0)
            continue;
        return h;
    }
    return 0;
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam)
{
    if (!proc)
        return FALSE;
    // Handles destroyed by an earlier callback are skipped; a FALSE from proc stops the loop and
    // is returned.
    std::vector<HWND> snapshot = topLevels;   // the callback may create or destroy windows
    for (HWND h : snapshot)
        if (IsWindow(h) && !proc(h, lParam))
            return FALSE;
    return TRUE;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam)
{
    WND* p = WndFromHandle(parent);
    if (!p || !proc)
        return FALSE;
    std::vector<HWND> all;
    // The whole subtree is collected depth first before any callback runs, so windows made during
    // the enumeration are not visited.
    std::function<void(WND*)> collect = [&](WND* w) {
        for (HWND c : w->children) {
            all.push_back(c);
            if (WND* cw = WndFromHandle(c))
                collect(cw);
        }
    };
    collect(p);
    for (HWND h : all)
        if (IsWindow(h) && !proc(h, lParam))
            return FALSE;
    return TRUE;
}

BOOL IsChild(HWND parent, HWND hwnd)
{
    WND* w = WndFromHandle(hwnd);
    // Matches at any depth; the climb stops at the first ancestor that is not a child.
    while (WndIsChild(w)) {
        if (w->parent == parent)
            return TRUE;
        w = WndFromHandle(w->parent);
    }
    return FALSE;
}

HWND Win16WindowFromPoint(POINT screen)
{
    QPoint pt(screen.x, screen.y);
    // The first visible top-level window containing the point wins, then the search goes down
    // through visible children.
    for (HWND h : topLevels) {
        WND* w = WndFromHandle(h);
        if (!w || !(w->style & WS_VISIBLE))
            continue;
        QRect r(w->rcWindow.left, w->rcWindow.top, w->rcWindow.right - w->rcWindow.left,
                w->rcWindow.bottom - w->rcWindow.top);
        if (!r.contains(pt))
            continue;
        // Down the children that contain the point, top of the z-order first.
        for (;;) {
            WND* hit = nullptr;
            // Among siblings, the first one in the child list containing the point is taken as
            // topmost.
            for (HWND c : w->children) {
                WND* cw = WndFromHandle(c);
                if (!cw || !(cw->style & WS_VISIBLE))
                    continue;
                QPoint o = WndWindowScreenOrigin(cw);
                QRect cr(o, QSize(cw->rcWindow.right - cw->rcWindow.left, cw->rcWindow.bottom - cw->rcWindow.top));
                if (cr.contains(pt)) {
                    hit = cw;
                    break;
                }
            }
            // No child holds the point, so this window is the deepest hit.
            if (!hit)
                return w->hwnd;
            w = hit;
        }
    }
    return 0;
}

HMENU Win16GetWindowMenu(HWND hwnd)
{
    WND* w = WndFromHandle(hwnd);
    // Child windows have no menu bar, so 0 is returned for them.
    return w && !(w->style & WS_CHILD) ? w->menu : 0;
}

void Win16SetWindowMenuField(HWND hwnd, HMENU menu)
{
    WND* w = WndFromHandle(hwnd);
    if (!w || (w->style & WS_CHILD) || w->menu == menu)
        return;
    // Only adding or removing the bar changes the client area's size; swapping one menu for
    // another only needs the non-client area redrawn.
    bool barChanges = (w->menu != 0) != (menu != 0);
    w->menu = menu;
    w->ncDirty = true;
    if (barChanges)
        w->frameStale = true;   // the next SetWindowPos, InvalidateRect or DrawMenuBar recomputes it
    // Wakes the message queue so the pending frame work gets done.
    QueueWake();
}
