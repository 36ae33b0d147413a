// Device contexts: creation, attributes, saved states, mapping modes and device capabilities.
#include "win16/gdi/gdi_private.h"
#include "win16/gdi/wmf.h"

#include <cstring>
#include <strings.h>

namespace {

// Screen size in pixels, used for display contexts, for HORZSIZE and VERTSIZE, and as the fallback
// extent when no monitor is found; GdiSetScreenSize changes it only when both values are positive.
INT16 screenWidth = 1024;
INT16 screenHeight = 768;

// Dots per inch on both axes: the fixed mapping modes map one inch of logical units onto this many
// pixels, and GetDeviceCaps reports it as LOGPIXELSX and LOGPIXELSY.
constexpr int logPixels = 96;

// Every new context starts with the black pen, white brush and system font stock objects; all
// other fields keep DcState's own defaults.
DcState DefaultState()
{
    DcState s;
    s.pen = GetStockObject(BLACK_PEN);
    s.brush = GetStockObject(WHITE_BRUSH);
    s.font = GetStockObject(SYSTEM_FONT);
    return s;
}

// The state is retained once here, and ForgetDC releases it later. A bitmap is marked as selected
// only if the context was actually added and the bitmap is not a stock object, since stock bitmaps
// carry no owner.
HDC NewDC(DcKind kind, std::unique_ptr<GdiDevice> device, HBITMAP bitmap)
{
    auto dc = std::make_unique<GdiDC>();
    dc->kind = kind;
    dc->state = DefaultState();
    dc->state.bitmap = bitmap;
    dc->device = std::move(device);
    GdiRetainState(dc->state);
    HDC h = GdiAddDC(std::move(dc));
    if (h && bitmap)
        if (GdiObject* b = GdiFindObject(bitmap); b && !b->stock)
            b->selectedIn = h;
    return h;
}

// Releases every saved state as well as the current one, matching the retains taken by NewDC and
// SaveDC. The bitmap's owner is cleared only if it still points at this context.
void ForgetDC(HDC h, GdiDC* dc)
{
    for (const DcState& s : dc->saved)
        GdiReleaseState(s);
    GdiReleaseState(dc->state);
    if (GdiObject* b = GdiFindObject(dc->state.bitmap); b && b->selectedIn == h)
        b->selectedIn = 0;
}

// No check on the kind of context is made here: DeleteDC and GdiDeleteSurfaceDC decide which kinds
// may reach it.
void DeleteAnyDC(HDC h)
{
    GdiDC* dc = GdiFindDC(h);
    if (!dc)
        return;
    ForgetDC(h, dc);
    GdiRemoveDC(h);
}

// Rounds num / den to the nearest integer, halves away from zero, as MulDiv does.
long long RoundDiv(__int128 num, __int128 den)
{
    // Making the denominator positive lets the sign of num alone pick the branch: 5/2 gives
    // (10+2)/4 = 3, and -5/2 gives -((10+2)/4) = -3.
    if (den < 0) {
        num = -num;
        den = -den;
    }
    if (num >= 0)
        return (long long)((2 * num + den) / (2 * den));
    return -(long long)((-2 * num + den) / (2 * den));
}

// The fixed mapping modes: logical units per inch (window) against 96 pixels (viewport),
// with the y axis pointing up.
bool FixedMode(INT16 mode, INT16* unitsPerInch)
{
    // MM_LOMETRIC's 254 is tenths of a millimetre per inch, and MM_TWIPS's 1440 is twips per inch.
    switch (mode) {
    case MM_LOMETRIC: *unitsPerInch = 254; return true;
    case MM_HIMETRIC: *unitsPerInch = 2540; return true;
    case MM_LOENGLISH: *unitsPerInch = 100; return true;
    case MM_HIENGLISH: *unitsPerInch = 1000; return true;
    case MM_TWIPS: *unitsPerInch = 1440; return true;
    default: return false;
    }
}

// MM_ISOTROPIC keeps one unit the same size on both axes: the larger viewport extent shrinks.
void FixIsotropic(DcState& s)
{
    if (s.mapMode != MM_ISOTROPIC)
        return;
    // Absolute values are compared so that each axis's direction survives, and the sign is put
    // back on whichever extent shrinks.
    long long wx = std::abs(s.windowExt.x), wy = std::abs(s.windowExt.y);
    long long vx = std::abs(s.viewportExt.x), vy = std::abs(s.viewportExt.y);
    // A zero extent leaves the state as it is, which also keeps RoundDiv from dividing by zero.
    if (!wx || !wy || !vx || !vy)
        return;
    // compare vx/wx with vy/wy
    if (vx * wy > vy * wx) {
        // With a window of 100x100 and a viewport of 400x200, 40000 is greater than 20000, so x
        // shrinks to 200*100/100 = 200, giving a 200x200 viewport.
        long long nx = RoundDiv(__int128(vy) * wx, wy);
        s.viewportExt.x = INT16(s.viewportExt.x < 0 ? -nx : nx);
    } else if (vx * wy < vy * wx) {
        // The mirror case, where y is the larger extent and is brought down to vx*wy/wx.
        long long ny = RoundDiv(__int128(vx) * wy, wx);
        s.viewportExt.y = INT16(s.viewportExt.y < 0 ? -ny : ny);
    }
}

// Saturates instead of wrapping, so 40000 becomes 32767 rather than a negative value.
INT16 Clamp16(long long v)
{
    return INT16(std::clamp<long long>(v, -32768, 32767));
}

} // namespace

// ---- The seams for USER ----

HDC GdiCreateSurfaceDC(QImage* surface, QPoint origin, const QRect& clip)
{
    // A null or empty surface gets no context, and 0 is returned as the handle.
    if (!surface || surface->isNull())
        return 0;
    // A surface context has no bitmap, so no selected-bitmap bookkeeping applies to it.
    return NewDC(DcKind::Surface, GdiMakeRasterDevice(surface, origin, clip, false), 0);
}

void GdiDeleteSurfaceDC(HDC hdc)
{
    // Only surface contexts are deleted here; every other kind goes through DeleteDC.
    GdiDC* dc = GdiFindDC(hdc);
    if (dc && dc->kind == DcKind::Surface)
        DeleteAnyDC(hdc);
}

void GdiSetSurfaceClip(HDC hdc, const QRect& clip)
{
    GdiDC* dc = GdiFindDC(hdc);
    if (dc && dc->kind == DcKind::Surface)
        GdiSetRasterClip(dc->device.get(), clip);
}

void GdiSetScreenSize(INT16 w, INT16 h)
{
    // Non-positive sizes are ignored, so the previous size stays in force.
    if (w > 0 && h > 0) {
        screenWidth = w;
        screenHeight = h;
    }
}

// USER knows which monitor shows a window; GDI asks it through the routine USER gives.
static GDISCREENFINDER screenFinder;

void GdiSetScreenFinder(GDISCREENFINDER finder)
{
    screenFinder = finder;
}

QRect GdiScreenOfSurface(const QImage* surface)
{
    // Without a finder the rect is empty, and ScreenExtent then falls back to screenWidth and
    // screenHeight.
    return screenFinder ? screenFinder(surface) : QRect();
}


// ---- Creation ----

HDC CreateCompatibleDC(HDC hdc)
{
    // A null hdc is accepted; a non-null one must name a live context.
    if (hdc && !GdiFindDC(hdc))
        return 0;
    // The memory context starts on the default bitmap and draws straight into that bitmap's image,
    // over its logical rect.
    HBITMAP bitmap = GdiDefaultBitmap();
    GdiObject* b = GdiFindObject(bitmap);
    return NewDC(DcKind::Memory, GdiMakeRasterDevice(&b->image, QPoint(0, 0), GdiLogicalRect(b->image), true), bitmap);
}

HDC CreateDC(LPCSTR driver, LPCSTR device, LPCSTR output, const void* initData)
{
    // Only "DISPLAY" is accepted, in any case; the device, output and init data are not used.
    if (!driver || strcasecmp(driver, "DISPLAY") != 0)
        return 0;
    auto screen = GdiMakeRasterDevice(nullptr, QPoint(0, 0), QRect(0, 0, screenWidth, screenHeight), false);
    if (!screen)
        return 0;
    return NewDC(DcKind::Display, std::move(screen), 0);
}

BOOL DeleteDC(HDC hdc)
{
    GdiDC* dc = GdiFindDC(hdc);
    if (!dc || dc->kind == DcKind::Surface)
        return FALSE;             // window contexts go back through ReleaseDC/EndPaint
    DeleteAnyDC(hdc);
    return TRUE;
}

INT16 SaveDC(HDC hdc)
{
    GdiDC* dc = GdiFindDC(hdc);
    // Depth is capped at 1000, and 0 reports failure because successful levels start at 1.
    if (!dc || dc->saved.size() >= 1000)
        return 0;
    // The saved copy gets its own retain, so the copy and the live state each release their
    // objects independently.
    dc->saved.push_back(dc->state);
    GdiRetainState(dc->state);
    dc->device->Note(*dc, META_SAVEDC, {});
    // Returns the new depth, which is the 1-based level to pass to RestoreDC.
    return INT16(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, INT16 saved)
{
    GdiDC* dc = GdiFindDC(hdc);
    if (!dc)
        return FALSE;
    int depth = int(dc->saved.size());
    // A positive level is 1-based; a negative one counts back from the top, so with depth 3 the
    // value -1 gives index 2, the most recent save.
    int index = saved < 0 ? depth + saved : saved - 1;
    if (saved == 0 || index < 0 || index >= depth)
        return FALSE;
    // Recorded before anything changes, with the level exactly as the caller passed it.
    dc->device->Note(*dc, META_RESTOREDC, {WORD(saved)});
    // States above the target are dropped with their retains. resize(index) removes the target as
    // well, but its retains move into the current state.
    for (int i = depth - 1; i > index; --i)
        GdiReleaseState(dc->saved[i]);
    DcState restored = dc->saved[index];
    dc->saved.resize(index);
    HBITMAP before = dc->state.bitmap;
    GdiReleaseState(dc->state);
    dc->state = restored;         // takes over the saved state's retains
    // A memory context whose bitmap differs after the restore hands the selection to the restored
    // bitmap and retargets its raster device onto that bitmap's image.
    if (dc->kind == DcKind::Memory && restored.bitmap != before) {
        if (GdiObject* old = GdiFindObject(before); old && old->selectedIn == hdc)
            old->selectedIn = 0;
        if (GdiObject* b = GdiFindObject(restored.bitmap)) {
            if (!b->stock)
                b->selectedIn = hdc;
            GdiRetargetRaster(dc->device.get(), &b->image, QPoint(0, 0), GdiLogicalRect(b->image), b->mono);
        }
    }
    return TRUE;
}

// A window's context has the screen of the monitor the window is on, reaching from the
// desktop's origin to that monitor's far edges: so its last row is VERTRES - 1 wherever it lies.
static QSize ScreenExtent(GdiDC& dc)
{
    // A monitor at (1920,0) sized 1280x1024 gives an extent of 3200x1024.
    if (dc.kind == DcKind::Surface && dc.device) {
        QRect m = GdiScreenOfSurface(dc.device->Surface());
        if (!m.isEmpty())
            return QSize(m.left() + m.width(), m.top() + m.height());
    }
    return QSize(screenWidth, screenHeight);
}

INT16 GetDeviceCaps(HDC hdc, INT16 index)
{
    GdiDC* dc = GdiFindDC(hdc);
    if (!dc)
        return 0;
    // Converts pixels to millimetres at logPixels, rounded: 1024 pixels gives (260096+480)/960,
    // which is 271.
    auto mm = [](int pixels) { return INT16((pixels * 254 + logPixels * 5) / (logPixels * 10)); };
    switch (index) {
    case DRIVERVERSION: return 0x030A;
    case TECHNOLOGY: return dc->kind == DcKind::Metafile ? DT_METAFILE : DT_RASDISPLAY;
    case HORZSIZE: return mm(screenWidth);
    case VERTSIZE: return mm(screenHeight);
    // Resolution follows the window's monitor, while HORZSIZE and VERTSIZE always use the global
    // screen size.
    case HORZRES: return ScreenExtent(*dc).width();
    case VERTRES: return ScreenExtent(*dc).height();
    case BITSPIXEL: return 24;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case ASPECTX: return 36;
    case ASPECTY: return 36;
    case ASPECTXY: return 51;
    case LOGPIXELSX: return logPixels;
    case LOGPIXELSY: return logPixels;
    // An unknown index returns 0.
    default: return 0;
    }
}

// ---- Attributes ----

#define DC_OR(fail)                 \
    GdiDC* dc = GdiFindDC(hdc);     \
    if (!dc)                        \
        return fail;

COLORREF SetTextColor(HDC hdc, COLORREF colour)
{
    DC_OR(CLR_INVALID)
    COLORREF old = dc->state.textColour;
    // The state keeps only the low three bytes, but the recorder is given the colour as passed,
    // low word first.
    dc->state.textColour = colour & 0x00FFFFFF;
    dc->device->Note(*dc, META_SETTEXTCOLOR, {LOWORD(colour), HIWORD(colour)});
    return old;
}

COLORREF GetTextColor(HDC hdc)
{
    DC_OR(CLR_INVALID)
    return dc->state.textColour;
}

COLORREF SetBkColor(HDC hdc, COLORREF colour)
{
    DC_OR(CLR_INVALID)
    COLORREF old = dc->state.bkColour;
    dc->state.bkColour = colour & 0x00FFFFFF;
    dc->device->Note(*dc, META_SETBKCOLOR, {LOWORD(colour), HIWORD(colour)});
    return old;
}

COLORREF GetBkColor(HDC hdc)
{
    DC_OR(CLR_INVALID)
    return dc->state.bkColour;
}

INT16 SetBkMode(HDC hdc, INT16 mode)
{
    DC_OR(0)
    if (mode != TRANSPARENT && mode != OPAQUE)
        return 0;
    // Only TRANSPARENT and OPAQUE get this far.
    INT16 old = dc->state.bkMode;
    dc->state.bkMode = mode;
    dc->device->Note(*dc, META_SETBKMODE, {WORD(mode)});
    return old;
}

INT16 GetBkMode(HDC hdc)
{
    DC_OR(0)
    return dc->state.bkMode;
}

UINT SetTextAlign(HDC hdc, UINT align)
{
    DC_OR(0)
    UINT old = dc->state.textAlign;
    // The alignment is stored and recorded without any check on its value.
    dc->state.textAlign = align;
    dc->device->Note(*dc, META_SETTEXTALIGN, {WORD(align)});
    return old;
}

UINT GetTextAlign(HDC hdc)
{
    DC_OR(0)
    return dc->state.textAlign;
}

INT16 SetROP2(HDC hdc, INT16 rop)
{
    DC_OR(0)
    if (rop < R2_BLACK || rop > R2_WHITE)
        return 0;
    INT16 old = dc->state.rop2;
    dc->state.rop2 = rop;
    dc->device->Note(*dc, META_SETROP2, {WORD(rop)});
    return old;
}

// ---- Mapping modes ----

INT16 SetMapMode(HDC hdc, INT16 mode)
{
    DC_OR(0)
    if (mode < MM_TEXT || mode > MM_ANISOTROPIC)
        return 0;
    DcState& s = dc->state;
    INT16 old = s.mapMode;
    INT16 unitsPerInch = 0;
    if (mode == MM_TEXT) {
        // MM_TEXT maps one logical unit to one pixel.
        s.windowExt = s.viewportExt = POINT{1, 1};
    } else if (FixedMode(mode, &unitsPerInch)) {
        s.windowExt = POINT{unitsPerInch, unitsPerInch};
        // The negative viewport y makes y point up: under MM_LOENGLISH, 100 units map to 96
        // pixels, and logical y 100 lands at device -96 from the origin.
        s.viewportExt = POINT{logPixels, -logPixels};
    }
    // MM_ISOTROPIC and MM_ANISOTROPIC start from the extents in force.
    s.mapMode = mode;
    // Acts only when the new mode is MM_ISOTROPIC, fitting the extents already in force.
    FixIsotropic(s);
    dc->device->Note(*dc, META_SETMAPMODE, {WORD(mode)});
    return old;
}

INT16 GetMapMode(HDC hdc)
{
    DC_OR(0)
    return dc->state.mapMode;
}

DWORD SetWindowOrg(HDC hdc, INT16 x, INT16 y)
{
    DC_OR(0)
    POINT old = dc->state.windowOrg;
    dc->state.windowOrg = POINT{x, y};
    // Arguments are recorded y first, then x.
    dc->device->Note(*dc, META_SETWINDOWORG, {WORD(y), WORD(x)});
    // The old x goes in the low word and the old y in the high word.
    return MAKELONG(old.x, old.y);
}

DWORD SetViewportOrg(HDC hdc, INT16 x, INT16 y)
{
    DC_OR(0)
    POINT old = dc->state.viewportOrg;
    dc->state.viewportOrg = POINT{x, y};
    dc->device->Note(*dc, META_SETVIEWPORTORG, {WORD(y), WORD(x)});
    return MAKELONG(old.x, old.y);
}

DWORD SetWindowExt(HDC hdc, INT16 x, INT16 y)
{
    DC_OR(0)
    POINT old = dc->state.windowExt;
    // A zero extent returns 0 before anything is changed or recorded.
    if (x == 0 || y == 0)
        return 0;
    // A recorder takes the extents whatever its mode: the player decides.
    if (dc->state.mapMode == MM_ISOTROPIC || dc->state.mapMode == MM_ANISOTROPIC) {
        // In other modes the stored extents stay as they are, but the call is still recorded.
        dc->state.windowExt = POINT{x, y};
        FixIsotropic(dc->state);
    }
    dc->device->Note(*dc, META_SETWINDOWEXT, {WORD(y), WORD(x)});
    return MAKELONG(old.x, old.y);
}

DWORD SetViewportExt(HDC hdc, INT16 x, INT16 y)
{
    DC_OR(0)
    POINT old = dc->state.viewportExt;
    if (x == 0 || y == 0)
        return 0;
    if (dc->state.mapMode == MM_ISOTROPIC || dc->state.mapMode == MM_ANISOTROPIC) {
        dc->state.viewportExt = POINT{x, y};
        FixIsotropic(dc->state);
    }
    dc->device->Note(*dc, META_SETVIEWPORTEXT, {WORD(y), WORD(x)});
    return MAKELONG(old.x, old.y);
}

BOOL LPtoDP(HDC hdc, POINT* points, INT16 count)
{
    DC_OR(FALSE)
    if (!points || count < 0)
        return FALSE;
    // A count of 0 succeeds and changes nothing.
    for (INT16 i = 0; i < count; ++i) {
        DevPoint d = GdiToDevice(dc->state, points[i].x, points[i].y);
        // Results that fall outside 16 bits are saturated, not wrapped.
        points[i] = POINT{Clamp16(d.x), Clamp16(d.y)};
    }
    return TRUE;
}

BOOL DPtoLP(HDC hdc, POINT* points, INT16 count)
{
    DC_OR(FALSE)
    if (!points || count < 0)
        return FALSE;
    for (INT16 i = 0; i < count; ++i) {
        DevPoint l = GdiToLogical(dc->state, points[i].x, points[i].y);
        points[i] = POINT{Clamp16(l.x), Clamp16(l.y)};
    }
    return TRUE;
}

// MM_TEXT is a pure shift of origin. Other modes scale the offset from the window origin by
// viewportExt/windowExt: under MM_LOMETRIC with zero origins, x 254 gives 96 and y 254 gives -96.
DevPoint GdiToDevice(const DcState& s, long long x, long long y)
{
    if (s.mapMode == MM_TEXT)
        return {x - s.windowOrg.x + s.viewportOrg.x, y - s.windowOrg.y + s.viewportOrg.y};
    return {s.viewportOrg.x + RoundDiv(__int128(x - s.windowOrg.x) * s.viewportExt.x, s.windowExt.x),
            s.viewportOrg.y + RoundDiv(__int128(y - s.windowOrg.y) * s.viewportExt.y, s.windowExt.y)};
}

// The inverse of GdiToDevice, with the extents swapped, so round trips can be off by one unit from
// rounding.
DevPoint GdiToLogical(const DcState& s, long long x, long long y)
{
    if (s.mapMode == MM_TEXT)
        return {x - s.viewportOrg.x + s.windowOrg.x, y - s.viewportOrg.y + s.windowOrg.y};
    return {s.windowOrg.x + RoundDiv(__int128(x - s.viewportOrg.x) * s.windowExt.x, s.viewportExt.x),
            s.windowOrg.y + RoundDiv(__int128(y - s.viewportOrg.y) * s.windowExt.y, s.viewportExt.y)};
}

// Scales a length rather than a position, so no origin enters the result.
long long GdiScaleX(const DcState& s, long long dx)
{
    return s.mapMode == MM_TEXT ? dx : RoundDiv(__int128(dx) * s.viewportExt.x, s.windowExt.x);
}

long long GdiScaleY(const DcState& s, long long dy)
{
    return s.mapMode == MM_TEXT ? dy : RoundDiv(__int128(dy) * s.viewportExt.y, s.windowExt.y);
}

long long GdiUnscaleX(const DcState& s, long long dx)
{
    return s.mapMode == MM_TEXT ? dx : RoundDiv(__int128(dx) * s.windowExt.x, s.viewportExt.x);
}

long long GdiUnscaleY(const DcState& s, long long dy)
{
    return s.mapMode == MM_TEXT ? dy : RoundDiv(__int128(dy) * s.windowExt.y, s.viewportExt.y);
}

DWORD MoveTo(HDC hdc, INT16 x, INT16 y)
{
    DC_OR(0)
    POINT old = dc->state.pos;
    dc->state.pos = POINT{x, y};
    // Only the current position changes, and the old position is returned packed as in
    // SetWindowOrg.
    dc->device->Note(*dc, META_MOVETO, {WORD(y), WORD(x)});
    return MAKELONG(old.x, old.y);
}
