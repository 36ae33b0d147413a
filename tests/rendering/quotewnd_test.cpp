// The quote window's messages: creation and its memory failures, clicks, the private messages
// and the scaling of the fonts to a new width.
#include "rendering_fixture.h"
#include "resources/resources.h"

#include <cstring>

namespace {

class QuoteWndTest : public QuoteWindowTest {
protected:
    // Loads a resource string into a 256-byte buffer, for comparing with the text of a message
    // box.
    std::string String(UINT id)
    {
        char text[256];
        LoadString(hInstance, id, text, sizeof text);
        return text;
    }

    // The WM_COMMAND notifications the main window received.
    std::vector<MSG> Notifications() const
    {
        std::vector<MSG> result;
        for (const MSG& m : ParentMessages())
            if (m.message == WM_COMMAND)
                result.push_back(m);
        return result;
    }

    // The client rectangle always starts at 0,0, so its right and bottom edges are the width and
    // the height.
    void ExpectClientSize(INT16 width, INT16 height)
    {
        RECT client;
        GetClientRect(hwndQuote, &client);
        EXPECT_EQ(client.right, width);
        EXPECT_EQ(client.bottom, height);
    }
};

// Word 0 of the window holds the local handle of a block exactly the size of QuoteWindowData. The
// record starts as format 2 with its rectangle equal to the client area, and the layout block is
// zero-filled.
TEST_F(QuoteWndTest, CreationAllocatesTheDataAndTheLayout)
{
    CreateWindows(50, 60, 400, 300);
    QuoteWindowData* data = Data();
    EXPECT_NE(GetWindowWord(hwndQuote, 0), 0);
    EXPECT_EQ(LocalSize(GetWindowWord(hwndQuote, 0)), sizeof(QuoteWindowData));
    EXPECT_EQ(data->formatNumber, 2);
    EXPECT_EQ(data->formatReserved, 0);
    RECT client;
    GetClientRect(hwndQuote, &client);
    EXPECT_TRUE(EqualRect(&data->windowRect, &client));
    ASSERT_NE(layoutHandle, 0);
    EXPECT_GE(LocalSize(layoutHandle), sizeof(QuoteLayout));
    const char* layout = LocalLock(layoutHandle);
    for (size_t i = 0; i < sizeof(QuoteLayout); ++i)
        ASSERT_EQ(layout[i], 0) << i;
    LocalUnlock(layoutHandle);
}

// A local heap limit of 1000 leaves too little for the data block, so creation fails and
// CreateWindowEx returns 0. The limit is set back to 0 straight after the create call.
TEST_F(QuoteWndTest, NoMemoryForTheDataFailsCreation)
{
    hwndMain = CreateWindow("PelmTestMain", "Pelm", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, 0, 0, hInstance, nullptr);
    appState.hwndMain = hwndMain;
    Win16TestSetLocalHeapLimit(1000);
    HWND quote = CreateWindowEx(WS_EX_NOPARENTNOTIFY, "PelmClient", "PelmClient", WS_CHILD | WS_VISIBLE,
                                0, 0, 100, 100, hwndMain, ID_QUOTEWINDOW, hInstance, nullptr);
    Win16TestSetLocalHeapLimit(0);
    EXPECT_EQ(quote, 0);
}

// With 8000 bytes the data block fits but the layout does not. The window still exists,
// layoutHandle stays 0, exactly one hand-icon box shows IDS_NOMEMQUOTE, and a WM_CLOSE waits in
// the main window's queue, so it was posted rather than sent.
TEST_F(QuoteWndTest, NoMemoryForTheLayoutReportsAndCloses)
{
    hwndMain = CreateWindow("PelmTestMain", "Pelm", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, 0, 0, hInstance, nullptr);
    appState.hwndMain = hwndMain;
    Win16TestSetLocalHeapLimit(8000);
    HWND quote = CreateWindowEx(WS_EX_NOPARENTNOTIFY, "PelmClient", "PelmClient", WS_CHILD | WS_VISIBLE,
                                0, 0, 100, 100, hwndMain, ID_QUOTEWINDOW, hInstance, nullptr);
    Win16TestSetLocalHeapLimit(0);
    EXPECT_NE(quote, 0);
    EXPECT_EQ(layoutHandle, 0);
    ASSERT_EQ(Win16TestMessageBoxes().size(), 1u);
    EXPECT_EQ(Win16TestMessageBoxes()[0].text, String(IDS_NOMEMQUOTE));
    EXPECT_EQ(Win16TestMessageBoxes()[0].type & MB_ICONMASK, MB_ICONHAND);
    MSG msg;
    EXPECT_TRUE(PeekMessage(&msg, hwndMain, WM_CLOSE, WM_CLOSE, PM_REMOVE));
}

// A LocalSize of 0 after DestroyWindow shows the data block was freed.
TEST_F(QuoteWndTest, DestructionFreesTheData)
{
    CreateWindows(0, 0, 400, 300);
    HLOCAL block = GetWindowWord(hwndQuote, 0);
    ASSERT_NE(LocalSize(block), 0);
    DestroyWindow(hwndQuote);
    EXPECT_EQ(LocalSize(block), 0);
}

// The recorded messages are cleared before each click, so each click must reach the main window
// exactly once, with its wParam and lParam untouched, while the quote window answers 0.
TEST_F(QuoteWndTest, ClicksGoToTheMainWindowUnchanged)
{
    CreateWindows(0, 0, 400, 300);
    for (UINT message : { (UINT)WM_LBUTTONDOWN, (UINT)WM_RBUTTONDOWN }) {
        ParentMessages().clear();
        EXPECT_EQ(SendMessage(hwndQuote, message, MK_SHIFT, MAKELPARAM(12, 34)), 0);
        ASSERT_EQ(ParentMessages().size(), 1u);
        EXPECT_EQ(ParentMessages()[0].message, message);
        EXPECT_EQ(ParentMessages()[0].wParam, MK_SHIFT);
        EXPECT_EQ(ParentMessages()[0].lParam, MAKELPARAM(12, 34));
    }
}

// The rectangle {5,6,305,156} gives a 300 by 150 client area. With wParam 0 no WM_COMMAND is sent.
// With wParam 1 the Win16 packing puts ID_QUOTEWINDOW in wParam, the window handle in the low word
// of lParam and QN_SIZECHANGED in the high word.
TEST_F(QuoteWndTest, SetRectResizesAndNotifiesOnlyWhenAsked)
{
    CreateWindows(0, 0, 400, 300);
    RECT rect = { 5, 6, 305, 156 };
    EXPECT_EQ(SendMessage(hwndQuote, WM_QUOTESETRECT, 0, (LPARAM)&rect), 0);
    EXPECT_TRUE(EqualRect(&Data()->windowRect, &rect));
    ExpectClientSize(300, 150);
    EXPECT_TRUE(Notifications().empty());

    RECT other = { 0, 0, 250, 100 };
    SendMessage(hwndQuote, WM_QUOTESETRECT, 1, (LPARAM)&other);
    ExpectClientSize(250, 100);
    ASSERT_EQ(Notifications().size(), 1u);
    EXPECT_EQ(Notifications()[0].wParam, ID_QUOTEWINDOW);
    EXPECT_EQ(LOWORD(Notifications()[0].lParam), hwndQuote);
    EXPECT_EQ(HIWORD(Notifications()[0].lParam), QN_SIZECHANGED);
}

// Both font pointers are set to junk and must read 0 afterwards, so they are cleared in the stored
// copy. "Words - Someone" splits into one quote line and the byline "- Someone", and the content
// height is border + QUOTE_HEIGHT + 2 × BYLINE_HEIGHT + border.
TEST_F(QuoteWndTest, SetDataReplacesTheRecordAndLaysItOut)
{
    CreateWindows(0, 0, 400, 300);
    QuoteWindowData image;
    memcpy(&image, Data(), sizeof image);
    strcpy(image.quoteText, "Words - Someone");
    image.borderHeight = 10;
    image.quoteFont.chooseFont.lpLogFont = 0xDEADBEEF;
    image.bylineFont.chooseFont.lpLogFont = 0xDEADBEEF;
    EXPECT_EQ(SendMessage(hwndQuote, WM_QUOTESETDATA, 1, (LPARAM)&image), 0);
    QuoteWindowData* data = Data();
    EXPECT_STREQ(data->quoteText, "Words - Someone");
    EXPECT_EQ(data->quoteFont.chooseFont.lpLogFont, 0u);
    EXPECT_EQ(data->bylineFont.chooseFont.lpLogFont, 0u);
    EXPECT_EQ(appState.contentRect.bottom, 10 + QUOTE_HEIGHT + 2 * BYLINE_HEIGHT + 10);
    const QuoteLayout* layout = (const QuoteLayout*)LocalLock(layoutHandle);
    EXPECT_EQ(layout->quoteCount, 1);
    EXPECT_EQ(layout->bylineCount, 1);
    EXPECT_STREQ(layout->bylineLines[0], "- Someone");
    LocalUnlock(layoutHandle);

    // Its own record passed back lays the window out again.
    strcpy(data->quoteText, "Other^words");
    // Passing the window's own record as the source must still work. "Other^words" gives two quote
    // lines and no byline: 10 + 2 × 20 + 10 = 60.
    SendMessage(hwndQuote, WM_QUOTESETDATA, 1, (LPARAM)data);
    EXPECT_EQ(appState.contentRect.bottom, 10 + 2 * QUOTE_HEIGHT + 10);
}

TEST_F(QuoteWndTest, GetDataCopiesTheWholeRecord)
{
    CreateWindows(0, 0, 400, 300);
    SetText("Some quotation - Its author");
    QuoteWindowData copy;
    // The copy is pre-filled with 0xAA, so any byte left uncopied makes memcmp fail.
    memset(&copy, 0xAA, sizeof copy);
    EXPECT_EQ(SendMessage(hwndQuote, WM_QUOTEGETDATA, 0, (LPARAM)&copy), 0);
    EXPECT_EQ(memcmp(&copy, Data(), sizeof copy), 0);
}

TEST_F(QuoteWndTest, RedrawPaintsAtOnce)
{
    CreateWindows(0, 0, 400, 300);
    ShowWindow(hwndMain, SW_SHOW);
    UpdateWindow(hwndMain);
    // The flag is cleared first, so reading 1 proves WM_QUOTEREDRAW painted. An empty update
    // region afterwards shows the painting happened at once, not through invalidation.
    Data()->paintedFlag = 0;
    EXPECT_EQ(SendMessage(hwndQuote, WM_QUOTEREDRAW, 0, 0), 0);
    EXPECT_EQ(Data()->paintedFlag, 1);
    RECT update;
    EXPECT_FALSE(GetUpdateRect(hwndQuote, &update, FALSE));
}

TEST_F(QuoteWndTest, OtherPrivateMessagesAnswerZero)
{
    CreateWindows(0, 0, 400, 300);
    QuoteWindowData before;
    memcpy(&before, Data(), sizeof before);
    RECT rect = { 0, 0, 10, 10 };
    // Unhandled WM_USER numbers get a valid rectangle and wParam 1, must answer 0, and must leave
    // the record byte for byte as it was.
    for (UINT message : { WM_USER + 7, WM_USER + 10, WM_USER + 19, WM_USER + 200 })
        EXPECT_EQ(SendMessage(hwndQuote, message, 1, (LPARAM)&rect), 0) << message;
    EXPECT_EQ(memcmp(&before, Data(), sizeof before), 0);
}

// Each height is scaled by newWidth / oldWidth and truncated toward zero.
struct ScaleCase {
    const char* name;
    INT16 oldWidth, newWidth;
    INT16 quoteHeight, bylineHeight;      // before
    INT16 scaledQuote, scaledByline;      // after
};

std::ostream& operator<<(std::ostream& out, const ScaleCase& c)
{
    return out << c.name;
}

// Traced cases: -31 × 300 / 200 = -46.5 gives -46. -31 × 100 / 400 = -7.75 gives -7. -31 × 2 / 200
// would truncate to 0, the LOGFONT default size, so -1 is kept instead. 13 × 30000 = 390000 is
// clamped to 32767. A zero width on either side leaves both heights alone.
const ScaleCase scaleCases[] = {
    { "Doubled", 200, 400, -31, -13, -62, -26 },
    { "TruncatedTowardZero", 200, 300, -31, -13, -46, -19 },
    { "Shrunk", 400, 100, -31, -13, -7, -3 },
    { "PositiveHeights", 200, 300, 31, 13, 46, 19 },
    { "NeverScaledToTheDefaultSize", 200, 2, -31, -13, -1, -1 },
    { "DefaultSizeStays", 200, 400, 0, 0, 0, 0 },
    { "HeldWithinSixteenBits", 1, 30000, -31, 13, -32768, 32767 },
    { "NoWidthToScaleFrom", 0, 400, -31, -13, -31, -13 },
    { "NoWidthToScaleTo", 200, 0, -31, -13, -31, -13 },
};

class ScaleTest : public QuoteWndTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(ScaleTest, FontsFollowTheWidth)
{
    const ScaleCase& c = GetParam();
    CreateWindows(0, 0, 400, 300);
    QuoteWindowData* data = Data();
    // Setting windowRect directly makes c.oldWidth the width scaled from. The new rectangle runs
    // from y 30 to y 90, hence the client height of 60.
    SetRect(&data->windowRect, 10, 10, 10 + c.oldWidth, 110);
    data->quoteFont.logFont.lfHeight = c.quoteHeight;
    data->bylineFont.logFont.lfHeight = c.bylineHeight;
    RECT rect = { 20, 30, (INT16)(20 + c.newWidth), 90 };
    EXPECT_EQ(SendMessage(hwndQuote, WM_QUOTESETSIZE, 1, (LPARAM)&rect), 0);
    EXPECT_EQ(data->quoteFont.logFont.lfHeight, c.scaledQuote);
    EXPECT_EQ(data->bylineFont.logFont.lfHeight, c.scaledByline);
    EXPECT_TRUE(EqualRect(&data->windowRect, &rect));
    ExpectClientSize(c.newWidth, 60);
    ASSERT_EQ(Notifications().size(), 1u);
    EXPECT_EQ(HIWORD(Notifications()[0].lParam), QN_SIZECHANGED);
}

INSTANTIATE_TEST_SUITE_P(Cases, ScaleTest, ::testing::ValuesIn(scaleCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(QuoteWndTest, SetSizeWithoutNotifyTellsNobody)
{
    CreateWindows(0, 0, 400, 300);
    RECT rect = { 0, 0, 100, 50 };
    // With wParam 0 the resize happens but the main window hears nothing.
    SendMessage(hwndQuote, WM_QUOTESETSIZE, 0, (LPARAM)&rect);
    ExpectClientSize(100, 50);
    EXPECT_TRUE(Notifications().empty());
}

}  // namespace
