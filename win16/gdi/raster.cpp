// The raster device: the classic drawing rules painted pixel by pixel into a QImage.
// Lines are Bresenham lines without their end point; rectangles exclude their right and
// bottom edges; nothing is antialiased but text. Every loop runs over the clipped part
// only, so coordinates far outside the surface cost nothing.
//
// An image with a device pixel ratio above 1 (a window on a high-resolution screen) keeps the
// program's pixels as the coordinates and gives each of them a block of the image's own dots:
// pixel x covers dots [floor(x * ratio), floor((x + 1) * ratio)). Areas cover their blocks
// whole, so they tile; a one-pixel line is ceil(ratio) dots across wherever it lies, so all
// lines of one kind look alike at 1.5 too, and where a pixel's block is narrower the line
// takes the first dot of the next one: lines side by side (the rings of a bevel) meet. The
// line drawn later covers that dot. Text is drawn by Qt at the image's resolution.
#include "win16/gdi/gdi_private.h"

#include <QGlyphRun>
#include <QPainter>

#include <algorithm>
#include <cstdlib>

namespace {

using i128 = __int128;

bool shortcuts = true;   // plain fills, one-to-one copies and solid rows skip the general loop

long long FloorDiv(i128 num, i128 den)
{
    if (den < 0) {
        num = -num;
        den = -den;
    }
    i128 q = num / den;
    if ((num % den != 0) && (num < 0))
        --q;
    return (long long)q;
}

long long CeilDiv(i128 num, i128 den)
{
    return -FloorDiv(-num, den);
}

// Step i's minor offset on a line of amaj major and amin minor steps: i * amin / amaj rounded,
// halves towards the start. In 64 bits when the product cannot overflow (every line on a
// 16-bit surface), the same quotient through the wide division otherwise.
long long MinorOffset(long long i, long long amin, long long amaj)
{
    constexpr long long kSmall = 1ll << 30;
    if (!shortcuts || amaj >= kSmall || amin >= kSmall || i >= kSmall)
        return CeilDiv(i128(2) * i * amin - amaj, i128(2) * amaj);
    const long long num = 2 * i * amin - amaj, den = 2 * amaj;   // den > 0
    const long long q = num / den;
    return q + ((num % den != 0) && num > 0 ? 1 : 0);
}

// Binary raster operations: bit (P * 2 + D) of rop - 1 gives the result for pen bit P and
// destination bit D.
QRgb Rop2(int rop, QRgb p, QRgb d)
{
    unsigned code = unsigned(rop - 1);
    quint32 P = p, D = d, r = 0;
    if (code & 1) r |= ~P & ~D;
    if (code & 2) r |= ~P & D;
    if (code & 4) r |= P & ~D;
    if (code & 8) r |= P & D;
    return 0xFF000000u | (r & 0x00FFFFFFu);
}

// Ternary raster operations: bit (P * 4 + S * 2 + D) of the code byte.
QRgb Rop3(unsigned code, QRgb p, QRgb s, QRgb d)
{
    if (code == 0xCC) return 0xFF000000u | s;
    if (code == 0xF0) return 0xFF000000u | p;
    quint32 P = p, S = s, D = d, r = 0;
    for (unsigned k = 0; k < 8; ++k) {
        if (!(code & (1u << k)))
            continue;
        quint32 term = ((k & 4) ? P : ~P) & ((k & 2) ? S : ~S) & ((k & 1) ? D : ~D);
        r |= term;
    }
    return 0xFF000000u | (r & 0x00FFFFFFu);
}

bool UsesSource(unsigned code) { return (((code >> 2) ^ code) & 0x33) != 0; }
bool UsesPattern(unsigned code) { return (((code >> 4) ^ code) & 0x0F) != 0; }

struct PenInk {
    bool null = false;
    int style = PS_SOLID;
    int width = 1;
    QRgb colour = 0xFF000000;
};

struct BrushInk {
    bool null = false;
    bool hatched = false;
    int hatch = 0;
    QRgb colour = 0xFFFFFFFF;
    QRgb bk = 0xFFFFFFFF;
    bool opaqueBk = true;
};

// One cell of an 8x8 hatch, in surface pixels.
bool HatchBit(int hatch, long long x, long long y)
{
    int hx = int(x & 7), hy = int(y & 7);
    switch (hatch) {
    case HS_HORIZONTAL: return hy == 7;
    case HS_VERTICAL: return hx == 7;
    case HS_FDIAGONAL: return ((hx - hy) & 7) == 0;
    case HS_BDIAGONAL: return ((hx + hy) & 7) == 7;
    case HS_CROSS: return hx == 7 || hy == 7;
    case HS_DIAGCROSS: return ((hx - hy) & 7) == 0 || ((hx + hy) & 7) == 7;
    default: return true;
    }
}

bool BrushAt(const BrushInk& b, long long x, long long y, QRgb* out)
{
    if (b.null)
        return false;
    if (!b.hatched || HatchBit(b.hatch, x, y)) {
        *out = b.colour;
        return true;
    }
    if (!b.opaqueBk)
        return false;
    *out = b.bk;
    return true;
}

struct DashPattern {
    const int* runs;
    int count;
};

DashPattern DashesOf(int style)
{
    static const int dash[] = {18, 6};
    static const int dot[] = {3, 3};
    static const int dashDot[] = {9, 6, 3, 6};
    static const int dashDotDot[] = {9, 3, 3, 3, 3, 3};
    switch (style) {
    case PS_DASH: return {dash, 2};
    case PS_DOT: return {dot, 2};
    case PS_DASHDOT: return {dashDot, 4};
    case PS_DASHDOTDOT: return {dashDotDot, 6};
    default: return {nullptr, 0};
    }
}

// Is step i of a styled line drawn (true) or a gap (false)?
bool DashOn(const DashPattern& d, long long i)
{
    if (!d.count)
        return true;
    int total = 0;
    for (int k = 0; k < d.count; ++k)
        total += d.runs[k];
    int pos = int(i % total);
    for (int k = 0; k < d.count; ++k) {
        if (pos < d.runs[k])
            return (k % 2) == 0;
        pos -= d.runs[k];
    }
    return true;
}

// Liang-Barsky: clips the segment a-b to the rectangle; false when nothing is left.
bool ClipSegment(double& x0, double& y0, double& x1, double& y1, const QRectF& r)
{
    double t0 = 0, t1 = 1, dx = x1 - x0, dy = y1 - y0;
    double p[4] = {-dx, dx, -dy, dy};
    double q[4] = {x0 - r.left(), r.right() - x0, y0 - r.top(), r.bottom() - y0};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    double nx0 = x0 + t0 * dx, ny0 = y0 + t0 * dy, nx1 = x0 + t1 * dx, ny1 = y0 + t1 * dy;
    x0 = nx0; y0 = ny0; x1 = nx1; y1 = ny1;
    return true;
}

// Coordinates beyond this are not handed to QPainter (shapes that large are not drawn).
constexpr long long painterLimit = 1ll << 24;

class RasterDevice final : public GdiDevice {
public:
    RasterDevice(QImage* target, QPoint at, const QRect& clipRect, bool monochrome)
    {
        if (!target) {
            owned = std::make_unique<QImage>(clipRect.size(), QImage::Format_RGB32);
            owned->fill(0xFFFFFFFF);
            target = owned.get();
        }
        Retarget(target, at, clipRect, monochrome);
    }

    void Retarget(QImage* target, QPoint at, const QRect& clipRect, bool monochrome)
    {
        image = target;
        origin = at;
        clip = clipRect;
        mono = monochrome;
        ratio = image->devicePixelRatio();
        scaled = ratio != 1.0;
        lineDots = std::max(1, int(std::ceil(ratio - 1e-9)));
    }
    void SetClip(const QRect& clipRect) { clip = clipRect; }

    QImage* Surface() override { return image; }
    QPoint Origin() const override { return origin; }
    QRect Clip() const override { return clip; }
    bool Monochrome() const override { return mono; }

    BOOL LineTo(GdiDC& dc, INT16 x, INT16 y) override
    {
        DevPoint a = Dev(dc, dc.state.pos.x, dc.state.pos.y);
        DevPoint b = Dev(dc, x, y);
        dc.state.pos = POINT{x, y};
        PenInk pen = PenOf(dc);
        if (pen.null)
            return TRUE;
        if (pen.width > 1)
            WideLine(dc, a, b, pen);
        else
            Line(a, b, pen, dc.state.rop2, dc.state.bkMode == OPAQUE ? Ink(dc.state.bkColour) : 0, dc.state.bkMode == OPAQUE);
        return TRUE;
    }

    // A shape's box in device pixels, corners in either order; false when it is empty.
    bool DevBox(GdiDC& dc, INT16 l, INT16 t, INT16 r, INT16 b, long long* L, long long* T, long long* R,
                long long* B)
    {
        DevPoint p0 = Dev(dc, l, t), p1 = Dev(dc, r, b);
        *L = std::min(p0.x, p1.x), *R = std::max(p0.x, p1.x);
        *T = std::min(p0.y, p1.y), *B = std::max(p0.y, p1.y);
        return *R > *L && *B > *T;
    }

    BOOL Rectangle(GdiDC& dc, INT16 l, INT16 t, INT16 r, INT16 b) override
    {
        long long L, T, R, B;
        if (!DevBox(dc, l, t, r, b, &L, &T, &R, &B))
            return TRUE;
        PenInk pen = PenOf(dc);
        BrushInk brush = BrushOf(dc);
        // The brush fills inside the outline; with no pen the shape is one pixel smaller.
        if (pen.null)
            FillRop2(L, T, R - 1, B - 1, brush, dc.state.rop2);
        else
            FillRop2(L + 1, T + 1, R - 1, B - 1, brush, dc.state.rop2);
        if (pen.null)
            return TRUE;
        if (pen.width > 1) {
            int w = pen.width, out = pen.style == PS_INSIDEFRAME ? 0 : w / 2;
            BrushInk band;
            band.colour = pen.colour;
            long long oL = L - out, oT = T - out, oR = R + out, oB = B + out;   // outer, exclusive
            FillRop2(oL, oT, oR, oT + w, band, dc.state.rop2);
            FillRop2(oL, oB - w, oR, oB, band, dc.state.rop2);
            FillRop2(oL, oT + w, oL + w, oB - w, band, dc.state.rop2);
            FillRop2(oR - w, oT + w, oR, oB - w, band, dc.state.rop2);
            return TRUE;
        }
        if (R - L <= 2 || B - T <= 2) {
            // no inside: the outline is the whole shape, each pixel touched once
            BrushInk solid;
            solid.colour = pen.colour;
            FillRop2(L, T, R, B, solid, dc.state.rop2);
            return TRUE;
        }
        // the outline as four lines, each without its end point: every pixel once
        QRgb bk = Ink(dc.state.bkColour);
        bool opaque = dc.state.bkMode == OPAQUE;
        Line({L, T}, {R - 1, T}, pen, dc.state.rop2, bk, opaque);
        Line({R - 1, T}, {R - 1, B - 1}, pen, dc.state.rop2, bk, opaque);
        Line({R - 1, B - 1}, {L, B - 1}, pen, dc.state.rop2, bk, opaque);
        Line({L, B - 1}, {L, T}, pen, dc.state.rop2, bk, opaque);
        return TRUE;
    }

    BOOL Ellipse(GdiDC& dc, INT16 l, INT16 t, INT16 r, INT16 b) override
    {
        long long L, T, R, B;
        if (!DevBox(dc, l, t, r, b, &L, &T, &R, &B))
            return TRUE;
        PenInk pen = PenOf(dc);
        BrushInk brush = BrushOf(dc);
        // The ellipse inscribed in [L, R) x [T, B), one span per row; the outline is the part
        // of each span that the rows above and below do not cover, so it is closed and one
        // pixel wide (a wide pen widens it inwards).
        double cx = (double(L) + double(R) - 1) / 2, cy = (double(T) + double(B) - 1) / 2;
        double ax = (double(R) - double(L)) / 2, by = (double(B) - double(T)) / 2;
        int ring = pen.null ? 0 : pen.width;
        auto span = [&](long long y, double shrink, long long* s, long long* e) {
            double rx = ax - shrink, ry = by - shrink;
            if (rx <= 0 || ry <= 0)
                return false;
            double v = (double(y) - cy) / ry;
            if (v <= -1 || v >= 1)
                return false;
            double hw = rx * std::sqrt(1 - v * v);
            *s = (long long)std::ceil(cx - hw + 1e-9);
            *e = (long long)std::floor(cx + hw - 1e-9);
            return *s <= *e;
        };
        QRect bounds = Bounds();
        long long y0 = std::max<long long>(T, bounds.top()), y1 = std::min<long long>(B, bounds.bottom() + 1);
        for (long long y = y0; y < y1; ++y) {
            long long s, e;
            if (!span(y, 0, &s, &e))
                continue;
            // the inside: pixels of the ellipse shrunk by the pen's extra width whose
            // neighbours left, right, above and below are in it too
            long long is = s, ie = e;
            if (ring > 0) {
                long long ss, ee, as, ae, bs, be;
                double shrink = ring - 1;
                if (span(y, shrink, &ss, &ee) && span(y - 1, shrink, &as, &ae) && span(y + 1, shrink, &bs, &be)) {
                    is = std::max({ss + 1, as, bs});
                    ie = std::min({ee - 1, ae, be});
                } else {
                    is = e + 1;
                    ie = e;
                }
            }
            if (is <= ie)
                FillRop2(is, y, ie + 1, y + 1, brush, dc.state.rop2);
            if (ring) {
                BrushInk outline;
                outline.colour = pen.colour;
                if (is <= ie) {
                    FillRop2(s, y, is, y + 1, outline, dc.state.rop2);
                    FillRop2(ie + 1, y, e + 1, y + 1, outline, dc.state.rop2);
                } else {
                    FillRop2(s, y, e + 1, y + 1, outline, dc.state.rop2);
                }
            }
        }
        return TRUE;
    }

    BOOL PatBlt(GdiDC& dc, INT16 x, INT16 y, INT16 w, INT16 h, DWORD rop) override
    {
        unsigned code = (rop >> 16) & 0xFF;
        if (UsesSource(code))
            return FALSE;
        Blit(dc, x, y, w, h, nullptr, 0, 0, 0, 0, code);
        return TRUE;
    }

    BOOL StretchBlt(GdiDC& dc, INT16 x, INT16 y, INT16 w, INT16 h, GdiDC* src, INT16 xs, INT16 ys,
                    INT16 ws, INT16 hs, DWORD rop) override
    {
        unsigned code = (rop >> 16) & 0xFF;
        if (UsesSource(code) && (!src || !src->device->Surface()))
            return FALSE;
        Blit(dc, x, y, w, h, UsesSource(code) ? src : nullptr, xs, ys, ws, hs, code);
        return TRUE;
    }

    COLORREF SetPixel(GdiDC& dc, INT16 x, INT16 y, COLORREF colour) override
    {
        DevPoint p = Dev(dc, x, y);
        QRect bounds = Bounds();
        if (!bounds.contains(int(std::clamp<long long>(p.x, INT_MIN, INT_MAX)), int(std::clamp<long long>(p.y, INT_MIN, INT_MAX))))
            return CLR_INVALID;
        QRgb ink = Ink(colour);
        if (scaled) {
            for (long long y = Dot(p.y); y < Dot(p.y + 1); ++y)
                std::fill(Row(int(y)) + Dot(p.x), Row(int(y)) + Dot(p.x + 1), ink);
            return GdiFromRgb(ink);
        }
        Row(int(p.y))[p.x] = ink;
        return GdiFromRgb(ink);
    }

    COLORREF GetPixel(GdiDC& dc, INT16 x, INT16 y) override
    {
        DevPoint p = Dev(dc, x, y);
        QRect bounds = Bounds();
        if (p.x < bounds.left() || p.x > bounds.right() || p.y < bounds.top() || p.y > bounds.bottom())
            return CLR_INVALID;
        const QRgb* row = reinterpret_cast<const QRgb*>(image->constScanLine(int(Dot(p.y))));
        return GdiFromRgb(row[Dot(p.x)]);
    }

    BOOL TextOut(GdiDC& dc, INT16 x, INT16 y, const char* text, INT16 count, const TextOptions& options) override
    {
        std::shared_ptr<const RealFont> font = GdiRealizeForDC(dc);
        const RealFont& rf = *font;
        const LOGFONT& lf = GdiCurrentLogFont(dc);
        TextRun run = GdiMeasureRun(dc, text, count);
        UINT align = dc.state.textAlign;
        POINT ref = (align & TA_UPDATECP) ? dc.state.pos : POINT{x, y};
        DevPoint p = Dev(dc, ref.x, ref.y);
        long long left = p.x, top = p.y;
        switch (align & TA_CENTER) {
        case TA_RIGHT: left -= run.width; break;
        case TA_CENTER: left -= run.width / 2; break;
        default: break;
        }
        switch (align & TA_BASELINE) {
        case TA_BOTTOM: top -= run.height; break;
        case TA_BASELINE: top -= run.ascent; break;
        default: break;
        }
        if (align & TA_UPDATECP) {
            long long advance = GdiUnscaleX(dc.state, run.width);
            switch (align & TA_CENTER) {
            case TA_LEFT: dc.state.pos.x = INT16(std::clamp<long long>(ref.x + advance, -32768, 32767)); break;
            case TA_RIGHT: dc.state.pos.x = INT16(std::clamp<long long>(ref.x - advance, -32768, 32767)); break;
            default: break;
            }
        }
        QRect bounds = Bounds();
        if (options.clip)
            bounds &= *options.clip;
        if (bounds.isEmpty() || count <= 0)
            return TRUE;
        if (dc.state.bkMode == OPAQUE) {
            BrushInk bk;
            bk.colour = Ink(dc.state.bkColour);
            FillRop2(left, top, left + run.width, top + run.height, bk, R2_COPYPEN, &bounds);
        }
        long long baseline = top + run.ascent;
        QRgb ink = Ink(dc.state.textColour);
        // Only the glyphs that can reach the clip are handed to the painter.
        long long reach = 4ll * std::max(rf.emPixels, 1) + 16;
        QList<quint32> glyphs;
        QList<QPointF> positions;
        glyphs.reserve(count);
        positions.reserve(count);
        // A carried character goes to Qt as text, so that a font that has it stands in.
        std::vector<std::pair<long long, QString>> carried;
        const bool mayCarry = Win16HasCarried(text, size_t(count));
        for (int i = 0; i < count;) {
            const Win16Char c = mayCarry ? Win16ReadCarried(text + i, size_t(count - i)) : Win16Char{0, 0};
            long long gx = left + run.offsets[i];
            const int at = i;
            i += c.size ? int(c.size) : 1;
            if (gx < bounds.left() - reach || gx > bounds.right() + reach)
                continue;
            if (c.size) {
                carried.emplace_back(gx, GdiCarriedText(c.code));
                continue;
            }
            glyphs.append(rf.glyph[static_cast<unsigned char>(text[at])]);
            positions.append(QPointF(double(gx), 0));
        }
        if (!carried.empty() && baseline > bounds.top() - reach && baseline < bounds.bottom() + reach) {
            QPainter painter;
            if (Begin(painter, R2_COPYPEN, &bounds)) {
                painter.setRenderHint(QPainter::TextAntialiasing, !mono);
                painter.setPen(QColor::fromRgb(ink));
                painter.setFont(rf.font);
                for (const auto& [x, shown] : carried)
                    painter.drawText(QPointF(double(x), double(baseline)), shown);
            }
        }
        if (!glyphs.isEmpty() && baseline > bounds.top() - reach && baseline < bounds.bottom() + reach) {
            QPainter painter;
            if (Begin(painter, R2_COPYPEN, &bounds)) {
                painter.setRenderHint(QPainter::TextAntialiasing, !mono);
                painter.setPen(QColor::fromRgb(ink));
                QGlyphRun glyphRun;
                glyphRun.setRawFont(rf.raw);
                glyphRun.setGlyphIndexes(glyphs);
                glyphRun.setPositions(positions);
                painter.drawGlyphRun(QPointF(0, double(baseline)), glyphRun);
            }
        }
        BrushInk line;
        line.colour = ink;
        if (lf.lfUnderline) {
            long long uy = baseline + rf.underlinePos;
            TextLine(left, uy, left + run.width, rf.lineThickness, line, bounds);
        }
        if (lf.lfStrikeOut) {
            long long sy = baseline - rf.strikeOutPos;
            TextLine(left, sy, left + run.width, rf.lineThickness, line, bounds);
        }
        if (options.underlineIndex >= 0 && options.underlineIndex < count) {
            long long uy = baseline + std::max(1, rf.underlinePos);
            int i = options.underlineIndex;
            TextLine(left + run.offsets[i], uy, left + run.offsets[i + 1], 1, line, bounds);
        }
        return TRUE;
    }

    BOOL DrawImage(GdiDC& dc, INT16 x, INT16 y, const QImage& picture) override
    {
        DevPoint p = Dev(dc, x, y);
        if (std::abs(p.x) > painterLimit || std::abs(p.y) > painterLimit)
            return TRUE;
        if (scaled && !mono && ratio != std::floor(ratio)) {
            DrawImageEvenly(p, picture);
            return TRUE;
        }
        QPainter painter;
        if (Begin(painter, R2_COPYPEN, nullptr))
            painter.drawImage(QPointF(double(p.x), double(p.y)), picture);
        return TRUE;
    }

    // At a fractional ratio a picture's pixels cannot all have whole blocks of one size: copied
    // dot by dot, one column of an icon would be a dot wide and the next two. So the picture
    // is grown by whole dots to the next whole ratio and brought down to its blocks by area:
    // every pixel weighs the same, with its transparency kept.
    void DrawImageEvenly(DevPoint p, const QImage& picture)
    {
        if (picture.isNull())
            return;
        const QImage source = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const long long L = Dot(p.x), T = Dot(p.y);
        const long long W = Dot(p.x + source.width()) - L, H = Dot(p.y + source.height()) - T;
        if (W <= 0 || H <= 0)
            return;
        const QImage fitted = source
                                  .scaled(source.width() * lineDots, source.height() * lineDots, Qt::IgnoreAspectRatio,
                                          Qt::FastTransformation)
                                  .scaled(int(W), int(H), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                  .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QRect bounds = Bounds();
        const long long x0 = std::max(L, Dot(bounds.left())), x1 = std::min(L + W, Dot(bounds.right() + 1));
        const long long y0 = std::max(T, Dot(bounds.top())), y1 = std::min(T + H, Dot(bounds.bottom() + 1));
        const Rows rows = AllRows();
        for (long long y = y0; y < y1; ++y) {
            const QRgb* src = reinterpret_cast<const QRgb*>(fitted.constScanLine(int(y - T)));
            QRgb* row = rows[y];
            for (long long x = x0; x < x1; ++x) {
                const QRgb s = src[x - L];
                const int a = qAlpha(s);
                if (a == 0)
                    continue;
                const QRgb d = row[x];
                auto over = [a](int sc, int dc) { return sc + (dc * (255 - a) + 127) / 255; };
                row[x] = qRgb(over(qRed(s), qRed(d)), over(qGreen(s), qGreen(d)), over(qBlue(s), qBlue(d)));
            }
        }
    }

private:
    QImage* image = nullptr;
    std::unique_ptr<QImage> owned;
    QPoint origin;
    QRect clip;
    bool mono = false;
    double ratio = 1;         // dots per pixel of the image
    bool scaled = false;
    int lineDots = 1;         // how wide a one-pixel line is: the widest block, so lines meet

    // The end of a one-pixel line's dots across it, from its pixel's first dot: lineDots on,
    // into the next pixel's block where its own is narrower, and never past the bounds'
    // last pixel (`end` is the pixel after it).
    long long LineEnd(long long firstDot, long long end) const { return std::min(firstDot + lineDots, Dot(end)); }

    QRect Bounds() const { return clip.intersected(GdiLogicalRect(*image)); }

    // The first dot of a pixel, and the dots of a run of pixels [l, r).
    long long Dot(long long v) const { return scaled ? (long long)std::floor(double(v) * ratio + 1e-9) : v; }
    // The pixel a dot belongs to.
    long long PixelOfDot(long long d) const { return scaled ? PixelOf(d, ratio) : d; }
    static long long DotOf(long long pixel, double r) { return (long long)std::floor(double(pixel) * r + 1e-9); }
    // The pixel whose dots [DotOf(x), DotOf(x + 1)) hold dot d: the last x with DotOf(x) <= d.
    static long long PixelOf(long long d, double r) { return (long long)std::ceil((double(d) + 1) / r - 1e-9) - 1; }

    DevPoint Dev(const GdiDC& dc, long long x, long long y) const
    {
        DevPoint d = GdiToDevice(dc.state, x, y);
        return {d.x + origin.x(), d.y + origin.y()};
    }

    QRgb Ink(COLORREF c) const { return GdiToRgb(mono ? GdiMonoColour(c) : c); }

    QRgb* Row(int y) { return reinterpret_cast<QRgb*>(image->scanLine(y)); }

    // The rows of the surface for one operation that draws many of them: the image is detached
    // once, not for every row.
    struct Rows {
        uchar* bits;
        qsizetype stride;
        QRgb* operator[](long long y) const { return reinterpret_cast<QRgb*>(bits + stride * y); }
    };
    Rows AllRows() { return Rows {image->bits(), image->bytesPerLine()}; }

    PenInk PenOf(const GdiDC& dc) const
    {
        PenInk ink;
        GdiObject* o = GdiFindObject(dc.state.pen, GdiKind::Pen);
        if (!o || o->pen.lopnStyle == PS_NULL) {
            ink.null = true;
            return ink;
        }
        ink.style = o->pen.lopnStyle;
        ink.width = std::max<int>(1, o->pen.lopnWidth.x);
        ink.colour = Ink(o->pen.lopnColor);
        return ink;
    }

    BrushInk BrushOf(const GdiDC& dc) const
    {
        BrushInk ink;
        GdiObject* o = GdiFindObject(dc.state.brush, GdiKind::Brush);
        if (!o || o->brush.lbStyle == BS_NULL) {
            ink.null = true;
            return ink;
        }
        ink.colour = Ink(o->brush.lbColor);
        ink.hatched = o->brush.lbStyle == BS_HATCHED;
        ink.hatch = o->brush.lbHatch;
        ink.bk = Ink(dc.state.bkColour);
        ink.opaqueBk = dc.state.bkMode == OPAQUE;
        return ink;
    }

    bool Begin(QPainter& painter, int rop2, const QRect* extraClip)
    {
        QRect bounds = Bounds();
        if (extraClip)
            bounds &= *extraClip;
        if (bounds.isEmpty() || !painter.begin(image))
            return false;
        painter.setClipRect(bounds);
        painter.setRenderHint(QPainter::Antialiasing, false);
        if (rop2 == R2_XORPEN)
            painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        else if (rop2 == R2_NOT)
            painter.setCompositionMode(QPainter::RasterOp_NotDestination);
        return true;
    }

    // Fills [l, r) x [t, b) with the brush through the binary raster operation.
    void FillRop2(long long l, long long t, long long r, long long b, const BrushInk& brush, int rop2,
                  const QRect* within = nullptr)
    {
        if (brush.null)
            return;
        QRect bounds = within ? *within & Bounds() : Bounds();
        long long L = std::max<long long>(l, bounds.left()), R = std::min<long long>(r, bounds.right() + 1);
        long long T = std::max<long long>(t, bounds.top()), B = std::min<long long>(b, bounds.bottom() + 1);
        bool plain = !brush.hatched && rop2 == R2_COPYPEN;
        if (T >= B || L >= R)
            return;
        FillDots(Dot(L), Dot(T), Dot(R), Dot(B), brush, rop2, plain);
    }

    // An underline or strike-out of `thickness` rows from y: a one-row line is as wide as
    // every other one-pixel line.
    void TextLine(long long l, long long y, long long r, int thickness, const BrushInk& ink, const QRect& within)
    {
        if (!scaled || thickness != 1) {
            FillRop2(l, y, r, y + thickness, ink, R2_COPYPEN, &within);
            return;
        }
        QRect bounds = within & Bounds();
        long long L = std::max<long long>(l, bounds.left()), R = std::min<long long>(r, bounds.right() + 1);
        if (L >= R || y < bounds.top() || y > bounds.bottom())
            return;
        FillDots(Dot(L), Dot(y), Dot(R), LineEnd(Dot(y), bounds.bottom() + 1), ink, R2_COPYPEN, true);
    }

    // Fills the dots [L, R) x [T, B) (already clipped); a hatch follows the program's pixels.
    void FillDots(long long L, long long T, long long R, long long B, const BrushInk& brush, int rop2, bool plain)
    {
        const Rows rows = AllRows();
        for (long long y = T; y < B; ++y) {
            QRgb* row = rows[y];
            if (plain) {
                if (L < R)
                    std::fill(row + L, row + R, brush.colour);
                continue;
            }
            for (long long x = L; x < R; ++x) {
                QRgb ink;
                if (!BrushAt(brush, PixelOfDot(x), PixelOfDot(y), &ink))
                    continue;
                row[x] = rop2 == R2_COPYPEN ? ink : Rop2(rop2, ink, row[x]);
            }
        }
    }

    // A one-pixel Bresenham line from a to b, b excluded. Only the steps whose major
    // coordinate lies inside the clip are visited; the minor coordinate of step i is
    // computed directly, so entering the clip part-way gives the same pixels.
    void Line(DevPoint a, DevPoint b, const PenInk& pen, int rop2, QRgb bk, bool opaqueGaps)
    {
        long long dx = b.x - a.x, dy = b.y - a.y;
        long long adx = std::abs(dx), ady = std::abs(dy);
        if (adx == 0 && ady == 0)
            return;
        int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
        QRect bounds = Bounds();
        if (bounds.isEmpty())
            return;
        DashPattern dashes = DashesOf(pen.style);
        bool xMajor = adx >= ady;
        long long steps = xMajor ? adx : ady;
        long long major0 = xMajor ? a.x : a.y;
        int majorSign = xMajor ? sx : sy;
        long long lo = xMajor ? bounds.left() : bounds.top();
        long long hi = xMajor ? bounds.right() : bounds.bottom();   // inclusive
        long long iMin, iMax;
        if (majorSign > 0) {
            iMin = std::max<long long>(0, lo - major0);
            iMax = std::min<long long>(steps - 1, hi - major0);
        } else {
            iMin = std::max<long long>(0, major0 - hi);
            iMax = std::min<long long>(steps - 1, major0 - lo);
        }
        long long amaj = xMajor ? adx : ady, amin = xMajor ? ady : adx;
        if (iMin > iMax)
            return;
        const Rows rows = AllRows();
        auto put = [&](long long x, long long y, QRgb colour) {
            if (scaled) {
                // Along the line the pixel's whole block, across it the line's width.
                const long long x0 = Dot(x), y0 = Dot(y);
                const long long x1 = xMajor ? Dot(x + 1) : LineEnd(x0, bounds.right() + 1);
                const long long y1 = xMajor ? LineEnd(y0, bounds.bottom() + 1) : Dot(y + 1);
                for (long long dy = y0; dy < y1; ++dy)
                    for (long long dx = x0; dx < x1; ++dx) {
                        QRgb& px = rows[dy][dx];
                        px = rop2 == R2_COPYPEN ? colour : Rop2(rop2, colour, px);
                    }
                return;
            }
            QRgb& px = rows[y][x];
            px = rop2 == R2_COPYPEN ? colour : Rop2(rop2, colour, px);
        };
        // A solid line along a row: one span.
        if (shortcuts && amin == 0 && !dashes.count && xMajor) {
            if (a.y < bounds.top() || a.y > bounds.bottom())
                return;
            long long x0 = a.x + sx * iMin, x1 = a.x + sx * iMax;
            if (x0 > x1)
                std::swap(x0, x1);
            const long long dotX0 = Dot(x0), dotX1 = Dot(x1 + 1), dotY = Dot(a.y);
            for (long long y = dotY; y < (scaled ? LineEnd(dotY, bounds.bottom() + 1) : dotY + 1); ++y) {
                QRgb* row = rows[y];
                if (rop2 == R2_COPYPEN)
                    std::fill(row + dotX0, row + dotX1, pen.colour);
                else
                    for (long long x = dotX0; x < dotX1; ++x)
                        row[x] = Rop2(rop2, pen.colour, row[x]);
            }
            return;
        }
        for (long long i = iMin; i <= iMax; ++i) {
            const long long m = amin ? MinorOffset(i, amin, amaj) : 0;
            long long x = xMajor ? a.x + sx * i : a.x + sx * m;
            long long y = xMajor ? a.y + sy * m : a.y + sy * i;
            if (x < bounds.left() || x > bounds.right() || y < bounds.top() || y > bounds.bottom())
                continue;
            if (DashOn(dashes, i))
                put(x, y, pen.colour);
            else if (opaqueGaps)
                put(x, y, bk);
        }
    }

    // Blit between images of any ratios: each destination dot takes the source dot under its
    // centre, both measured in the program's pixels (nearest neighbour: classic bitmaps and
    // icons grow by whole dots, without blur).
    void BlitScaled(GdiDC& dc, DevPoint d0, long long dw, long long dh, long long L, long long T, long long R,
                    long long B, GdiDC* src, long long xs, long long ys, long long ws, long long hs, unsigned code)
    {
        QImage source;
        double srcRatio = 1;
        DevPoint s0{0, 0};
        long long sw = 0, sh = 0;
        bool srcMono = false;
        QRgb srcBk = 0;
        if (src) {
            source = *src->device->Surface();
            srcRatio = source.devicePixelRatio();
            QPoint so = src->device->Origin();
            DevPoint a = GdiToDevice(src->state, xs, ys), b = GdiToDevice(src->state, xs + ws, ys + hs);
            s0 = {a.x + so.x(), a.y + so.y()};
            sw = b.x - a.x;
            sh = b.y - a.y;
            if (sw == 0 || sh == 0)
                return;
            srcMono = src->device->Monochrome();
            srcBk = GdiToRgb(src->state.bkColour);
        }
        BrushInk brush = BrushOf(dc);
        bool usesPattern = UsesPattern(code);
        QRgb text = Ink(dc.state.textColour), back = Ink(dc.state.bkColour);
        long long DL = Dot(L), DR = Dot(R), DT = Dot(T), DB = Dot(B);
        // One pixel thick, a blit is a line (the edges of FrameRect, a separator): as wide as
        // every other one-pixel line.
        if (std::llabs(dw) == 1)
            DR = LineEnd(DL, Bounds().right() + 1);
        if (std::llabs(dh) == 1)
            DB = LineEnd(DT, Bounds().bottom() + 1);
        if (!src && BlitWithoutSource(DL, DT, DR, DB, brush, usesPattern, code))
            return;
        // A copy at one to one between images of one ratio moves every dot by the same number
        // of dots, so it lands dot for dot wherever the two blocks start: at 1.5 a pixel is one
        // dot here and two there, and taking dots by their place in the pixel would repeat
        // some and drop others, which ghosts text drawn off-screen. A dot past the source's
        // last one (the destination's blocks may be a dot wider) repeats the edge.
        const bool dotForDot = src && srcRatio == ratio && sw == dw && sh == dh && dw > 0 && dh > 0;
        auto shiftedDot = [&](long long dot, long long origin, long long start, long long sext) {
            const long long first = DotOf(start, srcRatio), last = DotOf(start + sext, srcRatio) - 1;
            return std::clamp(dot - DotOf(origin, ratio) + first, first, std::max(first, last));
        };
        // Otherwise the dot's place in its pixel carries over to the source pixel, so a plain
        // pixel source fills the whole block.
        auto sourceDot = [&](long long dot, long long origin, long long extent, long long start, long long sext) {
            if (dotForDot)
                return shiftedDot(dot, origin, start, sext);
            const long long px = PixelOf(dot, ratio), b0 = DotOf(px, ratio), b1 = DotOf(px + 1, ratio);
            const double u = double(px) + (double(dot - b0) + 0.5) / double(std::max(1LL, b1 - b0));
            const double at = double(start) + (u - double(origin)) * double(sext) / double(extent);
            const long long sp = (long long)std::floor(at), first = DotOf(sp, srcRatio), next = DotOf(sp + 1, srcRatio);
            return first + std::clamp((long long)std::floor((at - double(sp)) * double(next - first)), 0LL,
                                      std::max(0LL, next - first - 1));
        };
        std::vector<long long> sxs;
        if (src) {
            sxs.resize(size_t(DR - DL));
            for (long long px = DL; px < DR; ++px)
                sxs[size_t(px - DL)] = sourceDot(px, d0.x, dw, s0.x, sw);
        }
        for (long long py = DT; py < DB; ++py) {
            const QRgb* srow = nullptr;
            if (src) {
                long long sy = sourceDot(py, d0.y, dh, s0.y, sh);
                if (sy < 0 || sy >= source.height())
                    continue;
                srow = reinterpret_cast<const QRgb*>(source.constScanLine(int(sy)));
            }
            QRgb* row = Row(int(py));
            for (long long px = DL; px < DR; ++px) {
                QRgb s = 0, p = 0;
                if (src) {
                    long long sx = sxs[size_t(px - DL)];
                    if (sx < 0 || sx >= source.width())
                        continue;
                    s = srow[sx] & 0x00FFFFFFu;
                    if (srcMono && !mono)
                        s = (s == 0x00FFFFFFu) ? back : text;
                    else if (mono && !srcMono)
                        s = (s == (srcBk & 0x00FFFFFFu)) ? 0xFFFFFFFFu : 0xFF000000u;
                }
                if (usesPattern && !BrushAt(brush, PixelOfDot(px), PixelOfDot(py), &p))
                    continue;
                row[px] = Rop3(code, p & 0x00FFFFFFu, s & 0x00FFFFFFu, row[px] & 0x00FFFFFFu);
            }
        }
    }

    void WideLine(GdiDC& dc, DevPoint a, DevPoint b, const PenInk& pen)
    {
        QRectF area = QRectF(Bounds()).adjusted(-pen.width, -pen.width, pen.width, pen.width);
        double x0 = double(a.x), y0 = double(a.y), x1 = double(b.x), y1 = double(b.y);
        if (!ClipSegment(x0, y0, x1, y1, area))
            return;
        QPainter painter;
        if (!Begin(painter, dc.state.rop2, nullptr))
            return;
        painter.setPen(QPen(QColor::fromRgb(pen.colour), pen.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawLine(QPointF(x0, y0), QPointF(x1, y1));
    }

    // A blit without a source and with a solid brush (or none used): every bit of the result
    // depends on the pattern bit, fixed here, and the destination bit, so the result is
    // ones where the destination's bits give ones: (D & whereSet) | (~D & whereClear).
    // False when the brush is hatched: the pattern then changes from pixel to pixel.
    bool BlitWithoutSource(long long L, long long T, long long R, long long B, const BrushInk& brush,
                           bool usesPattern, unsigned code)
    {
        QRgb p = 0;
        if (usesPattern) {
            if (brush.null)
                return true;   // no pattern: nothing is drawn
            if (brush.hatched)
                return false;
            p = brush.colour & 0x00FFFFFFu;
        }
        const quint32 whereSet = Rop3(code, p, 0, 0x00FFFFFFu) & 0x00FFFFFFu;
        const quint32 whereClear = Rop3(code, p, 0, 0) & 0x00FFFFFFu;
        const Rows rows = AllRows();
        for (long long py = T; py < B; ++py) {
            QRgb* row = rows[py];
            if (whereSet == whereClear) {   // the destination does not count: a plain fill
                std::fill(row + L, row + R, 0xFF000000u | whereSet);
                continue;
            }
            for (long long px = L; px < R; ++px) {
                const quint32 d = row[px];
                row[px] = 0xFF000000u | (d & whereSet) | (~d & whereClear & 0x00FFFFFFu);
            }
        }
        return true;
    }

    // A source copy at one to one: destination pixel (px, py) takes source pixel
    // (px + dx, py + dy), opaque; pixels whose source lies outside it stay as they are.
    void CopyOneToOne(long long L, long long T, long long R, long long B, const QImage& source, long long dx,
                      long long dy)
    {
        const long long from = std::max(L, -dx), to = std::min(R, (long long)source.width() - dx);
        if (from >= to)
            return;
        const Rows rows = AllRows();
        for (long long py = T; py < B; ++py) {
            const long long sy = py + dy;
            if (sy < 0 || sy >= source.height())
                continue;
            const QRgb* srow = reinterpret_cast<const QRgb*>(source.constScanLine(int(sy)));
            QRgb* row = rows[py];
            for (long long px = from; px < to; ++px)
                row[px] = srow[px + dx] | 0xFF000000u;
        }
    }

    // PatBlt, BitBlt and StretchBlt: every destination pixel of the clipped rectangle takes
    // the source pixel under its centre (nearest neighbour; negative extents mirror).
    void Blit(GdiDC& dc, long long x, long long y, long long w, long long h, GdiDC* src, long long xs,
              long long ys, long long ws, long long hs, unsigned code)
    {
        DevPoint d0 = Dev(dc, x, y), d1 = Dev(dc, x + w, y + h);
        long long dw = d1.x - d0.x, dh = d1.y - d0.y;
        if (dw == 0 || dh == 0)
            return;
        QRect bounds = Bounds();
        long long L = std::max<long long>(std::min(d0.x, d1.x), bounds.left());
        long long R = std::min<long long>(std::max(d0.x, d1.x), bounds.right() + 1);
        long long T = std::max<long long>(std::min(d0.y, d1.y), bounds.top());
        long long B = std::min<long long>(std::max(d0.y, d1.y), bounds.bottom() + 1);
        if (L >= R || T >= B)
            return;
        if (scaled || (src && src->device->Surface()->devicePixelRatio() != 1.0)) {
            BlitScaled(dc, d0, dw, dh, L, T, R, B, src, xs, ys, ws, hs, code);
            return;
        }

        QImage source;        // a shallow copy: drawing onto the same image detaches it
        DevPoint s0{0, 0};
        long long sw = 0, sh = 0;
        bool srcMono = false;
        QRgb srcBk = 0;
        if (src) {
            source = *src->device->Surface();
            QPoint so = src->device->Origin();
            DevPoint a = GdiToDevice(src->state, xs, ys), b = GdiToDevice(src->state, xs + ws, ys + hs);
            s0 = {a.x + so.x(), a.y + so.y()};
            sw = b.x - a.x;
            sh = b.y - a.y;
            if (sw == 0 || sh == 0)
                return;
            srcMono = src->device->Monochrome();
            srcBk = GdiToRgb(src->state.bkColour);
        }
        BrushInk brush = BrushOf(dc);
        bool usesPattern = UsesPattern(code);
        QRgb text = Ink(dc.state.textColour), back = Ink(dc.state.bkColour);
        if (shortcuts && !src && BlitWithoutSource(L, T, R, B, brush, usesPattern, code))
            return;
        if (shortcuts && src && code == 0xCC && sw == dw && sh == dh && srcMono == mono) {
            CopyOneToOne(L, T, R, B, source, s0.x - d0.x, s0.y - d0.y);
            return;
        }
        std::vector<long long> sxs;
        if (src) {
            sxs.resize(size_t(R - L));
            for (long long px = L; px < R; ++px)
                sxs[size_t(px - L)] = s0.x + FloorDiv(i128(2 * (px - d0.x) + 1) * sw, i128(2) * dw);
        }
        for (long long py = T; py < B; ++py) {
            const QRgb* srow = nullptr;
            if (src) {
                long long sy = s0.y + FloorDiv(i128(2 * (py - d0.y) + 1) * sh, i128(2) * dh);
                if (sy < 0 || sy >= source.height())
                    continue;
                srow = reinterpret_cast<const QRgb*>(source.constScanLine(int(sy)));
            }
            QRgb* row = Row(int(py));
            for (long long px = L; px < R; ++px) {
                QRgb s = 0, p = 0;
                if (src) {
                    long long sx = sxs[size_t(px - L)];
                    if (sx < 0 || sx >= source.width())
                        continue;
                    s = srow[sx] & 0x00FFFFFFu;
                    if (srcMono && !mono)
                        s = (s == 0x00FFFFFFu) ? back : text;      // white takes the background
                    else if (mono && !srcMono)
                        s = (s == (srcBk & 0x00FFFFFFu)) ? 0xFFFFFFFFu : 0xFF000000u;
                }
                if (usesPattern && !BrushAt(brush, px, py, &p))
                    continue;
                row[px] = Rop3(code, p & 0x00FFFFFFu, s & 0x00FFFFFFu, row[px] & 0x00FFFFFFu);
            }
        }
    }

};

} // namespace

std::unique_ptr<GdiDevice> GdiMakeRasterDevice(QImage* image, QPoint origin, const QRect& clip, bool mono)
{
    auto device = std::make_unique<RasterDevice>(image, origin, clip, mono);
    if (!device->Surface() || device->Surface()->isNull())
        return nullptr;
    return device;
}

void GdiRetargetRaster(GdiDevice* device, QImage* image, QPoint origin, const QRect& clip, bool mono)
{
    if (auto* raster = dynamic_cast<RasterDevice*>(device))
        raster->Retarget(image, origin, clip, mono);
}

void GdiSetRasterClip(GdiDevice* device, const QRect& clip)
{
    if (auto* raster = dynamic_cast<RasterDevice*>(device))
        raster->SetClip(clip);
}

void GdiRasterReset() { shortcuts = true; }

void GdiRasterShortcuts(BOOL on) { shortcuts = on != 0; }
