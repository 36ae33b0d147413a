// Pixel probes on the quotation painted into a memory bitmap: background, bevel rings,
// scribe line and where the text lands.
#include "rendering_fixture.h"
#include "resources/resources.h"

#include <cstring>

namespace {

// Every test starts from the same plain state: a 200 by 120 quote window with an empty text and no
// scribe line or bevel rings. A probe anywhere therefore reads the background colour unless the
// test itself turns on a feature.
class PaintTest : public QuoteWindowTest {
protected:
    void SetUp() override
    {
        QuoteWindowTest::SetUp();
        CreateWindows(0, 0, 400, 300);
        // W and H are the client size that the pixel probes address, so x 199 and y 119 are the
        // last column and the last row.
        SizeQuoteWindow(W, H);
        Data()->scribeLine = 0;
        Data()->shadowWidth = 0;
        SetText("");
        // The text is measured and then fitted, in this order. Tests that change the text or the
        // size repeat the same two calls before painting.
        MeasureLineMetrics(hwndQuote);
        FitWindowToQuote(hwndQuote);
    }

    static constexpr INT16 W = 200;
    static constexpr INT16 H = 120;
};

struct Probe {
    INT16 x, y;
    COLORREF colour;
};

// The rings are written to the window's shadowWidth, so each case is the bevel with that many
// rings.
struct BevelCase {
    const char* name;
    INT16 rings;
    std::vector<Probe> probes;
};

std::ostream& operator<<(std::ostream& out, const BevelCase& c)
{
    return out << c.name;
}

// Light at the top and left, dark at the right and bottom; the dark edges win the corners
// they share with the light ones, except the top left.
const BevelCase bevelCases[] = {
    { "NoRings", 0, { { 0, 60, BACKGROUND }, { 199, 60, BACKGROUND }, { 100, 0, BACKGROUND }, { 100, 119, BACKGROUND } } },
    { "OneRing", 1, { { 0, 60, WHITE }, { 1, 60, BACKGROUND }, { 100, 0, WHITE }, { 100, 1, BACKGROUND },
                      { 199, 60, GREY }, { 198, 60, BACKGROUND }, { 100, 119, GREY }, { 100, 118, BACKGROUND },
                      { 0, 0, WHITE }, { 199, 0, GREY }, { 0, 119, GREY }, { 199, 119, GREY } } },
    { "SixteenRings", 16, { { 0, 60, WHITE }, { 15, 60, WHITE }, { 16, 60, BACKGROUND },
                            { 100, 15, WHITE }, { 100, 16, BACKGROUND },
                            { 184, 60, GREY }, { 199, 60, GREY }, { 183, 60, BACKGROUND },
                            { 100, 104, GREY }, { 100, 119, GREY }, { 100, 103, BACKGROUND } } },
    // Taken as unsigned: 65535 rings, of which the 60 that fit fill the window.
    { "UnsignedRingCountFillsTheWindow", -1, { { 100, 59, WHITE }, { 100, 60, GREY }, { 30, 60, WHITE }, { 170, 60, GREY } } },
};

class BevelTest : public PaintTest, public ::testing::WithParamInterface<BevelCase> {};

// With 16 rings on the 200-pixel width, the light rings cover x 0 to 15 and the dark rings cover x
// 184 to 199. That leaves x 16 to 183 as background, which is what the SixteenRings probes check
// at 15/16 and 183/184.
TEST_P(BevelTest, RingsLandOnTheEdges)
{
    Data()->shadowWidth = GetParam().rings;
    PaintToBitmap();
    for (const Probe& p : GetParam().probes)
        EXPECT_EQ(Pixel(p.x, p.y), p.colour) << "at " << p.x << "," << p.y;
}

INSTANTIATE_TEST_SUITE_P(Cases, BevelTest, ::testing::ValuesIn(bevelCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The inset is the border divided by three, rounded down. With a border width of 10 the line is at
// x 3 (grey) and 4 (white) on the left and at 199-3 = 196 (grey) and 197 on the right. With a
// border height of 8 it is at y 2 and 3 on top and at 117 and 118 at the bottom. Grey always comes
// first in increasing coordinates.
TEST_F(PaintTest, ScribeLineIsEtchedAThirdOfTheMarginsIn)
{
    Data()->scribeLine = 1;
    Data()->borderWidth = 10;
    Data()->borderHeight = 8;
    PaintToBitmap();
    const Probe probes[] = {
        { 2, 60, BACKGROUND }, { 3, 60, GREY }, { 4, 60, WHITE }, { 5, 60, BACKGROUND },
        { 195, 60, BACKGROUND }, { 196, 60, GREY }, { 197, 60, WHITE }, { 198, 60, BACKGROUND },
        { 100, 1, BACKGROUND }, { 100, 2, GREY }, { 100, 3, WHITE }, { 100, 4, BACKGROUND },
        { 100, 116, BACKGROUND }, { 100, 117, GREY }, { 100, 118, WHITE }, { 100, 119, BACKGROUND },
    };
    for (const Probe& p : probes)
        EXPECT_EQ(Pixel(p.x, p.y), p.colour) << "at " << p.x << "," << p.y;
}

TEST_F(PaintTest, ScribeLineOnlyForOne)
{
    Data()->borderWidth = 10;
    Data()->borderHeight = 8;
    // Only the value 1 draws the line: 0, 2 and 0xFFFF all leave the whole window background,
    // because SetUp left the rings off and the text empty.
    for (WORD value : { 0, 2, 0xFFFF }) {
        Data()->scribeLine = value;
        PaintToBitmap();
        EXPECT_FALSE(AnyPixelOtherThan(BACKGROUND, 0, 0, W, H)) << value;
    }
}

TEST_F(PaintTest, TextSitsOnItsLinesAndTheBylineIsRightAligned)
{
    // A white background makes any pixel that is not white ink from the text.
    Data()->backgroundColour = WHITE;
    Data()->borderWidth = 20;
    Data()->borderHeight = 20;
    // The resize, text, measure and fit come before the paint, so the cells follow from the 300 by
    // 200 window and the 20-pixel borders.
    SizeQuoteWindow(300, 200);
    SetText("MMMM - NN");
    MeasureLineMetrics(hwndQuote);
    FitWindowToQuote(hwndQuote);
    PaintToBitmap();
    // Quote line: cell from 20 to 40, starting at the left border.
    EXPECT_TRUE(AnyPixelOtherThan(WHITE, 20, 20, 150, 40));
    EXPECT_FALSE(AnyPixelOtherThan(WHITE, 0, 0, 300, 20));
    EXPECT_FALSE(AnyPixelOtherThan(WHITE, 0, 20, 19, 40));
    // An empty byline line, then the byline: cell from 56 to 72, ending at 300 - 20.
    EXPECT_FALSE(AnyPixelOtherThan(WHITE, 0, 40, 300, 56));
    EXPECT_TRUE(AnyPixelOtherThan(WHITE, 200, 56, 280, 72));
    EXPECT_FALSE(AnyPixelOtherThan(WHITE, 0, 56, 200, 72));
    // The band from x 282 to the window's right edge must stay clean. Columns 280 and 281, just at
    // and past the border's edge, are not probed.
    EXPECT_FALSE(AnyPixelOtherThan(WHITE, 282, 0, 300, 200));
    EXPECT_FALSE(AnyPixelOtherThan(WHITE, 0, 72, 300, 200));
}

TEST_F(PaintTest, LongBylineStartsLeftOfTheLeftBorder)
{
    Data()->backgroundColour = WHITE;
    Data()->borderWidth = 20;
    SetText("a - MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM");
    SetRect(&appState.frameExtraRect, 0, 0, 0, 0);
    // Laid out with a negative fit width (every line fits), then painted right-aligned.
    appState.quoteLineRect.right = appState.quoteLineRect.left - 1;
    // The layout block is locked, laid out in place and unlocked before painting, because
    // PaintQuote locks it again itself.
    QuoteLayout* layout = (QuoteLayout*)LocalLock(layoutHandle);
    LayOutQuote(hwndQuote, layout, Data()->quoteText);
    LocalUnlock(layoutHandle);
    MeasureLineMetrics(hwndQuote);
    PaintToBitmap();
    EXPECT_TRUE(AnyPixelOtherThan(WHITE, 0, 0, 19, H));
}

TEST_F(PaintTest, BlackBackgroundIsPaintedNotErased)
{
    // With a black background, WM_ERASEBKGND returns 0 and leaves the white bitmap untouched.
    // PaintQuote then fills the whole window black, corners included.
    Data()->backgroundColour = BLACK;
    MakeBitmap(WHITE);
    EXPECT_EQ(SendMessage(hwndQuote, WM_ERASEBKGND, memoryDC, 0), 0);
    EXPECT_EQ(Pixel(100, 60), WHITE);
    PaintQuote(hwndQuote, memoryDC, Data());
    EXPECT_EQ(Pixel(100, 60), BLACK);
    EXPECT_EQ(Pixel(0, 0), BLACK);
    EXPECT_EQ(Pixel(W - 1, H - 1), BLACK);
}

TEST_F(PaintTest, OtherBackgroundIsErased)
{
    // Any other colour is erased by the message itself, which returns 1 and fills the bitmap with
    // BACKGROUND.
    MakeBitmap(WHITE);
    EXPECT_EQ(SendMessage(hwndQuote, WM_ERASEBKGND, memoryDC, 0), 1);
    EXPECT_EQ(Pixel(100, 60), BACKGROUND);
    EXPECT_EQ(Pixel(0, 0), BACKGROUND);
    EXPECT_EQ(Pixel(W - 1, H - 1), BACKGROUND);
}

TEST_F(PaintTest, SelectionsAreGivenBack)
{
    MakeBitmap(WHITE);
    HGDIOBJ font = GetStockObject(SYSTEM_FONT);
    HGDIOBJ pen = GetStockObject(BLACK_PEN);
    HGDIOBJ brush = GetStockObject(WHITE_BRUSH);
    SelectObject(memoryDC, font);
    SelectObject(memoryDC, pen);
    SelectObject(memoryDC, brush);
    // Rings, the scribe line and a text with a byline are all turned on so that painting selects
    // fonts, pens and brushes. Reselecting each stock object returns that same object only if
    // PaintQuote put back what it found selected.
    Data()->shadowWidth = 2;
    Data()->scribeLine = 1;
    SetText("a - b");
    MeasureLineMetrics(hwndQuote);
    FitWindowToQuote(hwndQuote);
    PaintQuote(hwndQuote, memoryDC, Data());
    EXPECT_EQ(SelectObject(memoryDC, font), font);
    EXPECT_EQ(SelectObject(memoryDC, pen), pen);
    EXPECT_EQ(SelectObject(memoryDC, brush), brush);
}

TEST_F(PaintTest, UnlockableLayoutClosesTheMainWindow)
{
    HLOCAL saved = layoutHandle;
    // A zero handle makes the layout lock fail. The handle is restored right after painting so the
    // fixture's state is whole again.
    layoutHandle = 0;
    MakeBitmap(WHITE);
    PaintQuote(hwndQuote, memoryDC, Data());
    layoutHandle = saved;
    char expected[256];
    LoadString(hInstance, IDS_NOLOCKQUOTE, expected, sizeof expected);
    ASSERT_EQ(Win16TestMessageBoxes().size(), 1u);
    EXPECT_EQ(Win16TestMessageBoxes()[0].text, expected);
    // The failed lock leaves the bitmap unpainted, shows exactly the IDS_NOLOCKQUOTE string and
    // posts WM_CLOSE to the main window.
    EXPECT_EQ(Pixel(100, 60), WHITE);
    MSG msg;
    EXPECT_TRUE(PeekMessage(&msg, hwndMain, WM_CLOSE, WM_CLOSE, PM_REMOVE));
}

// Values a document may carry: painting ends, within the window, whatever they are.
TEST_F(PaintTest, ExtremeLookValuesOnATinyWindow)
{
    struct Look { INT16 quoteHeight, bylineHeight, borderWidth, borderHeight, rings; };
    // Each look sets INT16 extremes for the font heights and borders. The ring counts include -1
    // and -32768, which are large when taken as unsigned.
    const Look looks[] = {
        { -32768, -32768, 128, 128, 16 },
        { 32767, 0, -32768, -32768, -1 },
        { -31, -13, 32767, 32767, 32767 },
        { 0, 0, 0, 0, -32768 },
    };
    SizeQuoteWindow(10, 6);
    for (const Look& look : looks) {
        QuoteWindowData* data = Data();
        data->quoteFont.logFont.lfHeight = look.quoteHeight;
        data->bylineFont.logFont.lfHeight = look.bylineHeight;
        data->borderWidth = look.borderWidth;
        data->borderHeight = look.borderHeight;
        data->shadowWidth = look.rings;
        data->scribeLine = 1;
        // The face name is filled with 'X' across all LF_FACESIZE bytes, so it has no terminator.
        memset(data->quoteFont.logFont.lfFaceName, 'X', LF_FACESIZE);
        SetText("Some words^that wrap - and a byline^on two lines");
        MeasureLineMetrics(hwndQuote);
        FitWindowToQuote(hwndQuote);
        // The window is sized again after fitting, so each look is painted on the 10 by 6 window
        // whatever the fit chose.
        SizeQuoteWindow(10, 6);
        PaintToBitmap();
        // No look may raise a message box.
        EXPECT_EQ(Win16TestMessageBoxes().size(), 0u);
    }
}

}  // namespace
