// Quote rendering: layout, window fitting, the quote window and its painting.
#pragma once

#include "core/core.h"

// The quote window's private messages.
#define WM_QUOTESETRECT (WM_USER + 0)
#define WM_QUOTESETDATA (WM_USER + 1)
#define WM_QUOTEGETDATA (WM_USER + 2)
#define WM_QUOTEREDRAW (WM_USER + 3)
#define WM_QUOTEBITMAP (WM_USER + 4)
#define WM_QUOTEMETAFILE (WM_USER + 5)
#define WM_QUOTEPICTURE (WM_USER + 6)
#define WM_QUOTETEXT (WM_USER + 8)
#define WM_QUOTESETSIZE (WM_USER + 9)

#define QUOTE_LINES 32
#define BYLINE_LINES 8
#define LAYOUT_LINE_SIZE 512

struct QuoteLayout {
    INT16 quoteCount;
    INT16 bylineCount;
    char quoteLines[QUOTE_LINES][LAYOUT_LINE_SIZE];
    char bylineLines[BYLINE_LINES][LAYOUT_LINE_SIZE];
};
static_assert(sizeof(QuoteLayout) == 20484);

extern INT16 screenLimit;

LRESULT QuoteWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
void LayOutQuote(HWND hwnd, QuoteLayout* layout, LPCSTR text);
void MeasureLineMetrics(HWND hwndQuote);
// Holds a look from outside (a document, the clipboard, a client, the settings file) within
// what the dialogs let a user choose; values already within are left as they are.
void KeepLookInBounds(QuoteWindowData* data);
void FitWindowToQuote(HWND hwnd);
BOOL ENUMWNDPROC(HWND hwnd, LPARAM lParam);
void PaintQuote(HWND hwnd, HDC hdc, QuoteWindowData* data);
void DrawBevel(HDC hdc, const RECT* rect, INT16 rings);
void DrawScribeLine(HDC hdc, const RECT* rect, INT16 offset);
// Pixels of the screen to hundredths of a millimetre (y made positive) and back (y pointing up).
void ClientToHimetric(HWND hwnd, RECT* rect);
void HimetricToDevice(HWND hwnd, RECT* rect);

// The plain text of a quote text as other programs get it: the byline on a line of its own
// after a tab, each "^" a line break, CR LF line ends. 0 for an empty quote text.
HGLOBAL RenderTextOf(LPCSTR quoteText);
// The same text written into out, which holds QUOTE_PLAIN_TEXT_SIZE bytes: every character
// expands to at most three (a forced break inside the byline gives CR, LF, tab), a final line
// end and the terminator follow, so no text is ever cut. Needs no window: --print uses it.
#define QUOTE_PLAIN_TEXT_SIZE (3 * (QUOTE_TEXT_SIZE - 1) + 2 + 1)
void ExpandQuoteText(LPCSTR quoteText, LPSTR out);

void ResetRenderingState();
