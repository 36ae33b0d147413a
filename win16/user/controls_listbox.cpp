// The LISTBOX class: a column of items with one selection, sorted or in the order given,
// strings with an item data word each, drawn by the list or by its owner (LBS_OWNERDRAWFIXED),
// a vertical scroll bar of its own when the items do not fit (WS_VSCROLL), the arrow and page
// keys, typing a first letter, and the mouse. Changes the user makes are reported with
// LBN_SELCHANGE and LBN_DBLCLK (LBS_NOTIFY); changes by message are not.
#include "win16/user/dialog_internal.h"
#include "win16/user/user_internal.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace {

// One row of the list: its text, and the item data word that LB_SETITEMDATA sets and that owner
// drawing passes on in DRAWITEMSTRUCT.itemData.
struct LBITEM {
    std::string text;
    DWORD data = 0;
};

// Per-window state. sel is an index into items or LB_ERR. top is the first row shown, kept within
// 0..MaxTop. tracking is true from a button press until its release.
struct LBSTATE {
    std::vector<LBITEM> items;
    INT16 sel = LB_ERR;
    INT16 top = 0;
    // A value from LB_SETITEMHEIGHT (1 to 255) replaces the font measurement.
    INT16 itemHeight = 0;       // 0: the font's
    HFONT font = 0;
    bool focus = false;
    bool tracking = false;
};

// Each list box's state is attached on WM_NCCREATE and detached on WM_NCDESTROY; a window with no
// state falls through to DefWindowProc.
WindowStates<LBSTATE> lists;

LBSTATE* ListFromHandle(HWND hwnd)
{
    return lists.Of(hwnd);
}

DWORD Style(HWND hwnd)
{
    return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
}

INT16 Count(const LBSTATE& s)
{
    return static_cast<INT16>(s.items.size());
}

INT16 ItemHeight(HWND hwnd, const LBSTATE& s)
{
    // Without an LB_SETITEMHEIGHT value, the font's tmHeight is measured on a window DC at every
    // call. The result is at least 1, so Rows and ItemAt never divide by zero.
    if (s.itemHeight > 0)
        return s.itemHeight;
    HDC hdc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(hdc, ControlFont(s.font));
    TEXTMETRIC tm{};
    GetTextMetrics(hdc, &tm);
    SelectObject(hdc, old);
    ReleaseDC(hwnd, hdc);
    return std::max<INT16>(1, tm.tmHeight);
}

INT16 ClientHeight(HWND hwnd)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    return rc.bottom;
}

// Whole rows that fit (at least one).
INT16 Rows(HWND hwnd, const LBSTATE& s)
{
    // With a client height of 100 and items of 16, 6 rows fit; a client 10 high gives 0, raised to
    // 1.
    return std::max<INT16>(1, static_cast<INT16>(ClientHeight(hwnd) / ItemHeight(hwnd, s)));
}

bool HasBar(HWND hwnd, const LBSTATE& s)
{
    // Rows counts the full client height, bar or not, so with 6 rows the bar appears at the
    // seventh item.
    return (Style(hwnd) & WS_VSCROLL) && Count(s) > Rows(hwnd, s);
}

// The part of the client area the items take, and the bar beside it.
RECT ItemsRect(HWND hwnd, const LBSTATE& s)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    if (HasBar(hwnd, s))
        rc.right = static_cast<INT16>(std::max(0, rc.right - GetSystemMetrics(SM_CXVSCROLL)));
    return rc;
}

RECT BarRect(HWND hwnd, const LBSTATE& s)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    // Without a bar, left equals the client's right and the rect is empty.
    rc.left = ItemsRect(hwnd, s).right;
    return rc;
}

INT16 MaxTop(HWND hwnd, const LBSTATE& s)
{
    // The largest top that still fills the last row: 20 items in 6 rows give 14, and fewer items
    // than rows give 0.
    return std::max<INT16>(0, static_cast<INT16>(Count(s) - Rows(hwnd, s)));
}

bool InCombo(HWND hwnd)
{
    char name[16] = "";
    HWND parent = GetParent(hwnd);
    // The 16-byte buffer holds "COMBOBOX"; a longer class name is cut short and fails the compare.
    return parent && GetClassName(parent, name, sizeof name) && std::strcmp(name, "COMBOBOX") == 0;
}

void Redraw(HWND hwnd)
{
    // LBS_NOREDRAW stops only these redraws after item, selection and scroll changes; focus, font
    // and size changes invalidate directly.
    if (!(Style(hwnd) & LBS_NOREDRAW))
        InvalidateRect(hwnd, nullptr, FALSE);
}

void SetTop(HWND hwnd, LBSTATE& s, INT16 top)
{
    // Redraws only when the clamped top actually moves.
    top = std::clamp<INT16>(top, 0, MaxTop(hwnd, s));
    if (top != s.top) {
        s.top = top;
        Redraw(hwnd);
    }
}

void ShowItem(HWND hwnd, LBSTATE& s, INT16 index)
{
    if (index < 0)
        return;
    // Scrolls as little as needed. With top 0 and 6 rows, index 9 sets top to 4, so item 9 lands
    // on the last row. An index already in view leaves top alone.
    if (index < s.top)
        SetTop(hwnd, s, index);
    else if (index >= s.top + Rows(hwnd, s))
        SetTop(hwnd, s, static_cast<INT16>(index - Rows(hwnd, s) + 1));
}

// Selects an item (LB_ERR for none); true when the selection changed.
bool Select(HWND hwnd, LBSTATE& s, INT16 index)
{
    // An out-of-range index clears the selection. ShowItem runs before the sameness test, so
    // selecting the current item again still scrolls it into view.
    if (index < 0 || index >= Count(s))
        index = LB_ERR;
    ShowItem(hwnd, s, index);
    if (index == s.sel)
        return false;
    s.sel = index;
    Redraw(hwnd);
    return true;
}

void Notify(HWND hwnd, WORD code)
{
    // Focus notifications also pass through here and are dropped without LBS_NOTIFY.
    if (Style(hwnd) & LBS_NOTIFY)
        ControlNotify(hwnd, code);
}

// The user's choice: the list moves and the owner hears of it.
void Choose(HWND hwnd, LBSTATE& s, INT16 index)
{
    // The clamp makes keys, drags and clicks past either end stop on the first or last item.
    if (Select(hwnd, s, std::clamp<INT16>(index, 0, static_cast<INT16>(Count(s) - 1))))
        Notify(hwnd, LBN_SELCHANGE);
}

bool SameText(const std::string& a, const char* b, bool prefix)
{
    size_t n = std::strlen(b);
    // With prefix, b must begin a; otherwise the lengths must match. Letters are then compared
    // through tolower.
    if (prefix ? a.size() < n : a.size() != n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Searches from the item after `after` (-1: from the first) round to it; case does not count.
INT16 Find(const LBSTATE& s, INT16 after, const char* text, bool prefix)
{
    const INT16 n = Count(s);
    if (!text || n == 0)
        return LB_ERR;
    if (after < -1 || after >= n)
        after = -1;
    for (INT16 step = 1; step <= n; ++step) {
        // With n 5 and after 3, i runs 4, 0, 1, 2, 3, so `after` itself is tried last. Adding n
        // keeps the start at -1 non-negative: (-1+1+5)%5 is 0.
        INT16 i = static_cast<INT16>((after + step + n) % n);
        if (SameText(s.items[i].text, text, prefix))
            return i;
    }
    return LB_ERR;
}

bool Less(const std::string& a, const std::string& b)
{
    // Compares case-insensitively, so "ab" sorts before "Abc" and "B" ties with "b".
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
}

LRESULT Insert(HWND hwnd, LBSTATE& s, INT16 at, LPCSTR text)
{
    // The cap keeps every index and the count within INT16.
    if (Count(s) >= 0x7FFE)
        return LB_ERRSPACE;
    // Any out-of-range index, including -1, appends.
    if (at < 0 || at > Count(s))
        at = Count(s);
    LBITEM item;
    item.text = text ? text : "";
    s.items.insert(s.items.begin() + at, item);
    // The selection stays on the same item: inserting at 2 while item 2 is selected moves sel to
    // 3. LB_ERR is below every `at`, so no selection stays none.
    if (s.sel >= at)
        ++s.sel;
    Redraw(hwnd);
    return at;
}

LRESULT Add(HWND hwnd, LBSTATE& s, LPCSTR text)
{
    INT16 at = Count(s);
    if (Style(hwnd) & LBS_SORT) {
        const std::string t = text ? text : "";
        // upper_bound places a new string after the items equal to it, so equal strings keep the
        // order they were added. Adding "b" to "a", "B", "c" inserts at 2.
        auto pos = std::upper_bound(s.items.begin(), s.items.end(), t,
                                    [](const std::string& v, const LBITEM& e) { return Less(v, e.text); });
        at = static_cast<INT16>(pos - s.items.begin());
    }
    return Insert(hwnd, s, at, text);
}

LRESULT Delete(HWND hwnd, LBSTATE& s, INT16 index)
{
    if (index < 0 || index >= Count(s))
        return LB_ERR;
    s.items.erase(s.items.begin() + index);
    // Deleting the selected item leaves no selection; deleting one above it shifts sel down to
    // keep the same item.
    if (s.sel == index)
        s.sel = LB_ERR;
    else if (s.sel > index)
        --s.sel;
    // After a delete, top is pulled back so the last row stays filled where it can.
    s.top = std::min(s.top, MaxTop(hwnd, s));
    Redraw(hwnd);
    // On success the result is the number of items left, not an index.
    return Count(s);
}

RECT ItemRect(HWND hwnd, const LBSTATE& s, INT16 index)
{
    RECT r = ItemsRect(hwnd, s);
    const INT16 h = ItemHeight(hwnd, s);
    // Rows above top get negative coordinates: index 2 with top 5 and height 16 spans -48 to -32.
    r.top = static_cast<INT16>((index - s.top) * h);
    r.bottom = static_cast<INT16>(r.top + h);
    return r;
}

// The item under a point of the items' part, clamped to the rows shown.
INT16 ItemAt(HWND hwnd, const LBSTATE& s, INT16 y)
{
    // A negative y gives top - 1, and a y below the last row gives an index past the rows shown.
    // Choose then scrolls to it, so a drag beyond either edge scrolls. For example, top 4, height
    // 16 and y 100 give row 6, item 10.
    INT16 row = static_cast<INT16>(y < 0 ? -1 : y / ItemHeight(hwnd, s));
    return static_cast<INT16>(s.top + row);
}

void DrawItem(HWND hwnd, const LBSTATE& s, HDC hdc, INT16 index, const RECT& r)
{
    const bool selected = index == s.sel;
    const bool focus = selected && s.focus;
    // The owner paints the whole row on each paint; the list draws nothing of its own for it.
    if (Style(hwnd) & LBS_OWNERDRAWFIXED) {
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_LISTBOX;
        dis.CtlID = static_cast<UINT>(GetWindowWord(hwnd, GWW_ID));
        dis.itemID = static_cast<UINT>(index);
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = (selected ? ODS_SELECTED : 0) | (focus ? ODS_FOCUS : 0);
        dis.hwndItem = hwnd;
        dis.hDC = hdc;
        dis.rcItem = r;
        dis.itemData = s.items[index].data;
        SendMessage(GetParent(hwnd), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
        return;
    }
    ControlFill(hdc, r, selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    const std::string& text = s.items[index].text;
    // The text sits 2 pixels in from the left, drawn transparently over the fill.
    TextOut(hdc, static_cast<INT16>(r.left + 2), r.top, text.c_str(), static_cast<INT16>(text.size()));
    if (focus)
        DrawFocusRect(hdc, &r);
}

void PaintBar(HWND hwnd, const LBSTATE& s, HDC hdc)
{
    RECT bar = BarRect(hwnd, s);
    // The arrows are squares as wide as the bar, shrunk to half the bar's height when the bar is
    // short.
    const INT16 side = static_cast<INT16>(std::min<int>(bar.right - bar.left, (bar.bottom - bar.top) / 2));
    RECT up = {bar.left, bar.top, bar.right, static_cast<INT16>(bar.top + side)};
    RECT down = {bar.left, static_cast<INT16>(bar.bottom - side), bar.right, bar.bottom};
    ControlFill(hdc, bar, COLOR_SCROLLBAR);
    ControlLine(hdc, bar.left, bar.top, bar.left, bar.bottom, COLOR_WINDOWFRAME);
    up.left = static_cast<INT16>(up.left + 1);
    down.left = static_cast<INT16>(down.left + 1);
    ControlScrollArrow(hdc, up, 0, false);
    ControlScrollArrow(hdc, down, 1, false);
    // The thumb stands where the top item stands among all the tops there can be.
    const INT16 track = static_cast<INT16>(down.top - up.bottom - side);
    const INT16 maxTop = MaxTop(hwnd, s);
    if (track > 0 && maxTop > 0) {
        // With up.bottom 16, track 50, top 7 and maxTop 14, the thumb starts at 16 + 50*7/14 = 41.
        INT16 y = static_cast<INT16>(up.bottom + static_cast<int>(track) * s.top / maxTop);
        RECT thumb = {up.left, y, up.right, static_cast<INT16>(y + side)};
        ControlFill(hdc, thumb, COLOR_BTNFACE);
        HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_WINDOWFRAME));
        FrameRect(hdc, &thumb, frame);
        DeleteObject(frame);
        InflateRect(&thumb, -1, -1);
        ControlRaisedEdge(hdc, thumb, false);
    }
}

void Paint(HWND hwnd, LBSTATE& s, HDC hdc)
{
    RECT items = ItemsRect(hwnd, s);
    HGDIOBJ oldFont = SelectObject(hdc, ControlFont(s.font));
    const INT16 h = ItemHeight(hwnd, s);
    INT16 y = 0;
    // Stops after the last item or once a row begins at or below the bottom, so a partly visible
    // last row is still drawn.
    for (INT16 i = s.top; i < Count(s) && y < items.bottom; ++i, y = static_cast<INT16>(y + h))
        DrawItem(hwnd, s, hdc, i, ItemRect(hwnd, s, i));
    // WM_ERASEBKGND erases nothing, so the space below the last item is filled here.
    if (y < items.bottom) {
        RECT rest = {items.left, y, items.right, items.bottom};
        ControlFill(hdc, rest, COLOR_WINDOW);
    }
    // An empty list with the keyboard still shows where it is.
    if (Count(s) == 0 && s.focus) {
        RECT r = {items.left, 0, items.right, h};
        DrawFocusRect(hdc, &r);
    }
    if (HasBar(hwnd, s))
        PaintBar(hwnd, s, hdc);
    SelectObject(hdc, oldFont);
}

// A click in the bar: the arrows step a line, the track above or below the thumb a page.
void ClickBar(HWND hwnd, LBSTATE& s, INT16 y)
{
    RECT bar = BarRect(hwnd, s);
    const INT16 side = static_cast<INT16>(std::min<int>(bar.right - bar.left, (bar.bottom - bar.top) / 2));
    const INT16 rows = Rows(hwnd, s);
    if (y < bar.top + side)
        SetTop(hwnd, s, static_cast<INT16>(s.top - 1));
    else if (y >= bar.bottom - side)
        SetTop(hwnd, s, static_cast<INT16>(s.top + 1));
    else {
        const INT16 track = static_cast<INT16>(bar.bottom - bar.top - 3 * side);
        const INT16 maxTop = MaxTop(hwnd, s);
        // Computed as in PaintBar, so a track click is tested against the thumb's drawn top.
        INT16 thumb = static_cast<INT16>(bar.top + side + (maxTop > 0 ? static_cast<int>(track) * s.top / maxTop : 0));
        // Pages by a whole row count; SetTop clamps at both ends.
        SetTop(hwnd, s, static_cast<INT16>(y < thumb ? s.top - rows : s.top + rows));
    }
}

void KeyDown(HWND hwnd, LBSTATE& s, WPARAM vkey)
{
    const INT16 at = s.sel, rows = Rows(hwnd, s), last = static_cast<INT16>(Count(s) - 1);
    // An empty list ignores every key.
    if (last < 0)
        return;
    switch (vkey) {
    case VK_UP:
    // With no selection, Up and Left pick the first item.
    case VK_LEFT: Choose(hwnd, s, at < 0 ? 0 : static_cast<INT16>(at - 1)); break;
    case VK_DOWN:
    // With no selection (LB_ERR, -1), Down and Right pick item 0.
    case VK_RIGHT: Choose(hwnd, s, static_cast<INT16>(at + 1)); break;
    case VK_HOME: Choose(hwnd, s, 0); break;
    case VK_END: Choose(hwnd, s, last); break;
    // Moves rows - 1 so one row stays in view: selection 10 with 6 rows goes to 5.
    case VK_PRIOR: Choose(hwnd, s, static_cast<INT16>(std::max(at, INT16(0)) - (rows - 1))); break;
    case VK_NEXT: Choose(hwnd, s, static_cast<INT16>(std::max(at, INT16(0)) + (rows - 1))); break;
    default: break;
    }
}

LRESULT TextOf(const LBSTATE& s, INT16 index, char* buffer)
{
    if (index < 0 || index >= Count(s) || !buffer)
        return LB_ERR;
    const std::string& t = s.items[index].text;
    // Copies the terminating zero too, so the buffer needs LB_GETTEXTLEN + 1 bytes. The result
    // excludes the zero.
    std::memcpy(buffer, t.c_str(), t.size() + 1);
    return static_cast<LRESULT>(t.size());
}

LRESULT ListMessage(HWND hwnd, LBSTATE& s, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // wParam narrowed to INT16, so 0xFFFF reads as -1.
    const INT16 index = static_cast<INT16>(wParam);
    switch (msg) {
    case LB_ADDSTRING: return Add(hwnd, s, reinterpret_cast<LPCSTR>(lParam));
    case LB_INSERTSTRING: return Insert(hwnd, s, index, reinterpret_cast<LPCSTR>(lParam));
    case LB_DELETESTRING: return Delete(hwnd, s, index);
    case LB_RESETCONTENT:
        s.items.clear();
        s.sel = LB_ERR;
        s.top = 0;
        Redraw(hwnd);
        return LB_OKAY;
    case LB_SETCURSEL:
        Select(hwnd, s, index);
        // An index of -1 clears the selection and also returns LB_ERR.
        return index >= 0 && index < Count(s) ? index : LB_ERR;
    case LB_GETCURSEL: return s.sel;
    case LB_GETTEXT: return TextOf(s, index, reinterpret_cast<char*>(lParam));
    case LB_GETTEXTLEN:
        return index >= 0 && index < Count(s) ? static_cast<LRESULT>(s.items[index].text.size()) : LB_ERR;
    case LB_GETCOUNT: return Count(s);
    // wParam is the item to search after, so -1 searches from the first.
    case LB_FINDSTRING: return Find(s, index, reinterpret_cast<LPCSTR>(lParam), true);
    case LB_FINDSTRINGEXACT: return Find(s, index, reinterpret_cast<LPCSTR>(lParam), false);
    case LB_SELECTSTRING: {
        // Selecting by message scrolls to the item but sends no LBN_SELCHANGE.
        INT16 found = Find(s, index, reinterpret_cast<LPCSTR>(lParam), true);
        if (found >= 0)
            Select(hwnd, s, found);
        return found;
    }
    case LB_GETTOPINDEX: return s.top;
    case LB_SETTOPINDEX:
        // Index 0 is accepted even in an empty list.
        if (index < 0 || index >= std::max<INT16>(1, Count(s)))
            return LB_ERR;
        SetTop(hwnd, s, index);
        return LB_OKAY;
    case LB_GETITEMRECT: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        if (!r || index < 0 || index >= Count(s))
            return LB_ERR;
        *r = ItemRect(hwnd, s, index);
        return LB_OKAY;
    }
    case LB_GETITEMDATA: return index >= 0 && index < Count(s) ? static_cast<LRESULT>(s.items[index].data) : LB_ERR;
    case LB_SETITEMDATA:
        if (index < 0 || index >= Count(s))
            return LB_ERR;
        s.items[index].data = static_cast<DWORD>(lParam);
        return LB_OKAY;
    case LB_SETITEMHEIGHT:
        if (LOWORD(lParam) == 0 || LOWORD(lParam) > 255)
            return LB_ERR;
        s.itemHeight = static_cast<INT16>(LOWORD(lParam));
        // A new height changes how many rows fit, so top is pulled back within the new MaxTop.
        s.top = std::min(s.top, MaxTop(hwnd, s));
        Redraw(hwnd);
        return LB_OKAY;
    case LB_GETITEMHEIGHT: return ItemHeight(hwnd, s);
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

LRESULT ListBoxWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_NCCREATE) {
        // The state is attached before any later message looks it up.
        lists.Attach(hwnd);
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    LBSTATE* s = ListFromHandle(hwnd);
    if (!s)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    // Only the mouse messages below read x and y.
    const INT16 x = static_cast<INT16>(LOWORD(lParam)), y = static_cast<INT16>(HIWORD(lParam));
    switch (msg) {
    case WM_NCDESTROY:
        lists.Detach(hwnd);
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_SETFONT:
        // The font handle comes in wParam; LOWORD(lParam) asks for a repaint.
        s->font = wParam;
        if (LOWORD(lParam))
            InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_GETFONT: return s->font;
    // Arrows and characters reach the list's WM_KEYDOWN and WM_CHAR instead of being used by the
    // dialog.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // A repaint is needed because the focus rectangle is drawn on the selected row, or on the
        // first row when empty.
        s->focus = msg == WM_SETFOCUS;
        InvalidateRect(hwnd, nullptr, FALSE);
        Notify(hwnd, s->focus ? LBN_SETFOCUS : LBN_KILLFOCUS);
        return 0;
    case WM_ENABLE:
    case WM_SIZE:
        // A larger window fits more rows and lowers MaxTop, so top is pulled back.
        s->top = std::min(s->top, MaxTop(hwnd, *s));
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    // Reporting the erase as done avoids a flash; Paint covers every pixel of the client.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        Paint(hwnd, *s, hdc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_KEYDOWN: KeyDown(hwnd, *s, wParam); return 0;
    case WM_CHAR: {
        // A letter goes to the next item that begins with it.
        const char typed[2] = {static_cast<char>(wParam), 0};
        // Control characters and the space select nothing.
        if (static_cast<BYTE>(typed[0]) <= ' ')
            return 0;
        // The search starts after the selection, so typing the same letter again cycles through
        // its items; with no selection it starts at the first.
        INT16 found = Find(*s, s->sel, typed, true);
        if (found >= 0)
            Choose(hwnd, *s, found);
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        // A combo box's list leaves the keyboard with the combo box.
        if (GetFocus() != hwnd && !InCombo(hwnd))
            SetFocus(hwnd);
        // The state is looked up again because SetFocus and the notifications run other windows'
        // code, which may destroy this list and detach its state.
        if (!(s = ListFromHandle(hwnd)))
            return 0;
        // Clicks in the bar only scroll; they neither select nor start tracking.
        if (HasBar(hwnd, *s) && x >= ItemsRect(hwnd, *s).right) {
            ClickBar(hwnd, *s, y);
            return 0;
        }
        INT16 at = ItemAt(hwnd, *s, y);
        // A click below the last item selects nothing but still starts tracking.
        if (at < Count(*s)) {
            Choose(hwnd, *s, at);
            // LBN_DBLCLK follows only when the selection did land on the clicked item.
            if (msg == WM_LBUTTONDBLCLK && (s = ListFromHandle(hwnd)) && s->sel == at)
                Notify(hwnd, LBN_DBLCLK);
        }
        // Only the first press captures the mouse; the press that makes a double-click does not
        // start tracking.
        if ((s = ListFromHandle(hwnd)) && msg == WM_LBUTTONDOWN) {
            s->tracking = true;
            SetCapture(hwnd);
        }
        return 0;
    }
    case WM_MOUSEMOVE:
        // Dragging over the list moves the selection with the pointer, scrolling at the ends.
        if (s->tracking && Count(*s) > 0)
            Choose(hwnd, *s, ItemAt(hwnd, *s, y));
        return 0;
    case WM_LBUTTONUP:
        if (s->tracking) {
            s->tracking = false;
            // The capture is released only if this list still holds it.
            if (GetCapture() == hwnd)
                ReleaseCapture();
        }
        return 0;
    // All other messages, the LB_ messages among them, go to ListMessage.
    default: return ListMessage(hwnd, *s, msg, wParam, lParam);
    }
}

}  // namespace

void ControlsRegisterListBox()
{
    WNDCLASS wc{};
    // CS_DBLCLKS is needed for WM_LBUTTONDBLCLK, and so for LBN_DBLCLK, to arrive.
    wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
    wc.lpfnWndProc = ListBoxWndProc;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.lpszClassName = "LISTBOX";
    RegisterClass(&wc);
}
