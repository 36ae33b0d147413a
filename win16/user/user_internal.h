// USER's window core as the rest of USER (menus, dialogs, message boxes) and the Qt glue see it.
#pragma once

#include "win16/kernel/kernel_internal.h"

#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QRegion>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

class QWidget;
class Win16Window;

// ---- Seams for the other USER developers ----

// A window class's own record for each of its windows, by handle: attached when the window is
// made (WM_NCCREATE, or WM_INITDIALOG for a dialog), detached at WM_NCDESTROY. STATE is the
// record itself, kept here, or a pointer to one the caller keeps (a dialog's frame on the
// stack); Of answers nullptr for a window without one.
template <typename STATE>
class WindowStates {
public:
    using Record = std::remove_pointer_t<STATE>;

    Record* Attach(HWND hwnd, STATE state = STATE())
    {
        STATE& kept = states_.insert_or_assign(hwnd, std::move(state)).first->second;
        if constexpr (std::is_pointer_v<STATE>)
            return kept;
        else
            return &kept;
    }
    void Detach(HWND hwnd) { states_.erase(hwnd); }
    void Clear() { states_.clear(); }
    Record* Of(HWND hwnd)
    {
        auto it = states_.find(hwnd);
        if (it == states_.end())
            return nullptr;
        if constexpr (std::is_pointer_v<STATE>)
            return it->second;
        else
            return &it->second;
    }

private:
    std::unordered_map<HWND, STATE> states_;
};

struct WND;                                   // a window record
WND* WndFromHandle(HWND hwnd);                // nullptr for 0, stale or foreign handles

// The Qt window behind the top-level window of hwnd (hwnd itself or its top-level ancestor),
// or nullptr (test mode windows have one too, but it is never shown).
QWidget* Win16TopLevelWidget(HWND hwnd);
HWND Win16GetTopLevel(HWND hwnd);             // hwnd itself when it is not a child

// A nested GetMessage/TranslateMessage/DispatchMessage loop that runs while keepRunning()
// answers true. WM_QUIT ends it and stays queued for the outer loop. In test mode it also
// ends as soon as the queue is empty, since no person will add anything.
void Win16RunModalLoop(const std::function<bool()>& keepRunning);

// The menu bar line in window coordinates (0,0 = top-left of the window rectangle),
// empty when the window shows no menu bar.
RECT Win16MenuBarRect(HWND hwnd);
// The frame (caption, buttons, menu bar, borders) is drawn again at the next paint.
void Win16InvalidateNonClient(HWND hwnd);
// Draws the frame at once (for example while a menu title is highlighted).
void Win16PaintNonClientNow(HWND hwnd);

// The menu stored in the window record. When the bar appears or disappears the frame is
// recomputed by the next SetWindowPos (SWP_FRAMECHANGED or not), InvalidateRect or
// Win16InvalidateNonClient: WM_NCCALCSIZE, then WM_SIZE when the client area changes.
HMENU Win16GetWindowMenu(HWND hwnd);
void Win16SetWindowMenuField(HWND hwnd, HMENU menu);

// The usable part of the screen (without panels and docks), in screen coordinates: of the
// monitor that holds the active window (else our topmost window).
RECT Win16WorkArea();
// The monitor that holds hwnd (or, while hwnd is hidden, its owner), and its usable part;
// the monitor that holds most of a rectangle, else the nearest one.
RECT Win16MonitorRect(HWND hwnd);
RECT Win16WorkAreaOf(HWND hwnd);
RECT Win16WorkAreaOfRect(const RECT& r);
// A window whose caption has no grip on any monitor: the corner that brings it onto the
// nearest one with its size kept (false: it may stay).
bool Win16PlaceOnMonitor(const RECT& window, POINT* corner);
// A point on no monitor taken to the nearest point of the nearest one, as the cursor can go
// nowhere else. Monitors of different scales leave gaps between them in desktop pixels,
// where the window system would place a point on whichever monitor it chose.
POINT Win16PointOnMonitor(POINT p);

// System control classes ("BUTTON", "EDIT", ...): the registrar runs now and again after
// every reset of USER, which forgets all classes. Registering the same function twice is a no-op.
void Win16AddSystemClassRegistrar(void (*registrar)());

// Cursors: the Qt shape of a cursor handle (arrow for unknown handles, blank for 0).
int Win16CursorShape(HCURSOR cursor);         // a Qt::CursorShape value
HCURSOR Win16CurrentCursor();

// The backing image of hwnd's top-level window and where hwnd's client (0,0) lies in it.
// Drawing there directly needs Win16FlushToScreen afterwards. nullptr when hwnd is invalid.
QImage* Win16WindowSurface(HWND hwnd, QPoint* clientOrigin);
void Win16FlushToScreen(HWND hwnd);           // repaints the Qt window from the backing image

// A modal window of the window system's own (a box or chooser drawn by Qt) over `owner`:
// Begin disables the owner's top-level window and remembers who had the keyboard; End enables
// it again and gives the keyboard back to that window and its focus child, whatever the window
// system did with it meanwhile.
struct MODALSTATE {
    HWND top = 0;             // the owner's top-level window, disabled by Begin (0: none)
    HWND active = 0;
    HWND focus = 0;
};
MODALSTATE Win16ModalBegin(HWND owner);
void Win16ModalEnd(const MODALSTATE& state);

// The window under a screen point (deepest visible child), 0 when none of ours.
HWND Win16WindowFromPoint(POINT screen);

// ---- Private to the window core (win16/user and win16/qt) below this line ----

struct CLASSREC {
    WNDCLASS wc{};             // lpszClassName/lpszMenuName point into the strings below
    std::string name;
    std::string menuName;      // empty when the menu is given by number (menuId)
    WORD menuId = 0;
    ATOM atom = 0;
    bool system = false;       // registered by a system class registrar
    std::vector<BYTE> extra;
};

struct WND {
    HWND hwnd = 0;
    CLASSREC* cls = nullptr;
    WNDPROC proc = nullptr;
    HINSTANCE hInstance = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    std::string title;
    HWND parent = 0;           // children: the parent; top-level windows: 0
    HWND owner = 0;            // top-level windows: the owner
    std::vector<HWND> children;   // z-order, top first (new children go to the bottom)
    WORD id = 0;               // child id
    HMENU menu = 0;            // top-level menu bar
    RECT rcWindow{};           // parent's client coordinates (screen for top-level windows)
    RECT rcClient{};           // same coordinates
    RECT rcRestore{};          // normal rectangle while minimised or maximised
    std::vector<BYTE> extra;

    bool hadSize = false;      // a WM_SIZE has been sent
    bool created = false;      // WM_NCCREATE done
    bool destroying = false;
    bool frameStale = false;   // the style changed since the frame was computed
    bool activeCaption = false;
    bool restoreMaximized = false;   // minimised from the maximised state

    // painting
    QRegion update;            // client coordinates
    bool erase = false;
    bool ncDirty = false;

    // top-level windows only
    std::unique_ptr<QImage> surface;
    bool surfaceStale = false; // resize the image when the last context is released
    std::vector<HDC> dcs;      // contexts handed out on this window
    QPointer<Win16Window> widget;
};

// Records (window.cpp)
std::vector<HWND>& Win16TopLevelList();       // z-order, top first
WND* Win16DesktopWnd();
bool WndIsChild(const WND* w);                // WS_CHILD with a parent
QPoint WndClientScreenOrigin(const WND* w);   // screen position of the client (0,0)
QPoint WndWindowScreenOrigin(const WND* w);
QPoint WndClientSurfaceOrigin(const WND* w);  // client (0,0) in the top-level's image
QPoint WndWindowSurfaceOrigin(const WND* w);
QRect WndVisibleSurfaceRect(const WND* w, bool client);   // clipped by the ancestors
bool WndReallyVisible(const WND* w);          // it and all its ancestors
void WndForEachDescendant(WND* w, const std::function<void(WND*)>& fn);   // pre-order
void WndDestroyAllSilently();

// Classes (class.cpp)
CLASSREC* ClassFind(HINSTANCE hInst, LPCSTR name);
void ClassResetForTests();

// Frame (nonclient.cpp)
struct FRAMEMETRICS { INT16 left, top, right, bottom; };
FRAMEMETRICS FrameInsets(DWORD style, DWORD exStyle, bool menuBar);
bool WndHasMenuBar(const WND* w);
void WndComputeClient(WND* w);                // WM_NCCALCSIZE
void NcPaint(WND* w);
INT16 NcHitTest(WND* w, POINT screen);
void NcButtonDown(WND* w, INT16 hit, POINT screen, bool doubleClick);
// The system menu of a window with WS_SYSMENU, under its system box; the choice is posted
// as WM_SYSCOMMAND.
void NcTrackSystemMenu(WND* w);
// What the window's state allows of a system command (SC_MINIMIZE, SC_RESTORE, ...).
bool NcSystemCommandAllowed(const WND* w, UINT cmd);
// The caption bar and its boxes in window coordinates; empty where the window has none.
struct NCCAPTION { RECT bar, sysBox, minBox, maxBox; };
NCCAPTION NcCaptionParts(const WND* w);
LRESULT NcCalcSizeDefault(WND* w, RECT* r);

// Moving and sizing by the layer (sizemove.cpp): with the button held since pressedAt (hit:
// the edges, HTCAPTION for a move), or (null) from the keyboard and the mouse without a button.
void SizeMoveLoop(WND* w, bool size, INT16 hit, const POINT* pressedAt);
MINMAXINFO WndMinMaxInfo(WND* w);            // the defaults, then WM_GETMINMAXINFO
bool NcHasFrame(const WND* w);

// Position (window_pos.cpp)
void WndSetPos(WND* w, HWND after, INT16 x, INT16 y, INT16 cx, INT16 cy, UINT flags);
void WndRecomputeFrame(WND* w);               // after a style or menu change
void WndHostGeometryChanged(HWND hwnd, const QRect& geometry);    // the window system moved it
void WndHostStateChanged(HWND hwnd, bool minimized, bool maximized);
void WndSendSizeMove(WND* w);
void WndApplyToWidget(WND* w);

// Messages (message.cpp)
LRESULT WndSend(WND* w, UINT msg, WPARAM wParam, LPARAM lParam);

// Queue (queue.cpp)
// shiftState: the modifiers with the message (SHIFTSTATE_...); text: what Qt says the key types
enum { SHIFTSTATE_SHIFT = 1, SHIFTSTATE_CTRL = 2, SHIFTSTATE_ALT = 4, SHIFTSTATE_CAPS = 8 };
void QueueInput(const MSG& msg, BYTE shiftState, const QString& text = QString());
void QueuePostFront(const MSG& msg);          // TranslateMessage's WM_CHAR comes next
void QueueRemoveWindow(HWND hwnd);
void QueueResetForTests();
void QueueWake();

// Timers (timer.cpp)
DWORD TimerNow();                             // the timers' clock, ms
bool TimerTakeDue(HWND filter, UINT first, UINT last, MSG* msg, bool remove);
int32_t TimerMsUntilNext();                     // -1 when no timer runs
void TimerKillWindow(HWND hwnd);
void TimerMakeAllDue();
void TimerAdvanceClock(DWORD ms);
bool TimerProcIsLive(TIMERPROC proc);
void TimerResetForTests();

// Input (input.cpp)
void InputKey(WORD vkey, bool down, bool autoRepeat, BYTE shiftState, const QString& text);
void InputChar(WORD ch);                      // a character without a key (input methods)
void InputText(const QString& text);          // what such a key types
// kind: 0 down, 1 up, 2 move, 3 double click. `given`: a test's window, used directly when the
// window system could not have found it (hidden).
void InputMouse(HWND topLevel, QPoint windowPoint, UINT button, int kind, WORD keys, HWND given = 0);
void InputWheel(HWND topLevel, QPoint windowPoint, INT16 delta);   // WM_MOUSEWHEEL
void InputApplyKeyState(const MSG& msg, BYTE shiftState, const QString& text);
// The window that has the keyboard now (the focus, else the active window), 0 when it or its
// top-level window is disabled.
HWND InputKeyboardTarget();
void InputResetForTests();
WORD InputCharForKey(WORD vkey, BYTE shiftState, const QString& text);   // 0: none
bool InputAltWasAlone();                      // Alt went down and up without another key

// Focus (focus.cpp)
void FocusWindowDestroyed(WND* w);
void FocusActivate(HWND hwnd, bool fromHost);
void FocusActivateOther(HWND leaving);        // the owner or the topmost usable window
void FocusRestore(HWND active, HWND focus);   // after a modal window: the keyboard back to them
void FocusResetForTests();

// Cursor (cursor.cpp)
void CursorCaptureChanged();
void CursorResetForTests();
void CursorSetTestPos(POINT screen);

// Paint (paint.cpp)
void PaintInvalidate(WND* w, const QRegion& region, bool erase, bool children);
bool PaintNeeded(const WND* w);
HWND PaintFindWindow(HWND filter);            // parents before children
void PaintEnsureSurface(WND* w);
void PaintReleaseAllDCs(WND* w);
void PaintResetForTests();

// Screen (screen.cpp)
QRect ScreenRect();                           // every monitor together
void ScreenResetForTests();
// Test mode's screens, set by the testing library: monitors (workAreas may be null, ratios
// null for 1), one monitor of a size, the first monitor's work area.
void ScreenSetMonitors(const RECT* monitors, const RECT* workAreas, INT16 count, const double* ratios);
void ScreenSetSize(INT16 width, INT16 height);
void ScreenSetWorkArea(const RECT& area);

// Qt glue (win16/qt)
void QtCreateWidget(WND* w);
void QtDestroyWidget(WND* w);
bool QtRealMode();                            // not in test mode: widgets are shown
// The window manager moves or sizes the window with the held button; false where there is none.
bool QtStartSystemMove(WND* w);
bool QtStartSystemResize(WND* w, INT16 hit);
// The left button pressed on the top-level window has gone up already, there (screen).
bool QtLeftButtonReleased(WND* top, POINT* at);
// The top-level window takes all mouse and keyboard input (true) or gives it back.
void QtTrackInput(WND* top, bool on);
void QtSetCursorShape(WND* top, int shape);
void QtSetTitle(WND* w);
void QtFlush(WND* top);                       // the Qt window shows the backing image again
bool QtApplyingGeometry();                    // true while the layer itself moves a Qt window
// A size the window manager would not take for the top-level window stays at its own: true
// when r was such a size and now has the manager's.
bool QtHeldByHost(WND* w, RECT* r);
// A test's window system in place of the platform's (asks counts the requests a refusing one
// drops), and one step of a top-level window's check
// that the window system has its rectangle, as the window's timer takes it.
enum { HOSTSTANDIN_NONE, HOSTSTANDIN_BARE, HOSTSTANDIN_REFUSING };
void QtStandInWindowSystem(int kind, int* asks);
void QtCheckHostInStep(WND* w);
// Dots per pixel of a top-level window's backing image: the device pixel ratio of its screen
// (1 in tests unless they fix another).
qreal QtSurfaceRatio(const WND* top);
void Win16SetSurfaceRatio(double ratio);      // fixes it for every window (--scale; 0: the screen's)
qreal ScreenRatioOfRect(const RECT& r);        // dots per pixel of the monitor that holds r
// A top-level window now on a monitor of another ratio: its image is made again at that ratio
// and the whole window drawn anew. False when it has the ratio already.
bool PaintFollowRatio(WND* top);
