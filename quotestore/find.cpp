// Find and Find Next: a scan of the quote file, one window at a time, for the search text in
// the quote part of the lines, in their byline part, or in both.
#include "quotestore/quotestore_private.h"

#include <cstring>

namespace {

WORD searchInQuotes;      // a match may begin in the quote part of a line
WORD searchInBylines;     // a match may begin in the byline part of a line
LONG searchPosition;      // where the next window of the search is read
WORD scanInQuotePart;     // the scanner is in the quote part (1) or the byline part (0)

constexpr LONG kToEndOfFile = 0x7FFFFFFF;
const char szFindNextCaption[] = "Find Next";

// The case rule: only the letters 'a' to 'z' meet their capitals.
inline BYTE FoldCase(char c)
{
    const BYTE b = static_cast<BYTE>(c);
    return b >= 'a' && b <= 'z' ? BYTE(b - 'a' + 'A') : b;
}

// The number of bytes a comparison looks at: the search text, or its terminating zero when
// it is empty (which only a zero byte matches).
UINT ComparedLength()
{
    const INT16 length = lstrlen(searchText);
    return length ? UINT(length) : 1;
}

// Does the search text stand at window[s]? Never looks past the n bytes of the window.
BOOL MatchesAt(const char* window, UINT s, UINT n, UINT compared)
{
    if (s + compared > n)
        return FALSE;
    for (UINT k = 0; k < compared; ++k)
        if (FoldCase(window[s + k]) != FoldCase(searchText[k]))
            return FALSE;
    return TRUE;
}

// The start of the line that holds offset: the byte after the last LF before it, or 0.
// window holds the window read at windowStart, which holds offset; earlier parts of the file
// are read into it as far as the look must go.
LONG FindLineStart(HFILE file, char* window, LONG windowStart, LONG offset)
{
    for (LONG i = offset - windowStart - 1; i >= 0; --i)
        if (window[i] == LF)
            return windowStart + i + 1;
    LONG end = windowStart;
    while (end > 0) {
        const LONG start = end > QUOTE_WINDOW ? end - QUOTE_WINDOW : 0;
        const UINT n = ReadWindow(file, start, end, window);
        if (n == 0)
            break;
        for (LONG i = LONG(n) - 1; i >= 0; --i)
            if (window[i] == LF)
                return start + i + 1;
        end = start;
    }
    return 0;
}

// The offset just after the first LF at or after offset, or the end of the file.
LONG SkipPastLineEnd(HFILE file, char* window, LONG offset)
{
    for (;;) {
        const UINT n = ReadWindow(file, offset, kToEndOfFile, window);
        if (n == 0)
            return offset;
        if (const void* lf = memchr(window, LF, n))
            return offset + LONG(static_cast<const char*>(lf) - window) + 1;
        offset += LONG(n);
    }
}

// Scans windows from searchPosition on; the file offset of the first match in scope, or -1
// at the end of the file; window then holds the match's window, read at *windowStart.
// A position among the last bytes of a full window waits for the next window, which starts
// there, so that a match or a separator across the boundary is seen whole and no position
// is scanned twice.
LONG ScanForMatch(HFILE file, char* window, LONG* windowStart)
{
    const UINT compared = ComparedLength();
    const UINT hold = compared - 1 > 2 ? compared - 1 : 2;
    const BYTE first = FoldCase(searchText[0]);
    for (;;) {
        *windowStart = searchPosition;
        const UINT n = ReadWindow(file, *windowStart, kToEndOfFile, window);
        if (n == 0)
            return -1;
        const UINT scanEnd = n == QUOTE_WINDOW ? n - hold : n;
        searchPosition = *windowStart + LONG(scanEnd);
        for (UINT s = 0; s < scanEnd; ++s) {
            const BOOL inScope = scanInQuotePart ? searchInQuotes : searchInBylines;
            const BOOL match = inScope && FoldCase(window[s]) == first && MatchesAt(window, s, n, compared);
            if (window[s] == LF)
                scanInQuotePart = 1;
            else if (window[s] == ' ' && s + 2 < n && window[s + 1] == '-' && window[s + 2] == ' ')
                scanInQuotePart = 0;
            if (match)
                return *windowStart + LONG(s);
        }
    }
}

void SetFindNextItem(UINT state)
{
    EnableMenuItem(GetMenuBar(appState.hwndMain), IDM_FINDNEXT, MF_BYCOMMAND | state);
}

// Grays Find Next and tells the user: message idString with the search text, under caption.
void ReportNotFound(UINT idString, LPCSTR caption)
{
    char format[256], text[QUOTE_WINDOW];
    SetFindNextItem(MF_GRAYED | MF_DISABLED);
    FitToNewQuote();   // the quotation stays, unless a missing quote file put its message there
    LoadQuoteMessage(idString, format, sizeof format);
    wsprintf(text, format, static_cast<LPCSTR>(searchText));
    MessageBeep(MB_ICONEXCLAMATION);
    MessageBox(appState.hwndMain, text, caption, MB_OK | MB_ICONEXCLAMATION);
}

// The scope radio buttons: a click sets the scope at once, also when the dialog is cancelled.
void SetScopeFromButton(INT16 id)
{
    searchInQuotes = id == IDC_FINDQUOTES || id == IDC_FINDBOTH;
    searchInBylines = id == IDC_FINDAUTHORS || id == IDC_FINDBOTH;
}

} // namespace

BOOL FindQuote(BOOL continueSearch)
{
    const HCURSOR previous = BeginFileWork();
    const HFILE file = OpenQuoteStoreFile(QUOTE_FILE, OF_READ);
    if (file == HFILE_ERROR) {
        ShowMessageAsQuote(IDS_NOTFOUND, quoteStorePath);
        EndFileWork(previous);
        return FALSE;
    }
    if (!continueSearch) {
        searchPosition = 0;
        scanInQuotePart = 1;
    }
    char window[QUOTE_WINDOW];
    BOOL found = FALSE;
    for (;;) {
        LONG windowStart;
        const LONG match = ScanForMatch(file, window, &windowStart);
        if (match < 0)
            break;
        const LONG lineStart = FindLineStart(file, window, windowStart, match);
        const UINT n = ReadWindow(file, lineStart, kToEndOfFile, window);
        const INT16 lineEnd = FindLineEnd(window, n);
        if (lineEnd < 0) {
            if (n < QUOTE_WINDOW)
                break;   // the last line of a file without a final CR LF is never reported
            // A line too long for the quote text is passed over, as a comment line is.
            searchPosition = SkipPastLineEnd(file, window, lineStart + LONG(n));
            scanInQuotePart = 1;
            continue;
        }
        if (n >= 2 && window[0] == '/' && window[1] == '/') {
            searchPosition = lineStart + lineEnd + 2;
            scanInQuotePart = 1;
            continue;
        }
        char* text = CurrentQuoteText();
        memcpy(text, window, lineEnd);
        memset(text + lineEnd, 0, QUOTE_TEXT_SIZE - lineEnd);
        shownLineOffset = lineStart;
        searchPosition = lineStart + lineEnd;   // Find Next goes on with the next line
        found = TRUE;
        break;
    }
    _lclose(file);
    EndFileWork(previous);
    return found;
}

BOOL FINDDLGPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG:
        SetDlgItemText(dlg, IDC_FINDTEXT, searchText);
        if (!searchInQuotes && !searchInBylines)
            searchInQuotes = searchInBylines = 1;
        CheckDlgButton(dlg, IDC_FINDBOTH, searchInQuotes && searchInBylines);
        CheckDlgButton(dlg, IDC_FINDQUOTES, searchInQuotes && !searchInBylines);
        CheckDlgButton(dlg, IDC_FINDAUTHORS, !searchInQuotes && searchInBylines);
        return TRUE;

    case WM_COMMAND:
        switch (wParam) {
        case IDC_FINDQUOTES:
        case IDC_FINDAUTHORS:
        case IDC_FINDBOTH:
            SetScopeFromButton(INT16(wParam));
            return TRUE;
        case IDOK: {
            GetDlgItemText(dlg, IDC_FINDTEXT, searchText, sizeof searchText);
            EndDialog(dlg, IDOK);
            if (!searchText[0])
                return TRUE;
            if (FindQuote(FALSE)) {
                SetFindNextItem(MF_ENABLED);
                FitToNewQuote();
            } else {
                char caption[256];
                LoadQuoteMessage(IDS_FINDCAPTION, caption, sizeof caption);
                ReportNotFound(IDS_FINDNOTFOUND, caption);
            }
            return TRUE;
        }
        case IDCANCEL:
            EndDialog(dlg, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

void ShowFindDialog()
{
    DialogBox(appState.hInstance, IDL_FIND, appState.hwndMain, FINDDLGPROC);
}

void FindNextQuote()
{
    if (FindQuote(TRUE))
        FitToNewQuote();
    else
        ReportNotFound(IDS_NOMOREFOUND, szFindNextCaption);
}

void ResetFindState()
{
    searchText[0] = 0;
    searchInQuotes = 0;
    searchInBylines = 0;
    searchPosition = 0;
    scanInQuotePart = 0;
}
