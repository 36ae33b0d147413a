// The module's resources: every text of the string table, menu 1, accelerator table 1 and the
// icons.
#include "support/pelm_fixture.h"
#include "resources/resources.h"

#include <cstring>
#include <sstream>

namespace {

struct StringCase {
    UINT id;
    const char* text;
};

// Ids absent from this list are either checked separately below (5, 388 and the missing 714) or
// not checked at all, so adding a string to the module means adding its exact text here.
const StringCase kStrings[] = {
    {1, "Pelm Quote"}, {2, "Pelm"}, {3, "PELM.INI"}, {4, "2.0"}, {6, "PELM.DAT"}, {8, "PELM.ADD"},
    {10, "TRUE"}, {11, "FALSE"}, {12, "WRITE.EXE"},
    {100, "usa"}, {101, "U. S. English"}, {102, "jiv"}, {103, "Jive"}, {104, "dan"}, {105, "Danish"},
    {106, "dut"}, {107, "Dutch"}, {108, "eng"}, {109, "International Englich"}, {110, "fcf"},
    {111, "French Canadian"}, {112, "fin"}, {113, "Finnish"}, {114, "frn"}, {115, "French"},
    {116, "ger"}, {117, "German"}, {118, "ice"}, {119, "Icelandic"}, {120, "itn"}, {121, "Italian"},
    {122, "nor"}, {123, "Norwegian"}, {124, "por"}, {125, "Portuguese"}, {126, "spa"}, {127, "Spanish"},
    {128, "swe"}, {129, "Swedish"}, {199, " Language Version"},
    {300, "Version "},
    {310, "Quote file %s not found!"},
    {311, "Quote addition file %s found! Do you want to add these quotes to your copy of Pelm?"},
    {312, "Adding PELM.ADD file to PELM.DAT"},
    {313, "Quotes from %s added to your copy of Pelm.  Can I delete this PELM.ADD file now?"},
    {314, "Added PELM.ADD file to PELM.DAT"},
    {327, "Not enough memory to create delete buffer - quote not deleted"},
    {328, "Could not lock memory for delete buffer - quote not deleted"},
    {329, "NULL Squish window handle"},
    {330, "Quote file %s not found!"},
    {331, "New temporary quote file %s could not be created!"},
    {332, "Do you really want to delete the current quote?"},
    {333, "Really Delete Quote?"},
    {334, "'%s' not found in quote file"},
    {335, "Find"},
    {336, "No more occurrences of '%s' in quote file"},
    {337, "Options"}, {338, "Tms Rmn"}, {339, "Helv"}, {340, "Version"},
    {379, "No more system timers!"},
    {381, "Could not lock memory for quote text"},
    {382, "Not enough memory to copy quote"},
    {383, "Not enough memory for quote text"},
    {384, "WinPos"}, {385, "MS Serif"}, {386, "MS Sans Serif"}, {387, "Colors"}, {389, "QuoteFilePath"},
    {390, "MoreOptions"}, {398, "CustomColors"},
    {700, "Pelm"}, {701, "PelmClass"}, {702, "PelmClient"},
    {703, "The current quote has changed.  Do you wish to save it?"},
    {704, "PEL"}, {705, "Pelm Quote (*.PEL)"}, {706, "File Open"}, {707, "File Save As"}, {708, "File Import"},
    {709, "Pelm Quote"}, {710, "Figure"}, {711, ".PEL"}, {712, "PELM"}, {713, "(Untitled)"}, {715, "Edit"},
    {716, "&Update %s\tCtrl+U"}, {717, "&Save"}, {718, "Save &As..."}, {719, "Save Copy &As..."},
    {720, "E&xit"}, {721, "E&xit && Return to %s"}, {722, "Embedding"}, {723, "Native"},
    {724, "Native, CF_METAFILEPICT, CF_BITMAP"}, {725, "StdFileEditing"}, {726, "OwnerLink"},
    {727, "ObjectLink"}, {728, "This quote has been changed.\nUpdate "}, {729, " before proceeding?"},
};

} // namespace

TEST_F(PelmTest, TheStringTableHoldsEveryText)
{
    // The 256-byte buffer is longer than every expected text, so a wrong text cannot hide behind
    // truncation; the returned length must also equal strlen, so a text that loads with extra or
    // missing characters fails on either check.
    for (const StringCase& c : kStrings) {
        // Starting empty makes a failed load compare as "" against the expected text, not as
        // leftover bytes.
        char text[256] = "";
        INT16 length = LoadString(hInstance, c.id, text, sizeof(text));
        EXPECT_STREQ(text, c.text) << c.id;
        EXPECT_EQ(length, static_cast<INT16>(std::strlen(c.text))) << c.id;
    }
}

// Ids 5 and 388 must exist but their wording is not pinned; 714 must be absent, so LoadString
// returns 0 for it.
TEST_F(PelmTest, TheStringTableHasItsChosenTextsAndNo714)
{
    char text[256];
    for (UINT id : {5, 388}) {
        EXPECT_GT(LoadString(hInstance, id, text, sizeof(text)), 0) << id;
    }
    EXPECT_EQ(LoadString(hInstance, 714, text, sizeof(text)), 0);
    // The fixed strings are loaded with a limit of 79: none may be longer than 78.
    for (UINT id = 700; id < 730; id++)
        EXPECT_LE(LoadString(hInstance, id, text, sizeof(text)), 78) << id;
}

// ---- Menu 1

namespace {

struct MenuItemCase {
    UINT id;                 // 0: a separator
    const char* text;
};

struct PopupCase {
    const char* title;
    std::vector<MenuItemCase> items;
};

// Popups are listed in bar order, positions 0 to 4, and each popup's items in position order; {0,
// ""} marks a separator, which is checked only by its flag.
const PopupCase kMenuBar[] = {
    {"&File", {{100, "&New"}, {101, "&Open..."}, {102, "&Save"}, {103, "Save &As..."}, {0, ""},
               {104, "Add &Quote...\tCtrl+A"}, {105, "&Delete Quote...\tCtrl+D"}, {106, "&Edit Quote File"},
               {0, ""}, {107, "&Import..."}, {109, "Import Quo&tations..."}, {110, "Ex&port Quotations..."}, {0, ""}, {108, "E&xit\tEsc"}}},
    {"&Edit", {{201, "Cu&t\tCtrl+X"}, {202, "&Copy\tCtrl+C"}, {203, "&Paste\tCtrl+V"}}},
    {"&Browse", {{300, "&Next Quote\tSpace"}, {301, "&Previous Quote\tBackspace"}, {0, ""},
                 {302, "&Find...\tCtrl+F"}, {303, "Find &Next\tCtrl+E"}}},
    {"&Options", {{400, "&Quote Font..."}, {401, "&Byline Font..."}, {402, "Ba&ckground Color..."},
                  {403, "Hide &Frame Controls\tTab"}, {0, ""}, {404, "&Other Options...\tCtrl+O"}}},
    {"&Help", {{900, "&Contents\tF1"}, {901, "&Search for Help on..."}, {902, "&How to Use Help"}, {0, ""},
               {903, "&About Pelm..."}}},
};

// Reads by position rather than by id, so it also serves popup titles on the bar, which carry no
// command id; a failed read gives "" because the buffer starts empty.
std::string ItemText(HMENU menu, UINT position)
{
    char text[128] = "";
    GetMenuString(menu, position, text, sizeof(text), MF_BYPOSITION);
    return text;
}

} // namespace

TEST_F(PelmTest, MenuOneIsTheMenuBarOfFivePopups)
{
    // A menu loaded this way belongs to the caller until DestroyMenu at the end, since it is never
    // attached to a window.
    HMENU bar = LoadMenu(hInstance, MAKEINTRESOURCE(IDR_MAINMENU));
    ASSERT_NE(bar, 0);
    ASSERT_EQ(GetMenuItemCount(bar), 5);
    for (INT16 p = 0; p < 5; p++) {
        const PopupCase& expected = kMenuBar[p];
        EXPECT_EQ(ItemText(bar, static_cast<UINT>(p)), expected.title);
        HMENU popup = GetSubMenu(bar, p);
        ASSERT_NE(popup, 0) << expected.title;
        // The count is asserted before the inner loop so that indexing expected.items by position
        // stays in range.
        ASSERT_EQ(GetMenuItemCount(popup), static_cast<INT16>(expected.items.size())) << expected.title;
        for (INT16 i = 0; i < GetMenuItemCount(popup); i++) {
            const MenuItemCase& item = expected.items[static_cast<size_t>(i)];
            UINT state = GetMenuState(popup, static_cast<UINT>(i), MF_BYPOSITION);
            // Separators have no meaningful id or text, so only MF_SEPARATOR is tested for them.
            if (item.id == 0) {
                EXPECT_TRUE(state & MF_SEPARATOR) << expected.title << " " << i;
                continue;
            }
            EXPECT_EQ(GetMenuItemID(popup, i), item.id);
            EXPECT_EQ(ItemText(popup, static_cast<UINT>(i)), item.text);
            // Only Find Next starts grayed.
            EXPECT_EQ((state & MF_GRAYED) != 0, item.id == 303) << item.id;
        }
    }
    DestroyMenu(bar);
}

// ---- Accelerator table 1

TEST_F(PelmTest, AcceleratorTableOneTurnsKeysIntoCommands)
{
    // Reads the raw table rather than a loaded handle, so entries are compared in their stored
    // order: entry i must match expected[i] in flags, key and command.
    const ACCELRESOURCE* table = Win16FindAccelResource(hInstance, MAKEINTRESOURCE(IDR_ACCELERATORS));
    ASSERT_NE(table, nullptr);
    // Alt+Backspace gives command 200, an id no item of the menu bar carries; the other four match
    // Help Contents and the Edit items.
    const struct { BYTE flags; WORD key; WORD command; } expected[] = {
        {FVIRTKEY, VK_F1, 900},
        {FVIRTKEY | FALT, VK_BACK, 200},
        {FVIRTKEY | FCONTROL, 'X', 201},
        {FVIRTKEY | FCONTROL, 'C', 202},
        {FVIRTKEY | FCONTROL, 'V', 203},
    };
    ASSERT_EQ(table->count, 5);
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(table->entries[i].fFlags, expected[i].flags) << i;
        EXPECT_EQ(table->entries[i].key, expected[i].key) << i;
        EXPECT_EQ(table->entries[i].cmd, expected[i].command) << i;
    }
}

namespace {

// A function-local static, because RecordingProc is a plain window procedure that cannot capture
// state; it lives across tests, so each test clears it before use.
std::vector<WPARAM>& Commands()
{
    static std::vector<WPARAM> commands;
    return commands;
}

// Only WM_COMMAND is recorded; every message still goes on to DefWindowProc so the window behaves
// normally while keys are simulated.
LRESULT RecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_COMMAND)
        Commands().push_back(wParam);
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

} // namespace

TEST_F(PelmTest, TheAcceleratorsReachTheWindowAsCommands)
{
    WNDCLASS wc{};
    wc.lpfnWndProc = RecordingProc;
    wc.hInstance = hInstance;
    wc.lpszClassName = "AccelTarget";
    ASSERT_TRUE(RegisterClass(&wc));
    HWND hwnd = CreateWindow("AccelTarget", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, 0, 0, hInstance, 0);
    // Keyboard input goes to the focused window, so the simulated keys reach this window's queue
    // and TranslateAccelerator sees them with this hwnd.
    SetFocus(hwnd);
    HACCEL accelerators = LoadAccelerators(hInstance, MAKEINTRESOURCE(IDR_ACCELERATORS));
    ASSERT_NE(accelerators, 0);
    Commands().clear();

    // A command of 0 means the key must produce no WM_COMMAND at all: plain X and plain Backspace
    // check that the Ctrl and Alt modifiers are required.
    const struct { WORD key; BOOL ctrl; BOOL alt; WPARAM command; } keys[] = {
        {VK_F1, FALSE, FALSE, 900}, {VK_BACK, FALSE, TRUE, 200}, {'X', TRUE, FALSE, 201},
        {'C', TRUE, FALSE, 202}, {'V', TRUE, FALSE, 203},
        {'X', FALSE, FALSE, 0}, {VK_BACK, FALSE, FALSE, 0},
    };
    for (const auto& k : keys) {
        Commands().clear();
        Win16TestKey(k.key, FALSE, k.ctrl, k.alt);
        MSG msg;
        // Drains everything the simulated key queued, key-down and key-up alike, before the record
        // is checked.
        while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
            // A non-zero return means the key message was turned into a WM_COMMAND and sent to the
            // window; it must then not also be translated into characters and dispatched.
            if (!TranslateAccelerator(hwnd, accelerators, &msg)) {
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
        }
        // Comparing with a one-element vector also fails if the key-up or a repeat produced a
        // second command.
        if (k.command)
            EXPECT_EQ(Commands(), std::vector<WPARAM>{k.command}) << k.key;
        else
            EXPECT_TRUE(Commands().empty()) << k.key;
    }
}

// ---- Icons and dialogs

TEST_F(PelmTest, EveryIconIsA32By32Picture)
{
    // Every name listed must both be found as a raw resource and load through LoadIcon.
    for (const char* name : {"Icon", "APP_ICON", "L01_ICON", "L02_ICON", "L03_ICON", "L04_ICON", "L05_ICON", "L06_ICON"}) {
        const ICONRESOURCE* icon = Win16FindIconResource(hInstance, name);
        ASSERT_NE(icon, nullptr) << name;
        EXPECT_NE(LoadIcon(hInstance, name), 0) << name;

        int width = 0, height = 0, colours = 0, perPixel = 0;
        // The first XPM string holds width, height, colour count and characters per pixel; the
        // pixel rows follow the header string and one string per colour, hence index 1 + colours +
        // row below.
        std::istringstream(icon->xpm[0]) >> width >> height >> colours >> perPixel;
        EXPECT_EQ(width, 32) << name;
        EXPECT_EQ(height, 32) << name;
        EXPECT_EQ(perPixel, 1) << name;
        // With one character per pixel, each of the 32 rows must be exactly 32 characters long.
        for (int row = 0; row < 32; row++)
            EXPECT_EQ(std::strlen(icon->xpm[1 + colours + row]), 32u) << name << " row " << row;
    }
}

TEST_F(PelmTest, TheModuleCarriesTheDialogsTheShellOpens)
{
    // Both dialogs must exist in the module; their contents are not checked here.
    EXPECT_NE(Win16FindDialogResource(hInstance, IDL_QHELP), nullptr);
    EXPECT_NE(Win16FindDialogResource(hInstance, IDL_ABOUT), nullptr);
    EXPECT_STREQ(ModuleResources.moduleName, "PELM");
    EXPECT_NE(GetModuleHandle("PELM"), 0);
}
