// Adding a quotation typed or pasted into the Add dialog, and merging the addition file
// into the quote file at start-up.
#include "quotestore/quotestore_private.h"

#include <cstring>

namespace {

// The Add dialog's texts, from one use of the dialog to the next.
char addQuoteText[QUOTE_TEXT_SIZE];
char addBylineText[QUOTE_TEXT_SIZE];

// The longest line text that Add writes, before its CR LF.
constexpr INT16 kAddedLineText = 1021;
const char szSeparator[] = " - ";

// The length of text once its line breaks have become one '^' each.
INT16 MappedLength(LPCSTR text)
{
    INT16 length = 0;
    for (INT16 k = 0; text[k]; ++k)
        if (!(text[k] == LF && k > 0 && text[k - 1] == CR))
            ++length;
    return length;
}

// Copies text into line from position i while i stays below limit: every line break (CR LF,
// or a CR or LF alone) becomes one '^'. Returns the new position.
INT16 PutLineText(char* line, INT16 i, LPCSTR text, INT16 limit)
{
    for (INT16 k = 0; text[k] && i < limit; ++k) {
        if (text[k] == LF && k > 0 && text[k - 1] == CR)
            continue;
        line[i++] = (text[k] == CR || text[k] == LF) ? '^' : text[k];
    }
    return i;
}

// The quote file line for a quote text and a byline, ended by the file's line end (breakLength
// bytes of lineEnd); returns its length. The line text holds at most 1021 bytes, separator
// included: a byline keeps its room by cutting the quote text, down to half the line; a longer
// byline is cut after that.
INT16 BuildQuoteLine(LPCSTR quote, LPCSTR byline, const char* lineEnd, INT16 breakLength, char* line)
{
    INT16 quoteLimit = kAddedLineText;
    if (byline[0]) {
        quoteLimit = kAddedLineText - 3 - MappedLength(byline);
        if (quoteLimit < kAddedLineText / 2)
            quoteLimit = kAddedLineText / 2;
    }
    INT16 i = PutLineText(line, 0, quote, quoteLimit);
    if (byline[0]) {
        memcpy(line + i, szSeparator, 3);
        i = PutLineText(line, INT16(i + 3), byline, kAddedLineText);
    }
    memcpy(line + i, lineEnd, breakLength);
    return INT16(i + breakLength);
}

// Does the file end with a line end (or hold nothing)? end is its length.
BOOL EndsWithLineBreak(HFILE file, LONG end)
{
    char last = LF;
    if (end > 0 && (_llseek(file, end - 1, 0) != end - 1 || _lread(file, &last, 1) != 1))
        return FALSE;
    return IsLineBreak(last);
}

// Puts a file that a failed append left longer back to its length before the append.
void CutBackTo(HFILE file, LONG end)
{
    char none = 0;
    if (_llseek(file, end, 0) == end)
        _lwrite(file, &none, 0);
}

// The clipboard's text into the two fields: the quote part up to the first separator, the
// byline part after it (each cut to what a field holds).
void PasteQuoteParts(HWND dlg)
{
    if (!OpenClipboard(dlg))
        return;
    const HANDLE data = GetClipboardData(CF_TEXT);
    if (!data) {
        CloseClipboard();
        return;
    }
    if (const char* text = static_cast<const char*>(GlobalLock(data))) {
        const size_t length = strnlen(text, GlobalSize(data));
        size_t quoteLength = length;
        for (size_t k = 0; k + 3 <= length; ++k)
            if (memcmp(text + k, szSeparator, 3) == 0) {
                quoteLength = k;
                break;
            }
        const size_t quoteCopied = quoteLength < MAX_LINE_TEXT ? quoteLength : MAX_LINE_TEXT;
        memcpy(addQuoteText, text, quoteCopied);
        addQuoteText[quoteCopied] = 0;
        addBylineText[0] = 0;
        if (quoteLength < length) {
            const size_t bylineLength = length - quoteLength - 3;
            const size_t bylineCopied = bylineLength < MAX_LINE_TEXT ? bylineLength : MAX_LINE_TEXT;
            memcpy(addBylineText, text + quoteLength + 3, bylineCopied);
            addBylineText[bylineCopied] = 0;
        }
        GlobalUnlock(data);
    }
    CloseClipboard();
    SetDlgItemText(dlg, IDC_ADDQUOTE, addQuoteText);
    SetDlgItemText(dlg, IDC_ADDBYLINE, addBylineText);
}

} // namespace

BOOL AppendQuote(LPCSTR quote, LPCSTR byline)
{
    const HCURSOR previous = BeginFileWork();
    // Held against other running copies, so that their lines and this one all find room.
    const HFILE file = OpenQuoteFileForChange();
    if (file == HFILE_ERROR) {
        ShowOpenFailureAsQuote(IDS_ADDNOTFOUND);
        EndFileWork(previous);
        return FALSE;
    }
    char line[QUOTE_WINDOW], lineEnd[2];
    const INT16 breakLength = GetFileLineEnd(file, lineEnd);
    const INT16 length = BuildQuoteLine(quote, byline, lineEnd, breakLength, line);
    const LONG end = _llseek(file, 0, 2);
    LONG lineStart = end;
    BOOL written = end >= 0;
    // A last line without its line end is ended first: the new quotation is a line of its own.
    if (written && !EndsWithLineBreak(file, end)) {
        written = _llseek(file, end, 0) == end && _lwrite(file, lineEnd, breakLength) == UINT(breakLength);
        lineStart += breakLength;
    }
    written = written && _llseek(file, lineStart, 0) == lineStart && _lwrite(file, line, length) == UINT(length);
    // On the disk before it is shown as added.
    written = written && _lcommit(file) == 0;
    if (!written) {
        NoteFileError();
        if (end >= 0)
            CutBackTo(file, end);
    }
    _lclose(file);
    EndFileWork(previous);
    if (!written) {
        QuoteStoreBox(MB_ICONHAND, IDS_ADDWRITE, quoteStorePath, 0, 0);
        return FALSE;
    }
    char* text = CurrentQuoteText();
    const INT16 textLength = INT16(length - breakLength);
    memcpy(text, line, textLength);
    memset(text + textLength, 0, QUOTE_TEXT_SIZE - textLength);
    shownLineOffset = lineStart;
    return TRUE;
}

BOOL ADDDLGPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG:
        if (OpenClipboard(dlg)) {
            EnableWindow(GetDlgItem(dlg, IDC_ADDPASTE), IsClipboardFormatAvailable(CF_TEXT));
            CloseClipboard();
        }
        return TRUE;

    case WM_COMMAND:
        switch (wParam) {
        case IDOK:
            GetDlgItemText(dlg, IDC_ADDQUOTE, addQuoteText, sizeof addQuoteText);
            GetDlgItemText(dlg, IDC_ADDBYLINE, addBylineText, sizeof addBylineText);
            EndDialog(dlg, IDOK);
            if (addQuoteText[0] || addBylineText[0]) {
                AppendQuote(addQuoteText, addBylineText);
                FitToNewQuote();   // also when it failed: the quote window may show the message
            }
            return TRUE;
        case IDCANCEL:
            EndDialog(dlg, IDCANCEL);
            return TRUE;
        case IDC_ADDPASTE:
            PasteQuoteParts(dlg);
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

void ShowAddDialog()
{
    DialogBox(appState.hInstance, IDL_ADD, appState.hwndMain, ADDDLGPROC);
}

namespace {

// The comment line that the merge of an addition file leaves in the quote file, with the
// same change: it names the addition file by its length and a checksum of its bytes, so that
// an addition file that was merged is never merged again.
BOOL MakeMergeMark(HFILE additions, char* mark, INT16 cchMax)
{
    DWORD low = 0x84222325, high = 0xCBF29CE4;   // 64-bit FNV-1a in two halves
    unsigned long long sum = (static_cast<unsigned long long>(high) << 32) | low;
    char block[4096];
    LONG length = 0;
    if (_llseek(additions, 0, 0) != 0)
        return FALSE;
    for (;;) {
        const UINT n = _lread(additions, block, sizeof block);
        if (n == (UINT)-1)
            return FALSE;
        if (n == 0)
            break;
        for (UINT i = 0; i < n; ++i)
            sum = (sum ^ BYTE(block[i])) * 0x100000001B3ull;
        length += LONG(n);
    }
    char name[32];
    LoadString(appState.hInstance, IDS_ADDFILE, name, sizeof name);
    char text[128];
    wsprintf(text, "//%s added: %ld bytes, sum %08lX%08lX", static_cast<LPCSTR>(name), length,
             DWORD(sum >> 32), DWORD(sum & 0xFFFFFFFF));
    lstrcpyn(mark, text, cchMax);
    return TRUE;
}

// Does the quote file hold the mark as a line of its own (whatever its line end)?
BOOL HoldsMergeMark(HFILE quotes, LPCSTR mark)
{
    constexpr LONG kBlock = 8192;
    const LONG length = lstrlen(mark);
    char block[kBlock + 128 + 1];
    LONG offset = 0;
    char before = LF;   // the byte before the block: the file's start counts as a line start
    for (;;) {
        if (_llseek(quotes, offset, 0) != offset)
            return FALSE;
        // Each block reads the mark's length and one byte more beyond its last start.
        const UINT want = UINT(kBlock + length + 1);
        const UINT n = _lread(quotes, block, want);
        if (n == (UINT)-1 || n < UINT(length))
            return FALSE;
        for (UINT i = 0; i + length <= n && i < UINT(kBlock); ++i) {
            const char previous = i ? block[i - 1] : before;
            const BOOL atLineStart = previous == LF || (previous == CR && block[i] != LF);
            if (atLineStart && memcmp(block + i, mark, length) == 0 &&
                (i + length == n ? n < want : IsLineBreak(block[i + length])))
                return TRUE;
        }
        if (n < want)
            return FALSE;
        before = block[kBlock - 1];
        offset += kBlock;
    }
}

// The new quote file: the old one, the addition file's bytes exactly as they are, and the mark
// on a line of its own; written beside the quote file and renamed over it, so that the merge
// is all or nothing.
BOOL WriteMergedQuoteFile(HFILE quotes, HFILE additions, LPCSTR mark)
{
    if (IsRescueCopyWaiting(quotes))
        return FALSE;   // the temporary file holds the complete quotations
    const HFILE temp = CreateTempQuoteFile();
    if (temp == HFILE_ERROR)
        return FALSE;
    const LONG quoteLength = _llseek(quotes, 0, 2);
    const LONG additionLength = _llseek(additions, 0, 2);
    BOOL written = quoteLength >= 0 && additionLength >= 0 && _llseek(quotes, 0, 0) == 0 && _llseek(additions, 0, 0) == 0 &&
                   CopyFileRange(quotes, temp, quoteLength, nullptr) == COPY_DONE &&
                   CopyFileRange(additions, temp, additionLength, nullptr) == COPY_DONE;
    // The merge's own line ends are the ones the quote file uses.
    char lineEnd[2];
    const UINT breakLength = UINT(GetFileLineEnd(quotes, lineEnd));
    if (written && quoteLength + additionLength > 0) {
        char last = LF;
        const LONG end = quoteLength + additionLength;
        written = _llseek(temp, end - 1, 0) == end - 1 && _lread(temp, &last, 1) == 1;
        if (written && !IsLineBreak(last))
            written = _lwrite(temp, lineEnd, breakLength) == breakLength;
    }
    const UINT markLength = UINT(lstrlen(mark));
    written = written && _llseek(temp, 0, 2) >= 0 && _lwrite(temp, mark, markLength) == markLength &&
              _lwrite(temp, lineEnd, breakLength) == breakLength;
    if (!written) {
        DropTempQuoteFile(temp);
        return FALSE;
    }
    return ReplaceQuoteFile(temp);
}

} // namespace

// At start-up: a complete copy of the quote file that an interrupted squish left is reported;
// then the addition file, if there is one, is merged into the quote file when the user agrees,
// and may be deleted. One that was merged already is only offered for deletion.
void MergeAdditionFile()
{
    ReportRescueCopy();
    char caption[256], mark[128];
    const HFILE additions = OpenQuoteStoreFile(ADDITION_FILE, OF_READ);
    if (additions == HFILE_ERROR)
        return;
    if (!MakeMergeMark(additions, mark, sizeof mark)) {
        _lclose(additions);
        return;
    }
    BOOL merged = FALSE;
    const HFILE look = OpenQuoteStoreFile(QUOTE_FILE, OF_READ);
    if (look != HFILE_ERROR) {
        merged = HoldsMergeMark(look, mark);
        _lclose(look);
    }
    if (!merged) {
        LoadQuoteMessage(IDS_ADDFOUNDCAPTION, caption, sizeof caption);
        if (QuoteStoreBox(MB_YESNO | MB_ICONASTERISK, IDS_ADDFOUND, additionFilePath, 0, caption) != IDYES) {
            _lclose(additions);
            return;
        }
        const HFILE quotes = OpenQuoteFileForChange();
        if (quotes == HFILE_ERROR) {
            ShowOpenFailureBox(IDS_ADDNOTFOUND);
            _lclose(additions);
            return;
        }
        // Another running copy may have merged it while the question was open.
        const BOOL written = HoldsMergeMark(quotes, mark) || WriteMergedQuoteFile(quotes, additions, mark);
        _lclose(quotes);
        if (!written) {
            _lclose(additions);
            QuoteStoreBox(MB_ICONHAND, IDS_MERGEWRITE, additionFilePath, 0, 0);
            return;
        }
    }
    _lclose(additions);
    LoadQuoteMessage(IDS_ADDDONECAPTION, caption, sizeof caption);
    if (QuoteStoreBox(MB_YESNO | MB_ICONASTERISK, IDS_ADDDONE, additionFilePath, 0, caption) == IDYES) {
        OFSTRUCT ofs;
        OpenFile(additionFilePath, &ofs, OF_DELETE);
    }
}

void ResetAddState()
{
    addQuoteText[0] = 0;
    addBylineText[0] = 0;
}
