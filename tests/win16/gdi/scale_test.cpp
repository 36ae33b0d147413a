// Drawing on the image of a high-resolution screen: the program's coordinates stay its pixels,
// each of them a block of dots. Areas tile, one-pixel lines are ceil(ratio) dots across
// wherever they lie and meet their neighbours, bitmaps grow by whole dots, and text is drawn
// at the dots' resolution.
#include "gdi_fixture.h"
#include "metafile_support.h"

#include <cmath>
#include <memory>

namespace {

constexpr int kWidth = 48, kHeight = 32;   // in the program's pixels

// A white image of kWidth x kHeight pixels at a ratio, and a context drawing on it.
struct SCALED {
    explicit SCALED(double r) : ratio(r)
    {
        image = QImage(int(std::ceil(kWidth * r - 1e-9)), int(std::ceil(kHeight * r - 1e-9)), QImage::Format_RGB32);
        image.setDevicePixelRatio(r);
        image.fill(kWhitePx);
        hdc = GdiCreateSurfaceDC(&image, QPoint(0, 0), QRect(0, 0, kWidth, kHeight));
    }
    ~SCALED() { GdiDeleteSurfaceDC(hdc); }
    int Dot(int pixel) const { return int(std::floor(pixel * ratio + 1e-9)); }
    QRgb At(int dx, int dy) const { return image.pixel(dx, dy) | 0xFF000000u; }
    // Lengths of the runs of `colour` along a row of dots.
    std::vector<int> RunsInRow(int dy, QRgb colour) const
    {
        std::vector<int> runs;
        int run = 0;
        for (int x = 0; x <= image.width(); ++x) {
            if (x < image.width() && At(x, dy) == colour) {
                ++run;
            } else if (run) {
                runs.push_back(run);
                run = 0;
            }
        }
        return runs;
    }
    std::vector<int> RunsInColumn(int dx, QRgb colour) const
    {
        std::vector<int> runs;
        int run = 0;
        for (int y = 0; y <= image.height(); ++y) {
            if (y < image.height() && At(dx, y) == colour) {
                ++run;
            } else if (run) {
                runs.push_back(run);
                run = 0;
            }
        }
        return runs;
    }
    double ratio;
    QImage image;
    HDC hdc = 0;
};

const double kRatios[] = {1, 1.25, 1.5, 1.75, 2, 3};

}  // namespace

TEST_F(GdiTest, OnePixelLinesOfOneKindHaveOneWidthAtEveryRatio)
{
    for (double ratio : kRatios) {
        SCOPED_TRACE(ratio);
        SCALED s(ratio);
        const int across = int(std::ceil(ratio - 1e-9));
        // White and grey lines on a black face, at odd and even places (a fractional ratio
        // gives those blocks of different sizes).
        HBRUSH black = Solid(RGB(0, 0, 0));
        RECT all{0, 0, kWidth, kHeight};
        FillRect(s.hdc, &all, black);
        HPEN grey = CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
        HPEN white = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
        for (INT16 x : {3, 10, 19}) {
            HGDIOBJ old = SelectObject(s.hdc, white);
            MoveTo(s.hdc, x, 2);
            LineTo(s.hdc, x, 30);
            SelectObject(s.hdc, grey);
            MoveTo(s.hdc, INT16(x + 3), 2);
            LineTo(s.hdc, INT16(x + 3), 30);
            SelectObject(s.hdc, old);
        }
        // A horizontal line, and a rectangle's outline.
        HGDIOBJ old = SelectObject(s.hdc, white);
        MoveTo(s.hdc, 30, 5);
        LineTo(s.hdc, 45, 5);
        SelectObject(s.hdc, GetStockObject(NULL_BRUSH));
        Rectangle(s.hdc, 31, 9, 45, 27);
        SelectObject(s.hdc, old);
        // FrameRect's edges are lines too, though drawn as blits.
        RECT frame{24, 3, 29, 29};
        FrameRect(s.hdc, &frame, Solid(RGB(255, 255, 255)));
        DeleteObject(grey);
        DeleteObject(white);

        const int row = s.Dot(15);
        std::vector<int> whites = s.RunsInRow(row, kWhitePx);
        std::vector<int> greys = s.RunsInRow(row, 0xFF808080u);
        ASSERT_EQ(whites.size(), 7u) << "three lines, the frame's and the rectangle's sides";
        ASSERT_EQ(greys.size(), 3u);
        for (int w : whites)
            EXPECT_EQ(w, across);
        for (int g : greys)
            EXPECT_EQ(g, across);
        // The lines start where their pixel does.
        EXPECT_EQ(s.At(s.Dot(10), row), kWhitePx);
        EXPECT_EQ(s.At(s.Dot(13), row), 0xFF808080u);
        EXPECT_EQ(s.At(s.Dot(10) - 1, row), kBlackPx);
        std::vector<int> top = s.RunsInColumn(s.Dot(38), kWhitePx);
        ASSERT_EQ(top.size(), 3u) << "the line at 5 and the rectangle's top and bottom";
        for (int h : top)
            EXPECT_EQ(h, across);
        // Along the line, every dot of its pixels 30..44 and none beyond.
        int along = 0;
        for (int dx = s.Dot(30); dx < s.image.width() && s.At(dx, s.Dot(5)) == kWhitePx; ++dx)
            ++along;
        EXPECT_EQ(along, s.Dot(45) - s.Dot(30));
    }
}

// Lines on neighbouring pixels meet at every ratio: the rings of a bevel are one band, and
// of two lines of different colours side by side the later one is whole, with nothing of
// the face between them.
TEST_F(GdiTest, LinesSideBySideMeetAtEveryRatio)
{
    for (double ratio : kRatios) {
        SCOPED_TRACE(ratio);
        SCALED s(ratio);
        const int across = int(std::ceil(ratio - 1e-9));
        RECT all{0, 0, kWidth, kHeight};
        FillRect(s.hdc, &all, Solid(RGB(0, 0, 0)));
        // Three rings: highlights above and left, shadows below and right, as a raised border.
        HPEN white = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
        HPEN grey = CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
        HGDIOBJ old = SelectObject(s.hdc, white);
        const INT16 l = 1, t = 1, r = 30, b = 30;
        for (INT16 i = 0; i < 3; ++i) {
            MoveTo(s.hdc, INT16(l + i), INT16(b - i - 1));
            LineTo(s.hdc, INT16(l + i), INT16(t + i));
            LineTo(s.hdc, INT16(r - i - 1), INT16(t + i));
        }
        SelectObject(s.hdc, grey);
        for (INT16 i = 0; i < 3; ++i) {
            MoveTo(s.hdc, INT16(r - i - 1), INT16(t + i));
            LineTo(s.hdc, INT16(r - i - 1), INT16(b - i - 1));
            LineTo(s.hdc, INT16(l + i - 1), INT16(b - i - 1));
        }
        SelectObject(s.hdc, old);
        DeleteObject(white);
        DeleteObject(grey);
        // An etched line: a grey frame and a white one a pixel further.
        RECT frame{34, 4, 44, 26};
        FrameRect(s.hdc, &frame, Solid(RGB(128, 128, 128)));
        OffsetRect(&frame, 1, 1);
        FrameRect(s.hdc, &frame, Solid(RGB(255, 255, 255)));

        const int row = s.Dot(15), column = s.Dot(15);
        // Each band runs from its outer ring's first dot through the inner ring's line.
        auto band = [&](int outer, int inner) {
            return std::max(s.Dot(inner + 1), s.Dot(inner) + across) - s.Dot(outer);
        };
        EXPECT_EQ(s.RunsInRow(row, kWhitePx).front(), band(l, l + 2)) << "the left rings are one band";
        EXPECT_EQ(s.RunsInColumn(column, kWhitePx).front(), band(t, t + 2)) << "the top rings";
        EXPECT_EQ(s.RunsInRow(row, 0xFF808080u).front(), band(r - 3, r - 1)) << "the right rings";
        EXPECT_EQ(s.RunsInColumn(column, 0xFF808080u).front(), band(b - 3, b - 1)) << "the bottom rings";
        // The etched line's left and right sides.
        for (int x0 : {s.Dot(34), s.Dot(43)}) {
            SCOPED_TRACE(x0);
            int x = x0, grey = 0, white = 0;
            for (; s.At(x, row) == 0xFF808080u; ++x)
                ++grey;
            for (; s.At(x, row) == kWhitePx; ++x)
                ++white;
            EXPECT_GE(grey, 1);
            EXPECT_LE(grey, across);
            EXPECT_EQ(white, across) << "the white follows the grey at once, whole";
        }
    }
}

TEST_F(GdiTest, AreasTileAndPixelsAreBlocksAtEveryRatio)
{
    for (double ratio : kRatios) {
        SCOPED_TRACE(ratio);
        SCALED s(ratio);
        RECT left{0, 0, 17, kHeight}, right{17, 0, kWidth, kHeight};
        FillRect(s.hdc, &left, Solid(kRed));
        FillRect(s.hdc, &right, Solid(kBlue));
        const int row = s.Dot(9);
        EXPECT_EQ(s.RunsInRow(row, kRedPx), std::vector<int>{s.Dot(17)});
        EXPECT_EQ(s.RunsInRow(row, kBluePx), std::vector<int>{s.image.width() - s.Dot(17)});

        EXPECT_EQ(SetPixel(s.hdc, 5, 7, RGB(0, 255, 0)), RGB(0, 255, 0));
        EXPECT_EQ(GetPixel(s.hdc, 5, 7), RGB(0, 255, 0));
        EXPECT_EQ(GetPixel(s.hdc, 6, 7), kRed);
        int green = 0;
        for (int y = 0; y < s.image.height(); ++y)
            for (int x = 0; x < s.image.width(); ++x)
                green += s.At(x, y) == 0xFF00FF00u;
        EXPECT_EQ(green, (s.Dot(6) - s.Dot(5)) * (s.Dot(8) - s.Dot(7))) << "one pixel is its whole block";
        EXPECT_EQ(GetPixel(s.hdc, kWidth, 0), CLR_INVALID) << "the program's size, not the dots'";
    }
}

TEST_F(GdiTest, BitmapsGrowByWholeDotsAndLeaveAtTheProgramsSize)
{
    // A 4x4 checker of black and white pixels, copied onto images of every ratio.
    HDC mem = CreateCompatibleDC(hdc);
    HBITMAP checker = CreateCompatibleBitmap(hdc, 4, 4);
    HGDIOBJ oldBitmap = SelectObject(mem, checker);
    for (INT16 y = 0; y < 4; ++y)
        for (INT16 x = 0; x < 4; ++x)
            SetPixel(mem, x, y, (x + y) % 2 ? RGB(0, 0, 0) : RGB(255, 255, 255));
    for (double ratio : kRatios) {
        SCOPED_TRACE(ratio);
        SCALED s(ratio);
        RECT all{0, 0, kWidth, kHeight};
        FillRect(s.hdc, &all, Solid(kRed));
        ASSERT_TRUE(BitBlt(s.hdc, 8, 8, 4, 4, mem, 0, 0, SRCCOPY));
        for (int py = 8; py < 12; ++py)
            for (int px = 8; px < 12; ++px) {
                const QRgb want = (px + py) % 2 ? kBlackPx : kWhitePx;
                for (int dy = s.Dot(py); dy < s.Dot(py + 1); ++dy)
                    for (int dx = s.Dot(px); dx < s.Dot(px + 1); ++dx)
                        ASSERT_EQ(s.At(dx, dy), want) << "pixel " << px << "," << py << " without blur";
            }
        EXPECT_EQ(s.At(s.Dot(12), s.Dot(8)), kRedPx);

        // A bitmap compatible with the window has its dots; it reports and leaves at the
        // program's size, and copies back one to one.
        HBITMAP copy = CreateCompatibleBitmap(s.hdc, 20, 10);
        BITMAP bm{};
        ASSERT_EQ(GetObject(copy, sizeof bm, &bm), INT16(sizeof bm));
        EXPECT_EQ(bm.bmWidth, 20);
        EXPECT_EQ(bm.bmHeight, 10);
        EXPECT_EQ(Win16BitmapToImage(copy).size(), QSize(20, 10));
        EXPECT_EQ(GdiBitmapDots(copy).width(), int(std::ceil(20 * ratio - 1e-9)));
        HDC copyDC = CreateCompatibleDC(s.hdc);
        HGDIOBJ old = SelectObject(copyDC, copy);
        ASSERT_TRUE(BitBlt(copyDC, 0, 0, 20, 10, s.hdc, 4, 4, SRCCOPY));
        EXPECT_EQ(GetPixel(copyDC, 4, 5), RGB(0, 0, 0)) << "the checker's (8, 9)";
        EXPECT_EQ(GetPixel(copyDC, 5, 5), RGB(255, 255, 255));
        EXPECT_EQ(GetPixel(copyDC, 0, 0), kRed);
        SelectObject(copyDC, old);
        DeleteDC(copyDC);
        DeleteObject(copy);
    }
    SelectObject(mem, oldBitmap);
    DeleteObject(checker);
    DeleteDC(mem);
}

// A one-to-one copy between images of one ratio moves dots, not pixels: every dot of the
// source's rectangle lands once, in order, however the two rectangles' blocks start (at 1.5 a
// pixel is one dot at one place and two at the next), so text drawn off-screen at the dots'
// resolution arrives unchanged. Each source dot has its own colour, its place.
TEST_F(GdiTest, CopiesBetweenImagesOfOneRatioLandDotForDot)
{
    struct CASE {
        INT16 xSrc, ySrc, x, y;
    };
    const CASE cases[] = {{0, 0, 0, 0}, {0, 0, 1, 1}, {1, 1, 0, 0}, {1, 0, 2, 3}, {2, 3, 1, 0}, {3, 1, 4, 2}, {5, 2, 8, 5}};
    constexpr INT16 w = 21, h = 11;
    auto colourOf = [](int dx, int dy) { return qRgb(dx, dy, 0x55); };
    for (double ratio : {1.0, 1.25, 1.5, 1.75, 2.0}) {
        for (const CASE& c : cases) {
            SCOPED_TRACE(testing::Message() << "ratio " << ratio << ", from " << c.xSrc << "," << c.ySrc << " to "
                                            << c.x << "," << c.y);
            SCALED from(ratio), to(ratio);
            for (int dy = 0; dy < from.image.height(); ++dy)
                for (int dx = 0; dx < from.image.width(); ++dx)
                    from.image.setPixel(dx, dy, colourOf(dx, dy));
            ASSERT_TRUE(BitBlt(to.hdc, c.x, c.y, w, h, from.hdc, c.xSrc, c.ySrc, SRCCOPY));

            // Along a row and down a column through the copy: consecutive dots of the source,
            // from the first dot of its rectangle, none repeated and none left out; a last dot
            // past the source's rectangle repeats its edge.
            const int firstX = from.Dot(c.xSrc), endX = from.Dot(c.xSrc + w);
            const int firstY = from.Dot(c.ySrc), endY = from.Dot(c.ySrc + h);
            const int midY = to.Dot(c.y + h / 2), midX = to.Dot(c.x + w / 2);
            for (int dx = to.Dot(c.x); dx < to.Dot(c.x + w); ++dx) {
                const int want = std::min(firstX + dx - to.Dot(c.x), endX - 1);
                ASSERT_EQ(qRed(to.At(dx, midY)), want) << "dot column " << dx;
            }
            for (int dy = to.Dot(c.y); dy < to.Dot(c.y + h); ++dy) {
                const int want = std::min(firstY + dy - to.Dot(c.y), endY - 1);
                ASSERT_EQ(qGreen(to.At(midX, dy)), want) << "dot row " << dy;
            }
            // Nothing outside the destination's blocks.
            EXPECT_EQ(to.At(to.Dot(c.x + w), midY), kWhitePx);
            EXPECT_EQ(to.At(midX, to.Dot(c.y + h)), kWhitePx);
            if (c.x > 0) {
                EXPECT_EQ(to.At(to.Dot(c.x) - 1, midY), kWhitePx);
            }
        }
    }
}

// At 2 dots per pixel text is drawn at the dots' resolution: its edges are not the 2x2 blocks
// of a picture drawn at 1 and doubled, and a stem is about twice as wide as at 1.
TEST_F(GdiTest, TextIsDrawnAtTheDotsResolution)
{
    auto draw = [this](SCALED& s) {
        HFONT font = Font(-20, "Liberation Serif");
        HGDIOBJ old = SelectObject(s.hdc, font);
        SetBkMode(s.hdc, TRANSPARENT);
        TextOut(s.hdc, 4, 4, "lHl", 3);
        SelectObject(s.hdc, old);
    };
    SCALED one(1), two(2);
    draw(one);
    draw(two);
    int mixedBlocks = 0, inked = 0;
    for (int y = 0; y + 1 < two.image.height(); y += 2)
        for (int x = 0; x + 1 < two.image.width(); x += 2) {
            const QRgb a = two.At(x, y);
            inked += a != kWhitePx;
            mixedBlocks += a != two.At(x + 1, y) || a != two.At(x, y + 1) || a != two.At(x + 1, y + 1);
        }
    ASSERT_GT(inked, 0);
    EXPECT_GT(mixedBlocks, inked / 4) << "text drawn at 1 and doubled";
    // The stem of the first "l" across the middle of the x-height: dark dots in a row.
    auto stem = [](const SCALED& s, int pixelRow) {
        int dark = 0;
        const int dy = int(pixelRow * s.ratio);
        for (int dx = 0; dx < int(9 * s.ratio); ++dx)
            dark += qGray(s.At(dx, dy)) < 128;
        return dark;
    };
    const int at1 = stem(one, 16), at2 = stem(two, 16);
    ASSERT_GT(at1, 0);
    EXPECT_GE(at2, 2 * at1 - 1);
    EXPECT_LE(at2, 2 * at1 + 1);
}

// A metafile leaves the program at its own size: a bitmap of a high-resolution window copied
// into one gives the same records, byte for byte, as the same bitmap at 1.
TEST_F(GdiTest, AMetafileOfAHighResolutionBitmapIsTheSameAtEveryRatio)
{
    QByteArray atOne;
    for (double ratio : kRatios) {
        SCOPED_TRACE(ratio);
        SCALED s(ratio);
        HBITMAP bitmap = CreateCompatibleBitmap(s.hdc, 7, 5);
        HDC mem = CreateCompatibleDC(s.hdc);
        HGDIOBJ old = SelectObject(mem, bitmap);
        RECT all{0, 0, 7, 5};
        FillRect(mem, &all, Solid(kRed));
        for (INT16 y = 0; y < 5; ++y)
            for (INT16 x = 0; x < 7; ++x)
                if ((x + 2 * y) % 3 == 0)
                    SetPixel(mem, x, y, RGB(0, 0, 255));
        RECT line{0, 4, 7, 5};
        FillRect(mem, &line, Solid(RGB(0, 128, 0)));
        HDC mdc = CreateMetaFile(nullptr);
        ASSERT_TRUE(BitBlt(mdc, 2, 3, 7, 5, mem, 0, 0, SRCCOPY));
        ASSERT_TRUE(StretchBlt(mdc, 10, 3, 14, 10, mem, 1, 1, 5, 3, SRCCOPY));
        const QByteArray bits = TakeBits(CloseMetaFile(mdc));
        SelectObject(mem, old);
        DeleteDC(mem);
        DeleteObject(bitmap);
        if (ratio == 1)
            atOne = bits;
        else
            EXPECT_EQ(bits, atOne);
    }
    EXPECT_GT(atOne.size(), 2 * 7 * 5 * 3) << "both pictures are in it";
}
