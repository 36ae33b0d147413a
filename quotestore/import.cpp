// Importing the quotations of other programs' collections (fortune files, plain text, quote
// files) into the quote file: converted, checked against the quotations it holds, and added
// in one replace of the quote file.
#include "quotestore/quotestore_private.h"

#include <cstring>
#include <functional>
#include <unordered_map>

namespace {

// Set to 1 by IMPORTDLG on any WM_COMMAND from the dialog, not only Cancel, and read by
// IMPORTPROC. ImportQuotationsCommand and ResetImportState clear it before use.
WORD importCancelled;   // set by the progress dialog's Cancel button
// Zero when no dialog is shown. IMPORTPROC sends messages through IsDialogMessage only while this
// is nonzero.
HWND importDialog;      // the progress dialog, while an import runs

// Inputs at least this large are imported with the progress dialog.
constexpr LONG kProgressInput = 256L * 1024;
// The quote file is read and written in blocks of this size.
constexpr LONG kBlock = 32000;

// A collection file as read, before its quotations are taken out.
struct COLLECTIONFILE {
    // The raw bytes of the file, never rotated here. After ReadCollectionFile it holds no NUL
    // byte. TakeQuotations rotates a copy.
    std::string text;
    // TRUE when the measuring call of Win16Utf8ToAnsi accepts the whole text. Each taken line is
    // then converted to ANSI.
    WORD fUtf8;
    // Chooses FortuneEntryToLine over PlainLineToLine for each entry, and how SplitCollection cuts
    // the text.
    WORD fFortune;
    // Comes only from the STR_ROTATED flag of a strfile index. Without an index a collection is
    // never treated as rot13.
    WORD fRotated;
    // Rotated or named as offensive. Such a collection is skipped unless IMPORT_OFFENSIVE is set.
    WORD fOffensive;
    // The index header's delimiter, or '%' when there is no index.
    char delimiter;
};

// The key of both the quote file index and the index of added lines. Equal hashes only narrow the
// search: IsKnownQuotation still compares the bytes.
unsigned long long HashLine(const char* text, size_t length)
{
    unsigned long long sum = 0xCBF29CE484222325ull;   // 64-bit FNV-1a
    for (size_t i = 0; i < length; ++i)
        sum = (sum ^ BYTE(text[i])) * 0x100000001B3ull;
    return sum;
}

// A null file or reason becomes an empty string, and lstrcpyn cuts each to its field. idMessage 0
// with empty strings is the cleared state ImportQuotations starts from.
void SetResult(IMPORTRESULT* result, UINT idMessage, LPCSTR file, LPCSTR reason)
{
    result->idMessage = idMessage;
    lstrcpyn(result->file, file ? file : "", sizeof result->file);
    lstrcpyn(result->reason, reason ? reason : "", sizeof result->reason);
}

// Calls NoteFileError before reading the reason, the same order WriteImportedQuoteFile keeps after
// a failed write.
void SetFileFailure(IMPORTRESULT* result, UINT idMessage, LPCSTR file)
{
    NoteFileError();
    char reason[128];
    GetQuoteFileReason(reason, sizeof reason);
    SetResult(result, idMessage, file, reason);
}

// Reads the whole file at path: collections are small beside the memory of today.
BOOL ReadWholeFile(LPCSTR path, std::string* bytes)
{
    // Seeks to the end for the length, back to 0, then reads it all. It fails on an open error, a
    // negative length or a short read. An empty file gives TRUE with empty text. The handle is
    // closed on every path after opening.
    OFSTRUCT ofs;
    const HFILE file = OpenFile(path, &ofs, OF_READ);
    if (file == HFILE_ERROR)
        return FALSE;
    const LONG length = _llseek(file, 0, 2);
    BOOL read = length >= 0 && _llseek(file, 0, 0) == 0;
    if (read) {
        bytes->resize(size_t(length));
        read = _hread(file, bytes->data(), length) == length;
    }
    _lclose(file);
    return read;
}

// The fortune index beside a fortune file (FILE.dat), when there is one that strfile made.
BOOL ReadFortuneIndex(LPCSTR path, STRFILEHEADER* header)
{
    char indexPath[260];
    // ".dat" adds four characters plus the terminator. A 255-character path needs exactly 260
    // bytes and fits; a 256-character path is refused.
    if (lstrlen(path) + 5 > INT16(sizeof indexPath))
        return FALSE;
    wsprintf(indexPath, "%s.dat", path);
    OFSTRUCT ofs;
    const HFILE file = OpenFile(indexPath, &ofs, OF_READ);
    if (file == HFILE_ERROR)
        return FALSE;
    BYTE bytes[STRFILE_HEADER_SIZE];
    // The index may be shorter than the header. ReadStrfileHeader gets the count actually read,
    // and (UINT)-1 means the read failed.
    const UINT n = _lread(file, bytes, sizeof bytes);
    _lclose(file);
    return n != (UINT)-1 && ReadStrfileHeader(bytes, n, header);
}

// Offensive collections live in a folder "off" or carry the name ending "-o" (the fortune
// tool's own rules); their index marks them rot13.
BOOL HasOffensiveName(LPCSTR path)
{
    // Only '/' separates folders here. "fortunes/off/art" has folder "fortunes/off", which ends in
    // "/off", so it is offensive. "art-o" ends in "-o" with a base longer than two, so it is
    // offensive. A base of just "-o" is not.
    const std::string name = path;
    const size_t slash = name.find_last_of('/');
    const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    const std::string folder = slash == std::string::npos ? std::string() : name.substr(0, slash);
    return (base.size() > 2 && base.compare(base.size() - 2, 2, "-o") == 0) ||
           folder == "off" || (folder.size() >= 4 && folder.compare(folder.size() - 4, 4, "/off") == 0);
}

BOOL ReadCollectionFile(LPCSTR path, COLLECTIONFILE* collection, IMPORTRESULT* result)
{
    if (!ReadWholeFile(path, &collection->text)) {
        SetFileFailure(result, IDS_CANNOTOPEN, path);
        return FALSE;
    }
    // One NUL byte anywhere rejects the file as not text, reported with IDS_CANNOTOPEN and the
    // not-text reason.
    if (memchr(collection->text.data(), 0, collection->text.size())) {
        char reason[128];
        LoadQuoteMessage(IDS_IMPORTNOTTEXT, reason, sizeof reason);
        SetResult(result, IDS_CANNOTOPEN, path, reason);
        return FALSE;
    }
    STRFILEHEADER header{};
    const BOOL indexed = ReadFortuneIndex(path, &header);
    // Without an index: delimiter '%', not rotated, offensive by name only, and fortune only when
    // IsFortuneText recognises the text.
    collection->delimiter = indexed ? header.delimiter : '%';
    collection->fRotated = indexed && (header.flags & STR_ROTATED);
    collection->fOffensive = collection->fRotated || HasOffensiveName(path);
    collection->fFortune = indexed || IsFortuneText(collection->text, collection->delimiter);
    // The measuring call passes no output buffer. A negative result means the text is not UTF-8
    // and is taken as ANSI bytes.
    collection->fUtf8 = Win16Utf8ToAnsi(collection->text.data(), LONG(collection->text.size()), nullptr, 0, nullptr) >= 0;
    return TRUE;
}

// The quotations the quote file holds, by the hash of their text: the offsets of their lines.
typedef std::unordered_multimap<unsigned long long, LONG> LINEINDEX;

// Every line of the quote file that is a quotation, by its text.
BOOL IndexQuoteFile(HFILE quotes, LONG end, LINEINDEX* index)
{
    // Keys each line that does not start with "//" by its hash, with the offset where the line
    // starts. Comment lines are never matched as duplicates.
    return ForEachQuoteLine(quotes, 0, end, [&](const std::string& line, LONG offset) {
        if (line.compare(0, 2, "//") != 0)
            index->emplace(HashLine(line.data(), line.size()), offset);
    });
}

// Is text a quotation of the quote file already, or of the new ones?
BOOL IsKnownQuotation(HFILE quotes, LONG end, const LINEINDEX& index, const std::vector<std::string>& added,
                      const std::unordered_multimap<unsigned long long, size_t>& addedIndex, const std::string& text)
{
    // First checks the quotations added by this import, in memory. Then it checks the quote file
    // lines with the same hash, each read back from the file at its offset.
    const unsigned long long hash = HashLine(text.data(), text.size());
    const auto known = addedIndex.equal_range(hash);
    for (auto it = known.first; it != known.second; ++it)
        if (added[it->second] == text)
            return TRUE;
    const auto held = index.equal_range(hash);
    for (auto it = held.first; it != held.second; ++it) {
        char window[QUOTE_WINDOW];
        const UINT n = ReadWindow(quotes, it->second, end, window);
        INT16 length = FindLineEnd(window, n);
        if (length < 0)
            length = INT16(n);   // the last line, without its line end
        if (size_t(length) == text.size() && memcmp(window, text.data(), text.size()) == 0)
            return TRUE;
    }
    return FALSE;
}

// The quotations of one collection into added, counted.
BOOL TakeQuotations(const COLLECTIONFILE& collection, HFILE quotes, LONG end, const LINEINDEX& index,
                    std::vector<std::string>* added, std::unordered_multimap<unsigned long long, size_t>* addedIndex,
                    IMPORTCOUNTS* counts, BOOL (*between)())
{
    // The rotation works on a copy, so the collection itself stays as read.
    std::string text = collection.text;
    if (collection.fRotated)
        Rot13(&text);
    std::vector<std::string> entries;
    SplitCollection(text, collection.delimiter, collection.fFortune, &entries);
    LONG done = 0;
    for (const std::string& entry : entries) {
        // between runs on every 256th entry (done 256, 512, …). FALSE from it ends the take, and
        // the caller then drops everything added.
        if (between && (++done & 255) == 0 && !between())
            return FALSE;
        // Entries that convert to an empty line add nothing and are not counted.
        const std::string line = collection.fFortune ? FortuneEntryToLine(entry, collection.fUtf8) : PlainLineToLine(entry);
        if (line.empty())
            continue;
        std::string ansi = line;
        LONG replaced = 0;
        if (collection.fUtf8) {
            // Two passes. The first measures the ANSI length n and the replaced characters. The
            // second converts into n+1 bytes for the terminator, which resize then trims. replaced
            // counts toward the total only if the line is added.
            const LONG n = Win16Utf8ToAnsi(line.data(), LONG(line.size()), nullptr, 0, &replaced);
            ansi.assign(size_t(n) + 1, '\0');
            Win16Utf8ToAnsi(line.data(), LONG(line.size()), ansi.data(), n + 1, nullptr);
            ansi.resize(size_t(n));
        }
        if (ansi.empty())
            continue;
        // Length is checked after conversion, in ANSI bytes.
        if (ansi.size() > MAX_LINE_TEXT) {
            ++counts->tooLong;
            continue;
        }
        if (IsKnownQuotation(quotes, end, index, *added, *addedIndex, ansi)) {
            ++counts->duplicates;
            continue;
        }
        // The position is taken before push_back, so it indexes this very entry of added.
        addedIndex->emplace(HashLine(ansi.data(), ansi.size()), added->size());
        added->push_back(ansi);
        ++counts->added;
        counts->replaced += replaced;
    }
    return TRUE;
}

// The new quote file: the old one, ended with a line end, then the new quotations, each
// ended with the quote file's line end.
INT16 WriteImportedQuoteFile(HFILE quotes, LONG end, const std::vector<std::string>& added, BOOL (*between)())
{
    // Returns COPY_DONE, COPY_FAILED or COPY_CANCELLED. The temporary file replaces the quote file
    // only on COPY_DONE and is dropped otherwise.
    const HFILE temp = CreateTempQuoteFile();
    if (temp == HFILE_ERROR)
        return COPY_FAILED;
    char lineEnd[2];
    // New lines get the same line end as the quote file, breakLength bytes of lineEnd.
    const INT16 breakLength = GetFileLineEnd(quotes, lineEnd);
    // The first end bytes are copied unchanged after seeking to the start.
    INT16 copy = _llseek(quotes, 0, 0) == 0 ? CopyFileRange(quotes, temp, end, between) : INT16(COPY_FAILED);
    std::string tail;
    // If the old text's last byte is not a line break, a line end goes before the first new
    // quotation so the two do not join. An empty quote file gets none.
    if (copy == COPY_DONE && end > 0) {
        char last = LF;
        if (_llseek(quotes, end - 1, 0) != end - 1 || _lread(quotes, &last, 1) != 1)
            copy = COPY_FAILED;
        else if (!IsLineBreak(last))
            tail.assign(lineEnd, size_t(breakLength));
    }
    // Lines collect in tail until it reaches kBlock bytes or the last quotation. Three 100-byte
    // quotations with CR LF make one 306-byte write. Cancellation is checked before each write.
    for (size_t k = 0; k < added.size() && copy == COPY_DONE; ++k) {
        tail += added[k];
        tail.append(lineEnd, size_t(breakLength));
        if (tail.size() < size_t(kBlock) && k + 1 < added.size())
            continue;
        if (between && !between()) {
            copy = COPY_CANCELLED;
            break;
        }
        // A short write marks the failure; the loop condition then stops further writes.
        if (_lwrite(temp, tail.data(), UINT(tail.size())) != UINT(tail.size())) {
            NoteFileError();
            copy = COPY_FAILED;
        }
        tail.clear();
    }
    if (copy != COPY_DONE) {
        DropTempQuoteFile(temp);
        return copy;
    }
    return ReplaceQuoteFile(temp) ? COPY_DONE : COPY_FAILED;
}

} // namespace

// Reads [from, end) in kBlock blocks and calls take with each line's text, without its line end,
// and the offset where it starts. afterCr survives block edges, so a CR LF split across two reads
// counts once. An empty line between two breaks is passed as "", and a final unbroken line only if
// nonempty. "ab\r\ncd" gives ("ab",0) then ("cd",4).
BOOL ForEachQuoteLine(HFILE file, LONG from, LONG end, const std::function<void(const std::string&, LONG)>& take)
{
    std::string block(size_t(kBlock), '\0');
    std::string line;
    LONG offset = from, lineStart = from;
    BOOL afterCr = FALSE;
    if (_llseek(file, from, 0) != from)
        return FALSE;
    while (offset < end) {
        const LONG want = end - offset < kBlock ? end - offset : kBlock;
        const LONG n = _hread(file, block.data(), want);
        if (n <= 0)
            return FALSE;
        for (LONG i = 0; i < n; ++i) {
            const char c = block[size_t(i)];
            const LONG at = offset + i;
            // CR LF is one line end; CR or LF alone end a line too.
            if (c == LF && afterCr) {
                afterCr = FALSE;
                // The next line starts after the LF of the pair, not at it.
                lineStart = at + 1;
                continue;
            }
            afterCr = c == CR;
            if (IsLineBreak(c)) {
                take(line, lineStart);
                line.clear();
                lineStart = at + 1;
            } else {
                line += c;
            }
        }
        offset += n;
    }
    if (!line.empty())
        take(line, lineStart);
    return TRUE;
}

// The same offensive test ReadCollectionFile makes, without reading the collection's text, so the
// user can be asked first.
BOOL IsOffensiveCollection(LPCSTR path)
{
    STRFILEHEADER header{};
    return HasOffensiveName(path) || (ReadFortuneIndex(path, &header) && (header.flags & STR_ROTATED));
}

// Reads every collection before the quote file is opened, so a bad input fails with nothing
// changed. It then opens the quote file, refuses a Write document, indexes, takes, checks for a
// rescue copy and writes. The quote file is closed on every return after it opens. Success with
// nothing new writes nothing.
BOOL ImportQuotations(const LPCSTR* files, INT16 count, WORD flags, BOOL (*between)(), IMPORTCOUNTS* counts,
                      IMPORTRESULT* result)
{
    memset(counts, 0, sizeof *counts);
    SetResult(result, 0, 0, 0);
    std::vector<COLLECTIONFILE> collections;
    for (INT16 i = 0; i < count; ++i) {
        COLLECTIONFILE collection{};
        // One unreadable or non-text file fails the whole import; ReadCollectionFile has already
        // filled result.
        if (!ReadCollectionFile(files[i], &collection, result))
            return FALSE;
        if (collection.fOffensive && !(flags & IMPORT_OFFENSIVE)) {
            ++counts->offensiveSkipped;
            continue;
        }
        collections.push_back(std::move(collection));
    }

    // Held against other running copies from the check for duplicates to the replace.
    const HFILE quotes = OpenQuoteFileForChange();
    if (quotes == HFILE_ERROR) {
        char reason[128];
        GetQuoteFileReason(reason, sizeof reason);
        SetResult(result, IsQuoteFileMissing() ? IDS_ADDNOTFOUND : IDS_CANNOTUSE, quoteStorePath, reason);
        return FALSE;
    }
    BYTE header[18];
    if (IsWriteDocument(quotes, header)) {
        _lclose(quotes);
        char reason[128];
        LoadQuoteMessage(IDS_IMPORTWRITEDOC, reason, sizeof reason);
        SetResult(result, IDS_CANNOTUSE, quoteStorePath, reason);
        return FALSE;
    }
    LINEINDEX index;
    // This end is used for the index, the duplicate checks and the copy alike.
    const LONG end = _llseek(quotes, 0, 2);
    if (end < 0 || !IndexQuoteFile(quotes, end, &index)) {
        _lclose(quotes);
        SetFileFailure(result, IDS_CANNOTUSE, quoteStorePath);
        return FALSE;
    }
    std::vector<std::string> added;
    std::unordered_multimap<unsigned long long, size_t> addedIndex;
    for (const COLLECTIONFILE& collection : collections) {
        if (!TakeQuotations(collection, quotes, end, index, &added, &addedIndex, counts, between)) {
            _lclose(quotes);
            // IDS_IMPORTCANCELLED is the one failure ImportQuotationsCommand does not show.
            SetResult(result, IDS_IMPORTCANCELLED, 0, 0);
            return FALSE;
        }
    }
    // Nothing new means no write and no rescue check.
    if (added.empty()) {
        _lclose(quotes);
        return TRUE;
    }
    // Only checked when there is something to write. The temporary path and the quote file path
    // fill the message's two fields.
    if (IsRescueCopyWaiting(quotes)) {
        _lclose(quotes);
        SetResult(result, IDS_IMPORTRESCUE, tempFilePath, quoteStorePath);
        return FALSE;
    }
    const INT16 written = WriteImportedQuoteFile(quotes, end, added, between);
    _lclose(quotes);
    if (written == COPY_CANCELLED) {
        SetResult(result, IDS_IMPORTCANCELLED, 0, 0);
        return FALSE;
    }
    if (written != COPY_DONE) {
        char reason[128];
        GetQuoteFileReason(reason, sizeof reason);
        SetResult(result, IDS_IMPORTWRITE, quoteStorePath, reason);
        return FALSE;
    }
    return TRUE;
}

// The four counts fill IDS_IMPORTDONE. The offensive note is appended at the end of that text only
// when files were skipped. The result is cut to cchMax and its length returned.
INT16 FormatImportCounts(const IMPORTCOUNTS* counts, LPSTR buffer, INT16 cchMax)
{
    char format[256], text[512];
    LoadQuoteMessage(IDS_IMPORTDONE, format, sizeof format);
    INT16 length = wsprintf(text, format, long(counts->added), long(counts->duplicates), long(counts->tooLong),
                            long(counts->replaced));
    if (counts->offensiveSkipped) {
        LoadQuoteMessage(IDS_IMPORTOFFENSIVESKIPPED, format, sizeof format);
        wsprintf(text + length, format, long(counts->offensiveSkipped));
    }
    lstrcpyn(buffer, text, cchMax);
    return INT16(lstrlen(buffer));
}

// The message's format receives the file, then the reason. Export failures are shown through it
// too.
INT16 FormatImportFailure(const IMPORTRESULT* result, LPSTR buffer, INT16 cchMax)
{
    char format[256], text[QUOTE_WINDOW];
    LoadQuoteMessage(result->idMessage, format, sizeof format);
    wsprintf(text, format, static_cast<LPCSTR>(result->file), static_cast<LPCSTR>(result->reason));
    lstrcpyn(buffer, text, cchMax);
    return INT16(lstrlen(buffer));
}

BOOL IMPORTDLG(HWND dlg, UINT msg, WPARAM, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG:
        SetFocus(GetDlgItem(dlg, IDCANCEL));
        return TRUE;
    case WM_COMMAND:
        importCancelled = 1;
        return TRUE;
    }
    return FALSE;
}

// Keeps the progress dialog alive between the steps of an import; FALSE once it is cancelled.
BOOL IMPORTPROC()
{
    MSG msg;
    // Handles only messages already waiting and returns as soon as the queue is empty or the
    // import is cancelled.
    while (!importCancelled && PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(INT16(msg.wParam));   // for the main loop, once the import is over
            break;
        }
        // Dialog messages go through IsDialogMessage so the keyboard works on the Cancel button;
        // the rest are dispatched normally.
        if (!importDialog || !IsDialogMessage(importDialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    return !importCancelled;
}

namespace {

// The size of the files, to decide on the progress dialog.
LONG InputSize(LPCSTR path)
{
    // 0 when the file cannot be opened or its length is negative.
    OFSTRUCT ofs;
    const HFILE file = OpenFile(path, &ofs, OF_READ);
    if (file == HFILE_ERROR)
        return 0;
    const LONG length = _llseek(file, 0, 2);
    _lclose(file);
    return length > 0 ? length : 0;
}

BOOL AskFileName(char* path, INT16 cchMax)
{
    char filter[128], title[64];
    // Zeroing gives the filter its closing double NUL. Holding the description to 119 characters
    // leaves room for "*" and its terminators.
    memset(filter, 0, sizeof filter);
    LoadQuoteMessage(IDS_IMPORTFILTER, filter, sizeof filter - 8);
    lstrcpy(filter + lstrlen(filter) + 1, "*");
    LoadQuoteMessage(IDS_IMPORTTITLE, title, sizeof title);
    path[0] = 0;
    OPENFILENAME ofn;
    memset(&ofn, 0, sizeof ofn);
    ofn.lStructSize = 72;   // the Windows 3.1 record
    ofn.hwndOwner = appState.hwndMain;
    ofn.hInstance = appState.hInstance;
    ofn.lpstrFilter = filter;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = path;
    ofn.nMaxFile = cchMax;
    ofn.lpstrTitle = title;
    ofn.Flags = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST;
    return GetOpenFileName(&ofn);
}

} // namespace

void ImportQuotationsCommand()
{
    char path[256];
    if (!AskFileName(path, sizeof path))
        return;
    WORD flags = 0;
    char caption[128];
    LoadQuoteMessage(IDS_IMPORTCAPTION, caption, sizeof caption);
    // Offensive quotations only when the user asks for them.
    if (IsOffensiveCollection(path) &&
        QuoteStoreBox(MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION, IDS_IMPORTOFFENSIVE, path, 0, caption) == IDYES)
        flags |= IMPORT_OFFENSIVE;

    // The cursor returned here is restored by EndFileWork whatever the result.
    const HCURSOR previous = BeginFileWork();
    importCancelled = 0;
    importDialog = 0;
    // Only inputs of 256 KB or more get the dialog. 300,000 bytes shows it; 200,000 does not, and
    // then between is null and the import cannot be cancelled.
    if (InputSize(path) >= kProgressInput) {
        importDialog = CreateDialog(appState.hInstance, IDL_IMPORT, appState.hwndMain, IMPORTDLG);
        if (importDialog) {
            ShowWindow(importDialog, SW_SHOWNORMAL);
            UpdateWindow(importDialog);
            // The main window stays disabled while the dialog runs and is re-enabled before the
            // dialog is destroyed.
            EnableWindow(appState.hwndMain, FALSE);
        }
    }
    IMPORTCOUNTS counts;
    IMPORTRESULT result;
    const LPCSTR files[1] = {path};
    const BOOL done = ImportQuotations(files, 1, flags, importDialog ? IMPORTPROC : nullptr, &counts, &result);
    if (importDialog) {
        EnableWindow(appState.hwndMain, TRUE);
        DestroyWindow(importDialog);
        importDialog = 0;
    }
    EndFileWork(previous);

    char text[QUOTE_WINDOW];
    if (done) {
        FormatImportCounts(&counts, text, sizeof text);
        MessageBeep(MB_ICONASTERISK);
        MessageBox(GetFocus(), text, caption, MB_OK | MB_ICONASTERISK);
    } else if (result.idMessage != IDS_IMPORTCANCELLED) {
        FormatImportFailure(&result, text, sizeof text);
        MessageBeep(MB_ICONHAND);
        MessageBox(GetFocus(), text, 0, MB_OK | MB_ICONHAND);
    }
}

// Save As for the fortune file, then the export and a message with the count (or why not).
void ExportQuotationsCommand()
{
    char path[256] = "", filter[128], caption[128];
    memset(filter, 0, sizeof filter);
    LoadQuoteMessage(IDS_EXPORTFILTER, filter, sizeof filter - 8);
    lstrcpy(filter + lstrlen(filter) + 1, "*");
    LoadQuoteMessage(IDS_EXPORTCAPTION, caption, sizeof caption);
    OPENFILENAME ofn;
    memset(&ofn, 0, sizeof ofn);
    ofn.lStructSize = 72;   // the Windows 3.1 record
    ofn.hwndOwner = appState.hwndMain;
    ofn.hInstance = appState.hInstance;
    ofn.lpstrFilter = filter;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = path;
    ofn.nMaxFile = sizeof path;
    ofn.lpstrTitle = caption;
    ofn.Flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST;
    if (!GetSaveFileName(&ofn))
        return;

    const HCURSOR previous = BeginFileWork();
    LONG exported = 0;
    IMPORTRESULT result;
    const BOOL done = ExportFortuneFile(path, &exported, &result);
    EndFileWork(previous);

    char text[QUOTE_WINDOW], format[256], where[600];
    if (done) {
        LoadQuoteMessage(IDS_EXPORTDONE, format, sizeof format);
        wsprintf(text, format, long(exported));
        LoadQuoteMessage(IDS_EXPORTWHERE, format, sizeof format);
        // The path fills both fields of the IDS_EXPORTWHERE format.
        wsprintf(where, format, static_cast<LPCSTR>(path), static_cast<LPCSTR>(path));
        lstrcat(text, where);
        MessageBeep(MB_ICONASTERISK);
        MessageBox(GetFocus(), text, caption, MB_OK | MB_ICONASTERISK);
    } else {
        FormatImportFailure(&result, text, sizeof text);
        MessageBeep(MB_ICONHAND);
        MessageBox(GetFocus(), text, 0, MB_OK | MB_ICONHAND);
    }
}

// Clears the flag and forgets the dialog handle without destroying any window.
void ResetImportState()
{
    importCancelled = 0;
    importDialog = 0;
}
