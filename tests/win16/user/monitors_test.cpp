// Several monitors on one desktop: every rule that places a window against "the screen" uses
// the monitor that holds the window (or its owner) and that monitor's work area.
#include "test_window_support.h"
#include "win16/user/dialog_internal.h"
#include "win16/user/user_internal.h"

namespace {

struct LAYOUT {
    const char* name;
    RECT monitors[2];
    RECT work[2];
};

// Side by side with the tops aligned (the usual xrandr layout), side by side with the bottoms
// aligned (a dead strip above the right one), and one above the other with a panel below.
const LAYOUT kSideBySide{"side by side",
                         {{0, 0, 1280, 1024}, {1280, 0, 2304, 768}},
                         {{0, 0, 1280, 1000}, {1280, 0, 2304, 740}}};
const LAYOUT kBottomAligned{"bottoms aligned",
                            {{0, 0, 1280, 1024}, {1280, 256, 2304, 1024}},
                            {{0, 0, 1280, 1024}, {1280, 256, 2304, 1024}}};
const LAYOUT kStacked{"stacked",
                      {{0, 0, 1024, 768}, {0, 768, 1280, 1792}},
                      {{0, 0, 1024, 768}, {0, 768, 1280, 1760}}};

class MonitorTest : public UserTest {
protected:
    void Use(const LAYOUT& l) { Win16TestSetMonitors(l.monitors, l.work, 2); }
    static RECT WindowRect(HWND hwnd)
    {
        RECT r;
        GetWindowRect(hwnd, &r);
        return r;
    }
};

}  // namespace

TEST_F(MonitorTest, MaximiseAndMinimiseUseTheWorkAreaOfTheWindowsMonitor)
{
    struct CASE {
        const LAYOUT* layout;
        INT16 x, y;        // where the window stands (300x200)
        int monitor;       // the one that should take it
    };
    const CASE cases[] = {
        {&kSideBySide, 100, 100, 0},
        {&kSideBySide, 1400, 100, 1},
        {&kSideBySide, 1200, 100, 1},    // more of it on the right one
        {&kBottomAligned, 1500, 400, 1},
        {&kStacked, 100, 900, 1},
        {&kStacked, 100, 600, 0},         // 168 rows above the seam, 32 below
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(testing::Message() << c.layout->name << " at " << c.x << "," << c.y);
        Use(*c.layout);
        HWND hwnd = CreateTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE, c.x, c.y, 300, 200);
        const RECT work = c.layout->work[c.monitor];

        ShowWindow(hwnd, SW_SHOWMAXIMIZED);
        EXPECT_EQ(WindowRect(hwnd), work);
        ShowWindow(hwnd, SW_RESTORE);
        EXPECT_EQ(WindowRect(hwnd), Rect(c.x, c.y, c.x + 300, c.y + 200));

        ShowWindow(hwnd, SW_MINIMIZE);
        RECT icon = WindowRect(hwnd);
        EXPECT_EQ(icon.left, work.left + 2) << "at the foot of its own monitor";
        EXPECT_EQ(icon.bottom, work.bottom - 2);
        ShowWindow(hwnd, SW_RESTORE);
        EXPECT_EQ(WindowRect(hwnd), Rect(c.x, c.y, c.x + 300, c.y + 200));
        DestroyWindow(hwnd);
    }
}

TEST_F(MonitorTest, AWindowComingUpWhereNoMonitorIsComesUpOnTheNearestWithItsSize)
{
    struct CASE {
        const LAYOUT* layout;
        INT16 x, y;              // asked for (300x200)
        INT16 shownX, shownY;    // where it comes up
    };
    const CASE cases[] = {
        {&kSideBySide, 1500, 100, 1500, 100},     // on the second monitor: kept
        {&kSideBySide, 1200, 500, 1200, 500},     // across the seam: kept
        {&kSideBySide, 2200, 100, 2200, 100},     // mostly off, but its caption can be grabbed
        {&kSideBySide, 3000, 100, 2004, 100},     // a monitor beyond the right one is gone
        {&kSideBySide, 1500, 900, 1500, 540},     // below the shorter right monitor
        {&kBottomAligned, 1500, 50, 1500, 256},   // above the right monitor's top
        {&kStacked, 1100, 100, 724, 100},         // right of the upper monitor
        {&kStacked, 1100, 900, 1100, 900},        // the lower one is wider
        {&kStacked, 100, -300, 100, 0},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(testing::Message() << c.layout->name << " at " << c.x << "," << c.y);
        Use(*c.layout);
        HWND hwnd = CreateTop(WS_OVERLAPPEDWINDOW, c.x, c.y, 300, 200);
        EXPECT_EQ(WindowRect(hwnd), Rect(c.x, c.y, c.x + 300, c.y + 200)) << "hidden windows stay put";
        ShowWindow(hwnd, SW_SHOWNORMAL);
        EXPECT_EQ(WindowRect(hwnd), Rect(c.shownX, c.shownY, c.shownX + 300, c.shownY + 200));
        DestroyWindow(hwnd);
    }
}

TEST_F(MonitorTest, TheScreenOfAWindowsContextIsItsMonitor)
{
    Use(kSideBySide);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 2304) << "a place on any monitor lies on the screen";
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1024);

    struct CASE { INT16 x, y; INT16 horzres, vertres; };
    const CASE cases[] = {
        {100, 100, 1280, 1024},
        {1400, 100, 2304, 768},     // its last row is 767 however the desktop is laid out
    };
    for (const CASE& c : cases) {
        HWND hwnd = CreateTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE, c.x, c.y, 300, 200);
        HDC hdc = GetDC(hwnd);
        EXPECT_EQ(GetDeviceCaps(hdc, HORZRES), c.horzres);
        EXPECT_EQ(GetDeviceCaps(hdc, VERTRES), c.vertres);
        ReleaseDC(hwnd, hdc);
        DestroyWindow(hwnd);
    }
    HDC mem = CreateCompatibleDC(0);
    EXPECT_EQ(GetDeviceCaps(mem, VERTRES), 1024) << "a memory context has the whole desktop";
    DeleteDC(mem);
}

TEST_F(MonitorTest, WorkAreaAndBoxesFollowTheActiveWindowsMonitor)
{
    Use(kSideBySide);
    HWND left = CreateTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200);
    HWND right = CreateTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 1500, 100, 300, 200);
    struct CASE { HWND active; RECT work; };
    const CASE cases[] = {{left, kSideBySide.work[0]}, {right, kSideBySide.work[1]}};
    for (const CASE& c : cases) {
        SetActiveWindow(c.active);
        RECT work{};
        ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
        EXPECT_EQ(work, c.work);

        HWND box = MsgBoxCreate(c.active, "The quote file cannot be read.", nullptr, MB_OK | MB_ICONHAND);
        ASSERT_TRUE(box);
        RECT b = WindowRect(box);
        const int centreX = (c.work.left + c.work.right) / 2, centreY = (c.work.top + c.work.bottom) / 2;
        EXPECT_NEAR((b.left + b.right) / 2, centreX, 1) << "centred on its owner's monitor";
        EXPECT_NEAR((b.top + b.bottom) / 2, centreY, 1);
        DestroyWindow(box);
    }
}
