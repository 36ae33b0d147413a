// Mapping modes, the rectangle helpers and the system colours.
#include "gdi_fixture.h"

// Each case is checked in both directions: LPtoDP must give device from logical, and DPtoLP must
// give exactly logical back from device.
struct MapCase {
    const char* name;
    INT16 mode;
    POINT windowOrg, windowExt, viewportOrg, viewportExt;   // extents only for the free modes
    POINT logical, device;                                    // LPtoDP(logical) == device
};

TEST_F(GdiTest, LogicalAndDevicePointsConvertBothWays)
{
    // In the anisotropic rows, device = (logical - window origin) * viewport extent / window
    // extent + viewport origin. For example, x = 50 * 400 / 200 + 10 = 110 and y = 50 * -300 / 100
    // + 300 = 150, and (120 - 100) / 2 = 10 and (80 - 100) / 2 = -10. The metric rows use 96
    // pixels per inch with y negated: 2646 * 96 / 2540 = 100.01 becomes 100, 100 hundredths of an
    // inch become 96, and 1440 twips become 96.
    const MapCase cases[] = {
        {"text", MM_TEXT, {0, 0}, {}, {0, 0}, {}, {7, 9}, {7, 9}},
        {"text with origins", MM_TEXT, {10, 20}, {}, {3, 4}, {}, {10, 20}, {3, 4}},
        // 2540 hundredths of a millimetre to 96 pixels, y upwards
        {"himetric", MM_HIMETRIC, {0, 0}, {}, {0, 0}, {}, {2540, -2540}, {96, 96}},
        {"himetric small", MM_HIMETRIC, {0, 0}, {}, {0, 0}, {}, {2646, -1323}, {100, 50}},
        {"loenglish", MM_LOENGLISH, {0, 0}, {}, {0, 0}, {}, {100, -50}, {96, 48}},
        {"twips", MM_TWIPS, {0, 0}, {}, {0, 0}, {}, {1440, -720}, {96, 48}},
        {"anisotropic", MM_ANISOTROPIC, {0, 0}, {200, 100}, {10, 300}, {400, -300}, {50, 50}, {110, 150}},
        {"anisotropic origin", MM_ANISOTROPIC, {100, 100}, {2, 2}, {0, 0}, {1, 1}, {120, 80}, {10, -10}},
    };
    for (const MapCase& c : cases) {
        // A new DC for each case means the mode and origins start at their defaults, which is why
        // SetMapMode must report MM_TEXT as the previous mode.
        HDC dc = GdiCreateSurfaceDC(&surface, QPoint(), surface.rect());
        EXPECT_EQ(SetMapMode(dc, c.mode), MM_TEXT) << c.name;
        SetWindowOrg(dc, c.windowOrg.x, c.windowOrg.y);
        SetViewportOrg(dc, c.viewportOrg.x, c.viewportOrg.y);
        // Extents are set only for MM_ANISOTROPIC; the fixed modes take their scale from the mode
        // itself.
        if (c.mode == MM_ANISOTROPIC) {
            SetWindowExt(dc, c.windowExt.x, c.windowExt.y);
            SetViewportExt(dc, c.viewportExt.x, c.viewportExt.y);
        }
        POINT p = c.logical;
        EXPECT_TRUE(LPtoDP(dc, &p, 1));
        EXPECT_EQ(p.x, c.device.x) << c.name;
        EXPECT_EQ(p.y, c.device.y) << c.name;
        POINT q = c.device;
        EXPECT_TRUE(DPtoLP(dc, &q, 1));
        EXPECT_EQ(q.x, c.logical.x) << c.name;
        EXPECT_EQ(q.y, c.logical.y) << c.name;
        GdiDeleteSurfaceDC(dc);
    }
}

TEST_F(GdiTest, HimetricRoundTripsEveryPixel)
{
    SetMapMode(hdc, MM_HIMETRIC);
    // Stepping by 7 from -300 to 1200, with y at half of x, checks that rounding in the two
    // directions never moves a pixel after one round trip.
    for (INT16 x = -300; x <= 1200; x += 7) {
        POINT p{x, INT16(x / 2)};
        DPtoLP(hdc, &p, 1);
        LPtoDP(hdc, &p, 1);
        EXPECT_EQ(p.x, x);
        EXPECT_EQ(p.y, x / 2);
    }
    // a client rectangle in hundredths of a millimetre, as a picture's extent
    POINT corner{400, 300};
    // 400 * 2540 / 96 = 10583.3 gives 10583; 300 * 2540 / 96 = 7937.5 rounds to 7938 and is
    // negated because y runs upwards.
    DPtoLP(hdc, &corner, 1);
    EXPECT_EQ(corner.x, 10583);
    EXPECT_EQ(corner.y, -7938);
}

TEST_F(GdiTest, ConversionsSaturateInsteadOfWrapping)
{
    SetMapMode(hdc, MM_HIMETRIC);
    // 2000 pixels is 52916 hundredths of a millimetre, beyond INT16. Both coordinates clamp to
    // 32767, the y too, because the flip makes -2000 pixels positive.
    POINT p{2000, -2000};
    DPtoLP(hdc, &p, 1);
    EXPECT_EQ(p.x, 32767);
    EXPECT_EQ(p.y, 32767);
    // A null point array or a null DC makes the conversion fail instead of converting.
    EXPECT_FALSE(DPtoLP(hdc, nullptr, 1));
    EXPECT_FALSE(LPtoDP(0, &p, 1));
}

TEST_F(GdiTest, ExtentsOnlyCountInTheFreeModes)
{
    // SetWindowExt returns the previous extent (1, 1), packed by MAKELONG with x in the low word.
    EXPECT_EQ(SetWindowExt(hdc, 5, 5), DWORD(MAKELONG(1, 1)));
    POINT p{3, 3};
    LPtoDP(hdc, &p, 1);
    EXPECT_EQ(p.x, 3);   // MM_TEXT ignored the extent
    EXPECT_EQ(SetMapMode(hdc, MM_ANISOTROPIC), MM_TEXT);
    // An unknown mode returns 0 and leaves the mode unchanged, as the next line checks.
    EXPECT_EQ(SetMapMode(hdc, 99), 0);
    EXPECT_EQ(GetMapMode(hdc), MM_ANISOTROPIC);
    EXPECT_EQ(SetWindowExt(hdc, 0, 5), 0u);   // a zero extent is refused
    SetWindowExt(hdc, 10, 10);
    EXPECT_EQ(SetViewportExt(hdc, 20, 20), DWORD(MAKELONG(1, 1)));
    LPtoDP(hdc, &p, 1);
    // A window extent of 10 and a viewport extent of 20 give two pixels per unit, so (3, 3) maps
    // to x = 6.
    EXPECT_EQ(p.x, 6);
    // Both origins return their previous value, still (0, 0).
    EXPECT_EQ(SetViewportOrg(hdc, 4, 5), DWORD(MAKELONG(0, 0)));
    EXPECT_EQ(SetWindowOrg(hdc, 1, 2), DWORD(MAKELONG(0, 0)));
    // isotropic keeps units square: the larger viewport extent gives way
    SetMapMode(hdc, MM_ISOTROPIC);
    SetWindowExt(hdc, 100, 100);
    SetViewportExt(hdc, 200, 50);
    POINT q{100, 100};
    SetViewportOrg(hdc, 0, 0);
    SetWindowOrg(hdc, 0, 0);
    LPtoDP(hdc, &q, 1);
    EXPECT_EQ(q.x, 50);
    EXPECT_EQ(q.y, 50);
}

TEST_F(GdiTest, DrawingFollowsTheMapping)
{
    // two pixels per unit, the origin moved to (4, 2)
    SetMapMode(hdc, MM_ANISOTROPIC);
    // One logical unit to two pixels, so r (0,0)-(2,1) becomes device (4,2)-(8,4), that is
    // QRect(4, 2, 4, 2).
    SetWindowExt(hdc, 1, 1);
    SetViewportExt(hdc, 2, 2);
    SetViewportOrg(hdc, 4, 2);
    RECT r{0, 0, 2, 1};
    FillRect(hdc, &r, Solid(kRed));
    EXPECT_EQ(InkBounds(), QRect(4, 2, 4, 2));
    // pictures in hundredths of a millimetre: y runs upwards from the origin
    surface.fill(kWhitePx);
    SetMapMode(hdc, MM_HIMETRIC);
    // With the origin at pixel row 40, the top of 265 hundredths is 265 * 96 / 2540 = 10.02, which
    // becomes 10 pixels up, at row 30. With the null pen the fill stops one pixel short of the
    // right and bottom edges, so device (0,30)-(10,40) inks a 9 by 9 square.
    SetViewportOrg(hdc, 0, 40);
    RECT h{0, 265, 265, 0};   // about 10 x 10 pixels above the origin
    // The previous brush is kept so it can be selected back; the blue brush itself goes to made
    // and is deleted by TearDown.
    HGDIOBJ old = SelectObject(hdc, Solid(kBlue));
    SelectObject(hdc, GetStockObject(NULL_PEN));
    Rectangle(hdc, h.left, h.top, h.right, h.bottom);
    SelectObject(hdc, old);
    EXPECT_EQ(InkBounds(), QRect(0, 30, 9, 9));
}

TEST_F(GdiTest, FontsScaleWithTheMapping)
{
    SelectObject(hdc, Font(-20, "Arial"));
    TEXTMETRIC plain{};
    // The baseline metrics are taken in MM_TEXT, before the scale changes.
    GetTextMetrics(hdc, &plain);
    DWORD plainExtent = GetTextExtent(hdc, "Scale", 5);
    SetMapMode(hdc, MM_ANISOTROPIC);
    SetWindowExt(hdc, 1, 1);
    SetViewportExt(hdc, 2, 2);
    TEXTMETRIC scaled{};
    GetTextMetrics(hdc, &scaled);
    // measured in logical units: about the same as before
    EXPECT_NEAR(scaled.tmHeight, plain.tmHeight, 1);
    EXPECT_NEAR(LOWORD(GetTextExtent(hdc, "Scale", 5)), LOWORD(plainExtent), 3);
    // drawn twice as large
    SetBkColor(hdc, kRed);
    TextOut(hdc, 0, 0, "Scale", 5);
    EXPECT_NEAR(InkBounds().height(), 2 * plain.tmHeight, 2);
}

// ---- Rectangles ----

struct RectPair {
    RECT a, b;
    BOOL intersects;
    RECT intersection, unionRect;
};

TEST_F(GdiTest, IntersectAndUnion)
{
    // In the second case the rectangles only share the edge at x = 10, and since right is
    // exclusive they do not intersect. In the last case both rectangles are empty, an inverted one
    // and a zero one, so the union is empty too.
    const RectPair cases[] = {
        {{0, 0, 10, 10}, {5, 5, 15, 15}, TRUE, {5, 5, 10, 10}, {0, 0, 15, 15}},
        {{0, 0, 10, 10}, {10, 0, 20, 10}, FALSE, {0, 0, 0, 0}, {0, 0, 20, 10}},   // edges touch only
        {{0, 0, 10, 10}, {2, 2, 4, 4}, TRUE, {2, 2, 4, 4}, {0, 0, 10, 10}},
        {{0, 0, 0, 0}, {2, 2, 4, 4}, FALSE, {0, 0, 0, 0}, {2, 2, 4, 4}},            // empty counts for nothing
        {{5, 5, 1, 1}, {0, 0, 0, 0}, FALSE, {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const RectPair& c : cases) {
        // Both outputs are prefilled with 9s, so a failed intersection must actively write all
        // zeros to pass.
        RECT i{9, 9, 9, 9}, u{9, 9, 9, 9};
        EXPECT_EQ(IntersectRect(&i, &c.a, &c.b), c.intersects);
        EXPECT_TRUE(EqualRect(&i, &c.intersection)) << i.left << "," << i.top << "," << i.right << "," << i.bottom;
        UnionRect(&u, &c.a, &c.b);
        EXPECT_TRUE(EqualRect(&u, &c.unionRect)) << u.left << "," << u.top << "," << u.right << "," << u.bottom;
    }
}

TEST_F(GdiTest, RectangleHelpers)
{
    RECT r;
    SetRect(&r, 1, 2, 11, 22);
    // Comparing vectors prints all four fields when they differ.
    EXPECT_EQ((std::vector<INT16>{r.left, r.top, r.right, r.bottom}), (std::vector<INT16>{1, 2, 11, 22}));
    OffsetRect(&r, 5, -2);
    RECT moved{6, 0, 16, 20};
    EXPECT_TRUE(EqualRect(&r, &moved));
    // A positive dx widens each side and a negative dy narrows it: left 6-2=4, right 16+2=18, top
    // 0+3=3, bottom 20-3=17.
    InflateRect(&r, 2, -3);
    RECT inflated{4, 3, 18, 17};
    EXPECT_TRUE(EqualRect(&r, &inflated));
    RECT copy;
    CopyRect(&copy, &r);
    EXPECT_TRUE(EqualRect(&copy, &r));
    EXPECT_FALSE(IsRectEmpty(&r));
    SetRectEmpty(&r);
    EXPECT_TRUE(IsRectEmpty(&r));
    RECT inverted{10, 10, 5, 20};
    EXPECT_TRUE(IsRectEmpty(&inverted));
    // 16-bit arithmetic wraps, as it did
    RECT edge{32760, 0, 32767, 1};
    OffsetRect(&edge, 8, 0);
    EXPECT_EQ(edge.left, -32768);
}

TEST_F(GdiTest, PtInRectExcludesRightAndBottom)
{
    RECT r{0, 0, 10, 5};
    struct Case { POINT pt; BOOL inside; };
    // Right and bottom are exclusive, so (10, 4) and (9, 5) fall outside.
    const Case cases[] = {{{0, 0}, TRUE}, {{9, 4}, TRUE}, {{10, 4}, FALSE}, {{9, 5}, FALSE}, {{-1, 0}, FALSE}};
    for (const Case& c : cases)
        EXPECT_EQ(PtInRect(&r, c.pt), c.inside) << c.pt.x << "," << c.pt.y;
}

TEST_F(GdiTest, SystemColoursAreTheClassicDefaults)
{
    struct Case { INT16 index; COLORREF colour; };
    const Case cases[] = {
        {COLOR_BTNHIGHLIGHT, RGB(255, 255, 255)}, {COLOR_BTNSHADOW, RGB(128, 128, 128)},
        {COLOR_BTNFACE, RGB(192, 192, 192)},      {COLOR_BTNTEXT, RGB(0, 0, 0)},
        {COLOR_WINDOW, RGB(255, 255, 255)},       {COLOR_WINDOWTEXT, RGB(0, 0, 0)},
        {COLOR_ACTIVECAPTION, RGB(0, 0, 128)},    {COLOR_CAPTIONTEXT, RGB(255, 255, 255)},
        {COLOR_MENU, RGB(255, 255, 255)},         {COLOR_MENUTEXT, RGB(0, 0, 0)},
        {COLOR_HIGHLIGHT, RGB(0, 0, 128)},        {COLOR_HIGHLIGHTTEXT, RGB(255, 255, 255)},
        {COLOR_GRAYTEXT, RGB(128, 128, 128)},     {COLOR_WINDOWFRAME, RGB(0, 0, 0)},
        {21, 0}, {-1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetSysColor(c.index), c.colour) << c.index;
}
