// The dialog keyboard: IsDialogMessage with Tab and Shift+Tab over the tab stops, the arrow
// keys within a group, '&' mnemonics, Enter for the default button and Esc for Cancel; and
// the walks over the controls that these keys take.
#include "win16/user/dialog_internal.h"

#include <cctype>
#include <vector>

namespace {

std::vector<HWND> Children(HWND dlg)
{
    std::vector<HWND> children;
    for (HWND child = dlg ? GetWindow(dlg, GW_CHILD) : 0; child; child = GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    return children;
}

int IndexOf(const std::vector<HWND>& children, HWND hwnd)
{
    for (size_t i = 0; i < children.size(); ++i) {
        if (children[i] == hwnd)
            return static_cast<int>(i);
    }
    return -1;
}

DWORD Style(HWND hwnd)
{
    return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
}

// By the control's own style, so that a dialog not yet shown has its tab stops.
bool Usable(HWND hwnd)
{
    DWORD style = Style(hwnd);
    return (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

// The direct child of dlg that holds hwnd (hwnd itself for a control).
HWND ControlOf(HWND dlg, HWND hwnd)
{
    while (hwnd && GetParent(hwnd) != dlg)
        hwnd = GetParent(hwnd);
    return hwnd;
}

LRESULT DlgCode(HWND hwnd, MSG* msg = nullptr)
{
    return hwnd ? SendMessage(hwnd, WM_GETDLGCODE, 0, reinterpret_cast<LPARAM>(msg)) : 0;
}

// The control that takes the keyboard after a label: the next one that is not static.
HWND ControlAfter(const std::vector<HWND>& children, int index)
{
    for (size_t step = 1; step < children.size(); ++step) {
        HWND c = children[(index + step) % children.size()];
        if (Usable(c) && !(DlgCode(c) & DLGC_STATIC))
            return c;
    }
    return 0;
}

// The control whose text carries the mnemonic, searched from the one after the focus.
bool Mnemonic(HWND dlg, char c)
{
    char key = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    if (!key)
        return false;
    std::vector<HWND> children = Children(dlg);
    int start = IndexOf(children, ControlOf(dlg, GetFocus()));
    for (size_t step = 1; step <= children.size(); ++step) {
        int index = static_cast<int>((start + step) % children.size());
        HWND ctl = children[index];
        if (!Usable(ctl))
            continue;
        LRESULT code = DlgCode(ctl);
        if ((code & DLGC_STATIC) && (Style(ctl) & SS_NOPREFIX))
            continue;
        char text[256];
        GetWindowText(ctl, text, sizeof text);
        char mnemonic = ControlMnemonic(text);
        const DIALOGINFO* info = DialogFromHandle(dlg);
        if (!mnemonic && info && info->firstLetters && (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)))
            mnemonic = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
        if (mnemonic != key)
            continue;
        if (code & DLGC_STATIC) {
            DialogSetFocusTo(dlg, ControlAfter(children, index));
        } else if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
            ButtonClick(ctl);
        } else if (code & DLGC_BUTTON) {
            DialogSetFocusTo(dlg, ctl);
            ButtonClick(ctl);
        } else {
            DialogSetFocusTo(dlg, ctl);
        }
        return true;
    }
    return false;
}

bool KeyDown(INT16 vkey)
{
    return GetKeyState(vkey) < 0;
}

// A key the dialog takes for itself; false when the control wants it.
bool DialogKey(HWND dlg, MSG* msg)
{
    LRESULT code = DlgCode(msg->hwnd, msg);
    if (code & DLGC_WANTMESSAGE)
        return false;
    switch (msg->wParam) {
    case VK_TAB:
        if (code & DLGC_WANTTAB)
            return false;
        DialogSetFocusTo(dlg, GetNextDlgTabItem(dlg, ControlOf(dlg, GetFocus()), KeyDown(VK_SHIFT)));
        return true;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
        if (code & DLGC_WANTARROWS)
            return false;
        HWND from = ControlOf(dlg, GetFocus());
        HWND next = GetNextDlgGroupItem(dlg, from, msg->wParam == VK_LEFT || msg->wParam == VK_UP);
        if (next && next != from) {
            DialogSetFocusTo(dlg, next);
            // Moving onto an automatic radio button chooses it.
            if ((DlgCode(next) & DLGC_RADIOBUTTON) && (Style(next) & 0x0F) == BS_AUTORADIOBUTTON)
                ButtonClick(next);
        }
        return true;
    }
    case VK_RETURN: DialogPressDefault(dlg); return true;
    case VK_ESCAPE: DialogPressCancel(dlg); return true;
    default: return false;
    }
}

bool DialogChar(HWND dlg, MSG* msg)
{
    char c = static_cast<char>(msg->wParam);
    LRESULT code = DlgCode(msg->hwnd, msg);
    // The characters of keys the dialog handles are not passed on (they would only beep).
    if ((c == '\t' && !(code & DLGC_WANTTAB)) || ((c == '\r' || c == 0x1B) && !(code & DLGC_WANTMESSAGE)))
        return true;
    if (code & (DLGC_WANTCHARS | DLGC_WANTMESSAGE))
        return false;
    return Mnemonic(dlg, c);
}

}  // namespace

BOOL IsDialogMessage(HWND dlg, MSG* msg)
{
    if (!dlg || !msg || !IsWindow(dlg))
        return FALSE;
    if (msg->hwnd != dlg && !IsChild(dlg, msg->hwnd))
        return FALSE;
    if (DIALOGINFO* info = DialogFromHandle(dlg)) {
        HWND focus = GetFocus();
        if (focus && IsChild(dlg, focus))
            info->focus = focus;
    }
    bool handled = false;
    switch (msg->message) {
    case WM_KEYDOWN: handled = DialogKey(dlg, msg); break;
    case WM_CHAR: handled = DialogChar(dlg, msg); break;
    case WM_SYSCHAR: handled = Mnemonic(dlg, static_cast<char>(msg->wParam)); break;
    default: break;
    }
    if (!handled) {
        TranslateMessage(msg);
        DispatchMessage(msg);
    }
    return TRUE;
}

HWND GetNextDlgTabItem(HWND dlg, HWND ctl, BOOL previous)
{
    std::vector<HWND> children = Children(dlg);
    int n = static_cast<int>(children.size());
    if (n == 0)
        return 0;
    int index = IndexOf(children, ctl);
    if (index < 0)
        index = previous ? n : -1;
    for (int step = 1; step <= n; ++step) {
        int i = ((previous ? index - step : index + step) % n + n) % n;
        HWND c = children[i];
        if (Usable(c) && (Style(c) & WS_TABSTOP))
            return c;
    }
    return ctl;
}

HWND GetNextDlgGroupItem(HWND dlg, HWND ctl, BOOL previous)
{
    std::vector<HWND> children = Children(dlg);
    int index = IndexOf(children, ctl);
    if (index < 0)
        return 0;
    // A group runs from a WS_GROUP control up to the next one.
    int first = index;
    while (first > 0 && !(Style(children[first]) & WS_GROUP))
        --first;
    int end = index + 1;
    while (end < static_cast<int>(children.size()) && !(Style(children[end]) & WS_GROUP))
        ++end;
    int size = end - first;
    for (int step = 1; step < size; ++step) {
        int offset = ((index - first + (previous ? -step : step)) % size + size) % size;
        HWND c = children[first + offset];
        if (Usable(c))
            return c;
    }
    return ctl;
}
