// Reading and writing metafile bytes in tests, independently of the layer's own reader:
// a record is its function and its parameter words, and a metafile can be built from records.
#pragma once

#include "win16/gdi/gdi_internal.h"

#include <QByteArray>

#include <functional>
#include <string>
#include <vector>

struct Rec {
    WORD function;
    std::vector<WORD> words;
    bool operator==(const Rec&) const = default;
};
std::string ToString(const std::vector<Rec>& recs);

// The bytes of a metafile (the handle is gone afterwards, as with GetMetaFileBits).
QByteArray TakeBits(HMETAFILE hmf);
// A metafile handle from bytes (0 when SetMetaFileBits refuses them).
HMETAFILE FromBits(const QByteArray& bytes);

struct Header {
    WORD type, headerWords, version;
    DWORD sizeWords;
    WORD objects;
    DWORD maxRecord;
    WORD members;
};
Header ReadHeader(const QByteArray& wmf);
// The records after the header up to and without META_EOF; false through ok when they do not
// end in META_EOF exactly at the end of the bytes.
std::vector<Rec> ReadRecords(const QByteArray& wmf, bool* ok = nullptr);

// A memory metafile with the given records, an object table of that size and META_EOF.
QByteArray BuildMetafile(const std::vector<Rec>& recs, WORD objects = 8);
// Raw pieces for damaged metafiles.
void PutWord(QByteArray& b, WORD w);
void PutDword(QByteArray& b, DWORD d);
QByteArray HeaderBytes(WORD type, WORD headerWords, DWORD sizeWords, WORD objects, DWORD maxRecord);

// Records the calls on a fresh memory metafile DC and gives back its bytes.
QByteArray Record(const std::function<void(HDC)>& calls);

// Text as the words of a TEXTOUT record.
std::vector<WORD> TextWords(const std::string& text);
