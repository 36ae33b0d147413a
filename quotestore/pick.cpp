// Picking a quotation at a random offset of the quote file, and the history of the last ten
// picks that Previous Quote and Next Quote walk.
#include "quotestore/quotestore_private.h"

#include <cstring>

namespace {

// The generator's state: the program's own generator, so that a seed gives the same
// quotations everywhere.
DWORD randomState;

// Random attempts before a pick settles for a repeat, then for the first line. Each attempt
// reads at most two windows.
constexpr INT16 kMaxPickAttempts = 256;
// The bytes a random pick can reach (the largest random offset plus one).
constexpr LONG kReach = 32767 + 32767 * 1024 + 1;

// The part of the quote file that holds quotations: all of a plain file, the text of a
// Write document. end is never beyond the end of the file.
struct TEXTRANGE {
    LONG start;
    LONG end;
};

enum LINEKIND { LINE_QUOTE, LINE_COMMENT, LINE_TOOLONG };

void GetTextRange(HFILE file, TEXTRANGE* range)
{
    BYTE header[18];
    LONG length = _llseek(file, 0, 2);
    if (length < 0)
        length = 0;
    range->start = 0;
    range->end = length;
    if (IsWriteDocument(file, header)) {
        const DWORD endOfText = header[14] | (header[15] << 8) | (header[16] << 16) | (DWORD(header[17]) << 24);
        range->start = 128;
        // A header that claims more than the file holds is held to the file; one that ends
        // its text before the text begins leaves nothing to pick.
        range->end = endOfText > DWORD(length) ? length : LONG(endOfText);
        if (range->end < range->start)
            range->end = range->start;
    }
}

BOOL IsCommentLine(const char* window, UINT n)
{
    return n >= 2 && window[0] == '/' && window[1] == '/';
}

// A line that can be shown is not a comment and fits the quote text: its CR lies in the
// window, or it is the last line of the text range and no longer than the quote text holds.
INT16 ClassifyLine(const char* window, UINT n, LONG offset, LONG end)
{
    if (IsCommentLine(window, n))
        return LINE_COMMENT;
    if (FindLineEnd(window, n) < 0 && (offset + LONG(n) < end || n > MAX_LINE_TEXT))
        return LINE_TOOLONG;
    return LINE_QUOTE;
}

// How many picks ago the offset was shown (0 the newest), among the nine that may not
// repeat; -1 when it is not among them.
INT16 HistoryAge(LONG offset)
{
    for (INT16 i = 0; i < 9; ++i)
        if (quoteHistory[i] == offset)
            return i;
    return -1;
}

void AcceptPick(LONG offset)
{
    memmove(&quoteHistory[1], &quoteHistory[0], 9 * sizeof quoteHistory[0]);
    quoteHistory[0] = offset;
}

// One attempt: a random offset in the text range, moved on to the start of the next line
// unless it is 0. FALSE when no line starts after it within the window and the range.
BOOL DrawCandidate(HFILE file, const TEXTRANGE* range, char* window, UINT* n, LONG* candidate)
{
    const LONG a = NextQuoteRandom();
    const LONG b = NextQuoteRandom();
    const LONG r = a + b * 1024;   // 0 to 33,586,175: the reach of a random pick
    LONG offset = r % (range->end - range->start) + range->start;
    *n = ReadWindow(file, offset, range->end, window);
    if (offset != 0) {
        UINT i = 0;
        while (i < *n && offset + LONG(i) + 2 < range->end && window[i] != CR)
            ++i;
        if (i >= *n || offset + LONG(i) + 2 >= range->end)
            return FALSE;
        offset += LONG(i) + 2;
        *n = ReadWindow(file, offset, range->end, window);
    }
    *candidate = offset;
    return TRUE;
}

// The lines of the text range in order, up to the reach of a random pick: the first that can
// be shown and was not among the last nine picks (*fresh), and the first that can be shown at
// all (*any); -1 for none. Stops at the first fresh line.
void ScanForShowableLine(HFILE file, const TEXTRANGE* range, char* window, LONG* fresh, LONG* any)
{
    *fresh = *any = -1;
    const LONG limit = range->end - range->start > kReach ? range->start + kReach : range->end;
    LONG offset = range->start;
    BOOL atLineStart = TRUE;   // FALSE while the rest of an overlong line is passed over
    BOOL afterCR = FALSE;      // the last window ended with a CR: an LF may follow it
    while (offset < limit) {
        const UINT n = ReadWindow(file, offset, range->end, window);
        if (n == 0)
            return;
        if (afterCR && window[0] == LF) {
            afterCR = FALSE;
            ++offset;
            continue;
        }
        afterCR = FALSE;
        if (atLineStart && ClassifyLine(window, n, offset, range->end) == LINE_QUOTE) {
            if (*any < 0)
                *any = offset;
            if (HistoryAge(offset) < 0) {
                *fresh = offset;
                return;
            }
        }
        const INT16 end = FindLineEnd(window, n);
        if (end < 0) {
            offset += LONG(n);
            atLineStart = FALSE;
            continue;
        }
        offset += end + 1;
        if (UINT(end + 1) < n)
            offset += window[end + 1] == LF ? 1 : 0;
        else
            afterCR = TRUE;
        atLineStart = TRUE;
    }
}

// The random pick, bounded: a line not among the last nine picks if the attempts or a scan of
// the lines in order find one; else the line found that was shown longest ago; else the first
// line that can be shown. FALSE when no line can be shown.
BOOL PickAtRandom(HFILE file, const TEXTRANGE* range, char* window, UINT* n, LONG* chosen)
{
    LONG repeat = -1;
    INT16 repeatAge = -1;
    if (range->end <= range->start)
        return FALSE;
    for (INT16 attempt = 0; attempt < kMaxPickAttempts; ++attempt) {
        LONG candidate;
        if (!DrawCandidate(file, range, window, n, &candidate))
            continue;
        if (ClassifyLine(window, *n, candidate, range->end) != LINE_QUOTE)
            continue;
        const INT16 age = HistoryAge(candidate);
        if (age < 0) {
            AcceptPick(candidate);
            *chosen = candidate;
            return TRUE;
        }
        if (age > repeatAge) {
            repeat = candidate;
            repeatAge = age;
        }
    }
    // Few lines can be shown, or the attempts missed them: a scan finds them all the same.
    LONG fresh, any;
    ScanForShowableLine(file, range, window, &fresh, &any);
    const LONG settle = fresh >= 0 ? fresh : repeat >= 0 ? repeat : any;
    if (settle < 0)
        return FALSE;
    *n = ReadWindow(file, settle, range->end, window);
    AcceptPick(settle);
    *chosen = settle;
    return TRUE;
}

// The line text at the start of the window, cut at its CR (and to the quote text's size),
// zero-filled to the end of the quote text.
void CopyLineText(const char* window, UINT n, char* text)
{
    INT16 length = FindLineEnd(window, n);
    if (length < 0)
        length = INT16(n);
    if (length > MAX_LINE_TEXT)
        length = MAX_LINE_TEXT;
    memcpy(text, window, length);
    memset(text + length, 0, QUOTE_TEXT_SIZE - length);
}

} // namespace

void SeedQuoteRandom(DWORD seed)
{
    randomState = seed;
}

INT16 NextQuoteRandom()
{
    randomState = randomState * 214013u + 2531011u;
    return INT16((randomState >> 16) & 0x7FFF);
}

UINT ReadWindow(HFILE file, LONG offset, LONG end, char* window)
{
    if (offset < 0 || offset >= end)
        return 0;
    const LONG want = end - offset < QUOTE_WINDOW ? end - offset : QUOTE_WINDOW;
    if (_llseek(file, offset, 0) != offset)
        return 0;
    const UINT n = _lread(file, window, UINT(want));
    return n == (UINT)-1 ? 0 : n;
}

INT16 FindLineEnd(const char* window, UINT n)
{
    const void* cr = memchr(window, CR, n);
    return cr ? INT16(static_cast<const char*>(cr) - window) : -1;
}

void PickQuote()
{
    const HCURSOR previous = BeginFileWork();
    const HFILE file = OpenQuoteStoreFile(QUOTE_FILE, OF_READ);
    if (file == HFILE_ERROR) {
        ShowMessageAsQuote(IDS_NOTFOUND, quoteStorePath);   // a pending step back stays pending
        EndFileWork(previous);
        return;
    }
    TEXTRANGE range;
    GetTextRange(file, &range);

    char window[QUOTE_WINDOW];
    UINT n = 0;
    LONG chosen = -1;        // stays -1 when a step back finds no older entry
    BOOL noQuote = FALSE;
    for (;;) {
        if (stepBackFlag) {
            if (historyPosition < 9 && quoteHistory[historyPosition + 1] != -1) {
                chosen = quoteHistory[++historyPosition];
                n = ReadWindow(file, chosen, range.end, window);
            }
            break;
        }
        if (historyPosition > 0) {
            chosen = quoteHistory[--historyPosition];
            n = ReadWindow(file, chosen, range.end, window);
            if (IsCommentLine(window, n))
                continue;    // on forward, and at the newest entry on to a random pick
            break;
        }
        noQuote = !PickAtRandom(file, &range, window, &n, &chosen);
        break;
    }
    _lclose(file);
    stepBackFlag = 0;

    if (noQuote) {
        ShowMessageAsQuote(IDS_NOQUOTES, quoteStorePath);
    } else if (chosen != -1) {
        CopyLineText(window, n, CurrentQuoteText());
        shownLineOffset = chosen;
    }
    EndFileWork(previous);
}

void RequestStepBack(HWND hwndMain)
{
    if (historyPosition >= 9 || quoteHistory[historyPosition + 1] == -1)
        return;
    stepBackFlag = 1;
    tickCount = minutesToNext;
    PostMessage(hwndMain, WM_TIMER, 0, 0);
}

void ResetQuoteHistory()
{
    for (LONG& entry : quoteHistory)
        entry = -1;
    historyPosition = 0;
    stepBackFlag = 0;
}
