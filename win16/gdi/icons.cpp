// Icons are pictures: LoadIcon makes a handle from the module's XPM (or one of the system
// icons), DrawIcon paints it unscaled with its transparency. One handle per resource, as
// the platform shared a loaded icon.
#include "win16/gdi/gdi_private.h"

#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace {

std::map<const ICONRESOURCE*, HICON>& Loaded()
{
    static std::map<const ICONRESOURCE*, HICON> loaded;
    return loaded;
}

std::map<int, HICON>& SystemIcons()
{
    static std::map<int, HICON> icons;
    return icons;
}

HICON AddIcon(QImage image, bool stock)
{
    auto o = std::make_unique<GdiObject>(GdiKind::Icon);
    o->image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    o->stock = stock;
    return GdiAddObject(std::move(o));
}

// The system icons, drawn once: the application window, the stop hand, the question,
// the exclamation and the information mark.
QImage SystemIconImage(int id)
{
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font = GdiSystemFont();
    font.setPixelSize(22);
    font.setBold(true);
    p.setFont(font);
    auto mark = [&](const QString& text, QColor colour) {
        p.setPen(colour);
        p.drawText(QRect(0, 2, 32, 28), Qt::AlignCenter, text);
    };
    switch (id) {
    case 32513:   // hand
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(QColor(255, 0, 0));
        p.drawEllipse(QRectF(1.5, 1.5, 29, 29));
        p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(10, 10), QPointF(22, 22));
        p.drawLine(QPointF(22, 10), QPointF(10, 22));
        break;
    case 32514:   // question
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(1.5, 1.5, 29, 29));
        mark(QStringLiteral("?"), QColor(0, 0, 128));
        break;
    case 32515: { // exclamation
        QPainterPath triangle;
        triangle.moveTo(16, 1.5);
        triangle.lineTo(30.5, 29.5);
        triangle.lineTo(1.5, 29.5);
        triangle.closeSubpath();
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(QColor(255, 255, 0));
        p.drawPath(triangle);
        mark(QStringLiteral("!"), Qt::black);
        break;
    }
    case 32516:   // asterisk (information)
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(QColor(0, 0, 255));
        p.drawEllipse(QRectF(1.5, 1.5, 29, 29));
        mark(QStringLiteral("i"), Qt::white);
        break;
    default:      // application: a small window with a caption
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(Qt::black);
        p.setBrush(Qt::white);
        p.drawRect(2, 4, 27, 23);
        p.fillRect(3, 5, 26, 5, QColor(0, 0, 128));
        break;
    }
    return image;
}

} // namespace

HICON LoadIcon(HINSTANCE hInst, LPCSTR name)
{
    if (!hInst) {
        if (!IS_INTRESOURCE(name))
            return 0;
        int id = int(reinterpret_cast<uintptr_t>(name));
        if (id < 32512 || id > 32516)
            return 0;
        auto& icons = SystemIcons();
        auto it = icons.find(id);
        if (it != icons.end() && GdiFindObject(it->second, GdiKind::Icon))
            return it->second;
        HICON h = AddIcon(SystemIconImage(id), true);
        icons[id] = h;
        return h;
    }
    const ICONRESOURCE* res = Win16FindIconResource(hInst, name);
    if (!res || !res->xpm)
        return 0;
    auto& loaded = Loaded();
    auto it = loaded.find(res);
    if (it != loaded.end() && GdiFindObject(it->second, GdiKind::Icon))
        return it->second;
    // The header line ("width height colours chars-per-pixel") first, so a broken picture is
    // refused quietly.
    int w = 0, ht = 0, colours = 0, cpp = 0;
    if (!res->xpm[0] || std::sscanf(res->xpm[0], "%d %d %d %d", &w, &ht, &colours, &cpp) != 4 || w <= 0 || ht <= 0)
        return 0;
    QImage image(res->xpm);
    if (image.isNull())
        return 0;
    HICON h = AddIcon(image, false);
    if (h)
        loaded[res] = h;
    return h;
}

BOOL DrawIcon(HDC hdc, INT16 x, INT16 y, HICON icon)
{
    GdiDC* dc = GdiFindDC(hdc);
    GdiObject* o = GdiFindObject(icon, GdiKind::Icon);
    if (!dc || !o)
        return FALSE;
    return dc->device->DrawImage(*dc, x, y, o->image);
}

QImage GdiIconImage(HICON icon)
{
    GdiObject* o = GdiFindObject(icon, GdiKind::Icon);
    return o ? o->image : QImage();
}

void GdiIconReset()
{
    Loaded().clear();
}
