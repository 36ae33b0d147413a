// The STATIC class: left, right and centred text, icons named by their text, frames and the
// etched line. Static controls take no input.
#include "win16/user/dialog_internal.h"

#include <algorithm>

namespace {

// Window words of a static control.
constexpr INT16 WORD_FONT = 0;
// The icon handle sits in the second 16-bit window word, right after the font; the class's
// cbWndExtra of 4 bytes holds exactly these two words.
constexpr INT16 WORD_ICON = 2;
// The side of the square an icon is drawn in, and the size an icon static takes when it is created
// with a zero width or height.
constexpr INT16 kIconSize = 32;

// The low five bits of the style pick the control's kind (an icon, a filled rectangle, a frame, a
// text alignment); Paint and PaintText mask the style the same way.
DWORD Kind(HWND hwnd)
{
    return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)) & 0x1F;
}

void LoadNamedIcon(HWND hwnd, LPCSTR name)
{
    // The icon is loaded from the module the control was created for.
    HINSTANCE hInst = static_cast<HINSTANCE>(GetWindowWord(hwnd, GWW_HINSTANCE));
    // A missing icon draws nothing.
    HICON icon = (name && *name) ? LoadIcon(hInst, name) : 0;
    // Overwrites whatever handle the word held, including one set by STM_SETICON.
    SetWindowWord(hwnd, WORD_ICON, icon);
}

// The icon in its 32-pixel square, shrunk when the control is smaller.
void PaintIcon(HWND hwnd, HDC hdc, const RECT& rc)
{
    HICON icon = static_cast<HICON>(GetWindowWord(hwnd, WORD_ICON));
    if (!icon)
        return;
    // rc comes from GetClientRect, so right and bottom are the width and height; a 20x40 control
    // gives a side of 20.
    INT16 side = std::min<INT16>(kIconSize, std::min<INT16>(rc.right, rc.bottom));
    if (side == kIconSize) {
        DrawIcon(hdc, 0, 0, icon);
        return;
    }
    // The icon is drawn full size into an off-screen 32x32 bitmap filled with the button face and
    // then stretched down, so its transparent parts keep the control's background colour.
    HDC mem = CreateCompatibleDC(hdc);
    HBITMAP bitmap = CreateCompatibleBitmap(hdc, kIconSize, kIconSize);
    HGDIOBJ old = SelectObject(mem, bitmap);
    RECT all = {0, 0, kIconSize, kIconSize};
    ControlFill(mem, all, COLOR_BTNFACE);
    DrawIcon(mem, 0, 0, icon);
    StretchBlt(hdc, 0, 0, side, side, mem, 0, 0, kIconSize, kIconSize, SRCCOPY);
    // The old bitmap goes back into the memory DC before the bitmap is deleted, so that the bitmap
    // is no longer selected.
    SelectObject(mem, old);
    DeleteObject(bitmap);
    DeleteDC(mem);
}

void PaintText(HWND hwnd, HDC hdc, const RECT& rc, DWORD style)
{
    char text[1024];
    INT16 n = GetWindowText(hwnd, text, sizeof text);
    // Empty text draws nothing; Paint has already filled the face.
    if (n <= 0)
        return;
    // SS_LEFT and any kind without its own case stay left-aligned and word-wrapped.
    UINT format = DT_WORDBREAK | DT_EXPANDTABS;
    switch (style & 0x1F) {
    case SS_CENTER: format |= DT_CENTER; break;
    case SS_RIGHT: format |= DT_RIGHT; break;
    case SS_SIMPLE:
    // These replace the flags rather than add to them: one left-aligned line with no wrapping.
    case SS_LEFTNOWORDWRAP: format = DT_SINGLELINE | DT_EXPANDTABS; break;
    default: break;
    }
    // Without this, '&' underlines the letter after it instead of showing as itself.
    if (style & SS_NOPREFIX)
        format |= DT_NOPREFIX;
    // A font word of 0 falls back to the system font through ControlFont.
    HGDIOBJ oldFont = SelectObject(hdc, ControlFont(static_cast<HFONT>(GetWindowWord(hwnd, WORD_FONT))));
    SetBkMode(hdc, TRANSPARENT);
    // WM_ENABLE invalidates the control, so this colour follows the enabled state.
    SetTextColor(hdc, GetSysColor(IsWindowEnabled(hwnd) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    // DrawText takes a writable rectangle and rc is const.
    RECT box = rc;
    DrawText(hdc, text, n, &box, format);
    SelectObject(hdc, oldFont);
}

void Paint(HWND hwnd, HDC hdc)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
    // The whole face is filled first because WM_ERASEBKGND erases nothing; every kind draws over
    // this fill.
    ControlFill(hdc, rc, COLOR_BTNFACE);
    const INT16 w = rc.right, h = rc.bottom;
    switch (style & 0x1F) {
    case SS_ICON: PaintIcon(hwnd, hdc, rc); break;
    case SS_BLACKRECT: ControlFill(hdc, rc, COLOR_WINDOWFRAME); break;
    case SS_GRAYRECT: ControlFill(hdc, rc, COLOR_BTNSHADOW); break;
    case SS_WHITERECT: ControlFill(hdc, rc, COLOR_BTNHIGHLIGHT); break;
    case SS_BLACKFRAME:
    case SS_GRAYFRAME:
    case SS_WHITEFRAME: {
        INT16 colour = (style & 0x1F) == SS_BLACKFRAME ? COLOR_WINDOWFRAME
                       : (style & 0x1F) == SS_GRAYFRAME ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT;
        HBRUSH brush = CreateSolidBrush(GetSysColor(colour));
        FrameRect(hdc, &rc, brush);
        DeleteObject(brush);
        break;
    }
    case SS_ETCHEDHORZ:
        // A grey line over a white one: the line looks cut into the face.
        ControlLine(hdc, 0, 0, w, 0, COLOR_BTNSHADOW);
        // A control one pixel high shows only the grey line.
        if (h > 1)
            ControlLine(hdc, 0, 1, w, 1, COLOR_BTNHIGHLIGHT);
        break;
    default: PaintText(hwnd, hdc, rc, style); break;
    }
}

LRESULT StaticWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE: {
        // The window text arrives as lpszName, and an icon static's text names its icon.
        auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
        if (Kind(hwnd) == SS_ICON) {
            LoadNamedIcon(hwnd, cs->lpszName);
            // A zero width or height becomes 32x32, and the position is kept.
            if (cs->cx == 0 || cs->cy == 0)
                SetWindowPos(hwnd, 0, 0, 0, kIconSize, kIconSize, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        return 0;
    }
    case WM_SETTEXT: {
        // The text is stored first, so the icon reload and the repaint see the new text.
        LRESULT r = DefWindowProc(hwnd, msg, wParam, lParam);
        if (Kind(hwnd) == SS_ICON)
            LoadNamedIcon(hwnd, reinterpret_cast<LPCSTR>(lParam));
        InvalidateRect(hwnd, nullptr, TRUE);
        return r;
    }
    case WM_SETFONT:
        // The low word of lParam asks for a redraw with the new font.
        SetWindowWord(hwnd, WORD_FONT, wParam);
        if (LOWORD(lParam))
            InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT: return GetWindowWord(hwnd, WORD_FONT);
    case STM_SETICON: {
        HICON old = static_cast<HICON>(GetWindowWord(hwnd, WORD_ICON));
        SetWindowWord(hwnd, WORD_ICON, wParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        // The caller gets the previous icon handle back.
        return old;
    }
    case STM_GETICON: return GetWindowWord(hwnd, WORD_ICON);
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_ERASEBKGND: return 1;   // the paint fills the whole control
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        Paint(hwnd, hdc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_GETDLGCODE: return DLGC_STATIC;
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

}  // namespace

// CS_GLOBALCLASS lets every module create STATIC controls; no background brush is set because
// Paint fills the face itself.
void ControlsRegisterStatic()
{
    WNDCLASS wc{};
    wc.style = CS_GLOBALCLASS;
    wc.lpfnWndProc = StaticWndProc;
    wc.cbWndExtra = 4;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.lpszClassName = "STATIC";
    RegisterClass(&wc);
}
