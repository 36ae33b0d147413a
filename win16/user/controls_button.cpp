// The BUTTON class: push and default push buttons, check boxes, radio buttons (with their
// automatic kinds) and group boxes. A click or Space sends BN_CLICKED to the parent, after an
// automatic kind has changed its check.
#include "win16/user/dialog_internal.h"

#include <algorithm>

namespace {

// Window words of a button.
constexpr INT16 WORD_FONT = 0;
// The font handle sits in the word at offset 0 and the state word at offset 2; cbWndExtra of 4
// bytes holds exactly these two words.
constexpr INT16 WORD_STATE = 2;

// State bits; the low two are the check (BM_GETCHECK), as BM_GETSTATE reports them.
constexpr WORD STATE_CHECK = 0x0003;
// Set while the mouse is held inside the button, while Space is held, or by BM_SETSTATE; it draws
// the sunken look and shifts the label by one pixel.
constexpr WORD STATE_PRESSED = 0x0004;
// Set on WM_SETFOCUS and cleared on WM_KILLFOCUS; it draws the focus rectangle, and on push
// buttons the thick border through LooksDefault.
constexpr WORD STATE_FOCUS = 0x0008;
// Only EndTracking clears this bit, and it releases the capture taken on button-down at the same
// time.
constexpr WORD STATE_TRACKING = 0x0010;   // the mouse is captured since a button-down
// Auto-repeated key-downs see this bit and are ignored, and a key-up only clicks when this button
// saw the matching key-down.
constexpr WORD STATE_SPACE = 0x0020;      // Space is held

// Side in pixels of the check box or radio circle; PaintCheck shrinks it to the client height when
// that is smaller.
constexpr INT16 kBoxSize = 13;

DWORD Kind(HWND hwnd)
{
    // The low four style bits select the kind, and BM_SETSTYLE replaces only those bits.
    return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)) & 0x0F;
}

WORD State(HWND hwnd)
{
    return GetWindowWord(hwnd, WORD_STATE);
}

void SetState(HWND hwnd, WORD state, bool redraw = true)
{
    // Returning on an unchanged state keeps repeated mouse moves over the same area from
    // invalidating again.
    if (State(hwnd) == state)
        return;
    SetWindowWord(hwnd, WORD_STATE, state);
    // Invalidation does not erase; WM_ERASEBKGND returns 1, so the paint routines draw over the
    // old pixels.
    if (redraw)
        InvalidateRect(hwnd, nullptr, FALSE);
}

bool IsRadio(DWORD kind)
{
    return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON;
}

bool IsPush(DWORD kind)
{
    return kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON;
}

// The thick border marks the button Enter presses: the focused push button, else the
// dialog's default one while no other push button has the focus.
bool LooksDefault(HWND hwnd)
{
    if (State(hwnd) & STATE_FOCUS)
        return true;
    if (Kind(hwnd) != BS_DEFPUSHBUTTON)
        return false;
    HWND focus = GetFocus();
    // A focused push button among the same parent's children takes the border from the default
    // one; focus on a non-push control, on another parent's child or nowhere leaves it on the
    // default button.
    return !(focus && focus != hwnd && GetParent(focus) == GetParent(hwnd) && ControlIsPushButton(focus));
}

// The default button's border follows the focus between push buttons.
void RedrawDefaultButtons(HWND hwnd)
{
    HWND parent = GetParent(hwnd);
    // Every sibling push button is repainted so that stale thick borders go. The button itself
    // repaints through SetState when its focus bit changes.
    for (HWND child = parent ? GetWindow(parent, GW_CHILD) : 0; child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (child != hwnd && ControlIsPushButton(child))
            InvalidateRect(child, nullptr, FALSE);
    }
}

void CheckedMark(HDC hdc, INT16 x, INT16 y)
{
    // A tick three pixels thick.
    for (INT16 i = 0; i < 3; ++i) {
        // Each pass draws the two strokes one pixel lower: down from (x, y+2) to (x+2, y+4), then
        // up to (x+7, y-1).
        ControlLine(hdc, x, static_cast<INT16>(y + 2 + i), static_cast<INT16>(x + 2), static_cast<INT16>(y + 4 + i),
                    COLOR_WINDOWTEXT);
        ControlLine(hdc, static_cast<INT16>(x + 2), static_cast<INT16>(y + 4 + i), static_cast<INT16>(x + 7),
                    static_cast<INT16>(y - 1 + i), COLOR_WINDOWTEXT);
    }
}

void PaintLabel(HWND hwnd, HDC hdc, RECT box, UINT format, bool focusRect)
{
    // The label holds up to 255 characters; longer text is cut by GetWindowText.
    char text[256];
    INT16 n = GetWindowText(hwnd, text, sizeof text);
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, GetSysColor(IsWindowEnabled(hwnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    if (n > 0)
        DrawText(hdc, text, n, &box, format | DT_SINGLELINE | DT_VCENTER);
    // The focus rectangle hugs the measured text. Example: a box 80 wide with text 40 wide and
    // DT_CENTER gives left = 20, so the rectangle spans x 18 to 62, with one pixel above and below
    // the text.
    if (focusRect && n > 0) {
        RECT extent = box;
        DrawText(hdc, text, n, &extent, DT_CALCRECT | DT_SINGLELINE);
        INT16 w = static_cast<INT16>(extent.right - extent.left), h = static_cast<INT16>(extent.bottom - extent.top);
        INT16 left = (format & DT_CENTER) ? static_cast<INT16>(box.left + (box.right - box.left - w) / 2) : box.left;
        INT16 top = static_cast<INT16>(box.top + (box.bottom - box.top - h) / 2);
        RECT focus = {static_cast<INT16>(left - 2), static_cast<INT16>(top - 1), static_cast<INT16>(left + w + 2),
                      static_cast<INT16>(top + h + 1)};
        DrawFocusRect(hdc, &focus);
    }
}

void PaintPush(HWND hwnd, HDC hdc, RECT rc, WORD state)
{
    bool pressed = (state & STATE_PRESSED) != 0;
    ControlFill(hdc, rc, COLOR_BTNFACE);
    HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_WINDOWFRAME));
    FrameRect(hdc, &rc, frame);
    InflateRect(&rc, -1, -1);
    // A button that looks default gets a second black frame, so its face and label shrink one more
    // pixel on each side.
    if (LooksDefault(hwnd)) {
        FrameRect(hdc, &rc, frame);
        InflateRect(&rc, -1, -1);
    }
    DeleteObject(frame);
    ControlRaisedEdge(hdc, rc, pressed);
    RECT label = rc;
    // The label is inset 3 pixels across and 2 down.
    InflateRect(&label, -3, -2);
    if (pressed)
        OffsetRect(&label, 1, 1);
    PaintLabel(hwnd, hdc, label, DT_CENTER, (state & STATE_FOCUS) != 0);
}

void PaintCheck(HWND hwnd, HDC hdc, RECT rc, WORD state, bool radio)
{
    ControlFill(hdc, rc, COLOR_BTNFACE);
    // The box is at most 13 pixels and centred vertically: a client 20 high gives side 13 and top
    // 3, one 10 high gives side 10 and top 0.
    INT16 side = std::min<INT16>(kBoxSize, rc.bottom);
    INT16 top = static_cast<INT16>((rc.bottom - side) / 2);
    RECT box = {0, top, side, static_cast<INT16>(top + side)};
    bool pressed = (state & STATE_PRESSED) != 0;
    if (radio) {
        // While pressed, the circle is filled with the button face instead of the window colour,
        // as the square box is below.
        HBRUSH fill = CreateSolidBrush(GetSysColor(pressed ? COLOR_BTNFACE : COLOR_WINDOW));
        HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
        HGDIOBJ oldBrush = SelectObject(hdc, fill), oldPen = SelectObject(hdc, pen);
        Ellipse(hdc, box.left, box.top, box.right, box.bottom);
        SelectObject(hdc, oldPen);
        SelectObject(hdc, oldBrush);
        DeleteObject(pen);
        DeleteObject(fill);
        if (state & STATE_CHECK) {
            HBRUSH dot = CreateSolidBrush(GetSysColor(COLOR_WINDOWTEXT));
            HGDIOBJ old = SelectObject(hdc, dot);
            // The null pen keeps the dot without an outline; the dot is inset 4 pixels from the
            // top-left and 3 from the bottom-right of the circle.
            HGDIOBJ oldNull = SelectObject(hdc, GetStockObject(NULL_PEN));
            Ellipse(hdc, static_cast<INT16>(box.left + 4), static_cast<INT16>(box.top + 4),
                    static_cast<INT16>(box.right - 3), static_cast<INT16>(box.bottom - 3));
            SelectObject(hdc, oldNull);
            SelectObject(hdc, old);
            DeleteObject(dot);
        }
    } else {
        RECT inner = box;
        InflateRect(&inner, -2, -2);
        ControlFill(hdc, inner, pressed ? COLOR_BTNFACE : COLOR_WINDOW);
        ControlSunkenEdge(hdc, box);
        // Any nonzero check, 1 or 2, draws the same tick.
        if (state & STATE_CHECK)
            CheckedMark(hdc, static_cast<INT16>(box.left + 3), static_cast<INT16>(box.top + 4));
    }
    // The label starts 5 pixels right of the box and keeps a 2-pixel right margin only when it is
    // wider than 4 pixels.
    RECT label = {static_cast<INT16>(side + 5), 0, rc.right, rc.bottom};
    if (label.right - label.left > 4)
        label.right = static_cast<INT16>(label.right - 2);
    PaintLabel(hwnd, hdc, label, DT_LEFT, (state & STATE_FOCUS) != 0);
}

void PaintGroupBox(HWND hwnd, HDC hdc, RECT rc)
{
    // Only the frame and the title: the controls of the group lie inside.
    TEXTMETRIC tm{};
    GetTextMetrics(hdc, &tm);
    // The top line runs at half the font height, so it passes through the middle of the title.
    // Each shadow line has a highlight line one pixel inside it, or outside on the right and
    // bottom edges.
    INT16 top = static_cast<INT16>(tm.tmHeight / 2);
    INT16 r = static_cast<INT16>(rc.right - 1), b = static_cast<INT16>(rc.bottom - 1);
    ControlLine(hdc, 0, top, static_cast<INT16>(r - 1), top, COLOR_BTNSHADOW);
    ControlLine(hdc, 0, top, 0, static_cast<INT16>(b - 1), COLOR_BTNSHADOW);
    ControlLine(hdc, 0, static_cast<INT16>(b - 1), static_cast<INT16>(r - 1), static_cast<INT16>(b - 1),
                COLOR_BTNSHADOW);
    ControlLine(hdc, static_cast<INT16>(r - 1), top, static_cast<INT16>(r - 1), static_cast<INT16>(b - 1),
                COLOR_BTNSHADOW);
    ControlLine(hdc, 1, static_cast<INT16>(top + 1), static_cast<INT16>(r - 2), static_cast<INT16>(top + 1),
                COLOR_BTNHIGHLIGHT);
    ControlLine(hdc, 1, static_cast<INT16>(top + 1), 1, static_cast<INT16>(b - 1), COLOR_BTNHIGHLIGHT);
    ControlLine(hdc, 0, b, r, b, COLOR_BTNHIGHLIGHT);
    ControlLine(hdc, r, top, r, static_cast<INT16>(b + 1), COLOR_BTNHIGHLIGHT);

    char text[256];
    INT16 n = GetWindowText(hwnd, text, sizeof text);
    if (n <= 0)
        return;
    RECT extent = {0, 0, rc.right, rc.bottom};
    DrawText(hdc, text, n, &extent, DT_CALCRECT | DT_SINGLELINE);
    // The title band starts at x 6 and is the text width plus 4, but never past rc.right - 6.
    // Example: text 50 wide in a box 200 wide gives right = min(194, 60) = 60. The band is filled
    // with the face colour to blank the frame under the text.
    RECT title = {6, 0, static_cast<INT16>(std::min<INT16>(rc.right - 6, 6 + extent.right + 4)), tm.tmHeight};
    ControlFill(hdc, title, COLOR_BTNFACE);
    title.left = static_cast<INT16>(title.left + 2);
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, GetSysColor(IsWindowEnabled(hwnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    DrawText(hdc, text, n, &title, DT_LEFT | DT_SINGLELINE);
}

void Paint(HWND hwnd, HDC hdc)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    // The control's font is selected for every kind, so GetTextMetrics and DrawText measure with
    // it; it is put back after painting.
    HGDIOBJ oldFont = SelectObject(hdc, ControlFont(static_cast<HFONT>(GetWindowWord(hwnd, WORD_FONT))));
    WORD state = State(hwnd);
    switch (Kind(hwnd)) {
    case BS_PUSHBUTTON:
    case BS_DEFPUSHBUTTON:
    case BS_USERBUTTON:
    // User and owner-draw buttons are painted here the same way as push buttons.
    case BS_OWNERDRAW: PaintPush(hwnd, hdc, rc, state); break;
    case BS_GROUPBOX: PaintGroupBox(hwnd, hdc, rc); break;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: PaintCheck(hwnd, hdc, rc, state, true); break;
    // Check boxes, three-state boxes and any other kind value fall through to the square box.
    default: PaintCheck(hwnd, hdc, rc, state, false); break;
    }
    SelectObject(hdc, oldFont);
}

// Push buttons answer with the push-button flags, which ControlIsPushButton tests; radio buttons
// answer with DLGC_RADIOBUTTON, which ButtonClick uses to find the other members of a group.
LRESULT DlgCode(HWND hwnd)
{
    switch (Kind(hwnd)) {
    case BS_DEFPUSHBUTTON: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case BS_PUSHBUTTON: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case BS_GROUPBOX: return DLGC_STATIC;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: return DLGC_BUTTON | DLGC_RADIOBUTTON;
    default: return DLGC_BUTTON;
    }
}

void SetCheck(HWND hwnd, WORD check)
{
    DWORD kind = Kind(hwnd);
    if (IsPush(kind) || kind == BS_GROUPBOX)
        return;
    // The check is clamped to the kind's range: BM_SETCHECK with 5 gives 1 on a check box and 2 on
    // a three-state box.
    WORD max = (kind == BS_3STATE || kind == BS_AUTO3STATE) ? 2 : 1;
    check = std::min(check, max);
    SetState(hwnd, static_cast<WORD>((State(hwnd) & ~STATE_CHECK) | check));
    // The checked radio button of a group is the one Tab stops at.
    if (IsRadio(kind)) {
        DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
        // Only a checked radio button keeps WS_TABSTOP. The style changes without a redraw, since
        // it changes no pixels.
        style = check ? (style | WS_TABSTOP) : (style & ~WS_TABSTOP);
        SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG>(style));
    }
}

void EndTracking(HWND hwnd)
{
    WORD state = State(hwnd);
    // This does nothing unless tracking. It clears the pressed look and releases the capture only
    // if this button still holds it.
    if (state & STATE_TRACKING) {
        SetState(hwnd, static_cast<WORD>(state & ~(STATE_TRACKING | STATE_PRESSED)));
        if (GetCapture() == hwnd)
            ReleaseCapture();
    }
}

LRESULT ButtonWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    // The state starts at zero: unchecked, not pressed, not focused.
    case WM_CREATE: SetWindowWord(hwnd, WORD_STATE, 0); return 0;
    case WM_GETDLGCODE: return DlgCode(hwnd);
    case WM_SETFONT:
        // The font handle is stored in window word 0; a nonzero low word of lParam asks for a
        // redraw.
        SetWindowWord(hwnd, WORD_FONT, wParam);
        if (LOWORD(lParam))
            InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_GETFONT: return GetWindowWord(hwnd, WORD_FONT);
    case WM_SETTEXT: {
        // The default procedure stores the text, and the button is then repainted with the new
        // label.
        LRESULT r = DefWindowProc(hwnd, msg, wParam, lParam);
        InvalidateRect(hwnd, nullptr, FALSE);
        return r;
    }
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, FALSE); return 0;
    // Returning nonzero reports the background as erased, so nothing is cleared before WM_PAINT.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        Paint(hwnd, hdc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_SETFOCUS:
        SetState(hwnd, static_cast<WORD>(State(hwnd) | STATE_FOCUS));
        if (IsPush(Kind(hwnd)))
            RedrawDefaultButtons(hwnd);
        return 0;
    case WM_KILLFOCUS:
        // Losing the focus in the middle of a drag or while Space is held cancels without a click.
        EndTracking(hwnd);
        SetState(hwnd, static_cast<WORD>(State(hwnd) & ~(STATE_FOCUS | STATE_SPACE | STATE_PRESSED)));
        if (IsPush(Kind(hwnd)))
            RedrawDefaultButtons(hwnd);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // Group boxes take neither the focus nor the capture from a click.
        if (Kind(hwnd) == BS_GROUPBOX)
            return 0;
        if (GetFocus() != hwnd)
            SetFocus(hwnd);
        // The capture makes the button-up arrive even outside the button, so tracking always ends.
        SetCapture(hwnd);
        SetState(hwnd, static_cast<WORD>(State(hwnd) | STATE_TRACKING | STATE_PRESSED));
        return 0;
    case WM_MOUSEMOVE: {
        WORD state = State(hwnd);
        if (!(state & STATE_TRACKING))
            return 0;
        RECT rc;
        GetClientRect(hwnd, &rc);
        // The coordinates are read as signed 16-bit values, so a point left of or above the button
        // is negative and falls outside the client rectangle.
        POINT pt = {static_cast<INT16>(LOWORD(lParam)), static_cast<INT16>(HIWORD(lParam))};
        state = PtInRect(&rc, pt) ? (state | STATE_PRESSED) : (state & ~STATE_PRESSED);
        SetState(hwnd, state);
        return 0;
    }
    case WM_LBUTTONUP: {
        WORD state = State(hwnd);
        if (!(state & STATE_TRACKING))
            return 0;
        RECT rc;
        GetClientRect(hwnd, &rc);
        POINT pt = {static_cast<INT16>(LOWORD(lParam)), static_cast<INT16>(HIWORD(lParam))};
        // Tracking ends before the click, so a BN_CLICKED handler sees the button released; the
        // click only counts when the release is inside.
        EndTracking(hwnd);
        if (PtInRect(&rc, pt))
            ButtonClick(hwnd);
        return 0;
    }
    case WM_KEYDOWN:
        if (wParam == VK_SPACE && Kind(hwnd) != BS_GROUPBOX && !(State(hwnd) & STATE_SPACE))
            SetState(hwnd, static_cast<WORD>(State(hwnd) | STATE_SPACE | STATE_PRESSED));
        return 0;
    case WM_KEYUP:
        if (wParam == VK_SPACE && (State(hwnd) & STATE_SPACE)) {
            SetState(hwnd, static_cast<WORD>(State(hwnd) & ~(STATE_SPACE | STATE_PRESSED)));
            ButtonClick(hwnd);
        }
        return 0;
    case WM_CHAR: return 0;   // Space acts on key up; no character is wanted
    case BM_GETCHECK: return State(hwnd) & STATE_CHECK;
    case BM_SETCHECK: SetCheck(hwnd, wParam); return 0;
    // The tracking and Space bits are masked out, so callers see only the check, pressed and focus
    // bits.
    case BM_GETSTATE: return State(hwnd) & (STATE_CHECK | STATE_PRESSED | STATE_FOCUS);
    case BM_SETSTATE: {
        WORD state = State(hwnd);
        // Only the pressed look changes; a nonzero wParam sets it, and the check and focus are
        // left as they are.
        SetState(hwnd, wParam ? (state | STATE_PRESSED) : (state & ~STATE_PRESSED));
        return 0;
    }
    case BM_SETSTYLE: {
        DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
        // Only the kind bits are replaced, and the check state is kept.
        SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG>((style & ~0x0FUL) | (wParam & 0x0F)));
        if (LOWORD(lParam))
            InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    }
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

}  // namespace

bool ControlIsPushButton(HWND hwnd)
{
    // This works for any window that answers WM_GETDLGCODE with the push-button flags, not only
    // buttons of this class.
    return (SendMessage(hwnd, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
}

void ButtonClick(HWND hwnd)
{
    switch (Kind(hwnd)) {
    case BS_GROUPBOX: return;
    case BS_AUTOCHECKBOX: SetCheck(hwnd, (State(hwnd) & STATE_CHECK) ? 0 : 1); break;
    // A three-state box cycles 0 → 1 → 2 → 0.
    case BS_AUTO3STATE: SetCheck(hwnd, static_cast<WORD>(((State(hwnd) & STATE_CHECK) + 1) % 3)); break;
    case BS_AUTORADIOBUTTON: {
        // Checks itself and clears the other radio buttons of its group.
        HWND parent = GetParent(hwnd);
        SetCheck(hwnd, 1);
        // GetNextDlgGroupItem wraps around the group, so the loop stops when it returns to this
        // button or gets null. Any radio button in the group is cleared, whether automatic or not.
        for (HWND other = GetNextDlgGroupItem(parent, hwnd, FALSE); other && other != hwnd;
             other = GetNextDlgGroupItem(parent, other, FALSE)) {
            if (SendMessage(other, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)
                SendMessage(other, BM_SETCHECK, 0, 0);
        }
        break;
    }
    default: break;
    }
    // The parent is notified after the check changes, so BM_GETCHECK in its handler reads the new
    // value.
    ControlNotify(hwnd, BN_CLICKED);
}

void ControlsRegisterButton()
{
    WNDCLASS wc{};
    // CS_DBLCLKS turns a quick second click into WM_LBUTTONDBLCLK, which is handled like a
    // button-down so it still presses.
    wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
    wc.lpfnWndProc = ButtonWndProc;
    wc.cbWndExtra = 4;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.lpszClassName = "BUTTON";
    RegisterClass(&wc);
}
