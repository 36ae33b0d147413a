// Text: TextOut, GetTextExtent and DrawText, all measured by the same width table.
#include "win16/gdi/gdi_private.h"

#include <cstring>
#include <string>

namespace {

// A null text counts as empty whatever count says. A negative count means the text ends at its NUL
// and is measured with strlen. Any other count is taken as given.
int Length(LPCSTR text, int count)
{
    if (!text)
        return 0;
    return count < 0 ? int(std::strlen(text)) : count;
}

// Width of a run in logical units, as GetTextExtent gives it.
long long LogicalWidth(const GdiDC& dc, const char* text, int count)
{
    // With a fixed pitch set and no carried characters found by the quick test, the width is count
    // times the pitch: 5 characters at pitch 8 give 40. Otherwise the run is measured on the
    // device and converted back to logical units; its absolute value is taken so a negative
    // conversion still reads as a width.
    if (GdiFixedPitch() > 0 && !Win16HasCarried(text, size_t(std::max(count, 0))))
        return (long long)count * GdiFixedPitch();
    return std::abs(GdiUnscaleX(dc.state, GdiMeasureRun(dc, text, count).width));
}

// The height does not depend on any text: the fixed cell of the selected font when a pitch is set,
// else the height of an empty run, unscaled in y.
long long LogicalHeight(const GdiDC& dc)
{
    if (GdiFixedPitch() > 0)
        return GdiFixedCell(GdiCurrentLogFont(dc));
    return std::abs(GdiUnscaleY(dc.state, GdiMeasureRun(dc, "", 0).height));
}

// One line ready to draw, with the '&' prefixes already removed.
struct TextLine {
    std::string text;
    int underline = -1;          // index of the prefixed character, -1 for none
};

// '&' marks the next character for underlining; "&&" is a plain '&'.
TextLine StripPrefix(const std::string& in, bool prefix)
{
    // With prefix false the input is copied unchanged. "&File" gives "File" with underline 0, and
    // "A&&B" gives "A&B" with none. A lone '&' at the very end is dropped and marks nothing. With
    // several lone '&', the last one wins.
    TextLine line;
    for (size_t i = 0; i < in.size(); ++i) {
        if (prefix && in[i] == '&') {
            if (i + 1 < in.size() && in[i + 1] == '&') {
                line.text += '&';
                ++i;
            } else if (i + 1 < in.size()) {
                // The index is the length so far, which is the position the next character will
                // take in the stripped text.
                line.underline = int(line.text.size());
            }
            continue;
        }
        line.text += in[i];
    }
    return line;
}

// Each tab pads with spaces up to the next multiple of 8 in the output, and always adds at least
// one space: "ab\t" becomes "ab" plus 6 spaces.
std::string ExpandTabs(const std::string& in)
{
    std::string out;
    for (char c : in) {
        if (c == '\t') {
            do
                out += ' ';
            while (out.size() % 8);
        } else {
            out += c;
        }
    }
    return out;
}

// Greedy word wrap at spaces; a word wider than the line stands on its own line.
void WrapLine(const GdiDC& dc, const TextLine& line, long long width, std::vector<TextLine>& out)
{
    // With width 50, 10 units per character and "aa bb cc", the first piece grows to "aa bb"
    // (width 50, not more). Adding "cc" would reach 80, so the loop stops and "cc" starts the next
    // piece. An empty line still yields one empty piece, so a blank line keeps its height.
    const std::string& s = line.text;
    size_t start = 0;
    do {
        size_t end = start, fit = std::string::npos;
        while (end <= s.size()) {
            size_t next = s.find(' ', end);
            if (next == std::string::npos)
                next = s.size();
            // The first word is accepted even when it is too wide, because fit is still npos; this
            // is what puts an overlong word on a line of its own.
            if (LogicalWidth(dc, s.data() + start, int(next - start)) > width && fit != std::string::npos)
                break;
            fit = next;
            if (next == s.size())
                break;
            end = next + 1;
        }
        TextLine piece;
        piece.text = s.substr(start, fit - start);
        // The underline follows the piece that holds its character, shifted to that piece's start.
        // A mark that falls on a skipped space is lost.
        if (line.underline >= int(start) && line.underline < int(fit))
            piece.underline = line.underline - int(start);
        out.push_back(piece);
        start = fit;
        // Spaces at a break are dropped, so no piece begins with a space. Trailing spaces at the
        // end produce no extra piece.
        while (start < s.size() && s[start] == ' ')
            ++start;
    } while (start < s.size());
}

} // namespace

// Null text is drawn as "" with length 0. Default options mean no clip rectangle and no underline.
BOOL TextOut(HDC hdc, INT16 x, INT16 y, LPCSTR text, INT16 count)
{
    GdiDC* dc = GdiFindDC(hdc);
    if (!dc)
        return FALSE;
    int n = Length(text, count);
    return dc->device->TextOut(*dc, x, y, text ? text : "", INT16(n), TextOptions{});
}

DWORD GetTextExtent(HDC hdc, LPCSTR text, INT16 count)
{
    GdiDC* dc = GdiFindDC(hdc);
    // The returned DWORD holds the width in its low word and the height in its high word.
    if (!dc || dc->kind == DcKind::Metafile)
        return 0;                 // nothing is measured before a metafile is played
    int n = Length(text, count);
    // Extents are unsigned 16-bit; a run too wide for that reads as the widest there is.
    long long w = std::min<long long>(n ? LogicalWidth(*dc, text, n) : 0, 0xFFFF);
    // The height is reported even for empty text.
    long long h = std::min<long long>(LogicalHeight(*dc), 0xFFFF);
    return MAKELONG(WORD(w), WORD(h));
}

INT16 DrawText(HDC hdc, LPCSTR text, INT16 count, RECT* rect, UINT format)
{
    GdiDC* dc = GdiFindDC(hdc);
    // A missing rectangle returns 0 with nothing drawn.
    if (!dc || !rect)
        return 0;
    int n = Length(text, count);
    std::string all(text ? text : "", size_t(n));
    if (format & DT_EXPANDTABS)
        all = ExpandTabs(all);
    bool prefix = !(format & DT_NOPREFIX);

    std::vector<std::string> rawLines;
    // In single-line mode, CR and LF stay in the text as ordinary characters.
    if (format & DT_SINGLELINE) {
        rawLines.push_back(all);
    } else {
        std::string cur;
        for (size_t i = 0; i < all.size(); ++i) {
            if (all[i] == '\r' || all[i] == '\n') {
                rawLines.push_back(cur);
                cur.clear();
                // CRLF counts as one break. A lone CR or LF each count as one too, so "a\r\nb\rc"
                // gives "a", "b", "c".
                if (all[i] == '\r' && i + 1 < all.size() && all[i + 1] == '\n')
                    ++i;
            } else {
                cur += all[i];
            }
        }
        // The last line is always added, so "a\n" gives "a" and an empty line.
        rawLines.push_back(cur);
    }
    // The width is widened before subtracting so the difference cannot overflow.
    long long width = (long long)rect->right - rect->left;
    std::vector<TextLine> lines;
    for (const std::string& raw : rawLines) {
        TextLine line = StripPrefix(raw, prefix);
        if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE))
            WrapLine(*dc, line, width, lines);
        else
            lines.push_back(line);
    }
    long long lineHeight = LogicalHeight(*dc);
    // For example, 3 lines of height 16 give a total of 48.
    long long total = lineHeight * (long long)lines.size();
    // DT_CALCRECT draws nothing. It only moves right and bottom to fit the widest line and the
    // total height, clamped to 16 bits.
    if (format & DT_CALCRECT) {
        long long widest = 0;
        for (const TextLine& line : lines)
            widest = std::max(widest, LogicalWidth(*dc, line.text.data(), int(line.text.size())));
        rect->right = INT16(std::clamp<long long>(rect->left + widest, -32768, 32767));
        rect->bottom = INT16(std::clamp<long long>(rect->top + total, -32768, 32767));
        return INT16(std::min<long long>(total, 32767));
    }

    long long y = rect->top;
    // Vertical placement applies only to a single line; several lines always start at the top. For
    // example, top 0, bottom 30 and line height 16 give y = 7.
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            y = rect->top + ((long long)rect->bottom - rect->top - lineHeight) / 2;
        else if (format & DT_BOTTOM)
            y = rect->bottom - lineHeight;
    }
    QRect clip;
    TextOptions options;
    if (!(format & DT_NOCLIP)) {
        DevPoint a = GdiToDevice(dc->state, rect->left, rect->top);
        DevPoint b = GdiToDevice(dc->state, rect->right, rect->bottom);
        QPoint o = dc->device->Origin();
        auto c = [](long long v) { return int(std::clamp<long long>(v, -(1 << 30), 1 << 30)); };
        // The corners are ordered with min/max so a mapping that flips an axis still gives a
        // proper rectangle. They are shifted by the device origin and made inclusive by
        // subtracting 1.
        clip = QRect(QPoint(c(std::min(a.x, b.x) + o.x()), c(std::min(a.y, b.y) + o.y())),
                     QPoint(c(std::max(a.x, b.x) + o.x() - 1), c(std::max(a.y, b.y) + o.y() - 1)));
        // The clip lives on this function's stack and is used only by the calls below.
        options.clip = &clip;
    }
    UINT align = dc->state.textAlign;
    // Top-left alignment makes each x and y computed here the corner of its line. The caller's
    // alignment is restored after the loop.
    dc->state.textAlign = TA_LEFT | TA_TOP;
    for (const TextLine& line : lines) {
        long long w = LogicalWidth(*dc, line.text.data(), int(line.text.size()));
        long long x = rect->left;
        // With a rectangle from 0 to 100 and a line of width 40, centring gives x = 30 and
        // DT_RIGHT gives x = 60.
        if (format & DT_CENTER)
            x = rect->left + (width - w) / 2;
        else if (format & DT_RIGHT)
            x = rect->right - w;
        options.underlineIndex = line.underline;
        dc->device->TextOut(*dc, INT16(std::clamp<long long>(x, -32768, 32767)),
                            INT16(std::clamp<long long>(y, -32768, 32767)), line.text.data(),
                            INT16(std::min<size_t>(line.text.size(), 32767)), options);
        // Lines keep going past the bottom of the rectangle; only the clip keeps them inside it.
        y += lineHeight;
    }
    dc->state.textAlign = align;
    return INT16(std::min<long long>(total, 32767));
}
