// A main window (a plain test window whose procedure records what reaches it) with a real
// quote window filling its client area, fixed-pitch measuring and a known look.
#pragma once

#include "support/pelm_fixture.h"
#include "rendering/rendering.h"

#include <string>
#include <vector>

class QuoteWindowTest : public PelmTest {
protected:
    static constexpr INT16 CHAR_PIXELS = 10;
    static constexpr INT16 QUOTE_HEIGHT = 20;    // quote line height under fixed pitch
    static constexpr INT16 BYLINE_HEIGHT = 16;   // byline line height under fixed pitch

    void SetUp() override;
    void TearDown() override;

    // The main window at (x, y) with the outer size given; the quote window fills its client area.
    void CreateWindows(INT16 x, INT16 y, INT16 width, INT16 height);
    QuoteWindowData* Data() const;
    void SetText(const char* text);
    // MeasureLineMetrics and FitWindowToQuote, as the main window runs them.
    void MeasureAndFit();
    RECT MainRect() const;
    INT16 FrameHeight() const;   // the main window's non-client height

    // A memory context holding a bitmap of the quote window's size, filled with a colour.
    void MakeBitmap(COLORREF fill);
    // The quotation painted by PaintQuote into that bitmap.
    void PaintToBitmap();
    // Whether any pixel inside the rectangle differs from the colour.
    bool AnyPixelOtherThan(COLORREF colour, INT16 left, INT16 top, INT16 right, INT16 bottom) const;
    // The quote window resized to a client area of this size (the main window stays as it is).
    void SizeQuoteWindow(INT16 width, INT16 height);
    COLORREF Pixel(INT16 x, INT16 y) const;
    void ReleaseBitmap();

    // Messages the main window received (WM_COMMAND, WM_LBUTTONDOWN, WM_RBUTTONDOWN).
    static std::vector<MSG>& ParentMessages();

    HWND hwndMain = 0;
    HWND hwndQuote = 0;
    HDC memoryDC = 0;
    HBITMAP bitmap = 0;
    HGDIOBJ oldBitmap = 0;
};

COLORREF const BACKGROUND = RGB(192, 192, 192);
COLORREF const WHITE = RGB(255, 255, 255);
COLORREF const GREY = RGB(128, 128, 128);
COLORREF const BLACK = RGB(0, 0, 0);
