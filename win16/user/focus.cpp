// Activation (WM_NCACTIVATE, WM_ACTIVATE), focus (WM_KILLFOCUS, WM_SETFOCUS), capture and
// enabling.
#include "win16/user/user_internal.h"
#include "win16/user/accessible.h"

#include <algorithm>

namespace {

// The window holding the activation; FocusActivate sets it, and FocusWindowDestroyed or the test
// reset clear it.
HWND active = 0;
HWND focus = 0;
HWND capture = 0;

bool Within(HWND root, HWND h)
{
    return h && (h == root || IsChild(root, h));
}

bool Usable(WND* w)
{
    return w && !w->destroying && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED);
}

// Climbs from w through its parents until a top-level window, so a child whose own style is
// enabled still counts as disabled under a disabled parent.
bool DisabledChain(WND* w)
{
    for (; w; w = WndIsChild(w) ? WndFromHandle(w->parent) : nullptr)
        if (w->style & WS_DISABLED)
            return true;
    return false;
}

}  // namespace

// Each message handler may destroy windows or activate another, so after every send the window is
// looked up again and the function stops if `active` no longer names hwnd. With hwnd 0, the old
// window is only deactivated and focus inside it is dropped.
void FocusActivate(HWND hwnd, bool fromHost)
{
    HWND old = active;
    if (hwnd == old)
        return;
    // Set before any message, so a reentrant call for the same window returns at once.
    active = hwnd;
    if (WND* o = WndFromHandle(old)) {
        BOOL iconic = (o->style & WS_MINIMIZE) ? TRUE : FALSE;
        WndSend(o, WM_NCACTIVATE, FALSE, 0);
        if ((o = WndFromHandle(old)))
            WndSend(o, WM_ACTIVATE, WA_INACTIVE, MAKELPARAM(hwnd, iconic));
    }
    WND* w = WndFromHandle(hwnd);
    if (!w || active != hwnd) {
        if (!w && Within(old, focus))
            SetFocus(0);
        return;
    }
    // Moves the window to the front of the top-level list, the order FocusActivateOther searches
    // for the topmost usable window.
    auto& list = Win16TopLevelList();
    list.erase(std::remove(list.begin(), list.end(), hwnd), list.end());
    list.insert(list.begin(), hwnd);
    WndSend(w, WM_NCACTIVATE, TRUE, 0);
    if ((w = WndFromHandle(hwnd)))
        WndSend(w, WM_ACTIVATE, WA_ACTIVE, MAKELPARAM(old, (w->style & WS_MINIMIZE) ? 1 : 0));
    if (!(w = WndFromHandle(hwnd)) || active != hwnd)
        return;
    // A minimized window gets no focus, and focus already inside the window stays where it is.
    if (!Within(hwnd, focus) && !(w->style & WS_MINIMIZE))
        SetFocus(hwnd);
    // A host-driven activation is not pushed back to the widget.
    if (!fromHost && (w = WndFromHandle(hwnd)))
        WndApplyToWidget(w);
}

// Someone else takes the activation from `leaving`: its owner, else the topmost usable window.
void FocusActivateOther(HWND leaving)
{
    if (active != leaving)
        return;
    WND* l = WndFromHandle(leaving);
    HWND next = 0;
    if (l && Usable(WndFromHandle(l->owner)))
        next = l->owner;
    if (!next)
        for (HWND h : Win16TopLevelList())
            if (h != leaving && Usable(WndFromHandle(h))) {
                next = h;
                break;
            }
    // next may be 0, which clears the activation and drops any focus left in `leaving`.
    FocusActivate(next, false);
}

// Only a usable top-level window is restored; the remembered child gets the focus only if it is
// still inside, visible and not under a disabled ancestor.
void FocusRestore(HWND hwnd, HWND focusChild)
{
    WND* w = WndFromHandle(hwnd);
    if (!Usable(w) || WndIsChild(w))
        return;
    if (active != hwnd)
        FocusActivate(hwnd, false);
    else
        WndApplyToWidget(w);   // ours already: the window system must hear it again
    if (active == hwnd && focusChild && Within(hwnd, focusChild) && IsWindowVisible(focusChild) &&
        !DisabledChain(WndFromHandle(focusChild)))
        SetFocus(focusChild);
}

// The owner's top level is disabled only when it was enabled, and only then recorded, so
// Win16ModalEnd re-enables just what was disabled here.
MODALSTATE Win16ModalBegin(HWND owner)
{
    MODALSTATE s;
    s.active = active;
    s.focus = focus;
    HWND top = owner ? Win16GetTopLevel(owner) : 0;
    if (top && IsWindowEnabled(top)) {
        EnableWindow(top, FALSE);
        s.top = top;
    }
    // The owner's caption shows that the keyboard is elsewhere.
    if (WND* a = WndFromHandle(active))
        WndSend(a, WM_NCACTIVATE, FALSE, 0);
    return s;
}

void Win16ModalEnd(const MODALSTATE& s)
{
    // The top may have been destroyed while the modal loop ran.
    if (s.top && IsWindow(s.top))
        EnableWindow(s.top, TRUE);
    if (WND* a = WndFromHandle(s.active))
        if (active == s.active)
            WndSend(a, WM_NCACTIVATE, TRUE, 0);
    FocusRestore(s.active, s.focus);
}

void FocusWindowDestroyed(WND* w)
{
    HWND h = w->hwnd;
    if (Within(h, capture)) {
        capture = 0;
        CursorCaptureChanged();
    }
    // The activation moves first, since that may already move the focus out of the dying tree.
    if (!WndIsChild(w) && active == h)
        FocusActivateOther(h);
    if (Within(h, focus)) {
        WND* parent = WndIsChild(w) ? WndFromHandle(w->parent) : nullptr;
        if (parent && !parent->destroying)
            SetFocus(parent->hwnd);
        else if (Within(h, focus))
            focus = 0;   // the whole tree goes: nobody to tell
    }
    // Leaves `active` cleared when the destroyed window still holds it after the steps above.
    if (active == h)
        active = 0;
}

HWND SetActiveWindow(HWND hwnd)
{
    HWND old = active;
    WND* w = WndFromHandle(hwnd);
    if (!w || hwnd == GetDesktopWindow())
        return 0;
    HWND top = Win16GetTopLevel(hwnd);
    if (!top)
        return 0;
    FocusActivate(top, false);
    return old;
}

HWND GetActiveWindow()
{
    return active;
}

// Focusing a window in an inactive top level first activates it, and that activation can itself
// call SetFocus on the top level; so for an edit in an inactive dialog, the dialog briefly gets
// focus, then the code below moves it to the edit.
HWND SetFocus(HWND hwnd)
{
    HWND old = focus;
    if (hwnd) {
        WND* w = WndFromHandle(hwnd);
        if (!w || hwnd == GetDesktopWindow() || DisabledChain(w))
            return 0;
        if (hwnd == focus)
            return old;
        HWND top = Win16GetTopLevel(hwnd);
        if (top != active) {
            FocusActivate(top, false);
            if (!IsWindow(hwnd))
                return old;
            if (focus == hwnd)
                return old;
        }
    } else if (!focus) {
        return 0;
    }
    HWND previous = focus;
    // Assigned before WM_KILLFOCUS, so the handler sees the new focus; if it moves focus
    // elsewhere, WM_SETFOCUS and the accessibility event are skipped.
    focus = hwnd;
    if (WND* p = WndFromHandle(previous))
        WndSend(p, WM_KILLFOCUS, hwnd, 0);
    if (focus == hwnd)
        if (WND* w = WndFromHandle(hwnd))
            WndSend(w, WM_SETFOCUS, previous, 0);
    if (hwnd && focus == hwnd)
        AccNotify(EVENT_OBJECT_FOCUS, hwnd);
    return old;
}

HWND GetFocus()
{
    return focus;
}

HWND SetCapture(HWND hwnd)
{
    HWND old = capture;
    // A handle that is not a window clears the capture instead.
    capture = IsWindow(hwnd) ? hwnd : 0;
    CursorCaptureChanged();
    return old;
}

void ReleaseCapture()
{
    capture = 0;
    CursorCaptureChanged();
}

HWND GetCapture()
{
    return capture;
}

// Returns the earlier disabled state; on disabling, focus and capture inside the window are
// dropped before WM_ENABLE, and w is fetched again because those steps may destroy it.
BOOL EnableWindow(HWND hwnd, BOOL enable)
{
    WND* w = WndFromHandle(hwnd);
    if (!w)
        return FALSE;
    BOOL wasDisabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
    if (enable && wasDisabled) {
        w->style &= ~WS_DISABLED;
        WndSend(w, WM_ENABLE, TRUE, 0);
    } else if (!enable && !wasDisabled) {
        w->style |= WS_DISABLED;
        if (Within(hwnd, focus))
            SetFocus(0);
        if (Within(hwnd, capture))
            ReleaseCapture();
        if ((w = WndFromHandle(hwnd)))
            WndSend(w, WM_ENABLE, FALSE, 0);
    }
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd)
{
    WND* w = WndFromHandle(hwnd);
    return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

void FocusResetForTests()
{
    active = focus = capture = 0;
}
