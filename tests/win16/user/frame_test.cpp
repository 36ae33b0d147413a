// The frame the layer draws: its metrics agree with AdjustWindowRect, follows style and menu
// changes, is hit-tested and painted.
#include "test_window_support.h"
#include "win16/qt/toplevel.h"
#include "win16/user/user_internal.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

const DWORD kFrameBits = WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

struct FRAMECASE {
    const char* name;
    DWORD style;
    bool menu;
    RECT insets;   // left, top, right, bottom
};

const FRAMECASE kFrames[] = {
    {"overlapped window with a menu", WS_OVERLAPPEDWINDOW, true, {4, 42, 4, 4}},
    {"overlapped window", WS_OVERLAPPEDWINDOW, false, {4, 24, 4, 4}},
    {"sizing frame only, with a menu", (WS_OVERLAPPEDWINDOW & ~kFrameBits) | WS_THICKFRAME, true, {4, 22, 4, 4}},
    {"sizing frame only", (WS_OVERLAPPEDWINDOW & ~kFrameBits) | WS_THICKFRAME, false, {4, 4, 4, 4}},
    {"thin border only, with a menu", (WS_OVERLAPPEDWINDOW & ~kFrameBits) | WS_BORDER, true, {1, 19, 1, 1}},
    {"thin border only", (WS_OVERLAPPEDWINDOW & ~kFrameBits) | WS_BORDER, false, {1, 1, 1, 1}},
};

QRgb Pixel(HWND hwnd, int x, int y)   // window coordinates of a top-level window
{
    QImage* image = Win16WindowSurface(hwnd, nullptr);
    return image ? image->pixel(x, y) & 0xFFFFFF : 0xDEAD;
}

}  // namespace

TEST_F(UserTest, FrameMetricsAgreeWithAdjustWindowRect)
{
    for (const FRAMECASE& c : kFrames) {
        SCOPED_TRACE(c.name);
        RECT r = Rect(100, 100, 300, 200);
        // The rectangle grows by the case's insets on each side; for the first case,
        // 100,100,300,200 becomes 96,58,304,204, where the top inset of 42 is the 4-pixel frame,
        // the 20-pixel caption and the 18-pixel menu bar.
        AdjustWindowRect(&r, c.style, c.menu);
        EXPECT_EQ(r, Rect(100 - c.insets.left, 100 - c.insets.top, 300 + c.insets.right, 200 + c.insets.bottom));

        // The same frame on a real window, whatever the way it got its style.
        HMENU menu = c.menu ? CreateMenu() : 0;
        // The window is created with the full overlapped style and restyled afterwards, so this
        // frame is reached through SetWindowLong and SWP_FRAMECHANGED rather than through
        // creation.
        HWND hwnd = CreateTop(WS_OVERLAPPEDWINDOW, 50, 60, 400, 300, 0, menu);
        SetWindowLong(hwnd, GWL_STYLE, c.style);
        // SWP_FRAMECHANGED makes the layer recompute the frame from the new style: the window
        // rectangle stays put and the client area takes whatever the frame leaves.
        SetWindowPos(hwnd, 0, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
        RECT window, client;
        GetWindowRect(hwnd, &window);
        GetClientRect(hwnd, &client);
        POINT origin{0, 0};
        ClientToScreen(hwnd, &origin);
        // The window rectangle is rebuilt from the client's screen origin and size, so a client
        // area placed at the wrong offset inside the frame also fails the comparison.
        RECT adjusted{origin.x, origin.y, (INT16)(origin.x + client.right), (INT16)(origin.y + client.bottom)};
        AdjustWindowRectEx(&adjusted, (DWORD)GetWindowLong(hwnd, GWL_STYLE), GetMenu(hwnd) != 0, 0);
        EXPECT_EQ(adjusted, window);
        EXPECT_EQ(window, Rect(50, 60, 450, 360));
        // For the thin border case this is 400 - 1 - 1 = 398.
        EXPECT_EQ(client.right, 400 - c.insets.left - c.insets.right);
        EXPECT_EQ(client.bottom, 300 - c.insets.top - c.insets.bottom);
        DestroyWindow(hwnd);
    }
}

TEST_F(UserTest, SystemMetricsAreTheClassicOnes)
{
    struct { INT16 index, value; } const metrics[] = {
        {SM_CXFRAME, 4}, {SM_CYFRAME, 4}, {SM_CXBORDER, 1}, {SM_CYBORDER, 1}, {SM_CYCAPTION, 20},
        {SM_CYMENU, 18}, {SM_CXSIZE, 18}, {SM_CYSIZE, 18}, {SM_CXDLGFRAME, 4}, {SM_CYDLGFRAME, 4},
        {SM_CXVSCROLL, 17}, {SM_CXICON, 32}, {SM_CXSCREEN, 1024}, {SM_CYSCREEN, 768},
    };
    for (const auto& m : metrics)
        EXPECT_EQ(GetSystemMetrics(m.index), m.value) << "index " << m.index;
    // A changed screen size must reach GetSystemMetrics and GDI alike; the work area follows the
    // whole screen until one is set of its own.
    Win16TestSetScreenSize(1280, 1024);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1024);
    EXPECT_EQ(GetDeviceCaps(GetDC(0), VERTRES), 1024) << "GDI agrees on the screen";
    RECT work = Win16WorkArea();
    EXPECT_EQ(work, Rect(0, 0, 1280, 1024));
    Win16TestSetWorkArea(Rect(0, 0, 1280, 990));
    EXPECT_EQ(Win16WorkArea(), Rect(0, 0, 1280, 990));
}

TEST_F(UserTest, HidingTheFrameControlsGrowsTheClientAndSendsSize)
{
    // As the program hides its frame controls: new style, menu taken away.
    HMENU menu = CreateMenu();
    HWND hwnd = CreateTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 60, 400, 300, 0, menu);
    RECT client;
    GetClientRect(hwnd, &client);
    // 254 rows: 300 less the 42-pixel top inset with the menu and the 4-pixel bottom frame.
    EXPECT_EQ(client.bottom, 300 - 42 - 4);
    DWORD style = (DWORD)GetWindowLong(hwnd, GWL_STYLE);
    ClearLog();
    SetWindowLong(hwnd, GWL_STYLE, (style & ~kFrameBits) | WS_BORDER);
    // The new style alone changes nothing; SetMenu then recomputes the frame once with both the
    // new style and no menu, so one WM_SIZE of 400 - 2 by 300 - 2 follows.
    EXPECT_TRUE(Of(WM_SIZE).empty()) << "nothing happens until the frame is recomputed";
    SetMenu(hwnd, 0);
    std::vector<MSGREC> size = Of(WM_SIZE);
    ASSERT_EQ(size.size(), 1u);
    EXPECT_EQ(size[0].lParam, MAKELPARAM(398, 298));
    RECT window;
    GetWindowRect(hwnd, &window);
    EXPECT_EQ(window, Rect(50, 60, 450, 360)) << "the window keeps its place";

    // And back: the caption and the menu bar take their room again.
    ClearLog();
    // Putting the bits back may send several WM_SIZE messages on the way; only the last must show
    // the full frame and menu again, 400 - 8 = 392 by 300 - 46 = 254.
    SetWindowLong(hwnd, GWL_STYLE, (DWORD)GetWindowLong(hwnd, GWL_STYLE) | kFrameBits);
    SetMenu(hwnd, menu);
    DrawMenuBar(hwnd);
    size = Of(WM_SIZE);
    ASSERT_FALSE(size.empty());
    EXPECT_EQ(size.back().lParam, MAKELPARAM(392, 254));
}

TEST_F(UserTest, InvalidateRectAlsoRecomputesAChangedFrame)
{
    HWND hwnd = CreateTop(WS_OVERLAPPEDWINDOW, 50, 60, 400, 300);
    SetWindowLong(hwnd, GWL_STYLE, (WS_OVERLAPPEDWINDOW & ~kFrameBits) | WS_THICKFRAME);
    ClearLog();
    // Invalidating recomputes a frame whose style changed without SWP_FRAMECHANGED: the sizing
    // frame alone leaves 392 by 292.
    InvalidateRect(hwnd, nullptr, TRUE);
    ASSERT_EQ(Of(WM_SIZE).size(), 1u);
    EXPECT_EQ(Of(WM_SIZE)[0].lParam, MAKELPARAM(392, 292));
}

TEST_F(UserTest, HitTestingTheFrame)
{
    HMENU menu = CreateMenu();
    HWND hwnd = CreateTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400, 300, 0, menu);
    // The caption spans rows 4 to 23 and the menu bar begins at row 24. The maximise and minimise
    // buttons are the two 18-pixel boxes at the caption's right end, and the system box is at its
    // left. Corner codes reach past the corner itself along the edges, as at 10,298. Points just
    // outside the 400-pixel width give HTNOWHERE.
    struct { INT16 x, y; INT16 hit; } const points[] = {   // window coordinates
        {200, 150, HTCLIENT}, {200, 10, HTCAPTION},  {10, 10, HTSYSMENU},   {390, 10, HTMAXBUTTON},
        {372, 10, HTMINBUTTON}, {200, 30, HTMENU},   {1, 150, HTLEFT},      {398, 150, HTRIGHT},
        {200, 1, HTTOP},      {200, 298, HTBOTTOM},  {1, 1, HTTOPLEFT},     {398, 298, HTBOTTOMRIGHT},
        {10, 298, HTBOTTOMLEFT}, {398, 10, HTTOPRIGHT}, {-1, 150, HTNOWHERE}, {400, 150, HTNOWHERE},
    };
    // The points are in window coordinates; the window lies at 100,100, so that much is added to
    // make the screen coordinates WM_NCHITTEST takes.
    for (const auto& p : points)
        EXPECT_EQ((INT16)SendMessage(hwnd, WM_NCHITTEST, 0, MAKELPARAM(100 + p.x, 100 + p.y)), p.hit)
            << "at " << p.x << "," << p.y;

    HWND bordered = CreateTop(WS_POPUP | WS_BORDER | WS_VISIBLE, 0, 0, 100, 100);
    // Column 0 of the popup is its one-pixel border and column 1 is already client.
    EXPECT_EQ((INT16)SendMessage(bordered, WM_NCHITTEST, 0, MAKELPARAM(0, 50)), HTBORDER);
    EXPECT_EQ((INT16)SendMessage(bordered, WM_NCHITTEST, 0, MAKELPARAM(1, 50)), HTCLIENT);
}

TEST_F(UserTest, MenuBarRectangleLiesUnderTheCaption)
{
    HWND hwnd = CreateTop(WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, 0, CreateMenu());
    // The bar lies inside the 4-pixel sizing frame and below the caption's 24 rows, ending at row
    // 41, where its dividing line is drawn; a window without a menu gets an empty rectangle.
    EXPECT_EQ(Win16MenuBarRect(hwnd), Rect(4, 24, 396, 41));
    HWND plain = CreateTop(WS_OVERLAPPEDWINDOW, 0, 0, 400, 300);
    EXPECT_EQ(Win16MenuBarRect(plain), Rect(0, 0, 0, 0));
}

TEST_F(UserTest, ClickingTheFrameButtons)
{
    HWND hwnd = CreateTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400, 300);
    ClearLog();
    // The minimise button: through WM_NCLBUTTONDOWN and WM_SYSCOMMAND.
    Win16TestClick(hwnd, 372 - 4, 10 - 24);
    Win16TestPump();
    EXPECT_TRUE(IsIconic(hwnd));
    std::vector<MSGREC> nc = Of(WM_NCLBUTTONDOWN);
    ASSERT_EQ(nc.size(), 1u);
    EXPECT_EQ(nc[0].wParam, HTMINBUTTON);
    ASSERT_EQ(Of(WM_SYSCOMMAND).size(), 1u);
    EXPECT_EQ(Of(WM_SYSCOMMAND)[0].wParam, SC_MINIMIZE);
    // A click on the frame never reaches the window as a client mouse message.
    EXPECT_TRUE(Of(WM_LBUTTONDOWN).empty());
}

TEST_F(UserTest, TheFrameIsPaintedInTheBackingImage)
{
    HWND hwnd = CreateTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400, 300, 0, CreateMenu());
    Win16TestPump();
    EXPECT_EQ(Pixel(hwnd, 0, 0), 0x000000u) << "the outer edge";
    EXPECT_EQ(Pixel(hwnd, 2, 150), 0xC0C0C0u) << "the sizing frame";
    // Row 6 lies inside the caption, which spans rows 4 to 23.
    EXPECT_EQ(Pixel(hwnd, 200, 6), 0x000080u) << "the active caption";
    EXPECT_EQ(Pixel(hwnd, 200, 23), 0x000000u) << "the line under the caption";
    EXPECT_EQ(Pixel(hwnd, 200, 41), 0x000000u) << "the line under the menu bar";
    EXPECT_EQ(Pixel(hwnd, 200, 150), 0xFFFFFFu) << "the client, erased with COLOR_WINDOW";

    // Another window takes the activation: the caption turns grey.
    HWND other = CreateTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 600, 100, 100, 100);
    // A newly shown top-level window takes the activation, so the first window's caption is
    // repainted in the inactive colour once the queue is pumped.
    ASSERT_EQ(GetActiveWindow(), other);
    Win16TestPump();
    EXPECT_EQ(Pixel(hwnd, 200, 6), 0x808080u);

    // A thin border alone is one black line.
    HWND thin = CreateTop(WS_POPUP | WS_BORDER | WS_VISIBLE, 0, 0, 50, 50);
    Win16TestPump();
    // On a 50-pixel popup, columns 0 and 49 are the border and column 1 is already the erased
    // client.
    EXPECT_EQ(Pixel(thin, 0, 25), 0x000000u);
    EXPECT_EQ(Pixel(thin, 49, 25), 0x000000u);
    EXPECT_EQ(Pixel(thin, 1, 25), 0xFFFFFFu);
}

TEST_F(UserTest, TheSystemMenuIsTheLayersPopupFromTheBoxAndAltSpace)
{
    struct {
        const char* what;
        bool maximised;
        bool byKey;        // Alt+Space, else a click on the system box
        UINT answer;
        UINT posted;       // the WM_SYSCOMMAND that follows, 0 for none
    } const cases[] = {
        {"a click on the box, Minimize", false, false, SC_MINIMIZE, SC_MINIMIZE},
        {"Alt+Space, Close", false, true, SC_CLOSE, SC_CLOSE},
        {"Restore is grayed on a normal window", false, true, SC_RESTORE, 0},
        {"Maximize is grayed on a maximised one", true, false, SC_MAXIMIZE, 0},
        {"Restore on a maximised one", true, true, SC_RESTORE, SC_RESTORE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case makes its own window, because the Close case destroys it.
        HWND hwnd = CreateTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400, 300);
        if (c.maximised)
            ShowWindow(hwnd, SW_MAXIMIZE);
        SetActiveWindow(hwnd);
        SetFocus(hwnd);
        Win16TestPump();
        Win16TestClearRecords();
        ClearLog();
        const HMENU systemMenu = GetSystemMenu(hwnd, FALSE);   // Close takes it with the window
        // The popup returns this command as if the user picked it. A grayed item yields no
        // command, which is why two cases expect no WM_SYSCOMMAND.
        Win16TestAnswerPopupMenu(c.answer);
        if (c.byKey) {
            Win16TestKey(VK_SPACE, FALSE, FALSE, TRUE);
        } else {
            // The click aims at the middle of the system box: 4 for the frame plus half of
            // SM_CXSIZE (9) from the window's left, and 4 plus half of SM_CYCAPTION (10) from its
            // top. The client origin is subtracted to give client coordinates, which are negative
            // here.
            RECT wr, cr;
            GetWindowRect(hwnd, &wr);
            POINT origin = {0, 0};
            ClientToScreen(hwnd, &origin);
            // The middle of the system box, in client coordinates.
            Win16TestClick(hwnd, static_cast<INT16>(wr.left + 4 + GetSystemMetrics(SM_CXSIZE) / 2 - origin.x),
                           static_cast<INT16>(wr.top + 4 + GetSystemMetrics(SM_CYCAPTION) / 2 - origin.y));
            (void)cr;
        }
        Win16TestPump();
        ASSERT_EQ(Win16TestPopupMenus().size(), 1u);
        EXPECT_EQ(Win16TestPopupMenus()[0].menu, systemMenu);
        EXPECT_EQ(Win16TestPopupMenus()[0].owner, hwnd);
        std::vector<MSGREC> init = Of(WM_INITMENUPOPUP);
        ASSERT_EQ(init.size(), 1u);
        // In WM_INITMENUPOPUP the high word of lParam is 1 for the system menu.
        EXPECT_EQ(HIWORD(init[0].lParam), 1) << "the system menu flag";
        std::vector<UINT> commands;
        // Alt+Space sends an SC_KEYMENU of its own; masking with 0xFFF0 drops its low bits so that
        // it can be filtered and only the chosen command is counted.
        for (const MSGREC& m : Of(WM_SYSCOMMAND))
            if ((m.wParam & 0xFFF0) != SC_KEYMENU)
                commands.push_back(static_cast<UINT>(m.wParam));
        EXPECT_EQ(commands, c.posted ? std::vector<UINT>{c.posted} : std::vector<UINT>{});
        // The window may already be gone after Close.
        if (IsWindow(hwnd))
            DestroyWindow(hwnd);
    }
}

TEST_F(UserTest, AMinimisedWindowWithNobodyToIconifyItGetsTheLayersIcon)
{
    // Where no window manager iconifies windows, the layer shows the icon itself: the title
    // under the class icon at the foot of the screen. A double click or Enter restores.
    struct { const char* what; bool byKey; } const cases[] = {{"double click", false}, {"Enter", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HWND hwnd = CreateTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400, 300);
        SetWindowText(hwnd, "Pelm");
        ShowWindow(hwnd, SW_MINIMIZE);
        FocusActivate(0, true);   // the keyboard went elsewhere meanwhile
        ASSERT_TRUE(IsIconic(hwnd));
        auto* widget = dynamic_cast<Win16Window*>(Win16TopLevelWidget(hwnd));
        ASSERT_NE(widget, nullptr);
        // The layer's own icon is shown directly, so the test does not depend on whether a window
        // manager is running.
        widget->ShowOwnIcon();
        QWidget* icon = widget->OwnIcon();
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->windowTitle(), QStringLiteral("Pelm"));
        // The icon's bottom edge sits 8 pixels above the foot of the 768-row screen.
        EXPECT_EQ(icon->y() + icon->height() + 8, GetSystemMetrics(SM_CYSCREEN));
        ClearLog();
        if (c.byKey) {
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(icon, &enter);
        } else {
            // The double click at 20,20 falls inside the icon widget.
            QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(20, 20), QPointF(20, 20), Qt::LeftButton,
                            Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(icon, &dbl);
        }
        Win16TestPump();
        ASSERT_EQ(Of(WM_SYSCOMMAND).size(), 1u);
        EXPECT_EQ(Of(WM_SYSCOMMAND)[0].wParam, SC_RESTORE);
        EXPECT_FALSE(IsIconic(hwnd));
        // Restoring from the icon also gives the window back the activation that was taken away
        // earlier.
        EXPECT_EQ(GetActiveWindow(), hwnd);
        DestroyWindow(hwnd);
    }
}

TEST_F(UserTest, AKeyboardLossWhileADialogGoesLeavesTheOwnerActive)
{
    // Without a window manager the server drops the keyboard as our dialog goes away, before
    // the layer passes the activation to the owner: the owner must still end up active. A loss
    // that lasts (another program took the keyboard) still counts.
    HWND owner = CreateTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400, 300);
    HWND dialog = CreateTop(WS_POPUP | WS_CAPTION | WS_VISIBLE, 150, 150, 200, 100, owner);
    ASSERT_TRUE(dialog);
    SetActiveWindow(dialog);
    ASSERT_EQ(GetActiveWindow(), dialog);
    // Sending the deactivation before DestroyWindow reproduces the server dropping the keyboard
    // before the layer hands the activation on.
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(Win16TopLevelWidget(dialog), &deactivate);
    DestroyWindow(dialog);
    EXPECT_EQ(GetActiveWindow(), owner);

    // This second loss is not followed by any activation. The loop keeps processing events in 20
    // ms slices for up to two seconds, until the layer lets the active window fall to none.
    QApplication::sendEvent(Win16TopLevelWidget(owner), &deactivate);
    QElapsedTimer clock;
    clock.start();
    while (GetActiveWindow() == owner && clock.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(GetActiveWindow(), 0);
}
