// The COMBOBOX class: a list box with a field above it. CBS_SIMPLE keeps the list open under
// an edit field (typing selects the first item that begins with the text); CBS_DROPDOWNLIST
// shows the chosen item in a field with a button and drops the list on a click, F4 or
// Alt+Down. As in the templates of the platform, the height given at creation is the height
// with the list open; a closed drop-down list is only as high as its field, and it opens
// upwards when there is no room below in its parent.
#include "win16/user/dialog_internal.h"
#include "win16/user/user_internal.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// These child IDs let WM_COMMAND tell the list's notifications from the edit's.
constexpr WORD ID_LIST = 1000, ID_EDIT = 1001;

// State for each combo window, attached at WM_NCCREATE and detached at WM_NCDESTROY; the edit
// exists only for CBS_SIMPLE.
struct CBSTATE {
    HWND list = 0, edit = 0;
    HFONT font = 0;
    INT16 fullHeight = 0;     // with the list open
    INT16 fieldHeight = 0;
    // Saved by Drop and restored by CloseUp, so the window returns to its closed position after
    // growing.
    RECT closed{};            // the window in its parent's client coordinates, when closed
    // The upwards flag is decided again at each Drop.
    bool dropped = false, upwards = false;
    // Tracked only for drop-down lists; a simple combo passes its focus to the edit.
    bool focus = false;
    // While this is set, EditCommand ignores EN_CHANGE, so setting the text does not start a
    // prefix search.
    bool settingText = false; // the edit's text is being set from the list
    // The selection when the list opened, LB_ERR if none; Escape or a click away from the field
    // puts it back.
    INT16 selAtDrop = LB_ERR;
};

// Because notifications can let the parent destroy the combo, callers fetch the state again after
// sending one.
WindowStates<CBSTATE> combos;

CBSTATE* ComboFromHandle(HWND hwnd)
{
    return combos.Of(hwnd);
}

DWORD Style(HWND hwnd)
{
    return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
}

bool IsSimple(HWND hwnd)
{
    // The low two style bits hold the combo kind.
    return (Style(hwnd) & 3) == CBS_SIMPLE;
}

WNDPROC& EditProc()
{
    // The EDIT class's procedure is saved from the first edit that is subclassed and shared by the
    // edits of all simple combos.
    static WNDPROC proc = nullptr;
    return proc;
}

INT16 FontHeight(HWND hwnd, HFONT font)
{
    HDC hdc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(hdc, ControlFont(font));
    TEXTMETRIC tm{};
    GetTextMetrics(hdc, &tm);
    SelectObject(hdc, old);
    ReleaseDC(hwnd, hdc);
    // The height is never below 1, so layouts never use zero.
    return std::max<INT16>(1, tm.tmHeight);
}

INT16 Width(HWND hwnd)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    return rc.right;
}

// The field of a drop-down list in its own client coordinates; at the bottom when open upwards.
RECT FieldRect(HWND hwnd, const CBSTATE& c)
{
    RECT r = {0, 0, Width(hwnd), c.fieldHeight};
    if (c.dropped && c.upwards)
        OffsetRect(&r, 0, static_cast<INT16>(c.fullHeight - c.fieldHeight));
    return r;
}

RECT ButtonRect(HWND hwnd, const CBSTATE& c)
{
    RECT r = FieldRect(hwnd, c);
    // The arrow button is one vertical-scroll-bar wide at the right edge of the field, starting no
    // further left than 0 on narrow combos.
    r.left = static_cast<INT16>(std::max(0, r.right - GetSystemMetrics(SM_CXVSCROLL)));
    return r;
}

INT16 ListSel(const CBSTATE& c)
{
    return static_cast<INT16>(SendMessage(c.list, LB_GETCURSEL, 0, 0));
}

std::string ItemText(const CBSTATE& c, INT16 index)
{
    LRESULT n = SendMessage(c.list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    // A negative length is the list's error for a bad index; the result is then empty.
    if (n < 0)
        return {};
    // One byte more is allocated for the terminator LB_GETTEXT writes, and it is trimmed after the
    // copy.
    std::string s(static_cast<size_t>(n) + 1, '\0');
    SendMessage(c.list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(s.data()));
    s.resize(static_cast<size_t>(n));
    return s;
}

void Notify(HWND hwnd, WORD code)
{
    ControlNotify(hwnd, code);
}

// The field follows the list: the edit shows the chosen item's text, a drop-down redraws.
void ShowSelection(HWND hwnd, CBSTATE& c)
{
    if (c.edit) {
        INT16 sel = ListSel(c);
        c.settingText = true;
        SetWindowText(c.edit, sel >= 0 ? ItemText(c, sel).c_str() : "");
        // The range 0 to 0x7FFF selects the whole text.
        SendMessage(c.edit, EM_SETSEL, 0, MAKELPARAM(0, 0x7FFF));
        c.settingText = false;
    }
    InvalidateRect(hwnd, nullptr, FALSE);
}

void Layout(HWND hwnd, CBSTATE& c)
{
    const INT16 text = FontHeight(hwnd, c.font);
    const INT16 width = Width(hwnd);
    if (c.edit) {
        // A simple combo keeps its full height: the edit is text + 6 high at the top, and the list
        // starts one pixel below it and fills the rest, never less than 0.
        c.fieldHeight = static_cast<INT16>(text + 6);
        MoveWindow(c.edit, 0, 0, width, c.fieldHeight, TRUE);
        MoveWindow(c.list, 0, static_cast<INT16>(c.fieldHeight + 1), width,
                   static_cast<INT16>(std::max(0, c.fullHeight - c.fieldHeight - 1)), TRUE);
        return;
    }
    c.fieldHeight = static_cast<INT16>(text + 4);
    // A drop-down list shrinks the combo itself to its field, text + 4 high. The hidden list goes
    // below it, at least one text line high. Example: text 16 and fullHeight 150 give field 20 and
    // list 130.
    SetWindowPos(hwnd, 0, 0, 0, width, c.fieldHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    MoveWindow(c.list, 0, c.fieldHeight, width, static_cast<INT16>(std::max<int>(text, c.fullHeight - c.fieldHeight)),
               FALSE);
}

// The window's rectangle in its parent's client coordinates.
RECT RectInParent(HWND hwnd)
{
    RECT r;
    GetWindowRect(hwnd, &r);
    POINT tl = {r.left, r.top};
    ScreenToClient(GetParent(hwnd), &tl);
    // Only the top-left corner is converted; the size comes from the screen rectangle.
    return RECT{tl.x, tl.y, static_cast<INT16>(tl.x + r.right - r.left), static_cast<INT16>(tl.y + r.bottom - r.top)};
}

void Drop(HWND hwnd, CBSTATE& c)
{
    if (c.dropped || IsSimple(hwnd))
        return;
    // CBN_DROPDOWN goes out first, and the window is checked afterwards because the parent's
    // handler may destroy it.
    Notify(hwnd, CBN_DROPDOWN);
    if (!(c.list && IsWindow(hwnd)))
        return;
    c.closed = RectInParent(hwnd);
    RECT parent;
    GetClientRect(GetParent(hwnd), &parent);
    const INT16 listHeight = static_cast<INT16>(c.fullHeight - c.fieldHeight);
    // The list opens upwards only when the full height would pass the parent's bottom and there is
    // room above. Example: top 300, fullHeight 150, list 130 and parent bottom 400 give 450 > 400
    // and 170 ≥ 0, so the window moves to y 170.
    c.upwards = c.closed.top + c.fullHeight > parent.bottom && c.closed.top - listHeight >= 0;
    c.dropped = true;
    c.selAtDrop = ListSel(c);
    const INT16 top = c.upwards ? static_cast<INT16>(c.closed.top - listHeight) : c.closed.top;
    MoveWindow(c.list, 0, c.upwards ? INT16(0) : c.fieldHeight, Width(hwnd), listHeight, FALSE);
    // The combo grows to its full height because the list is its child and shows only inside it.
    SetWindowPos(hwnd, 0, c.closed.left, top, static_cast<INT16>(c.closed.right - c.closed.left), c.fullHeight,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(c.list, SW_SHOWNA);
    // The list scrolls so the selected item is on top, or item 0 when nothing is selected.
    SendMessage(c.list, LB_SETTOPINDEX, static_cast<WPARAM>(std::max<INT16>(0, c.selAtDrop)), 0);
    InvalidateRect(hwnd, nullptr, FALSE);
    if (GetFocus() != hwnd)
        SetFocus(hwnd);
    // The capture brings clicks outside the combo here, where they close the list.
    SetCapture(hwnd);
}

// Closes the list; `keep` takes the item chosen in it, else the one before it opened returns.
void CloseUp(HWND hwnd, CBSTATE& c, bool keep)
{
    if (!c.dropped)
        return;
    // Clearing dropped first makes a nested CloseUp, for example from WM_KILLFOCUS during
    // ReleaseCapture, return at once.
    c.dropped = false;
    if (GetCapture() == hwnd)
        ReleaseCapture();
    ShowWindow(c.list, SW_HIDE);
    // The open rectangle is taken before the window shrinks, so the parent knows what to repaint.
    RECT covered = RectInParent(hwnd);
    SetWindowPos(hwnd, 0, c.closed.left, c.closed.top, static_cast<INT16>(c.closed.right - c.closed.left),
                 c.fieldHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    // What the open list lay over is drawn again.
    InvalidateRect(GetParent(hwnd), &covered, TRUE);
    InvalidateRect(hwnd, nullptr, FALSE);
    Notify(hwnd, CBN_CLOSEUP);
    // The state is fetched again because the parent's CBN_CLOSEUP handler may destroy the combo.
    CBSTATE* again = ComboFromHandle(hwnd);
    if (!again)
        return;
    // The old selection comes back, and CBN_SELCHANGE is sent, only when the item differs from the
    // one the list opened on.
    if (!keep && ListSel(*again) != again->selAtDrop) {
        SendMessage(again->list, LB_SETCURSEL, static_cast<WPARAM>(again->selAtDrop), 0);
        Notify(hwnd, CBN_SELCHANGE);
    }
}

void PaintField(HWND hwnd, CBSTATE& c, HDC hdc)
{
    RECT field = FieldRect(hwnd, c);
    HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_WINDOWFRAME));
    FrameRect(hdc, &field, frame);
    DeleteObject(frame);
    RECT button = ButtonRect(hwnd, c);
    ControlScrollArrow(hdc, button, 1, c.dropped);
    RECT inside = field;
    InflateRect(&inside, -1, -1);
    inside.right = static_cast<INT16>(button.left);
    ControlFill(hdc, inside, COLOR_WINDOW);
    // The item area is one pixel inside the filled area.
    InflateRect(&inside, -1, -1);
    const INT16 sel = ListSel(c);
    // The item is highlighted only while the combo has the focus and the list is closed.
    const bool marked = c.focus && !c.dropped;
    if (Style(hwnd) & CBS_OWNERDRAWFIXED) {
        // An owner-drawn combo with no selection shows just the empty field; otherwise the parent
        // draws the selected item through WM_DRAWITEM with its item data.
        if (sel < 0)
            return;
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_COMBOBOX;
        dis.CtlID = static_cast<UINT>(GetWindowWord(hwnd, GWW_ID));
        dis.itemID = static_cast<UINT>(sel);
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = marked ? (ODS_SELECTED | ODS_FOCUS) : 0;
        dis.hwndItem = hwnd;
        dis.hDC = hdc;
        dis.rcItem = inside;
        dis.itemData = static_cast<DWORD>(SendMessage(c.list, LB_GETITEMDATA, static_cast<WPARAM>(sel), 0));
        SendMessage(GetParent(hwnd), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
        return;
    }
    if (marked)
        ControlFill(hdc, inside, COLOR_HIGHLIGHT);
    if (sel >= 0) {
        HGDIOBJ old = SelectObject(hdc, ControlFont(c.font));
        SetBkMode(hdc, TRANSPARENT);
        SetTextColor(hdc, GetSysColor(marked ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        const std::string text = ItemText(c, sel);
        TextOut(hdc, static_cast<INT16>(inside.left + 1), inside.top, text.c_str(), static_cast<INT16>(text.size()));
        SelectObject(hdc, old);
    }
    if (marked)
        DrawFocusRect(hdc, &inside);
}

// The arrows and page keys of a simple combo's edit move the list's selection.
LRESULT ComboEditWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    HWND combo = GetParent(hwnd);
    CBSTATE* c = ComboFromHandle(combo);
    if (c && msg == WM_KEYDOWN &&
        (wParam == VK_UP || wParam == VK_DOWN || wParam == VK_PRIOR || wParam == VK_NEXT)) {
        // Forwarded keys move the list's selection; its LBN_SELCHANGE comes back through
        // ListCommand, and ShowSelection copies the item into the edit.
        SendMessage(c->list, WM_KEYDOWN, wParam, lParam);
        return 0;
    }
    if (c && msg == WM_GETDLGCODE)
        return CallWindowProc(EditProc(), hwnd, msg, wParam, lParam) | DLGC_WANTARROWS;
    return CallWindowProc(EditProc(), hwnd, msg, wParam, lParam);
}

LRESULT Forward(HWND hwnd, CBSTATE& c, UINT lbMsg, WPARAM wParam, LPARAM lParam)
{
    LRESULT r = SendMessage(c.list, lbMsg, wParam, lParam);
    // Messages that can change the selection refresh the field. A deletion does so only when no
    // selection is left, and everything else just repaints.
    if (lbMsg == LB_SETCURSEL || lbMsg == LB_SELECTSTRING || lbMsg == LB_RESETCONTENT ||
        (lbMsg == LB_DELETESTRING && ListSel(c) < 0))
        ShowSelection(hwnd, c);
    else
        InvalidateRect(hwnd, nullptr, FALSE);
    return r;
}

void ListCommand(HWND hwnd, CBSTATE& c, WORD code)
{
    switch (code) {
    case LBN_SELCHANGE:
        ShowSelection(hwnd, c);
        Notify(hwnd, CBN_SELCHANGE);
        break;
    case LBN_DBLCLK: Notify(hwnd, CBN_DBLCLK); break;
    default: break;
    }
}

// The simple combo's edit changed: the list shows the first item the text begins.
void EditCommand(HWND hwnd, CBSTATE& c, WORD code)
{
    if (code != EN_CHANGE || c.settingText)
        return;
    char text[256];
    GetWindowText(c.edit, text, sizeof text);
    // An empty text clears the selection; otherwise the search runs from the start of the list for
    // the first item beginning with the text.
    INT16 found = text[0] ? static_cast<INT16>(SendMessage(c.list, LB_FINDSTRING, static_cast<WPARAM>(-1),
                                                           reinterpret_cast<LPARAM>(text)))
                          : INT16(LB_ERR);
    if (found >= 0) {
        SendMessage(c.list, LB_SETCURSEL, static_cast<WPARAM>(found), 0);
        SendMessage(c.list, LB_SETTOPINDEX, static_cast<WPARAM>(found), 0);
    } else {
        // With no match, the selection is cleared but the typed text stays. Either way, only
        // CBN_EDITCHANGE is reported.
        SendMessage(c.list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    }
    Notify(hwnd, CBN_EDITCHANGE);
}

bool InList(HWND hwnd, const CBSTATE& c, INT16 x, INT16 y, POINT* listPoint)
{
    if (!c.dropped)
        return false;
    POINT p = {x, y};
    // The point goes through screen coordinates into the list's client coordinates, and it is
    // written to listPoint even when it falls outside.
    ClientToScreen(hwnd, &p);
    ScreenToClient(c.list, &p);
    RECT lr;
    GetClientRect(c.list, &lr);
    *listPoint = p;
    return PtInRect(&lr, p);
}

bool ListBarAt(const CBSTATE& c, POINT p)
{
    RECT item0;
    if (SendMessage(c.list, LB_GETITEMRECT, static_cast<WPARAM>(SendMessage(c.list, LB_GETTOPINDEX, 0, 0)),
                    reinterpret_cast<LPARAM>(&item0)) != LB_OKAY)
        return false;
    // A point right of the top item's rectangle is on the list's scroll bar. An empty list, where
    // LB_GETITEMRECT fails, counts as no bar.
    return p.x >= item0.right;
}

void MouseDown(HWND hwnd, CBSTATE& c, INT16 x, INT16 y)
{
    POINT lp;
    if (!c.dropped) {
        if (GetFocus() != hwnd)
            SetFocus(hwnd);
        // The state is fetched again because SetFocus sends focus notifications to the parent.
        if (CBSTATE* again = ComboFromHandle(hwnd))
            Drop(hwnd, *again);
        return;
    }
    if (InList(hwnd, c, x, y, &lp)) {
        // Only clicks on the scroll bar reach the list; clicks on items are handled on button-up.
        if (ListBarAt(c, lp))
            SendMessage(c.list, WM_LBUTTONDOWN, 0, MAKELPARAM(lp.x, lp.y));
        return;
    }
    RECT field = FieldRect(hwnd, c);
    POINT p = {x, y};
    // A click on the field closes the list with what it shows; one elsewhere puts back the
    // item it opened on.
    CloseUp(hwnd, c, PtInRect(&field, p) != FALSE);
}

void MouseUp(HWND hwnd, CBSTATE& c, INT16 x, INT16 y)
{
    POINT lp;
    if (!c.dropped || !InList(hwnd, c, x, y, &lp) || ListBarAt(c, lp))
        return;   // released over the field: the list stays open for a click on an item
    INT16 top = static_cast<INT16>(SendMessage(c.list, LB_GETTOPINDEX, 0, 0));
    INT16 h = static_cast<INT16>(SendMessage(c.list, LB_GETITEMHEIGHT, 0, 0));
    // Example: top index 5, item height 16 and y 40 give item 5 + 40/16 = 7. The height is taken
    // as at least 1 to avoid dividing by zero.
    INT16 at = static_cast<INT16>(top + lp.y / std::max<INT16>(1, h));
    // Only an existing item that differs from the current one is selected and reported.
    if (at < SendMessage(c.list, LB_GETCOUNT, 0, 0) && at != ListSel(c)) {
        SendMessage(c.list, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
        ShowSelection(hwnd, c);
        Notify(hwnd, CBN_SELCHANGE);
    }
    if (CBSTATE* again = ComboFromHandle(hwnd))
        CloseUp(hwnd, *again, true);
}

void MouseMove(HWND hwnd, CBSTATE& c, INT16 x, INT16 y)
{
    POINT lp;
    // The selection follows the pointer only while the left button is down, since a negative
    // GetKeyState means the key is held.
    if (!c.dropped || !InList(hwnd, c, x, y, &lp) || ListBarAt(c, lp) || !(GetKeyState(VK_LBUTTON) < 0))
        return;
    INT16 top = static_cast<INT16>(SendMessage(c.list, LB_GETTOPINDEX, 0, 0));
    INT16 h = static_cast<INT16>(SendMessage(c.list, LB_GETITEMHEIGHT, 0, 0));
    INT16 at = static_cast<INT16>(top + lp.y / std::max<INT16>(1, h));
    // The selection is set without ShowSelection or CBN_SELCHANGE.
    if (at < SendMessage(c.list, LB_GETCOUNT, 0, 0))
        SendMessage(c.list, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
}

void KeyDown(HWND hwnd, CBSTATE& c, WPARAM vkey)
{
    switch (vkey) {
    case VK_F4:
        if (c.dropped)
            CloseUp(hwnd, c, true);
        else
            Drop(hwnd, c);
        return;
    // Enter and Escape do nothing while the list is closed; when it is open, Enter keeps the
    // chosen item and Escape restores the earlier one.
    case VK_RETURN: CloseUp(hwnd, c, true); return;
    case VK_ESCAPE: CloseUp(hwnd, c, false); return;
    case VK_UP:
    case VK_DOWN:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    // Navigation keys go to the list even when it is closed; its LBN_SELCHANGE then updates the
    // field.
    case VK_NEXT: SendMessage(c.list, WM_KEYDOWN, vkey, 0); return;
    default: return;
    }
}

LRESULT ComboMessage(HWND hwnd, CBSTATE& c, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case CB_ADDSTRING: return Forward(hwnd, c, LB_ADDSTRING, wParam, lParam);
    case CB_INSERTSTRING: return Forward(hwnd, c, LB_INSERTSTRING, wParam, lParam);
    case CB_DELETESTRING: return Forward(hwnd, c, LB_DELETESTRING, wParam, lParam);
    case CB_RESETCONTENT: return Forward(hwnd, c, LB_RESETCONTENT, wParam, lParam);
    case CB_GETCOUNT: return SendMessage(c.list, LB_GETCOUNT, 0, 0);
    case CB_GETCURSEL: return ListSel(c);
    case CB_SETCURSEL: return Forward(hwnd, c, LB_SETCURSEL, wParam, lParam);
    case CB_GETLBTEXT: return SendMessage(c.list, LB_GETTEXT, wParam, lParam);
    case CB_GETLBTEXTLEN: return SendMessage(c.list, LB_GETTEXTLEN, wParam, lParam);
    case CB_FINDSTRING: return SendMessage(c.list, LB_FINDSTRING, wParam, lParam);
    case CB_FINDSTRINGEXACT: return SendMessage(c.list, LB_FINDSTRINGEXACT, wParam, lParam);
    case CB_SELECTSTRING: return Forward(hwnd, c, LB_SELECTSTRING, wParam, lParam);
    case CB_GETITEMDATA: return SendMessage(c.list, LB_GETITEMDATA, wParam, lParam);
    case CB_SETITEMDATA: return SendMessage(c.list, LB_SETITEMDATA, wParam, lParam);
    case CB_GETDROPPEDSTATE: return c.dropped ? TRUE : FALSE;
    case CB_SHOWDROPDOWN:
        if (wParam)
            Drop(hwnd, c);
        else
            CloseUp(hwnd, c, true);
        return TRUE;
    // The edit-related messages return CB_ERR on drop-down lists, which have no edit.
    case CB_LIMITTEXT: return c.edit ? SendMessage(c.edit, EM_LIMITTEXT, wParam, 0) : CB_ERR;
    case CB_GETEDITSEL: return c.edit ? SendMessage(c.edit, EM_GETSEL, 0, 0) : CB_ERR;
    // Only lParam is passed on, so wParam is ignored.
    case CB_SETEDITSEL: return c.edit ? SendMessage(c.edit, EM_SETSEL, 0, lParam) : CB_ERR;
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

void Create(HWND hwnd, CBSTATE& c, const CREATESTRUCT* cs)
{
    const DWORD style = Style(hwnd);
    // The height given at creation is the full open height, and Layout later shrinks a drop-down
    // list to its field.
    c.fullHeight = cs ? cs->cy : 0;
    const HINSTANCE inst = static_cast<HINSTANCE>(GetWindowWord(hwnd, GWW_HINSTANCE));
    // LBS_NOTIFY makes the list send the LBN_SELCHANGE and LBN_DBLCLK that ListCommand turns into
    // combo notifications.
    DWORD listStyle = WS_CHILD | WS_BORDER | WS_VSCROLL | LBS_NOTIFY;
    if (style & CBS_SORT)
        listStyle |= LBS_SORT;
    if (style & CBS_OWNERDRAWFIXED)
        listStyle |= LBS_OWNERDRAWFIXED;
    if (IsSimple(hwnd)) {
        // Only a simple combo shows its list from the start; a drop-down list shows it in Drop.
        listStyle |= WS_VISIBLE;
        c.edit = CreateWindow("EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 0, 0, 1, 1, hwnd,
                              static_cast<HMENU>(ID_EDIT), inst, nullptr);
        if (c.edit) {
            if (!EditProc())
                EditProc() = GetWindowProc(c.edit);
            SetWindowProc(c.edit, ComboEditWndProc);
        }
    }
    c.list = CreateWindow("LISTBOX", "", listStyle, 0, 0, 1, 1, hwnd, static_cast<HMENU>(ID_LIST), inst, nullptr);
}

LRESULT ComboBoxWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_NCCREATE) {
        // The state is attached before anything else, and messages before this or after
        // WM_NCDESTROY go to DefWindowProc.
        combos.Attach(hwnd);
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    CBSTATE* c = ComboFromHandle(hwnd);
    if (!c)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    const INT16 x = static_cast<INT16>(LOWORD(lParam)), y = static_cast<INT16>(HIWORD(lParam));
    switch (msg) {
    case WM_CREATE:
        Create(hwnd, *c, reinterpret_cast<const CREATESTRUCT*>(lParam));
        if ((c = ComboFromHandle(hwnd)) && c->list)
            Layout(hwnd, *c);
        // Returning -1 fails the creation when the list could not be made.
        return c && c->list ? 0 : -1;
    case WM_NCDESTROY:
        combos.Detach(hwnd);
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_SETFONT:
        c->font = wParam;
        if (c->edit)
            SendMessage(c->edit, WM_SETFONT, wParam, lParam);
        SendMessage(c->list, WM_SETFONT, wParam, lParam);
        // Layout recomputes the field height from the new font.
        Layout(hwnd, *c);
        if (LOWORD(lParam))
            InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_GETFONT: return c->font;
    case WM_SETTEXT:
        if (c->edit)
            return SendMessage(c->edit, WM_SETTEXT, wParam, lParam);
        // A drop-down list has no text of its own to set.
        return CB_ERR;
    case WM_GETTEXT: {
        auto* buffer = reinterpret_cast<char*>(lParam);
        if (c->edit)
            return SendMessage(c->edit, WM_GETTEXT, wParam, lParam);
        if (!buffer || wParam == 0)
            return 0;
        const INT16 sel = ListSel(*c);
        std::string t = sel >= 0 ? ItemText(*c, sel) : std::string();
        // At most wParam - 1 bytes are copied and the buffer is always terminated. Example: a
        // buffer of 5 and the item "Monday" give "Mond", returning 4.
        size_t n = std::min<size_t>(t.size(), wParam - 1);
        std::memcpy(buffer, t.data(), n);
        buffer[n] = '\0';
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: {
        if (c->edit)
            return SendMessage(c->edit, WM_GETTEXTLENGTH, 0, 0);
        const INT16 sel = ListSel(*c);
        return sel >= 0 ? static_cast<LRESULT>(ItemText(*c, sel).size()) : 0;
    }
    // While the list is open, DLGC_WANTMESSAGE brings Enter and Escape to KeyDown instead of
    // letting the dialog act on them.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS | (c->dropped ? DLGC_WANTMESSAGE : 0);
    case WM_SETFOCUS:
        if (c->edit) {
            // The keyboard arrives in the field with its whole text selected.
            SetFocus(c->edit);
            SendMessage(c->edit, EM_SETSEL, 0, MAKELPARAM(0, 0x7FFF));
            return 0;
        }
        c->focus = true;
        InvalidateRect(hwnd, nullptr, FALSE);
        Notify(hwnd, CBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        if (c->edit)
            return 0;
        c->focus = false;
        // Losing the focus closes the list and keeps the item chosen in it.
        CloseUp(hwnd, *c, true);
        if ((c = ComboFromHandle(hwnd))) {
            InvalidateRect(hwnd, nullptr, FALSE);
            Notify(hwnd, CBN_KILLFOCUS);
        }
        return 0;
    case WM_COMMAND:
        // In these WM_COMMAND messages, the child's notification code is in the high word of
        // lParam.
        if (LOWORD(wParam) == ID_LIST)
            ListCommand(hwnd, *c, HIWORD(lParam));
        else if (LOWORD(wParam) == ID_EDIT)
            EditCommand(hwnd, *c, HIWORD(lParam));
        return 0;
    case WM_DRAWITEM: {
        // The list's items are the combo's to its owner.
        auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        // The list's draw request is rewritten in place so the owner sees the combo's ID and
        // handle.
        dis->CtlType = ODT_COMBOBOX;
        dis->CtlID = static_cast<UINT>(GetWindowWord(hwnd, GWW_ID));
        dis->hwndItem = hwnd;
        return SendMessage(GetParent(hwnd), WM_DRAWITEM, dis->CtlID, lParam);
    }
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, FALSE); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        // A simple combo's edit and list cover it, so nothing is painted here.
        if (!c->edit)
            PaintField(hwnd, *c, hdc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // In a simple combo, clicks reach the edit and list directly; only drop-down lists open on
        // a click.
        if (!c->edit)
            MouseDown(hwnd, *c, x, y);
        return 0;
    // MouseUp and MouseMove return at once unless the list is open, so simple combos ignore them.
    case WM_LBUTTONUP: MouseUp(hwnd, *c, x, y); return 0;
    case WM_MOUSEMOVE: MouseMove(hwnd, *c, x, y); return 0;
    case WM_KEYDOWN: KeyDown(hwnd, *c, wParam); return 0;
    case WM_SYSKEYDOWN:
        // Alt+Up and Alt+Down act like F4.
        if (wParam == VK_DOWN || wParam == VK_UP) {
            KeyDown(hwnd, *c, VK_F4);
            return 0;
        }
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_CHAR:
        // Typed characters go to the list.
        SendMessage(c->list, WM_CHAR, wParam, lParam);
        return 0;
    default: return ComboMessage(hwnd, *c, msg, wParam, lParam);
    }
}

}  // namespace

void ControlsRegisterComboBox()
{
    WNDCLASS wc{};
    // No window extra bytes are reserved, because each combo's state lives in combos.
    wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
    wc.lpfnWndProc = ComboBoxWndProc;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.lpszClassName = "COMBOBOX";
    RegisterClass(&wc);
}
