// Metafiles leaving the program and coming back as placeable WMF files, the form other
// programs exchange them in: a 22-byte header with the picture's bounding box in the
// metafile's own units and how many of those make an inch.
#include "win16/gdi/wmf.h"

#include <algorithm>

namespace {

constexpr long long himetricPerInch = 2540;
constexpr int screenPerInch = 96;

WORD PlaceableChecksum(const QByteArray& b)
{
    WORD sum = 0;
    for (int i = 0; i < 20; i += 2)
        sum ^= WmfWord(b, i);
    return sum;
}

// The picture's box in the metafile's own units: its window origin and extent, else the
// screen-pixel box of the given size.
QRect LogicalBox(const QByteArray& wmf)
{
    QPoint org(0, 0);
    QSize ext;
    WmfWalk(wmf, [&](const WmfRecord& r) {
        if (r.paramWords >= 2 && (r.function == META_SETWINDOWORG || r.function == META_SETWINDOWEXT)) {
            INT16 y = INT16(WmfWord(wmf, r.params)), x = INT16(WmfWord(wmf, r.params + 2));
            if (r.function == META_SETWINDOWORG)
                org = QPoint(x, y);
            else
                ext = QSize(x, y);
        }
        return true;
    });
    if (ext.width() == 0 || ext.height() == 0)
        return {};
    return QRect(org, ext);
}

INT16 Clamp16(long long v)
{
    return INT16(std::clamp<long long>(v, -32768, 32767));
}

} // namespace

QByteArray Win16MetaFileToPlaceable(HMETAFILE hmf, INT16 widthHimetric, INT16 heightHimetric)
{
    GdiObject* o = GdiFindObject(hmf, GdiKind::Metafile);
    if (!o)
        return {};
    QRect box = LogicalBox(o->wmf);
    long long inch = screenPerInch;
    if (box.isNull()) {
        // No window extent: the metafile draws in screen pixels.
        if (widthHimetric <= 0 || heightHimetric <= 0)
            return {};
        box = QRect(0, 0, int(widthHimetric * screenPerInch / himetricPerInch),
                    int(heightHimetric * screenPerInch / himetricPerInch));
    } else if (widthHimetric > 0) {
        // Units per inch such that the box's width is the asked width.
        inch = (std::abs((long long)box.width()) * himetricPerInch * 2 + widthHimetric) / (2 * widthHimetric);
    }
    inch = std::clamp<long long>(inch, 1, 0xFFFF);
    long long right = (long long)box.x() + box.width(), bottom = (long long)box.y() + box.height();
    QByteArray out;
    WmfPutDword(out, placeableKey);
    WmfPutWord(out, 0);
    WmfPutWord(out, WORD(Clamp16(std::min<long long>(box.x(), right))));
    WmfPutWord(out, WORD(Clamp16(std::min<long long>(box.y(), bottom))));
    WmfPutWord(out, WORD(Clamp16(std::max<long long>(box.x(), right))));
    WmfPutWord(out, WORD(Clamp16(std::max<long long>(box.y(), bottom))));
    WmfPutWord(out, WORD(inch));
    WmfPutDword(out, 0);
    WmfPutWord(out, PlaceableChecksum(out));
    QByteArray body = o->wmf;
    WmfSetWord(body, 0, wmfDisk);  // a file holds a disk metafile
    return out + body;
}

HMETAFILE Win16MetaFileFromPlaceable(const QByteArray& wmf, INT16* widthHimetric, INT16* heightHimetric)
{
    QByteArray body = wmf;
    long long width = 0, height = 0;
    if (wmf.size() >= 4 && WmfDword(wmf, 0) == placeableKey) {
        if (wmf.size() < placeableBytes + wmfHeaderBytes || WmfWord(wmf, 20) != PlaceableChecksum(wmf))
            return 0;
        long long left = INT16(WmfWord(wmf, 6)), top = INT16(WmfWord(wmf, 8));
        long long right = INT16(WmfWord(wmf, 10)), bottom = INT16(WmfWord(wmf, 12));
        long long inch = WmfWord(wmf, 14);
        if (inch == 0 || right <= left || bottom <= top)
            return 0;
        width = (right - left) * himetricPerInch / inch;
        height = (bottom - top) * himetricPerInch / inch;
        body = wmf.mid(placeableBytes);
    }
    WmfHeader header;
    if (!WmfReadHeader(body, &header))
        return 0;
    // The size in the header bounds the records; a file may carry padding after them.
    unsigned long long declared = (unsigned long long)header.sizeWords * 2;
    if (declared < wmfHeaderBytes + 6 || declared > (unsigned long long)body.size())
        return 0;
    body.truncate(qsizetype(declared));
    bool sound = WmfWalk(body, [&](const WmfRecord& r) {
        // Text must fit its record; everything else the player checks as it goes.
        if (r.function == META_TEXTOUT)
            return r.paramWords >= 1 && r.paramWords >= 3 + (DWORD(WmfWord(body, r.params)) + 1) / 2;
        return true;
    });
    if (!sound)
        return 0;
    if (!width || !height) {
        QRect box = LogicalBox(body);
        width = std::abs((long long)box.width()) * himetricPerInch / screenPerInch;
        height = std::abs((long long)box.height()) * himetricPerInch / screenPerInch;
    }
    WmfSetWord(body, 0, wmfMemory);
    HMETAFILE hmf = GdiAddMetaFile(std::move(body));
    if (hmf && widthHimetric)
        *widthHimetric = Clamp16(width);
    if (hmf && heightHimetric)
        *heightHimetric = Clamp16(height);
    return hmf;
}
