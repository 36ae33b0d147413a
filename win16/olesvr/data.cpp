// An object's data on its way to and from the bus. Registered formats travel by name, since
// their numbers belong to each program; pictures travel in the forms other programs read.
#include "win16/gdi/gdi_internal.h"
#include "win16/olesvr/olesvr_internal.h"

#include <QBuffer>
#include <QImage>

#include <cstring>

namespace {

// Both walks over EnumFormats in this file stop after this many steps, so a format the object
// lists after the 64th can neither be found by name nor reported.
const int kMaxFormats = 64;   // an object that never ends its list is cut here

// Gives a format number its bus name: the three fixed formats have set names, numbers from 0xC000
// up are looked up with GetClipboardFormatName and converted to Unicode, and anything else gets an
// empty string, which callers treat as having no name.
QString FormatName(UINT cf)
{
    switch (cf) {
    case CF_TEXT:
        return QStringLiteral("TEXT");
    case CF_BITMAP:
        return QStringLiteral("BITMAP");
    case CF_METAFILEPICT:
        return QStringLiteral("METAFILEPICT");
    }
    // One byte more than the longest name, so a name of full length still fits with its
    // terminator; a result of 0 means the number has no registered name.
    char name[kOleMaxFormatName + 1];
    if (cf >= 0xC000 && GetClipboardFormatName(cf, name, sizeof name) > 0)
        return Win16ToUnicode(name);
    return {};
}

// The object's number for a format name; 0 when it has no such format.
UINT FormatFromName(OLEOBJECT* obj, const QString& name)
{
    if (name == QLatin1String("TEXT"))
        return CF_TEXT;
    if (name == QLatin1String("BITMAP"))
        return CF_BITMAP;
    if (name == QLatin1String("METAFILEPICT"))
        return CF_METAFILEPICT;
    // Empty or overlong names are refused before the object is asked, and an object without
    // EnumFormats offers only the three fixed formats.
    if (name.isEmpty() || name.size() > kOleMaxFormatName || !obj->lpvtbl->EnumFormats)
        return 0;
    OLECLIPFORMAT cf = 0;
    // The object's list is walked by handing back the previous format, starting from 0, until it
    // answers 0; the first format whose name matches wins.
    for (int i = 0; i < kMaxFormats; i++) {
        cf = obj->lpvtbl->EnumFormats(obj, cf);
        if (!cf)
            break;
        if (FormatName(cf) == name)
            return cf;
    }
    return 0;
}

// Copies the bytes into a new movable block of at least one byte, so an empty array yields a
// one-byte block that is left unwritten; returns 0, with nothing left allocated, if the block
// cannot be made or locked.
HGLOBAL BlockFrom(const QByteArray& bytes)
{
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, DWORD(std::max<qsizetype>(bytes.size(), 1)));
    if (!h)
        return 0;
    if (void* p = GlobalLock(h)) {
        if (!bytes.isEmpty())
            std::memcpy(p, bytes.constData(), size_t(bytes.size()));
        GlobalUnlock(h);
        return h;
    }
    GlobalFree(h);
    return 0;
}

// Releases a handle the way its format needs: a bitmap is a GDI object, a metafile picture is a
// block that holds a metafile handle deleted first, and any other format is a plain block; a null
// handle is ignored.
void FreeData(UINT cf, HANDLE h)
{
    if (!h)
        return;
    if (cf == CF_BITMAP) {
        DeleteObject(h);
        return;
    }
    if (cf == CF_METAFILEPICT)
        if (auto* mp = static_cast<METAFILEPICT*>(GlobalLock(h))) {
            DeleteMetaFile(mp->hMF);
            GlobalUnlock(h);
        }
    GlobalFree(h);
}

}  // namespace

// Names come in the object's own order, and a format with no name ends the list just as a repeat
// does, so formats after it are not reported.
QStringList OleSvrFormatNames(OLEOBJECT* obj)
{
    QStringList names;
    if (!obj->lpvtbl->EnumFormats)
        return names;
    OLECLIPFORMAT cf = 0;
    for (int i = 0; i < kMaxFormats; i++) {
        cf = obj->lpvtbl->EnumFormats(obj, cf);
        if (!cf)
            break;
        QString name = FormatName(cf);
        if (name.isEmpty() || names.contains(name))
            break;   // a list that repeats itself has ended
        names << name;
    }
    return names;
}

// Outputs are cleared first, so every failure returns empty bytes and a size of 0 by 0. Bitmaps go
// out as PNG with their pixel size, metafile pictures as placeable metafile bytes with their
// extents, and any other format as the raw block; each handle is freed once converted.
OLESTATUS OleSvrGetDataBytes(OLEOBJECT* obj, const QString& format, QByteArray* bytes, int* w, int* h)
{
    *w = *h = 0;
    bytes->clear();
    UINT cf = FormatFromName(obj, format);
    if (!cf || !obj->lpvtbl->GetData)
        return OLE_ERROR_FORMAT;
    HANDLE data = 0;
    OLESTATUS st = obj->lpvtbl->GetData(obj, OLECLIPFORMAT(cf), &data);
    if (st != OLE_OK)
        return st;
    // An object can report OLE_OK yet hand back no handle; that is answered as a memory error.
    if (!data)
        return OLE_ERROR_MEMORY;
    if (cf == CF_BITMAP) {
        QImage image = Win16BitmapToImage(data);
        QBuffer buffer(bytes);
        buffer.open(QIODevice::WriteOnly);
        bool ok = !image.isNull() && image.save(&buffer, "PNG");
        *w = image.width();
        *h = image.height();
        FreeData(cf, data);
        return ok ? OLE_OK : OLE_ERROR_MEMORY;
    }
    if (cf == CF_METAFILEPICT) {
        auto* mp = static_cast<METAFILEPICT*>(GlobalLock(data));
        if (mp) {
            *w = mp->xExt;
            *h = mp->yExt;
            *bytes = Win16MetaFileToPlaceable(mp->hMF, mp->xExt, mp->yExt);
            GlobalUnlock(data);
        }
        FreeData(cf, data);
        return bytes->isEmpty() ? OLE_ERROR_MEMORY : OLE_OK;
    }
    // Raw blocks larger than kOleMaxData are not copied: the handle is still freed and
    // OLE_ERROR_SIZE returned.
    DWORD size = GlobalSize(data);
    const void* p = GlobalLock(data);
    if (p && size <= DWORD(kOleMaxData))
        *bytes = QByteArray(static_cast<const char*>(p), int(size));
    if (p)
        GlobalUnlock(data);
    FreeData(cf, data);
    if (!p)
        return OLE_ERROR_MEMORY;
    return size <= DWORD(kOleMaxData) ? OLE_OK : OLE_ERROR_SIZE;
}

OLESTATUS OleSvrSetDataBytes(OLEOBJECT* obj, const QString& format, const QByteArray& bytes)
{
    // Size is checked before the name is looked up, so oversized input gets OLE_ERROR_SIZE even
    // for a format the object lacks.
    if (bytes.size() > kOleMaxData)
        return OLE_ERROR_SIZE;
    UINT cf = FormatFromName(obj, format);
    if (!cf || !obj->lpvtbl->SetData)
        return OLE_ERROR_FORMAT;
    HANDLE data = 0;
    if (cf == CF_BITMAP) {
        QImage image;
        if (!image.loadFromData(bytes, "PNG"))
            return OLE_ERROR_FORMAT;
        // A bitmap that cannot be made leaves data at 0 and ends as OLE_ERROR_MEMORY below.
        data = Win16BitmapFromImage(image);
    } else if (cf == CF_METAFILEPICT) {
        INT16 w = 0, h = 0;
        HMETAFILE hmf = Win16MetaFileFromPlaceable(bytes, &w, &h);
        if (!hmf)
            return OLE_ERROR_FORMAT;
        // The metafile is wrapped in a METAFILEPICT using the extents read from its placeable
        // header; if the block cannot be made or locked, the metafile is deleted too, so nothing
        // is left allocated.
        data = GlobalAlloc(GMEM_MOVEABLE, sizeof(METAFILEPICT));
        if (auto* mp = data ? static_cast<METAFILEPICT*>(GlobalLock(data)) : nullptr) {
            *mp = METAFILEPICT{MM_ANISOTROPIC, w, h, hmf};
            GlobalUnlock(data);
        } else {
            DeleteMetaFile(hmf);
            if (data)
                GlobalFree(data);
            data = 0;
        }
    } else {
        data = BlockFrom(bytes);
    }
    if (!data)
        return OLE_ERROR_MEMORY;
    // On OLE_OK the handle is not freed here: the object keeps it.
    OLESTATUS st = obj->lpvtbl->SetData(obj, OLECLIPFORMAT(cf), data);
    if (st != OLE_OK)
        FreeData(cf, data);   // refused: the handle stayed ours
    return st;
}
