// ChooseColor: the 48 basic colours, the 16 custom colours (the caller's own array) and the
// part that defines a custom colour, drawn by the layer's dialog manager like every window.
#include "win16/commdlg/commdlg_internal.h"

#include <algorithm>

// Six rows of eight: light tints, pure hues, two darker shades, a muted row and the greys.
const COLORREF commdlgBasicColours[48] = {
    RGB(255, 128, 128), RGB(255, 255, 128), RGB(128, 255, 128), RGB(0, 255, 128),
    RGB(128, 255, 255), RGB(0, 128, 255),   RGB(255, 128, 192), RGB(255, 128, 255),
    RGB(255, 0, 0),     RGB(255, 255, 0),   RGB(128, 255, 0),   RGB(0, 255, 64),
    RGB(0, 255, 255),   RGB(0, 128, 192),   RGB(128, 128, 192), RGB(255, 0, 255),
    RGB(128, 64, 64),   RGB(255, 128, 64),  RGB(0, 255, 0),     RGB(0, 128, 128),
    RGB(0, 64, 128),    RGB(128, 128, 255), RGB(128, 0, 64),    RGB(255, 0, 128),
    RGB(128, 0, 0),     RGB(255, 128, 0),   RGB(0, 128, 0),     RGB(0, 128, 64),
    RGB(0, 0, 255),     RGB(0, 0, 160),     RGB(128, 0, 128),   RGB(128, 0, 255),
    RGB(64, 0, 0),      RGB(128, 64, 0),    RGB(0, 64, 0),      RGB(0, 64, 64),
    RGB(0, 0, 128),     RGB(0, 0, 64),      RGB(64, 0, 64),     RGB(64, 0, 128),
    RGB(0, 0, 0),       RGB(128, 128, 0),   RGB(128, 128, 64),  RGB(128, 128, 128),
    RGB(64, 128, 128),  RGB(192, 192, 192), RGB(64, 0, 64),     RGB(255, 255, 255),
};

namespace {

constexpr DWORD kChooseColorSize = 32;   // the classic record
constexpr int kCustomColours = 16;
constexpr const char* kSwatchClass = "ComDlgSwatches";

// What a swatch control shows, in the low bits of its style.
enum : DWORD { SWATCH_BASIC = 0, SWATCH_CUSTOM = 1, SWATCH_SAMPLE = 2 };
constexpr INT16 WORD_SELECTED = 0;   // the chosen cell, -1 for none

struct COLORSTATE {
    CHOOSECOLOR* cc = nullptr;
    COLORREF current = 0;
    COLORREF* custom = nullptr;        // the caller's sixteen, or `ownCustom`
    COLORREF ownCustom[kCustomColours] = {};
    bool settingFields = false;        // the Red/Green/Blue fields are being filled in
};

CommdlgStates<COLORSTATE> states;

DWORD SwatchKind(HWND hwnd)
{
    return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)) & 0x0F;
}

INT16 Columns(DWORD kind)
{
    return kind == SWATCH_SAMPLE ? 1 : 8;
}

INT16 Rows(DWORD kind)
{
    return kind == SWATCH_BASIC ? 6 : 1 + (kind == SWATCH_CUSTOM);
}

INT16 CellCount(DWORD kind)
{
    return static_cast<INT16>(Columns(kind) * Rows(kind));
}

RECT CellRect(HWND hwnd, INT16 index)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    const DWORD kind = SwatchKind(hwnd);
    const INT16 w = static_cast<INT16>(rc.right / Columns(kind)), h = static_cast<INT16>(rc.bottom / Rows(kind));
    const INT16 col = static_cast<INT16>(index % Columns(kind)), row = static_cast<INT16>(index / Columns(kind));
    return RECT{static_cast<INT16>(col * w), static_cast<INT16>(row * h), static_cast<INT16>(col * w + w),
                static_cast<INT16>(row * h + h)};
}

COLORREF CellColour(HWND hwnd, INT16 index)
{
    const COLORSTATE* s = states.Of(GetParent(hwnd));
    switch (SwatchKind(hwnd)) {
    case SWATCH_BASIC: return commdlgBasicColours[index];
    case SWATCH_CUSTOM: return s ? s->custom[index] : RGB(255, 255, 255);
    default: return s ? s->current : 0;
    }
}

void FillWith(HDC hdc, const RECT& r, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(hdc, &r, brush);
    DeleteObject(brush);
}

void FrameWith(HDC hdc, RECT r, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    FrameRect(hdc, &r, brush);
    DeleteObject(brush);
}

// Each cell: a sunken well with the colour; the chosen one framed in black, with the dotted
// focus rectangle while the control has the keyboard.
void PaintSwatches(HWND hwnd, HDC hdc)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    FillWith(hdc, rc, GetSysColor(COLOR_BTNFACE));
    const DWORD kind = SwatchKind(hwnd);
    const INT16 selected = static_cast<INT16>(GetWindowWord(hwnd, WORD_SELECTED));
    for (INT16 i = 0; i < CellCount(kind); ++i) {
        RECT cell = CellRect(hwnd, i);
        if (kind != SWATCH_SAMPLE)
            InflateRect(&cell, -2, -2);
        if (i == selected) {
            RECT mark = cell;
            InflateRect(&mark, 2, 2);
            FrameWith(hdc, mark, RGB(0, 0, 0));
            if (GetFocus() == hwnd) {
                InflateRect(&mark, 2, 2);
                HPEN pen = CreatePen(PS_DOT, 1, GetSysColor(COLOR_WINDOWTEXT));
                HGDIOBJ oldPen = SelectObject(hdc, pen);
                HGDIOBJ oldBrush = SelectObject(hdc, GetStockObject(NULL_BRUSH));
                Rectangle(hdc, mark.left, mark.top, mark.right, mark.bottom);
                SelectObject(hdc, oldBrush);
                SelectObject(hdc, oldPen);
                DeleteObject(pen);
            }
        }
        FrameWith(hdc, cell, GetSysColor(COLOR_BTNSHADOW));
        RECT inner = cell;
        inner.left = static_cast<INT16>(inner.left + 1);
        inner.top = static_cast<INT16>(inner.top + 1);
        FrameWith(hdc, inner, GetSysColor(COLOR_BTNHIGHLIGHT));
        InflateRect(&inner, -1, -1);
        inner.right = static_cast<INT16>(inner.right + 1);
        inner.bottom = static_cast<INT16>(inner.bottom + 1);
        FillWith(hdc, inner, CellColour(hwnd, i));
    }
}

void Choose(HWND hwnd, INT16 index)
{
    const INT16 count = CellCount(SwatchKind(hwnd));
    if (index < 0 || index >= count)
        return;
    SetWindowWord(hwnd, WORD_SELECTED, static_cast<WORD>(index));
    InvalidateRect(hwnd, nullptr, FALSE);
    SendMessage(GetParent(hwnd), WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(hwnd)), MAKELPARAM(hwnd, BN_CLICKED));
}

LRESULT SwatchWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE: SetWindowWord(hwnd, WORD_SELECTED, static_cast<WORD>(-1)); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        PaintSwatches(hwnd, hdc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_GETDLGCODE: return SwatchKind(hwnd) == SWATCH_SAMPLE ? DLGC_STATIC : DLGC_WANTARROWS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: InvalidateRect(hwnd, nullptr, FALSE); return 0;
    case WM_LBUTTONDOWN: {
        if (SwatchKind(hwnd) == SWATCH_SAMPLE)
            return 0;
        SetFocus(hwnd);
        POINT p = {static_cast<INT16>(LOWORD(lParam)), static_cast<INT16>(HIWORD(lParam))};
        for (INT16 i = 0; i < CellCount(SwatchKind(hwnd)); ++i) {
            RECT cell = CellRect(hwnd, i);
            if (PtInRect(&cell, p)) {
                Choose(hwnd, i);
                break;
            }
        }
        return 0;
    }
    case WM_KEYDOWN: {
        const DWORD kind = SwatchKind(hwnd);
        INT16 at = static_cast<INT16>(GetWindowWord(hwnd, WORD_SELECTED));
        if (at < 0)
            at = 0;
        const INT16 cols = Columns(kind), count = CellCount(kind);
        switch (wParam) {
        case VK_LEFT: Choose(hwnd, static_cast<INT16>((at + count - 1) % count)); break;
        case VK_RIGHT: Choose(hwnd, static_cast<INT16>((at + 1) % count)); break;
        case VK_UP: Choose(hwnd, static_cast<INT16>((at + count - cols) % count)); break;
        case VK_DOWN: Choose(hwnd, static_cast<INT16>((at + cols) % count)); break;
        default: break;
        }
        return 0;
    }
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

void RegisterSwatches()
{
    WNDCLASS wc{};
    wc.style = CS_GLOBALCLASS;
    wc.lpfnWndProc = SwatchWndProc;
    wc.cbWndExtra = 2;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.lpszClassName = kSwatchClass;
    RegisterClass(&wc);   // already there after the first dialog: nothing to do
}

void ShowFields(HWND dlg, COLORSTATE* s)
{
    s->settingFields = true;
    SetDlgItemInt(dlg, IDC_CC_RED, GetRValue(s->current), FALSE);
    SetDlgItemInt(dlg, IDC_CC_GREEN, GetGValue(s->current), FALSE);
    SetDlgItemInt(dlg, IDC_CC_BLUE, GetBValue(s->current), FALSE);
    s->settingFields = false;
    InvalidateRect(GetDlgItem(dlg, IDC_CC_SAMPLE), nullptr, FALSE);
}

// A field read as 0..255; what cannot be read counts as 0.
BYTE FieldValue(HWND dlg, INT16 id)
{
    BOOL ok = FALSE;
    UINT v = GetDlgItemInt(dlg, id, &ok, FALSE);
    return static_cast<BYTE>(ok ? std::min<UINT>(v, 255) : 0);
}

BOOL ColorDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG: {
        auto* s = reinterpret_cast<COLORSTATE*>(lParam);
        states.Attach(dlg, s);
        HWND basic = GetDlgItem(dlg, IDC_CC_BASIC);
        for (INT16 i = 0; i < 48; ++i)
            if (commdlgBasicColours[i] == s->current) {
                SetWindowWord(basic, WORD_SELECTED, static_cast<WORD>(i));
                break;
            }
        SetWindowWord(GetDlgItem(dlg, IDC_CC_CUSTOM), WORD_SELECTED, 0);   // where Add puts a colour
        ShowFields(dlg, s);
        return TRUE;
    }
    case WM_COMMAND: {
        COLORSTATE* s = states.Of(dlg);
        if (!s)
            return FALSE;
        const INT16 id = static_cast<INT16>(wParam);
        switch (id) {
        case IDC_CC_BASIC:
        case IDC_CC_CUSTOM: {
            HWND grid = GetDlgItem(dlg, id);
            const INT16 at = static_cast<INT16>(GetWindowWord(grid, WORD_SELECTED));
            if (at >= 0) {
                s->current = CellColour(grid, at);
                ShowFields(dlg, s);
            }
            return TRUE;
        }
        case IDC_CC_RED:
        case IDC_CC_GREEN:
        case IDC_CC_BLUE:
            if (HIWORD(lParam) == EN_CHANGE && !s->settingFields) {
                s->current = RGB(FieldValue(dlg, IDC_CC_RED), FieldValue(dlg, IDC_CC_GREEN), FieldValue(dlg, IDC_CC_BLUE));
                InvalidateRect(GetDlgItem(dlg, IDC_CC_SAMPLE), nullptr, FALSE);
            }
            return TRUE;
        case IDC_CC_ADD: {
            HWND grid = GetDlgItem(dlg, IDC_CC_CUSTOM);
            INT16 at = static_cast<INT16>(GetWindowWord(grid, WORD_SELECTED));
            if (at < 0)
                at = 0;
            s->custom[at] = s->current;
            // The next Add fills the next box.
            SetWindowWord(grid, WORD_SELECTED, static_cast<WORD>((at + 1) % kCustomColours));
            InvalidateRect(grid, nullptr, FALSE);
            return TRUE;
        }
        case IDOK:
            s->cc->rgbResult = s->current & 0x00FFFFFF;
            EndDialog(dlg, IDOK);
            return TRUE;
        case IDCANCEL: EndDialog(dlg, IDCANCEL); return TRUE;
        default: return FALSE;
        }
    }
    case WM_NCDESTROY: states.Detach(dlg); return FALSE;
    default: return FALSE;
    }
}

#define LABEL (SS_LEFT)
#define FIELD (ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_GROUP)
#define SWATCHES (WS_TABSTOP | WS_GROUP)

const DLGITEMRESOURCE colorItems[] = {
    {6, 4, 120, 8, -1, LABEL, "STATIC", "&Basic Colors:"},
    {6, 14, 132, 72, IDC_CC_BASIC, SWATCHES | SWATCH_BASIC, kSwatchClass, ""},
    {6, 92, 120, 8, -1, LABEL, "STATIC", "&Custom Colors:"},
    {6, 102, 132, 24, IDC_CC_CUSTOM, SWATCHES | SWATCH_CUSTOM, kSwatchClass, ""},
    {150, 4, 60, 8, -1, LABEL, "STATIC", "Color:"},
    {150, 14, 66, 40, IDC_CC_SAMPLE, SWATCH_SAMPLE, kSwatchClass, ""},
    {150, 62, 28, 8, -1, LABEL, "STATIC", "&Red:"},
    {182, 60, 34, 12, IDC_CC_RED, FIELD, "EDIT", ""},
    {150, 78, 28, 8, -1, LABEL, "STATIC", "&Green:"},
    {182, 76, 34, 12, IDC_CC_GREEN, FIELD, "EDIT", ""},
    {150, 94, 28, 8, -1, LABEL, "STATIC", "Bl&ue:"},
    {182, 92, 34, 12, IDC_CC_BLUE, FIELD, "EDIT", ""},
    {150, 110, 84, 14, IDC_CC_ADD, BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, "BUTTON", "&Add to Custom Colors"},
    {6, 134, 40, 14, IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, "BUTTON", "OK"},
    {52, 134, 40, 14, IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, "BUTTON", "Cancel"},
};

const DLGRESOURCE colorDialog = {
    nullptr, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 20, 20, 240, 154, "Color", 8, "Helv",
    colorItems, static_cast<INT16>(std::size(colorItems)),
};

void PrepareState(COLORSTATE* s, CHOOSECOLOR* cc)
{
    RegisterSwatches();
    s->cc = cc;
    s->current = (cc->Flags & CC_RGBINIT) ? (cc->rgbResult & 0x00FFFFFF) : RGB(0, 0, 0);
    // The custom colours the dialog edits are the caller's array itself.
    s->custom = cc->lpCustColors ? cc->lpCustColors : s->ownCustom;
}

}  // namespace

HWND CommdlgCreateColorDialog(CHOOSECOLOR* cc)
{
    static COLORSTATE state;   // one at a time, for tests
    state = COLORSTATE();
    PrepareState(&state, cc);
    return CreateDialogIndirectParam(0, &colorDialog, cc->hwndOwner, ColorDlgProc, reinterpret_cast<LPARAM>(&state));
}

BOOL ChooseColor(CHOOSECOLOR* cc)
{
    CommdlgSetError(0);
    if (!cc) {
        CommdlgSetError(CDERR_INITIALIZATION);
        return FALSE;
    }
    if (cc->lStructSize != kChooseColorSize) {
        CommdlgSetError(CDERR_STRUCTSIZE);
        return FALSE;
    }
    DWORD failure = 0;
    if (CommdlgTakeFailure(&failure)) {
        CommdlgSetError(failure);
        return FALSE;
    }

    COLORREF initial = (cc->Flags & CC_RGBINIT) ? (cc->rgbResult & 0x00FFFFFF) : RGB(0, 0, 0);

    if (Win16InTestMode()) {
        auto answer = CommdlgTakeColorAnswer();
        if (!answer)
            return FALSE;
        // The answer works on the record as the person would on the dialog: the custom
        // colours it edits are the caller's own array, kept whatever the outcome.
        CHOOSECOLOR record = *cc;
        record.rgbResult = initial;
        if (!answer(&record))
            return FALSE;
        cc->rgbResult = record.rgbResult & 0x00FFFFFF;
        return TRUE;
    }

    COLORSTATE state;
    PrepareState(&state, cc);
    return CommdlgRunDialog(&colorDialog, cc->hwndOwner, ColorDlgProc, reinterpret_cast<LPARAM>(&state)) == IDOK;
}
