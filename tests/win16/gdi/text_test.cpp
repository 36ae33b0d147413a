// Text: the classic faces and their stand-ins, metrics, extents that agree with drawing,
// alignment to the character cell, background modes, colours and Windows-1252.
#include "gdi_fixture.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QRawFont>

#include <cstring>

namespace {

// Reads back the face of the font selected into hdc. The buffer starts zero-filled, so it stays
// terminated even if GetTextFace copies nothing, and the result is then empty.
std::string FaceOf(HDC hdc)
{
    char face[LF_FACESIZE] = {};
    GetTextFace(hdc, sizeof face, face);
    return face;
}

// A GetTextExtent result holds the width in its low word and the height in its high word; these
// two helpers split it.
int Width(DWORD extent) { return LOWORD(extent); }
int Height(DWORD extent) { return HIWORD(extent); }

} // namespace

// One lookup row: the face name and pitch-and-family bits that are asked for, and the family that
// GetTextFace must then report.
struct FaceCase {
    const char* face;
    BYTE pitchAndFamily;
    const char* family;
};

TEST_F(GdiTest, ClassicFacesResolveToInstalledFamilies)
{
    // The rows cover the classic names and their case, a known name that overrides contrary family
    // bits, and unknown or empty names that fall back on the family or pitch bits alone.
    const FaceCase cases[] = {
        {"MS Serif", 0, "Liberation Serif"},
        {"Tms Rmn", 0, "Liberation Serif"},
        {"Times New Roman", 0, "Liberation Serif"},
        {"MS Sans Serif", 0, "Liberation Sans"},
        {"Helv", 0, "Liberation Sans"},
        {"helv", 0, "Liberation Sans"},
        {"Arial", FF_ROMAN, "Liberation Sans"},      // the name wins over the family bits
        {"System", 0, "Liberation Sans"},
        {"Courier", 0, "Liberation Mono"},
        {"Courier New", 0, "Liberation Mono"},
        {"Liberation Serif", FF_SWISS, "Liberation Serif"},   // an installed family by its name
        {"No Such Face", FF_ROMAN, "Liberation Serif"},
        {"No Such Face", FF_SWISS, "Liberation Sans"},
        {"No Such Face", FF_MODERN, "Liberation Mono"},
        {"", FIXED_PITCH, "Liberation Mono"},
        {"", VARIABLE_PITCH | FF_ROMAN, "Liberation Serif"},
        {"", 0, "Liberation Sans"},
    };
    // Each font is selected and the old one restored, so every row starts from the same DC and the
    // check after the loop sees the font the DC began with.
    for (const FaceCase& c : cases) {
        HFONT f = Font(-12, c.face, c.pitchAndFamily);
        HGDIOBJ old = SelectObject(hdc, f);
        // The BYTE is cast to int so that a failure prints the bits as a number rather than as a
        // character.
        EXPECT_EQ(FaceOf(hdc), c.family) << "'" << c.face << "' " << int(c.pitchAndFamily);
        SelectObject(hdc, old);
    }
    EXPECT_EQ(FaceOf(hdc), "Liberation Sans");   // the system font
    // With a null buffer of size zero, nothing is copied and the count is 0.
    EXPECT_EQ(GetTextFace(hdc, 0, nullptr), 0);
    char shortBuf[5];
    // A 5-byte buffer holds four characters plus the terminator, so "Liberation Sans" is cut to
    // "Libe" and the count excludes the terminator.
    EXPECT_EQ(GetTextFace(hdc, sizeof shortBuf, shortBuf), 4);
    EXPECT_STREQ(shortBuf, "Libe");
}

// Families that the font database knows under two foundries ("Nimbus Roman [urw]") are chosen
// by their name alone: they must draw in that family, whatever the pitch-and-family bits say.
TEST_F(GdiTest, FamiliesOfSeveralFoundriesResolveToTheChosenFamily)
{
    // Each row names the family itself while its bits point elsewhere; for example, Nimbus Roman
    // with FF_SWISS must still be Nimbus Roman.
    const FaceCase cases[] = {
        {"Nimbus Roman", VARIABLE_PITCH | FF_DONTCARE, "Nimbus Roman"},
        {"Nimbus Roman", VARIABLE_PITCH | FF_SWISS, "Nimbus Roman"},
        {"nimbus sans", FF_ROMAN, "Nimbus Sans"},
        {"Nimbus Mono PS", VARIABLE_PITCH | FF_ROMAN, "Nimbus Mono PS"},
        {"C059", FF_SWISS, "C059"},
        {"P052", 0, "P052"},
        {"URW Bookman", FF_SWISS, "URW Bookman"},
        {"URW Gothic", FF_ROMAN, "URW Gothic"},
        {"Z003", 0, "Z003"},
    };
    // Counts the rows whose family is installed, so that a machine with none of them skips the
    // test rather than passing it empty.
    int tried = 0;
    for (const FaceCase& c : cases) {
        SCOPED_TRACE(c.face);
        bool installed = false;
        // A case-insensitive prefix match counts foundry-qualified database entries as installed.
        for (const QString& family : QFontDatabase::families())
            installed |= family.startsWith(QString::fromLatin1(c.family), Qt::CaseInsensitive);
        if (!installed)
            continue;
        ++tried;
        HFONT f = Font(-24, c.face, c.pitchAndFamily);
        HGDIOBJ old = SelectObject(hdc, f);
        // GetTextFace must report the bare family without the bracketed foundry.
        EXPECT_EQ(FaceOf(hdc), c.family) << "the face without its foundry";
        // What the font system really draws with.
        EXPECT_TRUE(QFontInfo(GdiQFont(f)).family().startsWith(QString::fromLatin1(c.family), Qt::CaseInsensitive))
            << QFontInfo(GdiQFont(f)).family().toStdString();
        SelectObject(hdc, old);
    }
    if (tried == 0)
        GTEST_SKIP() << "fonts-urw-base35 is not installed";
}

TEST_F(GdiTest, TextMetricsOfTheLiberationFonts)
{
    const char* faces[] = {"Arial", "Times New Roman", "Courier New"};
    for (const char* face : faces) {
        int previous = 0;
        // The sizes rise, so the cell height must grow strictly from one size to the next;
        // previous carries the last height.
        for (INT16 size : {8, 10, 12, 16, 24, 36}) {
            HFONT f = Font(INT16(-size), face);
            HGDIOBJ old = SelectObject(hdc, f);
            TEXTMETRIC tm{};
            ASSERT_TRUE(GetTextMetrics(hdc, &tm));
            EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent) << face << size;
            EXPECT_GT(tm.tmHeight, previous) << face << size;
            // the character height is the cell less the internal leading
            EXPECT_NEAR(tm.tmHeight - tm.tmInternalLeading, size, 1) << face << size;
            EXPECT_GE(tm.tmExternalLeading, 0);
            EXPECT_GT(tm.tmAveCharWidth, 0);
            EXPECT_GE(tm.tmMaxCharWidth, tm.tmAveCharWidth);
            // The extent's height is the whole cell, not just the ink of "Ag".
            EXPECT_EQ(Height(GetTextExtent(hdc, "Ag", 2)), tm.tmHeight);
            bool fixed = std::strcmp(face, "Courier New") == 0;
            // Only Courier New is fixed pitch here, and for it bit 0 must be clear.
            EXPECT_EQ((tm.tmPitchAndFamily & 1) == 0, fixed) << face;   // low bit: variable pitch
            if (fixed) {
                // In a fixed-pitch face, four narrow and four wide characters measure the same.
                EXPECT_EQ(Width(GetTextExtent(hdc, "iiii", 4)), Width(GetTextExtent(hdc, "WWWW", 4)));
            }
            previous = tm.tmHeight;
            SelectObject(hdc, old);
        }
    }
}

TEST_F(GdiTest, PositiveHeightsAskForTheCell)
{
    // A positive lfHeight asks for the whole cell, so tmHeight comes within one pixel of it. A
    // negative height asks for the character height, as the previous test checks.
    for (INT16 cell : {10, 13, 16, 20, 31}) {
        HGDIOBJ old = SelectObject(hdc, Font(cell, "Arial"));
        TEXTMETRIC tm{};
        GetTextMetrics(hdc, &tm);
        EXPECT_NEAR(tm.tmHeight, cell, 1) << cell;
        SelectObject(hdc, old);
    }
    // Height 0 picks a default size, whose cell is expected to be about 16 pixels.
    HGDIOBJ old = SelectObject(hdc, Font(0, "Arial"));
    TEXTMETRIC tm{};
    GetTextMetrics(hdc, &tm);
    EXPECT_NEAR(tm.tmHeight, 16, 1);   // the default cell
    SelectObject(hdc, old);
}

TEST_F(GdiTest, WeightItalicAndUnderlineReachTheMetrics)
{
    LOGFONT lf{};
    lf.lfHeight = -16;
    lf.lfWeight = FW_BOLD;
    lf.lfItalic = 1;
    lf.lfUnderline = 1;
    std::strcpy(lf.lfFaceName, "Arial");
    HFONT bold = CreateFontIndirect(&lf);
    made.push_back(bold);
    HFONT plain = Font(-16, "Arial");
    TEXTMETRIC tb{}, tp{};
    HGDIOBJ old = SelectObject(hdc, bold);
    GetTextMetrics(hdc, &tb);
    // Both extents are measured while their own font is selected, before the old font is restored.
    DWORD boldWidth = GetTextExtent(hdc, "Weight", 6);
    SelectObject(hdc, plain);
    GetTextMetrics(hdc, &tp);
    DWORD plainWidth = GetTextExtent(hdc, "Weight", 6);
    SelectObject(hdc, old);
    EXPECT_EQ(tb.tmWeight, FW_BOLD);
    EXPECT_EQ(tb.tmItalic, 1);
    EXPECT_EQ(tb.tmUnderlined, 1);
    EXPECT_EQ(tp.tmWeight, FW_NORMAL);
    // The bold face must measure wider than the regular face for the same six characters.
    EXPECT_GT(Width(boldWidth), Width(plainWidth));
}

TEST_F(GdiTest, ExtentsAddUpCharacterByCharacter)
{
    SelectObject(hdc, Font(-15, "Times New Roman"));
    const char* text = "The quick brown fox";
    int sum = 0;
    // Adds up the single-character widths, so the whole-string extent below must equal this sum
    // exactly, with no kerning or rounding between characters.
    for (size_t i = 0; i < std::strlen(text); ++i)
        sum += Width(GetTextExtent(hdc, text + i, 1));
    EXPECT_EQ(Width(GetTextExtent(hdc, text, INT16(std::strlen(text)))), sum);
    EXPECT_EQ(Width(GetTextExtent(hdc, text, 0)), 0);
    // A count of -1 measures up to the terminator; a count of 0 measures nothing, and a null DC
    // gives 0 for both words.
    EXPECT_EQ(Width(GetTextExtent(hdc, text, -1)), sum);   // -1: up to the terminator
    EXPECT_EQ(GetTextExtent(0, text, 3), 0u);
    SelectObject(hdc, GetStockObject(SYSTEM_FONT));
}

TEST_F(GdiTest, VeryLongRunsReadAsTheWidestExtent)
{
    SelectObject(hdc, Font(-200, "Arial"));
    std::string wide(2000, 'W');
    // Even at about 100 pixels a letter, 2000 W's come to roughly 200000 pixels, more than 16 bits
    // can hold. The width reads as 0xFFFF instead of wrapping to a small value.
    EXPECT_EQ(Width(GetTextExtent(hdc, wide.c_str(), INT16(wide.size()))), 0xFFFF);
    SelectObject(hdc, GetStockObject(SYSTEM_FONT));
}

TEST_F(GdiTest, FixedPitchModeMeasuresEveryCharacterTheSame)
{
    // In this mode every character is 8 pixels wide: "Hello" is 5 × 8 = 40 and "iiW" is 3 × 8 =
    // 24, whatever the glyphs are.
    Win16TestSetFixedPitch(8);
    struct Case { INT16 lfHeight; int cell, ascent; };
    // Each row holds lfHeight, the expected cell and the expected ascent. Here -20 and 20 give the
    // same 20-pixel cell, because internal leading is 0 and the character height equals the cell.
    const Case cases[] = {{0, 16, 12}, {-20, 20, 16}, {20, 20, 16}, {-13, 13, 10}};
    for (const Case& c : cases) {
        HGDIOBJ old = SelectObject(hdc, Font(c.lfHeight, "Times New Roman"));
        EXPECT_EQ(GetTextExtent(hdc, "Hello", 5), DWORD(MAKELONG(40, c.cell))) << c.lfHeight;
        EXPECT_EQ(GetTextExtent(hdc, "iiW", 3), DWORD(MAKELONG(24, c.cell))) << c.lfHeight;
        TEXTMETRIC tm{};
        GetTextMetrics(hdc, &tm);
        EXPECT_EQ(tm.tmHeight, c.cell);
        EXPECT_EQ(tm.tmAscent, c.ascent);
        EXPECT_EQ(tm.tmDescent, c.cell - c.ascent);
        EXPECT_EQ(tm.tmInternalLeading, 0);
        EXPECT_EQ(tm.tmExternalLeading, 0);
        EXPECT_EQ(tm.tmAveCharWidth, 8);
        EXPECT_EQ(tm.tmMaxCharWidth, 8);
        SelectObject(hdc, old);
    }
    // With the mode turned off, real glyph widths return, so "iiW" no longer measures 24.
    Win16TestSetFixedPitch(0);
    EXPECT_NE(Width(GetTextExtent(hdc, "iiW", 3)), 24);
}

struct AlignCase {
    UINT align;
    INT16 x, y;
    // The expected rectangle is the one that InkBounds must find for the opaque background cell.
    QRect cell;   // where the opaque cell of "ll" lands
};

TEST_F(GdiTest, TextAlignmentPlacesTheCellInFixedPitchMode)
{
    // 8-pixel characters, a 16-pixel cell with its baseline 12 pixels down.
    Win16TestSetFixedPitch(8);
    SelectObject(hdc, Font(-16, "Arial"));
    SetBkColor(hdc, kRed);
    // The cell is 16 × 16 with its baseline 12 down. TA_RIGHT at x=40 gives 40-16=24, TA_CENTER at
    // 30 gives 30-8=22, TA_BOTTOM at y=30 gives 30-16=14, and TA_BASELINE at y=30 gives 30-12=18.
    const AlignCase cases[] = {
        {TA_LEFT | TA_TOP, 20, 10, QRect(20, 10, 16, 16)},
        {TA_RIGHT | TA_TOP, 40, 10, QRect(24, 10, 16, 16)},
        {TA_CENTER | TA_TOP, 30, 10, QRect(22, 10, 16, 16)},
        {TA_LEFT | TA_BOTTOM, 20, 30, QRect(20, 14, 16, 16)},
        {TA_RIGHT | TA_BOTTOM, 40, 30, QRect(24, 14, 16, 16)},
        {TA_LEFT | TA_BASELINE, 20, 30, QRect(20, 18, 16, 16)},
    };
    for (const AlignCase& c : cases) {
        // The surface is cleared before each case, so InkBounds sees only this row's drawing.
        surface.fill(kWhitePx);
        SetTextAlign(hdc, c.align);
        EXPECT_TRUE(TextOut(hdc, c.x, c.y, "ll", 2));
        EXPECT_EQ(InkBounds(), c.cell) << c.align;
        // More than half of the 256 cell pixels must be red, so the background colour fills the
        // cell and not just the space between the glyphs.
        EXPECT_GT(CountPixels(kRedPx), 16 * 16 / 2) << c.align;
    }
}

TEST_F(GdiTest, TextAlignmentWithARealFontMatchesItsExtent)
{
    SelectObject(hdc, Font(-14, "Times New Roman"));
    SetBkColor(hdc, kRed);
    DWORD extent = GetTextExtent(hdc, "Hx", 2);
    TEXTMETRIC tm{};
    GetTextMetrics(hdc, &tm);
    // The rectangles below build the cell from Width(extent) and tmHeight, so they need the
    // extent's height to be the cell height.
    ASSERT_EQ(Height(extent), tm.tmHeight);
    SetTextAlign(hdc, TA_RIGHT | TA_BOTTOM);
    TextOut(hdc, 50, 40, "Hx", 2);
    // the cell ends at x (exclusive) and its bottom lies on y
    EXPECT_EQ(InkBounds(), QRect(50 - Width(extent), 40 - tm.tmHeight, Width(extent), tm.tmHeight));
    surface.fill(kWhitePx);
    SetTextAlign(hdc, TA_LEFT | TA_BASELINE);
    TextOut(hdc, 5, 30, "Hx", 2);
    // With TA_BASELINE, y is the baseline, so the cell's top is y minus tmAscent.
    EXPECT_EQ(InkBounds(), QRect(5, 30 - tm.tmAscent, Width(extent), tm.tmHeight));
}

TEST_F(GdiTest, UpdateCPAdvancesTheCurrentPosition)
{
    Win16TestSetFixedPitch(8);
    // With TA_UPDATECP, TextOut ignores its x and y and draws at the current position, then moves
    // that position forward.
    SetTextAlign(hdc, TA_UPDATECP);
    MoveTo(hdc, 4, 0);
    TextOut(hdc, 0, 0, "abc", 3);
    // The position starts at 4 and "abc" advances it by 3 × 8, giving 28. MoveTo returns the
    // previous position packed as MAKELONG(x, y).
    EXPECT_EQ(MoveTo(hdc, 0, 0), DWORD(MAKELONG(28, 0)));
}

TEST_F(GdiTest, TransparentTextLeavesTheBackground)
{
    SelectObject(hdc, Font(-30, "Arial"));
    SetBkColor(hdc, kRed);
    SetBkMode(hdc, TRANSPARENT);
    TextOut(hdc, 2, 2, "Hi", 2);
    // In transparent mode nothing red appears, yet the black glyph pixels are drawn.
    EXPECT_EQ(CountPixels(kRedPx), 0);
    EXPECT_GT(CountPixels(kBlackPx), 20);
    SetBkMode(hdc, OPAQUE);
    surface.fill(kWhitePx);
    TextOut(hdc, 2, 2, "Hi", 2);
    EXPECT_GT(CountPixels(kRedPx), 100);
    // Every white pixel lies outside InkBounds, so the opaque cell is filled solid and nothing
    // outside it is touched. The 64 × 48 term is the surface size this test assumes.
    EXPECT_EQ(CountPixels(kWhitePx), 64 * 48 - (InkBounds().width() * InkBounds().height()));
}

TEST_F(GdiTest, TextTakesTheTextColour)
{
    SelectObject(hdc, Font(-40, "Arial"));
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, kBlue);
    TextOut(hdc, 2, 2, "H", 1);
    // Only exact blue pixels count, so this checks the fully covered stems; the absence of black
    // shows that the colour reaches every one of them.
    EXPECT_GT(CountPixels(kBluePx), 20);   // the stems, fully covered
    EXPECT_EQ(CountPixels(kBlackPx), 0);
}

TEST_F(GdiTest, UnderlineAndStrikeOutDrawLines)
{
    LOGFONT lf{};
    lf.lfHeight = -20;
    lf.lfUnderline = 1;
    std::strcpy(lf.lfFaceName, "Arial");
    HFONT under = CreateFontIndirect(&lf);
    made.push_back(under);
    SelectObject(hdc, under);
    SetBkMode(hdc, TRANSPARENT);
    SetTextAlign(hdc, TA_BASELINE);
    // The baseline is y=20, and the dots sit on or above it.
    TextOut(hdc, 0, 20, "....", 4);   // dots leave the row under the baseline empty but for the line
    int w = Width(GetTextExtent(hdc, "....", 4));
    int full = 0;
    // Rows 21 to 25 are searched for one that is black across the full text width, which only the
    // underline can give.
    for (int y = 21; y < 26; ++y) {
        int n = 0;
        for (int x = 0; x < w; ++x)
            n += Pixel(x, y) == kBlackPx;
        full = std::max(full, n);
    }
    EXPECT_EQ(full, w);
}

TEST_F(GdiTest, Windows1252QuotationMarksAreTheTypographicOnes)
{
    HFONT f = Font(-40, "Times New Roman");
    SelectObject(hdc, f);
    QFont qfont = GdiQFont(f);
    EXPECT_EQ(qfont.family(), QString("Liberation Serif"));
    EXPECT_EQ(qfont.pixelSize(), 40);
    QRawFont raw = QRawFont::fromFont(qfont);
    // Looks up the glyph of one code point and returns its design advance, rounded to whole
    // pixels.
    auto advance = [&](char32_t u) {
        QList<quint32> g = raw.glyphIndexesForString(QString::fromUcs4(&u, 1));
        return int(std::lround(raw.advancesForGlyphIndexes(g, QRawFont::UseDesignMetrics)[0].x()));
    };
    // Windows-1252 bytes 0x93, 0x94 and 0x80 must measure as U+201C, U+201D and U+20AC in the same
    // Qt font.
    EXPECT_EQ(Width(GetTextExtent(hdc, "\x93", 1)), advance(0x201C));
    EXPECT_EQ(Width(GetTextExtent(hdc, "\x94", 1)), advance(0x201D));
    EXPECT_EQ(Width(GetTextExtent(hdc, "\x80", 1)), advance(0x20AC));
    // drawn: high in the cell, and the two marks are not the same picture
    SetBkMode(hdc, TRANSPARENT);
    TEXTMETRIC tm{};
    GetTextMetrics(hdc, &tm);
    TextOut(hdc, 0, 0, "\x93", 1);
    QRect left = InkBounds();
    // The picture of the opening mark is copied before the surface is cleared for the closing
    // mark.
    QImage leftPicture = surface.copy(QRect(0, 0, 30, tm.tmHeight));
    ASSERT_FALSE(left.isEmpty());
    // The mark's ink must end above half the ascent, counted from the top of the internal leading,
    // so it sits high in the cell.
    EXPECT_LT(left.bottom(), tm.tmAscent / 2 + tm.tmInternalLeading);
    surface.fill(kWhitePx);
    TextOut(hdc, 0, 0, "\x94", 1);
    EXPECT_FALSE(InkBounds().isEmpty());
    EXPECT_NE(surface.copy(QRect(0, 0, 30, tm.tmHeight)), leftPicture);
}

TEST_F(GdiTest, DrawTextMeasuresWithDTCalcRect)
{
    Win16TestSetFixedPitch(8);   // the system font: a 16-pixel cell
    struct Case { const char* text; UINT format; INT16 width; RECT expected; INT16 height; };
    // With an 8-pixel pitch and a 16-pixel cell, "&File" loses its prefix and measures 4 × 8 = 32.
    // "a&&b" shows as "a&b" and measures 24. At width 60, "aaa bbb" (56) fits and "ccc" wraps to a
    // second line. "toolongword" cannot break and stays 88 wide. The tab in "a\tb" moves to 64, so
    // b ends at 72.
    const Case cases[] = {
        {"Hello", DT_SINGLELINE, 0, {0, 0, 40, 16}, 16},
        {"&File", DT_SINGLELINE, 0, {0, 0, 32, 16}, 16},
        {"&File", DT_SINGLELINE | DT_NOPREFIX, 0, {0, 0, 40, 16}, 16},
        {"a&&b", DT_SINGLELINE, 0, {0, 0, 24, 16}, 16},
        {"one\ntwo lines", 0, 0, {0, 0, 72, 32}, 32},
        {"aaa bbb ccc", DT_WORDBREAK, 60, {0, 0, 56, 32}, 32},
        {"aaa bbb ccc", DT_WORDBREAK, 100, {0, 0, 88, 16}, 16},
        {"toolongword x", DT_WORDBREAK, 20, {0, 0, 88, 32}, 32},
        {"a\tb", DT_SINGLELINE | DT_EXPANDTABS, 0, {0, 0, 72, 16}, 16},
    };
    for (const Case& c : cases) {
        // The rectangle's right edge is the width limit for word breaking. DT_CALCRECT rewrites it
        // to the measured size, and the return value is the text height.
        RECT r{0, 0, c.width, 0};
        EXPECT_EQ(DrawText(hdc, c.text, -1, &r, c.format | DT_CALCRECT), c.height) << c.text;
        EXPECT_TRUE(EqualRect(&r, &c.expected)) << c.text << ": " << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    }
    // No ink after every DT_CALCRECT call shows that measuring draws nothing.
    EXPECT_EQ(InkBounds(), QRect());   // measuring draws nothing
}

TEST_F(GdiTest, DrawTextAlignsAndClips)
{
    Win16TestSetFixedPitch(8);
    SetBkColor(hdc, kRed);
    struct Case { UINT format; QRect cell; };
    // The rectangle is 40 × 40 at (10, 4) and "ll" is 16 × 16. Centred, it sits at 10+(40-16)/2 =
    // 22 and 4+(40-16)/2 = 16. Right and bottom, it sits at 50-16 = 34 and 44-16 = 28.
    const Case cases[] = {
        {DT_SINGLELINE | DT_LEFT, QRect(10, 4, 16, 16)},
        {DT_SINGLELINE | DT_CENTER | DT_VCENTER, QRect(22, 16, 16, 16)},
        {DT_SINGLELINE | DT_RIGHT | DT_BOTTOM, QRect(34, 28, 16, 16)},
    };
    for (const Case& c : cases) {
        surface.fill(kWhitePx);
        RECT r{10, 4, 50, 44};
        EXPECT_EQ(DrawText(hdc, "ll", 2, &r, c.format), 16);
        EXPECT_EQ(InkBounds(), c.cell) << c.format;
    }
    // clipped to the rectangle unless DT_NOCLIP
    surface.fill(kWhitePx);
    RECT small{10, 10, 14, 14};
    DrawText(hdc, "llll", 4, &small, DT_SINGLELINE);
    // "llll" is 32 × 16, but without DT_NOCLIP only the 4 × 4 rectangle is painted.
    EXPECT_EQ(InkBounds(), QRect(10, 10, 4, 4));
    surface.fill(kWhitePx);
    DrawText(hdc, "llll", 4, &small, DT_SINGLELINE | DT_NOCLIP);
    EXPECT_EQ(InkBounds(), QRect(10, 10, 32, 16));
    // After DrawText calls with several alignments, the DC's own text alignment is still left and
    // top.
    EXPECT_EQ(GetTextAlign(hdc), UINT(TA_LEFT | TA_TOP));
}

TEST_F(GdiTest, DrawTextUnderlinesThePrefixedCharacter)
{
    Win16TestSetFixedPitch(8);
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, kBlue);
    RECT r{0, 0, 64, 20};
    // The prefix is dropped, so the four dots sit at x 0, 8, 16 and 24, and the third one is
    // underlined.
    DrawText(hdc, "..&..", -1, &r, DT_SINGLELINE);
    // a blue row under the third character only
    QRect line = InkBounds(kBluePx);
    bool found = false;
    // Rows 12 to 15 lie below the 12-pixel ascent. A row must hold exactly 8 blue pixels starting
    // at x=16, which is the width and position of the third character only.
    for (int y = 12; y < 16 && !found; ++y) {
        int n = 0, first = -1;
        for (int x = 0; x < 64; ++x)
            if (Pixel(x, y) == kBluePx) {
                ++n;
                if (first < 0)
                    first = x;
            }
        if (n == 8 && first == 16)
            found = true;
    }
    EXPECT_TRUE(found) << Joined(Art(QRect(0, 0, 40, 16)));
    EXPECT_FALSE(line.isEmpty());
}

TEST_F(GdiTest, ControlsGetTheQtFontsBehindTheHandles)
{
    QFont system = GdiSystemFont();
    EXPECT_EQ(system.family(), QString("Liberation Sans"));
    EXPECT_TRUE(system.bold());
    // The fourth argument is the weight, so this asks for a bold 13-pixel Courier.
    HFONT courier = Font(-13, "Courier", 0, FW_BOLD);
    QFont q = GdiQFont(courier);
    EXPECT_EQ(q.family(), QString("Liberation Mono"));
    EXPECT_EQ(q.pixelSize(), 13);
    EXPECT_TRUE(q.bold());
    // A null handle yields the system font's family.
    EXPECT_EQ(GdiQFont(0).family(), system.family());   // no font: the system font
}
