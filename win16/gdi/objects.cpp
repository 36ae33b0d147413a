// The object table: pens, brushes, fonts, bitmaps, stock objects, selection and deletion.
// One 16-bit handle space serves objects and device contexts, so a handle of the wrong kind
// is recognised and refused. A selected object cannot be deleted: DeleteObject fails until
// every device context (and every saved state) has let go of it.
#include "win16/gdi/gdi_private.h"
#include "win16/gdi/wmf.h"

#include <cmath>
#include <cstring>
#include <unordered_map>

namespace {

std::unordered_map<HANDLE, std::unique_ptr<GdiObject>>& Objects()
{
    static std::unordered_map<HANDLE, std::unique_ptr<GdiObject>> objects;
    return objects;
}

std::unordered_map<HANDLE, std::unique_ptr<GdiDC>>& DCs()
{
    static std::unordered_map<HANDLE, std::unique_ptr<GdiDC>> dcs;
    return dcs;
}

// Handles start well above the small numbers that stand for system colours (COLOR_x + 1)
// and are not reused soon, so a stale handle is refused rather than mistaken.
constexpr HANDLE firstHandle = 0x0100;
HANDLE nextHandle = firstHandle;

constexpr int stockCount = SYSTEM_FIXED_FONT + 1;
HGDIOBJ stockHandles[stockCount] = {};
HBITMAP defaultBitmap = 0;

// Bitmaps larger than this are refused, as a platform without the memory would.
constexpr long long maxBitmapPixels = 64ll * 1024 * 1024;

LOGFONT StockFont(INT16 height, INT16 weight, BYTE pitchAndFamily, const char* face)
{
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfCharSet = ANSI_CHARSET;
    lf.lfPitchAndFamily = pitchAndFamily;
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return lf;
}

void MakeStock()
{
    if (stockHandles[WHITE_BRUSH])
        return;
    auto brush = [](UINT style, COLORREF colour) {
        auto o = std::make_unique<GdiObject>(GdiKind::Brush);
        o->brush = LOGBRUSH{style, colour, 0};
        o->stock = true;
        return GdiAddObject(std::move(o));
    };
    auto pen = [](UINT style, COLORREF colour) {
        auto o = std::make_unique<GdiObject>(GdiKind::Pen);
        o->pen = LOGPEN{style, POINT{1, 0}, colour};
        o->stock = true;
        return GdiAddObject(std::move(o));
    };
    auto font = [](const LOGFONT& lf) {
        auto o = std::make_unique<GdiObject>(GdiKind::Font);
        o->font = lf;
        o->stock = true;
        return GdiAddObject(std::move(o));
    };
    stockHandles[WHITE_BRUSH] = brush(BS_SOLID, RGB(255, 255, 255));
    stockHandles[LTGRAY_BRUSH] = brush(BS_SOLID, RGB(192, 192, 192));
    stockHandles[GRAY_BRUSH] = brush(BS_SOLID, RGB(128, 128, 128));
    stockHandles[DKGRAY_BRUSH] = brush(BS_SOLID, RGB(64, 64, 64));
    stockHandles[BLACK_BRUSH] = brush(BS_SOLID, RGB(0, 0, 0));
    stockHandles[NULL_BRUSH] = brush(BS_NULL, 0);
    stockHandles[WHITE_PEN] = pen(PS_SOLID, RGB(255, 255, 255));
    stockHandles[BLACK_PEN] = pen(PS_SOLID, RGB(0, 0, 0));
    stockHandles[NULL_PEN] = pen(PS_NULL, 0);
    // The classic screen fonts, by their faces; the face table maps them to installed families.
    stockHandles[OEM_FIXED_FONT] = font(StockFont(12, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Terminal"));
    stockHandles[ANSI_FIXED_FONT] = font(StockFont(12, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Courier"));
    stockHandles[ANSI_VAR_FONT] = font(StockFont(12, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif"));
    stockHandles[SYSTEM_FONT] = font(StockFont(16, FW_BOLD, VARIABLE_PITCH | FF_SWISS, "System"));
    stockHandles[DEVICE_DEFAULT_FONT] = font(StockFont(16, FW_BOLD, VARIABLE_PITCH | FF_SWISS, "System"));
    stockHandles[SYSTEM_FIXED_FONT] = font(StockFont(15, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Fixedsys"));
    auto palette = std::make_unique<GdiObject>(GdiKind::Palette);
    palette->stock = true;
    stockHandles[DEFAULT_PALETTE] = GdiAddObject(std::move(palette));

    auto bitmap = std::make_unique<GdiObject>(GdiKind::Bitmap);
    bitmap->image = QImage(1, 1, QImage::Format_RGB32);
    bitmap->image.fill(0xFF000000);
    bitmap->mono = true;
    bitmap->stock = true;
    defaultBitmap = GdiAddObject(std::move(bitmap));
}

// ratio: dots per pixel, above 1 for a bitmap compatible with a high-resolution window.
HBITMAP NewBitmap(int width, int height, bool mono, qreal ratio = 1)
{
    if (width < 0 || height < 0)
        return 0;
    if (width == 0 || height == 0) {
        width = height = 1;       // an empty request gives the smallest bitmap there is
        mono = true;
    }
    if ((long long)width * height > maxBitmapPixels)
        return 0;
    auto o = std::make_unique<GdiObject>(GdiKind::Bitmap);
    if (mono)
        ratio = 1;
    o->image = QImage(int(std::ceil(width * ratio - 1e-9)), int(std::ceil(height * ratio - 1e-9)), QImage::Format_RGB32);
    if (o->image.isNull())
        return 0;
    o->image.setDevicePixelRatio(ratio);
    o->image.fill(0xFF000000);
    o->mono = mono;
    return GdiAddObject(std::move(o));
}

} // namespace

HANDLE GdiNewHandle()
{
    auto& objects = Objects();
    auto& dcs = DCs();
    for (;;) {
        HANDLE h = nextHandle;
        nextHandle = nextHandle >= 0xFFF0 ? firstHandle : HANDLE(nextHandle + 1);
        if (!objects.count(h) && !dcs.count(h))
            return h;
    }
}

HGDIOBJ GdiAddObject(std::unique_ptr<GdiObject> obj)
{
    if (Objects().size() + DCs().size() >= 0xFF00u - firstHandle)
        return 0;                 // the table is full
    HANDLE h = GdiNewHandle();
    Objects()[h] = std::move(obj);
    return h;
}

HDC GdiAddDC(std::unique_ptr<GdiDC> dc)
{
    if (Objects().size() + DCs().size() >= 0xFF00u - firstHandle)
        return 0;
    HANDLE h = GdiNewHandle();
    DCs()[h] = std::move(dc);
    return h;
}

void GdiRemoveObject(HGDIOBJ h)
{
    Objects().erase(h);
}

void GdiRemoveDC(HDC h)
{
    DCs().erase(h);
}

GdiObject* GdiFindObject(HGDIOBJ h)
{
    if (h)
        MakeStock();
    auto it = Objects().find(h);
    return it == Objects().end() ? nullptr : it->second.get();
}

GdiObject* GdiFindObject(HGDIOBJ h, GdiKind kind)
{
    GdiObject* o = GdiFindObject(h);
    return o && o->kind == kind ? o : nullptr;
}

GdiDC* GdiFindDC(HDC h)
{
    auto it = DCs().find(h);
    return it == DCs().end() ? nullptr : it->second.get();
}

void GdiRetain(HGDIOBJ h)
{
    if (GdiObject* o = GdiFindObject(h))
        ++o->selectCount;
}

void GdiRelease(HGDIOBJ h)
{
    if (GdiObject* o = GdiFindObject(h); o && o->selectCount > 0)
        --o->selectCount;
}

void GdiRetainState(const DcState& s)
{
    GdiRetain(s.pen);
    GdiRetain(s.brush);
    GdiRetain(s.font);
    GdiRetain(s.bitmap);
}

void GdiReleaseState(const DcState& s)
{
    GdiRelease(s.pen);
    GdiRelease(s.brush);
    GdiRelease(s.font);
    GdiRelease(s.bitmap);
}

HBITMAP GdiDefaultBitmap()
{
    MakeStock();
    return defaultBitmap;
}

void GdiStockReset()
{
    // Everything but the stock objects goes; DCs are gone already.
    MakeStock();
    auto& objects = Objects();
    for (auto it = objects.begin(); it != objects.end();) {
        if (it->second->stock) {
            it->second->selectCount = 0;
            it->second->selectedIn = 0;
            ++it;
        } else {
            it = objects.erase(it);
        }
    }
}

void GdiDCReset()
{
    DCs().clear();
}

HGDIOBJ GetStockObject(INT16 index)
{
    MakeStock();
    if (index < 0 || index >= stockCount)
        return 0;
    return stockHandles[index];
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h)
{
    GdiDC* dc = GdiFindDC(hdc);
    GdiObject* o = GdiFindObject(h);
    if (!dc || !o)
        return 0;
    if (dc->kind == DcKind::Metafile)
        return GdiRecordSelect(*dc, h);
    HGDIOBJ* slot = nullptr;
    switch (o->kind) {
    case GdiKind::Pen: slot = &dc->state.pen; break;
    case GdiKind::Brush: slot = &dc->state.brush; break;
    case GdiKind::Font: slot = &dc->state.font; break;
    case GdiKind::Bitmap: {
        // Only a memory DC holds a bitmap, and a bitmap lives in one memory DC at a time.
        if (dc->kind != DcKind::Memory)
            return 0;
        if (!o->stock && o->selectedIn && o->selectedIn != hdc)
            return 0;
        HBITMAP previous = dc->state.bitmap;
        if (GdiObject* old = GdiFindObject(previous); old && old->selectedIn == hdc)
            old->selectedIn = 0;
        o->selectedIn = hdc;
        dc->state.bitmap = h;
        GdiRetain(h);
        GdiRelease(previous);
        GdiRetargetRaster(dc->device.get(), &o->image, QPoint(0, 0), GdiLogicalRect(o->image), o->mono);
        return previous;
    }
    default: return 0;            // palettes and icons are not selected this way
    }
    HGDIOBJ previous = *slot;
    *slot = h;
    GdiRetain(h);
    GdiRelease(previous);
    dc->device->Note(*dc, META_SELECTOBJECT, {WORD(h)});
    return previous;
}

BOOL DeleteObject(HGDIOBJ h)
{
    GdiObject* o = GdiFindObject(h);
    if (!o || o->kind == GdiKind::Icon || o->kind == GdiKind::Metafile)
        return FALSE;
    if (o->stock)
        return TRUE;              // stock objects live for ever; deleting them is harmless
    if (o->selectCount > 0)
        return FALSE;             // still selected into a DC
    GdiRecordForget(h);
    Objects().erase(h);
    return TRUE;
}

INT16 GetObject(HGDIOBJ h, INT16 cbBuffer, void* buffer)
{
    GdiObject* o = GdiFindObject(h);
    if (!o)
        return 0;
    BITMAP bm{};
    const void* src = nullptr;
    size_t size = 0;
    switch (o->kind) {
    case GdiKind::Pen: src = &o->pen; size = sizeof(LOGPEN); break;
    case GdiKind::Brush: src = &o->brush; size = sizeof(LOGBRUSH); break;
    case GdiKind::Font: src = &o->font; size = sizeof(LOGFONT); break;
    case GdiKind::Bitmap:
        bm.bmWidth = INT16(GdiLogicalRect(o->image).width());
        bm.bmHeight = INT16(GdiLogicalRect(o->image).height());
        bm.bmPlanes = 1;
        bm.bmBitsPixel = o->mono ? 1 : 24;
        bm.bmWidthBytes = INT16(((bm.bmWidth * bm.bmBitsPixel + 15) / 16) * 2);
        src = &bm;
        size = sizeof(BITMAP);
        break;
    default: return 0;
    }
    if (!buffer)
        return INT16(size);
    if (cbBuffer <= 0)
        return 0;
    size_t n = std::min(size, size_t(cbBuffer));
    std::memcpy(buffer, src, n);
    return INT16(n);
}

HFONT CreateFontIndirect(const LOGFONT* lf)
{
    if (!lf)
        return 0;
    auto o = std::make_unique<GdiObject>(GdiKind::Font);
    o->font = *lf;
    o->font.lfFaceName[LF_FACESIZE - 1] = 0;
    return GdiAddObject(std::move(o));
}

HFONT CreateFont(INT16 height, INT16 width, INT16 escapement, INT16 orientation, INT16 weight,
                 BYTE italic, BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision,
                 BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily, LPCSTR face)
{
    LOGFONT lf{height, width, escapement, orientation, weight, italic, underline, strikeOut,
               charSet, outPrecision, clipPrecision, quality, pitchAndFamily, {}};
    if (face)
        std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}

HPEN CreatePen(INT16 style, INT16 width, COLORREF colour)
{
    LOGPEN lp{UINT(style), POINT{width, 0}, colour};
    return CreatePenIndirect(&lp);
}

HPEN CreatePenIndirect(const LOGPEN* lp)
{
    if (!lp || lp->lopnStyle > PS_INSIDEFRAME)
        return 0;
    auto o = std::make_unique<GdiObject>(GdiKind::Pen);
    o->pen = *lp;
    return GdiAddObject(std::move(o));
}

HBRUSH CreateSolidBrush(COLORREF colour)
{
    LOGBRUSH lb{BS_SOLID, colour, 0};
    return CreateBrushIndirect(&lb);
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* lb)
{
    if (!lb)
        return 0;
    if (lb->lbStyle != BS_SOLID && lb->lbStyle != BS_NULL && lb->lbStyle != BS_HATCHED)
        return 0;                 // pattern brushes are not offered
    if (lb->lbStyle == BS_HATCHED && (lb->lbHatch < HS_HORIZONTAL || lb->lbHatch > HS_DIAGCROSS))
        return 0;
    auto o = std::make_unique<GdiObject>(GdiKind::Brush);
    o->brush = *lb;
    return GdiAddObject(std::move(o));
}

HBITMAP CreateCompatibleBitmap(HDC hdc, INT16 width, INT16 height)
{
    GdiDC* dc = GdiFindDC(hdc);
    if (!dc)
        return 0;
    // Compatible with a memory DC means compatible with the bitmap it holds; with a window on a
    // high-resolution screen, as many dots for each pixel as the window has.
    QImage* pixels = dc->device ? dc->device->Surface() : nullptr;
    return NewBitmap(width, height, dc->device->Monochrome(), pixels ? pixels->devicePixelRatio() : 1);
}

HBITMAP CreateBitmap(INT16 width, INT16 height, UINT planes, UINT bitsPerPixel, const void* bits)
{
    if (planes != 1 || (bitsPerPixel != 1 && bitsPerPixel != 24 && bitsPerPixel != 32))
        return 0;
    HBITMAP h = NewBitmap(width, height, bitsPerPixel == 1);
    if (!h || !bits || width == 0 || height == 0)
        return h;
    // Rows of the classic layout: word-aligned, top row first; 1 is white in a monochrome bitmap.
    QImage& image = GdiFindObject(h)->image;
    const BYTE* p = static_cast<const BYTE*>(bits);
    int rowBytes = ((width * int(bitsPerPixel) + 15) / 16) * 2;
    for (int y = 0; y < height; ++y) {
        const BYTE* row = p + size_t(y) * rowBytes;
        QRgb* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            if (bitsPerPixel == 1) {
                bool white = row[x / 8] & (0x80 >> (x % 8));
                out[x] = white ? 0xFFFFFFFF : 0xFF000000;
            } else {
                const BYTE* px = row + x * (bitsPerPixel / 8);
                out[x] = qRgb(px[2], px[1], px[0]);
            }
        }
    }
    return h;
}

QRgb GdiToRgb(COLORREF c)
{
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

COLORREF GdiFromRgb(QRgb p)
{
    return RGB(qRed(p), qGreen(p), qBlue(p));
}

COLORREF GdiMonoColour(COLORREF c)
{
    int luminance = (GetRValue(c) * 30 + GetGValue(c) * 59 + GetBValue(c) * 11) / 100;
    return luminance >= 128 ? RGB(255, 255, 255) : RGB(0, 0, 0);
}

// Everything but the stock objects goes between tests. The screen size stays: USER sets it.
void Win16GdiResetForTests()
{
    GdiDCReset();
    GdiIconReset();
    GdiStockReset();
    GdiFontReset();
    GdiRasterReset();
}
