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
