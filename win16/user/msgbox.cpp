// USER: MessageBox. In test mode the box is answered by script (or its default button) and
// recorded; in a run without a window it goes to standard error; otherwise it is a dialog of
// the layer's own dialog manager: the icon, the text wrapped to the box, and a row of push
// buttons that answer Enter, Esc and their letters.
#include "win16/qt/options.h"
#include "win16/user/dialog_internal.h"
#include "win16/user/menu_internal.h"
#include "win16/user/user_internal.h"
#include "win16/user/accessible.h"

#include <algorithm>
#include <cstring>

#include <cstdio>

namespace {

struct BUTTONDEF {
    INT16 id;
    const char* text;     // without '&', the first letter answers the button
};

const BUTTONDEF kOk = {IDOK, "OK"};
const BUTTONDEF kCancel = {IDCANCEL, "Cancel"};
const BUTTONDEF kAbort = {IDABORT, "&Abort"};
const BUTTONDEF kRetry = {IDRETRY, "&Retry"};
const BUTTONDEF kIgnore = {IDIGNORE, "&Ignore"};
const BUTTONDEF kYes = {IDYES, "&Yes"};
const BUTTONDEF kNo = {IDNO, "&No"};

struct BOXKIND {
    std::vector<BUTTONDEF> buttons;
    INT16 escape;         // what Esc answers; 0 when Esc does nothing
};

// Indexed by the MB_TYPEMASK bits; unknown kinds show OK.
const BOXKIND& KindOf(UINT type)
{
    static const BOXKIND kinds[] = {
        {{kOk}, IDOK},                              // MB_OK
        {{kOk, kCancel}, IDCANCEL},                 // MB_OKCANCEL
        {{kAbort, kRetry, kIgnore}, 0},             // MB_ABORTRETRYIGNORE
        {{kYes, kNo, kCancel}, IDCANCEL},           // MB_YESNOCANCEL
        {{kYes, kNo}, 0},                           // MB_YESNO
        {{kRetry, kCancel}, IDCANCEL},              // MB_RETRYCANCEL
    };
    const UINT kind = type & MB_TYPEMASK;
    return kind < std::size(kinds) ? kinds[kind] : kinds[0];
}

size_t DefaultIndex(UINT type, const BOXKIND& kind)
{
    const size_t n = (type & MB_DEFMASK) >> 8;
    return n < kind.buttons.size() ? n : 0;
}

LPCSTR IconOf(UINT type)
{
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return IDI_HAND;
    case MB_ICONQUESTION: return IDI_QUESTION;
    case MB_ICONEXCLAMATION: return IDI_EXCLAMATION;
    case MB_ICONASTERISK: return IDI_ASTERISK;
    default: return nullptr;
    }
}

// The box's controls: the icon, the text, then the buttons in their order.
enum : INT16 { ID_ICON = 0x7F00, ID_TEXT = 0x7F01 };
constexpr INT16 kIconSide = 32;

struct BOXPARAMS {
    const BOXKIND* kind;
    UINT type;
    const char* text;
};

WindowStates<const BOXKIND*> openBoxes;

INT16 TextWidth(HDC hdc, const char* text)
{
    return static_cast<INT16>(LOWORD(GetTextExtent(hdc, text, static_cast<INT16>(std::strlen(text)))));
}

// Lays the controls out in pixels by the system font, and the box in the middle of the screen.
void LayOut(HWND dlg, const BOXPARAMS& p)
{
    const DWORD units = GetDialogBaseUnits();
    const INT16 baseX = static_cast<INT16>(LOWORD(units)), baseY = static_cast<INT16>(HIWORD(units));
    const INT16 margin = baseY;
    const RECT area = Win16WorkArea();

    HDC hdc = GetDC(dlg);
    HGDIOBJ old = SelectObject(hdc, GetStockObject(SYSTEM_FONT));
    // The text is wrapped to at most five eighths of the screen.
    RECT text = {0, 0, static_cast<INT16>((area.right - area.left) * 5 / 8), 0};
    DrawText(hdc, p.text, -1, &text, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
    INT16 buttonWidth = MulDiv(40, baseX, 4);
    for (const BUTTONDEF& b : p.kind->buttons) {
        std::string plain;
        for (const char* c = b.text; *c; ++c)
            if (*c != '&')
                plain += *c;
        buttonWidth = std::max<INT16>(buttonWidth, static_cast<INT16>(TextWidth(hdc, plain.c_str()) + 4 * baseX));
    }
    char caption[256];
    GetWindowText(dlg, caption, sizeof caption);
    const INT16 captionWidth = static_cast<INT16>(TextWidth(hdc, caption) + 2 * GetSystemMetrics(SM_CXSIZE));
    SelectObject(hdc, old);
    ReleaseDC(dlg, hdc);

    const bool icon = IconOf(p.type) != nullptr;
    const INT16 textLeft = static_cast<INT16>(icon ? margin + kIconSide + margin : margin);
    const INT16 textHeight = static_cast<INT16>(text.bottom - text.top);
    const INT16 topHeight = std::max<INT16>(textHeight, icon ? kIconSide : 0);
    const INT16 textTop = static_cast<INT16>(margin + (topHeight - textHeight) / 2);

    const INT16 count = static_cast<INT16>(p.kind->buttons.size());
    const INT16 gap = static_cast<INT16>(2 * baseX);
    const INT16 buttonHeight = MulDiv(14, baseY, 8);
    const INT16 rowWidth = static_cast<INT16>(count * buttonWidth + (count - 1) * gap);
    const INT16 clientWidth = std::max<INT16>(
        {static_cast<INT16>(textLeft + text.right + margin), static_cast<INT16>(rowWidth + 2 * margin), captionWidth});
    const INT16 buttonTop = static_cast<INT16>(margin + topHeight + margin);
    const INT16 clientHeight = static_cast<INT16>(buttonTop + buttonHeight + margin);

    if (icon) {
        HWND ctl = GetDlgItem(dlg, ID_ICON);
        MoveWindow(ctl, margin, static_cast<INT16>(margin + (topHeight - kIconSide) / 2), kIconSide, kIconSide, FALSE);
        SendMessage(ctl, STM_SETICON, LoadIcon(0, IconOf(p.type)), 0);
    }
    MoveWindow(GetDlgItem(dlg, ID_TEXT), textLeft, textTop, static_cast<INT16>(text.right + 1), textHeight, FALSE);
    INT16 x = static_cast<INT16>((clientWidth - rowWidth) / 2);
    for (const BUTTONDEF& b : p.kind->buttons) {
        MoveWindow(GetDlgItem(dlg, b.id), x, buttonTop, buttonWidth, buttonHeight, FALSE);
        x = static_cast<INT16>(x + buttonWidth + gap);
    }

    RECT box = {0, 0, clientWidth, clientHeight};
    AdjustWindowRectEx(&box, static_cast<DWORD>(GetWindowLong(dlg, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLong(dlg, GWL_EXSTYLE)));
    const INT16 width = static_cast<INT16>(box.right - box.left), height = static_cast<INT16>(box.bottom - box.top);
    const INT16 left = static_cast<INT16>(std::max<int>(area.left, area.left + (area.right - area.left - width) / 2));
    const INT16 top = static_cast<INT16>(std::max<int>(area.top, area.top + (area.bottom - area.top - height) / 2));
    MoveWindow(dlg, left, top, width, height, FALSE);
}

BOOL CALLBACK MessageBoxProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG: {
        const auto* p = reinterpret_cast<const BOXPARAMS*>(lParam);
        openBoxes.Attach(dlg, p->kind);
        AccMarkAlert(dlg);
        if (DIALOGINFO* info = DialogFromHandle(dlg))
            info->firstLetters = true;   // O answers OK, C Cancel, as Y answers Yes
        LayOut(dlg, *p);
        const BUTTONDEF& def = p->kind->buttons[DefaultIndex(p->type, *p->kind)];
        SendMessage(dlg, DM_SETDEFID, static_cast<WPARAM>(def.id), 0);
        DialogSetFocusTo(dlg, GetDlgItem(dlg, def.id));
        return FALSE;   // the focus is set
    }
    case WM_COMMAND: {
        const BOXKIND* kind = openBoxes.Of(dlg);
        if (!kind)
            return FALSE;
        const INT16 id = static_cast<INT16>(wParam);
        for (const BUTTONDEF& b : kind->buttons)
            if (b.id == id) {
                EndDialog(dlg, id);
                return TRUE;
            }
        // Esc and the close box: the box's Cancel, OK when it has only OK, else nothing.
        if (id == IDCANCEL && kind->escape)
            EndDialog(dlg, kind->escape);
        return TRUE;
    }
    case WM_NCDESTROY: openBoxes.Detach(dlg); return FALSE;
    default: return FALSE;
    }
}

// The template: sizes come from the layout above, once the text is measured.
struct BOXTEMPLATE {
    std::vector<DLGITEMRESOURCE> items;
    DLGRESOURCE dialog{};
};

void MakeTemplate(BOXTEMPLATE* t, const BOXKIND& kind, UINT type, const char* text, const char* caption)
{
    if (IconOf(type))
        t->items.push_back({0, 0, 0, 0, ID_ICON, SS_ICON, "STATIC", ""});
    t->items.push_back({0, 0, 0, 0, ID_TEXT, SS_LEFT | SS_NOPREFIX, "STATIC", text});
    const size_t def = DefaultIndex(type, kind);
    for (size_t i = 0; i < kind.buttons.size(); ++i) {
        DWORD style = (i == def ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | WS_TABSTOP | (i == 0 ? WS_GROUP : 0);
        t->items.push_back({0, 0, 0, 0, kind.buttons[i].id, style, "BUTTON", kind.buttons[i].text});
    }
    t->dialog.name = nullptr;
    t->dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_ABSALIGN;
    t->dialog.caption = caption;
    t->dialog.items = t->items.data();
    t->dialog.count = static_cast<INT16>(t->items.size());
}

} // namespace

HWND MsgBoxCreate(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    BOXTEMPLATE t;
    const BOXKIND& kind = KindOf(type);
    MakeTemplate(&t, kind, type, text ? text : "", caption ? caption : "Error");
    BOXPARAMS params = {&kind, type, text ? text : ""};
    return DialogCreateTemplate(0, &t.dialog, owner, MessageBoxProc, reinterpret_cast<LPARAM>(&params));
}

INT16 MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    const BOXKIND& kind = KindOf(type);
    if (Win16InTestMode()) {
        INT16 result = 0;
        if (!MsgBoxTestTakeAnswer(&result))
            result = kind.buttons[DefaultIndex(type, kind)].id;
        MsgBoxTestRecord(owner, text, caption, type, result);
        return result;
    }
    if (Win16IsUnattended()) {
        Win16PrintError(text);
        return kind.buttons[DefaultIndex(type, kind)].id;
    }

    BOXTEMPLATE t;
    MakeTemplate(&t, kind, type, text ? text : "", caption ? caption : "Error");
    BOXPARAMS params = {&kind, type, text ? text : ""};
    // The owner takes no input while the box is up, and gets the keyboard back afterwards.
    const MODALSTATE modal = Win16ModalBegin(owner);
    INT16 result = DialogRunTemplate(0, &t.dialog, nullptr, owner, MessageBoxProc, reinterpret_cast<LPARAM>(&params));
    Win16ModalEnd(modal);
    return result < 0 ? 0 : result;
}
