// The SCROLLBAR class as a control: arrows at both ends that send WM_VSCROLL (SBS_VERT) or
// WM_HSCROLL to the parent, SB_LINEUP/SB_LINEDOWN while pressed (repeating while held), then
// SB_ENDSCROLL. Win16 packs the position in the low word of lParam and the scroll bar's
// window in the high word.
#include "win16/user/dialog_internal.h"

#include <algorithm>

namespace {

// Window words of a scroll bar.
constexpr INT16 WORD_PART = 0;        // the arrow being pressed: 0 none, 1 up/left, 2 down/right
constexpr INT16 WORD_INSIDE = 2;      // the pointer is still over that arrow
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

WORD PartAt(HWND hwnd, LPARAM lParam)
{
    RECT first, second;
    ArrowRects(hwnd, &first, &second);
    POINT pt = {static_cast<INT16>(LOWORD(lParam)), static_cast<INT16>(HIWORD(lParam))};
    if (PtInRect(&first, pt))
        return 1;
    if (PtInRect(&second, pt))
        return 2;
    return 0;
}

void Scroll(HWND hwnd, WORD code)
{
    HWND parent = GetParent(hwnd);
    if (parent)
        SendMessage(parent, IsVertical(hwnd) ? WM_VSCROLL : WM_HSCROLL, code, MAKELPARAM(0, hwnd));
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
    PaintButton(hdc, first, vertical ? 0 : 2, part == 1 && inside);
    PaintButton(hdc, second, vertical ? 1 : 3, part == 2 && inside);
}

void Release(HWND hwnd)
{
    if (!GetWindowWord(hwnd, WORD_PART))
        return;
    KillTimer(hwnd, kRepeatTimer);
    SetWindowWord(hwnd, WORD_PART, 0);
    SetWindowWord(hwnd, WORD_INSIDE, 0);
    if (GetCapture() == hwnd)
        ReleaseCapture();
    InvalidateRect(hwnd, nullptr, FALSE);
    Scroll(hwnd, SB_ENDSCROLL);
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
        SetTimer(hwnd, kRepeatTimer, kFirstDelay, nullptr);
        Scroll(hwnd, part == 1 ? SB_LINEUP : SB_LINEDOWN);
        return 0;
    }
    case WM_MOUSEMOVE: {
        WORD part = GetWindowWord(hwnd, WORD_PART);
        if (!part)
            return 0;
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
            Scroll(hwnd, part == 1 ? SB_LINEUP : SB_LINEDOWN);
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
    wc.cbWndExtra = 4;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.lpszClassName = "SCROLLBAR";
    RegisterClass(&wc);
}
