// Recording metafiles: a metafile DC writes every call down as a Windows Metafile record.
// Objects get the lowest free index of the metafile's object table when they are first
// selected, and give it up when the program deletes them, as metafile readers expect.
#include "win16/gdi/wmf.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

namespace {

// A metafile larger than this is refused at CloseMetaFile rather than exhausting memory.
constexpr qsizetype maxMetaBytes = 64 * 1024 * 1024;

// These index the three-entry selection arrays, in the order the constructor fills them.
enum { SlotPen, SlotBrush, SlotFont };

class RecorderDevice;

// Every live RecorderDevice is listed here, so GdiRecordForget can reach each metafile DC's object
// table when an object is deleted.
std::vector<RecorderDevice*>& Recorders()
{
    static std::vector<RecorderDevice*> recorders;
    return recorders;
}

// A device that draws nothing. Each drawing call is appended to `records` as a Windows Metafile
// record. `table` numbers the objects the metafile has created, and `selected` mirrors the current
// pen, brush and font so a selection can return the one it replaces.
class RecorderDevice final : public GdiDevice {
public:
    // Starts from the same stock objects CreateMetaFile puts into the DC's state.
    explicit RecorderDevice(std::string name) : fileName(std::move(name))
    {
        selected = {GetStockObject(BLACK_PEN), GetStockObject(WHITE_BRUSH), GetStockObject(SYSTEM_FONT)};
        Recorders().push_back(this);
    }
    ~RecorderDevice() override
    {
        auto& all = Recorders();
        all.erase(std::remove(all.begin(), all.end(), this), all.end());
    }

    bool IsRecorder() const override { return true; }

    // The size counts words, including the 3-word record header. A LINETO with two parameters is 5
    // words, or 10 bytes. Once the size limit is hit, `failed` stays set, nothing more is written,
    // and CloseMetaFile returns 0.
    void Record(WORD function, const WORD* words, size_t count)
    {
        DWORD size = DWORD(3 + count);
        if (failed || records.size() + qsizetype(size) * 2 > maxMetaBytes) {
            failed = true;
            return;
        }
        WmfPutDword(records, size);
        WmfPutWord(records, function);
        for (size_t i = 0; i < count; ++i)
            WmfPutWord(records, words[i]);
        maxRecord = std::max(maxRecord, size);
    }
    void Record(WORD function, std::initializer_list<WORD> words) { Record(function, words.begin(), words.size()); }

    // Parameters go in reverse, y before x, as players read them. The current position is also
    // updated in the DC state.
    BOOL LineTo(GdiDC& dc, INT16 x, INT16 y) override
    {
        Record(META_LINETO, {WORD(y), WORD(x)});
        dc.state.pos = POINT{x, y};
        return TRUE;
    }
    BOOL Rectangle(GdiDC&, INT16 l, INT16 t, INT16 r, INT16 b) override
    {
        Record(META_RECTANGLE, {WORD(b), WORD(r), WORD(t), WORD(l)});
        return TRUE;
    }
    BOOL Ellipse(GdiDC&, INT16 l, INT16 t, INT16 r, INT16 b) override
    {
        Record(META_ELLIPSE, {WORD(b), WORD(r), WORD(t), WORD(l)});
        return TRUE;
    }
    BOOL PatBlt(GdiDC&, INT16 x, INT16 y, INT16 w, INT16 h, DWORD rop) override
    {
        // This goes through WritePatBlt so a StretchBlt without a source can write the same
        // record.
        return WritePatBlt(x, y, w, h, rop);
    }
    BOOL WritePatBlt(INT16 x, INT16 y, INT16 w, INT16 h, DWORD rop)
    {
        Record(META_PATBLT, {LOWORD(rop), HIWORD(rop), WORD(h), WORD(w), WORD(y), WORD(x)});
        return TRUE;
    }
    BOOL StretchBlt(GdiDC& dc, INT16 x, INT16 y, INT16 w, INT16 h, GdiDC* src, INT16 xs, INT16 ys,
                    INT16 ws, INT16 hs, DWORD rop) override;
    COLORREF SetPixel(GdiDC&, INT16 x, INT16 y, COLORREF colour) override
    {
        Record(META_SETPIXEL, {LOWORD(colour), HIWORD(colour), WORD(y), WORD(x)});
        return colour;
    }
    COLORREF GetPixel(GdiDC&, INT16, INT16) override { return CLR_INVALID; }
    // The layout is: count, text packed two bytes per word with the low byte first and an odd
    // count padded with 0, then y and x. "abc" becomes 3, 0x6261, 0x0063, y, x.
    BOOL TextOut(GdiDC&, INT16 x, INT16 y, const char* text, INT16 count, const TextOptions&) override
    {
        if (count < 0)
            return FALSE;
        std::vector<WORD> words;
        words.reserve(3 + count / 2 + 1);
        words.push_back(WORD(count));
        for (int i = 0; i < count; i += 2) {
            BYTE lo = BYTE(text[i]), hi = i + 1 < count ? BYTE(text[i + 1]) : 0;
            words.push_back(WORD(lo | (hi << 8)));
        }
        words.push_back(WORD(y));
        words.push_back(WORD(x));
        Record(META_TEXTOUT, words.data(), words.size());
        return TRUE;
    }
    // Images are not recorded, so DrawImage reports failure.
    BOOL DrawImage(GdiDC&, INT16, INT16, const QImage&) override { return FALSE; }

    void Note(GdiDC& dc, WORD function, std::initializer_list<WORD> words) override
    {
        if (function == META_SAVEDC) {
            // Each save keeps a copy of the selections, so a restore can bring back what
            // GdiRecordSelect later returns as previous.
            savedSelections.push_back(selected);
        } else if (function == META_RESTOREDC) {
            // RestoreDC has checked the level against the DC's own stack, which this one mirrors.
            INT16 level = INT16(*words.begin());
            int depth = int(savedSelections.size());
            // A negative level counts from the top and a positive one from the bottom. With depth
            // 3, level −1 gives index 2 and level 1 gives index 0. The stack is cut to that index,
            // and a level out of range leaves the selections as they are. The record is written
            // either way.
            int index = level < 0 ? depth + level : level - 1;
            if (index >= 0 && index < depth) {
                selected = savedSelections[index];
                savedSelections.resize(index);
            }
        }
        Record(function, words);
    }

    // The index of an object in this metafile's table, writing its creation record the first time.
    int IndexOf(HGDIOBJ h, const GdiObject& o)
    {
        for (size_t i = 0; i < table.size(); ++i)
            if (table[i] == h)
                return int(i);
        if (!WriteCreation(o))
            return -1;
        auto free = std::find(table.begin(), table.end(), HGDIOBJ(0));
        if (free == table.end()) {
            // Indexes are written as WORDs and the header's object count is a WORD, so the table
            // stops at 0xFFFF entries.
            if (table.size() >= 0xFFFF) {
                failed = true;
                return -1;
            }
            table.push_back(h);
            return int(table.size() - 1);
        }
        *free = h;
        return int(free - table.begin());
    }

    // Called for every recorder when an object is deleted. Each index holding h gets a
    // DELETEOBJECT record and is freed for the next object.
    void Forget(HGDIOBJ h)
    {
        for (size_t i = 0; i < table.size(); ++i) {
            if (table[i] == h) {
                Record(META_DELETEOBJECT, {WORD(i)});
                table[i] = 0;
            }
        }
    }

    // The file image: header, records, META_EOF.
    QByteArray Finish()
    {
        // META_EOF is a bare 3-word record. It is counted in sizeWords and maxRecord like any
        // other record.
        Record(META_EOF, {});
        WmfHeader h;
        // A metafile with a file name is marked as a disk metafile, otherwise as a memory
        // metafile.
        h.type = fileName.empty() ? wmfMemory : wmfDisk;
        h.sizeWords = DWORD((wmfHeaderBytes + records.size()) / 2);
        h.objects = WORD(table.size());
        h.maxRecord = maxRecord;
        return WmfHeaderBytes(h) + records;
    }

    // `fileName` is empty for a memory metafile.
    std::string fileName;
    bool failed = false;
    std::array<HGDIOBJ, 3> selected{};
    // This holds one entry per SaveDC recorded, and is cut back by each RESTOREDC.
    std::vector<std::array<HGDIOBJ, 3>> savedSelections;

private:
    // The words mirror what the Player's CreatePen, CreateBrush and CreateFont read back. A font
    // is nine words of fields followed by the face name as LF_FACESIZE / 2 words.
    bool WriteCreation(const GdiObject& o)
    {
        switch (o.kind) {
        case GdiKind::Pen: {
            const LOGPEN& p = o.pen;
            Record(META_CREATEPENINDIRECT, {WORD(p.lopnStyle), WORD(p.lopnWidth.x), WORD(p.lopnWidth.y),
                                            LOWORD(p.lopnColor), HIWORD(p.lopnColor)});
            return true;
        }
        case GdiKind::Brush: {
            const LOGBRUSH& b = o.brush;
            Record(META_CREATEBRUSHINDIRECT, {WORD(b.lbStyle), LOWORD(b.lbColor), HIWORD(b.lbColor), WORD(b.lbHatch)});
            return true;
        }
        case GdiKind::Font: {
            const LOGFONT& f = o.font;
            std::vector<WORD> w = {WORD(f.lfHeight), WORD(f.lfWidth), WORD(f.lfEscapement),
                                   WORD(f.lfOrientation), WORD(f.lfWeight),
                                   WORD(f.lfItalic | (f.lfUnderline << 8)),
                                   WORD(f.lfStrikeOut | (f.lfCharSet << 8)),
                                   WORD(f.lfOutPrecision | (f.lfClipPrecision << 8)),
                                   WORD(f.lfQuality | (f.lfPitchAndFamily << 8))};
            char face[LF_FACESIZE] = {};
            // Exactly LF_FACESIZE − 1 bytes are copied, whatever lies after the name's terminator.
            std::memcpy(face, f.lfFaceName, LF_FACESIZE - 1);   // the last byte stays 0
            for (int i = 0; i < LF_FACESIZE; i += 2)
                w.push_back(WORD(BYTE(face[i]) | (BYTE(face[i + 1]) << 8)));
            Record(META_CREATEFONTINDIRECT, w.data(), w.size());
            return true;
        }
        default: return false;
        }
    }

    QByteArray records;
    // This is the largest record written, in words, for the header.
    DWORD maxRecord = 0;
    std::vector<HGDIOBJ> table;    // object table; 0 marks a free index
};

RecorderDevice* RecorderOf(GdiDC* dc)
{
    // The cast rests on every DC of kind Metafile being made by CreateMetaFile with a
    // RecorderDevice.
    return dc && dc->kind == DcKind::Metafile ? static_cast<RecorderDevice*>(dc->device.get()) : nullptr;
}

bool IsVersion30()
{
    // The low byte of the low word is the major version and the high byte the minor, so only 3.0
    // answers true.
    DWORD v = GetVersion();
    return LOBYTE(LOWORD(v)) == 3 && HIBYTE(LOWORD(v)) == 0;
}

// A bitmap drawn from a memory DC goes into the metafile as a device-independent bitmap:
// a BITMAPINFOHEADER and 24-bit rows, bottom row first, each padded to 4 bytes. `part` is in
// the program's pixels; a bitmap of a high-resolution window gives each pixel the first dot
// of its block, so the metafile is the same at every ratio.
void AppendDib(std::vector<WORD>& words, const QImage& image, QRect part)
{
    const double ratio = image.devicePixelRatio();
    const QRect pixels = GdiLogicalRect(image);
    // Maps a program pixel to the first device pixel of its block. At ratio 1.5, pixel 3 gives
    // 4.5, which becomes 4. The small epsilon keeps an exact product from dropping to the integer
    // below.
    auto dot = [ratio](int pixel) { return ratio == 1.0 ? pixel : int(std::floor(pixel * ratio + 1e-9)); };
    int w = part.width(), h = part.height();
    // Rows are 3 bytes per pixel, padded to 4. A width of 5 takes 16 bytes.
    int rowBytes = ((w * 3 + 3) / 4) * 4;
    QByteArray dib;
    WmfPutDword(dib, 40);
    WmfPutDword(dib, DWORD(w));
    WmfPutDword(dib, DWORD(h));
    WmfPutWord(dib, 1);
    WmfPutWord(dib, 24);
    WmfPutDword(dib, 0);                              // uncompressed
    WmfPutDword(dib, DWORD(rowBytes * h));
    WmfPutDword(dib, 3780);                           // 96 per inch, in pixels per metre
    WmfPutDword(dib, 3780);
    // Colours used and important are both 0. A 24-bit DIB has no palette.
    WmfPutDword(dib, 0);
    WmfPutDword(dib, 0);
    for (int y = h - 1; y >= 0; --y) {
        qsizetype start = dib.size();
        int sy = part.top() + y;
        for (int x = 0; x < w; ++x) {
            int sx = part.left() + x;
            // Pixels of `part` outside the bitmap are written black.
            QRgb p = pixels.contains(sx, sy) ? image.pixel(dot(sx), dot(sy)) : qRgb(0, 0, 0);
            dib.append(char(qBlue(p)));
            dib.append(char(qGreen(p)));
            dib.append(char(qRed(p)));
        }
        dib.append(QByteArray(rowBytes - (dib.size() - start), '\0'));
    }
    // The DIB's length is always even (a 40-byte header and rows that are multiples of 4), so it
    // splits into whole words.
    for (qsizetype i = 0; i < dib.size(); i += 2)
        words.push_back(WmfWord(dib, i));
}

BOOL RecorderDevice::StretchBlt(GdiDC&, INT16 x, INT16 y, INT16 w, INT16 h, GdiDC* src, INT16 xs,
                                INT16 ys, INT16 ws, INT16 hs, DWORD rop)
{
    // Raster operations without a source are pattern blits.
    bool usesSource = (((rop >> 16) ^ (rop >> 18)) & 0x33) != 0;
    if (!usesSource) {
        // A pattern blit cannot stretch, so differing sizes are refused.
        if (w != ws || h != hs)
            return FALSE;
        return WritePatBlt(x, y, w, h, rop);
    }
    if (!src || !src->device->Surface() || ws <= 0 || hs <= 0)
        return FALSE;
    // The source rectangle in the source's pixels, as its own mapping gives it.
    DevPoint a = GdiToDevice(src->state, xs, ys);
    DevPoint b = GdiToDevice(src->state, (long long)xs + ws, (long long)ys + hs);
    QPoint o = src->device->Origin();
    long long left = std::min(a.x, b.x) + o.x(), top = std::min(a.y, b.y) + o.y();
    long long pw = std::llabs(b.x - a.x), ph = std::llabs(b.y - a.y);
    // Both sides must fit a WORD's signed range, and the area is capped at 16M pixels so one blit
    // cannot make a huge record.
    if (pw <= 0 || ph <= 0 || pw * ph > 16 * 1024 * 1024 || pw > 32767 || ph > 32767)
        return FALSE;
    std::vector<WORD> words = {LOWORD(rop), HIWORD(rop), WORD(hs), WORD(ws), WORD(ys), WORD(xs),
                               WORD(h), WORD(w), WORD(y), WORD(x)};
    // The DIB holds the source pixels; the source rectangle is given in the DIB's own pixels.
    words[2] = WORD(ph);
    words[3] = WORD(pw);
    words[4] = 0;
    words[5] = 0;
    AppendDib(words, *src->device->Surface(), QRect(int(left), int(top), int(pw), int(ph)));
    Record(META_DIBSTRETCHBLT, words.data(), words.size());
    return TRUE;
}

} // namespace

bool WmfReadHeader(const QByteArray& b, WmfHeader* h)
{
    // Fields are read at fixed byte offsets. Only a memory or disk type with a 9-word header is
    // accepted, and the version is not checked.
    if (b.size() < wmfHeaderBytes)
        return false;
    h->type = WmfWord(b, 0);
    h->headerWords = WmfWord(b, 2);
    h->version = WmfWord(b, 4);
    h->sizeWords = WmfDword(b, 6);
    h->objects = WmfWord(b, 10);
    h->maxRecord = WmfDword(b, 12);
    return (h->type == wmfMemory || h->type == wmfDisk) && h->headerWords == 9;
}

// Writes the same layout WmfReadHeader reads. The trailing word is the member count, always 0
// here.
QByteArray WmfHeaderBytes(const WmfHeader& h)
{
    QByteArray b;
    WmfPutWord(b, h.type);
    WmfPutWord(b, h.headerWords);
    WmfPutWord(b, h.version);
    WmfPutDword(b, h.sizeWords);
    WmfPutWord(b, h.objects);
    WmfPutDword(b, h.maxRecord);
    WmfPutWord(b, 0);                                 // no members
    return b;
}

// Returns 0 when dc is not a metafile DC, h is not a pen, brush or font, or no index can be given.
// Otherwise the SELECTOBJECT record follows any creation record IndexOf writes.
HGDIOBJ GdiRecordSelect(GdiDC& dc, HGDIOBJ h)
{
    RecorderDevice* rec = RecorderOf(&dc);
    GdiObject* o = GdiFindObject(h);
    if (!rec || !o)
        return 0;
    int slot;
    switch (o->kind) {
    case GdiKind::Pen: slot = SlotPen; break;
    case GdiKind::Brush: slot = SlotBrush; break;
    case GdiKind::Font: slot = SlotFont; break;
    default: return 0;            // bitmaps and palettes do not go into a metafile this way
    }
    int index = rec->IndexOf(h, *o);
    if (index < 0)
        return 0;
    rec->Record(META_SELECTOBJECT, {WORD(index)});
    HGDIOBJ previous = rec->selected[slot];
    rec->selected[slot] = h;
    // Windows 3.0 answered a selection into a metafile with 1 rather than the previous object.
    return IsVersion30() ? HGDIOBJ(1) : previous;
}

void GdiRecordForget(HGDIOBJ h)
{
    // Every open metafile DC frees its index for h, so each metafile stays correct on its own.
    for (RecorderDevice* rec : Recorders())
        rec->Forget(h);
}

HMETAFILE GdiAddMetaFile(QByteArray wmf)
{
    auto o = std::make_unique<GdiObject>(GdiKind::Metafile);
    o->wmf = std::move(wmf);
    return GdiAddObject(std::move(o));
}

HDC CreateMetaFile(LPCSTR fileName)
{
    // A null name makes a memory metafile. An empty name is refused.
    if (fileName && !*fileName)
        return 0;
    auto dc = std::make_unique<GdiDC>();
    dc->kind = DcKind::Metafile;
    dc->state.pen = GetStockObject(BLACK_PEN);
    dc->state.brush = GetStockObject(WHITE_BRUSH);
    dc->state.font = GetStockObject(SYSTEM_FONT);
    dc->device = std::make_unique<RecorderDevice>(fileName ? fileName : "");
    GdiRetainState(dc->state);
    return GdiAddDC(std::move(dc));
}

HMETAFILE CloseMetaFile(HDC hdc)
{
    GdiDC* dc = GdiFindDC(hdc);
    RecorderDevice* rec = RecorderOf(dc);
    if (!rec)
        return 0;
    // `failed` and the file name are copied before DeleteDC, because deleting the DC destroys the
    // recorder.
    QByteArray wmf = rec->Finish();
    bool failed = rec->failed;
    std::string fileName = rec->fileName;
    DeleteDC(hdc);
    if (failed)
        return 0;
    // A disk metafile is written whole. If writing fails, no handle is returned. On success the
    // bytes are also kept in memory under the new handle.
    if (!fileName.empty() && !Win16WriteFileAtomic(Win16HostFileName(fileName.c_str()).c_str(), wmf.constData(), size_t(wmf.size())))
        return 0;
    return GdiAddMetaFile(std::move(wmf));
}

BOOL DeleteMetaFile(HMETAFILE hmf)
{
    // The disk file, if any, stays: it is the program's document.
    if (!GdiFindObject(hmf, GdiKind::Metafile))
        return FALSE;
    // Only the handle and its in-memory bytes are removed.
    GdiRemoveObject(hmf);
    return TRUE;
}

HMETAFILE CopyMetaFile(HMETAFILE hmf, LPCSTR fileName)
{
    GdiObject* o = GdiFindObject(hmf, GdiKind::Metafile);
    if (!o || (fileName && !*fileName))
        return 0;
    QByteArray wmf = o->wmf;
    // The type word follows the destination: disk with a file name, memory without.
    WmfSetWord(wmf, 0, fileName ? wmfDisk : wmfMemory);
    if (fileName && !Win16WriteFileAtomic(Win16HostFileName(fileName).c_str(), wmf.constData(), size_t(wmf.size())))
        return 0;
    return GdiAddMetaFile(std::move(wmf));
}

HGLOBAL GetMetaFileBits(HMETAFILE hmf)
{
    GdiObject* o = GdiFindObject(hmf, GdiKind::Metafile);
    if (!o)
        return 0;
    // The bytes are copied into a moveable global block. Only after the copy does the handle go,
    // since the block now carries the metafile.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, DWORD(o->wmf.size()));
    void* p = block ? GlobalLock(block) : nullptr;
    if (!p) {
        if (block)
            GlobalFree(block);
        return 0;                 // the metafile stays valid when its bits cannot be had
    }
    std::memcpy(p, o->wmf.constData(), size_t(o->wmf.size()));
    GlobalUnlock(block);
    DeleteMetaFile(hmf);
    return block;
}

HMETAFILE SetMetaFileBits(HGLOBAL bits)
{
    DWORD size = GlobalSize(bits);
    // An empty or unlockable block gives 0. The bytes are copied, so the block can be unlocked
    // before they are checked.
    const char* p = size ? static_cast<const char*>(GlobalLock(bits)) : nullptr;
    if (!p)
        return 0;
    QByteArray wmf(p, qsizetype(size));
    GlobalUnlock(bits);
    WmfHeader h;
    if (!WmfReadHeader(wmf, &h))
        return 0;                 // not a metafile: the block stays the caller's
    // A block may be larger than the metafile it holds.
    if (h.sizeWords >= 9 && (unsigned long long)h.sizeWords * 2 < (unsigned long long)wmf.size())
        wmf.truncate(qsizetype(h.sizeWords) * 2);
    HMETAFILE hmf = GdiAddMetaFile(std::move(wmf));
    // The block is freed only when a handle was made. On any failure it stays the caller's.
    if (hmf)
        GlobalFree(bits);
    return hmf;
}
