// Lines, rectangles, pixels and blits follow the classic rules to the pixel: right and
// bottom edges excluded, lines without their end point, everything clipped.
#include "gdi_fixture.h"

#include <chrono>

using Rows = std::vector<std::string>;

// With the default black pen and a red brush, Rectangle(1,1,6,5) draws its outline over columns 1
// to 5 and rows 1 to 4. The right and bottom coordinates fall just outside, and the 3x2 interior
// is filled red.
TEST_F(GdiTest, RectangleOutlinesWithThePenAndFillsInsideExcludingRightAndBottom)
{
    SelectObject(hdc, Solid(kRed));
    EXPECT_TRUE(Rectangle(hdc, 1, 1, 6, 5));
    Rows expected = {
        "........",
        ".#####..",
        ".#rrr#..",
        ".#rrr#..",
        ".#####..",
        "........",
    };
    EXPECT_EQ(Art(QRect(0, 0, 8, 6)), expected) << Joined(Art(QRect(0, 0, 8, 6)));
}

// Without a pen the fill alone covers columns 1 to 4 and rows 1 to 3. That is one pixel short, on
// the right and bottom, of where the pen's outline would end.
TEST_F(GdiTest, RectangleWithoutPenIsOnePixelSmaller)
{
    SelectObject(hdc, Solid(kRed));
    SelectObject(hdc, GetStockObject(NULL_PEN));
    Rectangle(hdc, 1, 1, 6, 5);
    Rows expected = {
        "........",
        ".rrrr...",
        ".rrrr...",
        ".rrrr...",
        "........",
        "........",
    };
    EXPECT_EQ(Art(QRect(0, 0, 8, 6)), expected) << Joined(Art(QRect(0, 0, 8, 6)));
}

// The surface is filled blue first, so the untouched interior shows as 'b' and proves NULL_BRUSH
// paints nothing inside the outline.
TEST_F(GdiTest, RectangleWithHollowBrushDrawsOnlyTheOutline)
{
    SelectObject(hdc, GetStockObject(NULL_BRUSH));
    surface.fill(0xFF0000FFu);
    Rectangle(hdc, 0, 0, 4, 4);
    Rows expected = {
        "####",
        "#bb#",
        "#bb#",
        "####",
    };
    EXPECT_EQ(Art(QRect(0, 0, 4, 4)), expected);
}

// FillRect covers columns 1 to 5 and rows 1 to 4 of {1,1,6,5}, excluding right and bottom.
// FrameRect draws a one-pixel border of the same extent, and both return 1 on success.
TEST_F(GdiTest, FillRectAndFrameRectExcludeRightAndBottom)
{
    RECT r{1, 1, 6, 5};
    EXPECT_EQ(FillRect(hdc, &r, Solid(kRed)), 1);
    RECT f{8, 1, 13, 5};
    EXPECT_EQ(FrameRect(hdc, &f, Solid(kBlue)), 1);
    Rows expected = {
        "..............",
        ".rrrrr..bbbbb.",
        ".rrrrr..b...b.",
        ".rrrrr..b...b.",
        ".rrrrr..bbbbb.",
        "..............",
    };
    EXPECT_EQ(Art(QRect(0, 0, 14, 6)), expected) << Joined(Art(QRect(0, 0, 14, 6)));
}

// FillRect takes its brush as an argument and must not select it, so the green brush is still what
// SelectObject replaces afterward.
TEST_F(GdiTest, FillRectLeavesTheSelectedBrushAlone)
{
    HBRUSH mine = Solid(kGreen);
    SelectObject(hdc, mine);
    RECT r{0, 0, 2, 2};
    FillRect(hdc, &r, Solid(kRed));
    EXPECT_EQ(SelectObject(hdc, GetStockObject(WHITE_BRUSH)), mine);
}

// A null brush, a pen in the brush's place, a null DC or a null rectangle each make the call
// return 0. An empty InkBounds shows none of them drew anything.
TEST_F(GdiTest, FillRectAndFrameRectRefuseBadArguments)
{
    RECT r{0, 0, 4, 4};
    EXPECT_EQ(FillRect(hdc, &r, 0), 0);
    EXPECT_EQ(FillRect(hdc, &r, GetStockObject(BLACK_PEN)), 0);
    EXPECT_EQ(FillRect(0, &r, GetStockObject(BLACK_BRUSH)), 0);
    EXPECT_EQ(FrameRect(hdc, nullptr, GetStockObject(BLACK_BRUSH)), 0);
    EXPECT_EQ(InkBounds(), QRect());
}

// One line-drawing case: MoveTo to from, LineTo to to, and the pixels expected black afterwards.
struct LineCase {
    const char* name;
    POINT from, to;
    std::vector<QPoint> pixels;   // exactly these are drawn
};

// Each case draws on a freshly whitened surface and compares the 8x6 corner with an image of the
// expected pixels. The start pixel is drawn and the end pixel never is. For example, shallow (0,0)
// to (4,2) steps y once every two x: (0,0), (1,0), (2,1), (3,1).
TEST_F(GdiTest, LineToDrawsBresenhamLinesWithoutTheEndPoint)
{
    const LineCase cases[] = {
        {"horizontal", {1, 1}, {5, 1}, {{1, 1}, {2, 1}, {3, 1}, {4, 1}}},
        {"leftwards", {5, 1}, {1, 1}, {{5, 1}, {4, 1}, {3, 1}, {2, 1}}},
        {"vertical", {2, 0}, {2, 4}, {{2, 0}, {2, 1}, {2, 2}, {2, 3}}},
        {"upwards", {2, 4}, {2, 0}, {{2, 4}, {2, 3}, {2, 2}, {2, 1}}},
        {"diagonal", {0, 0}, {4, 4}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {"anti-diagonal", {4, 0}, {0, 4}, {{4, 0}, {3, 1}, {2, 2}, {1, 3}}},
        {"shallow", {0, 0}, {4, 2}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        {"steep", {0, 0}, {2, 4}, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},
        {"one step", {3, 3}, {4, 3}, {{3, 3}}},
        {"no length", {3, 3}, {3, 3}, {}},
    };
    for (const LineCase& c : cases) {
        surface.fill(kWhitePx);
        MoveTo(hdc, c.from.x, c.from.y);
        EXPECT_TRUE(LineTo(hdc, c.to.x, c.to.y));
        QImage expected(surface.size(), QImage::Format_RGB32);
        expected.fill(kWhitePx);
        for (QPoint p : c.pixels)
            expected.setPixel(p, kBlackPx);
        // Comparing the art of both images gives readable rows in the failure message, followed by
        // the case name.
        EXPECT_EQ(Art(QRect(0, 0, 8, 6)), Art(expected, QRect(0, 0, 8, 6))) << c.name << Joined(Art(QRect(0, 0, 8, 6)));
    }
}

// MoveTo returns the previous position packed as MAKELONG(x, y). The fresh context starts at
// (0,0), and after the two LineTo calls the position is (4,4), though that pixel itself stays
// white.
TEST_F(GdiTest, LineToMovesTheCurrentPosition)
{
    EXPECT_EQ(MoveTo(hdc, 1, 1), DWORD(MAKELONG(0, 0)));
    LineTo(hdc, 4, 1);
    LineTo(hdc, 4, 4);
    Rows expected = {
        "......",
        ".####.",
        "....#.",
        "....#.",
        "......",
    };
    EXPECT_EQ(Art(QRect(0, 0, 6, 5)), expected) << Joined(Art(QRect(0, 0, 6, 5)));
    EXPECT_EQ(MoveTo(hdc, 0, 0), DWORD(MAKELONG(4, 4)));
}

// Drawing the same line twice with R2_XORPEN must restore every pixel. The line from (0,5) to
// (20,5) crosses both the red rectangle and the white surface beyond its edge.
TEST_F(GdiTest, XorPenDrawnTwiceLeavesNothing)
{
    SelectObject(hdc, Solid(kRed));
    Rectangle(hdc, 0, 0, 10, 10);
    QImage before = surface.copy();
    // SetROP2 returns the previous mode, which is R2_COPYPEN by default.
    EXPECT_EQ(SetROP2(hdc, R2_XORPEN), R2_COPYPEN);
    for (int pass = 0; pass < 2; ++pass) {
        MoveTo(hdc, 0, 5);
        LineTo(hdc, 20, 5);
    }
    EXPECT_EQ(surface, before);
    EXPECT_EQ(SetROP2(hdc, 0), 0);   // not a raster operation
}

// The red pen draws (0,0) to (2,0), excluding the end point. LineTo with NULL_PEN then moves the
// position to (3,3) without drawing.
TEST_F(GdiTest, PenColourAndNullPen)
{
    HPEN red = CreatePen(PS_SOLID, 1, kRed);
    SelectObject(hdc, red);
    MoveTo(hdc, 0, 0);
    LineTo(hdc, 3, 0);
    SelectObject(hdc, GetStockObject(NULL_PEN));
    LineTo(hdc, 3, 3);
    EXPECT_EQ(Art(QRect(0, 0, 4, 2)), (Rows{"rrr.", "...."}));
    // Deselecting the red pen first lets DeleteObject succeed.
    SelectObject(hdc, GetStockObject(BLACK_PEN));
    EXPECT_TRUE(DeleteObject(red));
}

// SetPixel returns the colour it set. Pixels outside the 64x48 surface, and any pixel of a null
// DC, give CLR_INVALID.
TEST_F(GdiTest, SetPixelAndGetPixel)
{
    EXPECT_EQ(SetPixel(hdc, 3, 4, kRed), kRed);
    EXPECT_EQ(Pixel(3, 4), kRedPx);
    EXPECT_EQ(GetPixel(hdc, 3, 4), kRed);
    EXPECT_EQ(GetPixel(hdc, 0, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(hdc, -1, 0), CLR_INVALID);
    EXPECT_EQ(GetPixel(hdc, 64, 0), CLR_INVALID);
    EXPECT_EQ(SetPixel(hdc, 0, 48, kRed), CLR_INVALID);
    EXPECT_EQ(GetPixel(0, 0, 0), CLR_INVALID);
}

// The context draws in its own coordinates, so its (0,0) lands on the surface's (20,10) and x = 8
// is past its width.
TEST_F(GdiTest, SurfaceOriginAndClipConfineTheContext)
{
    // A child window's context: its (0,0) at (20,10) of the surface, clipped to its 8x6.
    HDC child = GdiCreateSurfaceDC(&surface, QPoint(20, 10), QRect(20, 10, 8, 6));
    ASSERT_NE(child, 0);
    SetPixel(child, 0, 0, kRed);
    EXPECT_EQ(Pixel(20, 10), kRedPx);
    EXPECT_EQ(GetPixel(child, 0, 0), kRed);
    EXPECT_EQ(SetPixel(child, 8, 0, kRed), CLR_INVALID);
    SelectObject(child, GetStockObject(BLACK_BRUSH));
    // A huge rectangle reaches ink only within the clip, as InkBounds matching the 8x6 clip
    // exactly shows.
    Rectangle(child, -100, -100, 100, 100);
    EXPECT_EQ(InkBounds(), QRect(20, 10, 8, 6));
    // GdiSetSurfaceClip replaces the clip, again given in surface coordinates, narrowing drawing
    // to a 2x2 corner.
    GdiSetSurfaceClip(child, QRect(20, 10, 2, 2));
    surface.fill(kWhitePx);
    Rectangle(child, -100, -100, 100, 100);
    EXPECT_EQ(InkBounds(), QRect(20, 10, 2, 2));
    GdiDeleteSurfaceDC(child);
    EXPECT_EQ(SetPixel(child, 0, 0, kRed), CLR_INVALID);   // the handle is gone
}

// InvertRect turns columns 2 to 4 of rows 1 and 2 black. PatBlt with width -2 then runs leftwards
// from x = 4 and whitens columns 2 and 3 of rows 2 and 3, leaving column 4 inverted.
TEST_F(GdiTest, InvertRectAndPatBlt)
{
    RECT r{2, 1, 5, 3};
    InvertRect(hdc, &r);
    EXPECT_EQ(Art(QRect(0, 0, 6, 4)), (Rows{"......", "..###.", "..###.", "......"}));
    SelectObject(hdc, Solid(kRed));
    EXPECT_TRUE(PatBlt(hdc, 0, 0, 2, 2, PATCOPY));
    EXPECT_TRUE(PatBlt(hdc, 4, 2, -2, 2, WHITENESS));   // negative extents go the other way
    EXPECT_EQ(Art(QRect(0, 0, 6, 4)), (Rows{"rr....", "rr###.", "....#.", "......"}));
    // SRCCOPY reads a source DC and PatBlt has none, so it fails.
    EXPECT_FALSE(PatBlt(hdc, 0, 0, 2, 2, SRCCOPY));     // needs a source
}

// With a transparent background a cross hatch paints only its blue lines inside the 16x16
// rectangle. That gives some blue but fewer than all 256 pixels, and every other pixel of the
// 64x48 surface stays white.
TEST_F(GdiTest, HatchedBrushesFillTheirPattern)
{
    LOGBRUSH lb{BS_HATCHED, kBlue, HS_CROSS};
    HBRUSH hatch = CreateBrushIndirect(&lb);
    ASSERT_NE(hatch, 0);
    made.push_back(hatch);
    SetBkMode(hdc, TRANSPARENT);
    RECT r{0, 0, 16, 16};
    FillRect(hdc, &r, hatch);
    int blue = CountPixels(kBluePx);
    EXPECT_GT(blue, 0);
    EXPECT_LT(blue, 256);
    EXPECT_EQ(CountPixels(kWhitePx), 64 * 48 - blue);
    LOGBRUSH bad{BS_HATCHED, kBlue, 9};
    EXPECT_EQ(CreateBrushIndirect(&bad), 0);
}

// Ellipse(1,1,13,9) keeps its closed outline inside columns 1 to 12 and rows 1 to 8. The right and
// bottom bounds are excluded as for Rectangle, and the interior is filled red.
TEST_F(GdiTest, EllipseIsInscribedInItsBoxWithAClosedOutline)
{
    SelectObject(hdc, Solid(kRed));
    EXPECT_TRUE(Ellipse(hdc, 1, 1, 13, 9));
    Rows expected = {
        "..............",
        "....######....",
        "..##rrrrrr##..",
        ".#rrrrrrrrrr#.",
        ".#rrrrrrrrrr#.",
        ".#rrrrrrrrrr#.",
        ".#rrrrrrrrrr#.",
        "..##rrrrrr##..",
        "....######....",
        "..............",
    };
    EXPECT_EQ(Art(QRect(0, 0, 14, 10)), expected) << Joined(Art(QRect(0, 0, 14, 10)));
    surface.fill(kWhitePx);
    Ellipse(hdc, 10, 10, 40, 30);
    // The ink of Ellipse(10,10,40,30) spans exactly 30x20 from (10,10), and its centre (25,20) is
    // filled.
    EXPECT_EQ(InkBounds(), QRect(10, 10, 30, 20));
    EXPECT_EQ(Pixel(25, 20), kRedPx);
}

// BitBlt copies the 4x3 bitmap, a blue corner and the rest red, to (2,1) on the surface, then
// copies the surface's corner back into the bitmap. A null source DC makes it fail.
TEST_F(GdiTest, BitBltCopiesFromAMemoryBitmap)
{
    HDC mem = CreateCompatibleDC(hdc);
    HBITMAP bm = CreateCompatibleBitmap(hdc, 4, 3);
    HGDIOBJ old = SelectObject(mem, bm);
    ASSERT_NE(old, 0);
    RECT all{0, 0, 4, 3};
    FillRect(mem, &all, Solid(kRed));
    SetPixel(mem, 0, 0, kBlue);
    EXPECT_TRUE(BitBlt(hdc, 2, 1, 4, 3, mem, 0, 0, SRCCOPY));
    Rows expected = {
        "........",
        "..brrr..",
        "..rrrr..",
        "..rrrr..",
        "........",
    };
    EXPECT_EQ(Art(QRect(0, 0, 8, 5)), expected) << Joined(Art(QRect(0, 0, 8, 5)));
    // and back: the surface into the bitmap
    EXPECT_TRUE(BitBlt(mem, 0, 0, 4, 3, hdc, 0, 0, SRCCOPY));
    // After the copy back, bitmap (1,2) reads surface (1,2), which is white. Bitmap (2,1) reads
    // surface (2,1), the blue pixel placed there by the first copy.
    EXPECT_EQ(GetPixel(mem, 1, 2), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(mem, 3, 2), kRed);
    EXPECT_EQ(GetPixel(mem, 2, 1), RGB(0, 0, 255));
    EXPECT_FALSE(BitBlt(hdc, 0, 0, 4, 3, 0, 0, 0, SRCCOPY));
    SelectObject(mem, old);
    DeleteDC(mem);
    EXPECT_TRUE(DeleteObject(bm));
}

// StretchBlt doubles the 2x2 bitmap to 4x4 at the origin, each pixel becoming a 2x2 block. A
// negative destination width mirrors it leftwards from x = 10 into columns 6 to 9, and height 2
// keeps one row per source row.
TEST_F(GdiTest, StretchBltScalesAndMirrors)
{
    HDC mem = CreateCompatibleDC(hdc);
    HBITMAP bm = CreateCompatibleBitmap(hdc, 2, 2);
    HGDIOBJ old = SelectObject(mem, bm);
    SetPixel(mem, 0, 0, kRed);
    SetPixel(mem, 1, 0, kBlue);
    SetPixel(mem, 0, 1, kGreen);
    SetPixel(mem, 1, 1, RGB(0, 0, 0));
    EXPECT_TRUE(StretchBlt(hdc, 0, 0, 4, 4, mem, 0, 0, 2, 2, SRCCOPY));
    EXPECT_TRUE(StretchBlt(hdc, 10, 0, -4, 2, mem, 0, 0, 2, 2, SRCCOPY));   // mirrored, squeezed
    Rows expected = {
        "rrbb..bbrr....",
        "rrbb..##gg....",
        "gg##..........",
        "gg##..........",
    };
    EXPECT_EQ(Art(QRect(0, 0, 14, 4)), expected) << Joined(Art(QRect(0, 0, 14, 4)));
    SelectObject(mem, old);
    DeleteDC(mem);
}

TEST_F(GdiTest, MonochromeBitmapsTakeTheDestinationColours)
{
    // 1 is white in a monochrome bitmap and becomes the background colour; 0 the text colour.
    const BYTE bits[] = {0xA0, 0x00, 0x50, 0x00};   // rows word-aligned: 1010, 0101
    HBITMAP mono = CreateBitmap(4, 2, 1, 1, bits);
    ASSERT_NE(mono, 0);
    made.push_back(mono);
    HDC mem = CreateCompatibleDC(hdc);
    HGDIOBJ old = SelectObject(mem, mono);
    SetTextColor(hdc, kRed);
    SetBkColor(hdc, kBlue);
    BitBlt(hdc, 0, 0, 4, 2, mem, 0, 0, SRCCOPY);
    EXPECT_EQ(Art(QRect(0, 0, 4, 2)), (Rows{"brbr", "rbrb"}));
    // colour into monochrome: the source's background colour becomes white, all else black
    HBITMAP mono2 = CreateCompatibleBitmap(mem, 4, 1);
    made.push_back(mono2);
    SelectObject(mem, mono2);
    SetBkColor(hdc, kRed);
    // Source pixels that match hdc's background colour, now red, become white in mono2 and all
    // others black. So (0,0), which was blue, turns black and (1,0), which was red, turns white.
    BitBlt(mem, 0, 0, 4, 1, hdc, 0, 0, SRCCOPY);
    EXPECT_EQ(GetPixel(mem, 0, 0), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(mem, 1, 0), RGB(255, 255, 255));
    // drawing in colour on a monochrome bitmap gives the nearer of black and white
    EXPECT_EQ(SetPixel(mem, 2, 0, RGB(200, 200, 0)), RGB(255, 255, 255));
    EXPECT_EQ(SetPixel(mem, 2, 0, RGB(0, 0, 200)), RGB(0, 0, 0));
    SelectObject(mem, old);
    DeleteDC(mem);
}

// Every call uses 16-bit extreme coordinates that must be clipped to the 64x48 surface rather than
// rasterised whole. The whole sequence must finish within 20 seconds.
TEST_F(GdiTest, ExtremeCoordinatesAreClippedQuickly)
{
    auto start = std::chrono::steady_clock::now();
    SelectObject(hdc, Solid(kRed));
    EXPECT_TRUE(Rectangle(hdc, -32768, -32768, 32767, 32767));
    // The rectangle's fill and outline cover every one of the 64x48 pixels.
    EXPECT_EQ(CountPixels(kRedPx), 64 * 48);
    surface.fill(kWhitePx);
    MoveTo(hdc, -32768, -32768);
    EXPECT_TRUE(LineTo(hdc, 32767, 32767));
    // The diagonal from (-32768,-32768) passes through each (n,n), so it marks exactly one pixel
    // per row, 48 in all, and leaves (10,11) white.
    EXPECT_EQ(Pixel(10, 10), kBlackPx);
    EXPECT_EQ(Pixel(10, 11), kWhitePx);
    EXPECT_EQ(CountPixels(kBlackPx), 48);
    MoveTo(hdc, 32767, -32768);
    LineTo(hdc, -32768, 32767);
    Ellipse(hdc, -32768, -32768, 32767, 32767);
    PatBlt(hdc, -32768, -32768, 32767, 32767, PATCOPY);
    RECT huge{-32768, -32768, 32767, 32767};
    FillRect(hdc, &huge, Solid(kBlue));
    FrameRect(hdc, &huge, Solid(kBlue));
    InvertRect(hdc, &huge);
    TextOut(hdc, -32768, 32767, "far away", 8);
    TextOut(hdc, 32000, 10, "far away", 8);
    HDC mem = CreateCompatibleDC(hdc);
    HBITMAP bm = CreateCompatibleBitmap(hdc, 8, 8);
    HGDIOBJ old = SelectObject(mem, bm);
    StretchBlt(hdc, -32768, -32768, 32767, 32767, mem, 0, 0, 8, 8, SRCCOPY);
    StretchBlt(hdc, 0, 0, 64, 48, mem, -32768, -32768, 32767, 32767, SRCCOPY);
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(bm);
    // a mapping that blows every unit up enormously
    SetMapMode(hdc, MM_ANISOTROPIC);
    SetWindowExt(hdc, 1, 1);
    SetViewportExt(hdc, 32767, 32767);
    MoveTo(hdc, -32768, -32768);
    LineTo(hdc, 32767, 32000);
    Rectangle(hdc, -32768, -32768, 32767, 32767);
    Ellipse(hdc, -3, -3, 3, 3);
    TextOut(hdc, 0, 0, "x", 1);
    SetPixel(hdc, 32767, 32767, kRed);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

// A 5-wide pen along a horizontal line must leave a red band 4 to 6 pixels tall, allowing for
// rounding of the width.
TEST_F(GdiTest, WidePensDrawThickLines)
{
    HPEN wide = CreatePen(PS_SOLID, 5, kRed);
    made.push_back(wide);
    HGDIOBJ old = SelectObject(hdc, wide);
    MoveTo(hdc, 10, 20);
    LineTo(hdc, 50, 20);
    QRect ink = InkBounds(kRedPx);
    EXPECT_GE(ink.height(), 4);
    EXPECT_LE(ink.height(), 6);
    SelectObject(hdc, old);
}

// A dotted pen on a transparent background draws only some of the 40 pixels from (0,0) to (39,0),
// more than 10 and fewer than 30 of them black.
TEST_F(GdiTest, StyledPensLeaveGaps)
{
    HPEN dots = CreatePen(PS_DOT, 1, RGB(0, 0, 0));
    made.push_back(dots);
    HGDIOBJ old = SelectObject(hdc, dots);
    SetBkMode(hdc, TRANSPARENT);
    MoveTo(hdc, 0, 0);
    LineTo(hdc, 40, 0);
    int black = CountPixels(kBlackPx);
    EXPECT_GT(black, 10);
    EXPECT_LT(black, 30);
    SelectObject(hdc, old);
}
