// The raster device's short cuts (plain fills, one-to-one copies, solid rows and the narrow
// arithmetic of lines) give every pixel exactly as the general pixel-by-pixel path gives it:
// each case is drawn both ways onto the same noise.
#include "gdi_fixture.h"

#include <random>

namespace {

// The same seed always gives the same image, so both draws start from identical pixels and a
// case's result can be compared with a freshly made copy; alpha is forced opaque, and only RGB is
// random.
QImage Noise(int width, int height, unsigned seed)
{
    std::mt19937 random(seed);
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, 0xFF000000u | (random() & 0x00FFFFFFu));
    return image;
}

// Null selects the stock NULL_BRUSH, which is never deleted afterwards.
enum class Brush { Solid, Hatched, Null };

struct BlitCase {
    const char* name;
    DWORD rop;
    Brush brush;
    bool withSource;        // BitBlt/StretchBlt from the source surface, else PatBlt
    bool monoSource;        // the source a monochrome bitmap
    INT16 x, y, w, h;       // destination, logical
    // With ws 0, BitBlt is used and hs is ignored; otherwise StretchBlt copies ws x hs, and
    // negative extents mirror.
    INT16 xs, ys, ws, hs;   // source (ws, hs 0: a BitBlt of w x h)
    // The origin shifts logical coordinates onto the surface, as a child window's context would;
    // clip is in surface pixels.
    QPoint origin;          // where the context's (0, 0) lies on the surface
    QRect clip;             // the part of the surface the context may touch
};

// kWhole is the entire 61 x 47 target surface.
const QRect kWhole(0, 0, 61, 47);

// Only pixels are compared, so each case passes whether or not a short cut is taken. The table
// mixes plain fills and one-to-one copies with stretches, mirrors, hatched or null brushes, other
// raster operations, a monochrome source, and targets fully outside the clip.
const BlitCase kCases[] = {
    // Pattern blits with a solid brush: the erase of a window and its relatives.
    {"patcopy whole", PATCOPY, Brush::Solid, false, false, 0, 0, 61, 47, 0, 0, 0, 0, {0, 0}, kWhole},
    {"patcopy odd, clipped", PATCOPY, Brush::Solid, false, false, -5, 3, 33, 51, 0, 0, 0, 0, {0, 0}, {7, 2, 19, 31}},
    {"patcopy negative extents", PATCOPY, Brush::Solid, false, false, 40, 30, -17, -9, 0, 0, 0, 0, {0, 0}, kWhole},
    {"patcopy child offset", PATCOPY, Brush::Solid, false, false, 0, 0, 100, 100, 0, 0, 0, 0, {13, 9}, {13, 9, 21, 17}},
    {"patinvert", PATINVERT, Brush::Solid, false, false, 3, 1, 41, 29, 0, 0, 0, 0, {0, 0}, kWhole},
    {"dstinvert", DSTINVERT, Brush::Solid, false, false, 1, 2, 59, 3, 0, 0, 0, 0, {0, 0}, {0, 0, 30, 47}},
    {"blackness", BLACKNESS, Brush::Solid, false, false, 2, 2, 5, 7, 0, 0, 0, 0, {0, 0}, kWhole},
    {"whiteness", WHITENESS, Brush::Null, false, false, 2, 2, 50, 1, 0, 0, 0, 0, {0, 0}, kWhole},
    {"notpatcopy", 0x000F0001L, Brush::Solid, false, false, 0, 0, 61, 47, 0, 0, 0, 0, {0, 0}, kWhole},
    {"pattern and destination", 0x00A000C9L, Brush::Solid, false, false, 4, 4, 30, 30, 0, 0, 0, 0, {0, 0}, kWhole},
    {"null brush draws nothing", PATCOPY, Brush::Null, false, false, 0, 0, 61, 47, 0, 0, 0, 0, {0, 0}, kWhole},
    {"hatched stays general", PATCOPY, Brush::Hatched, false, false, 0, 0, 61, 47, 0, 0, 0, 0, {0, 0}, kWhole},
    {"outside the clip", PATCOPY, Brush::Solid, false, false, 70, 70, 5, 5, 0, 0, 0, 0, {0, 0}, kWhole},
    // Source copies at one to one: the paint of a backing image into a window.
    {"srccopy whole", SRCCOPY, Brush::Solid, true, false, 0, 0, 61, 47, 0, 0, 0, 0, {0, 0}, kWhole},
    {"srccopy offset, odd", SRCCOPY, Brush::Solid, true, false, 5, 3, 37, 23, 11, 7, 0, 0, {0, 0}, kWhole},
    {"srccopy source partly outside", SRCCOPY, Brush::Solid, true, false, 0, 0, 61, 47, -9, -4, 0, 0, {0, 0}, kWhole},
    {"srccopy source far right", SRCCOPY, Brush::Solid, true, false, 0, 0, 61, 47, 40, 30, 0, 0, {0, 0}, kWhole},
    {"srccopy clipped child", SRCCOPY, Brush::Solid, true, false, -3, -2, 50, 40, 2, 1, 0, 0, {6, 4}, {9, 8, 23, 19}},
    {"srccopy mirrored both ways", SRCCOPY, Brush::Solid, true, false, 40, 30, -31, -21, 35, 27, -31, -21, {0, 0}, kWhole},
    {"stretch stays general", SRCCOPY, Brush::Solid, true, false, 0, 0, 61, 47, 0, 0, 30, 23, {0, 0}, kWhole},
    {"mirror stays general", SRCCOPY, Brush::Solid, true, false, 40, 0, -31, 21, 0, 0, 31, 21, {0, 0}, kWhole},
    {"srcpaint stays general", SRCPAINT, Brush::Solid, true, false, 2, 2, 40, 40, 0, 0, 0, 0, {0, 0}, kWhole},
    {"mono source stays general", SRCCOPY, Brush::Solid, true, true, 2, 2, 40, 30, 0, 0, 0, 0, {0, 0}, kWhole},
};

class BlitShortcutsTest : public GdiTest, public ::testing::WithParamInterface<BlitCase> {
protected:
    // The case drawn onto fresh noise, with or without the short cuts.
    QImage Draw(bool shortcuts)
    {
        const BlitCase& c = GetParam();
        // Target and source use different seeds. The source is only 53 x 41, so a 61 x 47 copy
        // reads past its right and bottom edges.
        QImage target = Noise(61, 47, 1);
        QImage sourceImage = Noise(53, 41, 2);
        const HDC dst = GdiCreateSurfaceDC(&target, c.origin, c.clip);
        HDC src = 0;
        HBITMAP mono = 0;
        HGDIOBJ oldBitmap = 0;
        // The monochrome source is white with a black 20 x 11 block at (5, 5), so both colours are
        // present in the copy.
        if (c.monoSource) {
            src = CreateCompatibleDC(0);
            mono = CreateBitmap(53, 41, 1, 1, nullptr);
            oldBitmap = SelectObject(src, mono);
            PatBlt(src, 0, 0, 53, 41, WHITENESS);
            PatBlt(src, 5, 5, 20, 11, BLACKNESS);
        } else if (c.withSource) {
            src = GdiCreateSurfaceDC(&sourceImage, QPoint(0, 0), sourceImage.rect());
        }
        HBRUSH brush = 0;
        switch (c.brush) {
        case Brush::Solid: brush = CreateSolidBrush(RGB(30, 140, 250)); break;
        case Brush::Hatched: {
            const LOGBRUSH hatched{BS_HATCHED, RGB(200, 10, 90), HS_DIAGCROSS};
            brush = CreateBrushIndirect(&hatched);
            break;
        }
        case Brush::Null: brush = HBRUSH(GetStockObject(NULL_BRUSH)); break;
        }
        const HGDIOBJ oldBrush = SelectObject(dst, brush);
        // Both runs set the same background and text colours; GDI uses these when converting a
        // monochrome source.
        SetBkColor(dst, RGB(250, 240, 0));
        SetTextColor(dst, RGB(0, 90, 10));
        // Short cuts are switched only around the single drawing call and set back to TRUE
        // afterwards, so set-up and clean-up always run the same way.
        Win16TestRasterShortcuts(shortcuts);
        // A case with no source uses PatBlt, ws 0 selects BitBlt, and anything else selects
        // StretchBlt.
        if (!c.withSource)
            EXPECT_TRUE(PatBlt(dst, c.x, c.y, c.w, c.h, c.rop));
        else if (c.ws == 0)
            EXPECT_TRUE(BitBlt(dst, c.x, c.y, c.w, c.h, src, c.xs, c.ys, c.rop));
        else
            EXPECT_TRUE(StretchBlt(dst, c.x, c.y, c.w, c.h, src, c.xs, c.ys, c.ws, c.hs, c.rop));
        Win16TestRasterShortcuts(TRUE);
        SelectObject(dst, oldBrush);
        // The stock null brush is not deleted.
        if (c.brush != Brush::Null)
            DeleteObject(brush);
        GdiDeleteSurfaceDC(dst);
        if (c.monoSource) {
            // The bitmap is deselected before it is deleted, and the DC is deleted last.
            SelectObject(src, oldBitmap);
            DeleteObject(mono);
            DeleteDC(src);
        } else if (src) {
            GdiDeleteSurfaceDC(src);
        }
        return target;
    }
};

TEST_P(BlitShortcutsTest, SamePixelsAsTheGeneralBlit)
{
    const QImage general = Draw(false);
    const QImage shortcut = Draw(true);
    ASSERT_EQ(general.size(), shortcut.size());
    // All mismatches are counted, but only the first one's position is kept for the message.
    int differing = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < general.height(); ++y)
        for (int x = 0; x < general.width(); ++x)
            if (general.pixel(x, y) != shortcut.pixel(x, y) && differing++ == 0) {
                firstX = x;
                firstY = y;
            }
    // With no mismatch, firstX stays -1 and 0 is printed in place of both pixels.
    EXPECT_EQ(differing, 0) << "first at (" << firstX << ", " << firstY << "): general " << std::hex
                            << (firstX >= 0 ? general.pixel(firstX, firstY) : 0) << ", short cut "
                            << (firstX >= 0 ? shortcut.pixel(firstX, firstY) : 0);
}

// The table is not idle: every case but those meant to draw nothing changes the noise.
TEST_P(BlitShortcutsTest, TheCaseDraws)
{
    // Comparing with Noise(61, 47, 1) compares with the exact starting target.
    const std::string name = GetParam().name;
    // Only these two cases are expected to leave the noise unchanged.
    const bool drawsNothing = name == "null brush draws nothing" || name == "outside the clip";
    EXPECT_EQ(Draw(true) == Noise(61, 47, 1), drawsNothing);
}

// A test's name from its case's: letters and digits kept, the rest '_'.
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info)
{
    // gtest accepts only letters, digits and '_' in parameter names, so "patcopy odd, clipped"
    // becomes "patcopy_odd__clipped".
    std::string name;
    for (const char* p = info.param.name; *p; ++p)
        name += isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

// Lines: drawn from (x0, y0) to (x1, y1) with the pen, onto noise, through a clip.
struct LineCase {
    const char* name;
    INT16 x0, y0, x1, y1;
    int style;     // pen style
    int rop2;
    QRect clip;
    // Defaults to true; only a case whose line misses its clip sets it false.
    bool draws = true;
};

// The last line spans 60000 by 20000 units, a difference an INT16 cannot hold, yet it passes
// through (0, 0) at a slope of 1/3 and so crosses the surface.
const LineCase kLines[] = {
    {"row rightwards", 3, 10, 57, 10, PS_SOLID, R2_COPYPEN, kWhole},
    {"row leftwards", 57, 11, 3, 11, PS_SOLID, R2_COPYPEN, kWhole},
    {"row through the clip", -20, 20, 90, 20, PS_SOLID, R2_COPYPEN, {10, 5, 20, 30}},
    {"row above the clip", 0, 2, 60, 2, PS_SOLID, R2_COPYPEN, {0, 5, 61, 40}, false},
    {"row xor", 2, 30, 50, 30, PS_SOLID, R2_XORPEN, kWhole},
    {"row dotted", 2, 31, 50, 31, PS_DOT, R2_COPYPEN, kWhole},
    {"column", 30, 2, 30, 45, PS_SOLID, R2_COPYPEN, kWhole},
    {"column upwards, clipped", 31, 45, 31, -9, PS_SOLID, R2_COPYPEN, {0, 10, 61, 20}},
    {"shallow", 1, 1, 59, 17, PS_SOLID, R2_COPYPEN, kWhole},
    {"steep backwards", 50, 46, 41, 0, PS_SOLID, R2_NOT, kWhole},
    {"diagonal dashed", 0, 0, 46, 46, PS_DASH, R2_COPYPEN, kWhole},
    {"long, entering the clip part-way", -30000, -10000, 30000, 10000, PS_SOLID, R2_COPYPEN, kWhole},
};

class LineShortcutsTest : public GdiTest, public ::testing::WithParamInterface<LineCase> {
protected:
    QImage Draw(bool shortcuts)
    {
        const LineCase& c = GetParam();
        // Seed 3 gives lines their own noise, which the test regenerates to check that something
        // was drawn.
        QImage target = Noise(61, 47, 3);
        const HDC dc = GdiCreateSurfaceDC(&target, QPoint(0, 0), c.clip);
        const HPEN pen = CreatePen(c.style, 1, RGB(220, 30, 60));
        const HGDIOBJ old = SelectObject(dc, pen);
        SetROP2(dc, c.rop2);
        // TRANSPARENT leaves the gaps of dotted and dashed pens as noise, not background colour,
        // in both runs.
        SetBkMode(dc, TRANSPARENT);
        Win16TestRasterShortcuts(shortcuts);
        // MoveTo sets only the current position; LineTo draws from it to the end point.
        MoveTo(dc, c.x0, c.y0);
        LineTo(dc, c.x1, c.y1);
        Win16TestRasterShortcuts(TRUE);
        SelectObject(dc, old);
        DeleteObject(pen);
        GdiDeleteSurfaceDC(dc);
        return target;
    }
};

TEST_P(LineShortcutsTest, SamePixelsAsTheGeneralLine)
{
    const QImage general = Draw(false);
    EXPECT_EQ(Draw(true), general);
    // A line drawn entirely outside its clip must leave the noise unchanged; every other line must
    // change it.
    EXPECT_EQ(general != Noise(61, 47, 3), GetParam().draws) << "the table is not idle";
}

INSTANTIATE_TEST_SUITE_P(Lines, LineShortcutsTest, ::testing::ValuesIn(kLines),
                         CaseName<LineCase>);

INSTANTIATE_TEST_SUITE_P(Cases, BlitShortcutsTest, ::testing::ValuesIn(kCases),
                         CaseName<BlitCase>);

}  // namespace
