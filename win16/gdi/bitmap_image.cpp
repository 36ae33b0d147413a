// Bitmaps leaving the layer as images, and images coming in as bitmaps compatible with the screen.
#include "win16/gdi/gdi_private.h"

#include <QPainter>

// At the program's size: a bitmap of a high-resolution window leaves as the program sees it.
QImage Win16BitmapToImage(HBITMAP hbm)
{
    GdiObject* o = GdiFindObject(hbm, GdiKind::Bitmap);
    if (!o || o->image.isNull())
        return {};
    if (o->image.devicePixelRatio() != 1.0) {
        QImage logical = o->image.scaled(GdiLogicalRect(o->image).size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        logical.setDevicePixelRatio(1);
        return logical.convertToFormat(QImage::Format_RGB32);
    }
    return o->image.convertToFormat(QImage::Format_RGB32);
}

QImage GdiBitmapDots(HBITMAP hbm)
{
    GdiObject* o = GdiFindObject(hbm, GdiKind::Bitmap);
    if (!o || o->image.isNull())
        return {};
    return o->image.convertToFormat(QImage::Format_RGB32);
}

HBITMAP Win16BitmapFromImage(const QImage& image)
{
    if (image.isNull() || image.width() > 32767 || image.height() > 32767)
        return 0;
    // The bitmap is made first: it refuses sizes beyond the layer's memory before any copy is.
    HBITMAP hbm = CreateBitmap(INT16(image.width()), INT16(image.height()), 1, 32, nullptr);
    if (!hbm)
        return 0;
    // A bitmap has no transparency: what shows through is the white of a blank page.
    QImage& pixels = GdiFindObject(hbm)->image;
    pixels.fill(Qt::white);
    QPainter p(&pixels);
    p.drawImage(0, 0, image);
    return hbm;
}
