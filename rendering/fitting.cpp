// Window sizing and placement: the line metrics, the height the laid-out quotation needs, and
// the lift that keeps the main window's bottom on the screen (or above the desktop's icons).
#include "rendering/rendering_private.h"
#include "resources/resources.h"

INT16 screenLimit;

void ResetRenderingState()
{
    screenLimit = 0;
}

// The line height of a font: tmHeight + tmExternalLeading. False when the font cannot be made.
static BOOL MeasureLineHeight(HWND hwndQuote, const FontChoice* choice, INT16* height)
{
    HFONT font = CreateChoiceFont(choice);
    if (!font)
        return FALSE;
    HDC hdc = GetDC(hwndQuote);
    HGDIOBJ oldFont = SelectObject(hdc, font);
    TEXTMETRIC tm = {};
    GetTextMetrics(hdc, &tm);
    *height = (INT16)(tm.tmHeight + tm.tmExternalLeading);
    SelectObject(hdc, oldFont);
    ReleaseDC(hwndQuote, hdc);
    DeleteObject(font);
    return TRUE;
}

void MeasureLineMetrics(HWND hwndQuote)
{
    QuoteWindowData* data = GetQuoteData();
    if (!data)
        return;
    RECT quoteClient;
    GetClientRect(hwndQuote, &quoteClient);
    INT16 width = quoteClient.right;

    RECT mainClient;
    GetWindowRect(appState.hwndMain, &appState.frameExtraRect);
    GetClientRect(appState.hwndMain, &mainClient);
    appState.frameExtraRect.right -= mainClient.right;
    appState.frameExtraRect.bottom -= mainClient.bottom;

    INT16 height;
    if (MeasureLineHeight(hwndQuote, &data->quoteFont, &height)) {
        SetRect(&appState.borderRect, 0, 0, data->borderWidth, data->borderHeight);
        SetRect(&appState.quoteLineRect, data->borderWidth, 0, width - data->borderWidth, height);
    }
    if (MeasureLineHeight(hwndQuote, &data->bylineFont, &height)) {
        INT16 border = appState.borderRect.right;
        SetRect(&appState.bylineLineRect, border, 0, width - border, height);
    }
}

// The ranges of the options dialog's fields; font heights as far as the font chooser reaches.
#define MAX_BORDER 128
#define MAX_SHADOW 16
#define MAX_FONT_WEIGHT 1000

// The record is packed: its fields are bounded by value.
static INT16 Within(INT16 value, INT16 minimum, INT16 maximum)
{
    return value < minimum ? minimum : value > maximum ? maximum : value;
}

static void KeepFontInBounds(FontChoice* font)
{
    LOGFONT& lf = font->logFont;
    lf.lfHeight = Within(lf.lfHeight, -MAX_FONT_HEIGHT, MAX_FONT_HEIGHT);
    lf.lfWidth = Within(lf.lfWidth, -MAX_FONT_HEIGHT, MAX_FONT_HEIGHT);
    lf.lfWeight = Within(lf.lfWeight, 0, MAX_FONT_WEIGHT);
}

void KeepLookInBounds(QuoteWindowData* data)
{
    KeepFontInBounds(&data->quoteFont);
    KeepFontInBounds(&data->bylineFont);
    data->borderWidth = Within(data->borderWidth, 0, MAX_BORDER);
    data->borderHeight = Within(data->borderHeight, 0, MAX_BORDER);
    data->shadowWidth = Within(data->shadowWidth, 0, MAX_SHADOW);
}

// The height the laid-out lines need between the borders, with an empty line between quote
// and byline. Held within 0 to 32767: a document may carry any margin or font height.
static INT16 ContentHeight(const QuoteLayout* layout)
{
    long border = appState.borderRect.bottom - appState.borderRect.top;
    long quoteHeight = appState.quoteLineRect.bottom - appState.quoteLineRect.top;
    long bylineHeight = appState.bylineLineRect.bottom - appState.bylineLineRect.top;
    long quoteLines = layout->quoteCount < 1 ? 1 : layout->quoteCount;
    long height = border + quoteHeight * quoteLines + border;
    if (layout->bylineCount != 0)
        height += bylineHeight * (layout->bylineCount + 1);
    return ClampToInt16(height < 0 ? 0 : height);
}

BOOL ENUMWNDPROC(HWND hwnd, LPARAM lParam)
{
    if (lParam != 0)
        return TRUE;
    if (hwnd == 0)
        return FALSE;
    if (IsIconic(hwnd) && IsWindowVisible(hwnd)) {
        RECT rect;
        GetWindowRect(hwnd, &rect);
        if (rect.top < screenLimit)
            screenLimit = rect.top;
    }
    return TRUE;
}

void FitWindowToQuote(HWND hwnd)
{
    QuoteWindowData* data = GetQuoteData();
    if (!data)
        return;
    HDC hdc = GetDC(hwnd);
    QuoteLayout* layout = (QuoteLayout*)LocalLock(layoutHandle);
    if (!layout) {
        ErrorBox(MB_ICONHAND, IDS_NOLOCKQUOTE);
        ReleaseDC(hwnd, hdc);
        return;
    }
    LayOutQuote(hwnd, layout, data->quoteText);
    SetRect(&appState.contentRect, appState.contentRect.left, 0, appState.contentRect.right,
            ContentHeight(layout));
    LocalUnlock(layoutHandle);

    HFONT font = CreateChoiceFont(&data->quoteFont);
    if (!font) {
        ReleaseDC(hwnd, hdc);
        return;
    }
    HGDIOBJ oldFont = SelectObject(hdc, font);
    HWND hwndMain = appState.hwndMain;

    if (IsZoomed(hwndMain)) {
        // A maximised window keeps its size; the new layout is only painted.
        InvalidateRect(hwndMain, 0, TRUE);
        SelectObject(hdc, oldFont);
        ReleaseDC(hwnd, hdc);
        DeleteObject(font);
        return;
    }

    RECT home;
    GetWindowRect(hwndMain, &home);
    INT16 x = home.left;
    INT16 width = home.right - home.left;
    // However tall the quotation, the window is never taller than the screen: its bottom is
    // cut off, its caption and frame stay on the screen.
    INT16 screenHeight = GetDeviceCaps(hdc, VERTRES);
    long frameHeight = appState.frameExtraRect.bottom - appState.frameExtraRect.top;
    long wanted = frameHeight + appState.contentRect.bottom;
    INT16 height = ClampToInt16(wanted < 0 ? 0 : wanted > screenHeight ? screenHeight : wanted);
    // A home whose top is off the screen (a window dragged there, a place from a damaged file)
    // becomes the nearest one on it: the caption must stay within reach, and so must the
    // place saved at closing.
    long y = (long)home.top - verticalShift;
    if (y < 0)
        y = 0;
    else if (y >= screenHeight)
        y = screenHeight - height;

    verticalShift = 0;
    screenLimit = screenHeight;
    if (appState.avoidIcons) {
        // Here the desktop's panels and docks sit where icons did: stay above them as well.
        RECT work;
        if (SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0) && work.bottom < screenLimit)
            screenLimit = work.bottom;
        EnumWindows(ENUMWNDPROC, 0);
    }

    // Lifted just enough for the bottom to touch the limit, but never above the screen's top:
    // a window taller than the space above the limit goes to the top row.
    if (y + height > screenLimit) {
        long top = (long)screenLimit - height;
        if (top < 0)
            top = 0;
        if (top < y) {
            verticalShift = (INT16)(top - y);
            y = top;
        }
    }

    SelectObject(hdc, oldFont);
    ReleaseDC(hwnd, hdc);
    DeleteObject(font);

    fitInProgress = 1;
    SetWindowPos(hwndMain, 0, x, (INT16)y, width, height, SWP_NOZORDER);
    fitInProgress = 0;

    // An unchanged place and size causes no repaint of its own.
    if (x == home.left && y == home.top && width == home.right - home.left &&
        height == home.bottom - home.top)
        InvalidateRect(hwndMain, 0, TRUE);
}
