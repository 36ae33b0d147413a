// The program's dialog templates, as the resource compiler would have laid them out.
// Positions and sizes are dialog units; WS_CHILD | WS_VISIBLE are implied for every control.
#include "resources/resources.h"

namespace {

// The usual control kinds of a dialog script, spelled once.
constexpr DWORD LTEXT = SS_LEFT | WS_GROUP;
// Right-aligned labels, used in the options dialog so each label ends just before its edit field;
// WS_GROUP starts a new group at each label.
constexpr DWORD RTEXT = SS_RIGHT | WS_GROUP;
constexpr DWORD CTEXT = SS_CENTER | WS_GROUP;
// For an icon static, the item's text names the icon resource to show.
constexpr DWORD ICON = SS_ICON;
// Empty statics without WS_GROUP, used as thin spacers between the quick-help rows.
constexpr DWORD BLANK = SS_LEFT;
constexpr DWORD PUSH = BS_PUSHBUTTON | WS_TABSTOP;
// The default button answers Enter; each dialog here has exactly one.
constexpr DWORD DEFPUSH = BS_DEFPUSHBUTTON | WS_TABSTOP;
// Numeric and text edits share the same style bits; the two names only mark what the field holds.
constexpr DWORD NUMEDIT = ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
constexpr DWORD TEXTEDIT = ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
// The multiline edits of the add dialog; ES_AUTOVSCROLL scrolls the text as lines are added.
constexpr DWORD MULTIEDIT = ES_LEFT | ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
// A separate vertical scroll bar beside each numeric edit in the options dialog, 20 units high
// against the edit's 12.
constexpr DWORD VSCROLLBAR = SBS_VERT;
constexpr DWORD AUTOCHECK = BS_AUTOCHECKBOX | WS_TABSTOP;
// Auto radio buttons carry neither WS_TABSTOP nor WS_GROUP. The find dialog adds both to its first
// radio button only, and WS_GROUP on the following OK button ends the group, so the arrow keys
// move among the three choices and Tab stops there once.
constexpr DWORD AUTORADIO = BS_AUTORADIOBUTTON;
constexpr DWORD GROUPBOX = BS_GROUPBOX;
// The horizontal etched line under the find dialog's "Find In..." label.
constexpr DWORD ETCHED = SS_ETCHEDHORZ;

// DS_SETFONT makes each dialog use the point size and face given in its pelmDialogs entry; every
// entry adds its own extra styles.
constexpr DWORD MODALDIALOG = WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT;

// Each row is a key at x 16 with a dotted leader filling its 47-unit width and its meaning at x
// 66. Rows are separated by 4-unit blank strips, and the IDs are distinct within the list.
const DLGITEMRESOURCE quickHelpItems[] = {
    {10, 11, 20, 20, -1, ICON, "STATIC", "APP_ICON"},
    {67, 11, 16, 13, -1, ICON, "STATIC", "L01_ICON"},
    {85, 11, 16, 13, -1, ICON, "STATIC", "L02_ICON"},
    {103, 11, 16, 13, -1, ICON, "STATIC", "L03_ICON"},
    {67, 30, 16, 13, -1, ICON, "STATIC", "L04_ICON"},
    {85, 30, 16, 13, -1, ICON, "STATIC", "L05_ICON"},
    {103, 30, 16, 13, -1, ICON, "STATIC", "L06_ICON"},
    {74, 43, 36, 8, 425, CTEXT, "STATIC", "Controls:"},
    {16, 53, 156, 4, 426, BLANK, "STATIC", ""},
    {16, 60, 47, 8, 447, LTEXT, "STATIC", "F1 . . . . . . . . . . . . . . . . . . . ."},
    {66, 60, 106, 8, 451, LTEXT, "STATIC", "Show Pelm Help."},
    {16, 71, 47, 4, 437, BLANK, "STATIC", ""},
    {66, 71, 106, 4, 438, BLANK, "STATIC", ""},
    {16, 78, 47, 8, 427, LTEXT, "STATIC", "Tab . . . . . . . . . . . . . . . . . . . ."},
    {66, 78, 106, 8, 428, LTEXT, "STATIC", "Bring up hidden menu bar."},
    {16, 88, 47, 4, 439, BLANK, "STATIC", ""},
    {66, 88, 106, 4, 440, BLANK, "STATIC", ""},
    {16, 94, 47, 8, 429, LTEXT, "STATIC", "Ctrl+A. . . . . . . . . . . . . ."},
    {66, 94, 106, 8, 430, LTEXT, "STATIC", "Add a quote from the keyboard."},
    {16, 104, 47, 4, 441, BLANK, "STATIC", ""},
    {66, 104, 106, 4, 442, BLANK, "STATIC", ""},
    {16, 110, 47, 8, 431, LTEXT, "STATIC", "Ctrl+D. . . . . . . . . . . . . . ."},
    {66, 110, 106, 8, 432, LTEXT, "STATIC", "Delete current quote."},
    {16, 120, 47, 4, 443, BLANK, "STATIC", ""},
    {66, 120, 106, 4, 444, BLANK, "STATIC", ""},
    {16, 126, 47, 8, 433, LTEXT, "STATIC", "Spacebar . . . . . . . . ."},
    {66, 126, 106, 8, 434, LTEXT, "STATIC", "Show next quote."},
    {16, 136, 47, 4, 445, BLANK, "STATIC", ""},
    {66, 136, 106, 4, 448, BLANK, "STATIC", ""},
    {16, 142, 47, 8, 435, LTEXT, "STATIC", "Backspace . . . . . . . . . . ."},
    {66, 142, 106, 8, 436, LTEXT, "STATIC", "Show previous quote."},
    {16, 152, 47, 4, 449, BLANK, "STATIC", ""},
    {66, 152, 106, 4, 452, BLANK, "STATIC", ""},
    {16, 158, 47, 8, 446, LTEXT, "STATIC", "Escape. . . . . . . . . . . ."},
    {66, 158, 106, 8, 450, LTEXT, "STATIC", "Exit the Pelm program."},
    {67, 175, 49, 17, IDOK, DEFPUSH, "BUTTON", "&OK"},
};

// The four text lines are empty in the template and have their own IDs, so their text can be set
// through those IDs.
const DLGITEMRESOURCE aboutItems[] = {
    {9, 2, 20, 20, IDC_ABOUTICON, ICON, "STATIC", "APP_ICON"},
    {44, 4, 145, 10, IDC_ABOUTTITLE, LTEXT, "STATIC", ""},
    {44, 14, 145, 10, IDC_ABOUTVERSION, LTEXT, "STATIC", ""},
    {44, 24, 145, 10, IDC_ABOUTNOTICE, LTEXT, "STATIC", ""},
    {44, 34, 145, 10, IDC_ABOUTLANGUAGE, LTEXT, "STATIC", ""},
    {194, 4, 40, 14, IDOK, DEFPUSH, "BUTTON", "&OK"},
};

// Each numeric edit is followed by its scroll bar with the next ID: 304 and 305, 302 and 303, 306
// and 307, 300 and 301. Labels have ID -1 and carry the mnemonics that move focus to the field
// after them.
const DLGITEMRESOURCE optionsItems[] = {
    {7, 3, 149, 38, 0, GROUPBOX, "BUTTON", "Quote Border"},
    {10, 20, 26, 8, -1, RTEXT, "STATIC", "&Height"},
    {39, 18, 25, 12, 304, NUMEDIT, "EDIT", ""},
    {67, 15, 10, 20, 305, VSCROLLBAR, "SCROLLBAR", ""},
    {83, 20, 27, 8, -1, RTEXT, "STATIC", "&Width"},
    {113, 18, 25, 12, 302, NUMEDIT, "EDIT", ""},
    {141, 15, 10, 20, 303, VSCROLLBAR, "SCROLLBAR", ""},
    {9, 52, 76, 8, -1, RTEXT, "STATIC", "&Shadow Border Width"},
    {88, 50, 25, 12, 306, NUMEDIT, "EDIT", ""},
    {116, 47, 10, 20, 307, VSCROLLBAR, "SCROLLBAR", ""},
    {9, 78, 76, 8, -1, RTEXT, "STATIC", "&Minutes to next quote"},
    {88, 76, 25, 12, 300, NUMEDIT, "EDIT", ""},
    {116, 73, 10, 20, 301, VSCROLLBAR, "SCROLLBAR", ""},
    {166, 13, 103, 12, 330, AUTOCHECK, "BUTTON", "S&caleable Quotation Marks"},
    {166, 25, 103, 12, 331, AUTOCHECK, "BUTTON", "Sq&uish file on delete"},
    {166, 37, 103, 12, 332, AUTOCHECK, "BUTTON", "A&void Program Icons"},
    {166, 49, 103, 12, 333, AUTOCHECK, "BUTTON", "Sc&ribe Line Around Quote"},
    {166, 61, 103, 12, 334, AUTOCHECK, "BUTTON", "Si&zing Border Around Quote"},
    {282, 10, 49, 17, IDOK, DEFPUSH, "BUTTON", "&OK"},
    {282, 31, 49, 17, 335, PUSH, "BUTTON", "A&pply"},
    {282, 52, 49, 17, IDCANCEL, PUSH, "BUTTON", "C&ancel"},
    {282, 74, 49, 17, 8, PUSH, "BUTTON", "&Help"},
};

// The IDs 302, 303 and 330 also appear in the options dialog; IDs only need to be distinct within
// one dialog.
const DLGITEMRESOURCE findItems[] = {
    {8, 9, 42, 8, -1, LTEXT, "STATIC", "&Find what:"},
    {52, 7, 140, 12, 501, TEXTEDIT, "EDIT", ""},
    {8, 27, 42, 8, 303, LTEXT, "STATIC", "Find In..."},
    {52, 31, 140, 2, 302, ETCHED, "STATIC", ""},
    {16, 40, 50, 12, 330, AUTORADIO | WS_GROUP | WS_TABSTOP, "BUTTON", "&Quotes"},
    {76, 40, 50, 12, 502, AUTORADIO, "BUTTON", "A&uthors"},
    {136, 40, 50, 12, 503, AUTORADIO, "BUTTON", "&Both"},
    {46, 60, 49, 17, IDOK, DEFPUSH | WS_GROUP, "BUTTON", "&OK"},
    {105, 60, 49, 17, IDCANCEL, PUSH, "BUTTON", "C&ancel"},
};

// Quote and byline each get a multiline edit, IDs 601 and 604, with the Paste button as 602.
const DLGITEMRESOURCE addItems[] = {
    {8, 6, 60, 8, -1, LTEXT, "STATIC", "&Quote Text:"},
    {8, 16, 244, 60, 601, MULTIEDIT, "EDIT", ""},
    {8, 78, 244, 8, -1, LTEXT, "STATIC", "(Use Ctrl-Enter to separate lines of text.)"},
    {8, 92, 60, 8, -1, LTEXT, "STATIC", "&Byline Text:"},
    {8, 102, 244, 28, 604, MULTIEDIT, "EDIT", ""},
    {48, 138, 49, 17, IDOK, DEFPUSH, "BUTTON", "&OK"},
    {106, 138, 49, 17, IDCANCEL, PUSH, "BUTTON", "C&ancel"},
    {164, 138, 49, 17, 602, PUSH, "BUTTON", "&Paste"},
};

// The text is split over centred statics, and Cancel is the default button, so Enter and Escape
// both reach it.
const DLGITEMRESOURCE squishItems[] = {
    {8, 8, 204, 8, -1, CTEXT, "STATIC", "Deleting quote and "},
    {8, 18, 204, 8, -1, CTEXT, "STATIC", "Squishing PELM.DAT Quote file..."},
    {8, 34, 204, 8, -1, CTEXT, "STATIC", "(To speed up deleting, unselect the \"Sq&uish file"},
    {8, 44, 204, 8, -1, CTEXT, "STATIC", "  on delete\" checkbox in the Options dialog box)"},
    {85, 60, 50, 14, IDCANCEL, DEFPUSH, "BUTTON", "Cancel"},
};

// Laid out like the squish notice: two centred lines and a default Cancel.
const DLGITEMRESOURCE importItems[] = {
    {8, 10, 204, 8, -1, CTEXT, "STATIC", "Adding quotations to the"},
    {8, 20, 204, 8, -1, CTEXT, "STATIC", "PELM.DAT Quote file..."},
    {85, 38, 50, 14, IDCANCEL, DEFPUSH, "BUTTON", "Cancel"},
};

// Deduces the array length at compile time, so adding or removing an item keeps each entry's count
// right.
template <size_t N>
constexpr INT16 Count(const DLGITEMRESOURCE (&)[N])
{
    return static_cast<INT16>(N);
}

}  // namespace

// Each entry is name, style, x, y, width, height, caption, point size, face, items and item count.
// extern gives the const table external linkage, which a namespace-scope const otherwise lacks.
extern const DLGRESOURCE pelmDialogs[] = {
    {"IDL_QHELP", MODALDIALOG, 61, 33, 184, 200, "Quick Help", 8, "Helv", quickHelpItems, Count(quickHelpItems)},
    {"IDL_ABOUT", MODALDIALOG | WS_SYSMENU, 20, 24, 240, 88, "About Pelm", 8, "Helv", aboutItems, Count(aboutItems)},
    {"IDL_OPTIONS", MODALDIALOG | WS_SYSMENU, 14, 28, 339, 104, "Other Pelm Options", 8, "Helv", optionsItems,
     Count(optionsItems)},
    {"IDL_FIND", MODALDIALOG | WS_SYSMENU, 40, 40, 200, 84, "Find Quote", 8, "Helv", findItems, Count(findItems)},
    {"IDL_ADD", MODALDIALOG | WS_SYSMENU, 30, 30, 260, 162, "Add a Quote", 8, "Helv", addItems, Count(addItems)},
    // Modeless and hidden until the squish shows it.
    {"IDL_SQUISH", MODALDIALOG, 50, 50, 220, 82, "Delete Quote and Squish Data File", 8, "Helv", squishItems,
     Count(squishItems)},
    // Modeless, for large imports.
    {"IDL_IMPORT", MODALDIALOG, 50, 50, 220, 60, "Import Quotations", 8, "Helv", importItems, Count(importItems)},
};
// The entry count, computed from the table's size so it follows any added dialog.
extern const INT16 pelmDialogCount = static_cast<INT16>(sizeof(pelmDialogs) / sizeof(pelmDialogs[0]));
