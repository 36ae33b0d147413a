// The EDIT class: single-line (scrolling sideways) and multi-line (scrolling both ways, no
// wrapping, line breaks kept as CR LF) text fields with caret, selection, typing, the arrow
// keys, Home/End, Delete/Backspace and the clipboard's text. Every change of the text, by the
// user or by the program, is reported with EN_UPDATE and then EN_CHANGE.
#include "win16/user/accessible.h"
#include "win16/user/dialog_internal.h"
#include "win16/user/user_internal.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Default for limit; EM_LIMITTEXT can change it but never past kMaxText.
constexpr UINT kDefaultLimit = 30000;
constexpr size_t kMaxText = 0xFFFE;   // positions are 16-bit, as in the platform's 64 KB segment
constexpr INT16 kMargin = 2;   // between the border and the text

struct EDITSTATE {
    std::string text;
    // Both are byte offsets into text; they may be in either order, and SelStart and SelEnd give
    // the lower and upper end.
    UINT anchor = 0, caret = 0;     // the selection runs between them; the caret is at `caret`
    UINT limit = kDefaultLimit;
    HFONT font = 0;
    INT16 xOffset = 0;              // pixels scrolled off to the left
    INT16 firstLine = 0;            // multi-line: the top line shown
    bool focus = false;
    // True from a left click until the button is released, while mouse moves extend the selection.
    bool tracking = false;
    bool keepNames = false;         // keeps characters that Windows-1252 lacks (EditKeepNames)
    std::string arriving;           // such a character's bytes as WM_CHAR brings them
};

// A line as a byte range of text, without its CR LF.
struct LINE {
    UINT start, length;
};

// States are attached at WM_NCCREATE and detached at WM_NCDESTROY; a handle without one yields
// null from EditFromHandle.
WindowStates<EDITSTATE> edits;

EDITSTATE* EditFromHandle(HWND hwnd)
{
    return edits.Of(hwnd);
}

DWORD Style(HWND hwnd)
{
    return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
}

bool IsMultiLine(HWND hwnd)
{
    return (Style(hwnd) & ES_MULTILINE) != 0;
}

bool KeyDown(INT16 vkey)
{
    return GetKeyState(vkey) < 0;
}

// Line breaks of a multi-line edit are always CR LF; lone CRs and LFs become pairs.
std::string NormaliseBreaks(const std::string& s)
{
    // For example "a\rb\nc\r\nd" becomes "a\r\nb\r\nc\r\nd": an existing pair is kept as one, not
    // doubled.
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r') {
            out += "\r\n";
            if (i + 1 < s.size() && s[i + 1] == '\n')
                ++i;
        } else if (s[i] == '\n') {
            out += "\r\n";
        } else {
            out += s[i];
        }
    }
    return out;
}

std::vector<LINE> Lines(HWND hwnd, const EDITSTATE& e)
{
    std::vector<LINE> lines;
    // A single-line edit is one line spanning the whole text, whatever breaks it holds.
    if (!IsMultiLine(hwnd)) {
        lines.push_back({0, static_cast<UINT>(e.text.size())});
        return lines;
    }
    UINT start = 0;
    for (;;) {
        // "ab\r\ncd" gives {0,2} and {4,2}; a text ending in CR LF gets an empty last line, where
        // the caret can sit.
        size_t brk = e.text.find("\r\n", start);
        if (brk == std::string::npos) {
            lines.push_back({start, static_cast<UINT>(e.text.size() - start)});
            return lines;
        }
        lines.push_back({start, static_cast<UINT>(brk - start)});
        start = static_cast<UINT>(brk + 2);
    }
}

// The bytes of the character at pos: a carried character of a name takes several.
UINT CharSize(const std::string& text, UINT pos)
{
    const Win16Char c = Win16ReadCarried(text.data() + pos, text.size() - pos);
    // A size of 0 means no carried character starts here, so the byte counts alone.
    return c.size ? static_cast<UINT>(c.size) : 1;
}

// How much of the first bytes of s is whole characters, at most room bytes.
size_t WholeChars(const std::string& s, size_t room)
{
    size_t at = 0;
    // With a two-byte character at 0 and room 1, the result is 0: a character that does not fit is
    // left out whole.
    while (at < s.size() && at + CharSize(s, static_cast<UINT>(at)) <= room)
        at += CharSize(s, static_cast<UINT>(at));
    return at;
}

INT16 LineOf(const std::vector<LINE>& lines, UINT pos)
{
    // Scans from the last line back to the first whose start is at or before pos; a position
    // inside a CR LF, like 3 in "ab\r\ncd", belongs to the line before it.
    for (size_t i = lines.size(); i-- > 0;) {
        if (pos >= lines[i].start)
            return static_cast<INT16>(i);
    }
    return 0;
}

// A device context with the edit's font, for measuring.
class MeasureDC {
public:
    // Selects the edit's font for the object's life and restores the old one before releasing the
    // DC, so the HDC must not be kept past the object.
    MeasureDC(HWND hwnd, HFONT font) : hwnd_(hwnd), hdc_(GetDC(hwnd))
    {
        old_ = SelectObject(hdc_, ControlFont(font));
    }
    ~MeasureDC()
    {
        SelectObject(hdc_, old_);
        ReleaseDC(hwnd_, hdc_);
    }
    HDC get() const { return hdc_; }

private:
    HWND hwnd_;
    HDC hdc_;
    HGDIOBJ old_;
};

INT16 Width(HDC hdc, const std::string& text, UINT start, UINT count)
{
    if (count == 0)
        return 0;
    // The low word of the extent is the width in pixels.
    return static_cast<INT16>(LOWORD(GetTextExtent(hdc, text.c_str() + start, static_cast<INT16>(count))));
}

INT16 LineHeight(HDC hdc)
{
    TEXTMETRIC tm{};
    GetTextMetrics(hdc, &tm);
    // Never below 1, since callers divide by it.
    return std::max<INT16>(1, tm.tmHeight);
}

// The layer's frame may already draw WS_BORDER outside the client area; otherwise the edit
// draws its own sunken border inside it.
bool DrawsOwnBorder(HWND hwnd)
{
    if (!(Style(hwnd) & WS_BORDER))
        return false;
    RECT wr, cr;
    GetWindowRect(hwnd, &wr);
    GetClientRect(hwnd, &cr);
    // The frame drew no border when the window is exactly as wide as its client area.
    return wr.right - wr.left == cr.right;
}

// Where text goes: the client area less the border and the margin.
RECT TextRect(HWND hwnd, INT16 lineHeight)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    INT16 inset = DrawsOwnBorder(hwnd) ? 2 : 0;
    RECT r = {static_cast<INT16>(inset + kMargin), static_cast<INT16>(inset + 1),
              static_cast<INT16>(rc.right - inset - kMargin), static_cast<INT16>(rc.bottom - inset - 1)};
    // A single-line field is one line high and centred: client height 24 with a border gives top 3
    // and bottom 21, room 18; a line height of 12 moves the top to 6 and the bottom to 18.
    if (!IsMultiLine(hwnd)) {
        INT16 room = static_cast<INT16>(r.bottom - r.top);
        if (room > lineHeight)
            r.top = static_cast<INT16>(r.top + (room - lineHeight) / 2);
        r.bottom = static_cast<INT16>(r.top + lineHeight);
    }
    if (r.right < r.left)
        r.right = r.left;
    if (r.bottom < r.top)
        r.bottom = r.top;
    return r;
}

// Scrolls so that the caret can be seen.
void ShowCaretPosition(HWND hwnd, EDITSTATE& e)
{
    MeasureDC dc(hwnd, e.font);
    INT16 lineHeight = LineHeight(dc.get());
    RECT r = TextRect(hwnd, lineHeight);
    INT16 width = static_cast<INT16>(r.right - r.left);
    auto lines = Lines(hwnd, e);
    INT16 line = LineOf(lines, e.caret);
    INT16 x = Width(dc.get(), e.text, lines[line].start, e.caret - lines[line].start);
    // Scrolls by a third of the width beyond the caret so small moves don't scroll each time:
    // width 90, caret x 100 and offset 0 give a new offset of 100 - 90 + 30 = 40.
    if (x < e.xOffset)
        e.xOffset = static_cast<INT16>(std::max(0, x - width / 3));
    else if (x >= e.xOffset + width)
        e.xOffset = static_cast<INT16>(x - width + std::max(1, width / 3));
    if (IsMultiLine(hwnd)) {
        // How many whole lines fit, at least one; firstLine moves only as far as needed to bring
        // the caret's line into view.
        INT16 visible = std::max<INT16>(1, static_cast<INT16>((r.bottom - r.top) / lineHeight));
        if (line < e.firstLine)
            e.firstLine = line;
        else if (line >= e.firstLine + visible)
            e.firstLine = static_cast<INT16>(line - visible + 1);
    }
}

UINT HitTest(HWND hwnd, const EDITSTATE& e, INT16 x, INT16 y)
{
    MeasureDC dc(hwnd, e.font);
    INT16 lineHeight = LineHeight(dc.get());
    RECT r = TextRect(hwnd, lineHeight);
    auto lines = Lines(hwnd, e);
    INT16 line = IsMultiLine(hwnd) ? static_cast<INT16>(e.firstLine + (y - r.top) / lineHeight) : 0;
    // Above the text area in a multi-line edit picks the line before the first shown, so dragging
    // upward scrolls back.
    if (y < r.top && IsMultiLine(hwnd))
        line = static_cast<INT16>(e.firstLine - 1);
    line = std::clamp<INT16>(line, 0, static_cast<INT16>(lines.size() - 1));
    INT16 target = static_cast<INT16>(x - r.left + e.xOffset);
    const LINE& l = lines[line];
    UINT best = 0;
    // Walks the line a character at a time and stops at the first boundary nearer to the pointer
    // than the next one: with characters 6 pixels wide, target 8 stops at column 1, since 8 < (6 +
    // 12) / 2. The end of the line stops it too.
    for (UINT col = 0;;) {
        const UINT after = col < l.length ? std::min<UINT>(l.length, static_cast<UINT>(col + CharSize(e.text, l.start + col))) : col;
        INT16 w = Width(dc.get(), e.text, l.start, col);
        INT16 next = Width(dc.get(), e.text, l.start, after);
        best = col;
        if (target < (w + next) / 2 || col == l.length)
            break;
        col = after;
    }
    return l.start + best;
}

void Changed(HWND hwnd)
{
    // EN_UPDATE always comes before EN_CHANGE, both sent at once rather than after painting.
    InvalidateRect(hwnd, nullptr, FALSE);
    ControlNotify(hwnd, EN_UPDATE);
    ControlNotify(hwnd, EN_CHANGE);
}

UINT SelStart(const EDITSTATE& e)
{
    return std::min(e.anchor, e.caret);
}

UINT SelEnd(const EDITSTATE& e)
{
    return std::max(e.anchor, e.caret);
}

// Replaces the selection; the limit holds for what the user and EM_REPLACESEL insert.
void ReplaceSelection(HWND hwnd, const std::string& insert)
{
    EDITSTATE* e = EditFromHandle(hwnd);
    if (!e)
        return;
    std::string add = IsMultiLine(hwnd) ? NormaliseBreaks(insert) : insert;
    UINT a = SelStart(*e), b = SelEnd(*e);
    // The length the text would have with the selection removed; with limit 10, 8 bytes and no
    // selection, inserting "abc" keeps "ab" and sends EN_MAXTEXT.
    size_t remaining = e->text.size() - (b - a);
    if (remaining + add.size() > e->limit) {
        size_t room = e->limit > remaining ? e->limit - remaining : 0;
        // Never cut a line break in half.
        if (room > 0 && room < add.size() && add[room - 1] == '\r')
            --room;
        add.resize(WholeChars(add, room));   // nor a carried character
        ControlNotify(hwnd, EN_MAXTEXT);
        // The parent handles EN_MAXTEXT synchronously and may destroy the edit, so the state is
        // fetched again.
        if (!(e = EditFromHandle(hwnd)))
            return;
    }
    if (add.empty() && a == b)
        return;   // nothing changes, nothing to report
    e->text.replace(a, b - a, add);
    // The caret lands after the inserted text with the selection collapsed.
    e->anchor = e->caret = static_cast<UINT>(a + add.size());
    ShowCaretPosition(hwnd, *e);
    Changed(hwnd);
    // The change notices went to the parent, which may have destroyed the edit.
    if (IsWindow(hwnd))
        AccNotify(EVENT_OBJECT_TEXTSELECTIONCHANGED, hwnd);
}

void SetText(HWND hwnd, LPCSTR text)
{
    EDITSTATE* e = EditFromHandle(hwnd);
    if (!e)
        return;
    // A null pointer clears the text; unlike ReplaceSelection only kMaxText applies, not limit.
    std::string s = text ? text : "";
    e->text = IsMultiLine(hwnd) ? NormaliseBreaks(s) : s;
    if (e->text.size() > kMaxText)
        e->text.resize(kMaxText);
    // Selection and scrolling go back to the start.
    e->anchor = e->caret = 0;
    e->xOffset = 0;
    e->firstLine = 0;
    Changed(hwnd);
}

void SetSelection(HWND hwnd, EDITSTATE& e, UINT anchor, UINT caret)
{
    UINT size = static_cast<UINT>(e.text.size());
    // Compares against the clamped values so the accessibility event fires only when something
    // moves.
    const bool moved = e.anchor != std::min(anchor, size) || e.caret != std::min(caret, size);
    e.anchor = std::min(anchor, size);
    e.caret = std::min(caret, size);
    ShowCaretPosition(hwnd, e);
    InvalidateRect(hwnd, nullptr, FALSE);
    if (moved)
        AccNotify(EVENT_OBJECT_TEXTSELECTIONCHANGED, hwnd);
}

// One character back or forward; a CR LF pair counts as one.
UINT PrevPos(const EDITSTATE& e, UINT pos)
{
    if (pos == 0)
        return 0;
    // A CR LF before pos is stepped over whole, so the caret never stops between CR and LF.
    if (pos >= 2 && e.text[pos - 2] == '\r' && e.text[pos - 1] == '\n')
        return pos - 2;
    if (!Win16HasCarried(e.text.data(), pos))
        return pos - 1;
    // A carried character is known from its start: step through the line to the one before.
    const size_t lineStart = pos >= 2 ? e.text.rfind("\r\n", pos - 2) : std::string::npos;
    // Starts at the line's first byte, after the CR LF found before pos, or at 0.
    UINT at = lineStart == std::string::npos ? 0 : static_cast<UINT>(lineStart + 2);
    while (at + CharSize(e.text, at) < pos)
        at += CharSize(e.text, at);
    return at;
}

UINT NextPos(const EDITSTATE& e, UINT pos)
{
    if (pos >= e.text.size())
        return static_cast<UINT>(e.text.size());
    // A CR LF pair is skipped whole, anything else by its character size.
    if (e.text[pos] == '\r' && pos + 1u < e.text.size() && e.text[pos + 1] == '\n')
        return static_cast<UINT>(pos + 2);
    return static_cast<UINT>(pos + CharSize(e.text, pos));
}

void Copy(HWND hwnd, const EDITSTATE& e)
{
    UINT a = SelStart(e), b = SelEnd(e);
    // Nothing goes on the clipboard for an empty selection.
    if (a == b || !OpenClipboard(hwnd))
        return;
    EmptyClipboard();
    // One byte more for the terminator; once passed to SetClipboardData the handle belongs to the
    // clipboard.
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, b - a + 1);
    if (char* p = h ? static_cast<char*>(GlobalLock(h)) : nullptr) {
        std::memcpy(p, e.text.data() + a, b - a);
        p[b - a] = '\0';
        GlobalUnlock(h);
        SetClipboardData(CF_TEXT, h);
    }
    CloseClipboard();
}

void Paste(HWND hwnd)
{
    if (Style(hwnd) & ES_READONLY)
        return;
    if (!OpenClipboard(hwnd))
        return;
    std::string text;
    HANDLE h = GetClipboardData(CF_TEXT);
    if (const char* p = h ? static_cast<const char*>(GlobalLock(h)) : nullptr) {
        // strnlen is bounded by the block's size, so data without a terminator is not read past
        // its end.
        text.assign(p, strnlen(p, GlobalSize(h)));
        GlobalUnlock(h);
    }
    CloseClipboard();
    if (text.empty())
        return;
    if (!IsMultiLine(hwnd))
        text = text.substr(0, text.find_first_of("\r\n"));
    ReplaceSelection(hwnd, text);
}

void DeleteChar(HWND hwnd, EDITSTATE& e, bool forward)
{
    if (Style(hwnd) & ES_READONLY)
        return;
    if (e.anchor == e.caret) {
        // With no selection, the character before or after the caret becomes the selection; at
        // either end of the text nothing happens.
        UINT other = forward ? NextPos(e, e.caret) : PrevPos(e, e.caret);
        if (other == e.caret)
            return;
        e.anchor = other;
    }
    ReplaceSelection(hwnd, "");
}

// A character that Windows-1252 lacks comes as its carried bytes, 0x81 first, one WM_CHAR
// each: true while they are being gathered; the whole character then goes in at once.
bool GatherCarried(HWND hwnd, EDITSTATE& e, BYTE c)
{
    // Only a 0x81 can start gathering; other bytes pass to TypeChar.
    if (e.arriving.empty() && c != 0x81)
        return false;
    e.arriving += static_cast<char>(c);
    if (e.arriving.size() == 1)
        return true;
    const auto lead = static_cast<BYTE>(e.arriving[1]);
    // The second byte decides the total with the 0x81: 0xC2 to 0xDF make 3 bytes, 0xE0 to 0xEF 4,
    // 0xF0 to 0xF4 5.
    const size_t whole = lead >= 0xF0 ? 5 : lead >= 0xE0 ? 4 : lead >= 0xC2 ? 3 : 0;
    if (whole == 0 || lead > 0xF4) {   // no carried character follows: the lone 0x81 goes
        e.arriving.clear();
        // The 0x81 is dropped and the current byte is typed as an ordinary character.
        return false;
    }
    if (e.arriving.size() < whole)
        return true;
    std::string character;
    character.swap(e.arriving);
    // A gathered sequence that doesn't read as one whole character, or any in a read-only edit, is
    // swallowed without inserting anything.
    if (Win16ReadCarried(character.data(), character.size()).size != character.size() || (Style(hwnd) & ES_READONLY))
        return true;
    // Unless EditKeepNames was called, the character goes in as "?".
    ReplaceSelection(hwnd, e.keepNames ? character : std::string("?"));
    return true;
}

void TypeChar(HWND hwnd, EDITSTATE& e, BYTE c)
{
    if (GatherCarried(hwnd, e, c))
        return;
    DWORD style = Style(hwnd);
    bool multi = (style & ES_MULTILINE) != 0;
    switch (c) {
    // Control codes go first, so Backspace, Ctrl+V, Ctrl+C and Ctrl+X work whatever the case
    // styles.
    case 0x08: DeleteChar(hwnd, e, false); return;
    case 0x16: Paste(hwnd); return;                    // Ctrl+V
    case 0x03: Copy(hwnd, e); return;                  // Ctrl+C
    case 0x18:                                         // Ctrl+X
        Copy(hwnd, e);
        if (!(style & ES_READONLY) && e.anchor != e.caret)
            ReplaceSelection(hwnd, "");
        return;
    case '\n':                                         // Ctrl+Enter
        if (multi && !(style & ES_READONLY))
            ReplaceSelection(hwnd, "\r\n");
        return;
    case '\r':
        // Plain Enter belongs to the dialog's default button unless the edit wants it.
        if (multi && !(style & ES_READONLY) && ((style & ES_WANTRETURN) || !DialogOfControl(hwnd)))
            ReplaceSelection(hwnd, "\r\n");
        return;
    default: break;
    }
    // Other control codes and every typed character in a read-only edit are ignored.
    if (c < 0x20 || (style & ES_READONLY))
        return;
    char ch = static_cast<char>(c);
    // Only ASCII letters change case.
    if ((style & ES_UPPERCASE) && ch >= 'a' && ch <= 'z')
        ch = static_cast<char>(ch - 'a' + 'A');
    if ((style & ES_LOWERCASE) && ch >= 'A' && ch <= 'Z')
        ch = static_cast<char>(ch - 'A' + 'a');
    ReplaceSelection(hwnd, std::string(1, ch));
}

void MoveCaret(HWND hwnd, EDITSTATE& e, UINT pos, bool extend)
{
    // With extend the anchor stays, so the selection grows or shrinks; otherwise it collapses at
    // pos.
    SetSelection(hwnd, e, extend ? e.anchor : pos, pos);
}

// The position on the line above or below, at about the same distance from the left.
UINT VerticalMove(HWND hwnd, const EDITSTATE& e, INT16 delta)
{
    auto lines = Lines(hwnd, e);
    INT16 line = LineOf(lines, e.caret);
    INT16 target = static_cast<INT16>(line + delta);
    // Past the first line goes to the start of the text, past the last to its end.
    if (target < 0)
        return lines[0].start;
    if (target >= static_cast<INT16>(lines.size()))
        return lines.back().start + lines.back().length;
    MeasureDC dc(hwnd, e.font);
    INT16 x = Width(dc.get(), e.text, lines[line].start, e.caret - lines[line].start);
    const LINE& l = lines[target];
    UINT col = 0;
    // Takes the last column whose left part is no wider than the caret's x, so moving keeps the
    // caret at or left of its pixel position.
    while (col < l.length) {
        const UINT after = std::min<UINT>(l.length, static_cast<UINT>(col + CharSize(e.text, l.start + col)));
        if (Width(dc.get(), e.text, l.start, after) > x)
            break;
        col = after;
    }
    return l.start + col;
}

void KeyDownMessage(HWND hwnd, EDITSTATE& e, WORD vkey)
{
    bool shift = KeyDown(VK_SHIFT), ctrl = KeyDown(VK_CONTROL);
    bool multi = IsMultiLine(hwnd);
    // Computed before the switch; Home and End use the caret's current line.
    auto lines = Lines(hwnd, e);
    const LINE& line = lines[LineOf(lines, e.caret)];
    switch (vkey) {
    case VK_LEFT:
        // Left or Right without Shift on a selection collapses it to the matching end without
        // moving further.
        if (!shift && e.anchor != e.caret)
            MoveCaret(hwnd, e, SelStart(e), false);
        else
            MoveCaret(hwnd, e, PrevPos(e, e.caret), shift);
        break;
    case VK_RIGHT:
        if (!shift && e.anchor != e.caret)
            MoveCaret(hwnd, e, SelEnd(e), false);
        else
            MoveCaret(hwnd, e, NextPos(e, e.caret), shift);
        break;
    case VK_UP:
        // A single-line edit treats Up and Down like Left and Right.
        MoveCaret(hwnd, e, multi ? VerticalMove(hwnd, e, -1) : PrevPos(e, e.caret), shift);
        break;
    case VK_DOWN:
        MoveCaret(hwnd, e, multi ? VerticalMove(hwnd, e, 1) : NextPos(e, e.caret), shift);
        break;
    case VK_HOME: MoveCaret(hwnd, e, ctrl ? 0 : line.start, shift); break;
    case VK_END:
        MoveCaret(hwnd, e, ctrl ? static_cast<UINT>(e.text.size()) : line.start + line.length, shift);
        break;
    case VK_DELETE:
        // Shift+Delete cuts; Ctrl+Insert copies and Shift+Insert pastes below.
        if (shift) {
            Copy(hwnd, e);
            if (e.anchor != e.caret && !(Style(hwnd) & ES_READONLY))
                ReplaceSelection(hwnd, "");
        } else {
            DeleteChar(hwnd, e, true);
        }
        break;
    case VK_INSERT:
        if (ctrl)
            Copy(hwnd, e);
        else if (shift)
            Paste(hwnd);
        break;
    default: break;
    }
}

void Paint(HWND hwnd, HDC hdc, EDITSTATE& e)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    DWORD style = Style(hwnd);
    bool enabled = IsWindowEnabled(hwnd);
    // Disabled or read-only edits get the button face colour.
    INT16 background = (enabled && !(style & ES_READONLY)) ? COLOR_WINDOW : COLOR_BTNFACE;
    ControlFill(hdc, rc, background);
    if (DrawsOwnBorder(hwnd))
        ControlSunkenEdge(hdc, rc);

    HGDIOBJ oldFont = SelectObject(hdc, ControlFont(e.font));
    INT16 lineHeight = LineHeight(hdc);
    // The font is only selected to measure the line height and is deselected at once.
    SelectObject(hdc, oldFont);
    RECT tr = TextRect(hwnd, lineHeight);
    INT16 w = static_cast<INT16>(tr.right - tr.left), h = static_cast<INT16>(tr.bottom - tr.top);
    // Too small a field draws only the background and border.
    if (w <= 0 || h <= 0)
        return;

    // Drawn off-screen so the text is clipped to the field.
    HDC mem = CreateCompatibleDC(hdc);
    HBITMAP bitmap = CreateCompatibleBitmap(hdc, w, h);
    HGDIOBJ oldBitmap = SelectObject(mem, bitmap);
    HGDIOBJ oldMemFont = SelectObject(mem, ControlFont(e.font));
    RECT all = {0, 0, w, h};
    ControlFill(mem, all, background);
    SetBkMode(mem, TRANSPARENT);

    auto lines = Lines(hwnd, e);
    UINT a = SelStart(e), b = SelEnd(e);
    bool showSelection = a != b && (e.focus || (style & ES_NOHIDESEL));
    INT16 first = IsMultiLine(hwnd) ? e.firstLine : 0;
    // Each line is drawn in the normal colour, then its selected part is filled and drawn again
    // over it in highlight colours.
    for (INT16 i = first; i < static_cast<INT16>(lines.size()); ++i) {
        INT16 y = static_cast<INT16>((i - first) * lineHeight);
        if (y >= h)
            break;
        const LINE& l = lines[i];
        INT16 x = static_cast<INT16>(-e.xOffset);
        SetTextColor(mem, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
        TextOut(mem, x, y, e.text.c_str() + l.start, static_cast<INT16>(l.length));
        UINT s = std::max(a, l.start), t = std::min(b, static_cast<UINT>(l.start + l.length));
        if (showSelection && s < t) {
            INT16 x1 = static_cast<INT16>(x + Width(mem, e.text, l.start, s - l.start));
            INT16 x2 = static_cast<INT16>(x + Width(mem, e.text, l.start, t - l.start));
            RECT sel = {x1, y, x2, static_cast<INT16>(y + lineHeight)};
            ControlFill(mem, sel, COLOR_HIGHLIGHT);
            SetTextColor(mem, GetSysColor(COLOR_HIGHLIGHTTEXT));
            TextOut(mem, x1, y, e.text.c_str() + s, static_cast<INT16>(t - s));
        }
    }
    // The caret is a one-pixel line at its x position; a line below the field falls outside the
    // bitmap.
    if (e.focus) {
        INT16 line = LineOf(lines, e.caret);
        if (line >= first) {
            INT16 x = static_cast<INT16>(Width(mem, e.text, lines[line].start, e.caret - lines[line].start) - e.xOffset);
            INT16 y = static_cast<INT16>((line - first) * lineHeight);
            ControlLine(mem, x, y, x, static_cast<INT16>(y + lineHeight), COLOR_WINDOWTEXT);
        }
    }
    BitBlt(hdc, tr.left, tr.top, w, h, mem, 0, 0, SRCCOPY);
    SelectObject(mem, oldMemFont);
    SelectObject(mem, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(mem);
}

LRESULT DlgCode(HWND hwnd, const MSG* msg)
{
    // Characters and arrows stay in the edit rather than moving focus in a dialog.
    LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    // A multi-line edit takes Ctrl+Enter (and Enter itself with ES_WANTRETURN) as a line break.
    if (IsMultiLine(hwnd) && msg && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN &&
        ((Style(hwnd) & ES_WANTRETURN) || KeyDown(VK_CONTROL)))
        code |= DLGC_WANTMESSAGE;
    return code;
}

LRESULT EditWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_NCCREATE) {
        edits.Attach(hwnd);
        // The state exists from here on; messages before this, or after detaching, go to
        // DefWindowProc.
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    EDITSTATE* e = EditFromHandle(hwnd);
    if (!e)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_CREATE: {
        auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
        std::string s = cs && cs->lpszName ? cs->lpszName : "";
        e->text = IsMultiLine(hwnd) ? NormaliseBreaks(s) : s;
        // The initial text is cut at kMaxText but not at limit.
        if (e->text.size() > kMaxText)
            e->text.resize(kMaxText);
        return 0;
    }
    case WM_NCDESTROY:
        edits.Detach(hwnd);
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_SETTEXT: SetText(hwnd, reinterpret_cast<LPCSTR>(lParam)); return TRUE;
    case WM_GETTEXT: {
        char* buffer = reinterpret_cast<char*>(lParam);
        if (!buffer || wParam == 0)
            return 0;
        // wParam is the buffer's size with the terminator: size 5 with "abcdefg" copies "abcd" and
        // returns 4.
        size_t n = std::min<size_t>(e->text.size(), wParam - 1);
        std::memcpy(buffer, e->text.data(), n);
        buffer[n] = '\0';
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(e->text.size());
    case WM_SETFONT:
        e->font = wParam;
        // The low word of lParam asks for a redraw.
        if (LOWORD(lParam))
            InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_GETFONT: return e->font;
    case WM_GETDLGCODE: return DlgCode(hwnd, reinterpret_cast<const MSG*>(lParam));
    case WM_SETFOCUS:
        e->focus = true;
        InvalidateRect(hwnd, nullptr, FALSE);
        ControlNotify(hwnd, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        e->focus = false;
        InvalidateRect(hwnd, nullptr, FALSE);
        ControlNotify(hwnd, EN_KILLFOCUS);
        return 0;
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, FALSE); return 0;
    // Paint fills the whole client area itself, so erasing is skipped.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        Paint(hwnd, hdc, *e);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_CHAR: TypeChar(hwnd, *e, static_cast<BYTE>(wParam)); return 0;
    case WM_KEYDOWN: KeyDownMessage(hwnd, *e, wParam); return 0;
    case WM_LBUTTONDOWN: {
        if (GetFocus() != hwnd)
            SetFocus(hwnd);
        // Taking focus sends EN_SETFOCUS to the parent, which may destroy the edit.
        if (!(e = EditFromHandle(hwnd)))
            return 0;
        UINT pos = HitTest(hwnd, *e, static_cast<INT16>(LOWORD(lParam)), static_cast<INT16>(HIWORD(lParam)));
        MoveCaret(hwnd, *e, pos, (wParam & MK_SHIFT) != 0);
        e->tracking = true;
        // Capture keeps mouse moves coming while the pointer leaves the field.
        SetCapture(hwnd);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (e->tracking) {
            UINT pos = HitTest(hwnd, *e, static_cast<INT16>(LOWORD(lParam)), static_cast<INT16>(HIWORD(lParam)));
            MoveCaret(hwnd, *e, pos, true);
        }
        return 0;
    case WM_LBUTTONUP:
        if (e->tracking) {
            e->tracking = false;
            if (GetCapture() == hwnd)
                ReleaseCapture();
        }
        return 0;
    case WM_LBUTTONDBLCLK: {
        // Selects the word under the pointer.
        UINT pos = HitTest(hwnd, *e, static_cast<INT16>(LOWORD(lParam)), static_cast<INT16>(HIWORD(lParam)));
        // A word runs up to a space, CR or LF: double-clicking in "ab cd" on 'c' selects 3 to 5.
        auto isWord = [&](UINT i) { return i < e->text.size() && e->text[i] != ' ' && e->text[i] != '\r' && e->text[i] != '\n'; };
        UINT a = pos, b = pos;
        while (a > 0 && isWord(a - 1))
            --a;
        while (isWord(b))
            ++b;
        SetSelection(hwnd, *e, a, b);
        return 0;
    }
    // Takes the same path as Ctrl+X, so the selection is copied and, unless read-only, removed.
    case WM_CUT: TypeChar(hwnd, *e, 0x18); return 0;
    case WM_COPY: Copy(hwnd, *e); return 0;
    case WM_PASTE: Paste(hwnd); return 0;
    case WM_CLEAR:
        if (e->anchor != e->caret && !(Style(hwnd) & ES_READONLY))
            ReplaceSelection(hwnd, "");
        return 0;
    case EM_GETSEL: return static_cast<LRESULT>(static_cast<DWORD>(MAKELONG(SelStart(*e), SelEnd(*e))));
    case EM_SETSEL: {
        // Win16 packs both ends in lParam; an end of -1 (or past the text) is the text's end,
        // a start of -1 removes the selection.
        WORD start = LOWORD(lParam), end = HIWORD(lParam);
        // A start of 0xFFFF collapses the selection at the caret; SetSelection clamps ends past
        // the text.
        if (start == 0xFFFF)
            SetSelection(hwnd, *e, e->caret, e->caret);
        else
            SetSelection(hwnd, *e, start, end);
        return 0;
    }
    case EM_REPLACESEL: ReplaceSelection(hwnd, lParam ? reinterpret_cast<LPCSTR>(lParam) : ""); return 0;
    // Zero, or anything beyond kMaxText, gives kMaxText.
    case EM_LIMITTEXT: e->limit = wParam ? std::min<UINT>(wParam, kMaxText) : static_cast<UINT>(kMaxText); return 0;
    case EM_GETLINECOUNT: return static_cast<LRESULT>(Lines(hwnd, *e).size());
    case EM_GETRECT: {
        MeasureDC dc(hwnd, e->font);
        if (auto* r = reinterpret_cast<RECT*>(lParam))
            *r = TextRect(hwnd, LineHeight(dc.get()));
        return 0;
    }
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

}  // namespace

UINT EditCaretOf(HWND edit)
{
    const EDITSTATE* e = EditFromHandle(edit);
    // 0 when the handle has no edit state.
    return e ? e->caret : 0;
}

void EditKeepNames(HWND edit)
{
    // From then on carried characters go in as typed instead of as "?".
    if (EDITSTATE* e = EditFromHandle(edit))
        e->keepNames = true;
}

bool EditKeepsNames(HWND hwnd)
{
    const EDITSTATE* e = EditFromHandle(hwnd);
    return e && e->keepNames;
}

void ControlsRegisterEdit()
{
    WNDCLASS wc{};
    // CS_DBLCLKS is needed for WM_LBUTTONDBLCLK to arrive.
    wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
    wc.lpfnWndProc = EditWndProc;
    wc.hCursor = LoadCursor(0, IDC_IBEAM);
    wc.lpszClassName = "EDIT";
    RegisterClass(&wc);
}

void ControlsResetForTests()
{
    // Drops every edit's state at once.
    edits.Clear();
}
