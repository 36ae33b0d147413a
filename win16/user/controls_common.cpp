// What the control classes share: notification, fonts, the classic 3D edges, mnemonics,
// and their registration as system classes.
#include "win16/user/dialog_internal.h"
#include "win16/user/user_internal.h"
#include "win16/user/accessible.h"

// Sends WM_COMMAND to the parent with the control's ID in wParam and, packed Win16-style in
// lParam, the control's handle in the low word and the code in the high word. A control without a
// parent gets neither this nor the accessibility notice.
void ControlNotify(HWND hwnd, WORD code)
{
    HWND parent = GetParent(hwnd);
    if (!parent)
        return;
    WORD id = static_cast<WORD>(GetWindowWord(hwnd, GWW_ID));
    SendMessage(parent, WM_COMMAND, id, MAKELPARAM(hwnd, code));
    AccControlNotified(hwnd, code);
}

HFONT ControlFont(HFONT font)
{
    // A null font means none was set, so the stock system font is used.
    return font ? font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}

void ControlFill(HDC hdc, const RECT& r, INT16 sysColour)
{
    // The brush lives only for this fill, so callers pass a system colour index rather than a
    // brush.
    HBRUSH brush = CreateSolidBrush(GetSysColor(sysColour));
    FillRect(hdc, &r, brush);
    DeleteObject(brush);
}

void ControlLine(HDC hdc, INT16 x1, INT16 y1, INT16 x2, INT16 y2, INT16 sysColour)
{
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(sysColour));
    // The previous pen is put back before the new one is deleted. LineTo leaves out its end point,
    // which the edge routines below allow for.
    HGDIOBJ old = SelectObject(hdc, pen);
    MoveTo(hdc, x1, y1);
    LineTo(hdc, x2, y2);
    SelectObject(hdc, old);
    DeleteObject(pen);
}

void ControlRaisedEdge(HDC hdc, RECT r, bool pressed)
{
    const INT16 right = static_cast<INT16>(r.right - 1), bottom = static_cast<INT16>(r.bottom - 1);
    if (pressed) {
        // Pressed: one shadow line down the left and across the top, the flat look of a pushed
        // button.
        ControlLine(hdc, r.left, bottom, r.left, r.top, COLOR_BTNSHADOW);
        ControlLine(hdc, r.left, r.top, static_cast<INT16>(right + 1), r.top, COLOR_BTNSHADOW);
        return;
    }
    // Otherwise two nested rings, highlight on top and left, shadow on right and bottom; for r =
    // {0,0,10,10} the outer ring spans 0 to 9, the inner 1 to 8. Lines end one pixel past their
    // last point (l - 1, right + 1) because LineTo stops short.
    for (INT16 i = 0; i < 2; ++i) {
        INT16 l = static_cast<INT16>(r.left + i), t = static_cast<INT16>(r.top + i);
        INT16 rr = static_cast<INT16>(right - i), b = static_cast<INT16>(bottom - i);
        ControlLine(hdc, l, b, l, t, COLOR_BTNHIGHLIGHT);
        ControlLine(hdc, l, t, rr, t, COLOR_BTNHIGHLIGHT);
        ControlLine(hdc, rr, t, rr, b, COLOR_BTNSHADOW);
        ControlLine(hdc, rr, b, static_cast<INT16>(l - 1), b, COLOR_BTNSHADOW);
    }
}

void ControlSunkenEdge(HDC hdc, RECT r)
{
    const INT16 right = static_cast<INT16>(r.right - 1), bottom = static_cast<INT16>(r.bottom - 1);
    // Outer ring in shadow above and left, highlight below and right; the inner ring in window
    // frame and button face colours.
    ControlLine(hdc, r.left, bottom, r.left, r.top, COLOR_BTNSHADOW);
    ControlLine(hdc, r.left, r.top, right, r.top, COLOR_BTNSHADOW);
    ControlLine(hdc, right, r.top, right, bottom, COLOR_BTNHIGHLIGHT);
    ControlLine(hdc, right, bottom, r.left, bottom, COLOR_BTNHIGHLIGHT);
    ControlLine(hdc, static_cast<INT16>(r.left + 1), static_cast<INT16>(bottom - 1), static_cast<INT16>(r.left + 1),
                static_cast<INT16>(r.top + 1), COLOR_WINDOWFRAME);
    ControlLine(hdc, static_cast<INT16>(r.left + 1), static_cast<INT16>(r.top + 1), static_cast<INT16>(right - 1),
                static_cast<INT16>(r.top + 1), COLOR_WINDOWFRAME);
    ControlLine(hdc, static_cast<INT16>(right - 1), static_cast<INT16>(r.top + 1), static_cast<INT16>(right - 1),
                static_cast<INT16>(bottom - 1), COLOR_BTNFACE);
    ControlLine(hdc, static_cast<INT16>(right - 1), static_cast<INT16>(bottom - 1), r.left,
                static_cast<INT16>(bottom - 1), COLOR_BTNFACE);
}

char ControlMnemonic(const char* text)
{
    if (!text)
        return 0;
    // "&&" is a literal ampersand and is skipped. The first single '&' names the character after
    // it, an ASCII lowercase letter becoming uppercase: "Save &as" gives 'A', "R&&D" gives 0, and
    // a trailing '&' gives 0 from the terminator.
    for (const char* p = text; *p; ++p) {
        if (*p != '&')
            continue;
        if (p[1] == '&') {
            ++p;
            continue;
        }
        char c = p[1];
        return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return 0;
}

namespace {

void RegisterSystemClasses()
{
    ControlsRegisterStatic();
    ControlsRegisterButton();
    ControlsRegisterEdit();
    ControlsRegisterScrollBar();
    ControlsRegisterListBox();
    ControlsRegisterComboBox();
    // After the six control classes, the dialog class is registered with DefDlgProc as its window
    // procedure.
    WNDCLASS wc{};
    wc.style = CS_GLOBALCLASS;
    wc.lpfnWndProc = DefDlgProc;
    wc.cbWndExtra = 30;   // DLGWINDOWEXTRA of the platform
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.lpszClassName = DIALOG_CLASS;
    RegisterClass(&wc);
}

}  // namespace

void DialogEnsureSystemClasses()
{
    // Hands the registrar over instead of registering here; when it runs is decided by
    // Win16AddSystemClassRegistrar.
    Win16AddSystemClassRegistrar(RegisterSystemClasses);
}
