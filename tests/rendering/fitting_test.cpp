// The line metrics, the content height and the placement of the main window on a 1024 x 768
// screen, with fixed-pitch fonts: quote lines 20 pixels high, byline lines 16.
#include "rendering_fixture.h"
#include "resources/resources.h"

#include <initializer_list>

namespace {

// Each test starts from windows made at 100,100, 600 by 200, and keeps the frame height: the part
// of the main window's height that is not content. Every expected height is then frame plus
// content.
class FittingTest : public QuoteWindowTest {
protected:
    void SetUp() override
    {
        QuoteWindowTest::SetUp();
        CreateWindows(100, 100, 600, 200);
        frame = FrameHeight();
    }

    // Moves the main window so that its home top is at y.
    void MoveMainTo(INT16 y)
    {
        RECT rect = MainRect();
        // Keeps the window's width and height, and only sets its top; FALSE asks for no repaint.
        MoveWindow(hwndMain, rect.left, y, rect.right - rect.left, rect.bottom - rect.top, FALSE);
    }

    INT16 Top() const { return MainRect().top; }
    INT16 Height() const { return MainRect().bottom - MainRect().top; }

    INT16 frame = 0;
};

TEST_F(FittingTest, MeasuresTheLineMetrics)
{
    // The borders are set before measuring, so the line rectangles must come out inset by 10 on
    // each side and the border rectangle must end at 10, 8.
    Data()->borderWidth = 10;
    Data()->borderHeight = 8;
    MeasureLineMetrics(hwndQuote);
    RECT client;
    GetClientRect(hwndQuote, &client);
    EXPECT_EQ(appState.frameExtraRect.bottom - appState.frameExtraRect.top, frame);
    RECT window = MainRect();
    RECT mainClient;
    GetClientRect(hwndMain, &mainClient);
    // The frame's extra width is the window width less the client width, in the same way as its
    // extra height is frame.
    EXPECT_EQ(appState.frameExtraRect.right - appState.frameExtraRect.left,
              (window.right - window.left) - mainClient.right);
    EXPECT_EQ(appState.borderRect.right, 10);
    EXPECT_EQ(appState.borderRect.bottom, 8);
    EXPECT_EQ(appState.quoteLineRect.left, 10);
    EXPECT_EQ(appState.quoteLineRect.right, client.right - 10);
    EXPECT_EQ(appState.quoteLineRect.bottom - appState.quoteLineRect.top, QUOTE_HEIGHT);
    EXPECT_EQ(appState.bylineLineRect.left, 10);
    EXPECT_EQ(appState.bylineLineRect.right, client.right - 10);
    EXPECT_EQ(appState.bylineLineRect.bottom - appState.bylineLineRect.top, BYLINE_HEIGHT);
}

// One fitting case: the text (^ breaks a line, " - " begins the byline), the border height above
// and below, and the expected content height.
struct HeightCase {
    const char* name;
    const char* text;
    INT16 borderHeight;
    INT16 contentHeight;
};

// Lets gtest print a case by its name and not as raw bytes.
std::ostream& operator<<(std::ostream& out, const HeightCase& c)
{
    return out << c.name;
}

// NoBylineNoGap: 32 + 3 x 20 + 32 = 124, with no gap line when there is no byline.
// EmptyTextCountsOneLine: 32 + 20 + 32 = 84. NoBorders: the single 20-pixel quote line.
const HeightCase heightCases[] = {
    // 32 + 3 x 20 + (1 + 1) x 16 + 32: the empty line between quote and byline counts.
    { "ThreeQuoteLinesOneByline", "a^b^c - X", 32, 156 },
    { "NoBylineNoGap", "a^b^c", 32, 124 },
    { "EmptyTextCountsOneLine", "", 32, 84 },
    { "TwoBylineLines", "a - X^Y", 10, 10 + 20 + 3 * 16 + 10 },
    { "NoBorders", "a", 0, 20 },
};

class ContentHeightTest : public FittingTest, public ::testing::WithParamInterface<HeightCase> {};

TEST_P(ContentHeightTest, WindowHeightIsFrameAndContent)
{
    const HeightCase& c = GetParam();
    RECT before = MainRect();
    Data()->borderHeight = c.borderHeight;
    SetText(c.text);
    MeasureAndFit();
    EXPECT_EQ(appState.contentRect.top, 0);
    EXPECT_EQ(appState.contentRect.bottom, c.contentHeight);
    // At top 100, even 100 + frame + 156 stays above row 768, so none of these cases needs a
    // shift.
    EXPECT_EQ(Height(), frame + c.contentHeight);
    // Fitting never changes the width or the place of a window that stays on the screen.
    EXPECT_EQ(MainRect().left, before.left);
    EXPECT_EQ(MainRect().right, before.right);
    EXPECT_EQ(Top(), before.top);
    EXPECT_EQ(verticalShift, 0);
    EXPECT_EQ(fitInProgress, 0);
}

// The case names become test names, so each must be unique and a valid identifier.
INSTANTIATE_TEST_SUITE_P(Cases, ContentHeightTest, ::testing::ValuesIn(heightCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FittingTest, LiftsAboveTheScreenBottomAndReturnsHome)
{
    // Trace: the 156-high content would put the bottom at home + frame + 156 = 768 + 56, so the
    // window is lifted by 56 and verticalShift is -56. The 84-high "a" would end at 752 from home,
    // so it goes back there with the shift 0.
    INT16 home = 768 - frame - 100;
    MoveMainTo(home);
    SetText("a^b^c - X");
    MeasureAndFit();
    EXPECT_EQ(MainRect().bottom, 768);
    EXPECT_EQ(verticalShift, Top() - home);
    EXPECT_LT(verticalShift, 0);

    // The same quotation again stays where it is.
    MeasureAndFit();
    EXPECT_EQ(MainRect().bottom, 768);

    SetText("a");
    MeasureAndFit();
    EXPECT_EQ(Top(), home);
    EXPECT_EQ(Height(), frame + 84);
    EXPECT_EQ(verticalShift, 0);
}

TEST_F(FittingTest, ShorterQuotationLowersOnlyAsFarAsNeeded)
{
    // Trace: at 156 the shift is -106. "a^b" has no byline: 32 + 40 + 32 = 104 would end at 768 +
    // 54 from home, so the shift only shrinks to -54 and the bottom stays at 768.
    INT16 home = 768 - frame - 50;
    MoveMainTo(home);
    SetText("a^b^c - X");
    MeasureAndFit();
    EXPECT_EQ(MainRect().bottom, 768);
    SetText("a^b");
    MeasureAndFit();
    EXPECT_EQ(MainRect().bottom, 768);
    EXPECT_EQ(Top(), home + verticalShift);
    EXPECT_LT(verticalShift, 0);
}

TEST_F(FittingTest, WindowTallerThanTheScreenIsCutToItAtTheTop)
{
    // Content 400 + 20 + 400 = 820 is more than 768, so the window is cut to the screen: top 0,
    // height 768. Its home top is still 100, so the shift is 0 - 100.
    Data()->borderHeight = 400;
    SetText("a");
    MeasureAndFit();
    EXPECT_EQ(Top(), 0);
    EXPECT_EQ(Height(), 768);
    EXPECT_EQ(verticalShift, -100);   // the home stays where the user put the window

    SetText("");
    // Content 10 + 20 + 10 = 40 fits from top 100, so the window goes back home.
    Data()->borderHeight = 10;
    MeasureAndFit();
    EXPECT_EQ(Top(), 100);
    EXPECT_EQ(verticalShift, 0);
}

// Whatever the look and wherever the window's home, the fitted window lies on the screen
// (above the work area's bottom when it avoids the desktop's icons and panels, if it can).
struct OnScreenCase {
    const char* name;
    INT16 homeTop;
    INT16 borderHeight;
    // Goes into the quote font's lfHeight. Negative values ask for a character height, as in
    // LOGFONT, down to -32768.
    INT16 quoteHeight;
    const char* text;
    bool avoidIcons;
};

std::ostream& operator<<(std::ostream& out, const OnScreenCase& c)
{
    return out << c.name;
}

// These cover fonts and borders far past the dialog's ranges, homes below, above and far from the
// 768-row screen, and two windows that must keep above a 740-row work area if they can.
const OnScreenCase onScreenCases[] = {
    {"LargestFontLongText", 100, 32, -2048, "w w w w w w w w w w w w - X", false},
    {"UnboundedFontAndBorder", 100, 32767, -32768, "a^b^c - X", false},
    {"NegativeBorder", 100, -32768, -20, "a - X", false},
    {"ThirtyTwoLines", 100, 128, -60, "a^b^c^d^e^f^g^h^i^j^k^l^m^n^o^p^q^r^s^t^u^v^w^x^y^z^1^2^3^4^5^6 - X", false},
    {"HomeBelowTheScreen", 900, 32, -20, "a - X", false},
    {"HomeFarBelowTheScreen", 32000, 32, -20, "a - X", false},
    {"HomeAboveTheScreen", -200, 32, -20, "a - X", false},
    {"HomeFarAboveTheScreen", -32000, 32, -20, "a - X", false},
    {"TallAboveThePanel", 600, 128, -100, "a^b^c - X", true},
    {"TallerThanTheSpaceAboveThePanel", 600, 128, -2048, "a^b^c - X", true},
};

class FittingOnScreen : public FittingTest, public ::testing::WithParamInterface<OnScreenCase> {};

TEST_P(FittingOnScreen, TheWindowLiesWithinTheScreen)
{
    const OnScreenCase& c = GetParam();
    // Rows 740 to 767 stand for a panel below the work area.
    RECT work = {0, 0, 1024, 740};
    Win16TestSetWorkArea(work);
    appState.avoidIcons = c.avoidIcons;
    MoveMainTo(c.homeTop);
    // Reset so the home is the top just set, not one left over from SetUp's windows.
    verticalShift = 0;
    Data()->borderHeight = c.borderHeight;
    Data()->quoteFont.logFont.lfHeight = c.quoteHeight;
    SetText(c.text);
    // The second round fits from where the first left the window, so the result must hold when
    // fitting is done again.
    for (int round = 0; round < 2; round++) {
        SCOPED_TRACE(round);
        MeasureAndFit();
        RECT rect = MainRect();
        EXPECT_GE(rect.top, 0);
        EXPECT_GT(rect.bottom, rect.top);
        EXPECT_LE(rect.bottom, 768);
        // The work area's bottom counts only when the window is short enough to fit above it.
        if (c.avoidIcons && rect.bottom - rect.top <= 740) {
            EXPECT_LE(rect.bottom, 740);
        }
        // The home the closing saves has its top on the screen too.
        EXPECT_GE(rect.top - verticalShift, 0);
        EXPECT_LT(rect.top - verticalShift, 768);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FittingOnScreen, ::testing::ValuesIn(onScreenCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Values a user can choose stay as they are; any other is held to the nearest one.
TEST(KeepLookInBounds, HoldsEachSizeToTheDialogsRanges)
{
    struct Case {
        const char* field;
        INT16 QuoteWindowData::*member;
        INT16 given;
        INT16 kept;
    };
    // Border sizes are held to 0..128 and rings to 0..16, e.g. 129 becomes 128 and -1 becomes 0.
    const Case cases[] = {
        {"border width", &QuoteWindowData::borderWidth, 0, 0},
        {"border width", &QuoteWindowData::borderWidth, 128, 128},
        {"border width", &QuoteWindowData::borderWidth, 129, 128},
        {"border width", &QuoteWindowData::borderWidth, 30000, 128},
        {"border width", &QuoteWindowData::borderWidth, -1, 0},
        {"border height", &QuoteWindowData::borderHeight, 32767, 128},
        {"border height", &QuoteWindowData::borderHeight, -32768, 0},
        {"border height", &QuoteWindowData::borderHeight, 77, 77},
        {"rings", &QuoteWindowData::shadowWidth, 16, 16},
        {"rings", &QuoteWindowData::shadowWidth, 17, 16},
        {"rings", &QuoteWindowData::shadowWidth, -5, 0},
    };
    for (const Case& c : cases) {
        QuoteWindowData data{};
        // A pointer to member, so one loop can try each field on a fresh, zeroed QuoteWindowData.
        data.*c.member = c.given;
        KeepLookInBounds(&data);
        EXPECT_EQ(data.*c.member, c.kept) << c.field << " " << c.given;
    }

    struct FontCase {
        INT16 height, width, weight;
        INT16 keptHeight, keptWidth, keptWeight;
    };
    // Height and width are held to -2048..2048 and weight to 0..1000, e.g. 32767 gives 2048,
    // -32768 gives -2048, -5 gives 0. Both fonts must come out the same.
    const FontCase fontCases[] = {
        {-31, 0, 400, -31, 0, 400},
        {-2048, 2048, 1000, -2048, 2048, 1000},
        {32767, -32768, 700, 2048, -2048, 700},
        {-32768, 5000, -5, -2048, 2048, 0},
        {0, 0, 32767, 0, 0, 1000},
    };
    for (const FontCase& c : fontCases) {
        QuoteWindowData data{};
        for (FontChoice* font : {&data.quoteFont, &data.bylineFont}) {
            font->logFont.lfHeight = c.height;
            font->logFont.lfWidth = c.width;
            font->logFont.lfWeight = c.weight;
        }
        KeepLookInBounds(&data);
        for (const FontChoice* font : {&data.quoteFont, &data.bylineFont}) {
            EXPECT_EQ(font->logFont.lfHeight, c.keptHeight) << c.height;
            EXPECT_EQ(font->logFont.lfWidth, c.keptWidth) << c.width;
            EXPECT_EQ(font->logFont.lfWeight, c.keptWeight) << c.weight;
        }
    }
}

TEST_F(FittingTest, MaximisedWindowKeepsItsSize)
{
    ShowWindow(hwndMain, SW_MAXIMIZE);
    RECT before = MainRect();
    SetText("a^b^c - X");
    MeasureAndFit();
    RECT after = MainRect();
    EXPECT_TRUE(EqualRect(&before, &after));
    // The window keeps its maximised size, yet the content is still measured: 156, as for the same
    // text unmaximised.
    EXPECT_EQ(appState.contentRect.bottom, 156);
}

TEST_F(FittingTest, UnchangedWindowIsStillRepainted)
{
    SetText("a - X");
    MeasureAndFit();
    // Clears every pending paint, so any update region after the second fit comes from that fit
    // alone, though it moved nothing.
    ValidateRect(hwndMain, nullptr);
    RECT update;
    ASSERT_FALSE(GetUpdateRect(hwndMain, &update, FALSE));
    MeasureAndFit();
    EXPECT_TRUE(GetUpdateRect(hwndMain, &update, FALSE));
}

TEST_F(FittingTest, AvoidsAVisibleIcon)
{
    // Icons sit at the bottom of the work area; this one puts the icon's top at row 700.
    RECT work = { 0, 0, 1024, 738 };
    Win16TestSetWorkArea(work);
    // A minimised window at row 700, inside the 738-row work area, so the icon and not the work
    // area's bottom sets the limit.
    HWND icon = CreateWindow("PelmTestMain", "Other", WS_OVERLAPPEDWINDOW, 0, 700, 100, 60, 0, 0,
                             hInstance, nullptr);
    ASSERT_NE(icon, 0);
    ShowWindow(icon, SW_SHOWMINNOACTIVE);
    ASSERT_TRUE(IsIconic(icon));
    RECT iconRect;
    GetWindowRect(icon, &iconRect);
    ASSERT_EQ(iconRect.top, 700);

    MoveMainTo(768 - frame - 100);
    SetText("a^b^c - X");
    appState.avoidIcons = 1;
    MeasureAndFit();
    // The enumeration records the icon's top as the lowest row the window may reach.
    EXPECT_EQ(screenLimit, iconRect.top);
    EXPECT_EQ(MainRect().bottom, iconRect.top);

    // Without the option only the screen's bottom counts.
    appState.avoidIcons = 0;
    MeasureAndFit();
    EXPECT_EQ(MainRect().bottom, 768);
}

TEST_F(FittingTest, AvoidsThePanelBelowTheWorkArea)
{
    RECT work = { 0, 0, 1024, 740 };
    Win16TestSetWorkArea(work);
    MoveMainTo(768 - frame - 100);
    SetText("a^b^c - X");

    appState.avoidIcons = 1;
    MeasureAndFit();
    EXPECT_EQ(MainRect().bottom, 740);

    appState.avoidIcons = 0;
    MeasureAndFit();
    EXPECT_EQ(MainRect().bottom, 768);
}

TEST_F(FittingTest, HiddenIconIsNotAvoided)
{
    // WS_MINIMIZE but never shown, so it is not visible and the limit stays at the screen bottom.
    HWND icon = CreateWindow("PelmTestMain", "Other", WS_OVERLAPPEDWINDOW | WS_MINIMIZE, 0, 600, 100,
                             60, 0, 0, hInstance, nullptr);
    ASSERT_NE(icon, 0);
    appState.avoidIcons = 1;
    SetText("a");
    MeasureAndFit();
    EXPECT_EQ(screenLimit, 768);
}

TEST_F(FittingTest, EnumerationEndsAtNoWindow)
{
    screenLimit = 768;
    // A null window returns FALSE and ends the enumeration. The main window, which is not iconic,
    // returns TRUE and leaves the limit as it is.
    EXPECT_FALSE(ENUMWNDPROC(0, 0));
    EXPECT_TRUE(ENUMWNDPROC(hwndMain, 0));
    EXPECT_EQ(screenLimit, 768);
}

TEST_F(FittingTest, UnlockableLayoutKeepsTheWindow)
{
    RECT before = MainRect();
    HLOCAL saved = layoutHandle;
    // With no layout handle the layout cannot be locked, so fitting must leave the window as it
    // was. The handle is put back before any check, so a failed check cannot leave it at 0.
    layoutHandle = 0;
    SetText("a^b^c - X");
    MeasureAndFit();
    layoutHandle = saved;
    RECT after = MainRect();
    EXPECT_TRUE(EqualRect(&before, &after));
    char expected[256];
    LoadString(hInstance, IDS_NOLOCKQUOTE, expected, sizeof expected);
    ASSERT_EQ(Win16TestMessageBoxes().size(), 1u);
    EXPECT_EQ(Win16TestMessageBoxes()[0].text, expected);
    EXPECT_EQ(Win16TestMessageBoxes()[0].type & MB_ICONMASK, MB_ICONHAND);
    MSG msg;
    // The error is shown in a box, yet no WM_CLOSE is posted: the program goes on running.
    EXPECT_FALSE(PeekMessage(&msg, hwndMain, WM_CLOSE, WM_CLOSE, PM_REMOVE));
}

TEST_F(FittingTest, ExtremeLookValuesStayBounded)
{
    QuoteWindowData* data = Data();
    // Values past what KeepLookInBounds allows, set straight into the data; the fitted height must
    // still lie between 0 and 768.
    data->quoteFont.logFont.lfHeight = -32768;
    data->bylineFont.logFont.lfHeight = 32767;
    data->borderWidth = 32767;
    data->borderHeight = -32768;
    SetText("a^b^c - X^Y");
    MeasureAndFit();
    EXPECT_GE(Height(), 0);
    EXPECT_LE(Height(), 768);
    EXPECT_GE(appState.contentRect.bottom, 0);
}

}  // namespace
