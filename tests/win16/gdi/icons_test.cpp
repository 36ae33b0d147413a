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

const ICONRESOURCE kIcons[] = {
    {"TestIcon", kTestIconXpm},
    {MAKEINTRESOURCE(7), kTestIconXpm},
    {"Broken", kBrokenXpm},
};

const RESOURCEMODULE kGdiTestModule = {
    "GDITEST", nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, kIcons, 3,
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
