// USER: the clipboard, carried by the desktop's clipboard through QClipboard, so that other
// programs (and other copies of this one) see what is put here.
//
// Format by format:
//   CF_TEXT           text/plain (UTF-8; Windows-1252 and CR LF on this side)
//   registered names  application/x-win16-<name>, the global block's bytes as they are
//   CF_BITMAP         image/png (in: any image type Qt reads, within the layer's sizes)
//   CF_METAFILEPICT   image/x-wmf, a placeable metafile with the picture's size
// Every set of data we put carries a marker with this process and a serial number, so that we
// know whether the desktop's clipboard still holds what we put.
#include "win16/gdi/gdi_internal.h"
#include "win16/user/menu_internal.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QImageReader>
#include <QImageWriter>
#include <QMimeData>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

const char kMarkerMime[] = "application/x-win16-owner";
const char kRegisteredPrefix[] = "application/x-win16-";

struct CLIPSTATE {
    bool open = false;
    HWND opener = 0;
    bool changed = false;                                // put data or emptied since opening
    bool emptied = false;                                // EmptyClipboard in this opening
    HWND owner = 0;                                      // who emptied it last
    QByteArray marker;                                   // our marker while we own the data
    std::vector<std::pair<UINT, HANDLE>> owned;          // what we put, in order
    std::vector<std::pair<UINT, HANDLE>> fetched;        // blocks made from foreign data
};
CLIPSTATE clip;
std::vector<std::string> formatNames;                    // 0xC000 + index
unsigned serial = 0;

constexpr UINT kFirstRegistered = 0xC000;
constexpr int kMaxForeignText = 32767;                   // characters, without the terminator
constexpr int kMaxForeignBlock = 65536;                  // bytes of a registered format
constexpr int kMaxForeignMetafile = 16 * 1024 * 1024;    // bytes of a WMF file
constexpr qint64 kMaxForeignPixels = 16 * 1024 * 1024;   // an image's width times height
const char kWmfMime[] = "image/x-wmf";
const char kPngMime[] = "image/png";

QClipboard* Board()
{
    return QGuiApplication::clipboard();
}

// The clipboard owns what it was given: a bitmap, a metafile picture with its metafile, or a
// global block.
void FreeData(UINT format, HANDLE handle)
{
    if (format == CF_BITMAP) {
        DeleteObject(handle);
        return;
    }
    if (format == CF_METAFILEPICT && GlobalSize(handle) >= sizeof(METAFILEPICT)) {
        if (auto* picture = static_cast<METAFILEPICT*>(GlobalLock(handle))) {
            DeleteMetaFile(picture->hMF);
            GlobalUnlock(handle);
        }
    }
    GlobalFree(handle);
}

void FreeBlocks(std::vector<std::pair<UINT, HANDLE>>& blocks)
{
    for (auto& [format, handle] : blocks)
        FreeData(format, handle);
    blocks.clear();
}

// True while the desktop's clipboard holds the data we put last.
bool WeOwn()
{
    if (clip.marker.isEmpty())
        return false;
    const QMimeData* data = Board()->mimeData();
    return data && data->hasFormat(kMarkerMime) && data->data(kMarkerMime) == clip.marker;
}

// Someone else has taken the clipboard: what we put is gone.
void ForgetIfTaken()
{
    if (!clip.marker.isEmpty() && !WeOwn()) {
        FreeBlocks(clip.owned);
        clip.marker.clear();
        clip.owner = 0;
    }
}

const std::string* RegisteredName(UINT format)
{
    if (format < kFirstRegistered || static_cast<size_t>(format - kFirstRegistered) >= formatNames.size())
        return nullptr;
    return &formatNames[format - kFirstRegistered];
}

QString MimeOf(UINT format)
{
    if (format == CF_TEXT)
        return QStringLiteral("text/plain");
    if (format == CF_BITMAP)
        return QString::fromLatin1(kPngMime);
    if (format == CF_METAFILEPICT)
        return QString::fromLatin1(kWmfMime);
    if (const std::string* name = RegisteredName(format)) {
        // MIME types take a limited set of characters; others go percent-encoded.
        const QByteArray enc = QByteArray::fromRawData(name->data(), static_cast<int>(name->size()))
                                   .toPercentEncoding("+._-");
        return QString::fromLatin1(kRegisteredPrefix) + QString::fromLatin1(enc);
    }
    return QString();
}

// The MIME format of `data` that carries `format`, matched without regard to case as the
// format names are.
QString FindMime(const QMimeData* data, UINT format)
{
    if (!data)
        return QString();
    if (format == CF_TEXT)
        return data->hasText() ? QStringLiteral("text/plain") : QString();
    if (format == CF_BITMAP) {
        // Ours first, then any other picture type Qt can read.
        if (data->hasFormat(QString::fromLatin1(kPngMime)))
            return QString::fromLatin1(kPngMime);
        const QList<QByteArray> readable = QImageReader::supportedMimeTypes();
        for (const QString& offered : data->formats())
            if (offered != QLatin1String(kWmfMime) && readable.contains(offered.toLatin1()))
                return offered;
        return QString();
    }
    const QString mime = MimeOf(format);
    if (mime.isEmpty())
        return QString();
    for (const QString& offered : data->formats())
        if (offered.compare(mime, Qt::CaseInsensitive) == 0)
            return offered;
    return QString();
}

QByteArray BlockBytes(HANDLE handle)
{
    const char* p = static_cast<const char*>(GlobalLock(handle));
    if (!p)
        return QByteArray();
    QByteArray bytes(p, static_cast<int>(GlobalSize(handle)));
    GlobalUnlock(handle);
    return bytes;
}

HANDLE NewBlock(const QByteArray& bytes, bool terminate)
{
    const DWORD size = static_cast<DWORD>(bytes.size()) + (terminate ? 1 : 0);
    HANDLE h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, size ? size : 1);
    if (!h)
        return 0;
    char* p = static_cast<char*>(GlobalLock(h));
    if (!p) {
        GlobalFree(h);
        return 0;
    }
    std::memcpy(p, bytes.constData(), static_cast<size_t>(bytes.size()));
    if (terminate)
        p[bytes.size()] = 0;
    GlobalUnlock(h);
    return h;
}

// An image as a PNG file; fast rather than small.
QByteArray PngOf(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.setCompression(1);
    return writer.write(image) ? png : QByteArray();
}

// What we give the desktop. Encoding a PNG costs many paints, and most copies are never pasted
// as an image: the bitmap's pixels are kept, and the PNG is made when someone asks for it.
class DesktopData : public QMimeData {
public:
    void SetPicture(const QImage& image)
    {
        picture = image;
        png.clear();
        setData(QString::fromLatin1(kPngMime), QByteArray());   // keeps its place among the formats
    }

protected:
    QVariant retrieveData(const QString& mime, QMetaType type) const override
    {
        if (mime == QLatin1String(kPngMime) && !picture.isNull()) {
            if (png.isEmpty())
                png = PngOf(picture);
            return png;
        }
        return QMimeData::retrieveData(mime, type);
    }

private:
    QImage picture;
    mutable QByteArray png;
};

// A metafile picture as a placeable WMF file; the size counts only where the picture's
// mapping mode gives one.
QByteArray WmfOf(HANDLE handle)
{
    if (GlobalSize(handle) < sizeof(METAFILEPICT))
        return QByteArray();
    const auto* picture = static_cast<const METAFILEPICT*>(GlobalLock(handle));
    if (!picture)
        return QByteArray();
    const bool sized = picture->mm == MM_ANISOTROPIC || picture->mm == MM_ISOTROPIC;
    const QByteArray wmf = Win16MetaFileToPlaceable(picture->hMF, sized ? picture->xExt : 0,
                                                    sized ? picture->yExt : 0);
    GlobalUnlock(handle);
    return wmf;
}

// Puts one of our blocks into the data for the desktop.
void Export(DesktopData* out, UINT format, HANDLE handle)
{
    if (format == CF_TEXT) {
        QByteArray text = BlockBytes(handle);
        const int end = text.indexOf('\0');
        if (end >= 0)
            text.truncate(end);
        text.replace("\r\n", "\n");
        out->setText(Win16ToUnicode(text.constData(), static_cast<int>(text.size())));
        return;
    }
    if (format == CF_BITMAP) {
        const QImage image = Win16BitmapToImage(handle);
        if (!image.isNull())
            out->SetPicture(image);
        return;
    }
    if (format == CF_METAFILEPICT) {
        const QByteArray wmf = WmfOf(handle);
        if (!wmf.isEmpty())
            out->setData(QString::fromLatin1(kWmfMime), wmf);
        return;
    }
    const QString mime = MimeOf(format);
    if (!mime.isEmpty())
        out->setData(mime, BlockBytes(handle));
}

// Text as a 16-bit program can take it: lstrlen counts to 32767. A longer text is cut there,
// never between the CR and the LF of a line end.
QByteArray ForeignText(const QMimeData* data)
{
    QByteArray text = Win16FromUnicode(data->text());
    text.replace("\r\n", "\n");
    text.replace("\n", "\r\n");
    const int end = text.indexOf('\0');
    if (end >= 0)
        text.truncate(end);
    if (text.size() > kMaxForeignText) {
        int cut = kMaxForeignText;
        if (text[cut - 1] == '\r')
            --cut;
        text.truncate(cut);
    }
    return text;
}

// A picture file from another program, decoded only when its size is one a bitmap can have.
HANDLE ForeignBitmap(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > 32767 || size.height() > 32767 ||
        qint64(size.width()) * size.height() > kMaxForeignPixels)
        return 0;
    const QImage image = reader.read();
    if (image.isNull() || image.size() != size)
        return 0;
    return Win16BitmapFromImage(image);
}

// A WMF file from another program, taken only when every record of it is sound.
HANDLE ForeignPicture(const QByteArray& bytes)
{
    if (bytes.size() > kMaxForeignMetafile)
        return 0;
    INT16 width = 0, height = 0;
    HMETAFILE metafile = Win16MetaFileFromPlaceable(bytes, &width, &height);
    if (!metafile)
        return 0;
    HANDLE block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, sizeof(METAFILEPICT));
    auto* picture = block ? static_cast<METAFILEPICT*>(GlobalLock(block)) : nullptr;
    if (!picture) {
        if (block)
            GlobalFree(block);
        DeleteMetaFile(metafile);
        return 0;
    }
    picture->mm = MM_ANISOTROPIC;
    picture->xExt = width;
    picture->yExt = height;
    picture->hMF = metafile;
    GlobalUnlock(block);
    return block;
}

// Makes a global block from foreign data; the clipboard keeps it until the data changes.
// Data larger than a 16-bit program handles in one block is not taken.
HANDLE Import(const QMimeData* data, UINT format)
{
    const QString mime = FindMime(data, format);
    if (mime.isEmpty())
        return 0;
    if (format == CF_TEXT)
        return NewBlock(ForeignText(data), true);
    if (format == CF_BITMAP)
        return ForeignBitmap(data->data(mime));
    if (format == CF_METAFILEPICT)
        return ForeignPicture(data->data(mime));
    const QByteArray bytes = data->data(mime);
    if (bytes.size() > kMaxForeignBlock)
        return 0;
    return NewBlock(bytes, false);
}

void Publish()
{
    auto* out = new DesktopData;
    if (!clip.emptied && !WeOwn()) {
        // Data added without emptying joins what the clipboard holds.
        if (const QMimeData* current = Board()->mimeData())
            for (const QString& f : current->formats())
                if (f != QLatin1String(kMarkerMime))
                    out->setData(f, current->data(f));
    }
    for (const auto& [format, handle] : clip.owned)
        Export(out, format, handle);
    clip.marker = QByteArray::number(QCoreApplication::applicationPid()) + ':' +
                  QByteArray::number(++serial);
    out->setData(kMarkerMime, clip.marker);
    Board()->setMimeData(out);
}

UINT FormatOfMime(const QString& mime)
{
    if (mime.startsWith(QLatin1String("text/plain")))
        return CF_TEXT;
    if (mime == QLatin1String(kWmfMime))
        return CF_METAFILEPICT;
    if (mime.startsWith(QLatin1String("image/")) &&
        QImageReader::supportedMimeTypes().contains(mime.toLatin1()))
        return CF_BITMAP;
    const QString prefix = QString::fromLatin1(kRegisteredPrefix);
    if (!mime.startsWith(prefix, Qt::CaseInsensitive) || mime == QLatin1String(kMarkerMime))
        return 0;
    const QByteArray name = QByteArray::fromPercentEncoding(mime.mid(prefix.size()).toLatin1());
    return RegisterClipboardFormat(name.constData());
}

// The formats on the clipboard now, in the order they were offered.
std::vector<UINT> AvailableFormats()
{
    ForgetIfTaken();
    std::vector<UINT> formats;
    const QMimeData* data = Board()->mimeData();
    if (!WeOwn() && !(clip.open && clip.emptied) && data) {
        for (const QString& mime : data->formats()) {
            const UINT format = FormatOfMime(mime);
            if (format && std::find(formats.begin(), formats.end(), format) == formats.end())
                formats.push_back(format);
        }
        if (data->hasText() && std::find(formats.begin(), formats.end(), UINT(CF_TEXT)) == formats.end())
            formats.push_back(CF_TEXT);
    }
    // Ours, including what this opening has put but not yet published.
    for (const auto& entry : clip.owned)
        if (std::find(formats.begin(), formats.end(), entry.first) == formats.end())
            formats.push_back(entry.first);
    return formats;
}

HANDLE FindBlock(const std::vector<std::pair<UINT, HANDLE>>& blocks, UINT format)
{
    for (const auto& [f, h] : blocks)
        if (f == format)
            return h;
    return 0;
}

} // namespace

void ClipboardResetForTests()
{
    // The kernel forgets its blocks in its own reset; only the records go here.
    clip = CLIPSTATE{};
    formatNames.clear();
    if (Win16InTestMode() && QGuiApplication::instance())
        Board()->clear();
}

UINT RegisterClipboardFormat(LPCSTR name)
{
    if (!name || !*name)
        return 0;
    for (size_t i = 0; i < formatNames.size(); ++i)
        if (lstrcmpi(formatNames[i].c_str(), name) == 0)
            return static_cast<UINT>(kFirstRegistered + i);
    if (formatNames.size() >= 0x4000)
        return 0;
    formatNames.emplace_back(name);
    return static_cast<UINT>(kFirstRegistered + formatNames.size() - 1);
}

INT16 GetClipboardFormatName(UINT format, LPSTR buffer, INT16 cchMax)
{
    const std::string* name = RegisteredName(format);
    if (!name || !buffer || cchMax <= 0)
        return 0;
    const size_t copied = std::min(name->size(), static_cast<size_t>(cchMax - 1));
    std::memcpy(buffer, name->data(), copied);
    buffer[copied] = 0;
    return static_cast<INT16>(copied);
}

BOOL OpenClipboard(HWND hwnd)
{
    if (clip.open)
        return FALSE;
    ForgetIfTaken();
    FreeBlocks(clip.fetched);
    clip.open = true;
    clip.opener = hwnd;
    clip.changed = false;
    clip.emptied = false;
    return TRUE;
}

BOOL CloseClipboard()
{
    if (!clip.open)
        return FALSE;
    if (clip.changed)
        Publish();
    clip.open = false;
    clip.opener = 0;
    clip.changed = false;
    clip.emptied = false;
    return TRUE;
}

BOOL EmptyClipboard()
{
    if (!clip.open)
        return FALSE;
    FreeBlocks(clip.owned);
    FreeBlocks(clip.fetched);
    clip.owner = clip.opener;
    clip.emptied = true;
    clip.changed = true;
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data)
{
    // Rendering on request (a null handle) is not offered.
    if (!clip.open || !data || format == 0)
        return 0;
    ForgetIfTaken();
    if (!clip.emptied && !WeOwn())
        clip.owner = clip.opener;
    for (auto& entry : clip.owned) {
        if (entry.first == format) {
            if (entry.second != data)
                FreeData(format, entry.second);
            entry.second = data;
            clip.changed = true;
            return data;
        }
    }
    clip.owned.emplace_back(format, data);
    clip.changed = true;
    return data;
}

HANDLE GetClipboardData(UINT format)
{
    if (!clip.open)
        return 0;
    ForgetIfTaken();
    if (WeOwn() || clip.emptied || FindBlock(clip.owned, format))
        return FindBlock(clip.owned, format);
    if (HANDLE h = FindBlock(clip.fetched, format))
        return h;
    HANDLE h = Import(Board()->mimeData(), format);
    if (h)
        clip.fetched.emplace_back(format, h);
    return h;
}

BOOL IsClipboardFormatAvailable(UINT format)
{
    for (UINT f : AvailableFormats())
        if (f == format)
            return TRUE;
    return FALSE;
}

UINT EnumClipboardFormats(UINT format)
{
    if (!clip.open)
        return 0;
    const std::vector<UINT> formats = AvailableFormats();
    if (format == 0)
        return formats.empty() ? 0 : formats.front();
    for (size_t i = 0; i + 1 < formats.size(); ++i)
        if (formats[i] == format)
            return formats[i + 1];
    return 0;
}

HWND GetClipboardOwner()
{
    ForgetIfTaken();
    return (WeOwn() || (clip.open && clip.emptied)) ? clip.owner : 0;
}
