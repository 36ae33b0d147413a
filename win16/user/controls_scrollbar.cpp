// The SCROLLBAR class as a control: arrows at both ends that send WM_VSCROLL (SBS_VERT) or
// WM_HSCROLL to the parent, SB_LINEUP/SB_LINEDOWN while pressed (repeating while held), then
// SB_ENDSCROLL. Win16 packs the position in the low word of lParam and the scroll bar's
// window in the high word. With a range (SetScrollRange, min < max) it has a thumb between the
// arrows: a click beside it pages (SB_PAGEUP/SB_PAGEDOWN, repeating), dragging it sends
// SB_THUMBTRACK and at the release SB_THUMBPOSITION with the position it stands for.
#include "win16/user/dialog_internal.h"

#include <algorithm>

namespace {

// Window words of a scroll bar.
constexpr INT16 WORD_PART = 0;        // the part being pressed: a PART_ value
constexpr INT16 WORD_INSIDE = 2;      // the pointer is still over that part
constexpr INT16 WORD_MIN = 4;         // the range; no thumb while min >= max
constexpr INT16 WORD_MAX = 6;
constexpr INT16 WORD_POS = 8;
constexpr INT16 WORD_GRAB = 10;       // while dragging: where in the thumb the pointer holds it
constexpr INT16 kWords = 12;
enum : WORD { PART_NONE, PART_FIRST, PART_SECOND, PART_PAGEFIRST, PART_PAGESECOND, PART_THUMB };
constexpr UINT kRepeatTimer = 1;
constexpr UINT kFirstDelay = 400, kRepeatDelay = 50;

bool IsVertical(HWND hwnd)
{
    return (static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)) & SBS_VERT) != 0;
}

// The two arrow buttons; they share a scroll bar shorter than two squares.
void ArrowRects(HWND hwnd, RECT* first, RECT* second)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    if (IsVertical(hwnd)) {
        INT16 side = std::min<INT16>(rc.right, static_cast<INT16>(rc.bottom / 2));
        *first = {0, 0, rc.right, side};
        *second = {0, static_cast<INT16>(rc.bottom - side), rc.right, rc.bottom};
    } else {
        INT16 side = std::min<INT16>(rc.bottom, static_cast<INT16>(rc.right / 2));
        *first = {0, 0, side, rc.bottom};
        *second = {static_cast<INT16>(rc.right - side), 0, rc.right, rc.bottom};
    }
}

INT16 Word(HWND hwnd, INT16 index)
{
    return static_cast<INT16>(GetWindowWord(hwnd, index));
}

bool HasThumb(HWND hwnd)
{
    return Word(hwnd, WORD_MIN) < Word(hwnd, WORD_MAX);
}

// Along the bar: the room between the arrows and the thumb's square in it.
INT16 Along(HWND hwnd, POINT pt)
{
    return IsVertical(hwnd) ? pt.y : pt.x;
}

void Track(HWND hwnd, INT16* start, INT16* length, INT16* side)
{
    RECT first, second;
    ArrowRects(hwnd, &first, &second);
    const bool vertical = IsVertical(hwnd);
    *side = static_cast<INT16>(vertical ? first.bottom - first.top : first.right - first.left);
    *start = vertical ? first.bottom : first.right;
    *length = static_cast<INT16>((vertical ? second.top : second.left) - *start);
}

// The thumb's square, empty without a range or room for it.
RECT ThumbRect(HWND hwnd)
{
    INT16 start, length, side;
    Track(hwnd, &start, &length, &side);
    if (!HasThumb(hwnd) || length < side)
        return RECT{0, 0, 0, 0};
    const long span = Word(hwnd, WORD_MAX) - Word(hwnd, WORD_MIN);
    const INT16 at = static_cast<INT16>(start + (length - side) * (Word(hwnd, WORD_POS) - Word(hwnd, WORD_MIN)) / span);
    RECT rc;
    GetClientRect(hwnd, &rc);
    if (IsVertical(hwnd))
        return RECT{0, at, rc.right, static_cast<INT16>(at + side)};
    return RECT{at, 0, static_cast<INT16>(at + side), rc.bottom};
}

// The position a thumb whose leading edge stands at `edge` means.
INT16 PositionAt(HWND hwnd, INT16 edge)
{
    INT16 start, length, side;
    Track(hwnd, &start, &length, &side);
    const INT16 lo = Word(hwnd, WORD_MIN), hi = Word(hwnd, WORD_MAX);
    if (length <= side)
        return lo;
    const long room = length - side;
    const long offset = std::clamp<long>(edge - start, 0, room);
    return static_cast<INT16>(lo + ((hi - lo) * offset + room / 2) / room);
}

WORD PartAt(HWND hwnd, LPARAM lParam)
{
    RECT first, second;
    ArrowRects(hwnd, &first, &second);
    POINT pt = {static_cast<INT16>(LOWORD(lParam)), static_cast<INT16>(HIWORD(lParam))};
    if (PtInRect(&first, pt))
        return PART_FIRST;
    if (PtInRect(&second, pt))
        return PART_SECOND;
    const RECT thumb = ThumbRect(hwnd);
    if (IsRectEmpty(&thumb))
        return PART_NONE;
    if (PtInRect(&thumb, pt))
        return PART_THUMB;
    return Along(hwnd, pt) < (IsVertical(hwnd) ? thumb.top : thumb.left) ? PART_PAGEFIRST : PART_PAGESECOND;
}

// What holding a part down repeats.
WORD CodeOf(WORD part)
{
    switch (part) {
    case PART_FIRST: return SB_LINEUP;
    case PART_SECOND: return SB_LINEDOWN;
    case PART_PAGEFIRST: return SB_PAGEUP;
    case PART_PAGESECOND: return SB_PAGEDOWN;
    default: return SB_ENDSCROLL;
    }
}

void Scroll(HWND hwnd, WORD code, INT16 pos = 0)
{
    HWND parent = GetParent(hwnd);
    if (parent)
        SendMessage(parent, IsVertical(hwnd) ? WM_VSCROLL : WM_HSCROLL, code, MAKELPARAM(static_cast<WORD>(pos), hwnd));
}

// A filled triangle pointing up, down, left or right, centred in r.
void Arrow(HDC hdc, const RECT& r, int direction, bool pressed)
{
    INT16 cx = static_cast<INT16>((r.left + r.right) / 2 + (pressed ? 1 : 0));
    INT16 cy = static_cast<INT16>((r.top + r.bottom) / 2 + (pressed ? 1 : 0));
    INT16 size = static_cast<INT16>(std::max(1, std::min(r.right - r.left, r.bottom - r.top) / 4));
    for (INT16 i = 0; i < size; ++i) {
        switch (direction) {
        case 0:   // up
            ControlLine(hdc, static_cast<INT16>(cx - i), static_cast<INT16>(cy - size / 2 + i),
                        static_cast<INT16>(cx + i + 1), static_cast<INT16>(cy - size / 2 + i), COLOR_BTNTEXT);
            break;
        case 1:   // down
            ControlLine(hdc, static_cast<INT16>(cx - i), static_cast<INT16>(cy + size / 2 - i),
                        static_cast<INT16>(cx + i + 1), static_cast<INT16>(cy + size / 2 - i), COLOR_BTNTEXT);
            break;
        case 2:   // left
            ControlLine(hdc, static_cast<INT16>(cx - size / 2 + i), static_cast<INT16>(cy - i),
                        static_cast<INT16>(cx - size / 2 + i), static_cast<INT16>(cy + i + 1), COLOR_BTNTEXT);
            break;
        default:  // right
            ControlLine(hdc, static_cast<INT16>(cx + size / 2 - i), static_cast<INT16>(cy - i),
                        static_cast<INT16>(cx + size / 2 - i), static_cast<INT16>(cy + i + 1), COLOR_BTNTEXT);
            break;
        }
    }
}

void PaintButton(HDC hdc, RECT r, int direction, bool pressed)
{
    ControlFill(hdc, r, COLOR_BTNFACE);
    HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_WINDOWFRAME));
    FrameRect(hdc, &r, frame);
    DeleteObject(frame);
    InflateRect(&r, -1, -1);
    if (r.right - r.left >= 4 && r.bottom - r.top >= 4)
        ControlRaisedEdge(hdc, r, pressed);
    Arrow(hdc, r, direction, pressed);
}

}  // namespace

void ControlScrollArrow(HDC hdc, RECT r, int direction, bool pressed)
{
    PaintButton(hdc, r, direction, pressed);
}

namespace {

void Paint(HWND hwnd, HDC hdc)
{
    RECT rc, first, second;
    GetClientRect(hwnd, &rc);
    ArrowRects(hwnd, &first, &second);
    ControlFill(hdc, rc, COLOR_SCROLLBAR);
    WORD part = GetWindowWord(hwnd, WORD_PART);
    bool inside = GetWindowWord(hwnd, WORD_INSIDE) != 0;
    bool vertical = IsVertical(hwnd);
    PaintButton(hdc, first, vertical ? 0 : 2, part == PART_FIRST && inside);
    PaintButton(hdc, second, vertical ? 1 : 3, part == PART_SECOND && inside);
    RECT thumb = ThumbRect(hwnd);
    if (!IsRectEmpty(&thumb)) {
        ControlFill(hdc, thumb, COLOR_BTNFACE);
        HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_WINDOWFRAME));
        FrameRect(hdc, &thumb, frame);
        DeleteObject(frame);
        InflateRect(&thumb, -1, -1);
        if (thumb.right - thumb.left >= 4 && thumb.bottom - thumb.top >= 4)
            ControlRaisedEdge(hdc, thumb, false);
    }
}

void Release(HWND hwnd)
{
    const WORD part = GetWindowWord(hwnd, WORD_PART);
    if (!part)
        return;
    KillTimer(hwnd, kRepeatTimer);
    SetWindowWord(hwnd, WORD_PART, 0);
    SetWindowWord(hwnd, WORD_INSIDE, 0);
    if (GetCapture() == hwnd)
        ReleaseCapture();
    InvalidateRect(hwnd, nullptr, FALSE);
    if (part == PART_THUMB)
        Scroll(hwnd, SB_THUMBPOSITION, Word(hwnd, WORD_POS));
    Scroll(hwnd, SB_ENDSCROLL);
}

// The thumb follows the pointer; the owner hears where it stands and sets the position.
void Drag(HWND hwnd, LPARAM lParam)
{
    POINT pt = {static_cast<INT16>(LOWORD(lParam)), static_cast<INT16>(HIWORD(lParam))};
    const INT16 pos = PositionAt(hwnd, static_cast<INT16>(Along(hwnd, pt) - Word(hwnd, WORD_GRAB)));
    if (pos == Word(hwnd, WORD_POS))
        return;
    SetWindowWord(hwnd, WORD_POS, static_cast<WORD>(pos));
    InvalidateRect(hwnd, nullptr, FALSE);
    Scroll(hwnd, SB_THUMBTRACK, pos);
}

LRESULT ScrollBarWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_ERASEBKGND: return 1;
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, FALSE); return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        Paint(hwnd, hdc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        WORD part = PartAt(hwnd, lParam);
        if (!part)
            return 0;
        SetWindowWord(hwnd, WORD_PART, part);
        SetWindowWord(hwnd, WORD_INSIDE, 1);
        SetCapture(hwnd);
        InvalidateRect(hwnd, nullptr, FALSE);
        if (part == PART_THUMB) {
            const RECT thumb = ThumbRect(hwnd);
            POINT pt = {static_cast<INT16>(LOWORD(lParam)), static_cast<INT16>(HIWORD(lParam))};
            SetWindowWord(hwnd, WORD_GRAB,
                          static_cast<WORD>(Along(hwnd, pt) - (IsVertical(hwnd) ? thumb.top : thumb.left)));
            return 0;
        }
        SetTimer(hwnd, kRepeatTimer, kFirstDelay, nullptr);
        Scroll(hwnd, CodeOf(part));
        return 0;
    }
    case WM_MOUSEMOVE: {
        WORD part = GetWindowWord(hwnd, WORD_PART);
        if (!part)
            return 0;
        if (part == PART_THUMB) {
            Drag(hwnd, lParam);
            return 0;
        }
        WORD inside = PartAt(hwnd, lParam) == part ? 1 : 0;
        if (inside != GetWindowWord(hwnd, WORD_INSIDE)) {
            SetWindowWord(hwnd, WORD_INSIDE, inside);
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        return 0;
    }
    case WM_TIMER: {
        // Held down: the line steps repeat.
        WORD part = GetWindowWord(hwnd, WORD_PART);
        if (wParam != kRepeatTimer || !part)
            return 0;
        SetTimer(hwnd, kRepeatTimer, kRepeatDelay, nullptr);
        if (GetWindowWord(hwnd, WORD_INSIDE))
            Scroll(hwnd, CodeOf(part));
        return 0;
    }
    case WM_LBUTTONUP: Release(hwnd); return 0;
    case WM_KEYDOWN:
        if (wParam == VK_UP || wParam == VK_LEFT)
            Scroll(hwnd, SB_LINEUP);
        else if (wParam == VK_DOWN || wParam == VK_RIGHT)
            Scroll(hwnd, SB_LINEDOWN);
        else
            return 0;
        Scroll(hwnd, SB_ENDSCROLL);
        return 0;
    case WM_DESTROY: KillTimer(hwnd, kRepeatTimer); return 0;
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

}  // namespace

void ControlsRegisterScrollBar()
{
    WNDCLASS wc{};
    wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
    wc.lpfnWndProc = ScrollBarWndProc;
    wc.cbWndExtra = kWords;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.lpszClassName = "SCROLLBAR";
    RegisterClass(&wc);
}

// The range and position of a scroll bar control (SB_CTL); the window's own bars are not kept.
void SetScrollRange(HWND hwnd, INT16 bar, INT16 minPos, INT16 maxPos, BOOL redraw)
{
    if (bar != SB_CTL || !IsWindow(hwnd))
        return;
    SetWindowWord(hwnd, WORD_MIN, static_cast<WORD>(minPos));
    SetWindowWord(hwnd, WORD_MAX, static_cast<WORD>(maxPos));
    const INT16 pos = std::clamp<INT16>(Word(hwnd, WORD_POS), minPos, std::max(minPos, maxPos));
    SetWindowWord(hwnd, WORD_POS, static_cast<WORD>(pos));
    if (redraw)
        InvalidateRect(hwnd, nullptr, FALSE);
}

void GetScrollRange(HWND hwnd, INT16 bar, INT16* minPos, INT16* maxPos)
{
    const bool ok = bar == SB_CTL && IsWindow(hwnd);
    if (minPos)
        *minPos = ok ? Word(hwnd, WORD_MIN) : 0;
    if (maxPos)
        *maxPos = ok ? Word(hwnd, WORD_MAX) : 0;
}

// The previous position; a position outside the range is taken as its nearest end.
INT16 SetScrollPos(HWND hwnd, INT16 bar, INT16 pos, BOOL redraw)
{
    if (bar != SB_CTL || !IsWindow(hwnd))
        return 0;
    const INT16 old = Word(hwnd, WORD_POS);
    const INT16 lo = Word(hwnd, WORD_MIN), hi = std::max(lo, Word(hwnd, WORD_MAX));
    SetWindowWord(hwnd, WORD_POS, static_cast<WORD>(std::clamp(pos, lo, hi)));
    if (redraw && old != Word(hwnd, WORD_POS))
        InvalidateRect(hwnd, nullptr, FALSE);
    return old;
}

INT16 GetScrollPos(HWND hwnd, INT16 bar)
{
    return bar == SB_CTL && IsWindow(hwnd) ? Word(hwnd, WORD_POS) : 0;
}
