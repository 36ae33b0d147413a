// What a run from the command line hands back instead of a window: pictures (the text is the
// kernel's, kernel/console.cpp).
#include "win16/kernel/kernel_internal.h"
#include "win16/gdi/gdi_internal.h"

#include <QBuffer>
#include <QImage>


// Every dot of the bitmap: a snapshot drawn at --scale 2 is twice as large as the window.
BOOL Win16SaveBitmapPng(HBITMAP hbm, LPCSTR path)
{
    QImage image = GdiBitmapDots(hbm);
    image.setDevicePixelRatio(1);
    if (image.isNull() || !path || !*path)
        return FALSE;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return FALSE;
    return Win16WriteFileAtomic(Win16HostFileName(path).c_str(), png.constData(), static_cast<size_t>(png.size()));
}
