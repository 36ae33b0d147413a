// Popup menus and the menu bar in test mode: WM_INITMENUPOPUP before the scripted choice, the
// choice as WM_COMMAND, the records.
#include "test_menu_support.h"
#include "win16/kernel/kernel_internal.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>

namespace {

class PopupTest : public MenuFixture {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        bar = LoadMenu(hInstance, MAKEINTRESOURCE(IDM_TESTBAR));
        CreateMainWindow(bar);
        ASSERT_NE(hwnd, 0);
        ShowWindow(hwnd, SW_SHOWNORMAL);
        SetFocus(hwnd);
        Win16TestPump();
        Seen().clear();
        popup = CreatePopupMenu();
        AppendMenu(popup, MF_STRING, 300, "Next Quote\tSpace");
        AppendMenu(popup, MF_SEPARATOR, 0, nullptr);
        AppendMenu(popup, MF_STRING, 202, "Copy\tCtrl+C");
        AppendMenu(popup, MF_STRING, 203, "Paste\tCtrl+V");
        sub = CreatePopupMenu();
        AppendMenu(sub, MF_STRING, 501, "&Deep");
        AppendMenu(popup, MF_POPUP, sub, "&More");
    }

    HMENU bar = 0, popup = 0, sub = 0;
};

TEST_F(PopupTest, TrackPopupMenuInitialisesThenPostsTheChoice)
{
    Win16TestAnswerPopupMenu(202);
    ASSERT_TRUE(TrackPopupMenu(popup, TPM_RIGHTBUTTON, 120, 80, 0, hwnd, nullptr));

    // The choice is posted: only the initialisation has arrived when the call returns.
    const std::vector<SEENMSG> during = {{WM_INITMENUPOPUP, popup, MAKELPARAM(0, 0)}};
    EXPECT_EQ(Seen(), during);
    Win16TestPump();
    const std::vector<SEENMSG> after = {{WM_INITMENUPOPUP, popup, MAKELPARAM(0, 0)},
                                        {WM_COMMAND, 202, 0}};
    EXPECT_EQ(Seen(), after);

    ASSERT_EQ(Win16TestPopupMenus().size(), 1u);
    const POPUPRECORD& r = Win16TestPopupMenus()[0];
    EXPECT_EQ(r.menu, popup);
    EXPECT_EQ(r.x, 120);
    EXPECT_EQ(r.y, 80);
    EXPECT_EQ(r.flags, (UINT)TPM_RIGHTBUTTON);
    EXPECT_EQ(r.owner, hwnd);
}

TEST_F(PopupTest, WhatCannotBeChosenDismisses)
{
    // An item the owner grays while the popup opens, a separator's id, an absent id, no
    // script at all and an explicit dismissal: no command in any case.
    OnInitMenuPopup() = [this](HMENU menu, WORD) {
        if (menu == popup)
            EnableMenuItem(menu, 203, MF_BYCOMMAND | MF_GRAYED | MF_DISABLED);
    };
    for (UINT answer : {203u, 0u, 777u}) {
        SCOPED_TRACE(answer);
        Seen().clear();
        Win16TestAnswerPopupMenu(answer);
        ASSERT_TRUE(TrackPopupMenu(popup, 0, 0, 0, 0, hwnd, nullptr));
        Win16TestPump();
        EXPECT_TRUE(SeenOf(WM_COMMAND).empty());
        EXPECT_EQ(SeenOf(WM_INITMENUPOPUP).size(), 1u);
    }
    Seen().clear();
    ASSERT_TRUE(TrackPopupMenu(popup, 0, 0, 0, 0, hwnd, nullptr));   // unscripted
    Win16TestPump();
    EXPECT_TRUE(SeenOf(WM_COMMAND).empty());
    EXPECT_EQ(Win16TestPopupMenus().size(), 4u);
}

TEST_F(PopupTest, ANestedChoiceOpensItsPopupFirst)
{
    Win16TestAnswerPopupMenu(501);
    ASSERT_TRUE(TrackPopupMenu(popup, 0, 5, 5, 0, hwnd, nullptr));
    Win16TestPump();
    const std::vector<SEENMSG> expected = {{WM_INITMENUPOPUP, popup, MAKELPARAM(0, 0)},
                                           {WM_INITMENUPOPUP, sub, MAKELPARAM(4, 0)},
                                           {WM_COMMAND, 501, 0}};
    EXPECT_EQ(Seen(), expected);
}

TEST_F(PopupTest, TrackPopupMenuRefusesBadArguments)
{
    EXPECT_FALSE(TrackPopupMenu(0x7777, 0, 0, 0, 0, hwnd, nullptr));
    EXPECT_FALSE(TrackPopupMenu(popup, 0, 0, 0, 0, 0x7777, nullptr));
    EXPECT_TRUE(Seen().empty());
    EXPECT_TRUE(Win16TestPopupMenus().empty());
}

TEST_F(PopupTest, AltLetterOpensTheBarPopupUnderItsTitle)
{
    // Alt+B: the Browse popup, position 1 in the bar; WM_INITMENU comes first.
    const HMENU browse = GetSubMenu(bar, 1);
    EnableMenuItem(bar, 303, MF_BYCOMMAND | MF_ENABLED);
    Win16TestAnswerPopupMenu(303);
    Win16TestKey('B', FALSE, FALSE, TRUE);
    Win16TestPump();
    const std::vector<SEENMSG> menuMessages = {{WM_INITMENU, bar, 0},
                                               {WM_INITMENUPOPUP, browse, MAKELPARAM(1, 0)},
                                               {WM_COMMAND, 303, 0}};
    std::vector<SEENMSG> got;
    for (const SEENMSG& m : Seen())
        if (m.msg != WM_CHAR && m.msg != WM_SIZE)
            got.push_back(m);
    EXPECT_EQ(got, menuMessages);

    // The popup stands below the bar, under its title.
    ASSERT_EQ(Win16TestPopupMenus().size(), 1u);
    const POPUPRECORD& r = Win16TestPopupMenus()[0];
    RECT window, client;
    GetWindowRect(hwnd, &window);
    POINT origin = {0, 0};
    ClientToScreen(hwnd, &origin);
    GetClientRect(hwnd, &client);
    EXPECT_EQ(r.menu, browse);
    EXPECT_GT(r.x, window.left + 20);          // right of the first title
    EXPECT_LT(r.x, window.right);
    EXPECT_NEAR(r.y, origin.y, 1);             // the client area starts under the bar
}

TEST_F(PopupTest, F10SelectsTheFirstTitleAndEnterOpensIt)
{
    Win16TestAnswerPopupMenu(303);               // Find Next is grayed, and not in File anyway
    Win16TestKey(VK_F10);
    Win16TestKey(VK_RETURN);
    Win16TestPump();
    ASSERT_EQ(Win16TestPopupMenus().size(), 1u);
    EXPECT_EQ(Win16TestPopupMenus()[0].menu, GetSubMenu(bar, 0));
    EXPECT_TRUE(SeenOf(WM_COMMAND).empty());
}

// Menu mode from the keyboard: which popups open, what is chosen, and which keys still reach
// the window afterwards. A scripted dismissal of a popup stands for Esc.
TEST_F(PopupTest, MenuModeKeysBehaveAsOnTheClassicDesktop)
{
    struct KEY { WORD vk; BOOL alt; };
    struct CASE {
        const char* name;
        std::vector<UINT> answers;          // popup answers, in order (0: Esc)
        std::vector<KEY> keys;
        std::vector<WORD> opened;           // bar positions of the popups that opened
        std::vector<UINT> commands;
        int escapesReachingWindow;
    };
    const CASE cases[] = {
        {"Esc closes the popup, a second Esc leaves menu mode, a third is the program's",
         {0}, {{'F', TRUE}, {VK_ESCAPE, FALSE}, {VK_ESCAPE, FALSE}}, {0}, {}, 1},
        {"after Esc, Right and Enter open the next title",
         {0, 300}, {{'F', TRUE}, {VK_RIGHT, FALSE}, {VK_RETURN, FALSE}}, {0, 1}, {300}, 0},
        {"Alt alone selects the first title, Down opens it", {100}, {{VK_MENU, FALSE}, {VK_DOWN, FALSE}},
         {0}, {100}, 0},
        {"Alt alone, then Left wraps round to the last title", {903},
         {{VK_MENU, FALSE}, {VK_LEFT, FALSE}, {VK_RETURN, FALSE}}, {2}, {903}, 0},
        {"F10 then a mnemonic opens that title", {900}, {{VK_F10, FALSE}, {'H', FALSE}}, {2}, {900}, 0},
        {"F10 then Esc leaves, the next Esc is the program's", {}, {{VK_F10, FALSE}, {VK_ESCAPE, FALSE}, {VK_ESCAPE, FALSE}},
         {}, {}, 1},
        {"Alt leaves menu mode and its release does not enter it again", {},
         {{VK_MENU, FALSE}, {VK_MENU, FALSE}, {VK_ESCAPE, FALSE}}, {}, {}, 1},
    };
    const HMENU subs[] = {GetSubMenu(bar, 0), GetSubMenu(bar, 1), GetSubMenu(bar, 2)};
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        Win16TestClearRecords();
        Seen().clear();
        for (UINT a : c.answers)
            Win16TestAnswerPopupMenu(a);
        for (const KEY& k : c.keys)
            Win16TestKey(k.vk, FALSE, FALSE, k.alt);
        Win16TestPump();
        std::vector<WORD> opened;
        for (const POPUPRECORD& r : Win16TestPopupMenus())
            for (WORD i = 0; i < 3; ++i)
                if (r.menu == subs[i])
                    opened.push_back(i);
        EXPECT_EQ(opened, c.opened);
        std::vector<UINT> commands;
        for (const SEENMSG& m : SeenOf(WM_COMMAND))
            commands.push_back(static_cast<UINT>(m.wParam));
        EXPECT_EQ(commands, c.commands);
        int escapes = 0;
        for (const SEENMSG& m : SeenOf(WM_CHAR))
            escapes += m.wParam == VK_ESCAPE;
        EXPECT_EQ(escapes, c.escapesReachingWindow);
        Win16TestKey(VK_ESCAPE);   // whatever a case left selected ends here
        Win16TestPump();
    }
}

TEST_F(PopupTest, AClickOnATitleOpensItsPopup)
{
    // The bar lies just above the client area; its first title starts at the left.
    const INT16 barY = static_cast<INT16>(-GetSystemMetrics(SM_CYMENU) / 2);
    Win16TestAnswerPopupMenu(100);
    Win16TestClick(hwnd, 6, barY);
    Win16TestPump();
    const std::vector<SEENMSG> expected = {{WM_INITMENU, bar, 0},
                                           {WM_INITMENUPOPUP, GetSubMenu(bar, 0), MAKELPARAM(0, 0)},
                                           {WM_COMMAND, 100, 0}};
    std::vector<SEENMSG> got;
    for (const SEENMSG& m : Seen())
        if (m.msg == WM_INITMENU || m.msg == WM_INITMENUPOPUP || m.msg == WM_COMMAND)
            got.push_back(m);
    EXPECT_EQ(got, expected);

    // The empty end of the bar opens nothing.
    Seen().clear();
    RECT client;
    GetClientRect(hwnd, &client);
    Win16TestClick(hwnd, static_cast<INT16>(client.right - 4), barY);
    Win16TestPump();
    EXPECT_TRUE(SeenOf(WM_INITMENU).empty());
    EXPECT_EQ(Win16TestPopupMenus().size(), 1u);
}

TEST_F(PopupTest, TheRealPopupIsAQtMenuOfTheItems)
{
    // The owner grays Paste while the popup opens: the Qt menu must show it grayed.
    OnInitMenuPopup() = [this](HMENU menu, WORD) {
        if (menu == popup)
            EnableMenuItem(menu, 203, MF_BYCOMMAND | MF_GRAYED | MF_DISABLED);
    };
    QStringList texts;
    std::vector<bool> enabled;
    bool found = false;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        found = true;
        for (QAction* a : menu->actions()) {
            texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
            enabled.push_back(a->isEnabled());
        }
        // Down, Down (over the separator), Enter: Copy.
        for (int key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}) {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QApplication::sendEvent(menu, &press);
        }
        if (menu->isVisible())
            menu->close();
    });
    Win16SetTestMode(false);
    const BOOL ok = TrackPopupMenu(popup, 0, 100, 100, 0, hwnd, nullptr);
    Win16SetTestMode(true);
    ASSERT_TRUE(ok);
    ASSERT_TRUE(found);
    EXPECT_EQ(texts, QStringList({"Next Quote\tSpace", "-", "Copy\tCtrl+C", "Paste\tCtrl+V", "&More"}));
    EXPECT_EQ(enabled, std::vector<bool>({true, true, true, false, true}));
    Win16TestPump();
    const std::vector<SEENMSG> expected = {{WM_INITMENUPOPUP, popup, MAKELPARAM(0, 0)},
                                           {WM_COMMAND, 202, 0}};
    EXPECT_EQ(Seen(), expected);
    EXPECT_TRUE(Win16TestPopupMenus().empty());
}

TEST_F(PopupTest, TheBarIsDrawnWithItsTitlesAndGrayedOnesInGray)
{
    // Pixels of the first title: some in the menu text colour while it is enabled, none once
    // it is grayed (then some in the gray text colour); the empty end in the menu colour.
    auto scan = [this](COLORREF colour) {
        UpdateWindow(hwnd);
        Win16TestPump();
        RECT window;
        GetWindowRect(hwnd, &window);
        POINT origin = {0, 0};
        ClientToScreen(hwnd, &origin);
        const INT16 top = static_cast<INT16>(origin.y - window.top - GetSystemMetrics(SM_CYMENU));
        const INT16 left = static_cast<INT16>(origin.x - window.left);
        HDC dc = GetWindowDC(hwnd);
        int count = 0;
        for (INT16 y = top; y < origin.y - window.top - 1; ++y)
            for (INT16 x = left; x < left + 40; ++x)
                count += GetPixel(dc, x, y) == colour;
        const COLORREF end = GetPixel(dc, static_cast<INT16>(window.right - window.left - left - 3),
                                      static_cast<INT16>(top + 3));
        ReleaseDC(hwnd, dc);
        return std::make_pair(count, end);
    };
    const auto [textBefore, endBefore] = scan(GetSysColor(COLOR_MENUTEXT));
    EXPECT_GT(textBefore, 10);
    EXPECT_EQ(endBefore, GetSysColor(COLOR_MENU));

    EnableMenuItem(bar, 0, MF_BYPOSITION | MF_GRAYED);
    DrawMenuBar(hwnd);
    EXPECT_EQ(scan(GetSysColor(COLOR_MENUTEXT)).first, 0);
    EXPECT_GT(scan(GetSysColor(COLOR_GRAYTEXT)).first, 10);
}

} // namespace
