// Playing metafiles into any DC. The bytes may come from another program, so every record
// is checked against its own size before it is read, object indexes against the table, and
// nothing a metafile does outlives the playing: the DC's state is saved around it and every
// object it made is deleted at the end.
#include "win16/gdi/wmf.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Object tables larger than this are cut: no sound picture needs so many objects at once.
constexpr DWORD maxPlayObjects = 4096;

// Option bits of an ExtTextOut record. Either one means the record carries a four-word rectangle
// between the options word and the text.
constexpr WORD etoOpaque = 0x0002, etoClipped = 0x0004;

// Plays one metafile's records into one DC. The constructor saves the DC and the destructor
// restores it, so a Player's lifetime brackets exactly one playing. Objects the records create go
// into `table`, at the index that later select and delete records name.
class Player {
public:
    // The table is sized from the header's object count, cut to maxPlayObjects. A header claiming
    // 10000 objects gets 4096 slots, and records naming a higher index find nothing.
    Player(HDC target, const QByteArray& bytes, const WmfHeader& header)
        : hdc(target), b(bytes), table(std::min<DWORD>(header.objects, maxPlayObjects))
    {
        // The DC is looked up without a null check, so hdc must name a live DC. GdiPlayMetaBits
        // checks this before constructing a Player.
        GdiDC* dc = GdiFindDC(hdc);
        // The caller's pen, brush and font are kept so Delete can put one of them back when the
        // metafile deletes an object that is still selected.
        originals = {dc->state.pen, dc->state.brush, dc->state.font};
        // SaveDC returns 0 on failure. Ready then answers false and the destructor restores
        // nothing.
        baseLevel = SaveDC(hdc);
    }

    // The restore must come before the deletions. Handles that could not be deleted earlier
    // because a saved state still held them sit in `pending`, and they can go once the caller's
    // state is back.
    ~Player()
    {
        if (baseLevel)
            RestoreDC(hdc, baseLevel);
        // Slots still in use at the end are queued with the pending handles. Slots holding 0
        // (objects that could not be made) are skipped.
        for (const Slot& s : table)
            if (s.handle)
                pending.push_back(s.handle);
        for (HGDIOBJ h : pending)
            DeleteObject(h);
    }

    bool Ready() const { return baseLevel != 0; }

    // Records store their parameters last argument first. META_LINETO holds y then x, so LineTo
    // gets p[1], p[0]. Each case checks n before reading, so a record too short for its function
    // is passed over rather than read past its end.
    void Play(const WmfRecord& r)
    {
        at = r.params;
        n = r.paramWords;
        INT16 p[10] = {};
        // Only the words the record has are copied. Any of the ten past n stay 0.
        for (DWORD i = 0; i < std::min<DWORD>(n, 10); ++i)
            p[i] = INT16(Word(i));
        switch (r.function) {
        // A colour is a DWORD spread over two words, low word first.
        case META_SETBKCOLOR: if (n >= 2) SetBkColor(hdc, Dword(0)); break;
        case META_SETTEXTCOLOR: if (n >= 2) SetTextColor(hdc, Dword(0)); break;
        case META_SETBKMODE: if (n >= 1) SetBkMode(hdc, p[0]); break;
        case META_SETMAPMODE: if (n >= 1) SetMapMode(hdc, p[0]); break;
        case META_SETROP2: if (n >= 1) SetROP2(hdc, p[0]); break;
        case META_SETTEXTALIGN: if (n >= 1) SetTextAlign(hdc, UINT(p[0])); break;
        case META_SETWINDOWORG: if (n >= 2) SetWindowOrg(hdc, p[1], p[0]); break;
        case META_SETWINDOWEXT: if (n >= 2) SetWindowExt(hdc, p[1], p[0]); break;
        case META_SETVIEWPORTORG: if (n >= 2) SetViewportOrg(hdc, p[1], p[0]); break;
        case META_SETVIEWPORTEXT: if (n >= 2) SetViewportExt(hdc, p[1], p[0]); break;
        case META_MOVETO: if (n >= 2) MoveTo(hdc, p[1], p[0]); break;
        case META_LINETO: if (n >= 2) LineTo(hdc, p[1], p[0]); break;
        // Rectangles and ellipses store bottom, right, top, left.
        case META_RECTANGLE: if (n >= 4) Rectangle(hdc, p[3], p[2], p[1], p[0]); break;
        case META_ELLIPSE: if (n >= 4) Ellipse(hdc, p[3], p[2], p[1], p[0]); break;
        case META_SETPIXEL: if (n >= 4) SetPixel(hdc, p[3], p[2], Dword(0)); break;
        // PatBlt holds the raster operation in words 0–1, then height, width, y, x.
        case META_PATBLT: if (n >= 6) PatBlt(hdc, p[5], p[4], p[3], p[2], Dword(0)); break;
        case META_TEXTOUT: TextOutRecord(); break;
        case META_EXTTEXTOUT: ExtTextOutRecord(p); break;
        case META_SAVEDC:
            // `inner` counts only saves that succeeded, so Restore knows how many levels belong to
            // the metafile.
            if (SaveDC(hdc))
                ++inner;
            break;
        case META_RESTOREDC: if (n >= 1) Restore(p[0]); break;
        case META_CREATEPENINDIRECT: CreatePen(); break;
        case META_CREATEBRUSHINDIRECT: CreateBrush(); break;
        case META_CREATEFONTINDIRECT: CreateFont(); break;
        // Objects the layer cannot make still take their index, so later indexes stay right.
        case META_CREATEPALETTE:
        case META_CREATEPATTERNBRUSH:
        case META_DIBCREATEPATTERNBRUSH:
        // Add(0) marks the slot used with no handle. A select of that index then does nothing, and
        // a delete frees it.
        case META_CREATEREGION: Add(0); break;
        case META_SELECTOBJECT: if (n >= 1) Select(WORD(p[0])); break;
        case META_DELETEOBJECT: if (n >= 1) Delete(WORD(p[0])); break;
        case META_DIBSTRETCHBLT: DibBlt(p, true); break;
        case META_DIBBITBLT: DibBlt(p, false); break;
        default: break;           // records the layer does not draw are passed over
        }
    }

private:
    // `used` marks the index as taken even when `handle` is 0. Only Delete clears it.
    struct Slot {
        bool used = false;
        HGDIOBJ handle = 0;       // 0 for an object that could not be made
    };

    // Reads parameter word i of the current record, at byte offset at + 2i. Callers compare i with
    // n first.
    WORD Word(DWORD i) const { return WmfWord(b, at + qsizetype(i) * 2); }
    // The low word is at i and the high word at i + 1. Words 0x00FF, 0x0012 give 0x001200FF.
    DWORD Dword(DWORD i) const { return DWORD(Word(i)) | (DWORD(Word(i + 1)) << 16); }
    // Bytes of the parameters from word i on, n of them at most.
    std::string Bytes(DWORD i, DWORD count) const
    {
        // i > n is tested first so n - i cannot wrap. With n = 5, i = 1 and count 9, only 8 bytes
        // remain, so the result is empty.
        if (i > n || count > (n - i) * 2)
            return {};
        return std::string(b.constData() + at + qsizetype(i) * 2, count);
    }

    // The layout is: length word, (len + 1) / 2 words of text, y, x. With len 5 that is 3 text
    // words, y at word 4 and x at word 5, so n must be at least 6.
    void TextOutRecord()
    {
        if (n < 1)
            return;
        DWORD len = Word(0);
        DWORD words = (len + 1) / 2;
        // A length above 0x7FFF would turn negative as the INT16 count TextOut takes.
        if (len > 0x7FFF || n < 1 + words + 2)
            return;
        std::string text = Bytes(1, len);
        TextOut(hdc, INT16(Word(1 + words + 1)), INT16(Word(1 + words)), text.data(), INT16(len));
    }

    // p[0] is y and p[1] is x. Word 2 is the length and word 3 the options. A rectangle (left,
    // top, right, bottom) in words 4–7 is present only when one of the option bits is set. The
    // text follows.
    void ExtTextOutRecord(const INT16* p)
    {
        if (n < 4)
            return;
        DWORD len = Word(2);
        WORD options = Word(3);
        DWORD from = 4;
        RECT box{};
        if (options & (etoOpaque | etoClipped)) {
            if (n < 8)
                return;
            box = RECT{INT16(Word(4)), INT16(Word(5)), INT16(Word(6)), INT16(Word(7))};
            from = 8;
        }
        // With options 0 and len 3, the text starts at word 4 and needs 2 words, so n must be at
        // least 6.
        if (len > 0x7FFF || n < from + (len + 1) / 2)
            return;
        if (options & etoOpaque) {
            // The opaque box is filled in the current background colour with a brush made and
            // deleted here. That brush never enters the table.
            HBRUSH brush = CreateSolidBrush(GetBkColor(hdc));
            FillRect(hdc, &box, brush);
            DeleteObject(brush);
        }
        std::string text = Bytes(from, len);
        TextOut(hdc, p[1], p[0], text.data(), INT16(len));
    }

    // A negative level counts back from the top: −2 needs inner ≥ 2 and leaves inner − 2. A
    // positive level counts the metafile's own saves from 1, mapped onto baseLevel. With baseLevel
    // 3 and inner 2, level 1 restores level 4 and leaves inner 0. Level 0 is ignored.
    void Restore(INT16 level)
    {
        // Only the metafile's own saves may be restored; the caller's state is not its to take.
        if (level < 0 && -level <= inner) {
            if (RestoreDC(hdc, level))
                inner += level;
        } else if (level > 0 && level <= inner) {
            if (RestoreDC(hdc, INT16(baseLevel + level)))
                inner = level - 1;
        }
    }

    // Takes the lowest unused slot, the same lowest-free-index rule the recorder uses to number
    // objects. When the table is full, the new object is deleted at once so nothing is left
    // behind.
    void Add(HGDIOBJ h)
    {
        auto free = std::find_if(table.begin(), table.end(), [](const Slot& s) { return !s.used; });
        if (free == table.end()) {
            if (h)
                DeleteObject(h);  // no room in the table the header promised
            return;
        }
        free->used = true;
        free->handle = h;
    }

    // Words are: style, width x, width y, then the colour as a DWORD in words 3–4.
    void CreatePen()
    {
        if (n < 5)
            return;
        LOGPEN lp{Word(0), POINT{INT16(Word(1)), INT16(Word(2))}, Dword(3)};
        Add(CreatePenIndirect(&lp));
    }

    // Words are: style, colour in words 1–2, hatch in word 3.
    void CreateBrush()
    {
        if (n < 4)
            return;
        LOGBRUSH lb{Word(0), Dword(1), INT16(Word(3))};
        Add(CreateBrushIndirect(&lb));
    }

    // Nine words carry the numeric fields, two byte fields per word with the low byte first. The
    // face name fills the remaining words. At most LF_FACESIZE − 1 bytes are taken, so the zeroed
    // LOGFONT keeps its terminator. A record of exactly 9 words gives an empty face.
    void CreateFont()
    {
        if (n < 9)
            return;
        LOGFONT lf{};
        lf.lfHeight = INT16(Word(0));
        lf.lfWidth = INT16(Word(1));
        lf.lfEscapement = INT16(Word(2));
        lf.lfOrientation = INT16(Word(3));
        lf.lfWeight = INT16(Word(4));
        lf.lfItalic = LOBYTE(Word(5));
        lf.lfUnderline = HIBYTE(Word(5));
        lf.lfStrikeOut = LOBYTE(Word(6));
        lf.lfCharSet = HIBYTE(Word(6));
        lf.lfOutPrecision = LOBYTE(Word(7));
        lf.lfClipPrecision = HIBYTE(Word(7));
        lf.lfQuality = LOBYTE(Word(8));
        lf.lfPitchAndFamily = HIBYTE(Word(8));
        std::string face = Bytes(9, std::min<DWORD>((n - 9) * 2, LF_FACESIZE - 1));
        std::strncpy(lf.lfFaceName, face.c_str(), LF_FACESIZE - 1);
        Add(CreateFontIndirect(&lf));
    }

    // Returns 0 for an index outside the table, a free slot, or an object that could not be made.
    HGDIOBJ At(WORD index) const
    {
        return index < table.size() && table[index].used ? table[index].handle : 0;
    }

    void Select(WORD index)
    {
        if (HGDIOBJ h = At(index))
            SelectObject(hdc, h);
    }

    // The slot is cleared before the object is deleted, so the next create record reuses this
    // index as the recorder expects.
    void Delete(WORD index)
    {
        if (index >= table.size() || !table[index].used)
            return;
        HGDIOBJ h = table[index].handle;
        table[index] = Slot{};
        if (!h)
            return;
        // An object still selected gives way to the one the DC had before the metafile.
        GdiDC* dc = GdiFindDC(hdc);
        // Each original is compared by kind with h. Only the original of the same kind is selected
        // back, which releases h from the DC.
        if (dc && (dc->state.pen == h || dc->state.brush == h || dc->state.font == h)) {
            for (HGDIOBJ original : originals)
                if (GdiObject* o = GdiFindObject(original); o && o->kind == GdiFindObject(h)->kind)
                    SelectObject(hdc, original);
        }
        if (!DeleteObject(h))
            pending.push_back(h);  // still held by a saved state: deleted at the end
    }

    // A device-independent bitmap stretched or copied onto the DC; 1, 4, 8, 24 and 32 bits, uncompressed.
    void DibBlt(const INT16* p, bool stretch)
    {
        // The fixed words are the raster operation (2 words) plus 8 coordinates for a stretch, or
        // 6 for a plain blit. The next 20 words must hold at least the 40-byte BITMAPINFOHEADER.
        DWORD fixed = stretch ? 10 : 8;
        if (n < fixed + 20)
            return;               // a blit without a bitmap is not drawn
        DWORD rop = Dword(0);
        INT16 x, y, w, h, xs, ys, ws, hs;
        if (stretch) {
            hs = p[2]; ws = p[3]; ys = p[4]; xs = p[5]; h = p[6]; w = p[7]; y = p[8]; x = p[9];
        } else {
            // A plain blit has no source size, so the source takes the destination's width and
            // height.
            ys = p[2]; xs = p[3]; h = hs = p[4]; w = ws = p[5]; y = p[6]; x = p[7];
        }
        QImage image = ReadDib(fixed);
        if (image.isNull())
            return;
        // StretchBlt reads from a DC, so the decoded image becomes a temporary bitmap in a memory
        // DC. The old selection goes back before DeleteDC, and the bitmap is deleted afterwards.
        auto bitmap = std::make_unique<GdiObject>(GdiKind::Bitmap);
        bitmap->image = std::move(image);
        HBITMAP hbm = GdiAddObject(std::move(bitmap));
        HDC mem = hbm ? CreateCompatibleDC(0) : 0;
        if (mem) {
            HGDIOBJ old = SelectObject(mem, hbm);
            StretchBlt(hdc, x, y, w, h, mem, xs, ys, ws, hs, rop);
            SelectObject(mem, old);
            DeleteDC(mem);
        }
        if (hbm)
            DeleteObject(hbm);
    }

    // Parses the BITMAPINFOHEADER found `from` words into the record. Its offsets are: size 0,
    // width 4, height 8, bit count 14, compression 16, colours used 32. Every read is bounded by
    // `avail`, the bytes left in the record.
    QImage ReadDib(DWORD from) const
    {
        qsizetype start = at + qsizetype(from) * 2;
        qsizetype avail = qsizetype(n - from) * 2;
        if (avail < 40)
            return {};
        auto dword = [&](qsizetype o) { return WmfDword(b, start + o); };
        auto word = [&](qsizetype o) { return WmfWord(b, start + o); };
        DWORD headerSize = dword(0);
        LONG width = LONG(dword(4)), height = LONG(dword(8));
        WORD bits = word(14);
        DWORD compression = dword(16);
        DWORD used = dword(32);
        // A negative height means rows stored top-down. Both sides are limited to 32767.
        if (headerSize < 40 || headerSize > DWORD(avail) || compression != 0 || width <= 0 || width > 32767 ||
            height == 0 || height > 32767 || height < -32767)
            return {};
        if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
            return {};
        bool topDown = height < 0;
        int h = topDown ? -height : height;
        // Only depths of 8 bits or less have a palette. It has "colours used" entries when that is
        // non-zero and below 2^bits, otherwise 2^bits. At 4 bits with 0 used, that is 16 entries,
        // or 64 bytes.
        DWORD colours = bits <= 8 ? (used && used < (1u << bits) ? used : (1u << bits)) : 0;
        qsizetype paletteAt = headerSize;
        qsizetype pixelsAt = paletteAt + qsizetype(colours) * 4;
        // Rows are padded to 4 bytes. A width of 5 at 24 bits needs 15 bytes, rounded to 16.
        qsizetype rowBytes = ((qsizetype(width) * bits + 31) / 32) * 4;
        // The palette is checked first, then all rows against what remains after it. This
        // subtraction cannot go negative.
        if (pixelsAt > avail || rowBytes * h > avail - pixelsAt)
            return {};
        QImage image(width, h, QImage::Format_RGB32);
        if (image.isNull())
            return {};
        // An index past the palette draws black. Palette entries are stored blue, green, red.
        auto colour = [&](DWORD i) {
            if (i >= colours)
                return qRgb(0, 0, 0);
            qsizetype c = start + paletteAt + qsizetype(i) * 4;
            return qRgb(BYTE(b[c + 2]), BYTE(b[c + 1]), BYTE(b[c]));
        };
        for (int row = 0; row < h; ++row) {
            const BYTE* src = reinterpret_cast<const BYTE*>(b.constData() + start + pixelsAt + rowBytes * row);
            // In a bottom-up DIB the first stored row is the picture's bottom row.
            QRgb* out = reinterpret_cast<QRgb*>(image.scanLine(topDown ? row : h - 1 - row));
            for (int x = 0; x < width; ++x) {
                switch (bits) {
                // The most significant bit, or the high nibble, is the leftmost pixel.
                case 1: out[x] = colour((src[x / 8] >> (7 - x % 8)) & 1); break;
                case 4: out[x] = colour((src[x / 2] >> (x % 2 ? 0 : 4)) & 0xF); break;
                case 8: out[x] = colour(src[x]); break;
                // Pixels are stored blue, green, red. The fourth byte of a 32-bit pixel is
                // ignored.
                case 24: out[x] = qRgb(src[x * 3 + 2], src[x * 3 + 1], src[x * 3]); break;
                default: out[x] = qRgb(src[x * 4 + 2], src[x * 4 + 1], src[x * 4]); break;
                }
            }
        }
        return image;
    }

    HDC hdc;
    // This is a reference to the caller's bytes, which must outlive the Player.
    const QByteArray& b;
    std::vector<Slot> table;
    std::vector<HGDIOBJ> pending;
    std::array<HGDIOBJ, 3> originals{};
    INT16 baseLevel = 0;
    int inner = 0;                // the metafile's own saves on top of baseLevel
    // `at` and `n` describe the record being played: the byte offset of its parameters and their
    // count in words.
    qsizetype at = 0;
    DWORD n = 0;
};

} // namespace

// The DC and header are checked before the Player is made, because its constructor uses the DC.
// Each record is played and the callback always goes on, so the result is WmfWalk's own. The
// Player's destructor runs on return, after the last record.
BOOL GdiPlayMetaBits(HDC hdc, const QByteArray& wmf)
{
    WmfHeader header;
    if (!GdiFindDC(hdc) || !WmfReadHeader(wmf, &header))
        return FALSE;
    Player player(hdc, wmf, header);
    if (!player.Ready())
        return FALSE;
    return WmfWalk(wmf, [&](const WmfRecord& r) {
        player.Play(r);
        return true;
    });
}

// Fails for a handle that is not a metafile. Otherwise it plays a copy of the metafile's bytes.
BOOL PlayMetaFile(HDC hdc, HMETAFILE hmf)
{
    GdiObject* o = GdiFindObject(hmf, GdiKind::Metafile);
    if (!o)
        return FALSE;
    QByteArray wmf = o->wmf;      // the metafile may be deleted while it plays into a recorder
    return GdiPlayMetaBits(hdc, wmf);
}
