// Painting: update regions, WM_PAINT with its erase, paint order, and device contexts that
// draw into the top-level window's backing image.
#include "test_window_support.h"
#include "win16/user/user_internal.h"

namespace {

QRgb SurfacePixel(HWND hwnd, int x, int y)   // client coordinates of hwnd
{
    QPoint origin;
    QImage* image = Win16WindowSurface(hwnd, &origin);
    return image ? image->pixel(origin.x() + x, origin.y() + y) & 0xFFFFFF : 0xDEAD;
}

}  // namespace

// Invalidating with erase and then calling UpdateWindow delivers exactly one WM_PAINT, and the
// erase comes inside it. A second UpdateWindow has nothing to send, because BeginPaint/EndPaint in
// the first paint validated the window.
TEST_F(UserTest, InvalidateAndUpdatePaintOnceWithTheEraseFirst)
{
    HWND top = CreateTop(WS_POPUP | WS_VISIBLE, 0, 0, 200, 100);
    Win16TestPump();
    ClearLog();
    InvalidateRect(top, nullptr, TRUE);
    UpdateWindow(top);
    std::vector<MSGSEQ> expected = {{WM_PAINT, top}, {WM_ERASEBKGND, top}};
    EXPECT_EQ(Seq(), expected) << "the erase comes from BeginPaint inside WM_PAINT";
    ClearLog();
    UpdateWindow(top);
    Win16TestPump();
    EXPECT_TRUE(Log().empty()) << "nothing is left to paint";
}

TEST_F(UserTest, TheEraseFlagAccumulates)
{
    HWND top = CreateTop(WS_POPUP | WS_VISIBLE, 0, 0, 200, 100);
    Win16TestPump();
    RECT a = Rect(0, 0, 10, 10), b = Rect(50, 50, 60, 70);
    InvalidateRect(top, &a, TRUE);
    // Adding a rectangle with FALSE does not clear the erase request left by the first call: the
    // flag is kept for the whole update region, so one WM_ERASEBKGND and fErase TRUE are expected.
    InvalidateRect(top, &b, FALSE);
    PAINTSTRUCT ps{};
    Hook() = [&](HWND h, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (msg == WM_PAINT) {
            BeginPaint(h, &ps);
            EndPaint(h, &ps);
            return 0;
        }
        if (msg == WM_ERASEBKGND)
            return 0;   // did not erase: the paint must
        return std::nullopt;
    };
    ClearLog();
    Win16TestPump();
    EXPECT_EQ(Of(WM_ERASEBKGND).size(), 1u);
    // fErase stays TRUE because the hook answered WM_ERASEBKGND with 0, meaning nothing was
    // erased.
    EXPECT_TRUE(ps.fErase);
    // The union of (0,0,10,10) and (50,50,60,70) is (0,0,60,70).
    EXPECT_EQ(ps.rcPaint, Rect(0, 0, 60, 70)) << "the bounds of everything invalid";

    // After the first paint nothing is pending, so a lone FALSE invalidation gives no erase,
    // fErase FALSE and rcPaint equal to that rectangle.
    InvalidateRect(top, &a, FALSE);
    ClearLog();
    Win16TestPump();
    EXPECT_TRUE(Of(WM_ERASEBKGND).empty());
    EXPECT_FALSE(ps.fErase);
    EXPECT_EQ(ps.rcPaint, a);
}

TEST_F(UserTest, ValidateAndGetUpdateRect)
{
    HWND top = CreateTop(WS_POPUP | WS_VISIBLE, 0, 0, 200, 100);
    Win16TestPump();
    RECT r = Rect(10, 10, 20, 20), got;
    InvalidateRect(top, &r, FALSE);
    // GetUpdateRect returns nonzero while the update region is not empty and writes its bounds
    // into got.
    EXPECT_TRUE(GetUpdateRect(top, &got, FALSE));
    EXPECT_EQ(got, r);
    ValidateRect(top, &r);
    EXPECT_FALSE(GetUpdateRect(top, &got, FALSE));
    // Invalidating the whole window and then validating it all leaves nothing, so no WM_PAINT is
    // queued.
    InvalidateRect(top, nullptr, FALSE);
    ValidateRect(top, nullptr);
    ClearLog();
    Win16TestPump();
    EXPECT_TRUE(Of(WM_PAINT).empty());
}

TEST_F(UserTest, ParentsPaintBeforeChildrenAndHiddenWindowsNever)
{
    HWND top = CreateTop(WS_POPUP | WS_VISIBLE, 0, 0, 200, 100);
    HWND first = CreateChild(top, 1, 0, 0, 100, 100);
    HWND second = CreateChild(top, 2, 100, 0, 100, 100);
    // This child is created with WS_CHILD only, without WS_VISIBLE, so it must never receive
    // WM_PAINT.
    HWND hidden = CreateChild(top, 3, 0, 0, 50, 50, WS_CHILD);
    Win16TestPump();
    ClearLog();
    InvalidateRect(top, nullptr, FALSE);   // the children under it too
    Win16TestPump();
    std::vector<MSGSEQ> expected = {{WM_PAINT, top}, {WM_PAINT, first}, {WM_PAINT, second}};
    // The parent is painted first, then its visible children in creation order. The hidden child
    // gets no paint.
    EXPECT_EQ(Seq({WM_ERASEBKGND}), expected);
    ClearLog();
    InvalidateRect(hidden, nullptr, TRUE);
    Win16TestPump();
    EXPECT_TRUE(Log().empty());

    // Only the child whose area was invalidated.
    RECT right = Rect(150, 10, 160, 20);
    // The rectangle 150..160 lies inside the second child (x 100..200) only, so the first child is
    // not painted.
    InvalidateRect(top, &right, FALSE);
    ClearLog();
    Win16TestPump();
    expected = {{WM_PAINT, top}, {WM_PAINT, second}};
    EXPECT_EQ(Seq({WM_ERASEBKGND}), expected);
}

TEST_F(UserTest, TheFrameIsDrawnWhenPaintingBegins)
{
    HWND top = CreateTop(WS_OVERLAPPEDWINDOW, 0, 0, 200, 100);
    ClearLog();
    ShowWindow(top, SW_SHOWNOACTIVATE);
    Win16TestPump();
    // WM_NCPAINT arrives after WM_PAINT and before WM_ERASEBKGND, so the frame is drawn when
    // BeginPaint runs. The messages listed in the Seq call are not compared.
    std::vector<MSGSEQ> expected = {{WM_PAINT, top}, {WM_NCPAINT, top}, {WM_ERASEBKGND, top}};
    EXPECT_EQ(Seq({WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_SIZE, WM_MOVE}), expected);

    // A frame change paints the frame again, the client only where it was invalidated.
    SetWindowLong(top, GWL_STYLE, (DWORD)GetWindowLong(top, GWL_STYLE) & ~WS_SYSMENU);
    // SWP_FRAMECHANGED without a move or size must give the same paint, frame and erase sequence
    // as showing the window.
    SetWindowPos(top, 0, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    ClearLog();
    Win16TestPump();
    EXPECT_EQ(Seq(), expected);
}

TEST_F(UserTest, GetDCDrawsIntoTheBackingImageAtTheChildsPlace)
{
    HWND top = CreateTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200);
    HWND child = CreateChild(top, 1, 10, 20, 50, 40);
    Win16TestPump();
    HDC hdc = GetDC(child);
    ASSERT_NE(hdc, 0);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    // The rectangle is far larger than the child, so anything outside the child's 50x40 client
    // showing red would mean clipping failed.
    RECT everything = Rect(-100, -100, 1000, 1000);
    FillRect(hdc, &everything, red);
    DeleteObject(red);
    // The first ReleaseDC of a context returns 1, and a second release at the end returns 0.
    EXPECT_EQ(ReleaseDC(child, hdc), 1);

    QImage* image = Win16WindowSurface(top, nullptr);
    ASSERT_NE(image, nullptr);
    // The child's client starts at frame 4 + 10, caption 24 + 20 in the window's image.
    EXPECT_EQ(image->pixel(14, 44) & 0xFFFFFF, 0xFF0000u);
    // The last pixel of the 50x40 client is at offset 49,39. The three checks below test the pixel
    // one step past each edge.
    EXPECT_EQ(image->pixel(14 + 49, 44 + 39) & 0xFFFFFF, 0xFF0000u);
    EXPECT_NE(image->pixel(13, 44) & 0xFFFFFF, 0xFF0000u) << "clipped to the child";
    EXPECT_NE(image->pixel(14 + 50, 44) & 0xFFFFFF, 0xFF0000u);
    EXPECT_NE(image->pixel(14, 44 + 40) & 0xFFFFFF, 0xFF0000u);
    // The red written through the DC is read back as QRgb 0xFF0000, with no alpha. A COLORREF
    // would hold red in its low byte instead.
    EXPECT_EQ(SurfacePixel(child, 0, 0), 0xFF0000u);
    EXPECT_EQ(ReleaseDC(child, hdc), 0) << "released once only";
}

TEST_F(UserTest, ChildrenAreClippedByTheirParent)
{
    HWND top = CreateTop(WS_POPUP | WS_VISIBLE, 0, 0, 200, 100);
    // The child spans 150..250 by 50..150 inside a 200x100 parent, so only its top-left 50x50 can
    // appear. The image keeps the parent's size.
    HWND child = CreateChild(top, 1, 150, 50, 100, 100);   // hangs over the edge
    Win16TestPump();
    HDC hdc = GetDC(child);
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    RECT r = Rect(0, 0, 100, 100);
    FillRect(hdc, &r, blue);
    DeleteObject(blue);
    ReleaseDC(child, hdc);
    QImage* image = Win16WindowSurface(top, nullptr);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->size(), QSize(200, 100));
    EXPECT_EQ(image->pixel(199, 99) & 0xFFFFFF, 0x0000FFu);
}

TEST_F(UserTest, EraseUsesTheClassBrush)
{
    HWND top = CreateTop(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);   // COLOR_WINDOW + 1
    Win16TestPump();
    EXPECT_EQ(SurfacePixel(top, 50, 50), GetSysColor(COLOR_WINDOW) == RGB(255, 255, 255) ? 0xFFFFFFu : 0u);

    WNDCLASS wc{};
    wc.lpfnWndProc = RecordingProc;
    wc.hInstance = hInstance;
    // A class brush of RGB(0,128,0) must show up after the first paint's erase as QRgb 0x008000.
    wc.hbrBackground = CreateSolidBrush(RGB(0, 128, 0));
    wc.lpszClassName = "GreenThing";
    ASSERT_NE(RegisterClass(&wc), 0);
    HWND green = CreateWindow("GreenThing", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, 0, 0, hInstance, nullptr);
    Win16TestPump();
    EXPECT_EQ(SurfacePixel(green, 10, 10), 0x008000u);
}

TEST_F(UserTest, ResizingKeepsTheImageTheSizeOfTheWindow)
{
    HWND top = CreateTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100);
    Win16TestPump();
    // While this DC is held, the backing image keeps its old size. It grows to the new window size
    // only once the DC is released.
    HDC held = GetDC(top);   // a context still out while the window grows
    SetWindowPos(top, 0, 0, 0, 300, 250, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(Win16WindowSurface(top, nullptr)->size(), QSize(200, 100));
    ReleaseDC(top, held);
    EXPECT_EQ(Win16WindowSurface(top, nullptr)->size(), QSize(300, 250));
    ClearLog();
    Win16TestPump();
    // After the resize, one WM_PAINT covers the whole window.
    EXPECT_EQ(Of(WM_PAINT, top).size(), 1u) << "the whole window is painted again";
}

TEST_F(UserTest, InvalidatingNoWindowRepaintsEveryWindow)
{
    HWND a = CreateTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100);
    HWND b = CreateTop(WS_POPUP | WS_VISIBLE, 300, 0, 200, 100);
    HWND child = CreateChild(a, 1, 0, 0, 20, 20);
    Win16TestPump();
    ClearLog();
    // A null window invalidates every window. Each window, including the child, gets one paint,
    // and framed windows also get WM_NCPAINT.
    InvalidateRect(0, nullptr, TRUE);
    Win16TestPump();
    EXPECT_EQ(Of(WM_PAINT, a).size(), 1u);
    EXPECT_EQ(Of(WM_PAINT, b).size(), 1u);
    EXPECT_EQ(Of(WM_PAINT, child).size(), 1u);
    EXPECT_EQ(Of(WM_NCPAINT, a).size(), 1u) << "the frames too";
    EXPECT_EQ(Of(WM_ERASEBKGND, b).size(), 1u);
}

TEST_F(UserTest, WindowDCStartsAtTheFrame)
{
    HWND top = CreateTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100);
    HWND child = CreateChild(top, 1, 10, 10, 50, 50, WS_CHILD | WS_VISIBLE | WS_BORDER);
    Win16TestPump();
    // A window DC starts at the child's outer corner on its border, not at its client. That corner
    // is at the top's frame 4 plus 10 and caption 24 plus 10 in the image.
    HDC hdc = GetWindowDC(child);
    ASSERT_NE(hdc, 0);
    // SetPixel returns the colour it set.
    EXPECT_EQ(SetPixel(hdc, 0, 0, RGB(0, 255, 0)), RGB(0, 255, 0));
    ReleaseDC(child, hdc);
    QImage* image = Win16WindowSurface(top, nullptr);
    EXPECT_EQ(image->pixel(4 + 10, 24 + 10) & 0xFFFFFF, 0x00FF00u) << "the child's border corner";
}

TEST_F(UserTest, BeginPaintTouchesOnlyTheUpdateRegion)
{
    // Two invalid parts with valid ground between them: a paint that fills everything it is
    // given reaches the two parts only, though rcPaint is the box around both.
    HWND top = CreateTop(WS_POPUP | WS_VISIBLE, 0, 0, 200, 100);
    Win16TestPump();
    HDC hdc = GetDC(top);
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    RECT all = Rect(0, 0, 200, 100);
    // The window starts all white. The hook returns 1 from WM_ERASEBKGND so no erase repaints it,
    // and any red can only come from the paint's FillRect.
    FillRect(hdc, &all, white);
    DeleteObject(white);
    ReleaseDC(top, hdc);

    PAINTSTRUCT ps{};
    Hook() = [&](HWND h, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (msg == WM_ERASEBKGND)
            return 1;
        if (msg != WM_PAINT)
            return std::nullopt;
        HDC dc = BeginPaint(h, &ps);
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        RECT everything = Rect(0, 0, 200, 100);
        FillRect(dc, &everything, red);
        DeleteObject(red);
        EndPaint(h, &ps);
        return 0;
    };
    // Two parts, (10,10,30,30) and (150,60,170,80), have the box (10,10,170,80). The point 90,45
    // lies in the box but in neither part. The point 20,70 shares the first part's columns and the
    // second part's rows, yet lies in neither part.
    struct { const char* what; std::vector<RECT> invalid; int x, y; bool red; } const cases[] = {
        {"inside the first part", {Rect(10, 10, 30, 30), Rect(150, 60, 170, 80)}, 15, 15, true},
        {"inside the second part", {Rect(10, 10, 30, 30), Rect(150, 60, 170, 80)}, 165, 75, true},
        {"between the parts, inside the box", {Rect(10, 10, 30, 30), Rect(150, 60, 170, 80)}, 90, 45, false},
        {"beside the first, under the second", {Rect(10, 10, 30, 30), Rect(150, 60, 170, 80)}, 20, 70, false},
        {"a single rectangle paints all of itself", {Rect(10, 10, 90, 90)}, 50, 50, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const RECT& r : c.invalid)
            InvalidateRect(top, &r, FALSE);
        Win16TestPump();
        // The pixel is red only where the paint's fill reached it.
        EXPECT_EQ(SurfacePixel(top, c.x, c.y), c.red ? 0xFF0000u : 0xFFFFFFu);
        // White again for the next case.
        HDC again = GetDC(top);
        HBRUSH w = CreateSolidBrush(RGB(255, 255, 255));
        FillRect(again, &all, w);
        DeleteObject(w);
        ReleaseDC(top, again);
    }
    // ps holds the last paint, from the single-rectangle case, so rcPaint is that rectangle.
    EXPECT_EQ(ps.rcPaint, Rect(10, 10, 90, 90));
}

// The focus frame inverts every other pixel of the rectangle's edge, starting at its corner, on
// any background; drawn again, it is gone.
TEST_F(UserTest, TheFocusFrameIsDottedInvertedAndTakenAwayByDrawingItAgain)
{
    HWND top = CreateTop(WS_POPUP | WS_VISIBLE, 0, 0, 60, 40);
    Win16TestPump();
    struct FRAMECASE {
        const char* name;
        COLORREF ground;
        QRgb dot;
        RECT frame;
    } const cases[] = {
        {"on white", RGB(255, 255, 255), 0x000000u, Rect(4, 4, 14, 12)},
        {"on button grey", RGB(192, 192, 192), 0x3F3F3Fu, Rect(5, 3, 16, 10)},
        {"on a selection", RGB(0, 0, 128), 0xFFFF7Fu, Rect(2, 2, 9, 9)},
        {"one pixel high", RGB(255, 255, 255), 0x000000u, Rect(3, 20, 13, 21)},
    };
    for (const FRAMECASE& c : cases) {
        SCOPED_TRACE(c.name);
        HDC dc = GetDC(top);
        RECT all = Rect(0, 0, 60, 40);
        HBRUSH ground = CreateSolidBrush(c.ground);
        FillRect(dc, &all, ground);
        DeleteObject(ground);
        DrawFocusRect(dc, &c.frame);
        // Any ground other than white is read back from 59,39, outside every frame, to get how it
        // was actually drawn.
        const QRgb plain = c.ground == RGB(255, 255, 255) ? 0xFFFFFFu : SurfacePixel(top, 59, 39);
        const RECT& f = c.frame;
        // The edge is the outermost row and column inside the frame, with right and bottom
        // exclusive.
        auto edge = [&](int x, int y) { return x == f.left || x == f.right - 1 || y == f.top || y == f.bottom - 1; };
        // The scan goes one pixel past each side to check that nothing outside the frame is
        // touched.
        for (int y = f.top - 1; y <= f.bottom; ++y)
            for (int x = f.left - 1; x <= f.right; ++x) {
                const bool inside = x >= f.left && x < f.right && y >= f.top && y < f.bottom;
                // A pixel is dotted when its distance from the top-left corner, x plus y, is even.
                // For (4,4,14,12), 4,4 and 6,4 are dotted, 5,4 is not, and 13,4 has offset 9 and
                // stays plain.
                const bool dotted = inside && edge(x, y) && (x - f.left + y - f.top) % 2 == 0;
                ASSERT_EQ(SurfacePixel(top, x, y), dotted ? c.dot : plain) << x << "," << y;
            }
        // The dots are inverted, for example 0xC0C0C0 becomes 0x3F3F3F. A second draw inverts them
        // back, so the inside must again be plain everywhere.
        DrawFocusRect(dc, &c.frame);
        for (int y = f.top; y < f.bottom; ++y)
            for (int x = f.left; x < f.right; ++x)
                ASSERT_EQ(SurfacePixel(top, x, y), plain) << "left behind at " << x << "," << y;
        ReleaseDC(top, dc);
    }
}
