// The renderings for other programs: the bitmap painted like the screen, the plain text, and
// the conversions between pixels and hundredths of a millimetre.
#include "rendering_fixture.h"
#include "resources/resources.h"

#include <cstring>
#include <string>

namespace {

// The fixture's text has a byline and a forced break inside the byline, and it is measured and
// fitted before each test.
class PicturesTest : public QuoteWindowTest {
protected:
    void SetUp() override
    {
        QuoteWindowTest::SetUp();
        CreateWindows(0, 0, 400, 300);
        SetText("To be or not to be. - Hamlet^Act III");
        MeasureAndFit();
    }

    // The text a WM_QUOTETEXT block holds, with its block size; "" without a block.
    static std::string TextOf(HGLOBAL block, DWORD* size = nullptr)
    {
        if (!block)
            return "";
        // The size is reported only when the caller asks for it. It is the size of the whole
        // block, not of the text.
        if (size)
            *size = GlobalSize(block);
        const char* p = (const char*)GlobalLock(block);
        // strnlen is bounded by the block size, so a block without a terminator is not read past
        // its end. A failed lock gives "".
        std::string text = p ? std::string(p, strnlen(p, GlobalSize(block))) : "";
        GlobalUnlock(block);
        return text;
    }

    // Every pixel of a bitmap equals the fixture's bitmap painted by PaintQuote.
    void ExpectSameAsPainted(HBITMAP picture, bool withText = true)
    {
        BITMAP info;
        // The picture must have the window's client size, or a pixel-by-pixel comparison would
        // mean nothing.
        ASSERT_EQ(GetObject(picture, sizeof info, &info), (INT16)sizeof info);
        RECT client;
        GetClientRect(hwndQuote, &client);
        ASSERT_EQ(info.bmWidth, client.right);
        ASSERT_EQ(info.bmHeight, client.bottom);
        PaintToBitmap();
        HDC pictureDC = CreateCompatibleDC(memoryDC);
        // The previous object is put back before the DC is deleted, so the caller can still delete
        // the picture.
        HGDIOBJ old = SelectObject(pictureDC, picture);
        long differing = 0;
        for (INT16 y = 0; y < info.bmHeight; ++y)
            for (INT16 x = 0; x < info.bmWidth; ++x)
                if (GetPixel(pictureDC, x, y) != Pixel(x, y))
                    ++differing;
        SelectObject(pictureDC, old);
        DeleteDC(pictureDC);
        EXPECT_EQ(differing, 0);
        // The text itself is there (or not), not only the frame.
        EXPECT_EQ(AnyPixelOtherThan(BACKGROUND, 32, 32, client.right - 32, client.bottom - 32), withText);
    }
};

TEST_F(PicturesTest, RenderingsAreAnsweredWithoutAPointer)
{
    // The renderings come with lParam 0, as every sender passes them.
    HBITMAP picture = (HBITMAP)SendMessage(hwndQuote, WM_QUOTEBITMAP, 0, 0);
    EXPECT_NE(picture, 0);
    HGLOBAL text = (HGLOBAL)SendMessage(hwndQuote, WM_QUOTETEXT, 0, 0);
    EXPECT_NE(text, 0);
    DeleteObject(picture);
    GlobalFree(text);

    // The messages that need a pointer still ignore a missing one.
    QuoteWindowData before;
    // The window data is copied byte for byte first. Each pointer message is sent with wParam 1
    // and lParam 0, must return 0, and must leave the data identical.
    memcpy(&before, Data(), sizeof before);
    for (UINT message : { WM_QUOTESETRECT, WM_QUOTESETDATA, WM_QUOTEGETDATA, WM_QUOTESETSIZE })
        EXPECT_EQ(SendMessage(hwndQuote, message, 1, 0), 0) << message;
    EXPECT_EQ(memcmp(&before, Data(), sizeof before), 0);
}

TEST_F(PicturesTest, TheBitmapIsThePaintingOfTheWindow)
{
    Data()->shadowWidth = 3;
    // paintedFlag is set beforehand, and producing the bitmap must clear it to 0. The three rings
    // make the bevel part of the comparison.
    Data()->paintedFlag = 1;
    HBITMAP picture = (HBITMAP)SendMessage(hwndQuote, WM_QUOTEBITMAP, 0, 0);
    ASSERT_NE(picture, 0);
    EXPECT_EQ(Data()->paintedFlag, 0);
    ExpectSameAsPainted(picture);
    DeleteObject(picture);
}

TEST_F(PicturesTest, TheBitmapFollowsANewSize)
{
    RECT rect = { 0, 0, 250, 140 };
    // The new size comes through lParam as a rectangle. The metrics are measured again before the
    // bitmap so that both the picture and the fixture's painting use 250 by 140.
    SendMessage(hwndQuote, WM_QUOTESETSIZE, 0, (LPARAM)&rect);
    MeasureLineMetrics(hwndQuote);
    HBITMAP picture = (HBITMAP)SendMessage(hwndQuote, WM_QUOTEBITMAP, 0, 0);
    ASSERT_NE(picture, 0);
    ExpectSameAsPainted(picture);
    DeleteObject(picture);
}

TEST_F(PicturesTest, AnEmptyQuotationStillHasAPicture)
{
    SetText("");
    MeasureAndFit();
    HBITMAP picture = (HBITMAP)SendMessage(hwndQuote, WM_QUOTEBITMAP, 0, 0);
    ASSERT_NE(picture, 0);
    // false expects no ink more than 32 pixels inside the frame, since the text is empty.
    ExpectSameAsPainted(picture, false);
    DeleteObject(picture);
}

struct LookCase {
    const char* name;
    const char* text;
    COLORREF background;
    INT16 rings;
    WORD scribeLine;
};

std::ostream& operator<<(std::ostream& out, const LookCase& c)
{
    return out << c.name;
}

const LookCase lookCases[] = {
    { "QuoteAndByline", "To be or not to be. - Hamlet^Act III", BACKGROUND, 1, 1 },
    { "WideBevelNoScribeLine", "Brevity is the soul of wit. - William Shakespeare", RGB(255, 255, 192), 6, 0 },
    { "BlackWithoutByline", "Well begun^is half done.", BLACK, 2, 1 },
    { "Empty", "", BACKGROUND, 1, 1 },
};

class MetafileTest : public PicturesTest, public ::testing::WithParamInterface<LookCase> {};

// The metafile, played into a bitmap of the window's size, gives the bitmap rendering exactly.
TEST_P(MetafileTest, PlaysBackAsTheBitmap)
{
    const LookCase& c = GetParam();
    QuoteWindowData* data = Data();
    data->backgroundColour = c.background;
    data->shadowWidth = c.rings;
    data->scribeLine = c.scribeLine;
    data->quoteFont.chooseFont.rgbColors = RGB(0, 0, 128);
    data->bylineFont.chooseFont.rgbColors = RGB(128, 0, 0);
    SetText(c.text);
    MeasureAndFit();
    data->paintedFlag = 1;

    HMETAFILE metafile = (HMETAFILE)SendMessage(hwndQuote, WM_QUOTEMETAFILE, 0, 0);
    ASSERT_NE(metafile, 0);
    EXPECT_EQ(data->paintedFlag, 0);
    RECT client;
    GetClientRect(hwndQuote, &client);
    // The bitmap is first filled with RGB(1, 2, 3), a colour no look uses. Any pixel the metafile
    // fails to paint would therefore differ.
    MakeBitmap(RGB(1, 2, 3));
    // MM_ANISOTROPIC with the viewport set to the client size makes the metafile play at exactly
    // the window's pixel size.
    SetMapMode(memoryDC, MM_ANISOTROPIC);
    SetViewportExt(memoryDC, client.right, client.bottom);
    ASSERT_TRUE(PlayMetaFile(memoryDC, metafile));
    DeleteMetaFile(metafile);
    SetMapMode(memoryDC, MM_TEXT);                 // pixels are read in device units

    HBITMAP picture = (HBITMAP)SendMessage(hwndQuote, WM_QUOTEBITMAP, 0, 0);
    ASSERT_NE(picture, 0);
    HDC pictureDC = CreateCompatibleDC(memoryDC);
    HGDIOBJ old = SelectObject(pictureDC, picture);
    long differing = 0;
    for (INT16 y = 0; y < client.bottom; ++y)
        for (INT16 x = 0; x < client.right; ++x)
            if (GetPixel(pictureDC, x, y) != Pixel(x, y) && differing++ < 5)
                ADD_FAILURE() << x << "," << y << ": " << std::hex << GetPixel(pictureDC, x, y) << " played " << Pixel(x, y);
    SelectObject(pictureDC, old);
    DeleteDC(pictureDC);
    DeleteObject(picture);
    EXPECT_EQ(differing, 0);
}

INSTANTIATE_TEST_SUITE_P(Looks, MetafileTest, ::testing::ValuesIn(lookCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PicturesTest, ThePictureGivesTheWindowsSizeInHundredthsOfAMillimetre)
{
    struct Row { INT16 width, height, xExt, yExt; };
    // At 96 pixels and 2540 hundredths of a millimetre to the inch, 384 pixels are 4 inches, or
    // 10160, and 192 pixels are 5080. For the second row, 250 × 2540 / 96 = 6614.6, which rounds
    // to 6615, and 140 gives 3704.2, which rounds to 3704.
    const Row rows[] = { { 384, 192, 10160, 5080 }, { 250, 140, 6615, 3704 } };
    for (const Row& r : rows) {
        SizeQuoteWindow(r.width, r.height);
        HGLOBAL block = (HGLOBAL)SendMessage(hwndQuote, WM_QUOTEPICTURE, 0, 0);
        ASSERT_NE(block, 0);
        // The 8 bytes hold the four 16-bit fields mm, xExt, yExt and hMF. The caller deletes the
        // metafile and frees the block.
        EXPECT_EQ(GlobalSize(block), 8u);
        METAFILEPICT* picture = (METAFILEPICT*)GlobalLock(block);
        EXPECT_EQ(picture->mm, MM_ANISOTROPIC);
        EXPECT_EQ(picture->xExt, r.xExt);
        EXPECT_EQ(picture->yExt, r.yExt);
        EXPECT_NE(picture->hMF, 0);
        EXPECT_TRUE(DeleteMetaFile(picture->hMF));
        GlobalUnlock(block);
        GlobalFree(block);
    }
}

struct TextCase {
    const char* name;
    std::string text;
    std::string expected;
};

std::ostream& operator<<(std::ostream& out, const TextCase& c)
{
    return out << c.name;
}

std::string Repeat(const std::string& piece, size_t times)
{
    std::string out;
    for (size_t i = 0; i < times; ++i)
        out += piece;
    return out;
}

// In the expected text each " - " separator opens a new line that starts with "\r\n\t". A '^'
// becomes "\r\n" in the quote and "\r\n\t" in the byline, and the text ends with "\r\n". For
// example, "A - B - C" gives "A\r\n\t - B\r\n\t - C\r\n". A trailing " -" without a following
// space stays as text.
const TextCase textCases[] = {
    { "BylineAndForcedBreak", "To be or not to be. - Hamlet^Act III",
      "To be or not to be.\r\n\t - Hamlet\r\n\tAct III\r\n" },
    { "EverySeparatorStartsALine", "A - B - C", "A\r\n\t - B\r\n\t - C\r\n" },
    { "NoByline", "One line^and another", "One line\r\nand another\r\n" },
    { "HyphenWithoutSpacesIsText", "Well-known -dash- A -B", "Well-known -dash- A -B\r\n" },
    { "SeparatorAtTheEnd", "Anonymous - ", "Anonymous\r\n\t - \r\n" },
    { "SeparatorCutAtTheEnd", "Anonymous -", "Anonymous -\r\n" },
    { "Empty", "", "" },
    // 5 + 1018 characters, three bytes for every break inside the byline: far beyond 1024.
    { "ExpansionBeyondTheWorkBlock", "a - b" + std::string(1018, '^'),
      "a\r\n\t - b" + Repeat("\r\n\t", 1018) + "\r\n" },
    { "SeparatorsAllTheWay", Repeat(" -", 511) + " ", Repeat("\r\n\t -", 511) + " \r\n" },
};

class PlainTextTest : public PicturesTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(PlainTextTest, ExpandsBylineAndBreaks)
{
    const TextCase& c = GetParam();
    // The text must fit the field together with its terminator.
    ASSERT_LT(c.text.size(), sizeof Data()->quoteText);
    SetText(c.text.c_str());
    HGLOBAL block = (HGLOBAL)SendMessage(hwndQuote, WM_QUOTETEXT, 0, 0);
    // An empty expected text stands for no block at all: an empty quotation is answered with 0.
    if (c.expected.empty()) {
        EXPECT_EQ(block, 0);
    } else {
        ASSERT_NE(block, 0);
        DWORD size = 0;
        EXPECT_EQ(TextOf(block, &size), c.expected);
        // The block is exactly the text plus one terminating byte.
        EXPECT_EQ(size, c.expected.size() + 1);
        GlobalFree(block);
    }
    EXPECT_TRUE(Win16TestMessageBoxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, PlainTextTest, ::testing::ValuesIn(textCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PicturesTest, AnUnterminatedTextIsReadToTheEndOfItsField)
{
    // A damaged image: 1024 characters and no terminator; the record ends right behind.
    memset(Data()->quoteText, '^', sizeof Data()->quoteText);
    // 1023 carets follow the 'x'. The expected text has 1023 CR-LF pairs behind the 'x', so the
    // reading stops at the field's end.
    Data()->quoteText[0] = 'x';
    HGLOBAL block = (HGLOBAL)SendMessage(hwndQuote, WM_QUOTETEXT, 0, 0);
    ASSERT_NE(block, 0);
    EXPECT_EQ(TextOf(block), "x" + Repeat("\r\n", 1022) + "\r\n");
    GlobalFree(block);
}

struct HimetricCase {
    const char* name;
    RECT pixels;
    RECT himetric;       // y made positive
};

std::ostream& operator<<(std::ostream& out, const HimetricCase& c)
{
    return out << c.name;
}

// 96 pixels to the inch, 2540 hundredths of a millimetre to the inch, rounded to the nearest.
const HimetricCase himetricCases[] = {
    { "TheMainWindowsDefault", { 0, 0, 400, 200 }, { 0, 0, 10583, 5292 } },
    { "OneInch", { 0, 0, 96, 96 }, { 0, 0, 2540, 2540 } },
    { "Offset", { 10, 20, 106, 68 }, { 265, 529, 2805, 1799 } },
    { "Empty", { 0, 0, 0, 0 }, { 0, 0, 0, 0 } },
};

class HimetricTest : public PicturesTest, public ::testing::WithParamInterface<HimetricCase> {};

// Worked numbers: 400 × 2540 / 96 = 10583.3, which rounds to 10583, and 200 gives 5291.7, which
// rounds to 5292. For the Offset case, 10 gives 264.6, or 265, and 106 gives 2804.6, or 2805.
TEST_P(HimetricTest, ConvertsBothWays)
{
    const HimetricCase& c = GetParam();
    RECT rect = c.pixels;
    // ClientToHimetric converts on the quote window, while the way back goes through the main
    // window.
    ClientToHimetric(hwndQuote, &rect);
    EXPECT_EQ(rect.left, c.himetric.left);
    EXPECT_EQ(rect.top, c.himetric.top);
    EXPECT_EQ(rect.right, c.himetric.right);
    EXPECT_EQ(rect.bottom, c.himetric.bottom);

    // An embedding client's rectangle has its y axis pointing up.
    RECT client = { c.himetric.left, (INT16)-c.himetric.top, c.himetric.right, (INT16)-c.himetric.bottom };
    HimetricToDevice(hwndMain, &client);
    EXPECT_EQ(client.left, c.pixels.left);
    EXPECT_EQ(client.top, c.pixels.top);
    EXPECT_EQ(client.right, c.pixels.right);
    EXPECT_EQ(client.bottom, c.pixels.bottom);
}

INSTANTIATE_TEST_SUITE_P(Cases, HimetricTest, ::testing::ValuesIn(himetricCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
