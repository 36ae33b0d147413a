// Quote layout: the quotation text broken into quote lines and byline lines that fit the
// window, with the byline split off, forced breaks, typographic quotation marks, wrapping at
// spaces and hyphenation of words that cannot fit at all.
#include "rendering/rendering_private.h"

#include <cstring>

namespace {

typedef char LayoutLine[LAYOUT_LINE_SIZE];

const INT16 LINE_MAX = LAYOUT_LINE_SIZE - 1;      // characters a line holds
const char FORCED_BREAK = '^';
const char LEFT_QUOTE = (char)147;
const char RIGHT_QUOTE = (char)148;

// The quote lines or the byline lines, with their count.
struct LineGroup {
    LayoutLine* lines;
    INT16 maxLines;
    INT16* count;
};

INT16 LineLength(const char* line)
{
    return (INT16)strnlen(line, LINE_MAX);
}

void SetLine(char* line, const char* text, size_t length)
{
    if (length > (size_t)LINE_MAX)
        length = LINE_MAX;
    memmove(line, text, length);
    line[length] = 0;
}

// line = head + " " + tail, cut at the line's size; any of them may be the same buffer.
void JoinLine(char* line, const char* head, const char* tail)
{
    char joined[3 * LAYOUT_LINE_SIZE];
    size_t headLength = strnlen(head, LINE_MAX);
    size_t tailLength = strnlen(tail, LINE_MAX);
    memcpy(joined, head, headLength);
    joined[headLength] = ' ';
    memcpy(joined + headLength + 1, tail, tailLength);
    SetLine(line, joined, headLength + 1 + tailLength);
}

void DropFirstCharacter(char* line)
{
    memmove(line, line + 1, strlen(line));
}

// Straight double quotation marks become left and right ones in turn, starting with a left one.
void UseTypographicQuotes(char* text)
{
    bool left = true;
    for (; *text; ++text) {
        if (*text == '"') {
            *text = left ? LEFT_QUOTE : RIGHT_QUOTE;
            left = !left;
        }
    }
}

// Puts a quote or byline text into the lines of a group, one line per forced break: a '^'
// in the first position of a line is no break, the last line takes the rest unsearched. Quote
// lines keep the '^' they begin with (fitting drops it), byline lines lose it. Returns the
// lines used.
INT16 PlaceText(LineGroup& group, const char* text, size_t length, bool keepBreakMark)
{
    INT16 last = group.maxLines - 1;
    size_t start = 0;
    for (INT16 line = 0;; ++line) {
        size_t end = start + 1;
        while (line < last && end < length && text[end] != FORCED_BREAK)
            ++end;
        if (line == last || end >= length) {
            SetLine(group.lines[line], text + start, length - start);
            return line + 1;
        }
        SetLine(group.lines[line], text + start, end - start);
        start = keepBreakMark ? end : end + 1;
    }
}

// The text copied, with its quotation marks, and where the byline begins: at the last " - "
// (the quote keeps the space, the byline begins with "- "); the whole length when there is none.
size_t PrepareText(LPCSTR text, bool scaleableQuotes, char* work, size_t* length)
{
    *length = strnlen(text, QUOTE_TEXT_SIZE - 1);
    memcpy(work, text, *length);
    work[*length] = 0;
    if (scaleableQuotes)
        UseTypographicQuotes(work);

    for (size_t k = *length >= 3 ? *length - 2 : 0; k-- > 0;) {
        if (work[k] == ' ' && work[k + 1] == '-' && work[k + 2] == ' ')
            return k + 1;
    }
    return *length;
}

void ClearLayout(QuoteLayout* layout)
{
    layout->quoteCount = 0;
    layout->bylineCount = 0;
    for (INT16 i = 0; i < QUOTE_LINES; ++i)
        layout->quoteLines[i][0] = 0;
    for (INT16 i = 0; i < BYLINE_LINES; ++i)
        layout->bylineLines[i][0] = 0;
}

// Steps before fitting a text that fits one line: the byline split off, the forced breaks.
void SplitText(QuoteLayout* layout, const char* work, size_t length, size_t quoteLength)
{
    LineGroup quote = { layout->quoteLines, QUOTE_LINES, &layout->quoteCount };
    layout->quoteCount = PlaceText(quote, work, quoteLength, true);
    if (quoteLength < length) {
        LineGroup byline = { layout->bylineLines, BYLINE_LINES, &layout->bylineCount };
        layout->bylineCount = PlaceText(byline, work + quoteLength, length - quoteLength, false);
    }
}

bool LineFits(HDC hdc, const char* line, WORD fitWidth)
{
    // Both sides unsigned 16-bit: a negative fit width is very large and fits everything.
    WORD extent = LOWORD(GetTextExtent(hdc, line, LineLength(line)));
    return fitWidth >= extent;
}

// Opens an empty line at `at` for words wrapped from the line above. When the last line is in
// use, nothing may fall off the end: the last two lines share the last one (its forced break
// dropped), or, when the line to open is the last one, the wrapped words go in front of it.
void OpenLine(LineGroup& group, INT16 at)
{
    INT16 last = group.maxLines - 1;
    char* lastLine = group.lines[last];
    if (lastLine[0] != 0) {
        if (lastLine[0] == FORCED_BREAK)
            DropFirstCharacter(lastLine);
        if (at == last) {
            if (lastLine[0] == 0)
                --*group.count;     // counted already; counted again as the opened line
            return;
        }
        if (lastLine[0] != 0)
            JoinLine(lastLine, group.lines[last - 1], lastLine);
        else
            SetLine(lastLine, group.lines[last - 1], strlen(group.lines[last - 1]));
        --*group.count;
        --last;
    }
    for (INT16 k = last; k > at; --k)
        memcpy(group.lines[k], group.lines[k - 1], LAYOUT_LINE_SIZE);
    group.lines[at][0] = 0;
}

// Line i ends at `at` (with a hyphen when asked); what follows, less `drop` characters, goes in
// front of line i + 1, joined by a space. Words that would not fit in front of a full next
// line get a line of their own.
void WrapLine(LineGroup& group, INT16 i, INT16 at, INT16 drop, bool hyphen)
{
    char* line = group.lines[i];
    char* next = group.lines[i + 1];
    const char* tail = line + at + drop;
    if (strlen(tail) + 1 + strlen(next) > (size_t)LINE_MAX && next[0] != 0) {
        OpenLine(group, i + 1);
        if (next[0] == 0)
            ++*group.count;
    }
    JoinLine(next, tail, next);
    if (hyphen)
        line[at++] = '-';
    line[at] = 0;
}

bool HasSpace(const char* line, INT16 from, INT16 to)
{
    for (INT16 k = from; k <= to; ++k)
        if (line[k] == ' ')
            return true;
    return false;
}

INT16 LastSpace(const char* line, INT16 length)
{
    for (INT16 k = length - 1; k >= 1; --k)
        if (line[k] == ' ')
            return k;
    return 0;
}

// Puts "- " in front of the middle character: 'abcdefghij' becomes 'abcd- efghij'.
// False when the line has no room for the two characters.
bool InsertHyphen(char* line, INT16 length)
{
    if (length + 2 > LINE_MAX)
        return false;
    INT16 at = length / 2 - 1;
    memmove(line + at + 2, line + at, length - at + 1);
    line[at] = '-';
    line[at + 1] = ' ';
    return true;
}

// Wraps the lines of a group until each fits, hyphenating words that cannot fit at all.
// The last line of the group, and a line of one character, stay as they are when they do
// not fit: there is no line to wrap into and nothing left to hyphenate.
void FitLines(HDC hdc, LineGroup& group, WORD fitWidth)
{
    INT16 last = group.maxLines - 1;
    for (INT16 i = 0; i <= last; ++i) {
        char* line = group.lines[i];
        if (line[0] == FORCED_BREAK)
            DropFirstCharacter(line);
        // Each pass, or each second pass after a hyphenation, shortens the line.
        for (INT16 pass = 0; pass < 2 * LAYOUT_LINE_SIZE + 2 && !LineFits(hdc, line, fitWidth); ++pass) {
            INT16 length = LineLength(line);
            if (i == last || length <= 1)
                break;
            if (group.lines[i + 1][0] == FORCED_BREAK)
                OpenLine(group, i + 1);
            if (group.lines[i + 1][0] == 0)
                ++*group.count;
            if (!HasSpace(line, 0, length - 2) && !InsertHyphen(line, length)) {
                WrapLine(group, i, length / 2 - 1, 0, true);
                continue;
            }
            INT16 space = LastSpace(line, LineLength(line));
            if (space == 0) {
                if (!InsertHyphen(line, length)) {
                    WrapLine(group, i, length / 2 - 1, 0, true);
                    continue;
                }
                space = LastSpace(line, LineLength(line));
            }
            WrapLine(group, i, space, 1, false);
        }
        if (i == last || group.lines[i + 1][0] == 0)
            break;
    }
    if (*group.count > group.maxLines)
        *group.count = group.maxLines;
}

// ---- Texts longer than a line: laid out word by word, as a reader expects

bool PieceFits(HDC hdc, const char* text, size_t length, WORD fitWidth)
{
    if (length > (size_t)LINE_MAX)
        return false;
    WORD extent = LOWORD(GetTextExtent(hdc, text, (INT16)length));
    return fitWidth >= extent;
}

size_t SkipSpaces(const char* text, size_t at, size_t end)
{
    while (at < end && text[at] == ' ')
        ++at;
    return at;
}

// The paragraphs of a quote or byline text, as the forced breaks make them: a '^' opens a new
// paragraph unless it stands first in one, and a paragraph loses the '^' it begins with. In
// the quote the '^' that breaks begins the next paragraph (so a second one right behind it
// breaks again); in the byline it is dropped (so a second one right behind it does not).
struct Paragraph {
    size_t start, end;
};

INT16 FindParagraphs(const char* text, size_t length, bool keepBreakMark, Paragraph* paragraphs, INT16 max)
{
    INT16 count = 0;
    size_t start = 0;
    for (size_t j = 1; j < length && count < max - 1; ++j) {
        if (text[j] != FORCED_BREAK || j == start)
            continue;
        paragraphs[count++] = { start, j };
        start = keepBreakMark ? j : j + 1;
        j = start;   // the search goes on behind the new paragraph's first character
    }
    paragraphs[count++] = { start, length };
    for (INT16 k = 0; k < count; ++k)
        if (paragraphs[k].start < paragraphs[k].end && text[paragraphs[k].start] == FORCED_BREAK)
            ++paragraphs[k].start;
    return count;
}

// One line from `at`: as many whole words as fit, the spaces between them kept; a word that
// does not fit on a line of its own is cut with a hyphen where the line is full. Returns the
// position behind what the line took.
size_t TakeLine(HDC hdc, const char* text, size_t at, size_t end, WORD fitWidth, char* line)
{
    size_t taken = at;
    for (size_t word = at; word < end;) {
        size_t wordEnd = word;
        while (wordEnd < end && text[wordEnd] != ' ')
            ++wordEnd;
        if (!PieceFits(hdc, text + at, wordEnd - at, fitWidth))
            break;
        taken = wordEnd;
        word = SkipSpaces(text, wordEnd, end);
    }
    if (taken > at) {
        SetLine(line, text + at, taken - at);
        return taken;
    }

    // Not even the first word fits: the longest head of it that fits with a hyphen, at least
    // one character (a single character is left as it is).
    size_t wordEnd = at;
    while (wordEnd < end && text[wordEnd] != ' ')
        ++wordEnd;
    char piece[LAYOUT_LINE_SIZE];
    size_t head = 1;
    for (size_t n = 2; n < wordEnd - at && n < (size_t)LINE_MAX; ++n) {
        memcpy(piece, text + at, n);
        piece[n] = '-';
        if (!PieceFits(hdc, piece, n + 1, fitWidth))
            break;
        head = n;
    }
    SetLine(line, text + at, head);
    if (head < wordEnd - at) {
        size_t length = strlen(line);
        line[length] = '-';
        line[length + 1] = 0;
    }
    return at + head;
}

// Fills the lines of a group with the paragraphs of its text. Lines run out before the text
// only at extreme sizes: the last line then takes the rest as it stands.
void FillLines(HDC hdc, LineGroup& group, const char* text, size_t length, bool keepBreakMark, WORD fitWidth)
{
    Paragraph paragraphs[QUOTE_LINES];
    INT16 count = FindParagraphs(text, length, keepBreakMark, paragraphs, group.maxLines);
    INT16 last = group.maxLines - 1;
    INT16 line = 0;
    for (INT16 k = 0; k < count && line <= last; ++k) {
        const size_t end = paragraphs[k].end;
        size_t at = SkipSpaces(text, paragraphs[k].start, end);
        do {
            if (line == last) {
                SetLine(group.lines[line++], text + at, length - at);
                break;
            }
            if (at == end) {
                group.lines[line++][0] = 0;
                break;
            }
            at = SkipSpaces(text, TakeLine(hdc, text, at, end, fitWidth, group.lines[line++]), end);
        } while (at < end);
    }
    *group.count = line;
}

// A text too long for one line: the steps that pour it into a line and then move words on,
// one line at a time, would leave lines short and start lines with spaces. Each paragraph is
// filled word by word instead, with the same fonts, fit width and forced breaks.
void LayOutLongText(HDC hdc, HFONT bylineFont, QuoteLayout* layout, const char* work, size_t length,
                    size_t quoteLength, WORD fitWidth)
{
    LineGroup quote = { layout->quoteLines, QUOTE_LINES, &layout->quoteCount };
    FillLines(hdc, quote, work, quoteLength, true, fitWidth);
    if (quoteLength < length) {
        if (bylineFont)
            SelectObject(hdc, bylineFont);
        LineGroup byline = { layout->bylineLines, BYLINE_LINES, &layout->bylineCount };
        FillLines(hdc, byline, work + quoteLength, length - quoteLength, false, fitWidth);
    }
}

WORD FitWidth()
{
    const RECT& line = appState.quoteLineRect;
    const RECT& frame = appState.frameExtraRect;
    return (WORD)((line.right - line.left) + (frame.right - frame.left));
}

}  // namespace

void LayOutQuote(HWND hwnd, QuoteLayout* layout, LPCSTR text)
{
    QuoteWindowData* data = GetQuoteData();
    HCURSOR oldCursor = SetCursor(LoadCursor(0, IDC_WAIT));
    SetCapture(appState.hwndMain);
    HDC hdc = GetDC(hwnd);
    HFONT quoteFont = data ? CreateChoiceFont(&data->quoteFont) : 0;
    HFONT bylineFont = data ? CreateChoiceFont(&data->bylineFont) : 0;

    if (quoteFont && layout && text) {
        HGDIOBJ oldFont = SelectObject(hdc, quoteFont);
        char work[QUOTE_TEXT_SIZE];
        size_t length = 0;
        size_t quoteLength = PrepareText(text, data->scaleableQuotes != 0, work, &length);
        WORD fitWidth = FitWidth();
        ClearLayout(layout);
        // Without its own font the byline is measured with the quote font.
        if (length > (size_t)LINE_MAX) {
            LayOutLongText(hdc, bylineFont, layout, work, length, quoteLength, fitWidth);
        } else {
            SplitText(layout, work, length, quoteLength);
            LineGroup quote = { layout->quoteLines, QUOTE_LINES, &layout->quoteCount };
            FitLines(hdc, quote, fitWidth);
            if (bylineFont)
                SelectObject(hdc, bylineFont);
            LineGroup byline = { layout->bylineLines, BYLINE_LINES, &layout->bylineCount };
            if (layout->bylineCount)
                FitLines(hdc, byline, fitWidth);
        }
        SelectObject(hdc, oldFont);
    }

    if (quoteFont)
        DeleteObject(quoteFont);
    if (bylineFont)
        DeleteObject(bylineFont);
    ReleaseDC(hwnd, hdc);
    SetCursor(oldCursor);
    ReleaseCapture();
}
