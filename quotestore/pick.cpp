// Picking a quotation at a random offset of the quote file, and the history of the last ten
// picks that Previous Quote and Next Quote walk. Reads the file only: a print for a script
// picks without any window.
#include "quotestore/quotestore_private.h"

#include <cstring>

namespace {

// The generator's state: the program's own generator, so that a seed gives the same
// quotations everywhere.
DWORD randomState;

// What each entry of quoteHistory showed: a mark of its line's text. A step to an entry whose
// line has moved or changed since (another program changed the file) finds it out and drops
// the entry rather than show a piece of another line.
DWORD historyMarks[10];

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

void AcceptPick(LONG offset, const char* window, UINT n)
{
    memmove(&quoteHistory[1], &quoteHistory[0], 9 * sizeof quoteHistory[0]);
    memmove(&historyMarks[1], &historyMarks[0], 9 * sizeof historyMarks[0]);
    quoteHistory[0] = offset;
    historyMarks[0] = LineMark(window, n);
}

// The entry leaves the history; older ones move up, and the position keeps to the entry shown.
void DropHistoryEntry(INT16 i)
{
    memmove(&quoteHistory[i], &quoteHistory[i + 1], (9 - i) * sizeof quoteHistory[0]);
    memmove(&historyMarks[i], &historyMarks[i + 1], (9 - i) * sizeof historyMarks[0]);
    quoteHistory[9] = -1;
    historyMarks[9] = 0;
    if (i < historyPosition)
        --historyPosition;
}

// Is entry i still the line it showed: a line that can be shown starts at its offset and holds
// the same text? Leaves that line in the window.
BOOL IsHistoryLineThere(HFILE file, const TEXTRANGE* range, INT16 i, char* window, UINT* n)
{
    const LONG offset = quoteHistory[i];
    if (offset < range->start || offset >= range->end || !StartsLine(file, offset, range->start))
        return FALSE;
    *n = ReadWindow(file, offset, range->end, window);
    return ClassifyLine(window, *n, offset, range->end) == LINE_QUOTE && LineMark(window, *n) == historyMarks[i];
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
        while (i < *n && offset + LONG(i) + 1 < range->end && !IsLineBreak(window[i]))
            ++i;
        if (i >= *n || !IsLineBreak(window[i]))
            return FALSE;
        const LONG next = NextLineStart(file, offset + LONG(i));
        if (next >= range->end)
            return FALSE;
        offset = next;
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
        // An LF ends its line alone; a CR takes the LF after it along.
        offset += end + 1;
        if (window[end] == CR && UINT(end + 1) < n)
            offset += window[end + 1] == LF ? 1 : 0;
        else if (window[end] == CR)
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
            AcceptPick(candidate, window, *n);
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
    AcceptPick(settle, window, *n);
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
    for (UINT i = 0; i < n; ++i)
        if (IsLineBreak(window[i]))
            return INT16(i);
    return -1;
}

LONG NextLineStart(HFILE file, LONG breakAt)
{
    char pair[2] = {0, 0};
    const BOOL read = _llseek(file, breakAt, 0) == breakAt && _lread(file, pair, 2) == 2;
    return breakAt + (read && pair[0] == CR && pair[1] == LF ? 2 : 1);
}

BOOL PickQuoteInto(LPSTR text)
{
    const HFILE file = OpenQuoteStoreFile(QUOTE_FILE, OF_READ);
    if (file == HFILE_ERROR) {
        WriteOpenFailure(text, IDS_NOTFOUND);   // a pending step back stays pending
        shownLineOffset = -1;
        return FALSE;
    }
    TEXTRANGE range;
    GetTextRange(file, &range);

    char window[QUOTE_WINDOW];
    UINT n = 0;
    LONG chosen = -1;        // stays -1 when a step back finds no older entry
    BOOL noQuote = FALSE;
    for (;;) {
        // A step goes to the next entry whose line is still there; the others are dropped.
        if (stepBackFlag) {
            while (historyPosition < 9 && quoteHistory[historyPosition + 1] != -1) {
                if (IsHistoryLineThere(file, &range, INT16(historyPosition + 1), window, &n)) {
                    chosen = quoteHistory[++historyPosition];
                    break;
                }
                DropHistoryEntry(INT16(historyPosition + 1));
            }
            break;
        }
        if (historyPosition > 0) {
            if (!IsHistoryLineThere(file, &range, INT16(historyPosition - 1), window, &n)) {
                DropHistoryEntry(INT16(historyPosition - 1));
                continue;    // on forward, and at the newest entry on to a random pick
            }
            chosen = quoteHistory[--historyPosition];
            break;
        }
        noQuote = !PickAtRandom(file, &range, window, &n, &chosen);
        break;
    }
    _lclose(file);
    stepBackFlag = 0;

    if (noQuote) {
        WriteQuoteMessage(text, IDS_NOQUOTES, quoteStorePath);
        shownLineOffset = -1;
    } else if (chosen != -1) {
        CopyLineText(window, n, text);
        shownLineOffset = chosen;
    }
    return !noQuote && chosen != -1;
}

void RecheckHistoryAt(LONG offset)
{
    INT16 i = 0;
    while (i < 10 && quoteHistory[i] != offset)
        ++i;
    if (i == 10)
        return;
    const HFILE file = OpenQuoteStoreFile(QUOTE_FILE, OF_READ);
    TEXTRANGE range = {0, 0};
    if (file != HFILE_ERROR)
        GetTextRange(file, &range);
    char window[QUOTE_WINDOW];
    UINT n = 0;
    const BOOL there = file != HFILE_ERROR && offset >= range.start && offset < range.end &&
                       StartsLine(file, offset, range.start) &&
                       (n = ReadWindow(file, offset, range.end, window)) > 0 &&
                       ClassifyLine(window, n, offset, range.end) == LINE_QUOTE;
    if (file != HFILE_ERROR)
        _lclose(file);
    for (i = 9; i >= 0; --i) {
        if (quoteHistory[i] != offset)
            continue;
        if (there)
            historyMarks[i] = LineMark(window, n);
        else
            DropHistoryEntry(i);
    }
}

DWORD LineMark(const char* window, UINT n)
{
    INT16 length = FindLineEnd(window, n);
    if (length < 0)
        length = INT16(n);
    if (length > MAX_LINE_TEXT)
        length = MAX_LINE_TEXT;
    DWORD mark = 0x811C9DC5;   // 32-bit FNV-1a of the text, then of its length
    for (INT16 i = 0; i < length; ++i)
        mark = (mark ^ BYTE(window[i])) * 0x01000193;
    return (mark ^ DWORD(length)) * 0x01000193;
}

BOOL StartsLine(HFILE file, LONG offset, LONG textStart)
{
    if (offset == 0 || offset == textStart)
        return TRUE;
    char pair[2] = {0, 0};
    if (offset < 0 || _llseek(file, offset - 1, 0) != offset - 1 || _lread(file, pair, 2) == (UINT)-1)
        return FALSE;
    // After an LF, or after a CR that no LF follows (the LF of a CR LF is no line start).
    return pair[0] == LF || (pair[0] == CR && pair[1] != LF);
}

void ResetQuoteHistory()
{
    for (DWORD& mark : historyMarks)
        mark = 0;
    for (LONG& entry : quoteHistory)
        entry = -1;
    historyPosition = 0;
    stepBackFlag = 0;
}
