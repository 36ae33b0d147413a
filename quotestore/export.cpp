// The quote file as a fortune file in UTF-8 with the index strfile would make, for the
// fortune tools.
#include "quotestore/quotestore_private.h"

#include <cerrno>
#include <cstring>

namespace {

// Writes bytes to path through the file service, in the pieces a write takes.
BOOL SaveWholeFile(LPCSTR path, const std::string& bytes)
{
    // The replacement is committed only after every piece is written; a failed or short write
    // aborts it instead.
    const HFILE file = Win16BeginReplace(path);
    if (file == HFILE_ERROR)
        return FALSE;
    // Each _lwrite takes a UINT count, so 70000 bytes go as 32000, 32000 and 6000. An empty string
    // writes nothing and commits an empty file.
    constexpr size_t kPiece = 32000;
    for (size_t at = 0; at < bytes.size(); at += kPiece) {
        const UINT n = UINT(bytes.size() - at < kPiece ? bytes.size() - at : kPiece);
        if (_lwrite(file, bytes.data() + at, n) != n) {
            Win16AbortReplace(file);
            return FALSE;
        }
    }
    return Win16CommitReplace(file);
}

void SetExportResult(IMPORTRESULT* result, UINT idMessage, LPCSTR file, LPCSTR reason)
{
    result->idMessage = idMessage;
    lstrcpyn(result->file, file, sizeof result->file);
    lstrcpyn(result->reason, reason, sizeof result->reason);
}

} // namespace

BOOL ExportFortuneFile(LPCSTR path, LONG* exported, IMPORTRESULT* result)
{
    *exported = 0;
    // Cleared first, so a successful return leaves an empty message, file and reason.
    SetExportResult(result, 0, "", "");
    char reason[128];
    const HFILE quotes = OpenQuoteStoreFile(QUOTE_FILE, OF_READ);
    if (quotes == HFILE_ERROR) {
        GetQuoteFileReason(reason, sizeof reason);
        // A missing quote file and one that cannot be used get different messages.
        SetExportResult(result, IsQuoteFileMissing() ? IDS_ADDNOTFOUND : IDS_CANNOTUSE, quoteStorePath, reason);
        return FALSE;
    }
    // A quote file in Write document form: its text range.
    BYTE header[18];
    // Seeking to the end (origin 2) gives the file size. A plain text file is exported whole.
    LONG from = 0, end = _llseek(quotes, 0, 2);
    if (IsWriteDocument(quotes, header)) {
        from = 128;
        // Header bytes 14 to 17, low byte first, give where the text ends. It is clamped to the
        // file size.
        const LONG textEnd = LONG(header[14] | (header[15] << 8) | (header[16] << 16) | (DWORD(header[17]) << 24));
        end = textEnd < end ? textEnd : end;
    }
    std::string text;
    std::vector<DWORD> offsets{0};
    // A failed seek returns -1, and then nothing is read.
    const BOOL read = end >= 0 && ForEachQuoteLine(quotes, from, end, [&](const std::string& line, LONG) {
        // Empty lines and comment lines do not become entries.
        if (line.empty() || line.compare(0, 2, "//") == 0)
            return;
        text += QuoteLineToFortune(line.data(), INT16(line.size() < 0x7FFF ? line.size() : 0x7FFF));
        text += "%\n";
        // Each offset is where the next entry would begin. Quotes of 10 and 20 converted bytes,
        // each followed by "%\n", give {0, 12, 34}.
        offsets.push_back(DWORD(text.size()));
    });
    if (!read)
        NoteFileError();
    _lclose(quotes);
    if (!read) {
        GetQuoteFileReason(reason, sizeof reason);
        SetExportResult(result, IDS_CANNOTUSE, quoteStorePath, reason);
        return FALSE;
    }
    // Only the leading 0 is present, so no quote line was exported.
    if (offsets.size() < 2) {
        LoadQuoteMessage(IDS_EXPORTNONE, reason, sizeof reason);
        SetExportResult(result, IDS_CANNOTUSE, quoteStorePath, reason);
        return FALSE;
    }
    char indexPath[260];
    // The path must leave room for ".dat" and its terminating zero: 254 characters pass and 255
    // are refused.
    if (lstrlen(path) + 5 > INT16(sizeof indexPath) - 1) {
        Win16FileErrorText(ENAMETOOLONG, reason, sizeof reason);
        SetExportResult(result, IDS_CANNOTSAVE, path, reason);
        return FALSE;
    }
    wsprintf(indexPath, "%s.dat", path);
    // The text first, then its index; an old index would describe another text.
    if (!SaveWholeFile(path, text)) {
        Win16FileErrorText(Win16GetFileError(), reason, sizeof reason);
        SetExportResult(result, IDS_CANNOTSAVE, path, reason);
        return FALSE;
    }
    if (!SaveWholeFile(indexPath, MakeStrfileIndex(offsets, '%'))) {
        // The error is taken before OpenFile, which could change it.
        const int error = Win16GetFileError();
        OFSTRUCT ofs;
        OpenFile(indexPath, &ofs, OF_DELETE);
        Win16FileErrorText(error, reason, sizeof reason);
        SetExportResult(result, IDS_CANNOTSAVE, indexPath, reason);
        return FALSE;
    }
    *exported = LONG(offsets.size() - 1);
    return TRUE;
}
