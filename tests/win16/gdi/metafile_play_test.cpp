// Playing: a recorded picture plays back to the same pixels as drawing it directly; damaged
// metafiles from outside are refused or played safely; placeable files carry the picture's size
// to other programs and back.
#include "gdi_fixture.h"
#include "metafile_support.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstring>

namespace {

// kW and kH are the picture's size in pixels, and also the window extent that RecordScene records.
constexpr INT16 kW = 120, kH = 72;

// Everything the quotation's painting does, in its order: fonts, colours, aligned transparent
// text, a background rectangle beyond the edges, bevel lines, an etched frame of brush blits,
// saved states; and the other drawing calls a metafile may hold.
void PaintScene(HDC dc)
{
    LOGFONT lf{};
    lf.lfHeight = -14;
    lf.lfWeight = FW_BOLD;
    std::strcpy(lf.lfFaceName, "Times New Roman");
    HFONT font = CreateFontIndirect(&lf);
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetTextColor(dc, RGB(0, 0, 128));
    SetBkColor(dc, RGB(255, 255, 200));
    // TA_BOTTOM makes the y of the TextOut below the bottom of the text's cell rather than its
    // top.
    SetTextAlign(dc, TA_LEFT | TA_BOTTOM);
    SetBkMode(dc, TRANSPARENT);
    HBRUSH back = CreateSolidBrush(RGB(255, 255, 200));
    HGDIOBJ oldBrush = SelectObject(dc, back);
    // The rectangle reaches one pixel beyond every edge, so its outline falls outside a kW by kH
    // bitmap and only the fill shows.
    Rectangle(dc, -1, -1, kW + 1, kH + 1);
    SelectObject(dc, oldBrush);
    DeleteObject(back);
    // Three nested rings are drawn: the light pass draws the left and top sides, the dark pass the
    // right and bottom.
    for (bool light : {true, false}) {
        HPEN pen = CreatePen(PS_SOLID, 1, light ? RGB(255, 255, 255) : RGB(128, 128, 128));
        HGDIOBJ oldPen = SelectObject(dc, pen);
        for (INT16 i = 0; i < 3; ++i) {
            if (light) {
                MoveTo(dc, i, INT16(kH - i - 1));
                LineTo(dc, i, i);
                LineTo(dc, INT16(kW - i - 1), i);
            } else {
                MoveTo(dc, INT16(kW - i - 1), i);
                LineTo(dc, INT16(kW - i - 1), INT16(kH - i - 1));
                // LineTo leaves out its end point, so ending at i - 1 carries the bottom line
                // through column i.
                LineTo(dc, INT16(i - 1), INT16(kH - i - 1));
            }
        }
        SelectObject(dc, oldPen);
        DeleteObject(pen);
    }
    // The frame is drawn in shadow, then moved by one pixel and drawn in white, which leaves a
    // groove one pixel wide.
    RECT frame{6, 5, kW - 6, kH - 5};
    HBRUSH shadow = CreateSolidBrush(RGB(128, 128, 128));
    HBRUSH light = CreateSolidBrush(RGB(255, 255, 255));
    FrameRect(dc, &frame, shadow);
    OffsetRect(&frame, 1, 1);
    FrameRect(dc, &frame, light);
    DeleteObject(shadow);
    DeleteObject(light);
    TextOut(dc, 12, 30, "Quiet words", 11);
    SelectObject(dc, oldFont);
    DeleteObject(font);

    lf.lfHeight = -11;
    lf.lfWeight = FW_NORMAL;
    lf.lfItalic = 1;
    std::strcpy(lf.lfFaceName, "Arial");
    font = CreateFontIndirect(&lf);
    oldFont = SelectObject(dc, font);
    SetTextColor(dc, RGB(128, 0, 0));
    SetTextAlign(dc, TA_RIGHT | TA_BOTTOM);
    TextOut(dc, kW - 10, 50, "- Someone", 9);
    SelectObject(dc, oldFont);
    DeleteObject(font);

    // RestoreDC(dc, -1) returns to this saved state, so the thick pen and the hatch are no longer
    // selected when they are deleted just after.
    SaveDC(dc);
    HPEN thick = CreatePen(PS_SOLID, 3, RGB(0, 128, 0));
    SelectObject(dc, thick);
    LOGBRUSH hatched{BS_HATCHED, RGB(0, 0, 255), HS_DIAGCROSS};
    HBRUSH hatch = CreateBrushIndirect(&hatched);
    SelectObject(dc, hatch);
    SetBkMode(dc, OPAQUE);
    Ellipse(dc, 80, 52, 110, 68);
    SetROP2(dc, R2_NOT);
    PatBlt(dc, 20, 55, 20, 8, DSTINVERT);
    RestoreDC(dc, -1);
    DeleteObject(thick);
    DeleteObject(hatch);
    SetPixel(dc, 50, 60, RGB(255, 0, 0));
    // A small picture copied in from a memory bitmap, then stretched.
    HDC source = CreateCompatibleDC(0);
    HBITMAP tile = CreateBitmap(6, 5, 1, 32, nullptr);
    HGDIOBJ oldTile = SelectObject(source, tile);
    PatBlt(source, 0, 0, 6, 5, WHITENESS);
    HBRUSH ink = CreateSolidBrush(RGB(200, 30, 90));
    RECT spot{1, 1, 4, 3};
    FillRect(source, &spot, ink);
    DeleteObject(ink);
    BitBlt(dc, 96, 20, 6, 5, source, 0, 0, SRCCOPY);
    // The 4 by 3 source area stretches to 12 by 10, a ratio of 3 across and 10/3 down.
    StretchBlt(dc, 96, 30, 12, 10, source, 1, 1, 4, 3, SRCCOPY);
    SelectObject(source, oldTile);
    DeleteDC(source);
    DeleteObject(tile);
    SetBkMode(dc, OPAQUE);
    SetTextAlign(dc, TA_LEFT | TA_TOP);
    // The old font was selected back above, so this text uses the DC's default font.
    TextOut(dc, 4, 56, "x", 1);                   // the system font, opaque
}

// Memory DCs and bitmaps made by Bitmap are tracked here for deletion. TearDown deletes the DCs
// before the bitmaps, so no bitmap is still selected into a DC when it is deleted.
class MetafilePlayTest : public GdiTest {
protected:
    // A screen-compatible bitmap of the given size in a memory DC, white.
    HDC Bitmap(INT16 w, INT16 h)
    {
        // Both the DC and the bitmap are made compatible with the fixture's surface DC.
        HDC mem = CreateCompatibleDC(hdc);
        HBITMAP bm = CreateCompatibleBitmap(hdc, w, h);
        bitmaps.push_back(bm);
        SelectObject(mem, bm);
        // The bitmap starts white, so comparisons only see what was drawn.
        PatBlt(mem, 0, 0, w, h, WHITENESS);
        dcs.push_back(mem);
        return mem;
    }
    void TearDown() override
    {
        for (HDC d : dcs)
            DeleteDC(d);
        for (HBITMAP b : bitmaps)
            DeleteObject(b);
        GdiTest::TearDown();
    }
    // The picture as the quote window records it: its window extent in pixels, no viewport.
    HMETAFILE RecordScene()
    {
        // A null file name records into memory.
        HDC mdc = CreateMetaFile(nullptr);
        SetMapMode(mdc, MM_ANISOTROPIC);
        SetWindowOrg(mdc, 0, 0);
        // Only the window extent is recorded, so the DC it plays into decides the size through its
        // own viewport extent.
        SetWindowExt(mdc, kW, kH);
        PaintScene(mdc);
        return CloseMetaFile(mdc);
    }
    std::vector<HDC> dcs;
    std::vector<HBITMAP> bitmaps;
};

// Pixels of a bitmap in a memory DC, read by swapping a scratch bitmap in.
QImage TakePixels(HDC mem)
{
    // The bitmap is swapped out for a 1 by 1 scratch while it is read, so it is not selected into
    // any DC then, and is put back afterwards.
    HBITMAP scratch = CreateBitmap(1, 1, 1, 1, nullptr);
    HBITMAP bm = HBITMAP(SelectObject(mem, scratch));
    QImage image = Win16BitmapToImage(bm);
    SelectObject(mem, bm);
    DeleteObject(scratch);
    return image;
}

int Differences(const QImage& a, const QImage& b)
{
    // -1 marks images of different sizes, so the result can never equal the expected 0.
    if (a.size() != b.size())
        return -1;
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            count += (a.pixel(x, y) | 0xFF000000u) != (b.pixel(x, y) | 0xFF000000u);
    return count;
}

} // namespace

TEST_F(MetafilePlayTest, PlayedPictureHasTheSamePixelsAsDrawingDirectly)
{
    // The direct drawing is in MM_TEXT pixels. The played DC sets its viewport extent equal to the
    // recorded window extent, so one unit is one pixel and the two results must match pixel for
    // pixel.
    HDC direct = Bitmap(kW, kH);
    PaintScene(direct);
    QImage expected = TakePixels(direct);

    HMETAFILE hmf = RecordScene();
    ASSERT_NE(hmf, 0);
    HDC played = Bitmap(kW, kH);
    SetMapMode(played, MM_ANISOTROPIC);
    SetViewportExt(played, kW, kH);
    EXPECT_TRUE(PlayMetaFile(played, hmf));
    QImage got = TakePixels(played);
    EXPECT_EQ(Differences(expected, got), 0);
    // Playing leaves the DC as it was.
    EXPECT_EQ(GetMapMode(played), MM_ANISOTROPIC);
    EXPECT_EQ(GetTextColor(played), RGB(0, 0, 0));
    EXPECT_EQ(GetBkMode(played), OPAQUE);
    DeleteMetaFile(hmf);
}

TEST_F(MetafilePlayTest, PlayerScalesToTheViewport)
{
    HMETAFILE hmf = RecordScene();
    // A viewport of twice the window extent gives two pixels per unit. Ring i = 1 lands at pixel
    // 2, so pixel 1 shows the background between rings, and the dark rings land at 2kW-2 and
    // 2kW-4.
    HDC played = Bitmap(2 * kW, 2 * kH);
    SetMapMode(played, MM_ANISOTROPIC);
    SetViewportExt(played, 2 * kW, 2 * kH);
    EXPECT_TRUE(PlayMetaFile(played, hmf));
    QImage got = TakePixels(played);
    // The background reaches the far corner of the doubled picture; the bevel's one-pixel
    // rings stand two pixels apart.
    EXPECT_EQ(got.pixel(2 * kW - 10, 2 * kH - 10) | 0xFF000000u, qRgb(255, 255, 200));
    EXPECT_EQ(got.pixel(0, kH) | 0xFF000000u, qRgb(255, 255, 255));
    EXPECT_EQ(got.pixel(1, kH) | 0xFF000000u, qRgb(255, 255, 200));
    EXPECT_EQ(got.pixel(2, kH) | 0xFF000000u, qRgb(255, 255, 255));
    EXPECT_EQ(got.pixel(2 * kW - 2, kH) | 0xFF000000u, qRgb(128, 128, 128));
    EXPECT_EQ(got.pixel(2 * kW - 4, kH) | 0xFF000000u, qRgb(128, 128, 128));
    DeleteMetaFile(hmf);
}

TEST_F(MetafilePlayTest, MetafilePlaysIntoAnotherMetafile)
{
    HMETAFILE hmf = RecordScene();
    // Playing into a metafile DC records the picture's records again, so the copy must play to the
    // same pixels as the source.
    HDC outer = CreateMetaFile(nullptr);
    EXPECT_TRUE(PlayMetaFile(outer, hmf));
    HMETAFILE copy = CloseMetaFile(outer);
    HDC a = Bitmap(kW, kH), b = Bitmap(kW, kH);
    for (HDC d : {a, b}) {
        SetMapMode(d, MM_ANISOTROPIC);
        SetViewportExt(d, kW, kH);
    }
    PlayMetaFile(a, hmf);
    PlayMetaFile(b, copy);
    EXPECT_EQ(Differences(TakePixels(a), TakePixels(b)), 0);
    DeleteMetaFile(hmf);
    DeleteMetaFile(copy);
}

// ---- Damaged metafiles ----

namespace {

// One damaged input and what each reader is expected to do with it.
struct DamagedCase {
    const char* name;
    QByteArray bytes;
    bool played;              // PlayMetaFile's answer once SetMetaFileBits took the bytes
    bool placeable;           // Win16MetaFileFromPlaceable takes the bytes
};

// The bytes arrive by value, so chopping `by` bytes off the end leaves the caller's copy
// unchanged.
QByteArray Truncated(QByteArray b, int by)
{
    b.chop(by);
    return b;
}

// A header followed by raw bytes (the size field covers them).
QByteArray Raw(const QByteArray& records, WORD objects = 4)
{
    // The size field counts 16-bit words over the 18-byte header and the records, so 6 record
    // bytes give (18 + 6) / 2 = 12.
    return HeaderBytes(1, 9, DWORD((18 + records.size()) / 2), objects, 3) + records;
}

// The size is written as given, independent of how many words follow, so cases can claim sizes
// that the bytes do not hold.
QByteArray RecordBytes(DWORD size, WORD function, std::vector<WORD> words = {})
{
    QByteArray b;
    PutDword(b, size);
    PutWord(b, function);
    for (WORD w : words)
        PutWord(b, w);
    return b;
}

// Three words: the 4-byte size, the 2-byte function and no parameters, 6 bytes in all.
const QByteArray kEof = RecordBytes(3, 0);

std::vector<DamagedCase> DamagedCases()
{
    // Read as INT16, big is the largest value and low is the smallest.
    const WORD big = 0x7FFF, low = 0x8000;
    const Rec redPen{0x02FA, {PS_SOLID, 1, 0, 0x00FF, 0}};
    const Rec hugeFont{0x02FB, {0x7FFF, 0x7FFF, 0, 0, 0x7FFF, 0, 0, 0, 0}};
    const Rec scaleUp{0x020E, {big, big}};      // viewport ext, with window ext 1 below
    std::vector<WORD> farText = TextWords("far away");
    farText.insert(farText.end(), {low, big});
    return {
        {"record size 0", Raw(RecordBytes(0, 0x0213, {1, 1}) + kEof), false, false},
        {"record size 2", Raw(RecordBytes(2, 0x0213) + kEof), false, false},
        {"record size beyond the data", Raw(RecordBytes(0xFFFFFFFF, 0x0521, {5}) + kEof), false, false},
        {"record size just beyond the data", Raw(RecordBytes(7, 0x0213, {1, 1}) + kEof), false, false},
        {"no EOF", Truncated(BuildMetafile({{0x0213, {1, 1}}}), 6), false, false},
        {"cut inside a record", Truncated(BuildMetafile({{0x041B, {9, 9, 0, 0}}}), 10), false, false},
        {"header size beyond the data", HeaderBytes(1, 9, 0xFFFFFFFF, 0, 3) + kEof, true, false},
        {"parameters missing from known records",
         BuildMetafile({{0x0213, {}}, {0x041B, {1}}, {0x061D, {1, 2}}, {0x02FA, {}}, {0x02FB, {1}},
                        {0x012D, {}}, {0x0A32, {1, 2, 5, 6}}, {0x0B41, {1, 2, 3}}}),
         true, true},
        {"TEXTOUT longer than its record", BuildMetafile({{0x0521, {big, 'a', 0, 0}}}), true, false},
        {"TEXTOUT of 65535 characters", BuildMetafile({{0x0521, {0xFFFF, 0, 0}}}), true, false},
        {"EXTTEXTOUT longer than its record", BuildMetafile({{0x0A32, {5, 5, 400, 0, 'a'}}}), true, true},
        {"object indexes out of range",
         BuildMetafile({redPen, {0x012D, {1}}, {0x012D, {0xFFFF}}, {0x01F0, {9}}, {0x01F0, {0xFFFF}}}, 1), true, true},
        {"objects beyond the table", BuildMetafile({redPen, redPen, redPen, {0x012D, {2}}}, 2), true, true},
        {"no object table at all", BuildMetafile({redPen, {0x012D, {0}}, {0x041B, {9, 9, 0, 0}}}, 0), true, true},
        {"the largest object table", BuildMetafile({redPen, {0x012D, {0}}}, 0xFFFF), true, true},
        {"selecting a deleted object", BuildMetafile({redPen, {0x012D, {0}}, {0x01F0, {0}}, {0x012D, {0}},
                                                      {0x041B, {9, 9, 0, 0}}}), true, true},
        {"deleting objects still in a saved state",
         BuildMetafile({redPen, {0x012D, {0}}, {0x001E, {}}, {0x01F0, {0}}, {0x0127, {0xFFFF}}}), true, true},
        {"absurd coordinates",
         BuildMetafile({{0x041B, {big, big, low, low}}, {0x0418, {big, big, low, low}}, {0x0214, {low, low}},
                        {0x0213, {big, big}}, {0x061D, {0x0062, 0x00FF, big, big, low, low}},
                        {0x041F, {0, 0, big, low}}, {0x0521, farText}}),
         true, true},
        {"absurd scale, pen and font",
         BuildMetafile({{0x0103, {MM_ANISOTROPIC}}, {0x020C, {1, 1}}, scaleUp,
                        {0x02FA, {PS_SOLID, big, 0, 0, 0}}, {0x012D, {0}}, hugeFont, {0x012D, {1}},
                        {0x041B, {big, big, low, low}}, {0x0418, {100, 100, 0, 0}}, {0x0214, {0, 0}},
                        {0x0213, {big, big}}, {0x0521, {3, 'a' | ('b' << 8), 'c', 0, 0}}}),
         true, true},
        {"absurd styles", BuildMetafile({{0x02FA, {0xFFFF, 1, 0, 0, 0}}, {0x02FC, {0xFFFF, 0, 0, 0xFFFF}},
                                         {0x012D, {0}}, {0x012D, {1}}, {0x0103, {0xFFFF}}, {0x0104, {0}},
                                         {0x0102, {77}}, {0x020C, {0, 0}}, {0x041B, {9, 9, 0, 0}}}),
         true, true},
        {"restoring states it never saved", BuildMetafile({{0x0127, {0xFFFF}}, {0x0127, {5}}, {0x0127, {0x8000}},
                                                           {0x001E, {}}, {0x0127, {0xFFFE}}}),
         true, true},
        {"damaged bitmaps",
         BuildMetafile({{0x0B41, std::vector<WORD>(30, 0xFFFF)}, {0x0940, std::vector<WORD>(28, 0x7FFF)}}), true, true},
        {"unknown records", BuildMetafile({{0x0FFF, {1, 2, 3}}, {0x0626, {}}, {0x0F43, {0, 0}}}), true, true},
    };
}

} // namespace

TEST_F(MetafilePlayTest, DamagedMetafilesAreRefusedOrPlayedSafely)
{
    // Each case gets its own 32 by 32 bitmap DC.
    for (const DamagedCase& c : DamagedCases()) {
        SCOPED_TRACE(c.name);
        HMETAFILE hmf = FromBits(c.bytes);
        ASSERT_NE(hmf, 0);        // the header is sound in every case: the player must cope
        HDC mem = Bitmap(32, 32);
        // Selecting a stock pen returns the current one, and selecting that back restores it.
        // After playing, SelectObject returning the same pen shows it is still selected.
        HGDIOBJ pen = SelectObject(mem, GetStockObject(BLACK_PEN));
        SelectObject(mem, pen);
        // Cases whose records run past the data are expected to fail; all the others must play
        // through.
        EXPECT_EQ(PlayMetaFile(mem, hmf), c.played ? TRUE : FALSE);
        // The DC is as it was: mapping, colours and the selected pen.
        EXPECT_EQ(GetMapMode(mem), MM_TEXT);
        EXPECT_EQ(SelectObject(mem, pen), pen);
        EXPECT_EQ(GetBkMode(mem), OPAQUE);
        EXPECT_TRUE(DeleteMetaFile(hmf));
        // The same bytes also go through the placeable reader, which is expected to refuse some
        // inputs that the player still plays, such as the longer-than-record TEXTOUT cases.
        EXPECT_EQ(Win16MetaFileFromPlaceable(c.bytes, nullptr, nullptr) != 0, c.placeable);
    }
}

TEST_F(MetafilePlayTest, ObjectsMadeByThePlayAreGoneAfterIt)
{
    // A picture that selects and never deletes its objects leaves none behind: playing it many
    // times does not fill the layer's object table.
    QByteArray wmf = BuildMetafile({{0x02FA, {PS_SOLID, 1, 0, 0x00FF, 0}}, {0x012D, {0}},
                                    {0x02FC, {BS_SOLID, 0, 0, 0}}, {0x012D, {1}}, {0x041B, {9, 9, 0, 0}}}, 2);
    HMETAFILE hmf = FromBits(wmf);
    HDC mem = Bitmap(16, 16);
    // Each play creates two objects and never deletes them. The CreatePen after the loop shows the
    // layer still has room for a new object.
    for (int i = 0; i < 40000; ++i)
        ASSERT_TRUE(PlayMetaFile(mem, hmf)) << "play " << i;
    HPEN pen = CreatePen(PS_SOLID, 1, 0);
    EXPECT_NE(pen, 0);
    DeleteObject(pen);
    DeleteMetaFile(hmf);
}

// ---- Placeable files ----

TEST_F(MetafilePlayTest, PlaceableFileCarriesTheSizeAndTheBoundingBox)
{
    HMETAFILE hmf = RecordScene();
    // 120 * 2540 / 96 = 3175 and 72 * 2540 / 96 = 1905 hundredths of a millimetre.
    const INT16 wHim = INT16(kW * 2540 / 96), hHim = INT16(kH * 2540 / 96);
    QByteArray file = Win16MetaFileToPlaceable(hmf, wHim, hHim);
    ASSERT_GT(file.size(), 22);
    auto word = [&](int at) { return WORD(BYTE(file[at]) | (BYTE(file[at + 1]) << 8)); };
    // The fields are little-endian: the key fills bytes 0 to 3, the handle is 0, and the bounding
    // box runs from 0,0 to kW,kH in pixels.
    EXPECT_EQ(word(0) | (DWORD(word(2)) << 16), 0x9AC6CDD7u);
    EXPECT_EQ(word(4), 0);
    EXPECT_EQ(INT16(word(6)), 0);
    EXPECT_EQ(INT16(word(8)), 0);
    EXPECT_EQ(INT16(word(10)), kW);
    EXPECT_EQ(INT16(word(12)), kH);
    EXPECT_EQ(word(14), 96);                           // pixels per inch of the screen
    WORD sum = 0;
    // The checksum is the XOR of the first ten words (bytes 0 to 19) and sits in bytes 20 and 21.
    for (int i = 0; i < 20; i += 2)
        sum ^= word(i);
    EXPECT_EQ(word(20), sum);
    // The standard metafile header follows the 22-byte placeable header.
    EXPECT_EQ(ReadHeader(file.mid(22)).type, 2);

    INT16 w = 0, h = 0;
    HMETAFILE back = Win16MetaFileFromPlaceable(file, &w, &h);
    ASSERT_NE(back, 0);
    // The size is read back from the pixel box at 96 per inch, so it may be off by a unit or two
    // of rounding.
    EXPECT_NEAR(w, wHim, 2);
    EXPECT_NEAR(h, hHim, 2);
    HDC a = Bitmap(kW, kH), b = Bitmap(kW, kH);
    for (HDC d : {a, b}) {
        SetMapMode(d, MM_ANISOTROPIC);
        SetViewportExt(d, kW, kH);
    }
    PlayMetaFile(a, hmf);
    PlayMetaFile(b, back);
    EXPECT_EQ(Differences(TakePixels(a), TakePixels(b)), 0);

    // A plain metafile (no placeable header) is taken too; its size follows its window extent.
    QByteArray plain = file.mid(22);
    // Without a placeable header, the size comes from the window extent recorded in the metafile.
    HMETAFILE fromPlain = Win16MetaFileFromPlaceable(plain, &w, &h);
    EXPECT_NE(fromPlain, 0);
    EXPECT_NEAR(w, wHim, 2);
    EXPECT_NEAR(h, hHim, 2);
    // A null metafile handle gives no bytes.
    EXPECT_TRUE(Win16MetaFileToPlaceable(0, wHim, hHim).isEmpty());
    DeleteMetaFile(hmf);
    DeleteMetaFile(back);
    DeleteMetaFile(fromPlain);
}

TEST_F(MetafilePlayTest, DamagedPlaceableHeadersAreRefused)
{
    HMETAFILE hmf = RecordScene();
    QByteArray good = Win16MetaFileToPlaceable(hmf, 3175, 1905);
    DeleteMetaFile(hmf);
    // `with` writes one little-endian word at `at`. With fixSum it also recomputes the XOR
    // checksum, so only the intended fault remains.
    auto with = [&](int at, WORD value, bool fixSum) {
        QByteArray b = good;
        b[at] = char(value & 0xFF);
        b[at + 1] = char(value >> 8);
        if (fixSum) {
            WORD sum = 0;
            for (int i = 0; i < 20; i += 2)
                sum ^= WORD(BYTE(b[i]) | (BYTE(b[i + 1]) << 8));
            b[20] = char(sum & 0xFF);
            b[21] = char(sum >> 8);
        }
        return b;
    };
    struct Case {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"wrong checksum", with(20, 0x1234, false)},
        {"no units per inch", with(14, 0, true)},
        {"empty box", with(10, 0, true)},
        {"box upside down", with(12, WORD(-5), true)},
        {"header only", good.left(22)},
        {"cut short", good.left(40)},
        {"nothing", QByteArray()},
        {"text", QByteArray("a picture, honestly")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Win16MetaFileFromPlaceable(c.bytes, nullptr, nullptr), 0) << c.name;
    INT16 w = 0, h = 0;
    // The unchanged file is accepted, so each refusal above comes from its single change.
    HMETAFILE ok = Win16MetaFileFromPlaceable(good, &w, &h);
    EXPECT_NE(ok, 0);
    DeleteMetaFile(ok);
}

// Another program reads the file: the words are in the drawing, and its size is the picture's.
TEST_F(MetafilePlayTest, OtherWmfReadersReadThePlaceableFile)
{
    QString tool = QStandardPaths::findExecutable("wmf2svg");
    // The test is skipped rather than failed when the converter cannot be found.
    if (tool.isEmpty())
        GTEST_SKIP() << "wmf2svg is not installed (Debian package libwmf-bin)";
    HDC mdc = CreateMetaFile(nullptr);
    SetMapMode(mdc, MM_ANISOTROPIC);
    SetWindowOrg(mdc, 0, 0);
    SetWindowExt(mdc, 400, 200);
    LOGFONT lf{};
    lf.lfHeight = -20;
    std::strcpy(lf.lfFaceName, "Arial");
    HFONT font = CreateFontIndirect(&lf);
    HGDIOBJ old = SelectObject(mdc, font);
    SetBkMode(mdc, TRANSPARENT);
    TextOut(mdc, 20, 80, "Brevity is the soul", 19);
    SelectObject(mdc, old);
    DeleteObject(font);
    HMETAFILE hmf = CloseMetaFile(mdc);
    // 400 x 200 pixels at 96 per inch.
    QByteArray file = Win16MetaFileToPlaceable(hmf, 10583, 5292);
    DeleteMetaFile(hmf);

    QTemporaryDir dir;
    QString in = QDir(dir.path()).filePath("picture.wmf"), out = QDir(dir.path()).filePath("picture.svg");
    QFile f(in);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(file);
    f.close();
    QProcess run;
    run.start(tool, {"-o", out, in});
    // The converter gets up to 30 seconds.
    ASSERT_TRUE(run.waitForFinished(30000));
    ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    QFile svgFile(out);
    ASSERT_TRUE(svgFile.open(QIODevice::ReadOnly));
    QString svg = QString::fromUtf8(svgFile.readAll());
    EXPECT_TRUE(svg.contains("Brevity is the soul")) << svg.toStdString();
    // Both patterns read the width and height attributes of the root svg element.
    QRegularExpression width("<svg[^>]*\\bwidth=\"([0-9.]+)\""), height("<svg[^>]*\\bheight=\"([0-9.]+)\"");
    auto w = width.match(svg), h = height.match(svg);
    ASSERT_TRUE(w.hasMatch() && h.hasMatch()) << svg.toStdString();
    // The reader sizes the drawing by the bounding box, which is the window extent.
    EXPECT_NEAR(w.captured(1).toDouble(), 400, 1) << svg.toStdString();
    EXPECT_NEAR(h.captured(1).toDouble(), 200, 1) << svg.toStdString();
}

// ---- Bitmaps leaving the layer ----

TEST_F(MetafilePlayTest, BitmapsLeaveAsImagesAndComeBack)
{
    HDC mem = Bitmap(kW, kH);
    PaintScene(mem);
    QImage painted = TakePixels(mem);
    ASSERT_EQ(painted.size(), QSize(kW, kH));
    // Through PNG and back, as the clipboard carries it.
    QByteArray png;
    // The PNG bytes are written into memory and loaded back, with no file involved.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(painted.save(&buffer, "PNG"));
    QImage loaded;
    ASSERT_TRUE(loaded.loadFromData(png, "PNG"));
    HBITMAP back = Win16BitmapFromImage(loaded);
    ASSERT_NE(back, 0);
    BITMAP info{};
    // GetObject returns the number of bytes written, which must be the whole BITMAP structure.
    ASSERT_EQ(GetObject(back, sizeof info, &info), INT16(sizeof info));
    EXPECT_EQ(info.bmWidth, kW);
    EXPECT_EQ(info.bmHeight, kH);
    EXPECT_EQ(info.bmBitsPixel, 24);                   // compatible with the screen, not mono
    EXPECT_EQ(Differences(Win16BitmapToImage(back), painted), 0);
    DeleteObject(back);
}

TEST_F(MetafilePlayTest, ImagesBecomeBitmapsOnlyWhenTheyFit)
{
    // Only pixel (0, 0) is opaque; every other pixel is fully transparent black.
    QImage translucent(4, 2, QImage::Format_ARGB32);
    translucent.fill(qRgba(0, 0, 0, 0));
    translucent.setPixel(0, 0, qRgba(255, 0, 0, 255));
    HBITMAP bm = Win16BitmapFromImage(translucent);
    ASSERT_NE(bm, 0);
    QImage flat = Win16BitmapToImage(bm);
    EXPECT_EQ(flat.pixel(0, 0) | 0xFF000000u, kRedPx);
    EXPECT_EQ(flat.pixel(1, 0) | 0xFF000000u, kWhitePx);   // nothing shows through as white
    DeleteObject(bm);

    EXPECT_EQ(Win16BitmapFromImage(QImage()), 0);
    EXPECT_EQ(Win16BitmapFromImage(QImage(40000, 1, QImage::Format_RGB32)), 0);    // beyond 16 bits
    EXPECT_EQ(Win16BitmapFromImage(QImage(30000, 30000, QImage::Format_Mono)), 0); // beyond memory
    EXPECT_TRUE(Win16BitmapToImage(0).isNull());
    // A handle that is not a bitmap gives a null image.
    EXPECT_TRUE(Win16BitmapToImage(HBITMAP(GetStockObject(BLACK_PEN))).isNull());
}
