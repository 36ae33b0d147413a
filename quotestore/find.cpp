// Find and Find Next: a scan of the quote file, one window at a time, for the search text in
// the quote part of the lines, in their byline part, or in both.
#include "quotestore/quotestore_private.h"

#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
BOOL MatchesAt(const char* window, LONG s, LONG n, LONG compared)
{
    if (s + compared > n)
        return FALSE;
    for (LONG k = 0; k < compared; ++k)
        if (FoldCase(window[s + k]) != FoldCase(searchText[k]))
            return FALSE;
    return TRUE;
}

// The start of the line that holds offset: the byte after the last line break before it,
// or 0. The look goes back through the file a window at a time as far as it must.
LONG FindLineStart(HFILE file, char* window, LONG offset)
{
    LONG end = offset;
    while (end > 0) {
        const LONG start = end > QUOTE_WINDOW ? end - QUOTE_WINDOW : 0;
        const UINT n = ReadWindow(file, start, end, window);
        if (n == 0)
            break;
        for (LONG i = LONG(n) - 1; i >= 0; --i)
            if (IsLineBreak(window[i]))
                return start + i + 1;
        end = start;
    }
    return 0;
}

// The offset just after the first line break at or after offset, or the end of the file.
LONG SkipPastLineEnd(HFILE file, char* window, LONG offset)
{
    for (;;) {
        const UINT n = ReadWindow(file, offset, kToEndOfFile, window);
        if (n == 0)
            return offset;
        const INT16 end = FindLineEnd(window, n);
        if (end >= 0)
            return NextLineStart(file, offset + end);
        offset += LONG(n);
    }
}

// The search reads the file in blocks this large; a block's last bytes are read again at the
// start of the next, so that a match or a separator across the boundary is seen whole.
constexpr LONG kSearchBlock = 256L * 1024;
char searchBlock[kSearchBlock];

// The scope in force just before position p of the block: the last line break or " - " met
// between positions from and p decides it; none, and it is known (the scope at from).
// n is the number of bytes of the block: a separator needs its three bytes within them.
WORD ScopeBefore(const char* block, LONG n, LONG from, LONG p, WORD known)
{
    for (LONG q = p - 1; q >= from; --q) {
        if (IsLineBreak(block[q]))
            return 1;
        if (block[q] == ' ' && q + 2 < n && block[q + 1] == '-' && block[q + 2] == ' ')
            return 0;
    }
    return known;
}

// The positions of a 16-byte stretch where the first and the last byte of the search text
// stand in their places, a bit per position. A letter meets both its cases with the 0x20 bit
// set, which no other byte pair shares.
#if defined(__SSE2__)
struct CANDIDATES {
    __m128i first, firstFold, last, lastFold;
    LONG lastAt;
};

CANDIDATES MakeCandidates(BYTE first, BYTE last, LONG lastAt)
{
    auto fold = [](BYTE c) { return BYTE((c | 0x20) >= 'a' && (c | 0x20) <= 'z' ? 0x20 : 0); };
    CANDIDATES c;
    c.firstFold = _mm_set1_epi8(char(fold(first)));
    c.first = _mm_set1_epi8(char(first | fold(first)));
    c.lastFold = _mm_set1_epi8(char(fold(last)));
    c.last = _mm_set1_epi8(char(last | fold(last)));
    c.lastAt = lastAt;
    return c;
}

inline unsigned CandidatesAt(const CANDIDATES& c, const char* at)
{
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i z = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + c.lastAt));
    const __m128i hit = _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(a, c.firstFold), c.first),
                                      _mm_cmpeq_epi8(_mm_or_si128(z, c.lastFold), c.last));
    return unsigned(_mm_movemask_epi8(hit));
}
#endif

// Scans the file from searchPosition on for the first match in scope, reading large blocks;
// returns its offset, or -1 at the end of the file. The result, searchPosition and
// scanInQuotePart are left exactly as a scan of 1024-byte windows leaves them: a position
// among the last bytes of a full window waits for the next window, which starts there; the
// scope is followed byte by byte, here worked out backwards only where a match stands.
LONG ScanForMatch(HFILE file, LONG fileEnd)
{
    const LONG compared = LONG(ComparedLength());
    const LONG hold = compared - 1 > 2 ? compared - 1 : 2;
    const BOOL anyScope = searchInQuotes || searchInBylines;
    const LONG scanStart = searchPosition;
    WORD known = scanInQuotePart;   // the scope in force at knownAt of the block
#if defined(__SSE2__)
    const CANDIDATES candidates =
        MakeCandidates(BYTE(searchText[0]), BYTE(searchText[compared - 1]), compared - 1);
#endif
    for (;;) {
        const LONG blockStart = searchPosition;
        if (blockStart < 0 || blockStart >= fileEnd || _llseek(file, blockStart, 0) != blockStart)
            return -1;
        const LONG want = fileEnd - blockStart < kSearchBlock ? fileEnd - blockStart : kSearchBlock;
        const LONG read = _hread(file, searchBlock, want);
        const LONG n = read < 0 ? 0 : read;
        if (n == 0)
            return -1;
        const LONG scanEnd = n == kSearchBlock ? n - hold : n;
        searchPosition = blockStart + scanEnd;
        LONG knownAt = 0;
        // Positions s whose compared bytes lie in the block; later ones cannot match.
        const LONG lastStart = n >= compared ? n - compared + 1 : 0;
        const LONG candidateEnd = anyScope ? (scanEnd < lastStart ? scanEnd : lastStart) : 0;
        LONG s = 0;
        auto check = [&](LONG at) -> BOOL {
            if (!MatchesAt(searchBlock, at, n, compared))
                return FALSE;
            const WORD scope = ScopeBefore(searchBlock, n, knownAt, at, known);
            known = scope;
            knownAt = at;
            return scope ? searchInQuotes : searchInBylines;
        };
        LONG match = -1;
#if defined(__SSE2__)
        for (; match < 0 && s + 16 <= candidateEnd; s += 16) {
            for (unsigned bits = CandidatesAt(candidates, searchBlock + s); bits; bits &= bits - 1) {
                const LONG at = s + __builtin_ctz(bits);
                if (check(at)) {
                    match = at;
                    break;
                }
            }
        }
#endif
        for (; match < 0 && s < candidateEnd; ++s)
            if (FoldCase(searchBlock[s]) == FoldCase(searchText[0]) && check(s))
                match = s;
        if (match < 0) {
            known = scanInQuotePart = ScopeBefore(searchBlock, n, knownAt, scanEnd, known);
            continue;
        }
        // The state after the matching byte, and where the window that held it ended.
        const LONG at = match;
        if (IsLineBreak(searchBlock[at]))
            scanInQuotePart = 1;
        else if (searchBlock[at] == ' ' && at + 2 < n && searchBlock[at + 1] == '-' && searchBlock[at + 2] == ' ')
            scanInQuotePart = 0;
        else
            scanInQuotePart = known;
        const LONG offset = blockStart + match;
        const LONG step = QUOTE_WINDOW - hold;
        const LONG windowStart = scanStart + (offset - scanStart) / step * step;
        searchPosition = windowStart + QUOTE_WINDOW <= fileEnd ? windowStart + step : fileEnd;
        return offset;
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
        ShowOpenFailureAsQuote(IDS_NOTFOUND);
        EndFileWork(previous);
        return FALSE;
    }
    if (!continueSearch) {
        searchPosition = 0;
        scanInQuotePart = 1;
    }
    const LONG fileEnd = _llseek(file, 0, 2);
    char window[QUOTE_WINDOW];
    BOOL found = FALSE;
    for (;;) {
        const LONG match = ScanForMatch(file, fileEnd);
        if (match < 0)
            break;
        const LONG lineStart = FindLineStart(file, window, match);
        const UINT n = ReadWindow(file, lineStart, kToEndOfFile, window);
        const INT16 lineEnd = FindLineEnd(window, n);
        // Every way on starts after the match, so that no match is met twice.
        if (lineEnd < 0) {
            if (n < QUOTE_WINDOW)
                break;   // the last line of a file without a final CR LF is never reported
            // A line too long for the quote text is passed over, as a comment line is.
            searchPosition = SkipPastLineEnd(file, window, lineStart + LONG(n));
            scanInQuotePart = 1;
            continue;
        }
        if (n >= 2 && window[0] == '/' && window[1] == '/') {
            searchPosition = NextLineStart(file, lineStart + lineEnd);
            scanInQuotePart = 1;
            continue;
        }
        char* text = CurrentQuoteText();
        memcpy(text, window, lineEnd);
        memset(text + lineEnd, 0, QUOTE_TEXT_SIZE - lineEnd);
        shownLineOffset = lineStart;
        // Find Next goes on with the next line.
        searchPosition = lineStart + lineEnd > match ? lineStart + lineEnd : match + 1;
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

void ShiftSearchAfterRemoval(LONG offset, LONG lineBytes)
{
    if (searchPosition <= offset)
        return;
    if (searchPosition >= offset + lineBytes) {
        searchPosition -= lineBytes;
    } else {
        // The search stood in the removed line: it goes on with the line that followed it.
        searchPosition = offset;
        scanInQuotePart = 1;
    }
}

namespace {

// Every line of the quote file that can be shown, in the file's order, into the quote text:
// comment lines, empty lines and lines too long for the quote text are passed over.
void WalkQuoteLines(HFILE file, QUOTELINEPROC visit, LPARAM lParam)
{
    const LONG fileEnd = _llseek(file, 0, 2);
    char window[QUOTE_WINDOW];
    char* text = CurrentQuoteText();
    LONG offset = 0;
    BOOL going = TRUE;
    while (going && offset >= 0 && offset < fileEnd) {
        const UINT n = ReadWindow(file, offset, fileEnd, window);
        if (n == 0)
            break;
        const INT16 end = FindLineEnd(window, n);
        if (end < 0 && n == QUOTE_WINDOW) {
            offset = SkipPastLineEnd(file, window, offset + LONG(n));
            continue;
        }
        const INT16 length = end < 0 ? INT16(n) : end;
        if (length > 0 && !(length >= 2 && window[0] == '/' && window[1] == '/')) {
            memcpy(text, window, length);
            memset(text + length, 0, QUOTE_TEXT_SIZE - length);
            going = visit(text, lParam);
        }
        offset = end < 0 ? fileEnd : NextLineStart(file, offset + end);
    }
}

} // namespace

BOOL ForEachQuoteLine(LPCSTR match, QUOTELINEPROC visit, LPARAM lParam)
{
    const HFILE file = OpenQuoteStoreFile(QUOTE_FILE, OF_READ);
    if (file == HFILE_ERROR) {
        ShowOpenFailureAsQuote(IDS_NOTFOUND);
        return FALSE;
    }
    if (!match || !*match) {
        WalkQuoteLines(file, visit, lParam);
        _lclose(file);
        return TRUE;
    }
    _lclose(file);
    // The Find rule, in quotations and bylines alike.
    lstrcpyn(searchText, match, sizeof searchText);
    searchInQuotes = searchInBylines = 1;
    for (BOOL found = FindQuote(FALSE); found; found = FindQuote(TRUE))
        if (!visit(CurrentQuoteText(), lParam))
            break;
    return TRUE;
}

void ResetFindState()
{
    searchText[0] = 0;
    searchInQuotes = 0;
    searchInBylines = 0;
    searchPosition = 0;
    scanInQuotePart = 0;
}
