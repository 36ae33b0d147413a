// The screen and the fixed metrics of the classic look. The screen is every monitor the window
// system knows (Qt's screens); tests fix them (one 1024x768 monitor unless they say otherwise).
// "The screen" of a window is the monitor that holds it: the one it overlaps most, else the
// nearest; a hidden window that has an owner goes by its owner.
#include "win16/user/user_internal.h"
#include "win16/gdi/gdi_internal.h"

#include <QGuiApplication>
#include <QScreen>

#include <climits>

namespace {

struct MONITOR {
    QRect area;     // on the desktop, in desktop pixels
    QRect work;     // the area without the desktop's panels and docks
    qreal ratio = 1;   // dots per pixel
};

std::vector<MONITOR> testMonitors;   // empty: the default
const QSize kTestDefault(1024, 768);

std::vector<MONITOR> Monitors()
{
    if (!testMonitors.empty())
        return testMonitors;
    if (!QtRealMode() || !qGuiApp)
        return {MONITOR{QRect(QPoint(0, 0), kTestDefault), QRect(QPoint(0, 0), kTestDefault)}};
    std::vector<MONITOR> list;
    // The primary screen first: it is the one of last resort.
    if (QScreen* p = QGuiApplication::primaryScreen())
        list.push_back(MONITOR{p->geometry(), p->availableGeometry(), p->devicePixelRatio()});
    for (QScreen* s : QGuiApplication::screens())
        if (s != QGuiApplication::primaryScreen())
            list.push_back(MONITOR{s->geometry(), s->availableGeometry(), s->devicePixelRatio()});
    if (list.empty())
        list.push_back(MONITOR{QRect(QPoint(0, 0), kTestDefault), QRect(QPoint(0, 0), kTestDefault)});
    return list;
}

QRect ToQRect(const RECT& r)
{
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

RECT ToRECT(const QRect& r)
{
    return RECT{(INT16)r.left(), (INT16)r.top(), (INT16)(r.left() + r.width()), (INT16)(r.top() + r.height())};
}

// How far apart two rectangles are (0 when they touch or overlap), squared.
long long Distance2(const QRect& a, const QRect& b)
{
    long long dx = std::max({0, b.left() - (a.left() + a.width()), a.left() - (b.left() + b.width())});
    long long dy = std::max({0, b.top() - (a.top() + a.height()), a.top() - (b.top() + b.height())});
    return dx * dx + dy * dy;
}

MONITOR MonitorOfRect(const QRect& r)
{
    const std::vector<MONITOR> list = Monitors();
    const MONITOR* best = &list.front();
    long long bestArea = -1, bestDistance = LLONG_MAX;
    for (const MONITOR& m : list) {
        QRect common = m.area & r;
        long long area = common.isEmpty() ? 0 : (long long)common.width() * common.height();
        if (area > bestArea || (area == 0 && bestArea == 0 && Distance2(m.area, r) < bestDistance)) {
            best = &m;
            bestArea = area;
            bestDistance = Distance2(m.area, r);
        }
    }
    if (bestArea == 0) {
        // Nothing overlaps: the nearest (an empty rectangle counts as its corner point).
        bestDistance = LLONG_MAX;
        QRect probe = r.isEmpty() ? QRect(r.topLeft(), QSize(1, 1)) : r;
        for (const MONITOR& m : list)
            if (long long d = Distance2(m.area, probe); d < bestDistance)
                best = &m, bestDistance = d;
    }
    return *best;
}

// The window whose place decides: itself, or while it is hidden its owner (a box or dialog
// about to open goes where its owner is).
WND* PlacingWindow(WND* w)
{
    for (int hops = 0; w && hops < 8; ++hops) {
        WND* top = WndFromHandle(Win16GetTopLevel(w->hwnd));
        if (!top)
            return nullptr;
        if ((top->style & WS_VISIBLE) || !top->owner)
            return top;
        w = WndFromHandle(top->owner);
    }
    return w;
}

MONITOR MonitorOfWindow(HWND hwnd)
{
    WND* w = PlacingWindow(WndFromHandle(hwnd));
    if (!w)
        return Monitors().front();
    // A minimised window goes by the place it comes back to.
    RECT r = (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) ? w->rcRestore : w->rcWindow;
    return MonitorOfRect(ToQRect(r));
}

// Which window a call without one means: the active window, else our topmost one.
HWND ReferenceWindow()
{
    if (HWND active = GetActiveWindow())
        return active;
    const std::vector<HWND>& tops = Win16TopLevelList();
    return tops.empty() ? 0 : tops.front();
}

}  // namespace

static QRect ScreenOfSurface(const QImage* surface);

// The whole desktop: every monitor together.
QRect ScreenRect()
{
    QRect r;
    for (const MONITOR& m : Monitors())
        r |= m.area;
    GdiSetScreenSize((INT16)(r.left() + r.width()), (INT16)(r.top() + r.height()));
    GdiSetScreenFinder(ScreenOfSurface);
    return r;
}

qreal ScreenRatioOfRect(const RECT& r)
{
    return MonitorOfRect(ToQRect(r)).ratio;
}

RECT Win16MonitorRect(HWND hwnd)
{
    return ToRECT(MonitorOfWindow(hwnd).area);
}

RECT Win16WorkAreaOf(HWND hwnd)
{
    return ToRECT(MonitorOfWindow(hwnd).work);
}

RECT Win16WorkAreaOfRect(const RECT& r)
{
    return ToRECT(MonitorOfRect(ToQRect(r)).work);
}

RECT Win16WorkArea()
{
    return Win16WorkAreaOf(ReferenceWindow());
}

// A window whose caption row has no grip on any monitor is brought onto the nearest one,
// its size kept; true when it has to move, with the new top-left corner.
bool Win16PlaceOnMonitor(const RECT& window, POINT* corner)
{
    const QRect r = ToQRect(window);
    const int grip = std::min<int>(r.width(), GetSystemMetrics(SM_CXMIN));
    const int caption = GetSystemMetrics(SM_CYCAPTION);
    for (const MONITOR& m : Monitors()) {
        const int across = std::min(r.left() + r.width(), m.area.left() + m.area.width()) -
                           std::max(r.left(), m.area.left());
        if (r.top() >= m.area.top() && r.top() + caption <= m.area.top() + m.area.height() && across >= grip)
            return false;
    }
    const QRect work = MonitorOfRect(r).work;
    const int left = std::clamp(r.left(), work.left(), std::max(work.left(), work.left() + work.width() - r.width()));
    const int top = std::clamp(r.top(), work.top(), std::max(work.top(), work.top() + work.height() - r.height()));
    *corner = POINT{(INT16)left, (INT16)top};
    return true;
}

POINT Win16PointOnMonitor(POINT p)
{
    const QRect area = MonitorOfRect(QRect(p.x, p.y, 1, 1)).area;
    return POINT{(INT16)std::clamp<int>(p.x, area.left(), area.left() + area.width() - 1),
                 (INT16)std::clamp<int>(p.y, area.top(), area.top() + area.height() - 1)};
}

// The monitor a window's backing image shows on, for GetDeviceCaps of its contexts.
static QRect ScreenOfSurface(const QImage* surface)
{
    for (HWND h : Win16TopLevelList())
        if (WND* w = WndFromHandle(h); w && w->surface.get() == surface)
            return MonitorOfWindow(h).area;
    return QRect();
}

BOOL SystemParametersInfo(UINT action, UINT, void* data, UINT)
{
    if (action != SPI_GETWORKAREA || !data)
        return FALSE;
    *static_cast<RECT*>(data) = Win16WorkArea();
    return TRUE;
}

INT16 GetSystemMetrics(INT16 index)
{
    // The screen runs from the desktop's origin to the far edges of its monitors, so that a
    // place on any monitor lies on it.
    switch (index) {
    case SM_CXSCREEN: {
        QRect s = ScreenRect();
        return (INT16)(s.left() + s.width());
    }
    case SM_CYSCREEN: {
        QRect s = ScreenRect();
        return (INT16)(s.top() + s.height());
    }
    case SM_CXFULLSCREEN: {
        RECT w = Win16WorkArea();
        return w.right - w.left;
    }
    case SM_CYFULLSCREEN: {
        RECT w = Win16WorkArea();
        return w.bottom - w.top - 20;
    }
    }
    // Index: value, as on a VGA screen of the classic system.
    static const INT16 fixed[] = {
        0, 0,        // screen
        17, 17,      // SM_CXVSCROLL, SM_CYHSCROLL
        20,          // SM_CYCAPTION, with the line under the caption
        1, 1,        // SM_CXBORDER, SM_CYBORDER
        4, 4,        // SM_CXDLGFRAME, SM_CYDLGFRAME
        17, 17,      // SM_CYVTHUMB, SM_CXHTHUMB
        32, 32,      // SM_CXICON, SM_CYICON
        32, 32,      // SM_CXCURSOR, SM_CYCURSOR
        18,          // SM_CYMENU, with the line under the bar
        0, 0,        // full screen (above)
        0,           // SM_CYKANJIWINDOW
        1,           // SM_MOUSEPRESENT
        17, 17,      // SM_CYVSCROLL, SM_CXHSCROLL
        0, 0,        // SM_DEBUG, SM_SWAPBUTTON
        0, 0, 0, 0,  // reserved
        100, 27,     // SM_CXMIN, SM_CYMIN
        18, 18,      // SM_CXSIZE, SM_CYSIZE
        4, 4,        // SM_CXFRAME, SM_CYFRAME
        100, 27,     // SM_CXMINTRACK, SM_CYMINTRACK
        4, 4,        // SM_CXDOUBLECLK, SM_CYDOUBLECLK
        64, 64,      // SM_CXICONSPACING, SM_CYICONSPACING
    };
    if (index < 0 || index >= (INT16)std::size(fixed))
        return 0;
    return fixed[index];
}

void ScreenSetMonitors(const RECT* monitors, const RECT* workAreas, INT16 count, const double* ratios)
{
    testMonitors.clear();
    for (INT16 i = 0; i < count; ++i)
        testMonitors.push_back(MONITOR{ToQRect(monitors[i]), ToQRect(workAreas ? workAreas[i] : monitors[i]),
                                       ratios && ratios[i] > 0 ? ratios[i] : 1});
    ScreenRect();
}

void ScreenSetSize(INT16 width, INT16 height)
{
    const RECT one{0, 0, width, height};
    ScreenSetMonitors(&one, nullptr, 1, nullptr);
}

void ScreenSetWorkArea(const RECT& area)
{
    if (testMonitors.empty())
        ScreenSetSize((INT16)kTestDefault.width(), (INT16)kTestDefault.height());
    testMonitors.front().work = ToQRect(area);
}

void ScreenResetForTests()
{
    testMonitors.clear();
    Win16SetSurfaceRatio(0);
    ScreenRect();
}
