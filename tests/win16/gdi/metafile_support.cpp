/*
 * Helpers that read and build metafile bytes, all in little-endian words. ReadHeader decodes the
 * fixed 18-byte header, and ReadRecords walks the size-prefixed records after it up to the end
 * record. PutWord, PutDword, HeaderBytes and BuildMetafile assemble the same layout for tests that
 * need hand-made metafiles. Record runs a callback on a fresh memory metafile DC and returns its
 * bytes through TakeBits, which consumes the handle.
 */
#include "metafile_support.h"

#include <cstring>
#include <sstream>

std::string ToString(const std::vector<Rec>& recs)
{
    std::ostringstream out;
    for (const Rec& r : recs) {
        out << std::hex << "0x" << r.function << " {";
        for (WORD w : r.words)
            out << " " << w;
        out << " }\n";
    }
    return out.str();
}

QByteArray TakeBits(HMETAFILE hmf)
{
    HGLOBAL block = GetMetaFileBits(hmf);
    if (!block)
        return {};
    // Copies GlobalSize bytes before the block is freed, so the returned array owns its data.
    QByteArray bytes(static_cast<const char*>(GlobalLock(block)), qsizetype(GlobalSize(block)));
    GlobalUnlock(block);
    GlobalFree(block);
    return bytes;
}

HMETAFILE FromBits(const QByteArray& bytes)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, DWORD(bytes.size()));
    if (!block)
        return 0;
    std::memcpy(GlobalLock(block), bytes.constData(), size_t(bytes.size()));
    GlobalUnlock(block);
    HMETAFILE hmf = SetMetaFileBits(block);
    // On refusal SetMetaFileBits leaves the block with the caller, so it is freed here.
    if (!hmf)
        GlobalFree(block);
    return hmf;
}

static WORD W(const QByteArray& b, qsizetype at)
{
    // The BYTE casts stop a negative char from sign-extending into the high byte.
    return WORD(BYTE(b[at]) | (BYTE(b[at + 1]) << 8));
}

static DWORD D(const QByteArray& b, qsizetype at)
{
    return DWORD(W(b, at)) | (DWORD(W(b, at + 2)) << 16);
}

Header ReadHeader(const QByteArray& wmf)
{
    Header h{};
    // Shorter input yields an all-zero Header.
    if (wmf.size() < 18)
        return h;
    h = Header{W(wmf, 0), W(wmf, 2), W(wmf, 4), D(wmf, 6), W(wmf, 10), D(wmf, 12), W(wmf, 16)};
    return h;
}

std::vector<Rec> ReadRecords(const QByteArray& wmf, bool* ok)
{
    std::vector<Rec> out;
    bool good = false;
    qsizetype at = 18;
    while (at + 6 <= wmf.size()) {
        DWORD size = D(wmf, at);
        WORD function = W(wmf, at + 4);
        // A record's size counts its own 3-word prefix (size dword and function word). A size
        // below 3, or one running past the end, stops the walk with ok left false.
        if (size < 3 || at + qsizetype(size) * 2 > wmf.size())
            break;
        if (function == 0) {
            // It counts as good only when the end record is exactly 3 words and ends the bytes.
            good = size == 3 && at + 6 == wmf.size();
            break;
        }
        Rec r{function, {}};
        // Parameters start at word 3 of the record.
        for (DWORD i = 3; i < size; ++i)
            r.words.push_back(W(wmf, at + qsizetype(i) * 2));
        out.push_back(r);
        at += qsizetype(size) * 2;
    }
    if (ok)
        *ok = good;
    return out;
}

void PutWord(QByteArray& b, WORD w)
{
    b.append(char(w & 0xFF));
    b.append(char(w >> 8));
}

void PutDword(QByteArray& b, DWORD d)
{
    PutWord(b, WORD(d));
    PutWord(b, WORD(d >> 16));
}

QByteArray HeaderBytes(WORD type, WORD headerWords, DWORD sizeWords, WORD objects, DWORD maxRecord)
{
    QByteArray b;
    PutWord(b, type);
    PutWord(b, headerWords);
    PutWord(b, 0x0300);
    PutDword(b, sizeWords);
    PutWord(b, objects);
    PutDword(b, maxRecord);
    PutWord(b, 0);
    return b;
}

QByteArray BuildMetafile(const std::vector<Rec>& recs, WORD objects)
{
    QByteArray body;
    // Starting at 3 counts the end record toward the largest record.
    DWORD maxRecord = 3;
    for (const Rec& r : recs) {
        PutDword(body, DWORD(3 + r.words.size()));
        PutWord(body, r.function);
        for (WORD w : r.words)
            PutWord(body, w);
        maxRecord = std::max<DWORD>(maxRecord, DWORD(3 + r.words.size()));
    }
    PutDword(body, 3);
    PutWord(body, 0);
    // With no records the body is the 6-byte end record, so sizeWords is (18 + 6) / 2 = 12.
    return HeaderBytes(1, 9, DWORD((18 + body.size()) / 2), objects, maxRecord) + body;
}

QByteArray Record(const std::function<void(HDC)>& calls)
{
    HDC mdc = CreateMetaFile(nullptr);
    if (!mdc)
        return {};
    calls(mdc);
    return TakeBits(CloseMetaFile(mdc));
}

std::vector<WORD> TextWords(const std::string& text)
{
    std::vector<WORD> words{WORD(text.size())};
    for (size_t i = 0; i < text.size(); i += 2)
        words.push_back(WORD(BYTE(text[i]) | ((i + 1 < text.size() ? BYTE(text[i + 1]) : 0) << 8)));
    return words;
}
