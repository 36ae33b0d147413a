// The line metrics, the content height and the placement of the main window on a 1024 x 768
// screen, with fixed-pitch fonts: quote lines 20 pixels high, byline lines 16.
#include "rendering_fixture.h"
#include "resources/resources.h"

namespace {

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
        MoveWindow(hwndMain, rect.left, y, rect.right - rect.left, rect.bottom - rect.top, FALSE);
    }

    INT16 Top() const { return MainRect().top; }
    INT16 Height() const { return MainRect().bottom - MainRect().top; }

    INT16 frame = 0;
};

TEST_F(FittingTest, MeasuresTheLineMetrics)
{
    Data()->borderWidth = 10;
    Data()->borderHeight = 8;
    MeasureLineMetrics(hwndQuote);
    RECT client;
    GetClientRect(hwndQuote, &client);
    EXPECT_EQ(appState.frameExtraRect.bottom - appState.frameExtraRect.top, frame);
    RECT window = MainRect();
    RECT mainClient;
    GetClientRect(hwndMain, &mainClient);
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

struct HeightCase {
    const char* name;
    const char* text;
    INT16 borderHeight;
    INT16 contentHeight;
};

std::ostream& operator<<(std::ostream& out, const HeightCase& c)
{
    return out << c.name;
}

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
    EXPECT_EQ(Height(), frame + c.contentHeight);
    // Fitting never changes the width or the place of a window that stays on the screen.
    EXPECT_EQ(MainRect().left, before.left);
    EXPECT_EQ(MainRect().right, before.right);
    EXPECT_EQ(Top(), before.top);
    EXPECT_EQ(verticalShift, 0);
    EXPECT_EQ(fitInProgress, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, ContentHeightTest, ::testing::ValuesIn(heightCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FittingTest, LiftsAboveTheScreenBottomAndReturnsHome)
{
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

TEST_F(FittingTest, WindowTallerThanTheScreenStaysHome)
{
    Data()->borderHeight = 400;
    SetText("a");
    MeasureAndFit();
    EXPECT_EQ(Top(), 100);
    EXPECT_EQ(Height(), frame + 820);
    EXPECT_EQ(verticalShift, 0);
}

TEST_F(FittingTest, MaximisedWindowKeepsItsSize)
{
    ShowWindow(hwndMain, SW_MAXIMIZE);
    RECT before = MainRect();
    SetText("a^b^c - X");
    MeasureAndFit();
    RECT after = MainRect();
    EXPECT_TRUE(EqualRect(&before, &after));
    EXPECT_EQ(appState.contentRect.bottom, 156);
}

TEST_F(FittingTest, UnchangedWindowIsStillRepainted)
{
    SetText("a - X");
    MeasureAndFit();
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
    EXPECT_FALSE(ENUMWNDPROC(0, 0));
    EXPECT_TRUE(ENUMWNDPROC(hwndMain, 0));
    EXPECT_EQ(screenLimit, 768);
}

TEST_F(FittingTest, UnlockableLayoutKeepsTheWindow)
{
    RECT before = MainRect();
    HLOCAL saved = layoutHandle;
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
    EXPECT_FALSE(PeekMessage(&msg, hwndMain, WM_CLOSE, WM_CLOSE, PM_REMOVE));
}

TEST_F(FittingTest, ExtremeLookValuesStayBounded)
{
    QuoteWindowData* data = Data();
    data->quoteFont.logFont.lfHeight = -32768;
    data->bylineFont.logFont.lfHeight = 32767;
    data->borderWidth = 32767;
    data->borderHeight = -32768;
    SetText("a^b^c - X^Y");
    MeasureAndFit();
    EXPECT_GE(Height(), 0);
    EXPECT_GE(appState.contentRect.bottom, 0);
}

}  // namespace
