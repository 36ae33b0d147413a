// USER: the menu bar of a window (drawing, clicks, Alt+letter), SetMenu and the system menu.
#include "win16/user/menu_internal.h"
#include "win16/user/user_internal.h"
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

// Opens title `index` of the bar and follows Left/Right to its neighbours until a choice is
// made or the menu is dismissed.
void TrackBar(HWND hwnd, HMENU menu, int index)
{
    SendMessage(hwnd, WM_INITMENU, menu, 0);
    for (int guard = 0; guard < 64; ++guard) {
        const MENUDATA* data = MenuFromHandle(menu);
        if (!data || index < 0 || static_cast<size_t>(index) >= data->items.size() || !IsWindow(hwnd))
            return;
        const MENUITEMDATA item = data->items[index];
        if (item.flags & (MF_GRAYED | MF_DISABLED))
            return;
        if (!(item.flags & MF_POPUP)) {
            // A command right on the bar.
            if (!(item.flags & MF_SEPARATOR))
                PostMessage(hwnd, WM_COMMAND, static_cast<WPARAM>(item.id), 0);
            return;
        }
        const QRect bar = BarRect(hwnd);
        const std::vector<QRect> titles = MenuBarLayout(menu, bar);
        const QPoint at = WindowOrigin(hwnd) + QPoint(titles[index].left(), bar.bottom() + 1);
        openTitle[hwnd] = index;
        Win16InvalidateNonClient(hwnd);
        int step = 0;
        const UINT command = MenuRunPopup(static_cast<HMENU>(item.id), hwnd, at, 0,
                                          static_cast<WORD>(index), &step);
        openTitle.erase(hwnd);
        if (IsWindow(hwnd))
            Win16InvalidateNonClient(hwnd);
        if (command) {
            if (IsWindow(hwnd))
                PostMessage(hwnd, WM_COMMAND, static_cast<WPARAM>(command), 0);
            return;
        }
        if (step == 0)
            return;
        // The next title that opens a popup, round the bar.
        data = MenuFromHandle(menu);
        if (!data || data->items.empty())
            return;
        const int n = static_cast<int>(data->items.size());
        int next = index;
        for (int k = 0; k < n; ++k) {
            next = (next + step + n) % n;
            if (data->items[next].flags & MF_POPUP)
                break;
        }
        index = next;
    }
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
    int x = barRect.left();
    for (const MENUITEMDATA& item : data->items) {
        const int textWidth = (item.flags & MF_SEPARATOR)
                                  ? 0
                                  : fm.size(Qt::TextShowMnemonic, TitleText(item)).width();
        const int width = textWidth + 2 * pad;
        rects.emplace_back(x, barRect.top(), width, barRect.height());
        x += width;
    }
    return rects;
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
            TrackBar(hwnd, menu, static_cast<int>(i));
            return TRUE;
        }
    }
    return FALSE;
}

BOOL MenuBarKey(HWND hwnd, HMENU menu, WORD vkey)
{
    const MENUDATA* data = MenuFromHandle(menu);
    if (!data || data->items.empty())
        return FALSE;
    // Alt alone is not taken: it would drop a popup after every Alt that the desktop used for
    // itself (Alt+Tab), and the letter typed next would land in that popup.
    if (vkey == VK_F10) {
        TrackBar(hwnd, menu, 0);
        return TRUE;
    }
    const bool letter = (vkey >= 'A' && vkey <= 'Z') || (vkey >= '0' && vkey <= '9');
    if (!letter)
        return FALSE;
    for (size_t i = 0; i < data->items.size(); ++i) {
        if (Mnemonic(data->items[i].text) == QChar(vkey)) {
            TrackBar(hwnd, menu, static_cast<int>(i));
            return TRUE;
        }
    }
    return FALSE;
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
}
