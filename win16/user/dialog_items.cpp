// The ...DlgItem... family: controls by id, their texts and numbers, and check marks.
#include "win16/user/dialog_internal.h"

#include <cstring>

HWND GetDlgItem(HWND dlg, INT16 id)
{
    for (HWND child = dlg ? GetWindow(dlg, GW_CHILD) : 0; child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (GetWindowWord(child, GWW_ID) == static_cast<WORD>(id))
            return child;
    }
    return 0;
}

INT16 GetDlgCtrlID(HWND hwnd)
{
    return static_cast<INT16>(GetWindowWord(hwnd, GWW_ID));
}

LRESULT SendDlgItemMessage(HWND dlg, INT16 id, UINT msg, WPARAM wParam, LPARAM lParam)
{
    HWND ctl = GetDlgItem(dlg, id);
    return ctl ? SendMessage(ctl, msg, wParam, lParam) : 0;
}

void SetDlgItemText(HWND dlg, INT16 id, LPCSTR text)
{
    // Through WM_SETTEXT, so that an edit reports the change.
    SendDlgItemMessage(dlg, id, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : ""));
}

INT16 GetDlgItemText(HWND dlg, INT16 id, LPSTR buffer, INT16 cchMax)
{
    if (!buffer || cchMax <= 0)
        return 0;
    buffer[0] = '\0';
    return static_cast<INT16>(SendDlgItemMessage(dlg, id, WM_GETTEXT, static_cast<WPARAM>(cchMax),
                                                 reinterpret_cast<LPARAM>(buffer)));
}

void SetDlgItemInt(HWND dlg, INT16 id, UINT value, BOOL isSigned)
{
    char text[8];
    wsprintf(text, isSigned ? "%d" : "%u", isSigned ? static_cast<int>(static_cast<INT16>(value)) : static_cast<int>(value));
    SetDlgItemText(dlg, id, text);
}

// Leading blanks are skipped and the rest must be digits (a '-' first when signed), trailing
// blanks allowed. Anything else, or nothing, reads as 0 and not translated; a number beyond
// the 16-bit range stops at its end of the range and is not translated either.
UINT GetDlgItemInt(HWND dlg, INT16 id, BOOL* translated, BOOL isSigned)
{
    if (translated)
        *translated = FALSE;
    char text[256];
    if (!GetDlgItemText(dlg, id, text, sizeof text) && !text[0])
        return 0;
    const char* p = text;
    while (*p == ' ' || *p == '\t')
        ++p;
    bool negative = false;
    if (isSigned && *p == '-') {
        negative = true;
        ++p;
    }
    if (*p < '0' || *p > '9')
        return 0;
    long value = 0;
    bool overflow = false;
    const long limit = isSigned ? (negative ? 32768L : 32767L) : 65535L;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        if (value > limit) {
            value = limit;
            overflow = true;
        }
    }
    while (*p == ' ' || *p == '\t')
        ++p;
    if (*p)
        return 0;
    if (translated)
        *translated = overflow ? FALSE : TRUE;
    return static_cast<UINT>(negative ? -value : value);
}

void CheckDlgButton(HWND dlg, INT16 id, UINT check)
{
    SendDlgItemMessage(dlg, id, BM_SETCHECK, check, 0);
}

UINT IsDlgButtonChecked(HWND dlg, INT16 id)
{
    return static_cast<UINT>(SendDlgItemMessage(dlg, id, BM_GETCHECK, 0, 0));
}

// Walks the controls from the first id's to the last id's in their order (not every number
// in between, which may name controls of other kinds).
void CheckRadioButton(HWND dlg, INT16 idFirst, INT16 idLast, INT16 idCheck)
{
    HWND first = GetDlgItem(dlg, idFirst), last = GetDlgItem(dlg, idLast);
    if (!first || !last)
        return;
    for (HWND child = first; child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (SendMessage(child, WM_GETDLGCODE, 0, 0) & DLGC_BUTTON)
            SendMessage(child, BM_SETCHECK, GetDlgCtrlID(child) == idCheck ? 1 : 0, 0);
        if (child == last)
            break;
    }
}
