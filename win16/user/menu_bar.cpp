// USER: the menu bar of a window (drawing, clicks, Alt+letter), SetMenu and the system menu.
#include "win16/user/menu_internal.h"
#include "win16/user/user_internal.h"
#include "win16/user/accessible.h"
#include "win16/gdi/gdi_internal.h"

#include <QFontMetrics>
#include <QPainter>

#include <map>

namespace {

std::map<HWND, int> openTitle;        // the title whose popup is open, drawn inverted
std::map<HWND, HMENU> systemMenus;

QColor SysColor(INT16 index)
{
    const COLORREF c = GetSysColor(index);
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// The title as the bar shows it: without a key hint.
QString TitleText(const MENUITEMDATA& item)
{
    const size_t tab = item.text.find('\t');
    const std::string shown = item.text.substr(0, tab);
    return Win16ToUnicode(shown.c_str(), static_cast<int>(shown.size()));
}

// The mnemonic letter of a text, upper case; 0 when it has none.
QChar Mnemonic(const std::string& text)
{
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&')
            continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        return Win16ToUnicode(&text[i + 1], 1).at(0).toUpper();
    }
    return QChar();
}

QRect BarRect(HWND hwnd)
{
    const RECT r = Win16MenuBarRect(hwnd);
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

QPoint WindowOrigin(HWND hwnd)
{
    RECT r;
    GetWindowRect(hwnd, &r);
    return QPoint(r.left, r.top);
}

bool ignoreAltUp = false;   // Alt left menu mode: its release must not enter it again

bool Grayed(const MENUITEMDATA& item)
{
    return item.flags & (MF_GRAYED | MF_DISABLED);
}

// The next title round the bar in direction step (+1 or -1), skipping separators.
int NextTitle(HMENU menu, int index, int step)
{
    const MENUDATA* data = MenuFromHandle(menu);
    if (!data || data->items.empty())
        return index;
    const int n = static_cast<int>(data->items.size());
    int next = index;
    for (int k = 0; k < n; ++k) {
        next = (next + step + n) % n;
        if (!(data->items[next].flags & MF_SEPARATOR))
            break;
    }
    return next;
}

int TitleOfMnemonic(HMENU menu, WORD vkey)
{
    const MENUDATA* data = MenuFromHandle(menu);
    if (!data)
        return -1;
    for (size_t i = 0; i < data->items.size(); ++i)
        if (Mnemonic(data->items[i].text) == QChar(vkey))
            return static_cast<int>(i);
    return -1;
}

void ShowSelected(HWND hwnd, int index)
{
    if (index < 0)
        openTitle.erase(hwnd);
    else
        openTitle[hwnd] = index;
    AccNotify(index < 0 ? EVENT_SYSTEM_MENUEND : EVENT_OBJECT_FOCUS, hwnd, static_cast<INT16>(index));
    if (IsWindow(hwnd)) {
        Win16InvalidateNonClient(hwnd);
        Win16PaintNonClientNow(hwnd);
    }
}

bool StillInMenuMode(HWND hwnd, HMENU menu)
{
    return IsWindow(hwnd) && GetActiveWindow() == hwnd && Win16GetWindowMenu(hwnd) == menu &&
           MenuFromHandle(menu);
}

enum class BarKey { Stay, Open, Leave };

// A key while a title is selected and no popup is open.
BarKey SelectedTitleKey(HMENU menu, WORD vkey, int* index)
{
    switch (vkey) {
    case VK_ESCAPE:
    case VK_F10:
        return BarKey::Leave;
    case VK_MENU:
        ignoreAltUp = true;
        return BarKey::Leave;
    case VK_LEFT:
    case VK_RIGHT:
        *index = NextTitle(menu, *index, vkey == VK_LEFT ? -1 : 1);
        return BarKey::Stay;
    case VK_RETURN:
    case VK_DOWN:
    case VK_UP:
        return BarKey::Open;
    }
    const bool letter = (vkey >= 'A' && vkey <= 'Z') || (vkey >= '0' && vkey <= '9');
    if (letter) {
        const int found = TitleOfMnemonic(menu, vkey);
        if (found >= 0) {
            *index = found;
            return BarKey::Open;
        }
        MessageBeep(0);
    }
    return BarKey::Stay;
}

// Waits for the next key of menu mode; the rest of the traffic goes on meanwhile. Returns
// false when menu mode ends without a key for it (a click, the window lost the keyboard, quit,
// or in tests an empty queue).
bool NextMenuKey(HWND hwnd, HMENU menu, WORD* vkey)
{
    for (;;) {
        if (!StillInMenuMode(hwnd, menu))
            return false;
        MSG m;
        if (!PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
            if (!QtRealMode())
                return false;
            WaitMessage();
            continue;
        }
        switch (m.message) {
        case WM_QUIT:
            PostQuitMessage(static_cast<INT16>(m.wParam));   // for the outer loop
            return false;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            *vkey = static_cast<WORD>(m.wParam);
            return true;
        case WM_KEYUP:
        case WM_SYSKEYUP:
        case WM_CHAR:
        case WM_SYSCHAR:
            continue;   // menu mode's own
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_NCLBUTTONDOWN:
        case WM_NCLBUTTONDBLCLK:
            // A click ends menu mode and then does what it does.
            ShowSelected(hwnd, -1);
            DispatchMessage(&m);
            return false;
        default:
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
    }
}

// Menu mode of the bar: title `index` selected, its popup open or not. Left and Right step
// between titles, Enter and Down open the selected one, Esc closes an open popup and then
// leaves, as do F10 and Alt.
void MenuMode(HWND hwnd, HMENU menu, int index, bool open)
{
    SendMessage(hwnd, WM_INITMENU, menu, 0);
    AccNotify(EVENT_SYSTEM_MENUSTART, hwnd);
    for (int guard = 0; guard < 4096 && StillInMenuMode(hwnd, menu); ++guard) {
        const MENUDATA* data = MenuFromHandle(menu);
        if (index < 0 || static_cast<size_t>(index) >= data->items.size())
            break;
        const MENUITEMDATA item = data->items[index];
        ShowSelected(hwnd, index);
        if (open && !Grayed(item) && !(item.flags & MF_POPUP)) {
            // A command right on the bar.
            if (!(item.flags & MF_SEPARATOR))
                PostMessage(hwnd, WM_COMMAND, static_cast<WPARAM>(item.id), 0);
            break;
        }
        if (open && !Grayed(item)) {
            const QRect bar = BarRect(hwnd);
            const std::vector<QRect> titles = MenuBarLayout(menu, bar);
            const QPoint at = WindowOrigin(hwnd) + QPoint(titles[index].left(), titles[index].bottom() + 1);
            int step = 0;
            const UINT command = MenuRunPopup(static_cast<HMENU>(item.id), hwnd, at, 0,
                                              static_cast<WORD>(index), &step);
            if (command) {
                if (IsWindow(hwnd))
                    PostMessage(hwnd, WM_COMMAND, static_cast<WPARAM>(command), 0);
                break;
            }
            if (step == -1 || step == 1) {
                index = NextTitle(menu, index, step);
                continue;
            }
            if (step != MENU_ESCAPED)
                break;   // closed by a click elsewhere
            open = false;
            continue;
        }
        WORD vkey = 0;
        if (!NextMenuKey(hwnd, menu, &vkey))
            break;
        const BarKey what = SelectedTitleKey(menu, vkey, &index);
        if (what == BarKey::Leave)
            break;
        open = what == BarKey::Open;
    }
    ShowSelected(hwnd, -1);
}

} // namespace

std::vector<QRect> MenuBarLayout(HMENU menu, const QRect& barRect)
{
    std::vector<QRect> rects;
    const MENUDATA* data = MenuFromHandle(menu);
    if (!data)
        return rects;
    const QFontMetrics fm(GdiSystemFont());
    const int pad = fm.averageCharWidth();
    const int rowHeight = GetSystemMetrics(SM_CYMENU) - 1;
    int x = barRect.left(), y = barRect.top();
    for (const MENUITEMDATA& item : data->items) {
        const int textWidth = (item.flags & MF_SEPARATOR)
                                  ? 0
                                  : fm.size(Qt::TextShowMnemonic, TitleText(item)).width();
        const int width = textWidth + 2 * pad;
        // A title that does not fit goes to the start of the next row, as the classic bar wraps.
        if ((x + width > barRect.left() + barRect.width() && x > barRect.left()) || ((item.flags & MF_MENUBREAK) && !rects.empty())) {
            x = barRect.left();
            y += rowHeight;
        }
        rects.emplace_back(x, y, width, rowHeight);
        x += width;
    }
    return rects;
}

INT16 MenuBarRows(HMENU menu, int width)
{
    const std::vector<QRect> titles = MenuBarLayout(menu, QRect(0, 0, std::max(width, 1), 1));
    if (titles.empty())
        return 1;
    return static_cast<INT16>(titles.back().top() / (GetSystemMetrics(SM_CYMENU) - 1) + 1);
}

void MenuBarPaint(HWND hwnd, HMENU menu, QPainter& painter, const QRect& barRect)
{
    painter.save();
    painter.setClipRect(barRect);
    painter.fillRect(barRect, SysColor(COLOR_MENU));
    painter.setFont(GdiSystemFont());
    const MENUDATA* data = MenuFromHandle(menu);
    if (data) {
        const std::vector<QRect> titles = MenuBarLayout(menu, barRect);
        auto open = openTitle.find(hwnd);
        for (size_t i = 0; i < data->items.size(); ++i) {
            const MENUITEMDATA& item = data->items[i];
            if (item.flags & MF_SEPARATOR)
                continue;
            QColor ink = SysColor((item.flags & MF_GRAYED) ? COLOR_GRAYTEXT : COLOR_MENUTEXT);
            if (open != openTitle.end() && open->second == static_cast<int>(i)) {
                painter.fillRect(titles[i], SysColor(COLOR_HIGHLIGHT));
                if (!(item.flags & MF_GRAYED))
                    ink = SysColor(COLOR_HIGHLIGHTTEXT);
            }
            painter.setPen(ink);
            painter.drawText(titles[i], Qt::AlignCenter | Qt::TextShowMnemonic | Qt::TextSingleLine,
                             TitleText(item));
        }
    }
    painter.restore();
}

BOOL MenuBarClick(HWND hwnd, HMENU menu, QPoint windowPoint)
{
    const QRect bar = BarRect(hwnd);
    if (!MenuFromHandle(menu) || !bar.contains(windowPoint))
        return FALSE;
    const std::vector<QRect> titles = MenuBarLayout(menu, bar);
    for (size_t i = 0; i < titles.size(); ++i) {
        if (titles[i].contains(windowPoint)) {
            MenuMode(hwnd, menu, static_cast<int>(i), true);
            return TRUE;
        }
    }
    return FALSE;
}

BOOL MenuBarKey(HWND hwnd, HMENU menu, WORD vkey)
{
    const MENUDATA* data = MenuFromHandle(menu);
    if (vkey == VK_MENU && ignoreAltUp) {
        ignoreAltUp = false;
        return TRUE;
    }
    ignoreAltUp = false;
    if (!data || data->items.empty())
        return FALSE;
    // Alt alone and F10 select the first title without opening it.
    if (vkey == VK_MENU || vkey == VK_F10) {
        MenuMode(hwnd, menu, 0, false);
        return TRUE;
    }
    const bool letter = (vkey >= 'A' && vkey <= 'Z') || (vkey >= '0' && vkey <= '9');
    if (!letter)
        return FALSE;
    const int index = TitleOfMnemonic(menu, vkey);
    if (index < 0)
        return FALSE;
    MenuMode(hwnd, menu, index, true);
    return TRUE;
}

HMENU GetMenu(HWND hwnd)
{
    return Win16GetWindowMenu(hwnd);
}

BOOL SetMenu(HWND hwnd, HMENU menu)
{
    if (!IsWindow(hwnd) || (GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD))
        return FALSE;
    if (menu && !MenuFromHandle(menu))
        return FALSE;
    Win16SetWindowMenuField(hwnd, menu);
    // The bar line comes or goes: the client area changes and WM_SIZE follows.
    SetWindowPos(hwnd, 0, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

void DrawMenuBar(HWND hwnd)
{
    if (IsWindow(hwnd))
        Win16InvalidateNonClient(hwnd);
}

HMENU GetSystemMenu(HWND hwnd, BOOL revert)
{
    auto it = systemMenus.find(hwnd);
    if (it != systemMenus.end() && !MenuFromHandle(it->second)) {
        systemMenus.erase(it);
        it = systemMenus.end();
    }
    if (revert) {
        if (it != systemMenus.end()) {
            DestroyMenu(it->second);
            systemMenus.erase(it);
        }
        return 0;
    }
    if (it != systemMenus.end())
        return it->second;
    if (!IsWindow(hwnd))
        return 0;
    struct { UINT flags; UINT id; const char* text; } const items[] = {
        {MF_STRING, SC_RESTORE, "&Restore"},
        {MF_STRING, SC_MOVE, "&Move"},
        {MF_STRING, SC_SIZE, "&Size"},
        {MF_STRING, SC_MINIMIZE, "Mi&nimize"},
        {MF_STRING, SC_MAXIMIZE, "Ma&ximize"},
        {MF_SEPARATOR, 0, nullptr},
        {MF_STRING, SC_CLOSE, "&Close\tAlt+F4"},
    };
    HMENU menu = CreatePopupMenu();
    for (const auto& item : items)
        AppendMenu(menu, item.flags, item.id, item.text);
    systemMenus[hwnd] = menu;
    return menu;
}

void MenuBarResetForTests()
{
    openTitle.clear();
    systemMenus.clear();
    ignoreAltUp = false;
}
