// USER: the menu table and the calls that build, change and read menus.
#include "win16/user/menu_internal.h"

#include <cstring>
#include <unordered_map>

namespace {

// Every live menu, keyed by handle. A popup item refers to its submenu through the handle kept in
// its id, so a menu tree is a set of entries in this one table.
std::unordered_map<HMENU, MENUDATA> menus;
HMENU lastHandle = 0;

// The item bits a menu keeps; the rest of the flags say how to find or change an item.
constexpr UINT kStateBits = MF_GRAYED | MF_DISABLED | MF_CHECKED;
constexpr UINT kKeptBits = kStateBits | MF_POPUP | MF_SEPARATOR | MF_MENUBREAK | MF_MENUBARBREAK;

HMENU NewMenu(bool popup)
{
    if (menus.size() >= 0xFFFE)
        return 0;
    do {
        // Handles are given out by counting on from the last one, skipping 0 (the failure value)
        // and any handle still in use. A freed handle is not handed out again until the count
        // comes round to it.
        lastHandle = static_cast<HMENU>(lastHandle + 1);
    } while (lastHandle == 0 || menus.count(lastHandle));
    menus[lastHandle] = MENUDATA{popup, {}};
    return lastHandle;
}

void DestroyTree(HMENU menu)
{
    auto it = menus.find(menu);
    if (it == menus.end())
        return;
    // The items are moved out before the erase, because the erase invalidates `it`. The recursion
    // runs only after the erase, so a popup that leads back to an already erased menu finds
    // nothing and stops.
    std::vector<MENUITEMDATA> items = std::move(it->second.items);
    menus.erase(it);
    for (const MENUITEMDATA& item : items)
        if (item.flags & MF_POPUP)
            DestroyTree(item.id);
}

// Builds the item a caller described; false when it names a popup that does not exist.
bool MakeItem(UINT flags, UINT id, LPCSTR text, MENUITEMDATA* item)
{
    // Only the item bits are stored. Flags such as MF_BYPOSITION only tell the caller how to find
    // the item.
    item->flags = flags & kKeptBits;
    item->id = id;
    item->text.clear();
    if (flags & MF_POPUP) {
        // A popup's id must already be a live menu handle. This test runs before the separator
        // case, so MF_POPUP together with MF_SEPARATOR still fails on a bad id.
        if (!MenuFromHandle(id))
            return false;
    }
    if (flags & MF_SEPARATOR) {
        item->id = 0;
        // A separator carries no command, submenu or check mark, whatever else the caller passed.
        item->flags &= ~(MF_POPUP | MF_CHECKED);
        return true;
    }
    if (text)
        item->text = text;
    return true;
}

// Reads the resource's flat list from `next` into `menu`, up to and including the item that
// carries MF_END. A popup item takes the items that follow it as its own.
void LoadItems(HMENU menu, const MENURESOURCE* res, INT16* next)
{
    // `next` is shared with the nested calls, so a popup's call moves it past the popup's own
    // items. For [File(POPUP), Open, Exit(END), Help(END)], File's call reads Open and Exit. The
    // outer loop then reads Help, and Help's MF_END ends it.
    while (*next < res->count) {
        const MENUITEMRESOURCE& src = res->items[(*next)++];
        const UINT flags = src.flags;
        MENUITEMDATA item;
        item.flags = flags & kKeptBits;
        item.id = src.id;
        item.text = src.text ? src.text : "";
        if (flags & MF_POPUP) {
            HMENU sub = NewMenu(true);
            item.id = sub;
            LoadItems(sub, res, next);
        } else if ((flags & MF_SEPARATOR) || (src.id == 0 && item.text.empty())) {
            item.flags = MF_SEPARATOR;
            item.id = 0;
            item.text.clear();
        }
        if (MENUDATA* data = MenuFromHandle(menu))
            data->items.push_back(std::move(item));
        // This tests the resource flags, because MF_END is not among the kept bits and is gone
        // from item.flags.
        if (flags & MF_END)
            return;
    }
}

// The search is depth first in item order. A popup's contents are searched before the items after
// it, and the first match wins. Past depth 16 it gives up, which also stops a loop of popups that
// refer to each other.
MENUITEMDATA* FindByCommand(HMENU menu, UINT id, HMENU* holder, INT16* index, int depth)
{
    MENUDATA* data = MenuFromHandle(menu);
    if (!data || depth > 16)
        return nullptr;
    for (size_t i = 0; i < data->items.size(); ++i) {
        MENUITEMDATA& item = data->items[i];
        if (item.flags & MF_POPUP) {
            if (MENUITEMDATA* found = FindByCommand(item.id, id, holder, index, depth + 1))
                return found;
        } else if (!(item.flags & MF_SEPARATOR) && item.id == id) {
            if (holder)
                *holder = menu;
            if (index)
                *index = static_cast<INT16>(i);
            return &item;
        }
    }
    return nullptr;
}

} // namespace

MENUDATA* MenuFromHandle(HMENU menu)
{
    auto it = menus.find(menu);
    return it == menus.end() ? nullptr : &it->second;
}

// A lookup by position looks only at `menu` itself. A lookup by command also searches nested
// popups, so `holder` can name a submenu rather than `menu`.
MENUITEMDATA* MenuFindItem(HMENU menu, UINT position, UINT flags, HMENU* holder, INT16* index)
{
    if (flags & MF_BYPOSITION) {
        MENUDATA* data = MenuFromHandle(menu);
        if (!data || position >= data->items.size())
            return nullptr;
        if (holder)
            *holder = menu;
        if (index)
            *index = static_cast<INT16>(position);
        return &data->items[position];
    }
    return FindByCommand(menu, position, holder, index, 0);
}

void MenuResetForTests()
{
    menus.clear();
    lastHandle = 0;
}

HMENU CreateMenu()
{
    return NewMenu(false);
}

HMENU CreatePopupMenu()
{
    return NewMenu(true);
}

// Destroying a menu also frees every popup reachable from its items.
BOOL DestroyMenu(HMENU menu)
{
    if (!MenuFromHandle(menu))
        return FALSE;
    DestroyTree(menu);
    return TRUE;
}

HMENU LoadMenu(HINSTANCE hInst, LPCSTR name)
{
    const MENURESOURCE* res = Win16FindMenuResource(hInst, name);
    if (!res || !res->items || res->count <= 0)
        return 0;
    HMENU menu = NewMenu(false);
    if (!menu)
        return 0;
    // The resource is read from its first entry; top-level items go into the new bar menu.
    INT16 next = 0;
    LoadItems(menu, res, &next);
    return menu;
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT idNewItem, LPCSTR text)
{
    MENUDATA* data = MenuFromHandle(menu);
    MENUITEMDATA item;
    if (!data || !MakeItem(flags, idNewItem, text, &item))
        return FALSE;
    data->items.push_back(std::move(item));
    return TRUE;
}

BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT idNewItem, LPCSTR text)
{
    MENUITEMDATA item;
    // The item is built before any lookup, so a popup id that does not exist fails at once.
    if (!MakeItem(flags, idNewItem, text, &item))
        return FALSE;
    if (flags & MF_BYPOSITION) {
        MENUDATA* data = MenuFromHandle(menu);
        if (!data)
            return FALSE;
        // -1 or any place past the end appends.
        size_t at = position < data->items.size() ? position : data->items.size();
        data->items.insert(data->items.begin() + at, std::move(item));
        return TRUE;
    }
    HMENU holder = 0;
    INT16 index = 0;
    if (!MenuFindItem(menu, position, flags, &holder, &index))
        return FALSE;
    // The new item goes in before the found item, inside the menu that holds it, which may be a
    // nested popup.
    MENUDATA* data = MenuFromHandle(holder);
    data->items.insert(data->items.begin() + index, std::move(item));
    return TRUE;
}

BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT idNewItem, LPCSTR text)
{
    MENUITEMDATA* item = MenuFindItem(menu, position, flags);
    MENUITEMDATA replacement;
    if (!item || !MakeItem(flags, idNewItem, text, &replacement))
        return FALSE;
    // A popup that is replaced by something else goes with its item.
    const bool dropPopup = (item->flags & MF_POPUP) &&
                           !((replacement.flags & MF_POPUP) && replacement.id == item->id);
    // The old handle is saved before the item is overwritten, so the subtree can still be
    // destroyed afterwards.
    const HMENU oldPopup = item->id;
    *item = std::move(replacement);
    if (dropPopup)
        DestroyTree(oldPopup);
    return TRUE;
}

// DeleteMenu also destroys a popup item's subtree. RemoveMenu only unlinks it, and the submenu
// stays alive under its handle.
static BOOL TakeOut(HMENU menu, UINT position, UINT flags, bool destroy)
{
    HMENU holder = 0;
    INT16 index = 0;
    MENUITEMDATA* item = MenuFindItem(menu, position, flags, &holder, &index);
    if (!item)
        return FALSE;
    // These are read before the erase, which leaves `item` dangling.
    const bool popup = item->flags & MF_POPUP;
    const HMENU sub = item->id;
    MENUDATA* data = MenuFromHandle(holder);
    data->items.erase(data->items.begin() + index);
    if (destroy && popup)
        DestroyTree(sub);
    return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags)
{
    return TakeOut(menu, position, flags, true);
}

BOOL RemoveMenu(HMENU menu, UINT position, UINT flags)
{
    return TakeOut(menu, position, flags, false);
}

BOOL EnableMenuItem(HMENU menu, UINT idItem, UINT enable)
{
    // The same flags word both selects the lookup (by position or by command) and gives the new
    // grayed and disabled bits. The result is the previous bits, or -1 when no item is found.
    MENUITEMDATA* item = MenuFindItem(menu, idItem, enable);
    if (!item)
        return -1;
    const UINT previous = item->flags & (MF_GRAYED | MF_DISABLED);
    item->flags = (item->flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
    return static_cast<BOOL>(previous);
}

BOOL CheckMenuItem(HMENU menu, UINT idItem, UINT check)
{
    // The result is the previous MF_CHECKED bit, or -1 when no item is found.
    MENUITEMDATA* item = MenuFindItem(menu, idItem, check);
    if (!item)
        return -1;
    const UINT previous = item->flags & MF_CHECKED;
    item->flags = (item->flags & ~MF_CHECKED) | (check & MF_CHECKED);
    return static_cast<BOOL>(previous);
}

UINT GetMenuState(HMENU menu, UINT id, UINT flags)
{
    const MENUITEMDATA* item = MenuFindItem(menu, id, flags);
    if (!item)
        return static_cast<UINT>(-1);
    if (item->flags & MF_POPUP) {
        // A popup reports its item count in the high byte.
        const MENUDATA* sub = MenuFromHandle(item->id);
        const UINT count = sub ? static_cast<UINT>(sub->items.size()) : 0;
        // A popup's result is its low flag byte with the submenu's item count shifted up 8 bits. A
        // popup with 3 items gives (3 << 8) | flags.
        return static_cast<UINT>((count << 8) | (item->flags & 0xFF));
    }
    return item->flags;
}

INT16 GetMenuString(HMENU menu, UINT id, LPSTR buffer, INT16 cchMax, UINT flags)
{
    const MENUITEMDATA* item = MenuFindItem(menu, id, flags);
    if (!item) {
        if (buffer && cchMax > 0)
            buffer[0] = 0;
        return 0;
    }
    const size_t length = item->text.size();
    // With no buffer, or a size of 0 or less, the result is the full text length.
    if (!buffer || cchMax <= 0)
        return static_cast<INT16>(length);
    // At most cchMax - 1 characters are copied, leaving room for the terminator. "Open" with
    // cchMax 3 copies "Op" and returns 2.
    const size_t copied = std::min(length, static_cast<size_t>(cchMax - 1));
    std::memcpy(buffer, item->text.data(), copied);
    buffer[copied] = 0;
    return static_cast<INT16>(copied);
}

INT16 GetMenuItemCount(HMENU menu)
{
    const MENUDATA* data = MenuFromHandle(menu);
    // An unknown handle gives -1 rather than 0, so it can be told apart from an empty menu.
    return data ? static_cast<INT16>(data->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, INT16 position)
{
    const MENUDATA* data = MenuFromHandle(menu);
    if (!data || position < 0 || static_cast<size_t>(position) >= data->items.size())
        return static_cast<UINT>(-1);
    const MENUITEMDATA& item = data->items[position];
    // A popup item's id holds a menu handle, not a command, so it reports -1.
    return (item.flags & MF_POPUP) ? static_cast<UINT>(-1) : item.id;
}

HMENU GetSubMenu(HMENU menu, INT16 position)
{
    const MENUDATA* data = MenuFromHandle(menu);
    if (!data || position < 0 || static_cast<size_t>(position) >= data->items.size())
        return 0;
    const MENUITEMDATA& item = data->items[position];
    // A command item or separator at that position gives 0.
    return (item.flags & MF_POPUP) ? static_cast<HMENU>(item.id) : 0;
}
