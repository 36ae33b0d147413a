// The quote window: the child that fills the main window's client area, owns QuoteWindowData
// and the layout block, paints the quotation and answers the private messages.
#include "rendering/rendering_private.h"
#include "resources/resources.h"

#include <cstring>

#define QUOTE_DATA_WORD 0

// The record's far pointer is opaque here: 0 stands for the LOGFONT beside it, as start-up
// fills it, so an image handed out never carries an address of this run.
void PointChooseFontAtLogFont(FontChoice* font)
{
    font->chooseFont.lpLogFont = 0;
}

static QuoteWindowData* LockQuoteData(HWND hwnd)
{
    HLOCAL block = GetWindowWord(hwnd, QUOTE_DATA_WORD);
    return block ? (QuoteWindowData*)LocalLock(block) : nullptr;
}

static void UnlockQuoteData(HWND hwnd)
{
    HLOCAL block = GetWindowWord(hwnd, QUOTE_DATA_WORD);
    if (block)
        LocalUnlock(block);
}

// Resizes the window in place to a rectangle's width and height.
static void ResizeToRect(HWND hwnd, const RECT* rect)
{
    long width = (long)rect->right - rect->left;
    long height = (long)rect->bottom - rect->top;
    SetWindowPos(hwnd, 0, 0, 0, ClampToInt16(width < 0 ? 0 : width),
                 ClampToInt16(height < 0 ? 0 : height), SWP_NOZORDER | SWP_NOMOVE);
}

// Tells the main window that the quote window changed its own size.
static void NotifySizeChanged(HWND hwnd)
{
    SendMessage(GetParent(hwnd), WM_COMMAND, ID_QUOTEWINDOW, MAKELPARAM(hwnd, QN_SIZECHANGED));
}

// A font height scaled with the window's width. A height never scales to 0, which would mean
// the default size, and never wraps around in 16 bits.
static INT16 ScaledFontHeight(INT16 height, long newWidth, long oldWidth)
{
    long scaled = (long)height * newWidth / oldWidth;
    if (scaled == 0 && height != 0)
        scaled = height < 0 ? -1 : 1;
    return ClampToInt16(scaled);
}

static LRESULT OnNcCreate(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    HLOCAL block = LocalAlloc(LPTR, sizeof(QuoteWindowData));
    if (!block)
        return 0;
    SetWindowWord(hwnd, QUOTE_DATA_WORD, block);
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

static LRESULT OnCreate(HWND hwnd)
{
    QuoteWindowData* data = LockQuoteData(hwnd);
    if (data) {
        GetClientRect(hwnd, &data->windowRect);
        data->formatNumber = 2;
        data->formatReserved = 0;
        UnlockQuoteData(hwnd);
    }
    LocalCompact(sizeof(QuoteLayout));
    layoutHandle = LocalAlloc(LHND, sizeof(QuoteLayout));
    if (!layoutHandle) {
        ErrorBox(MB_ICONHAND, IDS_NOMEMQUOTE);
        PostMessage(appState.hwndMain, WM_CLOSE, 0, 0);
    }
    return 0;
}

static LRESULT OnPaint(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    QuoteWindowData* data = LockQuoteData(hwnd);
    if (data) {
        data->paintedFlag = 1;
        PaintQuote(hwnd, hdc, data);
        UnlockQuoteData(hwnd);
    }
    EndPaint(hwnd, &ps);
    return 0;
}

// Black is left to the painting itself, which covers the whole client area anyway.
static LRESULT OnEraseBackground(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    QuoteWindowData* data = LockQuoteData(hwnd);
    COLORREF colour = data ? data->backgroundColour : 0;
    if (data)
        UnlockQuoteData(hwnd);
    if (colour == 0)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    RECT client;
    GetClientRect(hwnd, &client);
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect((HDC)wParam, &client, brush);
    DeleteObject(brush);
    return 1;
}

static LRESULT OnNcDestroy(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    HLOCAL block = GetWindowWord(hwnd, QUOTE_DATA_WORD);
    if (block) {
        LocalFree(block);
        SetWindowWord(hwnd, QUOTE_DATA_WORD, 0);
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

static void OnSetRect(HWND hwnd, QuoteWindowData* data, WPARAM notify, const RECT* rect)
{
    data->windowRect = *rect;
    ResizeToRect(hwnd, rect);
    if (notify)
        NotifySizeChanged(hwnd);
    InvalidateRect(hwnd, 0, TRUE);
}

static void OnSetData(HWND hwnd, QuoteWindowData* data, const QuoteWindowData* image)
{
    memmove(data, image, sizeof(QuoteWindowData));
    PointChooseFontAtLogFont(&data->quoteFont);
    PointChooseFontAtLogFont(&data->bylineFont);
    MeasureLineMetrics(hwnd);
    FitWindowToQuote(hwnd);
}

// The fonts follow the width: an embedding client that makes the picture twice as wide gets
// text twice as large. Without a width to scale from (or to), the fonts stay as they are.
static void OnSetSize(HWND hwnd, QuoteWindowData* data, WPARAM notify, const RECT* rect)
{
    long oldWidth = (long)data->windowRect.right - data->windowRect.left;
    long newWidth = (long)rect->right - rect->left;
    if (oldWidth > 0 && newWidth > 0) {
        LOGFONT& quote = data->quoteFont.logFont;
        LOGFONT& byline = data->bylineFont.logFont;
        quote.lfHeight = ScaledFontHeight(quote.lfHeight, newWidth, oldWidth);
        byline.lfHeight = ScaledFontHeight(byline.lfHeight, newWidth, oldWidth);
    }
    data->windowRect = *rect;
    ResizeToRect(hwnd, rect);
    if (notify)
        NotifySizeChanged(hwnd);
    InvalidateRect(hwnd, 0, TRUE);
}

// What a screen reader reads: the lines as painted, and the byline after an empty line.
static LRESULT OnGetAccText(LPSTR buffer, WPARAM size)
{
    QuoteLayout* layout = (buffer && size > 0 && layoutHandle) ? (QuoteLayout*)LocalLock(layoutHandle) : nullptr;
    if (!layout)
        return 0;
    size_t used = 0;
    auto add = [&](const char* text) {
        size_t n = strnlen(text, LAYOUT_LINE_SIZE);
        while (n > 0 && text[n - 1] == ' ')
            n--;   // the space where a line was broken
        n = n < size - 1 - used ? n : size - 1 - used;
        memcpy(buffer + used, text, n);
        used += n;
    };
    for (INT16 i = 0; i < layout->quoteCount && i < QUOTE_LINES; i++) {
        add(i ? "\n" : "");
        add(layout->quoteLines[i]);
    }
    for (INT16 i = 0; i < layout->bylineCount && i < BYLINE_LINES; i++) {
        add(i ? "\n" : "\n\n");
        add(layout->bylineLines[i]);
    }
    buffer[used] = 0;
    LocalUnlock(layoutHandle);
    return (LRESULT)used;
}

// The messages that hand over a pointer in lParam; the renderings carry none.
static bool CarriesPointer(UINT msg)
{
    return msg == WM_QUOTESETRECT || msg == WM_QUOTESETDATA || msg == WM_QUOTEGETDATA ||
           msg == WM_QUOTESETSIZE;
}

// The private messages, WM_USER and above; numbers without a meaning answer 0.
static LRESULT OnPrivateMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_QUOTEREDRAW) {
        InvalidateRect(hwnd, 0, TRUE);
        UpdateWindow(hwnd);
        return 0;
    }
    if (CarriesPointer(msg) && lParam == 0)
        return 0;
    QuoteWindowData* data = LockQuoteData(hwnd);
    if (!data)
        return 0;
    LRESULT result = 0;
    switch (msg) {
    case WM_QUOTESETRECT:
        OnSetRect(hwnd, data, wParam, (const RECT*)lParam);
        break;
    case WM_QUOTESETDATA:
        OnSetData(hwnd, data, (const QuoteWindowData*)lParam);
        break;
    case WM_QUOTEGETDATA:
        memmove((void*)lParam, data, sizeof(QuoteWindowData));
        break;
    case WM_QUOTEBITMAP:
        result = RenderQuoteBitmap(hwnd, data);
        break;
    case WM_QUOTEMETAFILE:
        result = RenderQuoteMetaFile(hwnd, data);
        break;
    case WM_QUOTEPICTURE:
        result = RenderQuotePicture(hwnd);
        break;
    case WM_QUOTETEXT:
        result = RenderQuoteText(hwnd, data);
        break;
    case WM_QUOTESETSIZE:
        OnSetSize(hwnd, data, wParam, (const RECT*)lParam);
        break;
    }
    UnlockQuoteData(hwnd);
    return result;
}

LRESULT QuoteWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_NCCREATE:
        return OnNcCreate(hwnd, msg, wParam, lParam);
    case WM_CREATE:
        return OnCreate(hwnd);
    case WM_PAINT:
        return OnPaint(hwnd);
    case WM_ERASEBKGND:
        return OnEraseBackground(hwnd, msg, wParam, lParam);
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        SendMessage(GetParent(hwnd), msg, wParam, lParam);
        return 0;
    case WM_NCDESTROY:
        return OnNcDestroy(hwnd, msg, wParam, lParam);
    case WM_GETACCTEXT:
        return OnGetAccText((LPSTR)lParam, wParam);
    }
    if (msg >= WM_USER)
        return OnPrivateMessage(hwnd, msg, wParam, lParam);
    return DefWindowProc(hwnd, msg, wParam, lParam);
}
