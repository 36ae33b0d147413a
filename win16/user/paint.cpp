// Painting: update regions, WM_PAINT with the erase first, and device contexts on the
// top-level window's backing image (children draw into it at their offset).
#include "win16/user/user_internal.h"
#include "win16/user/accessible.h"
#include "win16/gdi/gdi_internal.h"

#include <QPainter>

#include <cmath>

#include <map>

namespace {

// A region reaching from 0 to 0x7fff on both axes stands for "the whole window". PaintInvalidate
// clips it to the client size, so it never adds area outside the client.
const QRegion kWhole(0, 0, 0x7fff, 0x7fff);
// Holds every context MakeDC and GetDC hand out; GetDC(0) contexts are entered with owner 0.
// ReleaseDC returns 0 for a context missing here, so a second release of the same context does
// nothing.
std::map<HDC, HWND> dcOwners;     // context -> window it was handed out for

// A paint whose update region is more than one rectangle: the device clips to the region's
// bounding box, so what lies in the box but outside the region is kept here and put back at
// EndPaint; the pixels between two invalid parts stay as they were.
struct KEPT {
    QImage* surface;
    QRect box;            // in surface pixels
    QRegion outside;      // the box less the region, in surface pixels
    QImage pixels;        // the box as it was
};
// Keyed by the context BeginPaint returned; EndPaint consumes and erases the entry.
std::map<HDC, KEPT> keptOutside;
// Created once as a 1x1 white image; contexts made on it get an empty clip.
QImage scratch;                   // GetDC(0): measuring only

// The backing image in the program's pixels, and a rectangle of them in the image's dots.
QRect SurfaceRect(const WND* top)
{
    // Converts the image's dots back to program pixels, rounding to nearest: 301 dots at ratio 1.5
    // give 200.67 + 0.5, so 201 pixels.
    const qreal ratio = top->surface->devicePixelRatio();
    return QRect(0, 0, int(top->surface->width() / ratio + 0.5), int(top->surface->height() / ratio + 0.5));
}

QRect DotsOf(const QImage& image, const QRect& r)
{
    const qreal ratio = image.devicePixelRatio();
    // Each edge is found by flooring, and the right edge comes from right+1, so neighbouring
    // rectangles tile without gaps or overlap. At ratio 1.5, pixels 1..2 become dots floor(1.5)=1
    // to floor(4.5)-1=3, and the next pixel starts at dot 4. The 1e-9 keeps products that should
    // be whole from flooring one too low.
    auto dot = [ratio](int v) { return int(std::floor(v * ratio + 1e-9)); };
    return QRect(QPoint(dot(r.left()), dot(r.top())), QPoint(dot(r.right() + 1) - 1, dot(r.bottom() + 1) - 1));
}

QRect ClientBounds(const WND* w)
{
    return QRect(0, 0, w->rcClient.right - w->rcClient.left, w->rcClient.bottom - w->rcClient.top);
}

WND* TopOf(WND* w)
{
    return WndFromHandle(Win16GetTopLevel(w->hwnd));
}

// Draws into the top-level window's image at the client or window corner of w. The clip is w's
// visible part, narrowed by an optional client-relative clip moved into image coordinates. Listing
// the context in top->dcs stops PaintEnsureSurface from replacing the image while it is in use.
HDC MakeDC(WND* w, bool client, const QRect* clientClip)
{
    WND* top = TopOf(w);
    if (!top)
        return 0;
    PaintEnsureSurface(top);
    QPoint origin = client ? WndClientSurfaceOrigin(w) : WndWindowSurfaceOrigin(w);
    QRect clip = WndVisibleSurfaceRect(w, client);
    if (clientClip)
        clip &= clientClip->translated(origin);
    HDC hdc = GdiCreateSurfaceDC(top->surface.get(), origin, clip);
    if (hdc) {
        top->dcs.push_back(hdc);
        dcOwners[hdc] = w->hwnd;
    }
    return hdc;
}

// Sends WM_PAINT synchronously, parent before children. The handle is looked up again because the
// paint handler may destroy the window. The children are copied because handlers may change the
// list.
void UpdateTree(WND* w)
{
    HWND h = w->hwnd;
    if (PaintNeeded(w))
        WndSend(w, WM_PAINT, 0, 0);
    if (!(w = WndFromHandle(h)))
        return;
    std::vector<HWND> kids = w->children;
    for (HWND c : kids)
        if (WND* cw = WndFromHandle(c))
            UpdateTree(cw);
}

// Depth-first search that skips hidden subtrees. Once the filter window is reached, or when there
// is no filter, `inside` stays true for the whole subtree. Only the filter and its descendants can
// therefore be returned, a parent before its children.
HWND FindIn(WND* w, HWND filter, bool inside)
{
    inside = inside || w->hwnd == filter || filter == 0;
    if (!(w->style & WS_VISIBLE))
        return 0;
    if (inside && PaintNeeded(w))
        return w->hwnd;
    for (HWND c : w->children)
        if (WND* cw = WndFromHandle(c))
            if (HWND found = FindIn(cw, filter, inside))
                return found;
    return 0;
}

}  // namespace

// Clips the region to the client area. The erase flag is set only when some area is actually
// added. Each visible child whose window rectangle the clipped region touches gets the region
// shifted by its rcClient corner, and its frame is marked dirty if it has one.
void PaintInvalidate(WND* w, const QRegion& region, bool erase, bool children)
{
    QRegion r = region & ClientBounds(w);
    if (!r.isEmpty()) {
        w->update += r;
        if (erase)
            w->erase = true;
    }
    if (children) {
        for (HWND c : w->children) {
            WND* cw = WndFromHandle(c);
            if (!cw || !(cw->style & WS_VISIBLE))
                continue;
            QRect cr(cw->rcWindow.left, cw->rcWindow.top, cw->rcWindow.right - cw->rcWindow.left,
                     cw->rcWindow.bottom - cw->rcWindow.top);
            if (!r.intersects(cr))
                continue;
            if (NcHasFrame(cw))
                cw->ncDirty = true;
            PaintInvalidate(cw, r.translated(-cw->rcClient.left, -cw->rcClient.top), erase, true);
        }
    }
    QueueWake();
}

bool PaintNeeded(const WND* w)
{
    // Hidden or minimised windows never need painting, even with a pending region.
    if (!WndReallyVisible(w) || (w->style & WS_MINIMIZE))
        return false;
    return !w->update.isEmpty() || (w->ncDirty && NcHasFrame(w));
}

HWND PaintFindWindow(HWND filter)
{
    // Searches the top-level windows in Win16TopLevelList order and returns the first match.
    for (HWND h : Win16TopLevelList())
        if (WND* w = WndFromHandle(h))
            if (HWND found = FindIn(w, filter, false))
                return found;
    return 0;
}

void PaintEnsureSurface(WND* w)
{
    WND* top = TopOf(w);
    if (!top)
        return;
    // Outstanding contexts point at the current image, so it cannot be replaced now. ReleaseDC
    // calls back here once the last context is released and the image is stale.
    if (!top->dcs.empty() && top->surface) {
        top->surfaceStale = true;   // a context still draws into the old image
        return;
    }
    top->surfaceStale = false;
    QSize size(std::max(1, top->rcWindow.right - top->rcWindow.left),
               std::max(1, top->rcWindow.bottom - top->rcWindow.top));
    // On a high-resolution screen the image has several dots for each of the program's pixels.
    const qreal ratio = QtSurfaceRatio(top);
    // Rounds up so the image covers every pixel: 201 pixels at ratio 1.5 are 301.5 dots, so 302.
    const QSize dots(int(std::ceil(size.width() * ratio - 1e-9)), int(std::ceil(size.height() * ratio - 1e-9)));
    if (top->surface && top->surface->size() == dots && top->surface->devicePixelRatio() == ratio)
        return;
    QImage image(dots, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    // The new image starts grey, and the old contents are drawn over it at the top-left corner, so
    // a resize keeps what was already painted.
    image.fill(QColor(192, 192, 192));
    if (top->surface) {
        QPainter p(&image);
        p.drawImage(0, 0, *top->surface);
    }
    if (!top->surface)
        top->surface = std::make_unique<QImage>();
    *top->surface = image;
}

// Rebuilds the image only when no contexts are out and the screen ratio has changed. Everything is
// then invalidated with erase and the frame marked dirty, and the function returns true.
bool PaintFollowRatio(WND* top)
{
    if (!top || !top->surface || !top->dcs.empty() || top->surface->devicePixelRatio() == QtSurfaceRatio(top))
        return false;
    PaintEnsureSurface(top);
    PaintInvalidate(top, QRegion(0, 0, 0x7fff, 0x7fff), true, true);
    top->ncDirty = true;
    return true;
}

void PaintReleaseAllDCs(WND* w)
{
    // Deletes each context listed on w and forgets its owner, without flushing to the screen.
    for (HDC hdc : w->dcs) {
        GdiDeleteSurfaceDC(hdc);
        dcOwners.erase(hdc);
    }
    w->dcs.clear();
}

void PaintResetForTests()
{
    dcOwners.clear();
    keptOutside.clear();
}

void InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase)
{
    // A null handle means every top-level window. A stale frame is recomputed first, and the
    // handle is looked up again before use. Then every frame is marked dirty and the whole window
    // invalidated.
    if (!hwnd) {
        std::vector<HWND> all = Win16TopLevelList();
        for (HWND h : all)
            if (WND* w = WndFromHandle(h)) {
                if (w->frameStale)
                    WndRecomputeFrame(w);
                if ((w = WndFromHandle(h))) {
                    w->ncDirty = true;
                    WndForEachDescendant(w, [](WND* d) { d->ncDirty = true; });
                    PaintInvalidate(w, kWhole, erase, true);
                }
            }
        return;
    }
    WND* w = WndFromHandle(hwnd);
    if (!w || hwnd == GetDesktopWindow())
        return;
    if (w->frameStale) {
        WndRecomputeFrame(w);
        if (!(w = WndFromHandle(hwnd)))
            return;
    }
    // RECT right and bottom are exclusive, so the width is right-left. A null rectangle means the
    // whole window.
    QRegion region = rect ? QRegion(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top) : kWhole;
    PaintInvalidate(w, region, erase, true);
}

// A null rectangle clears everything. Otherwise the pending erase is dropped only when no region
// is left.
void ValidateRect(HWND hwnd, const RECT* rect)
{
    WND* w = WndFromHandle(hwnd);
    if (!w)
        return;
    if (!rect) {
        w->update = QRegion();
        w->erase = false;
        return;
    }
    w->update -= QRegion(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
    if (w->update.isEmpty())
        w->erase = false;
}

void DrawFocusRect(HDC hdc, const RECT* rect)
{
    if (!rect || rect->right <= rect->left || rect->bottom <= rect->top)
        return;
    const RECT r = *rect;
    auto dot = [&](INT16 x, INT16 y) {
        // Parity counts from the top-left corner, which is always inverted, and every second pixel
        // along the border is inverted. Drawing the same rectangle twice restores it. For 0,0,4,3,
        // the top row inverts (0,0) and (2,0), and the right side inverts (3,1).
        if (((x - r.left) + (y - r.top)) % 2 == 0)
            PatBlt(hdc, x, y, 1, 1, DSTINVERT);
    };
    const INT16 right = static_cast<INT16>(r.right - 1), bottom = static_cast<INT16>(r.bottom - 1);
    for (INT16 x = r.left; x <= right; ++x) {
        dot(x, r.top);
        // For a one-pixel-high rectangle, inverting the same row twice would cancel out; the sides
        // are skipped the same way when the rectangle is one pixel wide.
        if (bottom != r.top)
            dot(x, bottom);
    }
    for (INT16 y = static_cast<INT16>(r.top + 1); y < bottom; ++y) {
        dot(r.left, y);
        if (right != r.left)
            dot(right, y);
    }
}

void UpdateWindow(HWND hwnd)
{
    if (WND* w = WndFromHandle(hwnd))
        UpdateTree(w);
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase)
{
    WND* w = WndFromHandle(hwnd);
    if (!w)
        return FALSE;
    // The bounding box is returned as an exclusive RECT, or zeros when nothing is pending. TRUE
    // means some area is invalid.
    QRect b = w->update.boundingRect();
    if (rect)
        *rect = b.isEmpty() ? RECT{0, 0, 0, 0}
                            : RECT{(INT16)b.left(), (INT16)b.top(), (INT16)(b.right() + 1), (INT16)(b.bottom() + 1)};
    // Erases only when an erase is pending and something is invalid, using a client context that
    // is released straight away.
    if (erase && w->erase && !b.isEmpty()) {
        w->erase = false;
        HDC hdc = GetDC(hwnd);
        WndSend(w, WM_ERASEBKGND, hdc, 0);
        ReleaseDC(hwnd, hdc);
    }
    return b.isEmpty() ? FALSE : TRUE;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps)
{
    WND* w = WndFromHandle(hwnd);
    if (!w || !ps)
        return 0;
    *ps = PAINTSTRUCT{};
    // The frame is painted before the client region is captured.
    if (w->ncDirty) {
        w->ncDirty = false;
        if (NcHasFrame(w) && WndReallyVisible(w)) {
            WndSend(w, WM_NCPAINT, 1, 0);
            if (!(w = WndFromHandle(hwnd)))
                return 0;
        }
    }
    const QRegion region = w->update & ClientBounds(w);
    QRect bounds = region.boundingRect();
    bool erase = w->erase;
    // The pending state is cleared before erasing and painting, so invalidations made during
    // painting wait for the next WM_PAINT.
    w->update = QRegion();
    w->erase = false;
    HDC hdc = MakeDC(w, true, &bounds);
    ps->hdc = hdc;
    // If the region is two 10x10 squares at x=0 and x=20, the bounds are 0..29, and the strip
    // x=10..19 is saved so EndPaint can restore it.
    if (hdc && region.rectCount() > 1) {
        WND* top = TopOf(w);
        const QPoint origin = WndClientSurfaceOrigin(w);
        const QRect box = bounds.translated(origin) & SurfaceRect(top);
        const QRegion outside = QRegion(box) - region.translated(origin);
        if (!outside.isEmpty())
            keptOutside[hdc] = KEPT{top->surface.get(), box, outside, top->surface->copy(DotsOf(*top->surface, box))};
    }
    if (!bounds.isEmpty())
        ps->rcPaint = RECT{(INT16)bounds.left(), (INT16)bounds.top(), (INT16)(bounds.right() + 1),
                           (INT16)(bounds.bottom() + 1)};
    if (erase && hdc)
        ps->fErase = WndSend(w, WM_ERASEBKGND, hdc, 0) ? FALSE : TRUE;
    return hdc;
}

void EndPaint(HWND hwnd, const PAINTSTRUCT* ps)
{
    if (!ps || !ps->hdc)
        return;
    auto kept = keptOutside.find(ps->hdc);
    if (kept != keptOutside.end()) {
        // Only while the window's image is still the one painted into.
        WND* w = WndFromHandle(hwnd);
        WND* top = w ? TopOf(w) : nullptr;
        // Restores only into the same image object while the saved box still lies inside it.
        if (top && top->surface.get() == kept->second.surface && SurfaceRect(top).contains(kept->second.box)) {
            QPainter p(top->surface.get());
            p.setClipRegion(kept->second.outside);
            p.drawImage(kept->second.box.topLeft(), kept->second.pixels);
        }
        keptOutside.erase(kept);
    }
    ReleaseDC(hwnd, ps->hdc);
    // Releasing the context also flushes the top-level window to the screen.
    AccWindowPainted(hwnd);
}

HDC GetDC(HWND hwnd)
{
    // A null or desktop handle gives a measuring context on the scratch image, entered with owner
    // 0.
    if (!hwnd || hwnd == GetDesktopWindow()) {
        if (scratch.isNull()) {
            scratch = QImage(1, 1, QImage::Format_RGB32);
            scratch.fill(Qt::white);
        }
        HDC hdc = GdiCreateSurfaceDC(&scratch, QPoint(0, 0), QRect());
        if (hdc)
            dcOwners[hdc] = 0;
        return hdc;
    }
    WND* w = WndFromHandle(hwnd);
    return w ? MakeDC(w, true, nullptr) : 0;
}

HDC GetWindowDC(HWND hwnd)
{
    WND* w = WndFromHandle(hwnd);
    // A missing or desktop window falls back to the measuring context.
    if (!w || hwnd == GetDesktopWindow())
        return GetDC(0);
    return MakeDC(w, false, nullptr);
}

INT16 ReleaseDC(HWND hwnd, HDC hdc)
{
    auto it = dcOwners.find(hdc);
    if (it == dcOwners.end())
        return 0;
    // The context is forgotten before deletion. The search stops at the first top-level window
    // listing it, replaces a stale image once no contexts remain, and flushes.
    dcOwners.erase(it);
    GdiDeleteSurfaceDC(hdc);
    // The context is listed with the top-level window whose image it drew into.
    for (HWND h : Win16TopLevelList()) {
        WND* top = WndFromHandle(h);
        if (!top)
            continue;
        auto pos = std::find(top->dcs.begin(), top->dcs.end(), hdc);
        if (pos == top->dcs.end())
            continue;
        top->dcs.erase(pos);
        if (top->dcs.empty() && top->surfaceStale)
            PaintEnsureSurface(top);
        QtFlush(top);
        break;
    }
    return 1;
}

// Returns the top-level image after making sure it is current, with the client corner of hwnd in
// image coordinates.
QImage* Win16WindowSurface(HWND hwnd, QPoint* clientOrigin)
{
    WND* w = WndFromHandle(hwnd);
    if (!w || hwnd == GetDesktopWindow())
        return nullptr;
    WND* top = TopOf(w);
    if (!top)
        return nullptr;
    PaintEnsureSurface(top);
    if (clientOrigin)
        *clientOrigin = WndClientSurfaceOrigin(w);
    return top->surface.get();
}

void Win16FlushToScreen(HWND hwnd)
{
    // Flushes the top-level window that contains hwnd.
    if (WND* w = WndFromHandle(hwnd))
        if (WND* top = TopOf(w))
            QtFlush(top);
}
