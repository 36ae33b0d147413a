// ShowWindow, SetWindowPos and MoveWindow: the messages they cause, in order, and the
// minimised and maximised states.
#include "test_window_support.h"
#include "win16/user/user_internal.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace {

std::vector<MSGSEQ> Only(const std::vector<MSGSEQ>& in, HWND hwnd)
{
    std::vector<MSGSEQ> out;
    for (const MSGSEQ& e : in)
        if (e.hwnd == hwnd)
            out.push_back(e);
    return out;
}

}  // namespace

TEST_F(UserTest, SetWindowPosSendsSizeAndMoveOnlyWhenTheyChange)
{
    struct POSCASE {
        const char* name;
        INT16 x, y, cx, cy;
        UINT flags;
        std::vector<UINT> expected;
    } const cases[] = {
        {"size", 0, 0, 500, 300, SWP_NOMOVE | SWP_NOZORDER,
         {WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_SIZE}},
        {"move", 10, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER, {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE}},
        {"neither", 10, 20, 500, 300, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER,
         {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED}},
        {"both", 10, 20, 500, 300, SWP_NOZORDER,
         {WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}},
        {"the same place", 100, 50, 400, 200, SWP_NOZORDER, {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED}},
    };
    for (const POSCASE& c : cases) {
        SCOPED_TRACE(c.name);
        HWND hwnd = CreateTop(WS_OVERLAPPEDWINDOW, 100, 50, 400, 200);
        ClearLog();
        EXPECT_TRUE(SetWindowPos(hwnd, 0, c.x, c.y, c.cx, c.cy, c.flags));
        std::vector<MSGSEQ> expected;
        for (UINT m : c.expected)
            expected.push_back(MSGSEQ{m, hwnd});
        EXPECT_EQ(Seq(), expected);   // all of it inside the call
        DestroyWindow(hwnd);
    }
}

TEST_F(UserTest, SizeAndMoveCarryTheClientArea)
{
    HWND hwnd = CreateTop(WS_OVERLAPPEDWINDOW, 100, 50, 400, 200);
    ClearLog();
    MoveWindow(hwnd, 30, 40, 500, 300, TRUE);
    std::vector<MSGREC> size = Of(WM_SIZE), move = Of(WM_MOVE);
    ASSERT_EQ(size.size(), 1u);
    ASSERT_EQ(move.size(), 1u);
    EXPECT_EQ(size[0].wParam, SIZE_RESTORED);
    EXPECT_EQ(LOWORD(size[0].lParam), 492);
    EXPECT_EQ(HIWORD(size[0].lParam), 272);
    EXPECT_EQ(LOWORD(move[0].lParam), 34) << "the client's origin";
    EXPECT_EQ(HIWORD(move[0].lParam), 64);
    RECT r;
    GetWindowRect(hwnd, &r);
    EXPECT_EQ(r, Rect(30, 40, 530, 340));
    GetClientRect(hwnd, &r);
    EXPECT_EQ(r, Rect(0, 0, 492, 272));

    // A child moves in its parent's client coordinates.
    HWND child = CreateChild(hwnd, 1, 0, 0, 100, 100);
    ClearLog();
    SetWindowPos(child, 0, 5, 6, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    GetWindowRect(child, &r);
    EXPECT_EQ(r, Rect(39, 70, 139, 170));
    ASSERT_EQ(Of(WM_MOVE, child).size(), 1u);
    EXPECT_EQ(Of(WM_MOVE, child)[0].lParam, MAKELPARAM(5, 6));
}

TEST_F(UserTest, WindowPosChangingMayAlterTheRequest)
{
    HWND hwnd = CreateTop(WS_OVERLAPPEDWINDOW, 100, 50, 400, 200);
    Hook() = [](HWND, UINT msg, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        if (msg == WM_WINDOWPOSCHANGING) {
            auto* wp = reinterpret_cast<WINDOWPOS*>(lParam);
            wp->cy = 100;   // this window keeps a fixed height
        }
        return std::nullopt;
    };
    SetWindowPos(hwnd, 0, 0, 0, 600, 400, SWP_NOMOVE | SWP_NOZORDER);
    RECT r;
    GetWindowRect(hwnd, &r);
    EXPECT_EQ(r, Rect(100, 50, 700, 150));
}

TEST_F(UserTest, FirstShowSendsSizeOnce)
{
    HWND hwnd = CreateTop(WS_OVERLAPPEDWINDOW, 100, 50, 400, 200);
    ClearLog();
    EXPECT_FALSE(ShowWindow(hwnd, SW_SHOWNORMAL)) << "it was hidden";
    std::vector<MSGSEQ> expected = {
        {WM_SHOWWINDOW, hwnd}, {WM_WINDOWPOSCHANGING, hwnd}, {WM_NCACTIVATE, hwnd}, {WM_ACTIVATE, hwnd},
        {WM_SETFOCUS, hwnd},   {WM_WINDOWPOSCHANGED, hwnd},  {WM_SIZE, hwnd},       {WM_MOVE, hwnd},
    };
    EXPECT_EQ(Seq(), expected);
    EXPECT_EQ(Of(WM_SIZE)[0].lParam, MAKELPARAM(392, 172));
    EXPECT_EQ(Of(WM_SHOWWINDOW)[0].wParam, TRUE);
    EXPECT_TRUE(IsWindowVisible(hwnd));
    EXPECT_EQ(GetActiveWindow(), hwnd);
    EXPECT_EQ(GetFocus(), hwnd);

    ClearLog();
    EXPECT_TRUE(ShowWindow(hwnd, SW_HIDE));
    expected = {
        {WM_SHOWWINDOW, hwnd}, {WM_WINDOWPOSCHANGING, hwnd}, {WM_NCACTIVATE, hwnd},
        {WM_ACTIVATE, hwnd},   {WM_KILLFOCUS, hwnd},         {WM_WINDOWPOSCHANGED, hwnd},
    };
    EXPECT_EQ(Seq(), expected);
    EXPECT_EQ(Of(WM_ACTIVATE)[0].wParam, WA_INACTIVE);
    EXPECT_FALSE(IsWindowVisible(hwnd));
    EXPECT_EQ(GetActiveWindow(), 0);

    ClearLog();
    ShowWindow(hwnd, SW_SHOW);
    EXPECT_TRUE(Of(WM_SIZE).empty()) << "only the first show brings WM_SIZE";
    ClearLog();
    EXPECT_TRUE(ShowWindow(hwnd, SW_SHOW));
    EXPECT_TRUE(Log().empty()) << "showing a visible window does nothing";
}

TEST_F(UserTest, AWindowSizedBeforeItsFirstShowGetsNoSecondSize)
{
    HWND hwnd = CreateTop(WS_OVERLAPPEDWINDOW, 100, 50, 400, 200);
    SetWindowPos(hwnd, 0, 0, 0, 300, 150, SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW);
    ClearLog();
    ShowWindow(hwnd, SW_SHOWNORMAL);
    EXPECT_TRUE(Of(WM_SIZE).empty());
}

TEST_F(UserTest, ChildrenShowWithoutActivation)
{
    HWND top = CreateTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND child = CreateChild(top, 1, 0, 0, 50, 50, WS_CHILD);
    ClearLog();
    ShowWindow(child, SW_SHOWNORMAL);
    std::vector<MSGSEQ> expected = {{WM_SHOWWINDOW, child}, {WM_WINDOWPOSCHANGING, child}, {WM_WINDOWPOSCHANGED, child}};
    EXPECT_EQ(Only(Seq({WM_PAINT, WM_ERASEBKGND, WM_NCPAINT}), child), expected);
    EXPECT_EQ(GetActiveWindow(), top);
    EXPECT_TRUE(IsWindowVisible(child));
    ShowWindow(top, SW_HIDE);
    EXPECT_FALSE(IsWindowVisible(child)) << "visible only with its parent";
}

TEST_F(UserTest, MinimiseMaximiseAndRestore)
{
    Win16TestSetScreenSize(1024, 768);
    Win16TestSetWorkArea(Rect(0, 0, 1024, 740));
    HWND hwnd = CreateTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 50, 400, 200);
    ClearLog();
    ShowWindow(hwnd, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(hwnd));
    EXPECT_FALSE(IsZoomed(hwnd));
    ASSERT_EQ(Of(WM_SIZE).size(), 1u);
    EXPECT_EQ(Of(WM_SIZE)[0].wParam, SIZE_MINIMIZED);
    EXPECT_EQ(Of(WM_SIZE)[0].lParam, 0);
    RECT r;
    GetClientRect(hwnd, &r);
    EXPECT_EQ(r, Rect(0, 0, 0, 0));
    GetWindowRect(hwnd, &r);
    EXPECT_GE(r.top, 700) << "an icon at the bottom of the work area";

    ClearLog();
    ShowWindow(hwnd, SW_RESTORE);
    EXPECT_FALSE(IsIconic(hwnd));
    GetWindowRect(hwnd, &r);
    EXPECT_EQ(r, Rect(100, 50, 500, 250));
    ASSERT_EQ(Of(WM_SIZE).size(), 1u);
    EXPECT_EQ(Of(WM_SIZE)[0].wParam, SIZE_RESTORED);
    EXPECT_EQ(Of(WM_SIZE)[0].lParam, MAKELPARAM(392, 172));

    ClearLog();
    SendMessage(hwnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    EXPECT_TRUE(IsZoomed(hwnd));
    GetWindowRect(hwnd, &r);
    EXPECT_EQ(r, Rect(0, 0, 1024, 740));
    ASSERT_EQ(Of(WM_SIZE).size(), 1u);
    EXPECT_EQ(Of(WM_SIZE)[0].wParam, SIZE_MAXIMIZED);

    // Minimised from maximised comes back maximised, and then restores to the old place.
    ShowWindow(hwnd, SW_MINIMIZE);
    ShowWindow(hwnd, SW_RESTORE);
    EXPECT_TRUE(IsZoomed(hwnd));
    ShowWindow(hwnd, SW_RESTORE);
    EXPECT_FALSE(IsZoomed(hwnd));
    GetWindowRect(hwnd, &r);
    EXPECT_EQ(r, Rect(100, 50, 500, 250));
}

TEST_F(UserTest, MinMaxInfoLimitsTheFirstSize)
{
    Hook() = [](HWND, UINT msg, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        if (msg == WM_GETMINMAXINFO)
            reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = POINT{300, 150};
        return std::nullopt;
    };
    HWND hwnd = CreateTop(WS_OVERLAPPEDWINDOW, 0, 0, 100, 50);
    RECT r;
    GetWindowRect(hwnd, &r);
    EXPECT_EQ(r, Rect(0, 0, 300, 150));
}

TEST_F(UserTest, CloseButtonsAndSystemCommands)
{
    HWND hwnd = CreateTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    ClearLog();
    SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    std::vector<MSGREC> close = Of(WM_CLOSE);
    EXPECT_EQ(close.size(), 1u);
    EXPECT_FALSE(IsWindow(hwnd)) << "WM_CLOSE's default destroys";

    // Alt+F4 asks the same way.
    hwnd = CreateTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    Hook() = [](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (msg == WM_CLOSE)
            return 0;   // this one refuses
        return std::nullopt;
    };
    ClearLog();
    Win16TestKey(VK_F4, FALSE, FALSE, TRUE);
    Win16TestPump();
    EXPECT_EQ(Of(WM_CLOSE).size(), 1u);
    EXPECT_TRUE(IsWindow(hwnd));
}

TEST_F(UserTest, MovesByTheWindowSystemComeBackAsMessages)
{
    // Dragging the caption or the sizing frame: the window system reports the new place.
    HWND hwnd = CreateTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 50, 400, 200);
    ClearLog();
    WndHostGeometryChanged(hwnd, QRect(120, 70, 300, 150));
    RECT r;
    GetWindowRect(hwnd, &r);
    EXPECT_EQ(r, Rect(120, 70, 420, 220));
    ASSERT_EQ(Of(WM_SIZE).size(), 1u);
    EXPECT_EQ(Of(WM_SIZE)[0].lParam, MAKELPARAM(292, 122));
    ASSERT_EQ(Of(WM_MOVE).size(), 1u);
    EXPECT_EQ(Of(WM_MOVE)[0].lParam, MAKELPARAM(124, 94));
    ClearLog();
    WndHostGeometryChanged(hwnd, QRect(120, 70, 300, 150));
    EXPECT_TRUE(Log().empty()) << "the same place again is no change";

    WndHostStateChanged(hwnd, true, false);
    EXPECT_TRUE(IsIconic(hwnd));
    EXPECT_EQ(Of(WM_SIZE).back().wParam, SIZE_MINIMIZED);
    WndHostStateChanged(hwnd, false, false);
    EXPECT_FALSE(IsIconic(hwnd));
    GetWindowRect(hwnd, &r);
    EXPECT_EQ(r, Rect(120, 70, 420, 220));
}

// The window system's own moves, with the Qt window really following: the program's answer to
// a drag (a WM_SIZE handler that fits the window) reaches the real window, and where the window
// system offers no dragging, the layer drags itself.
class HostWindowTest : public UserTest {
protected:
    void SetUp() override
    {
        UserTest::SetUp();
        Win16SetTestMode(false);
    }
    void TearDown() override
    {
        Win16SetTestMode(true);
        UserTest::TearDown();
    }
    // The height a WM_SIZE handler fits the window to, whatever height the drag left.
    static void FitHeightOnSize(HWND hwnd, INT16 height)
    {
        Hook() = [hwnd, height](HWND h, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (h == hwnd && msg == WM_SIZE) {
                RECT r;
                GetWindowRect(h, &r);
                if (r.bottom - r.top != height)
                    SetWindowPos(h, 0, 0, 0, r.right - r.left, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            }
            return std::nullopt;
        };
    }
    static QRect Real(HWND hwnd) { return Win16TopLevelWidget(hwnd)->geometry(); }
    // `global` is where the mouse is on the screen; the window may have moved under it.
    static void SendMouse(QWidget* widget, QEvent::Type type, QPoint global, Qt::MouseButtons buttons)
    {
        const QPoint local = global - widget->geometry().topLeft();
        QMouseEvent e(type, QPointF(local), QPointF(global),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(widget, &e);
    }
};

TEST_F(HostWindowTest, AFitAfterTheWindowSystemResizedReachesTheRealWindow)
{
    HWND hwnd = CreateTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 50, 400, 200);
    FitHeightOnSize(hwnd, 180);
    WndHostGeometryChanged(hwnd, QRect(100, 50, 500, 260));
    RECT r;
    GetWindowRect(hwnd, &r);
    EXPECT_EQ(r, Rect(100, 50, 600, 230));
    EXPECT_EQ(Real(hwnd), QRect(100, 50, 500, 180));
    Hook() = nullptr;
}

// A window manager that takes no size at all: the layer asks again, less often, and then stops;
// the program is told the size the window really has, its refit to the size it wanted stays at
// that, and nothing more is asked until the manager reports a change of its own.
TEST_F(HostWindowTest, AWindowManagerThatRefusesEverySizeHasTheLastWord)
{
    HWND hwnd = CreateTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 50, 400, 200);
    Win16TestPump();
    int asks = 0;
    Win16TestStandInWindowSystem(WINDOWSYSTEM_REFUSING, &asks);
    FitHeightOnSize(hwnd, 300);   // the program wants 300 high, whatever it is given
    SetWindowPos(hwnd, 0, 0, 0, 400, 300, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_EQ(asks, 1);
    ClearLog();
    RECT r;
    int steps = 0;
    for (; steps < 100; ++steps) {
        GetWindowRect(hwnd, &r);
        if (r.bottom - r.top != 300)
            break;
        Win16TestCheckInStep(hwnd);
    }
    EXPECT_GT(asks, 3) << "asked again before it stopped";
    EXPECT_LT(steps, 30) << "the asking never stopped";
    EXPECT_EQ(r, Rect(100, 50, 500, 250)) << "the manager's size";
    const std::vector<MSGREC> sizes = Of(WM_SIZE);
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0].lParam, MAKELPARAM(392, 172)) << "WM_SIZE with the real client";

    const int asked = asks;
    for (int i = 0; i < 40; ++i)
        Win16TestCheckInStep(hwnd);
    GetWindowRect(hwnd, &r);
    EXPECT_EQ(r, Rect(100, 50, 500, 250)) << "the refit stays at the manager's size";
    EXPECT_LE(asks, asked + 1) << "still asking";
    EXPECT_EQ(Of(WM_SIZE).size(), 1u);

    // The manager sizes the window itself: the program's size is asked for again, and taken.
    Win16TestStandInWindowSystem(WINDOWSYSTEM_BARE);
    Win16TopLevelWidget(hwnd)->windowHandle()->setGeometry(QRect(100, 50, 400, 220));
    QCoreApplication::processEvents();
    GetWindowRect(hwnd, &r);
    EXPECT_EQ(r, Rect(100, 50, 500, 350));
    EXPECT_EQ(Real(hwnd), QRect(100, 50, 400, 300));
    Hook() = nullptr;
}

// The places and sizes the window system reports for a Qt window.
class Reports : public QObject {
public:
    explicit Reports(QWindow* window) : window_(window) { window->installEventFilter(this); }
    ~Reports() override { window_->removeEventFilter(this); }
    std::vector<QPoint> places;
    std::vector<QSize> sizes;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->spontaneous() && e->type() == QEvent::Move)
            places.push_back(static_cast<QMoveEvent*>(e)->pos());
        if (e->spontaneous() && e->type() == QEvent::Resize)
            sizes.push_back(static_cast<QResizeEvent*>(e)->size());
        return false;
    }

private:
    QWindow* window_;
};

// Without a window manager the server carries out each request at once. Qt tells the widget
// nothing of a change it asked for itself, so the window system's reports are followed on the
// Qt window: otherwise the layer takes the rectangle the window first had for the server's
// word and keeps asking, sending the window back there each time before its own rectangle.
TEST_F(HostWindowTest, WithoutAWindowManagerTheLayersOwnSizesStayInStep)
{
    struct SIZECASE {
        const char* name;
        RECT asked;   // the fit then makes it 180 high
    } const cases[] = {
        {"top border dragged up", Rect(100, 20, 500, 250)},
        {"left border dragged right", Rect(160, 50, 500, 250)},
        {"right border dragged left", Rect(100, 50, 420, 250)},
        {"moved and sized", Rect(140, 90, 540, 300)},
    };
    Win16TestStandInWindowSystem(WINDOWSYSTEM_BARE);
    for (const SIZECASE& c : cases) {
        SCOPED_TRACE(c.name);
        HWND hwnd = CreateTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 50, 400, 200);
        QCoreApplication::processEvents();
        FitHeightOnSize(hwnd, 180);
        SetWindowPos(hwnd, 0, c.asked.left, c.asked.top, c.asked.right - c.asked.left,
                     c.asked.bottom - c.asked.top, SWP_NOZORDER | SWP_NOACTIVATE);
        QCoreApplication::processEvents();
        const QRect fitted(c.asked.left, c.asked.top, c.asked.right - c.asked.left, 180);
        ClearLog();
        Reports reports(Win16TopLevelWidget(hwnd)->windowHandle());
        for (int i = 0; i < 40; ++i) {
            Win16TestCheckInStep(hwnd);
            QCoreApplication::processEvents();
        }
        for (const QPoint& place : reports.places)
            EXPECT_EQ(place, fitted.topLeft()) << "the window went elsewhere";
        for (const QSize& size : reports.sizes)
            EXPECT_EQ(size, fitted.size()) << "the window had another size";
        EXPECT_EQ(Real(hwnd), fitted);
        RECT r;
        GetWindowRect(hwnd, &r);
        EXPECT_EQ(r, Rect(INT16(fitted.left()), INT16(fitted.top()), INT16(fitted.left() + fitted.width()),
                          INT16(fitted.top() + 180)));
        EXPECT_TRUE(Of(WM_SIZE).empty());
        EXPECT_TRUE(Of(WM_MOVE).empty());
        Hook() = nullptr;
        DestroyWindow(hwnd);
    }
}

TEST_F(HostWindowTest, WithoutAWindowManagerTheLayerDragsTheFrameItself)
{
    struct DRAGCASE {
        const char* name;
        QPoint press;       // window coordinates
        QPoint by;
        RECT expected;      // screen; the handler keeps the height at 180
    } const cases[] = {
        {"bottom right corner", {399, 199}, {50, 40}, Rect(100, 50, 550, 230)},
        {"left edge", {1, 100}, {-30, 0}, Rect(70, 50, 500, 230)},
        {"caption", {200, 10}, {25, 15}, Rect(125, 65, 525, 245)},
        {"no smaller than the least tracking size", {399, 100}, {-390, 0}, Rect(100, 50, 100 + GetSystemMetrics(SM_CXMIN), 230)},
    };
    for (const DRAGCASE& c : cases) {
        SCOPED_TRACE(c.name);
        HWND hwnd = CreateTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 50, 400, 200);
        FitHeightOnSize(hwnd, 180);
        SetWindowPos(hwnd, 0, 100, 50, 400, 210, SWP_NOZORDER | SWP_NOACTIVATE);   // fitted to 180
        QWidget* widget = Win16TopLevelWidget(hwnd);
        ASSERT_NE(widget, nullptr);
        const QPoint press = widget->geometry().topLeft() + (c.press.y() >= 180 ? QPoint(c.press.x(), 179) : c.press);
        // A quick drag: the button is up before the frame click reaches the default window
        // procedure, which sizes the window to where it went up.
        SendMouse(widget, QEvent::MouseButtonPress, press, Qt::LeftButton);
        SendMouse(widget, QEvent::MouseMove, press + c.by, Qt::LeftButton);
        SendMouse(widget, QEvent::MouseButtonRelease, press + c.by, Qt::NoButton);
        Win16TestPump();
        RECT r;
        GetWindowRect(hwnd, &r);
        EXPECT_EQ(r, c.expected);
        EXPECT_EQ(Real(hwnd), QRect(c.expected.left, c.expected.top, c.expected.right - c.expected.left,
                                    c.expected.bottom - c.expected.top));
        // A move after the release is an ordinary mouse move.
        SendMouse(widget, QEvent::MouseMove, press + c.by + QPoint(20, 20), Qt::NoButton);
        Win16TestPump();
        GetWindowRect(hwnd, &r);
        EXPECT_EQ(r, c.expected);
        Hook() = nullptr;
        DestroyWindow(hwnd);
    }
}
