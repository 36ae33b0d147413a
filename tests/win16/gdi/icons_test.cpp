// Icons: loaded from the module's XPM pictures or from the system's, drawn unscaled with
// their transparent parts left alone.
#include "gdi_fixture.h"

namespace {

const char* const kTestIconXpm[] = {
    "4 3 2 1",
    "  c None",
    "x c #FF0000",
    "xx  ",
    "x  x",
    " xx ",
};
const char* const kBrokenXpm[] = {"not a picture"};
// Black columns three pixels apart, the rest transparent.
const char* const kColumnsXpm[] = {
    "13 3 2 1",
    "  c None",
    "x c #000000",
    "x   x   x   x",
    "x   x   x   x",
    "x   x   x   x",
};

const ICONRESOURCE kIcons[] = {
    {"TestIcon", kTestIconXpm},
    {MAKEINTRESOURCE(7), kTestIconXpm},
    {"Broken", kBrokenXpm},
    {"Columns", kColumnsXpm},
};

const RESOURCEMODULE kGdiTestModule = {
    "GDITEST", nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, kIcons, 4,
};

class IconTest : public GdiTest {
protected:
    void SetUp() override
    {
        GdiTest::SetUp();
        hInst = Win16RegisterModule(&kGdiTestModule, "/tmp/gditest");
    }
    HINSTANCE hInst = 0;
};

} // namespace

TEST_F(IconTest, LoadIconFindsTheModulesPictures)
{
    HICON icon = LoadIcon(hInst, "TestIcon");
    ASSERT_NE(icon, 0);
    EXPECT_EQ(LoadIcon(hInst, "testicon"), icon);         // one handle per resource
    EXPECT_NE(LoadIcon(hInst, MAKEINTRESOURCE(7)), 0);
    EXPECT_EQ(LoadIcon(hInst, "Missing"), 0);
    EXPECT_EQ(LoadIcon(hInst, "Broken"), 0);
    EXPECT_EQ(GdiIconImage(icon).size(), QSize(4, 3));
    EXPECT_FALSE(DeleteObject(icon));                     // icons are not GDI objects to delete
    EXPECT_TRUE(GdiIconImage(GetStockObject(WHITE_BRUSH)).isNull());
}

TEST_F(IconTest, DrawIconKeepsTransparentPixels)
{
    HICON icon = LoadIcon(hInst, "TestIcon");
    EXPECT_TRUE(DrawIcon(hdc, 5, 5, icon));
    std::vector<std::string> expected = {
        "......",
        ".rr...",
        ".r..r.",
        "..rr..",
        "......",
    };
    EXPECT_EQ(Art(QRect(4, 4, 6, 5)), expected) << Joined(Art(QRect(4, 4, 6, 5)));
    EXPECT_FALSE(DrawIcon(hdc, 0, 0, 0));
    EXPECT_FALSE(DrawIcon(hdc, 0, 0, GetStockObject(WHITE_BRUSH)));
    EXPECT_FALSE(DrawIcon(0, 0, 0, icon));
}

TEST_F(IconTest, SystemIcons)
{
    const LPCSTR names[] = {IDI_APPLICATION, IDI_HAND, IDI_QUESTION, IDI_EXCLAMATION, IDI_ASTERISK};
    for (LPCSTR name : names) {
        HICON icon = LoadIcon(0, name);
        ASSERT_NE(icon, 0);
        EXPECT_EQ(LoadIcon(0, name), icon);
        EXPECT_EQ(GdiIconImage(icon).size(), QSize(32, 32));
    }
    EXPECT_EQ(LoadIcon(0, MAKEINTRESOURCE(1)), 0);
    EXPECT_EQ(LoadIcon(0, "APP_ICON"), 0);
    // the application icon draws something inside its 32x32 square
    DrawIcon(hdc, 0, 0, LoadIcon(0, IDI_APPLICATION));
    QRect ink = InkBounds();
    EXPECT_FALSE(ink.isEmpty());
    EXPECT_TRUE(QRect(0, 0, 32, 32).contains(ink));
}

TEST_F(IconTest, IconsLoadedAgainAfterAReset)
{
    HICON before = LoadIcon(hInst, "TestIcon");
    Win16TestReset();
    hInst = Win16RegisterModule(&kGdiTestModule, "/tmp/gditest");
    HICON after = LoadIcon(hInst, "TestIcon");
    ASSERT_NE(after, 0);
    EXPECT_EQ(GdiIconImage(after).size(), QSize(4, 3));
    (void)before;
}

// On a high-resolution screen an icon grows evenly: at a fractional ratio every column of it
// carries the same ink (never one dot here and two there), its transparent parts stay clear,
// and at whole ratios each pixel is a whole block of dots.
TEST_F(IconTest, IconPixelsGrowEvenlyAtEveryRatio)
{
    HICON icon = LoadIcon(hInst, "Columns");
    ASSERT_NE(icon, 0);
    for (double ratio : {1.0, 1.25, 1.5, 1.75, 2.0, 3.0}) {
        SCOPED_TRACE(ratio);
        QImage image(int(std::ceil(24 * ratio - 1e-9)), int(std::ceil(8 * ratio - 1e-9)), QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        image.fill(kWhitePx);
        HDC surface = GdiCreateSurfaceDC(&image, QPoint(0, 0), QRect(0, 0, 24, 8));
        ASSERT_TRUE(DrawIcon(surface, 5, 2, icon));
        GdiDeleteSurfaceDC(surface);
        auto dot = [&](int pixel) { return int(std::floor(pixel * ratio + 1e-9)); };
        const int row = dot(3);
        // The ink of the icon's column at `pixel`: the darkness of the dots of it and its
        // neighbours, in dots.
        auto ink = [&](int pixel) {
            double sum = 0;
            for (int x = dot(pixel - 1); x < dot(pixel + 2); ++x)
                sum += (255 - qRed(image.pixel(x, row))) / 255.0;
            return sum;
        };
        for (int column : {5, 9, 13, 17}) {
            SCOPED_TRACE(column);
            EXPECT_NEAR(ink(column), ratio, 0.2);
            for (int x = dot(column + 2); x < dot(column + 3); ++x)
                EXPECT_EQ(image.pixel(x, row) | 0xFF000000u, kWhitePx) << "transparent stays clear";
        }
        if (ratio == std::floor(ratio)) {
            for (int x = dot(5); x < dot(6); ++x)
                EXPECT_EQ(image.pixel(x, row) | 0xFF000000u, kBlackPx) << "a whole block at a whole ratio";
        }
        EXPECT_EQ(image.pixel(dot(3), dot(3)) | 0xFF000000u, kWhitePx) << "nothing left of the icon";
    }
}
