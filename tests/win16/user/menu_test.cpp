// Menus: loading from a resource, reading and changing items by command and by position.
#include "test_menu_support.h"
#include "win16/user/menu_internal.h"
#include "win16/user/user_internal.h"

#include <string>

namespace {

class MenuTest : public MenuFixture {
protected:
    // The base fixture's SetUp runs first, then the popups are taken by position: File is the
    // bar's item 0, Recent is item 4 inside File, and Browse is the bar's item 1. These positions
    // match the rows in LoadMenuBuildsTheNestedStructure.
    void SetUp() override
    {
        MenuFixture::SetUp();
        bar = LoadMenu(hInstance, MAKEINTRESOURCE(IDM_TESTBAR));
        // A fatal failure in SetUp skips the test body, so no test goes on to use a zero bar
        // handle.
        ASSERT_NE(bar, 0);
        file = GetSubMenu(bar, 0);
        recent = GetSubMenu(file, 4);
        browse = GetSubMenu(bar, 1);
    }

    // Reads an item's text and also checks that the returned count equals the length actually
    // written. The buffer starts as "garbage", so a call that writes nothing but returns 0 fails
    // the check, because strlen gives 7.
    static std::string Text(HMENU menu, UINT id, UINT flags)
    {
        char buffer[80] = "garbage";
        // With an 80-byte buffer, texts of up to 79 characters come back whole.
        const INT16 n = GetMenuString(menu, id, buffer, sizeof buffer, flags);
        EXPECT_EQ(n, static_cast<INT16>(strlen(buffer)));
        return buffer;
    }

    // These stay zero until SetUp. After a test destroys a popup, its handle is still held here
    // but GetMenuItemCount returns -1 for it.
    HMENU bar = 0, file = 0, recent = 0, browse = 0;
};

TEST_F(MenuTest, LoadMenuBuildsTheNestedStructure)
{
    EXPECT_EQ(GetMenuItemCount(bar), 3);
    EXPECT_EQ(GetMenuItemCount(file), 6);
    EXPECT_EQ(GetMenuItemCount(recent), 2);
    EXPECT_EQ(GetMenuItemCount(browse), 3);
    EXPECT_EQ(GetMenuItemCount(GetSubMenu(bar, 2)), 2);
    // Position 3 is one past the bar's three titles, so there is no popup there.
    EXPECT_EQ(GetSubMenu(bar, 3), 0);

    // For a popup, the state carries its item count in the high byte, so File with 6 items reads
    // (6 << 8) | MF_POPUP. Popups report id (UINT)-1; separators report id 0 and empty text.
    struct Row { HMENU* menu; INT16 pos; UINT id; const char* text; UINT state; };
    const Row rows[] = {
        {&bar, 0, (UINT)-1, "&File", (6u << 8) | MF_POPUP},
        {&bar, 1, (UINT)-1, "&Browse", (3u << 8) | MF_POPUP},
        {&bar, 2, (UINT)-1, "&Help", (2u << 8) | MF_POPUP},
        {&file, 0, 100, "&New", MF_ENABLED},
        {&file, 1, 101, "&Open...", MF_ENABLED},
        {&file, 2, 0, "", MF_SEPARATOR},
        {&file, 3, 104, "Add &Quote...\tCtrl+A", MF_ENABLED},
        {&file, 4, (UINT)-1, "&Recent", (2u << 8) | MF_POPUP},
        {&file, 5, 108, "E&xit\tEsc", MF_ENABLED},
        {&recent, 0, 110, "&One", MF_ENABLED},
        {&recent, 1, 111, "&Two", MF_CHECKED},
        {&browse, 0, 300, "&Next Quote\tSpace", MF_ENABLED},
        {&browse, 1, 0, "", MF_SEPARATOR},
        {&browse, 2, 303, "Find &Next\tCtrl+E", MF_GRAYED},
    };
    for (const Row& r : rows) {
        // Tags any failure with the row's text, since the loop body is shared by all fourteen
        // rows.
        SCOPED_TRACE(r.text);
        EXPECT_EQ(GetMenuItemID(*r.menu, r.pos), r.id);
        EXPECT_EQ(Text(*r.menu, r.pos, MF_BYPOSITION), r.text);
        EXPECT_EQ(GetMenuState(*r.menu, r.pos, MF_BYPOSITION), r.state);
    }
}

TEST_F(MenuTest, ByCommandSearchesNestedPopupsFromTheBar)
{
    // Item 111 lies two levels down (bar, then File, then Recent), so a by-command search from the
    // bar descends into every nested popup.
    EXPECT_EQ(Text(bar, 111, MF_BYCOMMAND), "&Two");
    EXPECT_EQ(GetMenuState(bar, 111, MF_BYCOMMAND), (UINT)MF_CHECKED);
    EXPECT_EQ(GetMenuState(bar, 303, MF_BYCOMMAND), (UINT)MF_GRAYED);
    EXPECT_EQ(GetMenuState(bar, 999, MF_BYCOMMAND), (UINT)-1);
    // Item 303 lives in Browse, so a search that starts at File does not see it.
    EXPECT_EQ(GetMenuState(file, 303, MF_BYCOMMAND), (UINT)-1);   // not in this popup
    // The buffer is preset to "x" so that the empty result proves a failed lookup clears the
    // buffer rather than leaving it untouched.
    char buffer[8] = "x";
    EXPECT_EQ(GetMenuString(bar, 999, buffer, sizeof buffer, MF_BYCOMMAND), 0);
    EXPECT_STREQ(buffer, "");
}

TEST_F(MenuTest, EnableMenuItemReturnsThePreviousState)
{
    struct Row { UINT item; UINT flags; BOOL previous; UINT after; };
    // The rows run in order on one menu, so each row's previous value is the state left by the row
    // before. Item 303 starts grayed from the resource, then becomes enabled, then grayed plus
    // disabled, and the third row returns that combined value.
    const Row rows[] = {
        {303, MF_BYCOMMAND | MF_ENABLED, MF_GRAYED, MF_ENABLED},
        {303, MF_BYCOMMAND | MF_GRAYED | MF_DISABLED, MF_ENABLED, MF_GRAYED | MF_DISABLED},
        {303, MF_BYCOMMAND | MF_ENABLED, MF_GRAYED | MF_DISABLED, MF_ENABLED},
        {110, MF_BYCOMMAND | MF_GRAYED, MF_ENABLED, MF_GRAYED},           // nested popup
        {111, MF_BYCOMMAND | MF_DISABLED, MF_ENABLED, MF_CHECKED | MF_DISABLED},   // check kept
        {999, MF_BYCOMMAND | MF_GRAYED, -1, (UINT)-1},                    // absent
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.item);
        EXPECT_EQ(EnableMenuItem(bar, r.item, r.flags), r.previous);
        EXPECT_EQ(GetMenuState(bar, r.item, MF_BYCOMMAND), r.after);
    }

    // By position, in the popup itself; past the end there is nothing.
    EXPECT_EQ(EnableMenuItem(file, 0, MF_BYPOSITION | MF_GRAYED | MF_DISABLED), MF_ENABLED);
    // Item 100 is File's position 0, so a by-position change in the popup is visible through a
    // by-command lookup from the bar.
    EXPECT_EQ(GetMenuState(bar, 100, MF_BYCOMMAND), (UINT)(MF_GRAYED | MF_DISABLED));
    // File holds positions 0 to 5, so position 6 is one past the end.
    EXPECT_EQ(EnableMenuItem(file, 6, MF_BYPOSITION | MF_GRAYED), -1);
    // A title of the bar by position.
    EXPECT_EQ(EnableMenuItem(bar, 1, MF_BYPOSITION | MF_GRAYED), MF_ENABLED);
    // The grayed bit is ORed into the popup state and leaves the item count of 3 in the high byte
    // intact.
    EXPECT_EQ(GetMenuState(bar, 1, MF_BYPOSITION), (3u << 8) | MF_POPUP | MF_GRAYED);
}

TEST_F(MenuTest, CheckMenuItemReturnsThePreviousCheck)
{
    // Item 111 starts checked from the resource, so the first call returns MF_CHECKED and the
    // second returns MF_UNCHECKED.
    EXPECT_EQ(CheckMenuItem(bar, 111, MF_BYCOMMAND | MF_UNCHECKED), MF_CHECKED);
    EXPECT_EQ(CheckMenuItem(bar, 111, MF_BYCOMMAND | MF_CHECKED), MF_UNCHECKED);
    EXPECT_EQ(CheckMenuItem(recent, 0, MF_BYPOSITION | MF_CHECKED), MF_UNCHECKED);
    EXPECT_EQ(GetMenuState(bar, 110, MF_BYCOMMAND), (UINT)MF_CHECKED);
    // MF_BYCOMMAND is zero, so MF_CHECKED alone is a by-command call; no item has id 999, so the
    // call returns -1.
    EXPECT_EQ(CheckMenuItem(bar, 999, MF_CHECKED), -1);
}

TEST_F(MenuTest, GetMenuStringKeepsTabAmpersandsAndCuts)
{
    // Item 903 is in the Help popup. The doubled "&&" is returned as stored and is not reduced to
    // a single ampersand.
    EXPECT_EQ(Text(bar, 903, MF_BYCOMMAND), "&About Salt && Pepper...");
    EXPECT_EQ(Text(bar, 104, MF_BYCOMMAND), "Add &Quote...\tCtrl+A");

    char small[6];
    // A 6-byte buffer holds 5 characters plus the terminator, so "Add &Quote..." is cut to "Add &"
    // and the call returns 5.
    EXPECT_EQ(GetMenuString(bar, 104, small, sizeof small, MF_BYCOMMAND), 5);
    EXPECT_STREQ(small, "Add &");
    // With no buffer, the call returns the full length: 13 characters, then the tab, then "Ctrl+A"
    // makes 20.
    EXPECT_EQ(GetMenuString(bar, 104, nullptr, 0, MF_BYCOMMAND), 20);   // the length
}

TEST_F(MenuTest, ModifyMenuByCommandAndByPosition)
{
    // The popup menu's text change, as a program does before showing it.
    ASSERT_TRUE(ModifyMenu(bar, 111, MF_BYCOMMAND | MF_STRING, 111, "Show &Frame\tTab"));
    EXPECT_EQ(Text(recent, 1, MF_BYPOSITION), "Show &Frame\tTab");
    // Only MF_STRING was passed, so the item's earlier checked mark is replaced rather than kept.
    EXPECT_EQ(GetMenuState(recent, 1, MF_BYPOSITION), (UINT)MF_ENABLED);   // flags replaced

    ASSERT_TRUE(ModifyMenu(file, 0, MF_BYPOSITION | MF_GRAYED, 120, "&Fresh"));
    EXPECT_EQ(GetMenuItemID(file, 0), 120u);
    EXPECT_EQ(GetMenuState(bar, 120, MF_BYCOMMAND), (UINT)MF_GRAYED);
    // Modifying by position also replaced the id, so the old id 100 can no longer be found.
    EXPECT_EQ(GetMenuState(bar, 100, MF_BYCOMMAND), (UINT)-1);

    // A popup replaced by a command goes with its items.
    ASSERT_TRUE(ModifyMenu(file, 4, MF_BYPOSITION, 130, "&Flat"));
    // Turning the Recent popup into a plain command destroys the popup, so its old handle now
    // reports -1.
    EXPECT_EQ(GetMenuItemCount(recent), -1);
    EXPECT_EQ(GetMenuItemID(file, 4), 130u);

    EXPECT_FALSE(ModifyMenu(bar, 999, MF_BYCOMMAND, 1, "x"));
    EXPECT_FALSE(ModifyMenu(file, 40, MF_BYPOSITION, 1, "x"));
}

TEST_F(MenuTest, InsertDeleteAndRemove)
{
    // By command, the new item goes in front of item 101 inside the popup that holds it (File),
    // even though the search starts at the bar.
    ASSERT_TRUE(InsertMenu(bar, 101, MF_BYCOMMAND, 102, "&Save"));       // before Open
    EXPECT_EQ(GetMenuItemID(file, 1), 102u);
    EXPECT_EQ(GetMenuItemID(file, 2), 101u);
    // Position (UINT)-1 appends. File went from 6 to 7 items with Save, so the separator becomes
    // item 8 at position 7.
    ASSERT_TRUE(InsertMenu(file, (UINT)-1, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr));   // appends
    EXPECT_EQ(GetMenuItemCount(file), 8);
    EXPECT_EQ(GetMenuState(file, 7, MF_BYPOSITION), (UINT)MF_SEPARATOR);
    EXPECT_FALSE(InsertMenu(bar, 999, MF_BYCOMMAND, 1, "x"));

    ASSERT_TRUE(DeleteMenu(bar, 110, MF_BYCOMMAND));
    EXPECT_EQ(GetMenuItemCount(recent), 1);

    // RemoveMenu keeps a popup alive; DeleteMenu destroys it.
    ASSERT_TRUE(RemoveMenu(file, 5, MF_BYPOSITION));
    EXPECT_EQ(GetMenuItemCount(recent), 1);
    ASSERT_TRUE(AppendMenu(file, MF_POPUP, recent, "&Recent"));
    // The re-appended Recent is the last item, so this deletes it, and DeleteMenu destroys the
    // popup as well.
    ASSERT_TRUE(DeleteMenu(file, GetMenuItemCount(file) - 1, MF_BYPOSITION));
    EXPECT_EQ(GetMenuItemCount(recent), -1);
    EXPECT_FALSE(DeleteMenu(bar, 999, MF_BYCOMMAND));
    // AppendMenu rejects a popup handle whose menu has been destroyed.
    EXPECT_FALSE(AppendMenu(file, MF_POPUP, recent, "gone"));   // no such popup any more
}

TEST_F(MenuTest, DestroyMenuTakesThePopupsWithIt)
{
    ASSERT_TRUE(DestroyMenu(bar));
    // Destroying the bar also destroys every popup beneath it, including the doubly nested Recent.
    for (HMENU m : {bar, file, recent, browse})
        EXPECT_EQ(GetMenuItemCount(m), -1);
    // A second destroy of the same handle fails.
    EXPECT_FALSE(DestroyMenu(bar));
    EXPECT_EQ(LoadMenu(hInstance, MAKEINTRESOURCE(77)), 0);   // no such resource
}

TEST_F(MenuTest, BuiltMenusMatchTheirCalls)
{
    // The right-button menu of a program, built item by item.
    HMENU popup = CreatePopupMenu();
    ASSERT_NE(popup, 0);
    ASSERT_TRUE(AppendMenu(popup, MF_STRING, 300, "Next Quote\tSpace"));
    ASSERT_TRUE(AppendMenu(popup, MF_SEPARATOR, 0, nullptr));
    ASSERT_TRUE(AppendMenu(popup, MF_STRING | MF_GRAYED, 203, "Paste\tCtrl+V"));
    EXPECT_EQ(GetMenuItemCount(popup), 3);
    // The separator at position 1 reports id 0.
    EXPECT_EQ(GetMenuItemID(popup, 1), 0u);
    EXPECT_EQ(GetMenuState(popup, 203, MF_BYCOMMAND), (UINT)MF_GRAYED);
    // The popup has 3 items, so position 3 is past the end.
    EXPECT_EQ(GetMenuItemID(popup, 3), (UINT)-1);
    EXPECT_FALSE(AppendMenu(0, MF_STRING, 1, "x"));
    // Each CreateMenu call yields a handle distinct from the popup made above.
    EXPECT_NE(CreateMenu(), popup);
}

TEST_F(MenuTest, SetMenuAddsAndRemovesTheBarLine)
{
    CreateMainWindow(bar);
    ASSERT_NE(hwnd, 0);
    EXPECT_EQ(GetMenu(hwnd), bar);
    RECT with, without;
    GetClientRect(hwnd, &with);

    ASSERT_TRUE(SetMenu(hwnd, 0));
    EXPECT_EQ(GetMenu(hwnd), 0);
    GetClientRect(hwnd, &without);
    EXPECT_EQ(without.right, with.right);
    // Removing the bar gives its line back to the client area: the width stays the same and the
    // height grows by exactly SM_CYMENU.
    EXPECT_EQ(without.bottom - with.bottom, GetSystemMetrics(SM_CYMENU));
    ASSERT_EQ(SeenOf(WM_SIZE).size(), 1u);
    // The single WM_SIZE carries the new client size packed as MAKELPARAM(width, height).
    EXPECT_EQ(SeenOf(WM_SIZE)[0].lParam, MAKELPARAM(without.right, without.bottom));
    // SetMenu(hwnd, 0) only detaches the menu and does not destroy it.
    EXPECT_EQ(GetMenuItemCount(bar), 3);   // the detached menu lives on

    ASSERT_TRUE(SetMenu(hwnd, bar));
    GetClientRect(hwnd, &without);
    EXPECT_EQ(without.bottom, with.bottom);
    // 0x7777 is not a menu handle, so the call fails and leaves the current menu attached.
    EXPECT_FALSE(SetMenu(hwnd, 0x7777));   // not a menu
    EXPECT_EQ(GetMenu(hwnd), bar);
}

TEST_F(MenuTest, SystemMenuIsKeptPerWindowUntilReverted)
{
    CreateMainWindow();
    HMENU sys = GetSystemMenu(hwnd, FALSE);
    ASSERT_NE(sys, 0);
    // Repeated calls with FALSE return the same per-window copy instead of making a new one.
    EXPECT_EQ(GetSystemMenu(hwnd, FALSE), sys);
    EXPECT_EQ(GetMenuState(sys, SC_CLOSE, MF_BYCOMMAND), (UINT)MF_ENABLED);
    // Passing TRUE reverts the copy: the call returns 0 and the old copy is destroyed.
    EXPECT_EQ(GetSystemMenu(hwnd, TRUE), 0);
    EXPECT_EQ(GetMenuItemCount(sys), -1);
}

TEST_F(MenuTest, ANarrowBarWrapsOntoRowsThatTheFrameCounts)
{
    // At each width every title lies inside the bar, and AdjustWindowRect of the client area
    // gives back the window exactly, however many rows the bar took.
    CreateMainWindow(bar);
    ASSERT_NE(hwnd, 0);
    ShowWindow(hwnd, SW_SHOWNORMAL);
    // Integer division by one row's height counts the rows; for example, a row height of 18 gives
    // 2 for a 36-pixel bar.
    const INT16 rowHeight = GetSystemMetrics(SM_CYMENU) - 1;
    // The second 400 checks that a bar wrapped at width 70 goes back to one row.
    struct { INT16 width; bool wraps; } const cases[] = {{400, false}, {110, true}, {70, true}, {400, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        // SWP_NOMOVE and SWP_NOZORDER change only the size, and the height stays fixed at 200.
        SetWindowPos(hwnd, 0, 0, 0, c.width, 200, SWP_NOMOVE | SWP_NOZORDER);
        const RECT barRect = Win16MenuBarRect(hwnd);
        const int rows = (barRect.bottom - barRect.top) / rowHeight;
        EXPECT_EQ(rows > 1, c.wraps);
        // QRect takes a width and height, so the RECT's right and bottom are converted.
        const QRect barArea(barRect.left, barRect.top, barRect.right - barRect.left, barRect.bottom - barRect.top);
        // Every title starts inside the bar (a title wider than the window is cut at its end).
        for (const QRect& title : MenuBarLayout(bar, barArea)) {
            EXPECT_TRUE(barArea.contains(title.topLeft())) << title.x() << "," << title.y();
            EXPECT_LE(title.bottom(), barArea.bottom());
        }

        RECT window, client;
        GetWindowRect(hwnd, &window);
        GetClientRect(hwnd, &client);
        RECT fitted = client;
        // With bMenu TRUE, the frame must count every wrapped row of the bar, or the fitted height
        // falls short of the real window.
        AdjustWindowRect(&fitted, static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)), TRUE);
        EXPECT_EQ(fitted.right - fitted.left, window.right - window.left);
        EXPECT_EQ(fitted.bottom - fitted.top, window.bottom - window.top);
    }
}

} // namespace
