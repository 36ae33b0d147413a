// The non-client area: frame metrics, the frame drawn by the layer (sizing frame, border,
// caption with its buttons, menu bar line), hit testing and clicks on the frame.
#include "win16/user/user_internal.h"
#include "win16/user/menu_internal.h"
#include "win16/gdi/gdi_internal.h"

#include <QPainter>

#include <cmath>

namespace {

// The frame's palette: light grey for sizing bands and button faces, dark grey for shadows and
// inactive captions, navy for active ones.
const QColor kFrameGrey(192, 192, 192);
const QColor kShadow(128, 128, 128);
const QColor kActiveCaption(0, 0, 128);
const QColor kInactiveCaption(128, 128, 128);

INT16 FrameThickness(DWORD style, DWORD exStyle)
{
    // A sizing frame wins over the others; the dialog frame applies with WS_EX_DLGMODALFRAME or
    // with WS_DLGFRAME set and WS_BORDER clear; a plain border is the last choice, else no frame.
    if (style & WS_THICKFRAME)
        return GetSystemMetrics(SM_CXFRAME);
    if ((exStyle & WS_EX_DLGMODALFRAME) || (style & WS_CAPTION) == WS_DLGFRAME)
        return GetSystemMetrics(SM_CXDLGFRAME);
    if (style & WS_BORDER)
        return GetSystemMetrics(SM_CXBORDER);
    return 0;
}

bool HasCaption(DWORD style)
{
    // Both bits of WS_CAPTION must be set; WS_DLGFRAME alone gives no caption.
    return (style & WS_CAPTION) == WS_CAPTION;
}

QSize WindowSize(const WND* w)
{
    return QSize(w->rcWindow.right - w->rcWindow.left, w->rcWindow.bottom - w->rcWindow.top);
}

// Draws the frame in window coordinates on the backing image, whatever its dots per pixel:
// an area covers its pixels' dots, a one-pixel line is floor(ratio) dots across wherever it
// lies (as the GDI draws them), so the frame is crisp at 1.5 and 2 alike. Text and the menu
// bar go through the painter in window coordinates, drawn by Qt at the image's resolution.
class FramePainter {
public:
    // across_ is floor(ratio) but at least 1: 1 at a ratio of 1.5, 2 at 2, 1 at 0.5. The 1e-9
    // keeps a ratio computed as 1.9999999999 from dropping to 1.
    FramePainter(QImage* image, QPoint origin, const QRect& clip)
        : painter_(image), origin_(origin), ratio_(image->devicePixelRatio()),
          across_(std::max(1, int(std::floor(ratio_ + 1e-9))))
    {
        // The clip is set before the scale, so it is taken in the image's logical coordinates; the
        // scale by 1 / ratio then makes one painter unit one dot of the image.
        painter_.setClipRect(clip);
        painter_.setWorldTransform(QTransform::fromScale(1 / ratio_, 1 / ratio_));
    }
    void Fill(const QRect& r, const QColor& colour)
    {
        // Both corners snap to dots separately, so areas side by side meet with no gap or overlap:
        // at 1.5, pixels 0..1 cover dots 0..2 and pixel 2 starts at dot 3.
        FillDots(DotX(r.left()), DotY(r.top()), DotX(r.right() + 1), DotY(r.bottom() + 1), colour);
    }
    void HLine(int x1, int x2, int y, const QColor& colour)   // x1..x2 inclusive
    {
        // A line starts at the dot of its pixel and is across_ dots thick: at 1.5, a line at pixel
        // 1 is the single dot 1.
        FillDots(DotX(std::min(x1, x2)), DotY(y), DotX(std::max(x1, x2) + 1), DotY(y) + across_, colour);
    }
    void VLine(int x, int y1, int y2, const QColor& colour)
    {
        FillDots(DotX(x), DotY(std::min(y1, y2)), DotX(x) + across_, DotY(std::max(y1, y2) + 1), colour);
    }
    // A one-pixel outline on the outermost pixels of r.
    void Box(const QRect& r, const QColor& colour)
    {
        HLine(r.left(), r.right(), r.top(), colour);
        HLine(r.left(), r.right(), r.bottom(), colour);
        VLine(r.left(), r.top(), r.bottom(), colour);
        VLine(r.right(), r.top(), r.bottom(), colour);
    }
    // The painter in window coordinates.
    QPainter& Logical()
    {
        // Swaps the dot scale for a translation to the window's origin; each later fill sets the
        // dot scale again, so text and fills can alternate.
        painter_.setWorldTransform(QTransform::fromTranslate(origin_.x(), origin_.y()));
        return painter_;
    }

private:
    // The origin is added before scaling, so the snapping follows the image's pixel grid, not the
    // window's.
    int DotX(int x) const { return int(std::floor((origin_.x() + x) * ratio_ + 1e-9)); }
    int DotY(int y) const { return int(std::floor((origin_.y() + y) * ratio_ + 1e-9)); }
    void FillDots(int l, int t, int r, int b, const QColor& colour)
    {
        painter_.setWorldTransform(QTransform::fromScale(1 / ratio_, 1 / ratio_));
        // An empty or inverted area draws nothing.
        if (r > l && b > t)
            painter_.fillRect(QRect(l, t, r - l, b - t), colour);
    }
    QPainter painter_;
    QPoint origin_;
    qreal ratio_;
    int across_;
};

// The caption bar (without the line below it) and its boxes, in window coordinates.
struct CaptionLayout {
    // A part the window lacks stays an empty QRect.
    QRect bar, sysBox, minBox, maxBox, text;
};

CaptionLayout LayOutCaption(const WND* w)
{
    CaptionLayout c;
    // Without a full caption, or when minimized, every part is empty.
    if (!HasCaption(w->style) || (w->style & WS_MINIMIZE))
        return c;
    INT16 f = FrameThickness(w->style, w->exStyle);
    QSize s = WindowSize(w);
    // The bar is one pixel shorter than SM_CYCAPTION; that last row holds the black line
    // DrawCaption draws below it.
    INT16 h = GetSystemMetrics(SM_CYCAPTION) - 1;
    INT16 bw = GetSystemMetrics(SM_CXSIZE);
    c.bar = QRect(f, f, s.width() - 2 * f, h);
    // right is one past the bar, so boxes are cut from it leftwards.
    int left = c.bar.left(), right = c.bar.right() + 1;
    if (w->style & WS_SYSMENU) {
        c.sysBox = QRect(left, f, bw, h);
        left += bw;
    }
    // The maximize box takes the far right and the minimize box goes to its left.
    if (w->style & WS_MAXIMIZEBOX) {
        c.maxBox = QRect(right - bw, f, bw, h);
        right -= bw;
    }
    if (w->style & WS_MINIMIZEBOX) {
        c.minBox = QRect(right - bw, f, bw, h);
        right -= bw;
    }
    // The title gets what lies between the boxes, never a negative width. With f = 4, a width of
    // 200 and SM_CXSIZE 18: the bar spans 4..195, the system box 4..21, maximize 178..195,
    // minimize 160..177, and the text 22..159, 138 wide.
    c.text = QRect(left, f, std::max(0, right - left), h);
    return c;
}

void DrawButtonFace(FramePainter& p, const QRect& r)
{
    // A raised face: white on the top and left edges, grey on the bottom and right edges.
    p.Fill(r, kFrameGrey);
    p.HLine(r.left(), r.right() - 1, r.top(), Qt::white);
    p.VLine(r.left(), r.top(), r.bottom() - 1, Qt::white);
    p.HLine(r.left() + 1, r.right(), r.bottom(), kShadow);
    p.VLine(r.right(), r.top() + 1, r.bottom(), kShadow);
    p.VLine(r.left() - 1, r.top(), r.bottom(), Qt::black);   // the separating line
}

void DrawTriangle(FramePainter& p, const QRect& r, bool up, int dy)
{
    // Four rows of 1, 3, 5 and 7 pixels; an upward triangle has its point at cy - 2, a downward
    // one at cy + 1. dy shifts it, as in the maximized box's pair at -3 and +3.
    int cx = r.center().x(), cy = r.center().y() + dy;
    for (int i = 0; i < 4; i++) {
        int y = up ? cy - 2 + i : cy + 1 - i;
        p.Fill(QRect(QPoint(cx - i, y), QPoint(cx + i, y)), Qt::black);
    }
}

void DrawCaption(FramePainter& fp, WND* w, const CaptionLayout& c)
{
    // activeCaption is set by WM_NCACTIVATE.
    bool active = w->activeCaption;
    fp.Fill(c.bar, active ? kActiveCaption : kInactiveCaption);
    fp.HLine(c.bar.left(), c.bar.right(), c.bar.bottom() + 1, Qt::black);
    if (!c.sysBox.isEmpty()) {
        fp.Fill(c.sysBox, kFrameGrey);
        fp.VLine(c.sysBox.right(), c.sysBox.top(), c.sysBox.bottom(), Qt::black);
        // The bar in the system box is 3 pixels high, with a shadow one pixel down and right, a
        // white fill and a black outline.
        QRect bar(c.sysBox.left() + 3, c.sysBox.center().y() - 1, c.sysBox.width() - 7, 3);
        fp.Fill(bar.translated(1, 1), kShadow);
        fp.Fill(bar, Qt::white);
        fp.Box(bar, Qt::black);
    }
    if (!c.minBox.isEmpty()) {
        DrawButtonFace(fp, c.minBox);
        DrawTriangle(fp, c.minBox, false, 0);
    }
    if (!c.maxBox.isEmpty()) {
        DrawButtonFace(fp, c.maxBox);
        if (w->style & WS_MAXIMIZE) {
            DrawTriangle(fp, c.maxBox, true, -3);
            DrawTriangle(fp, c.maxBox, false, 3);
        } else {
            DrawTriangle(fp, c.maxBox, true, 0);
        }
    }
    QPainter& p = fp.Logical();
    QFont font = GdiSystemFont();
    p.setFont(font);
    p.setPen(Qt::white);
    QString title = Win16ToUnicode(w->title.c_str());
    // The title is cut with an ellipsis to the text area less 4 pixels, then centred.
    QString shown = QFontMetrics(font).elidedText(title, Qt::ElideRight, std::max(0, c.text.width() - 4));
    p.drawText(c.text, Qt::AlignCenter | Qt::TextSingleLine, shown);
}

void DrawFrame(FramePainter& p, WND* w)
{
    QSize s = WindowSize(w);
    QRect all(0, 0, s.width(), s.height());
    INT16 f = FrameThickness(w->style, w->exStyle);
    // With no frame nothing is drawn, not even an outline.
    if (f <= 0)
        return;
    p.Box(all, Qt::black);
    // A frame one pixel thick is just the outline.
    if (f == 1)
        return;
    // A sizing band is grey; a dialog frame takes the caption's colour, so it follows activation.
    QColor band = (w->style & WS_THICKFRAME) ? kFrameGrey : (w->activeCaption ? kActiveCaption : kInactiveCaption);
    QRect inner = all.adjusted(f, f, -f, -f);
    // The band is the ring between the outer outline and the client edge, filled one rectangle at
    // a time.
    QRegion ring = QRegion(all.adjusted(1, 1, -1, -1)) - QRegion(inner);
    for (const QRect& r : ring)
        p.Fill(r, band);
    // The inner outline lies on the pixels just outside the inner rectangle.
    p.Box(inner.adjusted(-1, -1, 1, 1), Qt::black);
    if (w->style & WS_THICKFRAME) {
        // The notches that mark the corners where sizing goes both ways.
        int c = GetSystemMetrics(SM_CYCAPTION) + f;
        p.VLine(c, 0, f - 1, Qt::black);
        p.VLine(s.width() - 1 - c, 0, f - 1, Qt::black);
        p.VLine(c, s.height() - f, s.height() - 1, Qt::black);
        p.VLine(s.width() - 1 - c, s.height() - f, s.height() - 1, Qt::black);
        p.HLine(0, f - 1, c, Qt::black);
        p.HLine(s.width() - f, s.width() - 1, c, Qt::black);
        p.HLine(0, f - 1, s.height() - 1 - c, Qt::black);
        p.HLine(s.width() - f, s.width() - 1, s.height() - 1 - c, Qt::black);
    }
}

}  // namespace

FRAMEMETRICS FrameInsets(DWORD style, DWORD exStyle, bool menuBar)
{
    // Caption and menu bar add to the top inset only.
    INT16 f = FrameThickness(style, exStyle);
    FRAMEMETRICS m{f, f, f, f};
    if (HasCaption(style))
        m.top += GetSystemMetrics(SM_CYCAPTION);
    if (menuBar)
        m.top += GetSystemMetrics(SM_CYMENU);
    return m;
}

void AdjustWindowRect(RECT* rect, DWORD style, BOOL hasMenu)
{
    // Without an extended style only WS_THICKFRAME, WS_DLGFRAME and WS_BORDER decide the frame.
    AdjustWindowRectEx(rect, style, hasMenu, 0);
}

// The menu a window with hasMenu is fitted for: the active window's, else the topmost shown one's.
HMENU MenuBeingFitted()
{
    // The active window's bar comes first, then the first visible window with a bar in
    // Win16TopLevelList order.
    if (WND* a = WndFromHandle(GetActiveWindow()))
        if (WndHasMenuBar(a))
            return a->menu;
    for (HWND h : Win16TopLevelList())
        if (WND* w = WndFromHandle(h))
            if (WndHasMenuBar(w) && (w->style & WS_VISIBLE))
                return w->menu;
    // No window with a bar gives 0, which ExtraMenuRows counts as one row.
    return 0;
}

// Rows beyond the first of a bar wrapped at the given width.
INT16 ExtraMenuRows(HMENU menu, int width)
{
    // A null menu counts as a single row, so it adds nothing.
    INT16 rows = menu ? MenuBarRows(menu, width) : 1;
    return rows > 1 ? rows - 1 : 0;
}

INT16 RowHeight()
{
    // A row of the bar is one pixel shorter than SM_CYMENU; the black line below the bar takes the
    // last pixel of the first row's strip.
    return GetSystemMetrics(SM_CYMENU) - 1;
}

void AdjustWindowRectEx(RECT* rect, DWORD style, BOOL hasMenu, DWORD exStyle)
{
    if (!rect)
        return;
    FRAMEMETRICS m = FrameInsets(style, exStyle, hasMenu);
    // A bar that wraps at this width takes its further rows from the client area.
    if (hasMenu && !(style & WS_CHILD))
        m.top += ExtraMenuRows(MenuBeingFitted(), rect->right - rect->left) * RowHeight();
    rect->left -= m.left;
    rect->top -= m.top;
    rect->right += m.right;
    rect->bottom += m.bottom;
}

bool WndHasMenuBar(const WND* w)
{
    // A child, a window without a menu or a minimized one shows no bar.
    return w && !(w->style & WS_CHILD) && w->menu && !(w->style & WS_MINIMIZE);
}

bool NcHasFrame(const WND* w)
{
    FRAMEMETRICS m = FrameInsets(w->style, w->exStyle, WndHasMenuBar(w));
    // A window counts as framed if any inset is nonzero, including a caption or menu bar without a
    // border.
    return m.left || m.top || m.right || m.bottom;
}

void WndComputeClient(WND* w)
{
    HWND h = w->hwnd;
    RECT r = w->rcWindow;
    // The procedure may change r or destroy the window, so the window is looked up again before
    // use.
    WndSend(w, WM_NCCALCSIZE, FALSE, (LPARAM)&r);
    if (!(w = WndFromHandle(h)))
        return;
    // An inverted result is clamped to an empty client area.
    if (r.right < r.left)
        r.right = r.left;
    if (r.bottom < r.top)
        r.bottom = r.top;
    w->rcClient = r;
    w->frameStale = false;
}

// DefWindowProc's part: the client rectangle inside the window rectangle.
LRESULT NcCalcSizeDefault(WND* w, RECT* r)
{
    if (!r)
        return 0;
    // A minimized window has an empty client area at its top-left corner.
    if (w->style & WS_MINIMIZE) {
        r->right = r->left;
        r->bottom = r->top;
        return 0;
    }
    FRAMEMETRICS m = FrameInsets(w->style, w->exStyle, WndHasMenuBar(w));
    if (WndHasMenuBar(w))
        m.top += ExtraMenuRows(w->menu, (r->right - r->left) - m.left - m.right) * RowHeight();
    r->left += m.left;
    r->top += m.top;
    r->right -= m.right;
    r->bottom -= m.bottom;
    // A window too small for its frame gets an empty client area, never an inverted one.
    if (r->right < r->left)
        r->right = r->left;
    if (r->bottom < r->top)
        r->bottom = r->top;
    return 0;
}

RECT Win16MenuBarRect(HWND hwnd)
{
    WND* w = WndFromHandle(hwnd);
    if (!WndHasMenuBar(w))
        return RECT{0, 0, 0, 0};
    INT16 f = FrameThickness(w->style, w->exStyle);
    // The bar starts below the frame and the caption.
    INT16 top = f + (HasCaption(w->style) ? GetSystemMetrics(SM_CYCAPTION) : 0);
    QSize s = WindowSize(w);
    // The last row of the line is the separator under the bar, drawn with the frame.
    INT16 rows = 1 + ExtraMenuRows(w->menu, s.width() - 2 * f);
    // With f = 4, SM_CYCAPTION 20 and SM_CYMENU 19, a one-row bar runs from 24 to 42.
    return RECT{f, top, (INT16)(s.width() - f), (INT16)(top + rows * RowHeight())};
}

void NcPaint(WND* w)
{
    // The request is cleared even when nothing gets drawn, so a hidden window's pending repaint is
    // dropped.
    w->ncDirty = false;
    if (!NcHasFrame(w) || !WndReallyVisible(w) || (w->style & WS_MINIMIZE))
        return;
    WND* top = WndFromHandle(Win16GetTopLevel(w->hwnd));
    if (!top)
        return;
    // The frame is drawn into the top-level window's backing image at w's offset, clipped to w's
    // visible part.
    PaintEnsureSurface(top);
    QImage* img = top->surface.get();
    if (!img || img->isNull())
        return;
    HWND h = w->hwnd;
    {
        FramePainter fp(img, WndWindowSurfaceOrigin(w), WndVisibleSurfaceRect(w, false));
        DrawFrame(fp, w);
        CaptionLayout c = LayOutCaption(w);
        if (!c.bar.isEmpty())
            DrawCaption(fp, w, c);
        if (WndHasMenuBar(w)) {
            RECT mr = Win16MenuBarRect(h);
            QRect bar(mr.left, mr.top, mr.right - mr.left, mr.bottom - mr.top);
            // White under the bar, a black line under its last row, then the bar's items in window
            // coordinates with the painter's state saved around them.
            fp.Fill(bar, Qt::white);
            fp.HLine(bar.left(), bar.right(), bar.bottom() + 1, Qt::black);
            QPainter& p = fp.Logical();
            p.save();
            MenuBarPaint(h, w->menu, p, bar);
            p.restore();
        }
    }
    Win16FlushToScreen(h);
}

void Win16InvalidateNonClient(HWND hwnd)
{
    WND* w = WndFromHandle(hwnd);
    if (!w)
        return;
    // A stale frame is recomputed first so the repaint uses current sizes; that may destroy the
    // window, hence the second look-up.
    if (w->frameStale)
        WndRecomputeFrame(w);
    if ((w = WndFromHandle(hwnd))) {
        // Only marks the frame and wakes the queue; NcPaint does the drawing later and clears the
        // mark.
        w->ncDirty = true;
        QueueWake();
    }
}

void Win16PaintNonClientNow(HWND hwnd)
{
    if (WND* w = WndFromHandle(hwnd))
        NcPaint(w);
}

INT16 NcHitTest(WND* w, POINT screen)
{
    // The point is made window-relative; outside the window rectangle it is HTNOWHERE.
    QPoint p = QPoint(screen.x, screen.y) - WndWindowScreenOrigin(w);
    QSize s = WindowSize(w);
    if (p.x() < 0 || p.y() < 0 || p.x() >= s.width() || p.y() >= s.height())
        return HTNOWHERE;
    // A minimized window is all caption.
    if (w->style & WS_MINIMIZE)
        return HTCAPTION;
    QRect client(w->rcClient.left - w->rcWindow.left, w->rcClient.top - w->rcWindow.top,
                 w->rcClient.right - w->rcClient.left, w->rcClient.bottom - w->rcClient.top);
    // The client area is tested before the frame bands.
    if (client.contains(p))
        return HTCLIENT;
    INT16 f = FrameThickness(w->style, w->exStyle);
    int x = p.x(), y = p.y(), W = s.width(), H = s.height();
    bool inBand = x < f || y < f || x >= W - f || y >= H - f;
    if (inBand) {
        // A frame that cannot size, or any maximized window, is plain border.
        if (!(w->style & WS_THICKFRAME) || (w->style & WS_MAXIMIZE))
            return HTBORDER;
        // Corner zones reach c pixels from each corner: with f = 4 and SM_CYCAPTION 20, a click in
        // the top band at x = 10 gives HTTOPLEFT.
        int c = GetSystemMetrics(SM_CYCAPTION) + f;
        bool l = x < c, r = x >= W - c, t = y < c, b = y >= H - c;
        if (y < f)
            return l ? HTTOPLEFT : r ? HTTOPRIGHT : HTTOP;
        if (y >= H - f)
            return l ? HTBOTTOMLEFT : r ? HTBOTTOMRIGHT : HTBOTTOM;
        if (x < f)
            return t ? HTTOPLEFT : b ? HTBOTTOMLEFT : HTLEFT;
        return t ? HTTOPRIGHT : b ? HTBOTTOMRIGHT : HTRIGHT;
    }
    CaptionLayout c = LayOutCaption(w);
    // The row just below the bar, its black line, still counts as caption.
    if (!c.bar.isEmpty() && y >= c.bar.top() && y <= c.bar.bottom() + 1) {
        if (c.sysBox.contains(p))
            return HTSYSMENU;
        if (c.minBox.contains(p))
            return HTMINBUTTON;
        if (c.maxBox.contains(p))
            return HTMAXBUTTON;
        return HTCAPTION;
    }
    RECT mr = Win16MenuBarRect(w->hwnd);
    // The last row, bottom itself, is included, which holds the line under the bar.
    if (mr.bottom > mr.top && y >= mr.top && y <= mr.bottom)
        return HTMENU;
    return HTNOWHERE;
}

bool NcSystemCommandAllowed(const WND* w, UINT cmd)
{
    // Restore needs a minimized or maximized window; move and size need a normal one, and size
    // also a sizing frame.
    const bool iconic = w->style & WS_MINIMIZE, zoomed = w->style & WS_MAXIMIZE;
    switch (cmd & 0xFFF0) {
    case SC_RESTORE:
        return iconic || zoomed;
    case SC_MOVE:
        return !iconic && !zoomed;
    case SC_SIZE:
        return !iconic && !zoomed && (w->style & WS_THICKFRAME);
    case SC_MINIMIZE:
        return !iconic && (w->style & WS_MINIMIZEBOX);
    case SC_MAXIMIZE:
        return !zoomed && (w->style & WS_MAXIMIZEBOX);
    default:
        return true;
    }
}

NCCAPTION NcCaptionParts(const WND* w)
{
    const CaptionLayout c = LayOutCaption(w);
    // QRect's right and bottom are inclusive, RECT's exclusive, hence the + 1; an absent part
    // gives an all-zero RECT.
    auto rect = [](const QRect& r) { return r.isEmpty() ? RECT{} : RECT{INT16(r.left()), INT16(r.top()), INT16(r.right() + 1), INT16(r.bottom() + 1)}; };
    return NCCAPTION{rect(c.bar), rect(c.sysBox), rect(c.minBox), rect(c.maxBox)};
}

void NcTrackSystemMenu(WND* w)
{
    HWND h = w->hwnd;
    if (!(w->style & WS_SYSMENU))
        return;
    HMENU menu = GetSystemMenu(h, FALSE);
    if (!menu)
        return;
    // Each standard command is enabled or grayed for the window's current state before the menu
    // shows.
    for (UINT cmd : {SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, SC_CLOSE})
        EnableMenuItem(menu, cmd, MF_BYCOMMAND | (NcSystemCommandAllowed(w, cmd) ? MF_ENABLED : MF_GRAYED));
    // It opens under the system box.
    const INT16 frame = FrameThickness(w->style, w->exStyle);
    // The popup opens at the frame's inner corner, just under the caption.
    const QPoint at = WndWindowScreenOrigin(w) + QPoint(frame, frame + GetSystemMetrics(SM_CYCAPTION));
    const UINT command = MenuRunPopup(menu, h, at, 0, 0, nullptr, true);
    // The window is checked again, since it may be gone once the popup closes; the command is
    // posted, not sent.
    if (command && IsWindow(h))
        PostMessage(h, WM_SYSCOMMAND, command, 0);
}

void NcButtonDown(WND* w, INT16 hit, POINT screen, bool doubleClick)
{
    HWND h = w->hwnd;
    HWND top = Win16GetTopLevel(h);
    // Clicking a top-level frame activates the window; activation may destroy it, hence the
    // look-up that follows.
    if (!WndIsChild(w) && GetActiveWindow() != top)
        SetActiveWindow(top);
    if (!(w = WndFromHandle(h)))
        return;
    switch (hit) {
    case HTCAPTION:
        // A double click on the caption of a window with a maximize box restores it if it is
        // maximized or minimized, else maximizes it.
        if (doubleClick && (w->style & WS_MAXIMIZEBOX))
            WndSend(w, WM_SYSCOMMAND, (w->style & (WS_MAXIMIZE | WS_MINIMIZE)) ? SC_RESTORE : SC_MAXIMIZE, 0);
        else if (!doubleClick && !QtStartSystemMove(w))
            SizeMoveLoop(w, false, HTCAPTION, &screen);   // no window manager: the layer moves it
        break;
    case HTSYSMENU:
        if (doubleClick)
            WndSend(w, WM_SYSCOMMAND, SC_CLOSE, 0);
        else
            NcTrackSystemMenu(w);
        break;
    case HTMINBUTTON:
        WndSend(w, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        break;
    case HTMAXBUTTON:
        // The maximize box toggles between maximized and restored.
        WndSend(w, WM_SYSCOMMAND, (w->style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE, 0);
        break;
    case HTMENU: {
        // The menu bar takes the click in window coordinates.
        QPoint wp = QPoint(screen.x, screen.y) - WndWindowScreenOrigin(w);
        MenuBarClick(h, w->menu, wp);
        break;
    }
    case HTLEFT: case HTRIGHT: case HTTOP: case HTBOTTOM:
    case HTTOPLEFT: case HTTOPRIGHT: case HTBOTTOMLEFT: case HTBOTTOMRIGHT:
        // A double click on a sizing edge does nothing; without a window manager's resize, the
        // layer's loop sizes from that edge.
        if (!doubleClick && !QtStartSystemResize(w, hit))
            SizeMoveLoop(w, true, hit, &screen);
        break;
    }
}
