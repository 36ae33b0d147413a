// Lines, shapes, pixels and blits: the checked entry points in front of the DC's device.
// FillRect, FrameRect and InvertRect are pattern blits with a brush, as the platform built
// them, so a recording device sees them as such.
#include "win16/gdi/gdi_private.h"

BOOL LineTo(HDC hdc, INT16 x, INT16 y)
{
    // Every entry point looks up the handle first, and an unknown DC gives FALSE (or CLR_INVALID
    // for the pixel calls) without reaching any device.
    GdiDC* dc = GdiFindDC(hdc);
    return dc ? dc->device->LineTo(*dc, x, y) : FALSE;
}

BOOL Rectangle(HDC hdc, INT16 left, INT16 top, INT16 right, INT16 bottom)
{
    GdiDC* dc = GdiFindDC(hdc);
    return dc ? dc->device->Rectangle(*dc, left, top, right, bottom) : FALSE;
}

BOOL Ellipse(HDC hdc, INT16 left, INT16 top, INT16 right, INT16 bottom)
{
    GdiDC* dc = GdiFindDC(hdc);
    return dc ? dc->device->Ellipse(*dc, left, top, right, bottom) : FALSE;
}

BOOL PatBlt(HDC hdc, INT16 x, INT16 y, INT16 w, INT16 h, DWORD rop)
{
    GdiDC* dc = GdiFindDC(hdc);
    return dc ? dc->device->PatBlt(*dc, x, y, w, h, rop) : FALSE;
}

BOOL BitBlt(HDC dst, INT16 x, INT16 y, INT16 w, INT16 h, HDC src, INT16 xSrc, INT16 ySrc, DWORD rop)
{
    GdiDC* dc = GdiFindDC(dst);
    if (!dc)
        return FALSE;
    // A zero source handle is passed on as a null source for raster operations that read none, but
    // a nonzero handle that names no DC fails outright.
    GdiDC* from = src ? GdiFindDC(src) : nullptr;
    if (src && !from)
        return FALSE;
    // BitBlt is a StretchBlt whose source size equals its destination size, so devices implement
    // only the stretching form.
    return dc->device->StretchBlt(*dc, x, y, w, h, from, xSrc, ySrc, w, h, rop);
}

BOOL StretchBlt(HDC dst, INT16 x, INT16 y, INT16 w, INT16 h, HDC src, INT16 xSrc, INT16 ySrc,
                INT16 wSrc, INT16 hSrc, DWORD rop)
{
    GdiDC* dc = GdiFindDC(dst);
    if (!dc)
        return FALSE;
    GdiDC* from = src ? GdiFindDC(src) : nullptr;
    if (src && !from)
        return FALSE;
    return dc->device->StretchBlt(*dc, x, y, w, h, from, xSrc, ySrc, wSrc, hSrc, rop);
}

COLORREF SetPixel(HDC hdc, INT16 x, INT16 y, COLORREF colour)
{
    GdiDC* dc = GdiFindDC(hdc);
    // The top byte of the colour is cleared before the device sees it, so 0x01FF0000 arrives as
    // 0x00FF0000.
    return dc ? dc->device->SetPixel(*dc, x, y, colour & 0x00FFFFFF) : CLR_INVALID;
}

COLORREF GetPixel(HDC hdc, INT16 x, INT16 y)
{
    GdiDC* dc = GdiFindDC(hdc);
    return dc ? dc->device->GetPixel(*dc, x, y) : CLR_INVALID;
}

namespace {

// Width of a rectangle edge in 16 bits, as the platform computed it.
INT16 Span(INT16 a, INT16 b)
{
    // The difference wraps to 16 bits: from -32768 to 32767 gives 65535, which becomes -1.
    return INT16(b - a);
}

// PatBlt with the given brush selected for the duration.
bool BrushBlits(HDC hdc, HBRUSH brush, std::initializer_list<RECT> parts)
{
    // The brush is checked before selecting it, so a handle of another kind fails without touching
    // the DC's selection.
    if (!GdiFindObject(brush, GdiKind::Brush))
        return false;
    // SelectObject gives back the brush it replaced, and 0 means nothing was selected, so nothing
    // is drawn.
    HGDIOBJ old = SelectObject(hdc, brush);
    if (!old)
        return false;
    for (const RECT& r : parts)
        PatBlt(hdc, r.left, r.top, Span(r.left, r.right), Span(r.top, r.bottom), PATCOPY);
    // Restoring the previous brush leaves the caller's selection as it was before the call.
    SelectObject(hdc, old);
    return true;
}

} // namespace

INT16 FillRect(HDC hdc, const RECT* rect, HBRUSH brush)
{
    if (!GdiFindDC(hdc) || !rect)
        return 0;
    // An empty or inverted rectangle succeeds with nothing drawn, before the brush is even
    // checked.
    if (rect->right <= rect->left || rect->bottom <= rect->top)
        return 1;
    return BrushBlits(hdc, brush, {*rect}) ? 1 : 0;
}

INT16 FrameRect(HDC hdc, const RECT* rect, HBRUSH brush)
{
    if (!GdiFindDC(hdc) || !rect)
        return 0;
    const RECT& r = *rect;
    if (r.right <= r.left || r.bottom <= r.top)
        return 1;
    // Top and bottom rows across the whole width, then the sides between them.
    RECT top{r.left, r.top, r.right, INT16(r.top + 1)};
    RECT bottom{r.left, INT16(r.bottom - 1), r.right, r.bottom};
    RECT left{r.left, INT16(r.top + 1), INT16(r.left + 1), INT16(r.bottom - 1)};
    RECT right{INT16(r.right - 1), INT16(r.top + 1), r.right, INT16(r.bottom - 1)};
    // In a one-row rectangle the top and bottom rows are the same row, and the sides are inverted.
    // For top 5 and bottom 6 the sides run from 6 to 5, so only the top row is drawn.
    if (r.bottom - r.top == 1)
        return BrushBlits(hdc, brush, {top}) ? 1 : 0;
    return BrushBlits(hdc, brush, {top, bottom, left, right}) ? 1 : 0;
}

void InvertRect(HDC hdc, const RECT* rect)
{
    if (!GdiFindDC(hdc) || !rect)
        return;
    // DSTINVERT only inverts the destination and uses no brush, so nothing is selected. The
    // rectangle is passed on without an emptiness check.
    PatBlt(hdc, rect->left, rect->top, Span(rect->left, rect->right), Span(rect->top, rect->bottom), DSTINVERT);
}

// ---- Rectangles and points (16-bit arithmetic, wrapping as the platform's did) ----

void SetRect(RECT* r, INT16 left, INT16 top, INT16 right, INT16 bottom)
{
    if (r)
        *r = RECT{left, top, right, bottom};
}

void SetRectEmpty(RECT* r)
{
    if (r)
        *r = RECT{0, 0, 0, 0};
}

void CopyRect(RECT* dst, const RECT* src)
{
    if (dst && src)
        *dst = *src;
}

void OffsetRect(RECT* r, INT16 dx, INT16 dy)
{
    if (!r)
        return;
    // Each edge wraps in 16 bits: left 32760 moved by 10 becomes -32766.
    r->left = INT16(r->left + dx);
    r->right = INT16(r->right + dx);
    r->top = INT16(r->top + dy);
    r->bottom = INT16(r->bottom + dy);
}

void InflateRect(RECT* r, INT16 dx, INT16 dy)
{
    if (!r)
        return;
    // A negative dx or dy shrinks the rectangle, and shrinking past its centre leaves it inverted
    // rather than clamped.
    r->left = INT16(r->left - dx);
    r->right = INT16(r->right + dx);
    r->top = INT16(r->top - dy);
    r->bottom = INT16(r->bottom + dy);
}

BOOL IsRectEmpty(const RECT* r)
{
    // A null pointer counts as empty, as does any rectangle with zero or negative width or height.
    return !r || r->right <= r->left || r->bottom <= r->top;
}

BOOL IntersectRect(RECT* dst, const RECT* a, const RECT* b)
{
    if (!dst || !a || !b)
        return FALSE;
    // The overlap is built in a local first, so dst may be the same as a or b. For example,
    // (0,0,10,10) and (5,5,20,20) give (5,5,10,10).
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
           std::min(a->bottom, b->bottom)};
    if (IsRectEmpty(&r)) {
        // Disjoint inputs leave dst zeroed rather than unchanged. For example, (0,0,10,10) and
        // (20,0,30,10) give left 20 and right 10, which is empty.
        SetRectEmpty(dst);
        return FALSE;
    }
    *dst = r;
    return TRUE;
}

BOOL UnionRect(RECT* dst, const RECT* a, const RECT* b)
{
    if (!dst || !a || !b)
        return FALSE;
    // Empty inputs take no part in the union, so (0,0,0,0) united with (5,5,10,10) gives
    // (5,5,10,10), not (0,0,10,10).
    bool emptyA = IsRectEmpty(a), emptyB = IsRectEmpty(b);
    if (emptyA && emptyB) {
        SetRectEmpty(dst);
        return FALSE;
    }
    if (emptyA) {
        *dst = *b;
        return TRUE;
    }
    if (emptyB) {
        *dst = *a;
        return TRUE;
    }
    *dst = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                std::max(a->bottom, b->bottom)};
    return TRUE;
}

BOOL PtInRect(const RECT* r, POINT pt)
{
    // The right and bottom edges are excluded, so (0,0,10,10) contains (9,9) but not (10,5).
    return r && pt.x >= r->left && pt.x < r->right && pt.y >= r->top && pt.y < r->bottom;
}

BOOL EqualRect(const RECT* a, const RECT* b)
{
    // A null pointer never compares equal, not even to another null pointer.
    return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

// ---- System colours: the classic default scheme ----

COLORREF GetSysColor(INT16 index)
{
    // The colours are found by their position in this table, so the entries must stay in the order
    // of the COLOR_ indexes, from 0 to 20.
    static const COLORREF colours[] = {
        RGB(192, 192, 192),   // COLOR_SCROLLBAR
        RGB(192, 192, 192),   // COLOR_BACKGROUND
        RGB(0, 0, 128),       // COLOR_ACTIVECAPTION
        RGB(255, 255, 255),   // COLOR_INACTIVECAPTION
        RGB(255, 255, 255),   // COLOR_MENU
        RGB(255, 255, 255),   // COLOR_WINDOW
        RGB(0, 0, 0),         // COLOR_WINDOWFRAME
        RGB(0, 0, 0),         // COLOR_MENUTEXT
        RGB(0, 0, 0),         // COLOR_WINDOWTEXT
        RGB(255, 255, 255),   // COLOR_CAPTIONTEXT
        RGB(192, 192, 192),   // COLOR_ACTIVEBORDER
        RGB(192, 192, 192),   // COLOR_INACTIVEBORDER
        RGB(255, 255, 232),   // COLOR_APPWORKSPACE
        RGB(0, 0, 128),       // COLOR_HIGHLIGHT
        RGB(255, 255, 255),   // COLOR_HIGHLIGHTTEXT
        RGB(192, 192, 192),   // COLOR_BTNFACE
        RGB(128, 128, 128),   // COLOR_BTNSHADOW
        RGB(128, 128, 128),   // COLOR_GRAYTEXT
        RGB(0, 0, 0),         // COLOR_BTNTEXT
        RGB(0, 0, 0),         // COLOR_INACTIVECAPTIONTEXT
        RGB(255, 255, 255),   // COLOR_BTNHIGHLIGHT
    };
    // Any index outside the 21 entries gives 0, which is black.
    if (index < 0 || index >= INT16(sizeof colours / sizeof colours[0]))
        return 0;
    return colours[index];
}
