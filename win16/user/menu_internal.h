// USER: menus, accelerators, message boxes, clipboard and help, as the rest of USER sees them.
#pragma once

#include "win16/kernel/kernel_internal.h"

#include <QPoint>
#include <QRect>

#include <string>
#include <vector>

class QMenu;
class QPainter;

// Called by the non-client code of the window core.
void MenuBarPaint(HWND hwnd, HMENU menu, QPainter& painter, const QRect& barRect);  // draw the bar
BOOL MenuBarClick(HWND hwnd, HMENU menu, QPoint windowPoint);  // opens the popup under the point; the choice arrives as WM_COMMAND; TRUE if a menu title was hit
BOOL MenuBarKey(HWND hwnd, HMENU menu, WORD vkey);            // Alt+mnemonic / F10 handling; TRUE if used
INT16 MenuBarRows(HMENU menu, int width);                     // rows the bar wraps onto at this width

// Forgets menus, accelerators, records, answers, registered formats and clipboard state.
void Win16MenusResetForTests();

// ---- Private to the menu files below this line ----

// One item of a menu: a command, a separator, or a popup (id is then the popup's handle).
struct MENUITEMDATA {
    UINT flags;            // MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_POPUP, MF_SEPARATOR, breaks
    UINT id;
    std::string text;      // Windows-1252, '&' mnemonics, '\t' before the key hint
};
struct MENUDATA {
    bool popup;
    std::vector<MENUITEMDATA> items;
};

MENUDATA* MenuFromHandle(HMENU menu);
// Finds the item by command (nested popups searched) or by position; the menu that holds it.
MENUITEMDATA* MenuFindItem(HMENU menu, UINT position, UINT flags, HMENU* holder = nullptr,
                           INT16* index = nullptr);

// Title layout of a menu bar in window coordinates, one rectangle per top-level item.
std::vector<QRect> MenuBarLayout(HMENU menu, const QRect& barRect);

// Runs a popup for `owner` at a screen point: WM_INITMENUPOPUP first (position `barIndex` in
// the bar, or 0), then the choice. Returns the chosen command, 0 when dismissed.
// barStep, when given, receives -1/+1 if the user asked for the title left/right of this one,
// MENU_ESCAPED if Esc closed it (the bar stays in menu mode), 0 otherwise.
enum { MENU_ESCAPED = 2 };
// The Qt menu shown for a popup: its items, nested popups (each set up as it opens), states.
void MenuFillQtMenu(QMenu* qmenu, HMENU menu, HWND owner);
// systemMenu: the popup is the window's system menu (WM_INITMENUPOPUP says so).
UINT MenuRunPopup(HMENU popup, HWND owner, QPoint screen, UINT tpmFlags, WORD barIndex,
                  int* barStep = nullptr, bool systemMenu = false);

// Test records (testing_menus.cpp).
bool MenuTestTakePopupAnswer(UINT* command);
void MenuTestRecordPopup(HMENU menu, INT16 x, INT16 y, UINT flags, HWND owner);
bool MsgBoxTestTakeAnswer(INT16* result);
void MsgBoxTestRecord(HWND owner, LPCSTR text, LPCSTR caption, UINT type, INT16 result);
void BeepTestRecord(UINT type);
void HelpTestRecord(HWND hwnd, LPCSTR file, UINT command, LPARAM data, LPCSTR key);
void MenusTestClearRecords();

// Resets of each file.
void MenuResetForTests();
void MenuBarResetForTests();
void AccelResetForTests();
void ClipboardResetForTests();
void HelpResetForTests();
void HelpOpenInTestMode(BOOL open);   // the help window opens in test mode too
