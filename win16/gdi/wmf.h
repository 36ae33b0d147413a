// The Windows Metafile layout shared by the recorder, the player and the file seams.
// Private to win16/gdi. All numbers are little-endian; sizes count 16-bit words.
#pragma once

#include "win16/gdi/gdi_private.h"

#include <QByteArray>

// Function numbers (the high byte is the classic parameter count hint, not to be trusted).
enum : WORD {
    META_EOF = 0x0000,
    META_SAVEDC = 0x001E,
    META_SETBKMODE = 0x0102,
    META_SETMAPMODE = 0x0103,
    META_SETROP2 = 0x0104,
    META_RESTOREDC = 0x0127,
    META_SELECTOBJECT = 0x012D,
    META_SETTEXTALIGN = 0x012E,
    META_DIBCREATEPATTERNBRUSH = 0x0142,
    META_DELETEOBJECT = 0x01F0,
    META_CREATEPATTERNBRUSH = 0x01F9,
    META_CREATEPALETTE = 0x00F7,
    META_SETBKCOLOR = 0x0201,
    META_SETTEXTCOLOR = 0x0209,
    META_SETWINDOWORG = 0x020B,
    META_SETWINDOWEXT = 0x020C,
    META_SETVIEWPORTORG = 0x020D,
    META_SETVIEWPORTEXT = 0x020E,
    META_LINETO = 0x0213,
    META_MOVETO = 0x0214,
    META_CREATEPENINDIRECT = 0x02FA,
    META_CREATEFONTINDIRECT = 0x02FB,
    META_CREATEBRUSHINDIRECT = 0x02FC,
    META_ELLIPSE = 0x0418,
    META_RECTANGLE = 0x041B,
    META_SETPIXEL = 0x041F,
    META_TEXTOUT = 0x0521,
    META_PATBLT = 0x061D,
    META_CREATEREGION = 0x06FF,
    META_DIBBITBLT = 0x0940,
    META_EXTTEXTOUT = 0x0A32,
    META_DIBSTRETCHBLT = 0x0B41,
    META_STRETCHDIB = 0x0F43,
};

constexpr int wmfHeaderBytes = 18;
constexpr WORD wmfMemory = 1, wmfDisk = 2;
constexpr WORD wmfVersion = 0x0300;
constexpr int wmfFontRecordWords = 3 + 9 + LF_FACESIZE / 2;   // LOGFONT with the whole face

// The placeable header that files and other programs put in front of a metafile.
constexpr DWORD placeableKey = 0x9AC6CDD7u;
constexpr int placeableBytes = 22;

inline WORD WmfWord(const QByteArray& b, qsizetype at)
{
    return WORD(BYTE(b[at]) | (BYTE(b[at + 1]) << 8));
}

inline DWORD WmfDword(const QByteArray& b, qsizetype at)
{
    return DWORD(WmfWord(b, at)) | (DWORD(WmfWord(b, at + 2)) << 16);
}

inline void WmfPutWord(QByteArray& b, WORD w)
{
    b.append(char(w & 0xFF));
    b.append(char(w >> 8));
}

inline void WmfPutDword(QByteArray& b, DWORD d)
{
    WmfPutWord(b, WORD(d & 0xFFFF));
    WmfPutWord(b, WORD(d >> 16));
}

inline void WmfSetWord(QByteArray& b, qsizetype at, WORD w)
{
    b[at] = char(w & 0xFF);
    b[at + 1] = char(w >> 8);
}

// The metafile header of 9 words.
struct WmfHeader {
    WORD type = wmfMemory;
    WORD headerWords = 9;
    WORD version = wmfVersion;
    DWORD sizeWords = 0;
    WORD objects = 0;
    DWORD maxRecord = 0;
};

// Reads the header; false when the bytes cannot be a metafile (too short, unknown type or header size).
bool WmfReadHeader(const QByteArray& b, WmfHeader* h);
QByteArray WmfHeaderBytes(const WmfHeader& h);

// One record seen by a walk over the bytes: its function and its parameter words.
struct WmfRecord {
    WORD function = 0;
    qsizetype params = 0;          // offset of the first parameter word
    DWORD paramWords = 0;
};

// Walks the records after the header. Stops at META_EOF (true) or at the first record that
// does not fit the bytes (false); visit returns false to stop early (false).
template <typename Visit>
bool WmfWalk(const QByteArray& b, Visit visit)
{
    WmfHeader h;
    if (!WmfReadHeader(b, &h))
        return false;
    qsizetype end = b.size();
    qsizetype at = qsizetype(h.headerWords) * 2;
    while (at + 6 <= end) {
        DWORD size = WmfDword(b, at);
        WORD function = WmfWord(b, at + 4);
        if (size < 3 || (unsigned long long)size * 2 > (unsigned long long)(end - at))
            return false;
        if (function == META_EOF)
            return true;
        WmfRecord r{function, at + 6, size - 3};
        if (!visit(r))
            return false;
        at += qsizetype(size) * 2;
    }
    return false;                  // no META_EOF before the end
}
