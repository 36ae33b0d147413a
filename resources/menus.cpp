// Menu 1, the main window's menu bar, in the flat form a resource compiler writes.
#include "resources/resources_internal.h"

// The bar's five popups in order: each MF_POPUP entry opens a popup, the entries after it are its
// items, and MF_END on an item closes that popup. MF_END on the Help popup marks it as the bar's
// last popup. Separators carry id 0 and empty text.
static const MENUITEMRESOURCE mainMenuItems[] = {
    {MF_POPUP, 0, "&File"},
    {MF_STRING, IDM_NEW, "&New"},
    {MF_STRING, IDM_OPEN, "&Open..."},
    {MF_STRING, IDM_SAVE, "&Save"},
    {MF_STRING, IDM_SAVEAS, "Save &As..."},
    {MF_SEPARATOR, 0, ""},
    {MF_STRING, IDM_ADDQUOTE, "Add &Quote...\tCtrl+A"},
    {MF_STRING, IDM_DELETEQUOTE, "&Delete Quote...\tCtrl+D"},
    {MF_STRING, IDM_EDITQUOTEFILE, "&Edit Quote File"},
    {MF_SEPARATOR, 0, ""},
    {MF_STRING, IDM_IMPORT, "&Import..."},
    {MF_STRING, IDM_IMPORTQUOTES, "Import Quo&tations..."},
    {MF_STRING, IDM_EXPORTQUOTES, "Ex&port Quotations..."},
    {MF_SEPARATOR, 0, ""},
    {MF_STRING | MF_END, IDM_EXIT, "E&xit\tEsc"},

    {MF_POPUP, 0, "&Edit"},
    {MF_STRING, IDM_CUT, "Cu&t\tCtrl+X"},
    {MF_STRING, IDM_COPY, "&Copy\tCtrl+C"},
    {MF_STRING | MF_END, IDM_PASTE, "&Paste\tCtrl+V"},

    {MF_POPUP, 0, "&Browse"},
    {MF_STRING, IDM_NEXTQUOTE, "&Next Quote\tSpace"},
    {MF_STRING, IDM_PREVQUOTE, "&Previous Quote\tBackspace"},
    {MF_SEPARATOR, 0, ""},
    {MF_STRING, IDM_FIND, "&Find...\tCtrl+F"},
    // Find Next stays grayed until a search has found something.
    {MF_STRING | MF_GRAYED | MF_END, IDM_FINDNEXT, "Find &Next\tCtrl+E"},

    {MF_POPUP, 0, "&Options"},
    {MF_STRING, IDM_QUOTEFONT, "&Quote Font..."},
    {MF_STRING, IDM_BYLINEFONT, "&Byline Font..."},
    {MF_STRING, IDM_BACKCOLOR, "Ba&ckground Color..."},
    {MF_STRING, IDM_HIDEFRAME, "Hide &Frame Controls\tTab"},
    {MF_SEPARATOR, 0, ""},
    {MF_STRING | MF_END, IDM_OPTIONS, "&Other Options...\tCtrl+O"},

    {MF_POPUP | MF_END, 0, "&Help"},
    {MF_STRING, IDM_HELPCONTENTS, "&Contents\tF1"},
    {MF_STRING, IDM_HELPSEARCH, "&Search for Help on..."},
    {MF_STRING, IDM_HELPHELP, "&How to Use Help"},
    {MF_SEPARATOR, 0, ""},
    {MF_STRING | MF_END, IDM_ABOUT, "&About Pelm..."},
};

// The item count is derived from the array's size (38 entries here: 5 popups and 33 items), so
// adding an item needs no count to be edited.
const MENURESOURCE pelmMenus[] = {
    {MAKEINTRESOURCE(IDR_MAINMENU), mainMenuItems, sizeof(mainMenuItems) / sizeof(mainMenuItems[0])},
};
// Derived the same way, so it is 1 now and grows with each record added above.
const INT16 pelmMenuCount = sizeof(pelmMenus) / sizeof(pelmMenus[0]);
