// What a run from the command line hands back instead of a window: text and pictures.
#include "win16/internal.h"

#include <QBuffer>
#include <QImage>

#include <cstdio>

BOOL Win16PrintText(LPCSTR text)
{
    if (!text)
        return FALSE;
    QByteArray utf8 = Win16ToUnicode(text).toUtf8();
    utf8.replace("\r\n", "\n");
    const size_t written = std::fwrite(utf8.constData(), 1, static_cast<size_t>(utf8.size()), stdout);
    return written == static_cast<size_t>(utf8.size()) && std::fflush(stdout) == 0;
}

BOOL Win16SaveBitmapPng(HBITMAP hbm, LPCSTR path)
{
    const QImage image = Win16BitmapToImage(hbm);
    if (image.isNull() || !path || !*path)
        return FALSE;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return FALSE;
    return Win16WriteFileAtomic(Win16HostFileName(path).c_str(), png.constData(), static_cast<size_t>(png.size()));
}
