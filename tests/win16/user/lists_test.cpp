// Conformance of the list box and combo box classes: what their messages return and do to the
// selection, what the user's keys and clicks choose and report, and how a drop-down list opens
// and closes.
#include "test_dialog_support.h"

#include <cstring>
#include <string>

namespace {

using Lists = DialogFixture;

// Sends a message and returns the raw result, so callers can compare it with LB_ERR, LB_OKAY or an
// index; unused parameters default to 0.
LRESULT Lb(HWND list, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0)
{
    return SendMessage(list, msg, wParam, lParam);
}

// The text's address goes in lParam; for LB_ADDSTRING or CB_ADDSTRING the result is the index the
// string landed at, or a negative error.
LRESULT Add(HWND ctl, const char* text, UINT msg = LB_ADDSTRING)
{
    return SendMessage(ctl, msg, 0, reinterpret_cast<LPARAM>(text));
}

std::string ItemText(HWND list, INT16 index, UINT msg = LB_GETTEXT)
{
    // Starting as "?" lets a read that writes nothing, such as LB_GETTEXT past the end, be told
    // apart from an empty item.
    char buffer[64] = "?";
    SendMessage(list, msg, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer));
    return buffer;
}

std::string Items(HWND list)
{
    // Joins each item's text with commas and no trailing comma, so an empty list gives "".
    std::string all;
    for (INT16 i = 0; i < Lb(list, LB_GETCOUNT); ++i)
        all += (i ? "," : "") + ItemText(list, i);
    return all;
}

void Pump()
{
    Win16TestPump();
}

// Centre of an item of a list, in the list's client coordinates.
POINT ItemCentre(HWND list, INT16 index)
{
    // Zeroed so a failed LB_GETITEMRECT yields (0,0); an item rect of (0,16)-(100,32) gives the
    // centre (50,24).
    RECT r{};
    SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
    return POINT{static_cast<INT16>((r.left + r.right) / 2), static_cast<INT16>((r.top + r.bottom) / 2)};
}

// Mixed case and no order: a sorted control holds them as
// Apple,apricot,banana,Cherry,fig,grape,pear,plum, an unsorted one in this order.
const char* const kFruit[] = {"pear", "Apple", "fig", "banana", "apricot", "Cherry", "grape", "plum"};

}  // namespace

// ---- Messages ----

TEST_F(Lists, ListBoxMessagesTable)
{
    HWND dlg = OpenModeless("LISTDLG");
    HWND list = GetDlgItem(dlg, IDC_LIST);
    ASSERT_TRUE(list);
    // A sorted list puts each string in its place, case aside, and says where.
    struct { const char* text; LRESULT at; } const adds[] = {
        {"pear", 0}, {"Apple", 0}, {"fig", 1}, {"banana", 1}, {"apple", 1},
    };
    // Sorting ignores case and an equal string goes after the one already there: pear at 0, Apple
    // before it at 0, fig at 1, banana at 1, apple after Apple at 1.
    for (const auto& a : adds)
        EXPECT_EQ(Add(list, a.text), a.at) << a.text;
    EXPECT_EQ(Items(list), "Apple,apple,banana,fig,pear");

    // Each row is one message with its return, the choice after it and the items left; rows run on
    // the same list, so each starts from the state the row before left.
    struct {
        const char* what;
        UINT msg;
        WPARAM wParam;
        const char* text;     // lParam as a string, or nullptr for 0
        LRESULT result;
        INT16 selAfter;
        const char* itemsAfter;
    } const steps[] = {
        {"nothing chosen at first", LB_GETCURSEL, 0, nullptr, LB_ERR, LB_ERR, "Apple,apple,banana,fig,pear"},
        {"choose the third", LB_SETCURSEL, 2, nullptr, 2, 2, "Apple,apple,banana,fig,pear"},
        {"beyond the end clears the choice", LB_SETCURSEL, 9, nullptr, LB_ERR, LB_ERR, "Apple,apple,banana,fig,pear"},
        {"choose fig", LB_SETCURSEL, 3, nullptr, 3, 3, "Apple,apple,banana,fig,pear"},
        {"an insert before the choice moves it down", LB_INSERTSTRING, 0, "kiwi", 0, 4,
         "kiwi,Apple,apple,banana,fig,pear"},
        {"-1 inserts at the end, unsorted", LB_INSERTSTRING, static_cast<WPARAM>(-1), "date", 6, 4,
         "kiwi,Apple,apple,banana,fig,pear,date"},
        {"a delete before the choice moves it up", LB_DELETESTRING, 0, nullptr, 6, 3,
         "Apple,apple,banana,fig,pear,date"},
        {"deleting the chosen one leaves none", LB_DELETESTRING, 3, nullptr, 5, LB_ERR, "Apple,apple,banana,pear,date"},
        {"deleting beyond the end fails", LB_DELETESTRING, 5, nullptr, LB_ERR, LB_ERR, "Apple,apple,banana,pear,date"},
        {"a prefix is found, case aside", LB_FINDSTRING, static_cast<WPARAM>(-1), "BAN", 2, LB_ERR,
         "Apple,apple,banana,pear,date"},
        {"the search starts after the given item", LB_FINDSTRING, 0, "apple", 1, LB_ERR,
         "Apple,apple,banana,pear,date"},
        {"and wraps round", LB_FINDSTRING, 3, "a", 0, LB_ERR, "Apple,apple,banana,pear,date"},
        {"an exact search skips longer items", LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), "pea", LB_ERR, LB_ERR,
         "Apple,apple,banana,pear,date"},
        {"select by prefix", LB_SELECTSTRING, static_cast<WPARAM>(-1), "pe", 3, 3, "Apple,apple,banana,pear,date"},
        {"a prefix that is not there keeps the choice", LB_SELECTSTRING, static_cast<WPARAM>(-1), "zz", LB_ERR, 3,
         "Apple,apple,banana,pear,date"},
        {"the text's length", LB_GETTEXTLEN, 2, nullptr, 6, 3, "Apple,apple,banana,pear,date"},
        {"no text beyond the end", LB_GETTEXTLEN, 7, nullptr, LB_ERR, 3, "Apple,apple,banana,pear,date"},
        {"emptied", LB_RESETCONTENT, 0, nullptr, LB_OKAY, LB_ERR, ""},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        // Emptied first so only the notifications of this row are checked.
        Seen().clear();
        // A null text becomes lParam 0. Traced: with fig chosen at 3, kiwi inserted at 0 pushes it
        // to 4; deleting index 0 returns the 6 items left and pulls it back to 3; a search from 3
        // for "a" tries date at 4, wraps and finds Apple at 0.
        EXPECT_EQ(Lb(list, s.msg, s.wParam, reinterpret_cast<LPARAM>(s.text)), s.result);
        EXPECT_EQ(Lb(list, LB_GETCURSEL), s.selAfter);
        EXPECT_EQ(Items(list), s.itemsAfter);
        EXPECT_TRUE(CodesFrom(IDC_LIST).empty());   // the program's own changes are not reported
    }

    // Each item keeps a data word of its own, which moves with it.
    Add(list, "b");
    Add(list, "d");
    // The list now holds b,d, so index 1 is d; adding a sorts in at 0 and pushes d to 2, and index
    // 3 is past the three items.
    EXPECT_EQ(Lb(list, LB_SETITEMDATA, 1, 0x12345678), LB_OKAY);
    Add(list, "a");
    EXPECT_EQ(static_cast<DWORD>(Lb(list, LB_GETITEMDATA, 2)), 0x12345678u);
    EXPECT_EQ(Lb(list, LB_GETITEMDATA, 3), LB_ERR);
    EXPECT_EQ(ItemText(list, 5), "?");   // LB_GETTEXT beyond the end leaves the buffer
    DestroyWindow(dlg);
}

// ---- The user's keys and clicks ----

TEST_F(Lists, ListBoxKeysAndClicksChooseAndReport)
{
    HWND dlg = OpenModeless("LISTDLG");
    HWND list = GetDlgItem(dlg, IDC_LIST);
    for (const char* f : kFruit)
        Add(list, f);   // Apple,apricot,banana,Cherry,fig,grape,pear,plum
    RECT client;
    GetClientRect(list, &client);
    // Whole rows only: a client 60 high with items 16 high gives 3, and a partly shown fourth row
    // does not count.
    const INT16 rows = static_cast<INT16>(client.bottom / Lb(list, LB_GETITEMHEIGHT));
    ASSERT_GE(rows, 2);
    ASSERT_LT(rows, 8);   // the list scrolls
    SetFocus(list);

    // Each row: an action, the choice it must leave and the codes it must send, none when the
    // choice stays.
    struct {
        const char* what;
        std::function<void()> act;
        INT16 sel;
        std::vector<WORD> codes;
    } const steps[] = {
        {"Down from no choice takes the first", [&] { Key(dlg, VK_DOWN); }, 0, {LBN_SELCHANGE}},
        {"Up at the first stays", [&] { Key(dlg, VK_UP); }, 0, {}},
        {"End takes the last", [&] { Key(dlg, VK_END); }, 7, {LBN_SELCHANGE}},
        {"Down at the last stays", [&] { Key(dlg, VK_DOWN); }, 7, {}},
        {"Home", [&] { Key(dlg, VK_HOME); }, 0, {LBN_SELCHANGE}},
        {"Page Down moves a page less one", [&] { Key(dlg, VK_NEXT); }, static_cast<INT16>(rows - 1), {LBN_SELCHANGE}},
        {"a letter takes the next item that begins with it", [&] { Type(list, "p"); }, 6, {LBN_SELCHANGE}},
        {"the same letter again goes on", [&] { Type(list, "P"); }, 7, {LBN_SELCHANGE}},
        {"and round to the first", [&] { Type(list, "p"); }, 6, {LBN_SELCHANGE}},
        {"a letter no item begins with", [&] { Type(list, "x"); }, 6, {}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        Seen().clear();
        // A letter's search starts after the current item and wraps, ignoring case, so with pear
        // at 6 and plum at 7 the letters p, P, p go 6, 7, 6.
        s.act();
        EXPECT_EQ(Lb(list, LB_GETCURSEL), s.sel);
        EXPECT_EQ(CodesFrom(IDC_LIST), s.codes);
        // The choice is always in view.
        const INT16 top = static_cast<INT16>(Lb(list, LB_GETTOPINDEX));
        EXPECT_LE(top, s.sel);
        EXPECT_LT(s.sel, top + rows);
    }

    // A click takes the item under the pointer; a double click also reports itself.
    Lb(list, LB_SETTOPINDEX, 0);
    Seen().clear();
    POINT p = ItemCentre(list, 1);
    Win16TestClick(list, p.x, p.y);
    Pump();
    EXPECT_EQ(Lb(list, LB_GETCURSEL), 1);
    EXPECT_EQ(CodesFrom(IDC_LIST), std::vector<WORD>{LBN_SELCHANGE});
    Seen().clear();
    // The double click lands on the item already chosen, so only LBN_DBLCLK is expected, not a
    // second LBN_SELCHANGE.
    SendMessage(list, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    SendMessage(list, WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    EXPECT_EQ(CodesFrom(IDC_LIST), std::vector<WORD>{LBN_DBLCLK});
    // A click below the last item chooses nothing new.
    Lb(list, LB_RESETCONTENT);
    Add(list, "one");
    Seen().clear();
    RECT rc;
    GetClientRect(list, &rc);
    // With one item and at least two rows, two pixels above the client's bottom lies below the
    // only item.
    Win16TestClick(list, 5, static_cast<INT16>(rc.bottom - 2));
    Pump();
    EXPECT_EQ(Lb(list, LB_GETCURSEL), LB_ERR);
    EXPECT_TRUE(CodesFrom(IDC_LIST).empty());
    DestroyWindow(dlg);
}

TEST_F(Lists, ListBoxScrollBarArrowsAndTrack)
{
    HWND dlg = OpenModeless("LISTDLG");
    HWND list = GetDlgItem(dlg, IDC_LIST);
    // Names built from the index: letter A plus i/10 and digit i%10, so i=17 gives "item B7"; they
    // arrive already sorted.
    for (int i = 0; i < 30; ++i)
        Add(list, (std::string("item ") + static_cast<char>('A' + i / 10) + static_cast<char>('0' + i % 10)).c_str());
    ShowWindow(dlg, SW_SHOWNORMAL);
    MoveWindow(list, 4, 4, 100, 122, TRUE);   // tall enough for a track beside the thumb
    RECT rc;
    GetClientRect(list, &rc);
    // The bar is taken as part of the list's client width: its centre is half a bar width in from
    // the right edge.
    const INT16 barX = static_cast<INT16>(rc.right - GetSystemMetrics(SM_CXVSCROLL) / 2);
    const INT16 rows = static_cast<INT16>(rc.bottom / Lb(list, LB_GETITEMHEIGHT));
    // The items stop short of the bar.
    RECT item{};
    Lb(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(item.right, rc.right - GetSystemMetrics(SM_CXVSCROLL));

    // Each arrow is taken to be side pixels tall, so side+2 and bottom-side-2 fall on the track
    // just inside the arrows.
    const INT16 side = static_cast<INT16>(GetSystemMetrics(SM_CXVSCROLL));
    // The largest top index, with the last page full: 7 rows give 23.
    const INT16 maxTop = static_cast<INT16>(30 - rows);
    // Each row starts at top from, clicks the bar at y and expects top: arrows move one item, the
    // track a page of rows, never past 0 or maxTop.
    struct { const char* what; INT16 from; INT16 y; INT16 top; } const clicks[] = {
        {"the down arrow", 0, static_cast<INT16>(rc.bottom - 2), 1},
        {"the up arrow", 2, 2, 1},
        {"the up arrow at the top", 0, 2, 0},
        {"the down arrow at the bottom", maxTop, static_cast<INT16>(rc.bottom - 2), maxTop},
        {"the track below the thumb pages down", 0, static_cast<INT16>(rc.bottom - side - 2), rows},
        {"the track above the thumb pages up", maxTop, static_cast<INT16>(side + 2), static_cast<INT16>(maxTop - rows)},
    };
    for (const auto& c : clicks) {
        SCOPED_TRACE(c.what);
        Lb(list, LB_SETTOPINDEX, static_cast<WPARAM>(c.from));
        Win16TestClick(list, barX, c.y);
        Pump();
        EXPECT_EQ(Lb(list, LB_GETTOPINDEX), c.top);
    }
    EXPECT_EQ(Lb(list, LB_GETCURSEL), LB_ERR);   // scrolling chooses nothing
    DestroyWindow(dlg);
}

TEST_F(Lists, ListBoxDrawsTheChoiceInTheHighlight)
{
    HWND dlg = OpenModeless("LISTDLG");
    HWND list = GetDlgItem(dlg, IDC_LIST);
    Add(list, "one");
    Add(list, "two");
    // Item 1 is chosen before showing, and UpdateWindow paints now so the pixels can be read at
    // once.
    Lb(list, LB_SETCURSEL, 1);
    ShowWindow(dlg, SW_SHOWNORMAL);
    UpdateWindow(dlg);
    HDC hdc = GetDC(list);
    RECT r0{}, r1{};
    Lb(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r0));
    Lb(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r1));
    // Far right of each row, away from the text.
    EXPECT_EQ(GetPixel(hdc, static_cast<INT16>(r0.right - 3), static_cast<INT16>(r0.top + 2)),
              GetSysColor(COLOR_WINDOW));
    // The chosen row carries the highlight colour across its whole width, not only behind its
    // text.
    EXPECT_EQ(GetPixel(hdc, static_cast<INT16>(r1.right - 3), static_cast<INT16>(r1.top + 2)),
              GetSysColor(COLOR_HIGHLIGHT));
    ReleaseDC(list, hdc);
    DestroyWindow(dlg);
}

// ---- Combo boxes ----

TEST_F(Lists, DropDownListOpensChoosesAndCloses)
{
    HWND dlg = OpenModeless("LISTDLG");
    HWND combo = GetDlgItem(dlg, IDC_DROP);
    for (const char* f : kFruit)
        Add(combo, f, CB_ADDSTRING);   // unsorted: in the order given
    ShowWindow(dlg, SW_SHOWNORMAL);
    RECT closed;
    GetWindowRect(combo, &closed);
    // Closed, it is only its field; the template's height is the height with the list open.
    EXPECT_LT(closed.bottom - closed.top, 30);
    EXPECT_EQ(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0), FALSE);
    // Setting the choice returns its index and writes its text into the field; item 2 of the
    // unsorted list is fig.
    EXPECT_EQ(SendMessage(combo, CB_SETCURSEL, 2, 0), 2);
    char text[32];
    GetWindowText(combo, text, sizeof text);
    EXPECT_STREQ(text, "fig");

    // A click on the field opens the list below it.
    Seen().clear();
    Win16TestClick(combo, 5, 5);
    Pump();
    ASSERT_EQ(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0), TRUE);
    RECT open;
    GetWindowRect(combo, &open);
    EXPECT_EQ(open.top, closed.top);
    EXPECT_NEAR(open.bottom - open.top, 60 * 11 / 8, 1);   // the template's height
    EXPECT_EQ(GetFocus(), combo);
    // The combo takes the keyboard before the list opens, and the codes arrive in that order.
    EXPECT_EQ(CodesFrom(IDC_DROP), (std::vector<WORD>{CBN_SETFOCUS, CBN_DROPDOWN}));

    // A click on an item of the open list chooses it and closes the list.
    HWND list = GetDlgItem(combo, 1000);
    ASSERT_TRUE(list);
    // Item 4 is apricot; the click is sent to the combo, so the point goes from the list's client
    // coordinates through the screen into the combo's.
    POINT p = ItemCentre(list, 4);
    ClientToScreen(list, &p);
    ScreenToClient(combo, &p);
    Seen().clear();
    Win16TestClick(combo, p.x, p.y);
    Pump();
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 4);
    EXPECT_EQ(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0), FALSE);
    EXPECT_EQ(CodesFrom(IDC_DROP), (std::vector<WORD>{CBN_SELCHANGE, CBN_CLOSEUP}));
    GetWindowRect(combo, &open);
    // Matching bottoms show the window shrank back to its field.
    EXPECT_EQ(open.bottom, closed.bottom);

    // The keyboard: arrows choose while closed, F4 opens, Esc puts the old choice back.
    struct { const char* what; WORD key; INT16 sel; bool dropped; std::vector<WORD> codes; } const keys[] = {
        {"Down", VK_DOWN, 5, false, {CBN_SELCHANGE}},
        {"Up", VK_UP, 4, false, {CBN_SELCHANGE}},
        {"F4 opens", VK_F4, 4, true, {CBN_DROPDOWN}},
        {"Down in the open list", VK_DOWN, 5, true, {CBN_SELCHANGE}},
        {"Esc closes and puts back", VK_ESCAPE, 4, false, {CBN_CLOSEUP, CBN_SELCHANGE}},
        {"F4 again", VK_F4, 4, true, {CBN_DROPDOWN}},
        {"End", VK_END, 7, true, {CBN_SELCHANGE}},
        {"Enter keeps it", VK_RETURN, 7, false, {CBN_CLOSEUP}},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.what);
        Seen().clear();
        // Steps run on from apricot at 4: Down 5, Up 4, F4 opens, Down 5, Esc closes and puts 4
        // back, F4, End takes plum at 7, Enter closes keeping it.
        Key(dlg, k.key);
        EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), k.sel);
        EXPECT_EQ(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0), k.dropped ? TRUE : FALSE);
        EXPECT_EQ(CodesFrom(IDC_DROP), k.codes);
    }
    // Enter and Esc in the open list were the list's: the dialog is still up.
    EXPECT_TRUE(IsWindowVisible(dlg));
    DestroyWindow(dlg);
}

TEST_F(Lists, DropDownListNearTheBottomOpensUpwardsAndAsksItsOwnerToDraw)
{
    HWND dlg = OpenModeless("LISTDLG");
    HWND combo = GetDlgItem(dlg, IDC_DROPLOW);
    const COLORREF colours[] = {RGB(255, 0, 0), RGB(0, 0, 255)};
    for (COLORREF c : colours) {
        // Both items share one text, so only the returned index and the data set there tell them
        // apart; item 1 is blue.
        LRESULT at = Add(combo, "colour", CB_ADDSTRING);
        SendMessage(combo, CB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(c));
    }
    SendMessage(combo, CB_SETCURSEL, 1, 0);
    // The owner paints each item in its colour.
    std::vector<std::pair<UINT, UINT>> drawn;   // (CtlType, itemID)
    // For WM_DRAWITEM the hook checks the control, records the call and fills the item's rect with
    // its data colour, returning TRUE; other messages get FALSE.
    Hook() = [&](HWND, UINT msg, WPARAM, LPARAM lParam) {
        if (msg != WM_DRAWITEM)
            return FALSE;
        auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        EXPECT_EQ(dis->CtlID, static_cast<UINT>(IDC_DROPLOW));
        EXPECT_EQ(dis->hwndItem, combo);
        drawn.emplace_back(dis->CtlType, dis->itemID);
        HBRUSH b = CreateSolidBrush(static_cast<COLORREF>(dis->itemData));
        FillRect(dis->hDC, &dis->rcItem, b);
        DeleteObject(b);
        return TRUE;
    };
    ShowWindow(dlg, SW_SHOWNORMAL);
    UpdateWindow(dlg);
    // Shown closed, only the field is drawn, for the chosen item 1.
    EXPECT_EQ(drawn, (std::vector<std::pair<UINT, UINT>>{{ODT_COMBOBOX, 1}}));
    HDC hdc = GetDC(combo);
    EXPECT_EQ(GetPixel(hdc, 6, 6), RGB(0, 0, 255));
    ReleaseDC(combo, hdc);

    RECT closed, open;
    GetWindowRect(combo, &closed);
    SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
    GetWindowRect(combo, &open);
    EXPECT_EQ(open.bottom, closed.bottom);   // no room below: the list opens above the field
    EXPECT_LT(open.top, closed.top);
    drawn.clear();
    UpdateWindow(dlg);
    // With the list open, painting also asks for item 0; other draw calls are not checked.
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), std::make_pair(UINT(ODT_COMBOBOX), UINT(0))), drawn.end());
    // A click outside closes without a new choice.
    HWND list = GetDlgItem(combo, 1000);
    // Moving the choice to 0 first shows that the outside click puts the old choice 1 back.
    SendMessage(list, WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 0);
    // (-20,-20) lies above and left of the combo, outside both field and list.
    SendMessage(combo, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(-20, -20));
    EXPECT_EQ(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0), FALSE);
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 1);
    GetWindowRect(combo, &open);
    EXPECT_EQ(std::memcmp(&open, &closed, sizeof open), 0);
    DestroyWindow(dlg);
}

TEST_F(Lists, SimpleComboTypingFindsAndTheListFillsTheField)
{
    HWND dlg = OpenModeless("LISTDLG");
    HWND combo = GetDlgItem(dlg, IDC_SIMPLE);
    for (const char* f : kFruit)
        EXPECT_GE(Add(combo, f, CB_ADDSTRING), 0);
    HWND edit = GetDlgItem(combo, 1001);
    HWND list = GetDlgItem(combo, 1000);
    ASSERT_TRUE(edit && list);
    // A simple combo's list shows whenever the dialog does.
    EXPECT_TRUE(IsWindowVisible(list) || !IsWindowVisible(dlg));
    SetFocus(combo);
    EXPECT_EQ(GetFocus(), edit);   // the combo's keyboard is its field's

    struct {
        const char* what;
        std::function<void()> act;
        const char* text;
        INT16 sel;
        std::vector<WORD> codes;
    } const steps[] = {
        {"typing a prefix chooses the first item it begins", [&] { Type(edit, "ap"); }, "ap", 0,
         {CBN_EDITCHANGE, CBN_EDITCHANGE}},
        {"more of it goes on to the next", [&] { Type(edit, "r"); }, "apr", 1, {CBN_EDITCHANGE}},
        {"text no item begins leaves none", [&] { Type(edit, "z"); }, "aprz", LB_ERR, {CBN_EDITCHANGE}},
        {"Down in the field takes the list's first", [&] { Key(dlg, VK_DOWN); }, "Apple", 0, {CBN_SELCHANGE}},
        {"Down again", [&] { Key(dlg, VK_DOWN); }, "apricot", 1, {CBN_SELCHANGE}},
        {"the program's choice fills the field, unreported", [&] { SendMessage(combo, CB_SETCURSEL, 4, 0); }, "fig",
         4, {}},
        {"a click on the list", [&] {
             POINT p = ItemCentre(list, 2);
             Win16TestClick(list, p.x, p.y);
             Pump();
         },
         "banana", 2, {CBN_SELCHANGE}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        Seen().clear();
        // Each typed letter sends its own CBN_EDITCHANGE; the field's whole text is the prefix, so
        // "ap" finds Apple at 0, "apr" apricot at 1, "aprz" nothing, and Down replaces the text
        // with Apple.
        s.act();
        EXPECT_EQ(Text(combo), s.text);
        EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), s.sel);
        EXPECT_EQ(CodesFrom(IDC_SIMPLE), s.codes);
    }
    EXPECT_EQ(GetFocus(), edit);   // a click on the list leaves the keyboard in the field
    DestroyWindow(dlg);
}

TEST_F(Lists, ALabelsMnemonicGivesTheListTheKeyboard)
{
    HWND dlg = OpenModeless("LISTDLG");
    HWND list = GetDlgItem(dlg, IDC_LIST);
    Add(list, "one");
    SetFocus(GetDlgItem(dlg, IDOK));
    // Built by hand and given to IsDialogMessage as a dialog loop would, with focus on OK so the
    // move is the mnemonic's doing.
    MSG msg{};
    msg.hwnd = GetFocus();
    msg.message = WM_SYSCHAR;
    msg.wParam = 'f';
    IsDialogMessage(dlg, &msg);
    EXPECT_EQ(GetFocus(), list);
    DestroyWindow(dlg);
}
