// Quotation collections of other programs as quote file lines, and quote file lines as a
// fortune file: the entries of a fortune file, the lines of a plain text file, the index that
// strfile makes.
#include "quotestore/quotestore_private.h"

#include <cstring>

namespace {

const char szSeparator[] = " - ";

// The dashes that begin an attribution line: "--", the em dash and the quotation dash, in
// UTF-8, and the em dash of Windows-1252.
const char* const attributionDashes[] = {"--", "\xE2\x80\x94", "\xE2\x80\x95", "\x97"};

// Lines at most this wide are verse, a list or a table: each of their breaks is the writer's.
constexpr INT16 kVerseWidth = 50;
// Wider lines than a terminal's are not hard-wrapped: they end where the writer ended them.
constexpr INT16 kWrapWidth = 80;
constexpr INT16 kTabStop = 8;

BOOL IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// One line of an entry, measured.
struct ENTRYLINE {
    std::string text;     // without its indentation
    INT16 indent;         // columns, tabs to every 8th
    INT16 width;          // columns of indentation and text
    INT16 markerColumn;   // where the text after a list marker or a speaker starts; -1: none
};

// Characters, not bytes: a UTF-8 character counts once.
INT16 Columns(const std::string& text, BOOL utf8)
{
    INT16 n = 0;
    for (const char c : text)
        if (!utf8 || (BYTE(c) & 0xC0) != 0x80)
            ++n;
    return n;
}

// The bytes of a typewriter's overstrike ("_\bx", "x\bx") give the character they print;
// other control characters than the tab mean nothing on the screen.
std::string PrintedText(const std::string& line)
{
    std::string out;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (i + 1 < line.size() && line[i + 1] == '\b') {
            ++i;
            continue;
        }
        if (BYTE(c) < 0x20 && c != '\t')
            continue;
        out += c;
    }
    while (!out.empty() && IsBlank(out.back()))
        out.pop_back();
    return out;
}

// Tabs and runs of blanks become one blank.
std::string ReduceBlanks(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        if (IsBlank(c)) {
            if (!out.empty() && out.back() != ' ')
                out += ' ';
        } else {
            out += c;
        }
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

// The length of the attribution dash that text begins with, or 0.
size_t AttributionDash(const std::string& text)
{
    for (const char* dash : attributionDashes) {
        const size_t n = strlen(dash);
        // "---" is a rule, not an attribution.
        if (text.compare(0, n, dash) == 0 && !(text.size() > n && text[n] == '-'))
            return n;
    }
    return 0;
}

// The column after a list marker ("- ", "* ", "1. ", "a) ", a bullet) or a speaker ("Q:",
// "Dr. Watson:") at the start of text, or -1.
INT16 MarkerEnd(const std::string& text)
{
    size_t end = 0;
    const BYTE first = text.empty() ? 0 : BYTE(text[0]);
    if (first == '-' || first == '*' || first == '+' || first == 'o' || first == 0x95)
        end = 1;
    else if (text.compare(0, 3, "\xE2\x80\xA2") == 0)
        end = 3;
    if (!end) {
        size_t digits = 0;
        while (digits < text.size() && digits < 3 && text[digits] >= '0' && text[digits] <= '9')
            ++digits;
        const BOOL letter = !digits && text.size() > 1 && ((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z'));
        const size_t mark = digits ? digits : letter ? 1 : 0;
        if (mark && mark < text.size() && (text[mark] == '.' || text[mark] == ')') && !(letter && text[mark] == '.'))
            end = mark + 1;
    }
    if (!end && first >= 'A' && first <= 'Z') {
        // A speaker: at most three words and 24 characters before the colon.
        const size_t colon = text.find(':');
        if (colon != std::string::npos && colon <= 24) {
            INT16 words = 1;
            BOOL plain = TRUE;
            for (size_t i = 0; i < colon && plain; ++i) {
                const char c = text[i];
                words += c == ' ';
                plain = (c == ' ' || c == '.' || c == '\'' || c == '-' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'));
            }
            if (plain && words <= 3)
                end = colon + 1;
        }
    }
    if (!end || (end < text.size() && !IsBlank(text[end])))
        return -1;
    while (end < text.size() && IsBlank(text[end]))
        ++end;
    return INT16(end);
}

ENTRYLINE MeasureLine(const std::string& line, BOOL utf8)
{
    ENTRYLINE measured{};
    size_t i = 0;
    INT16 column = 0;
    for (; i < line.size() && IsBlank(line[i]); ++i)
        column = line[i] == '\t' ? INT16((column / kTabStop + 1) * kTabStop) : INT16(column + 1);
    measured.text = line.substr(i);
    measured.indent = column;
    measured.width = INT16(column + Columns(measured.text, utf8));
    const INT16 marker = MarkerEnd(measured.text);
    // The marker's own tabs: the text after "Q:\t" starts at the next tab stop.
    INT16 markerColumn = -1;
    if (marker >= 0) {
        markerColumn = column;
        for (INT16 k = 0; k < marker; ++k)
            markerColumn = measured.text[k] == '\t' ? INT16((markerColumn / kTabStop + 1) * kTabStop) : INT16(markerColumn + 1);
    }
    measured.markerColumn = markerColumn;
    return measured;
}

INT16 FirstWordColumns(const std::string& text, BOOL utf8)
{
    size_t end = 0;
    while (end < text.size() && !IsBlank(text[end]))
        ++end;
    return Columns(text.substr(0, end), utf8);
}

// Does the writer's line break between a and b (b follows a in a paragraph as wide as width)
// carry meaning, or did a wrap hard-wrap the prose there?
BOOL KeepsBreak(const ENTRYLINE& a, BOOL aStartsParagraph, const ENTRYLINE& b, INT16 width, BOOL utf8)
{
    if (width < kVerseWidth || width > kWrapWidth)
        return TRUE;
    const BOOL hanging = a.markerColumn >= 0 && b.indent == a.markerColumn;
    if (b.indent != a.indent && !hanging && !(aStartsParagraph && b.indent == 0))
        return TRUE;   // indented or back at the margin: verse, a quotation, a list
    if (b.markerColumn >= 0)
        return TRUE;   // the next item or the next speaker
    // The next word would have fitted: the writer ended the line.
    return (a.width + 1 + FirstWordColumns(b.text, utf8)) * 5 <= width * 4;
}

// The body's lines (blank lines between paragraphs) as one line of text with '^' breaks.
std::string JoinBody(const std::vector<std::string>& lines, BOOL utf8)
{
    std::vector<ENTRYLINE> measured;
    INT16 common = 0x7FFF;
    for (const std::string& line : lines) {
        measured.push_back(MeasureLine(line, utf8));
        if (!measured.back().text.empty() && measured.back().indent < common)
            common = measured.back().indent;
    }
    for (ENTRYLINE& line : measured) {
        if (line.text.empty())
            continue;
        line.indent = INT16(line.indent - common);
        line.width = INT16(line.width - common);
        if (line.markerColumn >= 0)
            line.markerColumn = INT16(line.markerColumn - common);
    }
    std::string out;
    size_t i = 0;
    while (i < measured.size()) {
        if (measured[i].text.empty()) {
            ++i;
            continue;
        }
        size_t end = i;
        INT16 width = 0;
        while (end < measured.size() && !measured[end].text.empty()) {
            if (measured[end].width > width)
                width = measured[end].width;
            ++end;
        }
        if (!out.empty())
            out += '^';   // a new paragraph or stanza
        for (size_t k = i; k < end; ++k) {
            if (k > i)
                out += KeepsBreak(measured[k - 1], k - 1 == i, measured[k], width, utf8) ? '^' : ' ';
            out += ReduceBlanks(measured[k].text);
        }
        i = end;
    }
    return out;
}

// A quote text that begins with "//" would be a comment line: a blank keeps it a quotation.
std::string ComposeLine(const std::string& quote, const std::string& byline)
{
    std::string line = quote.compare(0, 2, "//") == 0 ? " " + quote : quote;
    if (!byline.empty())
        line += szSeparator + byline;
    return line;
}

DWORD BigEndian(const BYTE* p)
{
    return (DWORD(p[0]) << 24) | (DWORD(p[1]) << 16) | (DWORD(p[2]) << 8) | DWORD(p[3]);
}

void PutBigEndian(std::string* out, DWORD value)
{
    for (INT16 shift = 24; shift >= 0; shift -= 8)
        *out += char(BYTE(value >> shift));
}

} // namespace

std::string FortuneEntryToLine(const std::string& entry, BOOL utf8)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= entry.size()) {
        size_t end = entry.find('\n', start);
        if (end == std::string::npos)
            end = entry.size();
        lines.push_back(PrintedText(entry.substr(start, end - start)));
        start = end + 1;
    }
    while (!lines.empty() && lines.back().empty())
        lines.pop_back();
    size_t first = 0;
    while (first < lines.size() && lines[first].empty())
        ++first;
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(first));

    // The attribution: the last line that begins with a dash, after the quotation, followed
    // only by its own indented continuation lines.
    std::string byline;
    for (size_t k = lines.size(); k-- > 1;) {
        size_t blanks = 0;
        while (blanks < lines[k].size() && IsBlank(lines[k][blanks]))
            ++blanks;
        const std::string text = lines[k].substr(blanks);
        const size_t dash = AttributionDash(text);
        if (dash) {
            byline = text.substr(dash);
            for (size_t c = k + 1; c < lines.size(); ++c)
                byline += ' ' + lines[c];
            byline = ReduceBlanks(byline);
            if (!byline.empty() && byline[0] == ' ')
                byline.erase(0, 1);
            lines.resize(k);
            break;
        }
        if (!blanks || text.empty() || k + 2 < lines.size())
            break;   // not a continuation: there is no attribution
    }
    return ComposeLine(JoinBody(lines, utf8), byline);
}

std::string PlainLineToLine(const std::string& line)
{
    std::string text = ReduceBlanks(PrintedText(line));
    if (!text.empty() && text[0] == ' ')
        text.erase(0, 1);
    return text;
}

void SplitCollection(const std::string& text, char delimiter, BOOL fortune, std::vector<std::string>* entries)
{
    std::string entry;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        const size_t next = end == std::string::npos ? text.size() : end + 1;
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        start = next;
        if (!fortune) {
            // One quotation a line; comment lines of a quote file stay out.
            if (line.compare(0, 2, "//") != 0)
                entries->push_back(line);
            continue;
        }
        const BOOL isDelimiter = (line.size() == 1 && line[0] == delimiter) || line == "%%";
        if (isDelimiter) {
            entries->push_back(entry);
            entry.clear();
        } else {
            entry += line;
            entry += '\n';
        }
    }
    if (fortune && !entry.empty())
        entries->push_back(entry);
}

BOOL IsFortuneText(const std::string& text, char delimiter)
{
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        size_t length = end - start;
        if (length && text[end - 1] == '\r')
            --length;
        if ((length == 1 && text[start] == delimiter) || (length == 2 && text.compare(start, 2, "%%") == 0))
            return TRUE;
        start = end + 1;
    }
    return FALSE;
}

void Rot13(std::string* text)
{
    for (char& c : *text) {
        if (c >= 'a' && c <= 'z')
            c = char('a' + (c - 'a' + 13) % 26);
        else if (c >= 'A' && c <= 'Z')
            c = char('A' + (c - 'A' + 13) % 26);
    }
}

std::string QuoteLineToFortune(const char* line, INT16 length)
{
    // The byline is what the quote window shows as one: after the last separator.
    INT16 split = -1;
    for (INT16 k = 0; k + 3 <= length; ++k)
        if (memcmp(line + k, szSeparator, 3) == 0)
            split = k;
    const std::string quote(line, size_t(split >= 0 ? split : length));
    std::string byline;
    if (split >= 0) {
        byline.assign(line + split + 3, size_t(length - split - 3));
        for (char& c : byline)
            if (c == '^')
                c = ' ';
        byline = "\t\t-- " + byline + '\n';
    }
    // Each forced break a line break. Where a reader would take such lines for hard-wrapped
    // prose and join them, the lines go apart by a blank line, which no reader joins.
    std::string ansi;
    for (const BOOL apart : {FALSE, TRUE}) {
        ansi.clear();
        for (const char c : quote)
            ansi += c == '^' ? (apart ? "\n\n" : "\n") : std::string(1, c);
        ansi += '\n' + byline;
        if (FortuneEntryToLine(ansi, FALSE) == std::string(line, size_t(length)))
            break;
        if (apart) {
            // Neither reads back whole (blanks the reader reduces): the plain form.
            ansi.clear();
            for (const char c : quote)
                ansi += c == '^' ? '\n' : c;
            ansi += '\n' + byline;
        }
    }
    const LONG n = Win16AnsiToUtf8(ansi.data(), LONG(ansi.size()), nullptr, 0);
    std::string utf8(size_t(n) + 1, '\0');
    Win16AnsiToUtf8(ansi.data(), LONG(ansi.size()), utf8.data(), n + 1);
    utf8.resize(size_t(n));
    return utf8;
}

std::string MakeStrfileIndex(const std::vector<DWORD>& offsets, char delimiter)
{
    // strfile's header: version, count, longest, shortest, flags, the delimiter in a long;
    // then the offset of every entry and the offset after the last one, all big-endian.
    DWORD longest = 0, shortest = offsets.size() > 1 ? 0xFFFFFFFF : 0;
    for (size_t k = 0; k + 1 < offsets.size(); ++k) {
        // An entry's length leaves out the delimiter line that follows it.
        const DWORD length = offsets[k + 1] - offsets[k] - 2;
        longest = length > longest ? length : longest;
        shortest = length < shortest ? length : shortest;
    }
    std::string index;
    PutBigEndian(&index, STRFILE_VERSION);
    PutBigEndian(&index, DWORD(offsets.empty() ? 0 : offsets.size() - 1));
    PutBigEndian(&index, longest);
    PutBigEndian(&index, shortest);
    PutBigEndian(&index, 0);
    index += delimiter;
    index.append(3, '\0');
    for (const DWORD offset : offsets)
        PutBigEndian(&index, offset);
    return index;
}

BOOL ReadStrfileHeader(const BYTE* bytes, UINT n, STRFILEHEADER* header)
{
    if (n < STRFILE_HEADER_SIZE)
        return FALSE;
    header->version = BigEndian(bytes);
    header->count = BigEndian(bytes + 4);
    header->longest = BigEndian(bytes + 8);
    header->shortest = BigEndian(bytes + 12);
    header->flags = BigEndian(bytes + 16);
    header->delimiter = char(bytes[20]);
    return (header->version == 1 || header->version == STRFILE_VERSION) && header->delimiter &&
           header->delimiter != '\n';
}
