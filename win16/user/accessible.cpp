// USER's windows and menus as a screen reader sees them: the kind of each window by its class
// and style, its name (a control without words of its own takes the static text before it,
// the classic rule), its state and items, and its actions done as the mouse would do them.
#include "win16/user/accessible.h"
#include "win16/user/dialog_internal.h"
#include "win16/user/menu_internal.h"
#include "win16/user/user_internal.h"

#include <algorithm>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// The kinds of the system classes by their style; the first line that matches counts.
struct KINDRULE {
    // Class name of a system class, compared with lstrcmpi, so case does not matter.
    const char* cls;
    // A rule matches when the style ANDed with mask equals value. With mask 0 every style matches,
    // so such a line is its class's fallback and must come after that class's specific lines.
    DWORD mask;
    DWORD value;
    ACCKIND kind;
};
// Order decides. A button whose low four style bits are BS_GROUPBOX stops at the first line; any
// button that no earlier line takes, such as a default push button, falls to the mask-0 line and
// counts as a push button.
const KINDRULE kKinds[] = {
    {"BUTTON", 0x0F, BS_GROUPBOX, ACCK_GROUPBOX},
    {"BUTTON", 0x0F, BS_CHECKBOX, ACCK_CHECKBOX},
    {"BUTTON", 0x0F, BS_AUTOCHECKBOX, ACCK_CHECKBOX},
    {"BUTTON", 0x0F, BS_3STATE, ACCK_CHECKBOX},
    {"BUTTON", 0x0F, BS_AUTO3STATE, ACCK_CHECKBOX},
    {"BUTTON", 0x0F, BS_RADIOBUTTON, ACCK_RADIOBUTTON},
    {"BUTTON", 0x0F, BS_AUTORADIOBUTTON, ACCK_RADIOBUTTON},
    {"BUTTON", 0, 0, ACCK_PUSHBUTTON},
    {"STATIC", 0x1F, SS_ICON, ACCK_GRAPHIC},
    {"STATIC", 0x1F, SS_BLACKRECT, ACCK_GRAPHIC},
    {"STATIC", 0x1F, SS_GRAYRECT, ACCK_GRAPHIC},
    {"STATIC", 0x1F, SS_WHITERECT, ACCK_GRAPHIC},
    {"STATIC", 0x1F, SS_BLACKFRAME, ACCK_GRAPHIC},
    {"STATIC", 0x1F, SS_GRAYFRAME, ACCK_GRAPHIC},
    {"STATIC", 0x1F, SS_WHITEFRAME, ACCK_GRAPHIC},
    {"STATIC", 0x1F, SS_ETCHEDHORZ, ACCK_SEPARATOR},
    {"STATIC", 0, 0, ACCK_TEXT},
    {"EDIT", 0, 0, ACCK_EDIT},
    {"LISTBOX", 0, 0, ACCK_LIST},
    {"COMBOBOX", 0, 0, ACCK_COMBOBOX},
    {"SCROLLBAR", 0, 0, ACCK_SCROLLBAR},
    {DIALOG_CLASS, 0, 0, ACCK_DIALOG},
};

// Dialogs marked by AccMarkAlert, which AccKindOf reports as ACCK_ALERT instead of ACCK_DIALOG; a
// handle leaves the set in AccWindowDestroyed.
std::set<HWND> alerts;
// Keyed by handle and erased in AccWindowDestroyed, so a reused handle starts with no record and
// its first paint raises no event.
std::unordered_map<HWND, std::string> wordsShown;   // the last WM_GETACCTEXT of a painted window
std::unordered_map<HWND, std::string> valuesShown;  // the last WM_GETACCVALUE of a painted window

// Reads at most 1023 characters, so longer text comes back cut; the zeroed buffer yields "" when
// nothing is written.
std::string TextOf(HWND hwnd)
{
    char buffer[1024] = "";
    GetWindowText(hwnd, buffer, sizeof buffer);
    return buffer;
}

DWORD StyleOf(HWND hwnd)
{
    return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
}

// The words a window of the program's own draws, when it answers WM_GETACCTEXT.
bool OwnWords(HWND hwnd, std::string* words)
{
    // Only child windows of the program's own classes are asked; system controls and top-level
    // windows never receive WM_GETACCTEXT and count as having no words.
    WND* w = WndFromHandle(hwnd);
    if (!w || !w->cls || w->cls->system || !WndIsChild(w))
        return false;
    std::vector<char> buffer(8192, 0);
    const LRESULT n = SendMessage(hwnd, WM_GETACCTEXT, static_cast<WPARAM>(buffer.size()),
                                  reinterpret_cast<LPARAM>(buffer.data()));
    // A zero or negative answer counts as no words, so AccKindOf treats the window as ACCK_CLIENT.
    if (n <= 0)
        return false;
    // The count is capped at 8191 so a reply claiming more than the buffer holds cannot read past
    // it; a claim of 9000 yields 8191 bytes.
    words->assign(buffer.data(), std::min<size_t>(static_cast<size_t>(n), buffer.size() - 1));
    return true;
}

// Parts are asked of the windows that may draw them: not of the system's controls.
bool MayHaveParts(HWND hwnd)
{
    // Same test as OwnWords: only the program's own child windows are asked for parts.
    WND* w = WndFromHandle(hwnd);
    return w && w->cls && !w->cls->system && WndIsChild(w);
}

// The value a control of the program's own draws, when it answers WM_GETACCVALUE.
std::string DrawnValue(HWND hwnd)
{
    // Returns "" for system controls and top-level windows; an answer of 300 is cut to 255 bytes.
    WND* w = WndFromHandle(hwnd);
    if (!w || !w->cls || w->cls->system || !WndIsChild(w))
        return std::string();
    char buffer[256] = "";
    const LRESULT n = SendMessage(hwnd, WM_GETACCVALUE, sizeof buffer, reinterpret_cast<LPARAM>(buffer));
    return n > 0 ? std::string(buffer, std::min<size_t>(static_cast<size_t>(n), sizeof buffer - 1)) : std::string();
}

// Kinds named by their own text; other kinds (edits, lists, combo boxes, scroll bars, client
// areas) look for a label instead, in AccLabelOf.
bool HasOwnWords(ACCKIND kind)
{
    switch (kind) {
    case ACCK_PUSHBUTTON:
    case ACCK_CHECKBOX:
    case ACCK_RADIOBUTTON:
    case ACCK_GROUPBOX:
    case ACCK_TEXT:
    case ACCK_READ:
    case ACCK_WINDOW:
    case ACCK_DIALOG:
    case ACCK_ALERT:
        return true;
    default:
        return false;
    }
}

bool IsButtonKind(ACCKIND kind)
{
    return kind == ACCK_PUSHBUTTON || kind == ACCK_CHECKBOX || kind == ACCK_RADIOBUTTON;
}

bool IsCombo(HWND hwnd)
{
    return hwnd && AccKindOf(hwnd) == ACCK_COMBOBOX;
}

// The chain of popups from `menu` down to `target`, each with its position.
bool PathTo(HMENU menu, HMENU target, std::vector<std::pair<HMENU, WORD>>* path, int depth = 0)
{
    // Depth-first search over popup items only. Each popup is pushed with its position before
    // descending and popped when that branch fails, so on success the path runs from the first
    // level down to target itself. The depth limit of 16 ends the search on menus that contain
    // each other.
    const MENUDATA* data = MenuFromHandle(menu);
    if (!data || depth > 16)
        return false;
    for (size_t i = 0; i < data->items.size(); ++i) {
        const MENUITEMDATA& item = data->items[i];
        if (!(item.flags & MF_POPUP))
            continue;
        // For an MF_POPUP item the id field holds the popup's handle.
        path->emplace_back(static_cast<HMENU>(item.id), static_cast<WORD>(i));
        if (item.id == target || PathTo(static_cast<HMENU>(item.id), target, path, depth + 1))
            return true;
        path->pop_back();
    }
    return false;
}

// The dots that lead the eye from a key to its meaning ("F1 . . . . .") are not read.
std::string WithoutLeader(const std::string& text)
{
    // Trailing dots and spaces are trimmed and the dots counted. "F1 . . . . ." leaves end after
    // "F1" with five dots and contains ". .", so "F1" is returned; "Wait..." (three dots) and
    // "Save...." (no spaced dots) come back unchanged.
    size_t end = text.size(), dots = 0;
    while (end > 0 && (text[end - 1] == '.' || text[end - 1] == ' ')) {
        dots += text[end - 1] == '.';
        --end;
    }
    const bool spaced = text.find(". .", end) != std::string::npos;
    return dots >= 4 && spaced ? text.substr(0, end) : text;
}

// A label that shows a value (a folder's path: no mnemonic) under a caption with one: the
// control is read as the caption, then the value.
HWND CaptionOfValueLabel(HWND label)
{
    // The value label must show its text raw (SS_NOPREFIX), and its previous sibling must be
    // visible static text that processes prefixes and has a mnemonic; otherwise 0.
    if (!(StyleOf(label) & SS_NOPREFIX))
        return 0;
    HWND caption = GetWindow(label, GW_HWNDPREV);
    if (!caption || AccKindOf(caption) != ACCK_TEXT || (StyleOf(caption) & SS_NOPREFIX) ||
        !(StyleOf(caption) & WS_VISIBLE) || !ControlMnemonic(TextOf(caption).c_str()))
        return 0;
    return caption;
}

}  // namespace

// A doubled ampersand keeps one and a single one is dropped, with the next character taken as is:
// "A&&B" gives "A&B", "&File" gives "File", and a trailing lone "&" vanishes.
std::string AccStripMnemonic(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size())
            ++i;
        else if (text[i] == '&')
            continue;
        out += text[i];
    }
    return out;
}

// A handle that names no window is ACCK_CLIENT. Only system classes go through the table. A
// dialog-class child skips the dialog rule, unless it is marked as an alert, and falls through.
// Other top-level windows are ACCK_WINDOW. A program child that answers WM_GETACCTEXT is
// ACCK_READ, so each call for such a child sends that message.
ACCKIND AccKindOf(HWND hwnd)
{
    WND* w = WndFromHandle(hwnd);
    if (!w)
        return ACCK_CLIENT;
    const char* cls = w->cls ? w->cls->name.c_str() : "";
    if (w->cls && w->cls->system)
        for (const KINDRULE& rule : kKinds)
            if (lstrcmpi(cls, rule.cls) == 0 && (w->style & rule.mask) == rule.value) {
                if (rule.kind == ACCK_DIALOG && alerts.count(hwnd))
                    return ACCK_ALERT;
                if (rule.kind != ACCK_DIALOG || !WndIsChild(w))
                    return rule.kind;
            }
    if (!WndIsChild(w))
        return ACCK_WINDOW;
    std::string words;
    return OwnWords(hwnd, &words) ? ACCK_READ : ACCK_CLIENT;
}

// The label is the previous sibling in window order, and only when it is visible static text;
// kinds with their own words, separators and graphics never take one.
HWND AccLabelOf(HWND hwnd)
{
    const ACCKIND kind = IsWindow(hwnd) ? AccKindOf(hwnd) : ACCK_CLIENT;
    if (!IsWindow(hwnd) || HasOwnWords(kind) || kind == ACCK_SEPARATOR || kind == ACCK_GRAPHIC)
        return 0;
    HWND before = GetWindow(hwnd, GW_HWNDPREV);
    if (!before || AccKindOf(before) != ACCK_TEXT || !(StyleOf(before) & WS_VISIBLE))
        return 0;
    return before;
}

// The reverse of AccLabelOf: the next sibling, but only if that sibling really takes label as its
// label.
HWND AccLabelled(HWND label)
{
    HWND next = GetWindow(label, GW_HWNDNEXT);
    return next && AccLabelOf(next) == label ? next : 0;
}

// When the focus window has exactly one child, and that child is visible and ACCK_READ, the reader
// treats that child as focused; otherwise the focus window itself.
HWND AccReaderFocus()
{
    HWND focus = GetFocus();
    HWND only = focus ? GetWindow(focus, GW_CHILD) : 0;
    if (!only || GetWindow(only, GW_HWNDNEXT) || !IsWindowVisible(only) || AccKindOf(only) != ACCK_READ)
        return focus;
    return only;
}

// Window, dialog and alert captions keep their ampersands; controls with text of their own lose
// the mnemonic marks.
std::string AccNameOf(HWND hwnd)
{
    const ACCKIND kind = AccKindOf(hwnd);
    std::string words;
    switch (kind) {
    case ACCK_WINDOW:
    case ACCK_DIALOG:
    case ACCK_ALERT:
        return TextOf(hwnd);
    case ACCK_PUSHBUTTON:
    case ACCK_CHECKBOX:
    case ACCK_RADIOBUTTON:
    case ACCK_GROUPBOX:
        return AccStripMnemonic(TextOf(hwnd));
    case ACCK_TEXT:
        // SS_NOPREFIX text is shown raw, so its ampersands stay in the name.
        return WithoutLeader((StyleOf(hwnd) & SS_NOPREFIX) ? TextOf(hwnd) : AccStripMnemonic(TextOf(hwnd)));
    case ACCK_READ:
        return OwnWords(hwnd, &words) ? words : TextOf(hwnd);
    default:
        break;
    }
    // A caption "&Folder:" above a raw label "docs" names the control "Folder: docs".
    if (HWND label = AccLabelOf(hwnd)) {
        if (HWND caption = CaptionOfValueLabel(label))
            return AccNameOf(caption) + " " + AccNameOf(label);
        return AccNameOf(label);
    }
    // The parts of a combo box are named as the box; a scroll bar or a list right after a
    // named field (a spin arrow, the files under a file name), as the field.
    HWND parent = GetParent(hwnd);
    // A combo box's own child windows (its edit and list) take the combo box's name.
    if (IsCombo(parent))
        return AccNameOf(parent);
    // A scroll bar or list right after a labelled control takes that control's name, as the
    // comment above describes.
    if (kind == ACCK_SCROLLBAR || kind == ACCK_LIST)
        if (HWND before = GetWindow(hwnd, GW_HWNDPREV); before && AccLabelOf(before))
            return AccNameOf(before);
    // A client area without a label falls back to its own window text; any other kind left unnamed
    // gets "".
    if (kind == ACCK_CLIENT)
        return TextOf(hwnd);
    return std::string();
}

// Buttons and group boxes take the mnemonic of their own text. Labelled controls take the
// caption's mnemonic when the label is a value label, and none from a raw SS_NOPREFIX label.
char AccMnemonicOf(HWND hwnd)
{
    const ACCKIND kind = AccKindOf(hwnd);
    if (IsButtonKind(kind) || kind == ACCK_GROUPBOX)
        return ControlMnemonic(TextOf(hwnd).c_str());
    if (HWND label = AccLabelOf(hwnd)) {
        if (HWND caption = CaptionOfValueLabel(label))
            label = caption;
        return (StyleOf(label) & SS_NOPREFIX) ? 0 : ControlMnemonic(TextOf(label).c_str());
    }
    return 0;
}

// A handle that names no window reads as invisible and disabled. Visibility comes from
// WndReallyVisible, while the disabled flag is this window's own WS_DISABLED bit.
DWORD AccStateOf(HWND hwnd)
{
    WND* w = WndFromHandle(hwnd);
    if (!w)
        return ACCS_INVISIBLE | ACCS_DISABLED;
    const ACCKIND kind = AccKindOf(hwnd);
    const DWORD style = w->style;
    DWORD state = 0;
    if (!WndReallyVisible(w))
        state |= ACCS_INVISIBLE;
    if (style & WS_DISABLED)
        state |= ACCS_DISABLED;
    if (AccReaderFocus() == hwnd)
        state |= ACCS_FOCUSED;
    switch (kind) {
    case ACCK_WINDOW:
    case ACCK_DIALOG:
    case ACCK_ALERT:
        state |= ACCS_FOCUSABLE;
        if (GetActiveWindow() == hwnd)
            state |= ACCS_ACTIVE;
        if (DIALOGINFO* d = DialogFromHandle(hwnd); d && d->modal)
            state |= ACCS_MODAL;
        break;
    case ACCK_PUSHBUTTON:
        state |= ACCS_FOCUSABLE;
        // Only the low four style bits are compared, so a default push button is told apart from a
        // plain one.
        if ((style & 0x0F) == BS_DEFPUSHBUTTON)
            state |= ACCS_DEFAULT;
        if (SendMessage(hwnd, BM_GETSTATE, 0, 0) & 0x0004)
            state |= ACCS_PRESSED;
        break;
    case ACCK_CHECKBOX:
    case ACCK_RADIOBUTTON: {
        state |= ACCS_FOCUSABLE | ACCS_CHECKABLE;
        const LRESULT check = SendMessage(hwnd, BM_GETCHECK, 0, 0);
        if (check == BST_CHECKED)
            state |= ACCS_CHECKED;
        else if (check == 2)
            state |= ACCS_MIXED;
        break;
    }
    case ACCK_EDIT:
        state |= ACCS_FOCUSABLE;
        if (style & ES_READONLY)
            state |= ACCS_READONLY;
        if (style & ES_MULTILINE)
            state |= ACCS_MULTILINE;
        if (style & ES_PASSWORD)
            state |= ACCS_PASSWORD;
        break;
    case ACCK_COMBOBOX:
        state |= ACCS_FOCUSABLE;
        // Any value of the low two style bits other than CBS_SIMPLE means a drop-down list that
        // can open.
        if ((style & 0x03) != CBS_SIMPLE)
            state |= ACCS_HASPOPUP;
        if (SendMessage(hwnd, CB_GETDROPPEDSTATE, 0, 0))
            state |= ACCS_EXPANDED;
        break;
    case ACCK_LIST:
        state |= ACCS_FOCUSABLE;
        break;
    case ACCK_SCROLLBAR:
        // Only a tab stop takes the keyboard: spin arrows and a window's bar never do.
        if (style & WS_TABSTOP)
            state |= ACCS_FOCUSABLE;
        break;
    // Program windows are focusable only with a tab stop, or while they hold the reader's focus.
    case ACCK_CLIENT:
    case ACCK_READ:
        if ((style & WS_TABSTOP) || (state & ACCS_FOCUSED))
            state |= ACCS_FOCUSABLE;
        break;
    default:
        break;
    }
    return state;
}

// Edits and combo boxes report their text; every other kind reports what its window draws, which
// is "" for system controls.
std::string AccValueOf(HWND hwnd)
{
    switch (AccKindOf(hwnd)) {
    case ACCK_EDIT:
    case ACCK_COMBOBOX: {
        const INT16 n = GetWindowTextLength(hwnd);
        // A negative length gives a one-byte buffer and so "".
        std::vector<char> buffer(static_cast<size_t>(std::max<INT16>(n, 0)) + 1, 0);
        GetWindowText(hwnd, buffer.data(), static_cast<INT16>(buffer.size()));
        return buffer.data();
    }
    default:
        return DrawnValue(hwnd);
    }
}

INT16 AccCaretOf(HWND hwnd)
{
    return AccKindOf(hwnd) == ACCK_EDIT ? static_cast<INT16>(EditCaretOf(hwnd)) : 0;
}

// Only this window's own WS_VISIBLE bit is checked. Buttons are clicked. Edits, lists and combo
// boxes take the focus through DialogSetFocusTo inside a dialog, else through SetFocus. Other
// kinds do nothing and return FALSE.
BOOL AccDoDefaultAction(HWND hwnd)
{
    if (!IsWindow(hwnd) || !IsWindowEnabled(hwnd) || !(StyleOf(hwnd) & WS_VISIBLE))
        return FALSE;
    const ACCKIND kind = AccKindOf(hwnd);
    if (IsButtonKind(kind)) {
        ButtonClick(hwnd);
        return TRUE;
    }
    if (kind == ACCK_EDIT || kind == ACCK_LIST || kind == ACCK_COMBOBOX) {
        if (HWND dlg = DialogOfControl(hwnd))
            DialogSetFocusTo(dlg, hwnd);
        else
            SetFocus(hwnd);
        return TRUE;
    }
    return FALSE;
}

// A negative direction scrolls one line up; zero or positive scrolls one line down.
BOOL AccScroll(HWND hwnd, int direction)
{
    HWND parent = GetParent(hwnd);
    if (AccKindOf(hwnd) != ACCK_SCROLLBAR || !parent || !IsWindowEnabled(hwnd))
        return FALSE;
    const UINT msg = (StyleOf(hwnd) & SBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
    SendMessage(parent, msg, direction < 0 ? SB_LINEUP : SB_LINEDOWN, MAKELPARAM(0, hwnd));
    // The parent's handler may destroy either window, so SB_ENDSCROLL goes only to windows that
    // still exist.
    if (IsWindow(hwnd) && IsWindow(parent))
        SendMessage(parent, msg, SB_ENDSCROLL, MAKELPARAM(0, hwnd));
    return TRUE;
}

// The outputs are zeroed first, so a caller reads zeros whenever FALSE is returned.
BOOL AccScrollValue(HWND hwnd, INT16* pos, INT16* minPos, INT16* maxPos)
{
    *pos = *minPos = *maxPos = 0;
    if (AccKindOf(hwnd) != ACCK_SCROLLBAR)
        return FALSE;
    GetScrollRange(hwnd, SB_CTL, minPos, maxPos);
    *pos = GetScrollPos(hwnd, SB_CTL);
    return TRUE;
}

BOOL AccSetScrollValue(HWND hwnd, INT16 pos)
{
    INT16 now, lo, hi;
    HWND parent = GetParent(hwnd);
    if (!AccScrollValue(hwnd, &now, &lo, &hi) || !parent || !IsWindowEnabled(hwnd))
        return FALSE;
    const UINT msg = (StyleOf(hwnd) & SBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
    // Clamped between the smaller and the larger end, so a reversed range also works: range 10..0
    // with pos 15 gives 10.
    pos = std::clamp(pos, std::min(lo, hi), std::max(lo, hi));
    // The position travels in the low word as its 16-bit pattern.
    SendMessage(parent, msg, SB_THUMBPOSITION, MAKELPARAM(static_cast<WORD>(pos), hwnd));
    if (IsWindow(hwnd) && IsWindow(parent))
        SendMessage(parent, msg, SB_ENDSCROLL, MAKELPARAM(0, hwnd));
    return TRUE;
}

// Non-lists, and error or negative counts, give 0.
INT16 AccItemCount(HWND list)
{
    if (AccKindOf(list) != ACCK_LIST)
        return 0;
    const LRESULT n = SendMessage(list, LB_GETCOUNT, 0, 0);
    return n > 0 ? static_cast<INT16>(n) : 0;
}

// The index check against AccItemCount also rejects anything that is not a list.
std::string AccItemText(HWND list, INT16 index)
{
    if (index < 0 || index >= AccItemCount(list))
        return std::string();
    const LRESULT n = SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    std::vector<char> buffer(static_cast<size_t>(std::max<LRESULT>(n, 0)) + 1, 0);
    SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer.data()));
    return buffer.data();
}

INT16 AccSelectedItem(HWND list)
{
    if (AccKindOf(list) != ACCK_LIST)
        return -1;
    const LRESULT sel = SendMessage(list, LB_GETCURSEL, 0, 0);
    return sel < 0 ? -1 : static_cast<INT16>(sel);
}

// The selection is set first, then LBN_SELCHANGE goes to the parent, provided the list survived
// and either notifies or sits inside a combo box.
BOOL AccSelectItem(HWND list, INT16 index)
{
    if (index < 0 || index >= AccItemCount(list) || !IsWindowEnabled(list))
        return FALSE;
    SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    // A click notifies the parent (a combo box always listens to its own list).
    if (IsWindow(list) && ((StyleOf(list) & LBS_NOTIFY) || IsCombo(GetParent(list))))
        ControlNotify(list, LBN_SELCHANGE);
    return TRUE;
}

// The answer is clamped into 0..0x7FFF, so a large reply cannot wrap into a negative INT16.
INT16 AccPartCount(HWND hwnd)
{
    if (!MayHaveParts(hwnd))
        return 0;
    const LRESULT n = SendMessage(hwnd, WM_GETACCPART, 0, 0);
    return static_cast<INT16>(std::clamp<LRESULT>(n, 0, 0x7FFF));
}

// On failure the part comes back zeroed. On success the name is forced to end within its array,
// and the rectangle is moved from client to screen coordinates.
BOOL AccPartAt(HWND hwnd, INT16 index, ACCPART* part)
{
    *part = ACCPART{};
    if (index < 0 || !MayHaveParts(hwnd) ||
        !SendMessage(hwnd, WM_GETACCPART, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(part))) {
        *part = ACCPART{};
        return FALSE;
    }
    part->name[sizeof part->name - 1] = 0;
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    OffsetRect(&part->rc, origin.x, origin.y);
    return TRUE;
}

// Scans the parts in order and returns the first with ACCPART_FOCUSED, or -1.
INT16 AccFocusedPart(HWND hwnd)
{
    ACCPART part;
    for (INT16 i = 0, n = AccPartCount(hwnd); i < n; ++i)
        if (AccPartAt(hwnd, i, &part) && (part.state & ACCPART_FOCUSED))
            return i;
    return -1;
}

BOOL AccPressPart(HWND hwnd, INT16 index)
{
    if (index < 0 || index >= AccPartCount(hwnd) || !IsWindowEnabled(hwnd) || !IsWindowVisible(hwnd))
        return FALSE;
    return SendMessage(hwnd, WM_ACCPARTACTION, static_cast<WPARAM>(index), 0) ? TRUE : FALSE;
}

INT16 AccMenuCount(HMENU menu)
{
    const MENUDATA* data = MenuFromHandle(menu);
    return data ? static_cast<INT16>(data->items.size()) : 0;
}

// Popup items report id 0 and carry their handle in popup. System menu items are shown enabled or
// grayed by NcSystemCommandAllowed, matching how they will look once the menu opens, whatever
// their flags say now.
bool AccMenuItemAt(HMENU menu, INT16 index, ACCMENUITEM* out, HWND owner)
{
    const MENUDATA* data = MenuFromHandle(menu);
    if (!data || index < 0 || static_cast<size_t>(index) >= data->items.size())
        return false;
    const MENUITEMDATA& item = data->items[static_cast<size_t>(index)];
    *out = ACCMENUITEM{};
    AccSplitMenuText(item.text, out);
    out->flags = item.flags;
    out->id = (item.flags & MF_POPUP) ? 0 : item.id;
    out->popup = (item.flags & MF_POPUP) ? static_cast<HMENU>(item.id) : 0;
    // The system menu's items are enabled as it opens; a reader sees them as they will be.
    if (WND* w = WndFromHandle(owner); w && out->id && menu == AccSystemMenuOf(owner)) {
        out->flags &= ~(MF_GRAYED | MF_DISABLED);
        if (!NcSystemCommandAllowed(w, out->id))
            out->flags |= MF_GRAYED;
    }
    return true;
}

// "&Open\tCtrl+O" gives text "Open", mnemonic from "&Open" and accelerator "Ctrl+O"; without a tab
// the whole string is the words and the accelerator is "".
void AccSplitMenuText(const std::string& shown, ACCMENUITEM* item)
{
    const size_t tab = shown.find('\t');
    const std::string words = shown.substr(0, tab);
    item->text = AccStripMnemonic(words);
    item->mnemonic = ControlMnemonic(words.c_str());
    item->accelerator = tab == std::string::npos ? std::string() : shown.substr(tab + 1);
}

// Separators and disabled owners are refused. A system menu item is posted as WM_SYSCOMMAND. An
// item on the bar is clicked at its title's centre, and an empty title is refused. An item that
// opens a submenu is refused.
BOOL AccChooseMenuItem(HWND owner, HMENU menu, INT16 index)
{
    ACCMENUITEM item;
    if (!IsWindow(owner) || !IsWindowEnabled(owner) || !AccMenuItemAt(menu, index, &item, owner) ||
        (item.flags & MF_SEPARATOR))
        return FALSE;
    if (menu == AccSystemMenuOf(owner)) {
        if (item.flags & (MF_GRAYED | MF_DISABLED))
            return FALSE;
        PostMessage(owner, WM_SYSCOMMAND, static_cast<WPARAM>(item.id), 0);
        return TRUE;
    }
    const HMENU bar = Win16GetWindowMenu(owner);
    if (menu == bar) {
        // A title of the bar opens as a click on it would (or a command right on the bar runs).
        RECT r = Win16MenuBarRect(owner);
        const std::vector<QRect> titles =
            MenuBarLayout(bar, QRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
        if (static_cast<size_t>(index) >= titles.size() || titles[static_cast<size_t>(index)].isEmpty())
            return FALSE;
        return MenuBarClick(owner, bar, titles[static_cast<size_t>(index)].center());
    }
    if (item.popup)
        return FALSE;
    // The popups on the way are initialised as opening them would; their answer decides.
    std::vector<std::pair<HMENU, WORD>> path;
    // Only a menu reachable from the bar gets WM_INITMENU and WM_INITMENUPOPUP for each popup on
    // the way. The item is then read again, since those handlers may change or remove it.
    if (bar && PathTo(bar, menu, &path)) {
        SendMessage(owner, WM_INITMENU, bar, 0);
        for (const auto& [sub, position] : path)
            if (IsWindow(owner))
                SendMessage(owner, WM_INITMENUPOPUP, sub, MAKELPARAM(position, 0));
        if (!AccMenuItemAt(menu, index, &item))
            return FALSE;
    }
    if (item.flags & (MF_GRAYED | MF_DISABLED) || !IsWindow(owner))
        return FALSE;
    // The command is posted, not sent, so it runs later from the message loop.
    PostMessage(owner, WM_COMMAND, static_cast<WPARAM>(item.id), 0);
    return TRUE;
}

// ---- The frame ----

namespace {

// The caption's parts in window coordinates, with their system command and names.
struct FRAMEPARTRULE {
    ACCFRAMEPART part;
    // Member pointer choosing which rectangle of NCCAPTION belongs to this part.
    RECT NCCAPTION::*box;
    const char* name;
    const char* zoomedName;   // when the window is maximised
};
// Indexed directly by the ACCFRAMEPART value, so each line must sit at its part's position.
const FRAMEPARTRULE kFrameParts[] = {
    {ACCF_SYSMENU, &NCCAPTION::sysBox, "System Menu", "System Menu"},
    {ACCF_MINIMIZE, &NCCAPTION::minBox, "Minimize", "Minimize"},
    {ACCF_MAXIMIZE, &NCCAPTION::maxBox, "Maximize", "Restore"},
};

WND* TopLevelOf(HWND hwnd)
{
    WND* w = WndFromHandle(hwnd);
    return w && !WndIsChild(w) ? w : nullptr;
}

// An empty or inverted box gives FALSE and a zero rectangle; otherwise the window-relative box is
// moved by the window's screen origin.
BOOL ToScreen(WND* w, RECT box, RECT* screen)
{
    *screen = RECT{};
    if (box.right <= box.left || box.bottom <= box.top)
        return FALSE;
    const QPoint origin = WndWindowScreenOrigin(w);
    *screen = RECT{INT16(box.left + origin.x()), INT16(box.top + origin.y()), INT16(box.right + origin.x()),
                   INT16(box.bottom + origin.y())};
    return TRUE;
}

}  // namespace

BOOL AccCaptionRect(HWND hwnd, RECT* screen)
{
    *screen = RECT{};
    WND* w = TopLevelOf(hwnd);
    return w && ToScreen(w, NcCaptionParts(w).bar, screen);
}

// Parts at or past ACCF_PARTS are refused before the table is indexed.
BOOL AccFramePartRect(HWND hwnd, ACCFRAMEPART part, RECT* screen)
{
    *screen = RECT{};
    WND* w = TopLevelOf(hwnd);
    if (!w || part >= ACCF_PARTS)
        return FALSE;
    return ToScreen(w, NcCaptionParts(w).*kFrameParts[part].box, screen);
}

std::string AccFramePartName(HWND hwnd, ACCFRAMEPART part)
{
    WND* w = TopLevelOf(hwnd);
    if (!w || part >= ACCF_PARTS)
        return std::string();
    return (w->style & WS_MAXIMIZE) ? kFrameParts[part].zoomedName : kFrameParts[part].name;
}

// Fails when the part has no visible box. The maximize part restores a maximised window instead.
BOOL AccPressFramePart(HWND hwnd, ACCFRAMEPART part)
{
    RECT r;
    WND* w = TopLevelOf(hwnd);
    if (!w || !IsWindowEnabled(hwnd) || !AccFramePartRect(hwnd, part, &r))
        return FALSE;
    switch (part) {
    case ACCF_SYSMENU:
        NcTrackSystemMenu(w);
        break;
    case ACCF_MINIMIZE:
        SendMessage(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        break;
    default:
        SendMessage(hwnd, WM_SYSCOMMAND, (w->style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE, 0);
        break;
    }
    return TRUE;
}

// A window whose caption shows no system menu box has no system menu here, so AccChooseMenuItem
// and AccMenuItemAt never treat its menus as one.
HMENU AccSystemMenuOf(HWND hwnd)
{
    RECT r;
    return AccFramePartRect(hwnd, ACCF_SYSMENU, &r) ? GetSystemMenu(hwnd, FALSE) : 0;
}

// ---- Hooks ----

void AccNotify(DWORD event, HWND hwnd, INT16 item)
{
    // Events are forwarded only while QtAccActive reports true; otherwise they are dropped.
    if (QtAccActive())
        QtAccNotify(event, hwnd, item);
}

void AccControlNotified(HWND hwnd, WORD code)
{
    if (!QtAccActive())
        return;
    // Only the listed notification codes of these kinds raise events; every other pair is ignored.
    switch (AccKindOf(hwnd)) {
    case ACCK_CHECKBOX:
        if (code == BN_CLICKED)
            QtAccNotify(EVENT_OBJECT_STATECHANGE, hwnd, -1);
        break;
    case ACCK_RADIOBUTTON:
        // The click may have cleared another button of the group.
        if (code == BN_CLICKED)
            if (HWND parent = GetParent(hwnd))
                for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
                    if (AccKindOf(c) == ACCK_RADIOBUTTON)
                        QtAccNotify(EVENT_OBJECT_STATECHANGE, c, -1);
        break;
    case ACCK_EDIT:
        if (code == EN_CHANGE)
            QtAccNotify(EVENT_OBJECT_VALUECHANGE, hwnd, -1);
        break;
    case ACCK_LIST:
        if (code == LBN_SELCHANGE)
            QtAccNotify(EVENT_OBJECT_SELECTION, hwnd, AccSelectedItem(hwnd));
        break;
    case ACCK_COMBOBOX:
        if (code == CBN_SELCHANGE || code == CBN_EDITCHANGE)
            QtAccNotify(EVENT_OBJECT_VALUECHANGE, hwnd, -1);
        break;
    default:
        break;
    }
}

// The first value and words seen for a window are recorded silently, and later changes raise
// VALUECHANGE or NAMECHANGE. A scroll bar's value is its position in decimal. An empty value is
// neither stored nor compared, so a change to "" raises nothing.
void AccWindowPainted(HWND hwnd)
{
    if (!QtAccActive())
        return;
    INT16 pos, lo, hi;
    const std::string value = AccScrollValue(hwnd, &pos, &lo, &hi) ? std::to_string(pos) : DrawnValue(hwnd);
    if (!value.empty()) {
        auto [it, first] = valuesShown.try_emplace(hwnd, value);
        if (!first && it->second != value) {
            it->second = value;
            QtAccNotify(EVENT_OBJECT_VALUECHANGE, hwnd, -1);
        }
    }
    std::string words;
    if (!OwnWords(hwnd, &words))
        return;
    auto it = wordsShown.find(hwnd);
    if (it != wordsShown.end() && it->second == words)
        return;
    const bool first = it == wordsShown.end();
    wordsShown[hwnd] = words;
    if (!first)
        QtAccNotify(EVENT_OBJECT_NAMECHANGE, hwnd, -1);
}

// All three records drop the handle, so a new window given the same handle starts fresh.
void AccWindowDestroyed(HWND hwnd)
{
    alerts.erase(hwnd);
    wordsShown.erase(hwnd);
    valuesShown.erase(hwnd);
    QtAccForget(hwnd);
}

// The mark makes AccKindOf report the dialog as ACCK_ALERT before EVENT_SYSTEM_ALERT goes out.
void AccMarkAlert(HWND dlg)
{
    alerts.insert(dlg);
    AccNotify(EVENT_SYSTEM_ALERT, dlg);
}
