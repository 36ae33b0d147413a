// Rendering internals shared by the layout, the fitting and the painting.
#pragma once

#include "rendering/rendering.h"

// The largest character height (either sign) a quote or byline font is made with; documents
// may carry any 16-bit value, and a glyph taller than any screen only costs time and memory.
#define MAX_FONT_HEIGHT 2048

// A font from a FontChoice's LOGFONT, with its height bounded and its face name terminated.
HFONT CreateChoiceFont(const FontChoice* font);

// Selects the object a drawing replaced back into the context; a metafile context before
// Windows 3.1 answers a selection with 1 instead of an object, which is not selected back.
void RestoreSelection(HDC hdc, HGDIOBJ previous);

// Points the font dialog record of a FontChoice at its own LOGFONT.
void PointChooseFontAtLogFont(FontChoice* font);

// A value held within the range of a 16-bit signed number.
inline INT16 ClampToInt16(long value)
{
    return (INT16)(value < -32768 ? -32768 : value > 32767 ? 32767 : value);
}

// The renderings for other programs; the caller owns what it receives.
HBITMAP RenderQuoteBitmap(HWND hwnd, QuoteWindowData* data);
HMETAFILE RenderQuoteMetaFile(HWND hwnd, QuoteWindowData* data);
HGLOBAL RenderQuotePicture(HWND hwnd);
HGLOBAL RenderQuoteText(HWND hwnd, const QuoteWindowData* data);
