// Painting the quotation into any device context: the window's paint context, a memory
// bitmap or a metafile. Background, raised bevel, etched scribe line, quote lines left-aligned
// and byline lines right-aligned below them.
#include "rendering/rendering_private.h"
#include "resources/resources.h"

#include <cstring>

// Copies the LOGFONT, so the caller's choice is never changed. Height and width are each held to
// plus or minus MAX_FONT_HEIGHT: a document height of -5000 becomes -2048 and 3000 becomes 2048,
// while 0 keeps its default meaning.
HFONT CreateChoiceFont(const FontChoice* font)
{
    LOGFONT logFont = font->logFont;
    if (logFont.lfHeight > MAX_FONT_HEIGHT)
        logFont.lfHeight = MAX_FONT_HEIGHT;
    else if (logFont.lfHeight < -MAX_FONT_HEIGHT)
        logFont.lfHeight = -MAX_FONT_HEIGHT;
    if (logFont.lfWidth > MAX_FONT_HEIGHT)
        logFont.lfWidth = MAX_FONT_HEIGHT;
    else if (logFont.lfWidth < -MAX_FONT_HEIGHT)
        logFont.lfWidth = -MAX_FONT_HEIGHT;
    // Forcing the last byte of the face name to 0 stops CreateFontIndirect from reading past the
    // array when a LOGFONT from outside has no terminator.
    logFont.lfFaceName[LF_FACESIZE - 1] = 0;
    return CreateFontIndirect(&logFont);
}

void RestoreSelection(HDC hdc, HGDIOBJ previous)
{
    // A 0 from a failed SelectObject has nothing to restore, so the context's current object is
    // left in place.
    if (previous == 0 || (previous == 1 && !IsWin31OrLater()))
        return;
    SelectObject(hdc, previous);
}

// The bevel colours: the system's button colours from Windows 3.1 on, fixed ones before.
static COLORREF HighlightColour()
{
    return IsWin31OrLater() ? GetSysColor(COLOR_BTNHIGHLIGHT) : RGB(255, 255, 255);
}

static COLORREF ShadowColour()
{
    return IsWin31OrLater() ? GetSysColor(COLOR_BTNSHADOW) : RGB(128, 128, 128);
}

// Draws count nested one-pixel rings inward from the rectangle's edges. Each ring's left and top
// edges are drawn in the highlight colour, then its right and bottom edges in the shadow colour,
// so the area looks raised.
void DrawBevel(HDC hdc, const RECT* rect, INT16 rings)
{
    long left = rect->left, top = rect->top, right = rect->right, bottom = rect->bottom;
    // The count is unsigned; rings beyond half the smaller side would only cross the window,
    // so they are not drawn and a bevel of any width costs at most the window's size.
    long count = (WORD)rings;
    long smaller = right - left < bottom - top ? right - left : bottom - top;
    // Worked example: a 100 by 40 rectangle gives smaller 40 and limit 20, so rings of -1, read as
    // 65535, draw 20 rings. An empty or inverted rectangle gives limit 0 and draws nothing.
    long limit = smaller > 0 ? (smaller + 1) / 2 : 0;
    if (count > limit)
        count = limit;

    HPEN pen = CreatePen(PS_SOLID, 1, HighlightColour());
    HGDIOBJ oldPen = SelectObject(hdc, pen);
    for (long i = 0; i < count; ++i) {
        // MoveTo and LineTo take 16-bit coordinates, so each computed point is held within that
        // range.
        MoveTo(hdc, ClampToInt16(left + i), ClampToInt16(bottom - i - 1));
        LineTo(hdc, ClampToInt16(left + i), ClampToInt16(top + i));
        LineTo(hdc, ClampToInt16(right - i - 1), ClampToInt16(top + i));
    }
    // Each pen is deselected before DeleteObject, because GDI does not delete a pen that is still
    // selected into a context.
    RestoreSelection(hdc, oldPen);
    DeleteObject(pen);

    pen = CreatePen(PS_SOLID, 1, ShadowColour());
    oldPen = SelectObject(hdc, pen);
    for (long i = 0; i < count; ++i) {
        MoveTo(hdc, ClampToInt16(right - i - 1), ClampToInt16(top + i));
        LineTo(hdc, ClampToInt16(right - i - 1), ClampToInt16(bottom - i - 1));
        // LineTo leaves its end point unpainted, so ending at left + i - 1 paints the bottom edge
        // through column left + i, the ring's bottom-left corner.
        LineTo(hdc, ClampToInt16(left + i - 1), ClampToInt16(bottom - i - 1));
    }
    RestoreSelection(hdc, oldPen);
    DeleteObject(pen);
}

void DrawScribeLine(HDC hdc, const RECT* rect, INT16 offset)
{
    // Margins wider than the window leave no rectangle to etch.
    if (rect->right <= rect->left || rect->bottom <= rect->top)
        return;
    RECT frame = *rect;
    HBRUSH shadow = CreateSolidBrush(ShadowColour());
    HBRUSH highlight = CreateSolidBrush(HighlightColour());
    // The shadow frame is drawn first and the highlight frame is offset down and right over it.
    // Each edge then shows a dark line with a light one beside it; an offset of 1 puts the two
    // lines side by side.
    FrameRect(hdc, &frame, shadow);
    OffsetRect(&frame, offset, offset);
    FrameRect(hdc, &frame, highlight);
    OffsetRect(&frame, -offset, -offset);
    DeleteObject(shadow);
    DeleteObject(highlight);
}

static INT16 LineHeight(const RECT& rect)
{
    // The height of a measured line rectangle, used as the step between text baselines.
    return rect.bottom - rect.top;
}

// Lines whose position lies outside 16-bit coordinates cannot be on the window.
static void DrawLine(HDC hdc, long x, long y, const char* line)
{
    if (x < -32768 || x > 32767 || y < -32768 || y > 32767)
        return;
    // The length is capped at LAYOUT_LINE_SIZE - 1, so a line slot with no terminator is read no
    // further than its 512-byte field.
    TextOut(hdc, (INT16)x, (INT16)y, line, (INT16)strnlen(line, LAYOUT_LINE_SIZE - 1));
}

static void SetTextAttributes(HDC hdc, const FontChoice* font, COLORREF background, UINT align)
{
    SetTextColor(hdc, font->chooseFont.rgbColors);
    SetBkColor(hdc, background);
    // TA_BOTTOM makes each y handed to TextOut the bottom of its line, which is how PaintQuote
    // steps y. TRANSPARENT lets the background already painted show between glyphs.
    SetTextAlign(hdc, align | TA_BOTTOM);
    SetBkMode(hdc, TRANSPARENT);
}

void PaintQuote(HWND hwnd, HDC hdc, QuoteWindowData* data)
{
    if (!data)
        return;
    RECT client;
    GetClientRect(hwnd, &client);

    // The layout is a movable local block shared through layoutHandle. If it cannot be locked
    // there is nothing to paint, so the program reports it and closes the main window.
    QuoteLayout* layout = (QuoteLayout*)LocalLock(layoutHandle);
    if (!layout) {
        ErrorBox(MB_ICONHAND, IDS_NOLOCKQUOTE);
        PostMessage(appState.hwndMain, WM_CLOSE, 0, 0);
        return;
    }
    HFONT font = CreateChoiceFont(&data->quoteFont);
    // Without a font nothing more is drawn, but the layout lock is still released.
    if (!font) {
        LocalUnlock(layoutHandle);
        return;
    }
    HGDIOBJ oldFont = SelectObject(hdc, font);
    SetTextAttributes(hdc, &data->quoteFont, data->backgroundColour, TA_LEFT);

    // The outline, drawn with the current pen, falls just outside the client area.
    HBRUSH brush = CreateSolidBrush(data->backgroundColour);
    HGDIOBJ oldBrush = SelectObject(hdc, brush);
    Rectangle(hdc, -1, -1, ClampToInt16(client.right + 1L), ClampToInt16(client.bottom + 1L));
    RestoreSelection(hdc, oldBrush);
    DeleteObject(brush);

    // The bevel is drawn over the filled background, with shadowWidth rings.
    DrawBevel(hdc, &client, data->shadowWidth);

    if (data->scribeLine == 1) {
        // The scribe rectangle is inset by a third of each border. A border width of 30 and height
        // of 12 insets it 10 pixels left and right and 4 pixels top and bottom.
        long dx = data->borderWidth / 3, dy = data->borderHeight / 3;
        RECT scribe;
        SetRect(&scribe, ClampToInt16(client.left + dx), ClampToInt16(client.top + dy),
                ClampToInt16(client.right - dx), ClampToInt16(client.bottom - dy));
        DrawScribeLine(hdc, &scribe, 1);
    }

    // Counts from the layout are held to the array sizes, so 40 quote lines draw 32 and a negative
    // count draws none.
    INT16 quoteCount = layout->quoteCount < 0 ? 0 : layout->quoteCount > QUOTE_LINES ? QUOTE_LINES : layout->quoteCount;
    INT16 bylineCount = layout->bylineCount < 0 ? 0 : layout->bylineCount > BYLINE_LINES ? BYLINE_LINES : layout->bylineCount;
    long quoteHeight = LineHeight(appState.quoteLineRect);
    long x = appState.quoteLineRect.left;
    long y = quoteHeight + LineHeight(appState.borderRect);
    for (INT16 i = 0; i < quoteCount; ++i) {
        DrawLine(hdc, x, y, layout->quoteLines[i]);
        y += quoteHeight;
    }
    // Undoing the last step leaves y at the bottom of the last quote line, 50 in the example
    // above, or at the border's height when there are no quote lines.
    y -= quoteHeight;
    // The quote font is deselected and deleted before the byline font is made, so only one created
    // font is selected at a time.
    RestoreSelection(hdc, oldFont);
    DeleteObject(font);

    font = CreateChoiceFont(&data->bylineFont);
    if (!font) {
        LocalUnlock(layoutHandle);
        return;
    }
    oldFont = SelectObject(hdc, font);
    SetTextAttributes(hdc, &data->bylineFont, data->backgroundColour, TA_RIGHT);
    long bylineHeight = LineHeight(appState.bylineLineRect);
    // Byline lines are right-aligned at the quote lines' right edge.
    x = appState.quoteLineRect.right;
    if (bylineCount != 0)
        y += bylineHeight;
    for (INT16 j = 0; j < bylineCount; ++j) {
        y += bylineHeight;
        DrawLine(hdc, x, y, layout->bylineLines[j]);
    }
    RestoreSelection(hdc, oldFont);
    DeleteObject(font);
    // Every return after a successful lock unlocks the layout; this is the last one.
    LocalUnlock(layoutHandle);
}
