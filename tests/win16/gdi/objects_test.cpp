// Objects and device contexts: stock objects, selection results, deletion of selected
// objects (refused until deselected), GetObject, bitmaps, saved states, device caps.
#include "gdi_fixture.h"

#include <cstring>
#include <set>

// Checks that GetObject reports the classic style and colour for each stock object. It also checks
// that every valid stock index gives a distinct nonzero handle, that indices outside the table
// give 0, and that Win16TestReset keeps the same handles.
TEST_F(GdiTest, StockObjectsAreTheClassicOnes)
{
    struct Brush { INT16 index; UINT style; COLORREF colour; };
    // Each entry pairs a stock index with the LOGBRUSH style and colour that GetObject must
    // report. NULL_BRUSH lists colour 0, but only solid brushes have their colour compared.
    const Brush brushes[] = {
        {WHITE_BRUSH, BS_SOLID, RGB(255, 255, 255)}, {LTGRAY_BRUSH, BS_SOLID, RGB(192, 192, 192)},
        {GRAY_BRUSH, BS_SOLID, RGB(128, 128, 128)},  {DKGRAY_BRUSH, BS_SOLID, RGB(64, 64, 64)},
        {BLACK_BRUSH, BS_SOLID, RGB(0, 0, 0)},       {NULL_BRUSH, BS_NULL, 0},
    };
    for (const Brush& b : brushes) {
        LOGBRUSH lb{};
        // GetObject returns the number of bytes it wrote, so a full LOGBRUSH copy must return the
        // whole struct size. The index is streamed so a failure names the stock object.
        EXPECT_EQ(GetObject(GetStockObject(b.index), sizeof lb, &lb), INT16(sizeof lb)) << b.index;
        EXPECT_EQ(lb.lbStyle, b.style) << b.index;
        if (b.style == BS_SOLID) {
            EXPECT_EQ(lb.lbColor, b.colour) << b.index;
        }
    }
    struct Pen { INT16 index; UINT style; COLORREF colour; };
    const Pen pens[] = {{WHITE_PEN, PS_SOLID, RGB(255, 255, 255)}, {BLACK_PEN, PS_SOLID, 0}, {NULL_PEN, PS_NULL, 0}};
    for (const Pen& p : pens) {
        LOGPEN lp{};
        EXPECT_EQ(GetObject(GetStockObject(p.index), sizeof lp, &lp), INT16(sizeof lp)) << p.index;
        EXPECT_EQ(lp.lopnStyle, p.style) << p.index;
        EXPECT_EQ(lp.lopnColor, p.colour) << p.index;
    }
    // Every stock font only has to report a positive lfHeight here. The face name is checked for
    // SYSTEM_FONT alone, below.
    const INT16 fonts[] = {OEM_FIXED_FONT, ANSI_FIXED_FONT, ANSI_VAR_FONT, SYSTEM_FONT, DEVICE_DEFAULT_FONT, SYSTEM_FIXED_FONT};
    for (INT16 f : fonts) {
        LOGFONT lf{};
        EXPECT_EQ(GetObject(GetStockObject(f), sizeof lf, &lf), INT16(sizeof lf)) << f;
        EXPECT_GT(lf.lfHeight, 0) << f;
    }
    LOGFONT system{};
    GetObject(GetStockObject(SYSTEM_FONT), sizeof system, &system);
    EXPECT_STREQ(system.lfFaceName, "System");
    EXPECT_NE(GetStockObject(DEFAULT_PALETTE), 0);

    // Walks the indices 0 through SYSTEM_FIXED_FONT, skipping 9. set::insert reports false on a
    // duplicate, so two indices that share a handle fail here.
    std::set<HGDIOBJ> seen;
    for (INT16 i = 0; i <= SYSTEM_FIXED_FONT; ++i)
        if (i != 9) {
            EXPECT_TRUE(seen.insert(GetStockObject(i)).second) << i;
        }
    // No walked index may yield a null handle, while 9, 17 and -1 must each give 0.
    EXPECT_EQ(seen.count(0), 0u);
    EXPECT_EQ(GetStockObject(9), 0);
    EXPECT_EQ(GetStockObject(17), 0);
    EXPECT_EQ(GetStockObject(-1), 0);
    // the same handles after a reset
    HGDIOBJ white = GetStockObject(WHITE_BRUSH);
    // A handle fetched before Win16TestReset must compare equal to the one fetched after it, so
    // the reset must not reissue stock objects.
    Win16TestReset();
    EXPECT_EQ(GetStockObject(WHITE_BRUSH), white);
}

// A new context must hold BLACK_PEN, WHITE_BRUSH and SYSTEM_FONT. It must also have black text on
// an opaque white background, TA_LEFT | TA_TOP alignment and MM_TEXT mapping.
TEST_F(GdiTest, AFreshContextHoldsTheDefaultObjects)
{
    HPEN pen = CreatePen(PS_SOLID, 1, kRed);
    HBRUSH brush = Solid(kRed);
    HFONT font = Font(-12, "Arial");
    made.push_back(pen);
    // SelectObject returns the object it replaces. The first three selections therefore reveal the
    // defaults, and the next three prove the created objects were really selected.
    EXPECT_EQ(SelectObject(hdc, pen), GetStockObject(BLACK_PEN));
    EXPECT_EQ(SelectObject(hdc, brush), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(SelectObject(hdc, font), GetStockObject(SYSTEM_FONT));
    // Putting the stock objects back also leaves nothing created still selected in hdc.
    EXPECT_EQ(SelectObject(hdc, GetStockObject(BLACK_PEN)), pen);
    EXPECT_EQ(SelectObject(hdc, GetStockObject(WHITE_BRUSH)), brush);
    EXPECT_EQ(SelectObject(hdc, GetStockObject(SYSTEM_FONT)), font);
    EXPECT_EQ(GetTextColor(hdc), RGB(0, 0, 0));
    EXPECT_EQ(GetBkColor(hdc), RGB(255, 255, 255));
    EXPECT_EQ(GetBkMode(hdc), OPAQUE);
    EXPECT_EQ(GetTextAlign(hdc), UINT(TA_LEFT | TA_TOP));
    EXPECT_EQ(GetMapMode(hdc), MM_TEXT);
}

// Every case must return 0 from SelectObject, and none of them may disturb what the context
// already has selected.
TEST_F(GdiTest, SelectObjectFailsWithZero)
{
    HBRUSH gone = CreateSolidBrush(kRed);
    ASSERT_TRUE(DeleteObject(gone));
    HDC mem = CreateCompatibleDC(hdc);
    HBITMAP bm = CreateCompatibleBitmap(hdc, 2, 2);
    made.push_back(bm);
    HDC other = CreateCompatibleDC(hdc);
    // Selecting bm into mem first is what makes the later case, selecting it into other, fail
    // while mem still holds it.
    ASSERT_NE(SelectObject(mem, bm), 0);
    struct Case { const char* what; HDC dc; HGDIOBJ obj; };
    // Covers a deleted handle, a null handle, and a handle of the wrong kind in either argument.
    // Also covers a bitmap offered to a window DC, a bitmap already selected elsewhere, a palette
    // and an icon.
    const Case cases[] = {
        {"deleted object", hdc, gone},
        {"no object", hdc, 0},
        {"a DC as object", hdc, mem},
        {"no DC", 0, GetStockObject(BLACK_PEN)},
        {"an object as DC", GetStockObject(BLACK_PEN), GetStockObject(WHITE_PEN)},
        {"bitmap into a window DC", hdc, bm},
        {"bitmap already in another DC", other, bm},
        {"palette", hdc, GetStockObject(DEFAULT_PALETTE)},
        {"icon", hdc, LoadIcon(0, IDI_APPLICATION)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SelectObject(c.dc, c.obj), 0) << c.what;
    // the failures changed nothing
    EXPECT_EQ(SelectObject(hdc, GetStockObject(WHITE_BRUSH)), GetStockObject(WHITE_BRUSH));
    DeleteDC(other);
    DeleteDC(mem);
}

// DeleteObject must refuse a brush while a DC has it selected, and the brush must still paint
// afterward. Once the brush is deselected it deletes once, and later deletes, null handles and DCs
// all fail.
TEST_F(GdiTest, DeletingASelectedObjectFailsUntilItIsDeselected)
{
    HBRUSH brush = CreateSolidBrush(kRed);
    HGDIOBJ old = SelectObject(hdc, brush);
    EXPECT_FALSE(DeleteObject(brush));
    // still alive and usable
    Rectangle(hdc, 0, 0, 4, 4);
    EXPECT_EQ(Pixel(1, 1), kRedPx);
    SelectObject(hdc, old);
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_FALSE(DeleteObject(brush));   // twice
    EXPECT_FALSE(DeleteObject(0));
    EXPECT_FALSE(DeleteObject(hdc));     // a DC is not an object
    // stock objects survive deletion
    EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_BRUSH)));
    LOGBRUSH lb{};
    EXPECT_NE(GetObject(GetStockObject(BLACK_BRUSH), sizeof lb, &lb), 0);
}

// A font referenced only by a saved state cannot be deleted until RestoreDC restores or discards
// that state.
TEST_F(GdiTest, SavedStatesHoldTheirObjects)
{
    HFONT a = CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    HFONT b = CreateFont(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    SelectObject(hdc, a);
    SetTextColor(hdc, kRed);
    // SaveDC returns the new depth of the saved-state stack, which starts at 1 for a fresh
    // context.
    EXPECT_EQ(SaveDC(hdc), 1);
    SelectObject(hdc, b);
    SetTextColor(hdc, kBlue);
    EXPECT_EQ(SaveDC(hdc), 2);
    SelectObject(hdc, GetStockObject(SYSTEM_FONT));
    EXPECT_FALSE(DeleteObject(a));       // held by saved state 1
    EXPECT_FALSE(DeleteObject(b));       // held by saved state 2
    // Level 3 does not exist yet, 0 is not a level, and -3 reaches past the two saved states. Each
    // restore therefore fails and leaves the stack unchanged.
    EXPECT_FALSE(RestoreDC(hdc, 3));
    EXPECT_FALSE(RestoreDC(hdc, 0));
    EXPECT_FALSE(RestoreDC(hdc, -3));
    // A negative level counts back from the newest state. Here -1 pops state 2, which selects b
    // and blue text and leaves one state on the stack.
    EXPECT_TRUE(RestoreDC(hdc, -1));     // back to b, blue
    EXPECT_EQ(GetTextColor(hdc), kBlue);
    // Restoring state 1 selects a and red text and empties the stack. No state or selection then
    // holds b, so b can be deleted.
    EXPECT_TRUE(RestoreDC(hdc, 1));      // back to a, red
    EXPECT_EQ(GetTextColor(hdc), kRed);
    EXPECT_FALSE(RestoreDC(hdc, -1));    // nothing left
    EXPECT_TRUE(DeleteObject(b));
    // Deselecting returns a, which proves RestoreDC(hdc, 1) put a back into hdc.
    EXPECT_EQ(SelectObject(hdc, GetStockObject(SYSTEM_FONT)), a);
    EXPECT_TRUE(DeleteObject(a));
}

// GetObject fills the LOG structure that matches the object's kind and returns the size copied. It
// truncates to the buffer size given and returns 0 for a null handle or a DC.
TEST_F(GdiTest, GetObjectDescribesEachKind)
{
    HPEN pen = CreatePen(PS_DASH, 3, kBlue);
    made.push_back(pen);
    LOGPEN lp{};
    EXPECT_EQ(GetObject(pen, sizeof lp, &lp), INT16(sizeof lp));
    EXPECT_EQ(lp.lopnStyle, UINT(PS_DASH));
    EXPECT_EQ(lp.lopnWidth.x, 3);
    EXPECT_EQ(lp.lopnColor, kBlue);

    HFONT font = Font(-17, "Tms Rmn", FF_ROMAN, FW_BOLD);
    LOGFONT lf{};
    EXPECT_EQ(GetObject(font, sizeof lf, &lf), INT16(sizeof lf));
    EXPECT_EQ(lf.lfHeight, -17);
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_STREQ(lf.lfFaceName, "Tms Rmn");

    HBITMAP bm = CreateBitmap(17, 5, 1, 1, nullptr);
    made.push_back(bm);
    BITMAP info{};
    EXPECT_EQ(GetObject(bm, sizeof info, &info), INT16(sizeof info));
    EXPECT_EQ(info.bmWidth, 17);
    EXPECT_EQ(info.bmHeight, 5);
    EXPECT_EQ(info.bmBitsPixel, 1);
    // A 17-pixel monochrome row needs 17 bits, which is 3 bytes, and rows are padded to an even
    // byte count, giving 4.
    EXPECT_EQ(info.bmWidthBytes, 4);

    // With a zero size and a null buffer, GetObject reports how many bytes the full structure
    // needs.
    EXPECT_EQ(GetObject(font, 0, nullptr), INT16(sizeof(LOGFONT)));   // the size it needs
    char part[4] = {};
    // part holds four bytes but only two are asked for, so GetObject copies at most the requested
    // count and returns it.
    EXPECT_EQ(GetObject(font, 2, part), 2);                            // no more than asked
    EXPECT_EQ(GetObject(0, sizeof lf, &lf), 0);
    EXPECT_EQ(GetObject(hdc, sizeof lf, &lf), 0);
}

// Each creation call must return 0 for an out-of-range pen style, null LOG structures, or a
// pattern brush given by LOGBRUSH. The same holds for a negative or oversized bitmap, a null DC,
// more than one plane, or an unsupported bit depth.
TEST_F(GdiTest, CreationRefusesBadArguments)
{
    EXPECT_EQ(CreatePen(PS_INSIDEFRAME + 1, 1, 0), 0);
    EXPECT_EQ(CreatePenIndirect(nullptr), 0);
    EXPECT_EQ(CreateBrushIndirect(nullptr), 0);
    LOGBRUSH pattern{3 /* BS_PATTERN */, 0, 0};
    EXPECT_EQ(CreateBrushIndirect(&pattern), 0);
    EXPECT_EQ(CreateFontIndirect(nullptr), 0);
    EXPECT_EQ(CreateCompatibleBitmap(hdc, -1, 4), 0);
    EXPECT_EQ(CreateCompatibleBitmap(0, 4, 4), 0);
    EXPECT_EQ(CreateCompatibleBitmap(hdc, 32767, 32767), 0);   // more memory than a bitmap gets
    EXPECT_EQ(CreateBitmap(4, 4, 2, 1, nullptr), 0);
    EXPECT_EQ(CreateBitmap(4, 4, 1, 7, nullptr), 0);
    // an empty bitmap is the smallest there is
    HBITMAP empty = CreateCompatibleBitmap(hdc, 0, 0);
    made.push_back(empty);
    BITMAP info{};
    GetObject(empty, sizeof info, &info);
    EXPECT_EQ(info.bmWidth, 1);
    EXPECT_EQ(info.bmBitsPixel, 1);
}

// A bitmap compatible with a new memory DC must be 1 bit per pixel, while one compatible with the
// window must be 24. The DC's own default bitmap is 1x1.
TEST_F(GdiTest, MemoryContextsStartMonochrome)
{
    HDC mem = CreateCompatibleDC(hdc);
    ASSERT_NE(mem, 0);
    BITMAP info{};
    // compatible with a fresh memory DC means monochrome, as on the platform
    HBITMAP fromMem = CreateCompatibleBitmap(mem, 8, 8);
    HBITMAP fromWindow = CreateCompatibleBitmap(hdc, 8, 8);
    made.push_back(fromMem);
    made.push_back(fromWindow);
    GetObject(fromMem, sizeof info, &info);
    EXPECT_EQ(info.bmBitsPixel, 1);
    GetObject(fromWindow, sizeof info, &info);
    EXPECT_EQ(info.bmBitsPixel, 24);
    // SelectObject hands back the memory DC's default bitmap, whose size is then read.
    HGDIOBJ defaultBitmap = SelectObject(mem, fromWindow);
    ASSERT_NE(defaultBitmap, 0);
    GetObject(defaultBitmap, sizeof info, &info);
    EXPECT_EQ(info.bmWidth, 1);
    EXPECT_EQ(info.bmHeight, 1);
    EXPECT_FALSE(DeleteObject(fromWindow));   // selected
    // Deleting the memory DC releases its selected bitmap, so the deletion refused above now
    // succeeds.
    EXPECT_TRUE(DeleteDC(mem));
    EXPECT_TRUE(DeleteObject(fromWindow));    // the DC let go of it
    // fromWindow is already deleted, so it is taken off made.
    made.pop_back();
    // A second DeleteDC on the same handle fails.
    EXPECT_FALSE(DeleteDC(mem));
    // A handle value that names no DC is refused, while 0 stands for the screen and succeeds.
    EXPECT_EQ(CreateCompatibleDC(0xBEEF), 0);
    HDC screenMem = CreateCompatibleDC(0);
    EXPECT_NE(screenMem, 0);
    DeleteDC(screenMem);
}

// Pixels drawn into a bitmap must persist after it is deselected and its DC deleted, and read back
// through a different memory DC.
TEST_F(GdiTest, ABitmapRemembersWhatWasDrawnIntoIt)
{
    HBITMAP bm = CreateCompatibleBitmap(hdc, 4, 4);
    made.push_back(bm);
    HDC mem = CreateCompatibleDC(hdc);
    HGDIOBJ old = SelectObject(mem, bm);
    SetPixel(mem, 1, 2, kRed);
    SelectObject(mem, old);
    DeleteDC(mem);
    HDC again = CreateCompatibleDC(hdc);
    old = SelectObject(again, bm);
    EXPECT_EQ(GetPixel(again, 1, 2), kRed);
    SelectObject(again, old);
    DeleteDC(again);
}

// DeleteDC does not destroy the fixture's window DC, which keeps drawing. GdiCreateSurfaceDC needs
// a surface image and returns 0 without one.
TEST_F(GdiTest, WindowContextsAreNotDeletedWithDeleteDC)
{
    EXPECT_FALSE(DeleteDC(hdc));
    EXPECT_EQ(SetPixel(hdc, 0, 0, kRed), kRed);
    EXPECT_EQ(GdiCreateSurfaceDC(nullptr, QPoint(), QRect()), 0);
}

// The DISPLAY DC spans the size set with GdiSetScreenSize. At 800x600 its last pixel is (799,599)
// and x = 800 lies outside it.
TEST_F(GdiTest, DisplayContextCoversTheScreen)
{
    GdiSetScreenSize(800, 600);
    HDC display = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    ASSERT_NE(display, 0);
    EXPECT_EQ(SetPixel(display, 799, 599, kRed), kRed);
    EXPECT_EQ(SetPixel(display, 800, 0, kRed), CLR_INVALID);
    EXPECT_TRUE(DeleteDC(display));
    EXPECT_EQ(CreateDC("PRINTER", nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(CreateDC(nullptr, nullptr, nullptr, nullptr), 0);
    GdiSetScreenSize(1024, 768);
}

// The caps of window and memory DCs follow the screen size at 96 dpi. HORZSIZE is in millimetres:
// 1024 / 96 * 25.4 = 270.9, rounded to 271, and 768 / 96 * 25.4 = 203.2 gives 203.
TEST_F(GdiTest, DeviceCapsDescribeA96DpiScreen)
{
    struct Cap { INT16 index; INT16 value; };
    GdiSetScreenSize(1024, 768);
    // ASPECTXY is the diagonal of a 36 by 36 step: sqrt(36² + 36²) = 50.9, rounded to 51.
    const Cap caps[] = {
        {HORZRES, 1024}, {VERTRES, 768}, {LOGPIXELSX, 96}, {LOGPIXELSY, 96}, {BITSPIXEL, 24},
        {PLANES, 1}, {TECHNOLOGY, DT_RASDISPLAY}, {HORZSIZE, 271}, {VERTSIZE, 203},
        {ASPECTX, 36}, {ASPECTY, 36}, {ASPECTXY, 51},
    };
    HDC mem = CreateCompatibleDC(hdc);
    for (const Cap& c : caps) {
        EXPECT_EQ(GetDeviceCaps(hdc, c.index), c.value) << c.index;
        EXPECT_EQ(GetDeviceCaps(mem, c.index), c.value) << c.index;
    }
    DeleteDC(mem);
    GdiSetScreenSize(640, 480);
    EXPECT_EQ(GetDeviceCaps(hdc, HORZRES), 640);
    EXPECT_EQ(GetDeviceCaps(hdc, VERTRES), 480);
    // 640 / 96 * 25.4 = 169.3, so HORZSIZE follows the new width.
    EXPECT_EQ(GetDeviceCaps(hdc, HORZSIZE), 169);
    // A zero size is ignored, leaving 640x480 in place.
    GdiSetScreenSize(0, 0);   // ignored
    EXPECT_EQ(GetDeviceCaps(hdc, HORZRES), 640);
    GdiSetScreenSize(1024, 768);
    // A null DC gives 0.
    EXPECT_EQ(GetDeviceCaps(0, HORZRES), 0);
}

// Each setter returns the value it replaces. An invalid mode is refused with 0, and a null DC
// gives CLR_INVALID or 0.
TEST_F(GdiTest, AttributeSettersReturnThePreviousValue)
{
    EXPECT_EQ(SetTextColor(hdc, kRed), RGB(0, 0, 0));
    EXPECT_EQ(SetTextColor(hdc, kBlue), kRed);
    EXPECT_EQ(SetBkColor(hdc, kGreen), RGB(255, 255, 255));
    EXPECT_EQ(SetBkMode(hdc, TRANSPARENT), OPAQUE);
    // 7 is not a background mode, so the call returns 0 and TRANSPARENT stays, as the next line
    // checks.
    EXPECT_EQ(SetBkMode(hdc, 7), 0);
    EXPECT_EQ(GetBkMode(hdc), TRANSPARENT);
    EXPECT_EQ(SetTextAlign(hdc, TA_RIGHT | TA_BOTTOM), UINT(TA_LEFT | TA_TOP));
    EXPECT_EQ(GetTextAlign(hdc), UINT(TA_RIGHT | TA_BOTTOM));
    EXPECT_EQ(SetTextColor(0, kRed), CLR_INVALID);
    EXPECT_EQ(GetBkMode(0), 0);
}
