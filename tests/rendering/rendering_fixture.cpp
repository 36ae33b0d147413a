/*
 * Builds the fixture for the rendering tests: a registered main class whose procedure records
 * selected messages, and the real quote class driven by QuoteWndProc. CreateWindows makes both
 * windows, then writes known fonts, colours and borders into the quote record. The paint helpers
 * render PaintQuote into a memory bitmap whose pixels the tests read back. The message record is
 * one file-level vector shared by every fixture instance and cleared in SetUp. A bitmap must be
 * made before Pixel or AnyPixelOtherThan is used, and ReleaseBitmap undoes it both in TearDown and
 * before each new bitmap.
 */
#include "rendering_fixture.h"

#include <cstring>

namespace {

// Returned by reference from ParentMessages so tests can read it and clear it.
std::vector<MSG> parentMessages;

// Only three messages are recorded. Every message still goes on to DefWindowProc, so the main
// window behaves normally.
LRESULT TestMainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_COMMAND || msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN) {
        MSG record = {};
        record.hwnd = hwnd;
        record.message = msg;
        record.wParam = wParam;
        record.lParam = lParam;
        parentMessages.push_back(record);
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// A negative height asks for a character height in LOGFONT terms. Callers pass -QUOTE_HEIGHT and
// -BYLINE_HEIGHT.
void SetFont(FontChoice* font, INT16 height, const char* face)
{
    font->logFont.lfHeight = height;
    font->logFont.lfWeight = FW_NORMAL;
    strcpy(font->logFont.lfFaceName, face);
    font->chooseFont.rgbColors = BLACK;
}

}  // namespace

std::vector<MSG>& QuoteWindowTest::ParentMessages()
{
    return parentMessages;
}

void QuoteWindowTest::SetUp()
{
    PelmTest::SetUp();
    parentMessages.clear();
    appState.winVersion[0] = 3;
    appState.winVersion[1] = 10;
    Win16TestSetScreenSize(1024, 768);
    // Under a fixed pitch every character is CHAR_PIXELS wide, so laid-out line widths can be
    // predicted in the tests.
    Win16TestSetFixedPitch(CHAR_PIXELS);

    WNDCLASS main = {};
    main.lpfnWndProc = TestMainProc;
    main.hInstance = hInstance;
    main.hCursor = LoadCursor(0, IDC_ARROW);
    main.lpszClassName = "PelmTestMain";
    ASSERT_NE(RegisterClass(&main), 0);

    WNDCLASS quote = {};
    quote.style = CS_HREDRAW | CS_VREDRAW;
    quote.lpfnWndProc = QuoteWndProc;
    // Two extra bytes hold the one word at offset 0, the data handle that tests read with
    // GetWindowWord.
    quote.cbWndExtra = 2;
    quote.hInstance = hInstance;
    quote.hCursor = LoadCursor(0, IDC_ARROW);
    quote.lpszClassName = "PelmClient";
    ASSERT_NE(RegisterClass(&quote), 0);
}

void QuoteWindowTest::TearDown()
{
    ReleaseBitmap();
    Win16TestSetFixedPitch(0);
    PelmTest::TearDown();
}

void QuoteWindowTest::CreateWindows(INT16 x, INT16 y, INT16 width, INT16 height)
{
    hwndMain = CreateWindow("PelmTestMain", "Pelm", WS_OVERLAPPEDWINDOW, x, y, width, height, 0, 0,
                            hInstance, nullptr);
    ASSERT_NE(hwndMain, 0);
    appState.hwndMain = hwndMain;
    RECT client;
    GetClientRect(hwndMain, &client);
    // The child ID ID_QUOTEWINDOW goes in the menu argument. It is what later WM_COMMAND
    // notifications carry in wParam.
    hwndQuote = CreateWindowEx(WS_EX_NOPARENTNOTIFY, "PelmClient", "PelmClient", WS_CHILD | WS_VISIBLE,
                               0, 0, client.right, client.bottom, hwndMain, ID_QUOTEWINDOW, hInstance,
                               nullptr);
    ASSERT_NE(hwndQuote, 0);
    appState.hwndQuote = hwndQuote;

    // These values are written after WM_CREATE has run and overwrite what creation stored. Nothing
    // is measured or laid out here; MeasureAndFit does that.
    QuoteWindowData* data = Data();
    ASSERT_NE(data, nullptr);
    SetFont(&data->quoteFont, -QUOTE_HEIGHT, "Liberation Serif");
    SetFont(&data->bylineFont, -BYLINE_HEIGHT, "Liberation Sans");
    data->backgroundColour = BACKGROUND;
    data->scribeLine = 1;
    data->borderWidth = 32;
    data->borderHeight = 32;
    data->shadowWidth = 1;
}

QuoteWindowData* QuoteWindowTest::Data() const
{
    return GetQuoteData();
}

void QuoteWindowTest::SetText(const char* text)
{
    strcpy(Data()->quoteText, text);
}

void QuoteWindowTest::MeasureAndFit()
{
    MeasureLineMetrics(hwndQuote);
    FitWindowToQuote(hwndQuote);
}

RECT QuoteWindowTest::MainRect() const
{
    RECT rect;
    GetWindowRect(hwndMain, &rect);
    return rect;
}

INT16 QuoteWindowTest::FrameHeight() const
{
    RECT window, client;
    GetWindowRect(hwndMain, &window);
    GetClientRect(hwndMain, &client);
    // The client rectangle starts at 0, so client.bottom is the client height and the difference
    // is the caption, menu and frame.
    return (window.bottom - window.top) - client.bottom;
}

void QuoteWindowTest::MakeBitmap(COLORREF fill)
{
    ReleaseBitmap();
    RECT client;
    GetClientRect(hwndQuote, &client);
    HDC windowDC = GetDC(hwndQuote);
    memoryDC = CreateCompatibleDC(windowDC);
    bitmap = CreateCompatibleBitmap(windowDC, client.right, client.bottom);
    ReleaseDC(hwndQuote, windowDC);
    ASSERT_NE(memoryDC, 0);
    ASSERT_NE(bitmap, 0);
    // The previous bitmap is kept so ReleaseBitmap can select it back before deleting the context.
    oldBitmap = SelectObject(memoryDC, bitmap);
    HBRUSH brush = CreateSolidBrush(fill);
    RECT all = { 0, 0, client.right, client.bottom };
    FillRect(memoryDC, &all, brush);
    DeleteObject(brush);
}

void QuoteWindowTest::PaintToBitmap()
{
    // Any pixel still RGB(1,2,3) after PaintQuote was left untouched by the painting.
    MakeBitmap(RGB(1, 2, 3));
    PaintQuote(hwndQuote, memoryDC, Data());
}

bool QuoteWindowTest::AnyPixelOtherThan(COLORREF colour, INT16 left, INT16 top, INT16 right, INT16 bottom) const
{
    // The right and bottom edges are excluded, matching RECT conventions.
    for (INT16 y = top; y < bottom; ++y)
        for (INT16 x = left; x < right; ++x)
            if (Pixel(x, y) != colour)
                return true;
    return false;
}

void QuoteWindowTest::SizeQuoteWindow(INT16 width, INT16 height)
{
    RECT rect = { 0, 0, width, height };
    SendMessage(hwndQuote, WM_QUOTESETRECT, 0, (LPARAM)&rect);
}

COLORREF QuoteWindowTest::Pixel(INT16 x, INT16 y) const
{
    return GetPixel(memoryDC, x, y);
}

void QuoteWindowTest::ReleaseBitmap()
{
    // Handles are zeroed after release, so a second call does nothing.
    if (memoryDC) {
        SelectObject(memoryDC, oldBitmap);
        DeleteDC(memoryDC);
        memoryDC = 0;
    }
    if (bitmap) {
        DeleteObject(bitmap);
        bitmap = 0;
    }
}
