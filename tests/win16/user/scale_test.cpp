// A window on a high-resolution screen: the program's coordinates stay its pixels while the
// backing image has several dots for each, and the frame's lines are whole dots across.
#include "test_window_support.h"
#include "win16/user/user_internal.h"

#include <cmath>

TEST_F(UserTest, AWindowOnAHighResolutionScreenKeepsItsPixelsAndDrawsItsFrameInDots)
{
    for (double ratio : {1.0, 1.5, 2.0, 3.0}) {
        SCOPED_TRACE(ratio);
        Win16TestSetSurfaceRatio(ratio);
        HWND hwnd = CreateTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 50, 400, 200);
        Win16TestPump();
        RECT client;
        GetClientRect(hwnd, &client);
        EXPECT_EQ(client, Rect(0, 0, 392, 172)) << "the frame is as many pixels as ever";

        QPoint origin;
        const QImage* image = Win16WindowSurface(hwnd, &origin);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->devicePixelRatio(), ratio);
        EXPECT_EQ(image->size(), QSize(int(std::ceil(400 * ratio)), int(std::ceil(200 * ratio))));

        // The outer black line of the sizing frame, then its grey band, across the left edge.
        const int row = image->height() / 2, across = int(std::floor(ratio));
        int black = 0;
        while (black < image->width() && (image->pixel(black, row) & 0xFFFFFF) == 0)
            ++black;
        EXPECT_EQ(black, across);
        EXPECT_EQ(image->pixel(black, row) & 0xFFFFFF, 0xC0C0C0u);

        // Drawing in the client area goes by the program's pixels.
        HDC hdc = GetDC(hwnd);
        RECT box{10, 10, 20, 20};
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        FillRect(hdc, &box, red);
        EXPECT_EQ(GetPixel(hdc, 19, 19), RGB(255, 0, 0));
        EXPECT_NE(GetPixel(hdc, 20, 20), RGB(255, 0, 0));
        const int dot = int(std::floor((origin.x() + 20) * ratio + 1e-9)) - 1;   // the last of pixel 19
        EXPECT_EQ(image->pixel(dot, int(std::floor((origin.y() + 19) * ratio + 1e-9))) & 0xFFFFFF, 0xFF0000u);
        ReleaseDC(hwnd, hdc);
        DeleteObject(red);
        DestroyWindow(hwnd);
    }
}

// Two monitors side by side, the right one with two dots per pixel: a window moved across
// gets an image of that monitor's dots and is drawn anew there (its caption's text at the
// finer resolution, not the old picture doubled); moved back, it is at one dot again. A move
// within one monitor draws nothing again.
TEST_F(UserTest, AWindowMovedToAMonitorOfAnotherRatioIsDrawnAtItsDots)
{
    const RECT monitors[] = {{0, 0, 1024, 768}, {1024, 0, 2048, 768}};
    const double ratios[] = {1, 2};
    Win16TestSetMonitors(monitors, nullptr, 2, ratios);
    HWND hwnd = CreateTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 50, 400, 200);
    SetWindowText(hwnd, "Moving Window");
    Win16TestPump();
    QPoint origin;
    auto surface = [&] { return Win16WindowSurface(hwnd, &origin); };
    ASSERT_TRUE(surface());
    EXPECT_EQ(surface()->devicePixelRatio(), 1.0);

    // The caption's text: at 2 its edges are not 2x2 blocks of one colour.
    auto mixedBlocks = [&] {
        const QImage* image = surface();
        int mixed = 0;
        for (int y = 4 * 2; y + 1 < 16 * 2; y += 2)
            for (int x = 40 * 2; x + 1 < 300 * 2; x += 2) {
                const QRgb a = image->pixel(x, y);
                mixed += a != image->pixel(x + 1, y) || a != image->pixel(x, y + 1) || a != image->pixel(x + 1, y + 1);
            }
        return mixed;
    };
    struct {
        const char* what;
        INT16 x;
        double ratio;
        bool drawnAgain;
    } const moves[] = {
        {"onto the right monitor", 1200, 2, true},
        {"within it", 1300, 2, false},
        {"back to the left one", 200, 1, true},
        {"most of it on the right one", 900, 2, true},
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(m.what);
        Win16TestPump();
        ClearLog();
        SetWindowPos(hwnd, 0, m.x, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        RECT update{};
        EXPECT_EQ(GetUpdateRect(hwnd, &update, FALSE) != 0, m.drawnAgain);
        Win16TestPump();
        ASSERT_TRUE(surface());
        EXPECT_EQ(surface()->devicePixelRatio(), m.ratio);
        EXPECT_EQ(surface()->size(), QSize(int(400 * m.ratio), int(200 * m.ratio)));
        EXPECT_EQ(Of(WM_PAINT, hwnd).empty(), !m.drawnAgain);
        if (m.ratio == 2) {
            EXPECT_GT(mixedBlocks(), 20) << "the caption was drawn again at two dots per pixel";
        }
    }
    DestroyWindow(hwnd);
}
