// USER's windows and menus as a screen reader sees them: what each one is (by its class and
// style), its name, state, items and default action (accessible.cpp), and the events USER
// raises where windows, focus, menus and controls change. The Qt side (qt/accessible.cpp)
// turns them into the toolkit's accessible interfaces and events.
#pragma once

#include "win16/kernel/kernel_internal.h"

#include <string>

class QAccessibleEvent;

// Events, numbered as the platform numbered them later.
#define EVENT_SYSTEM_ALERT 0x0002
#define EVENT_SYSTEM_MENUSTART 0x0004
#define EVENT_SYSTEM_MENUEND 0x0005
#define EVENT_OBJECT_CREATE 0x8000
#define EVENT_OBJECT_DESTROY 0x8001
#define EVENT_OBJECT_FOCUS 0x8005
#define EVENT_OBJECT_SELECTION 0x8006
#define EVENT_OBJECT_STATECHANGE 0x800A
#define EVENT_OBJECT_NAMECHANGE 0x800C
#define EVENT_OBJECT_VALUECHANGE 0x800E
#define EVENT_OBJECT_TEXTSELECTIONCHANGED 0x8014   // an edit's caret or selection moved

// ---- Hooks: one call where USER changes something a screen reader follows ----

// `item`: a title of a top-level window's menu bar, a part of a child window (WM_GETACCPART),
// or -1 for the window itself.
void AccNotify(DWORD event, HWND hwnd, INT16 item = -1);
// A control told its parent about a change (BN_CLICKED, EN_CHANGE, LBN_SELCHANGE, ...).
void AccControlNotified(HWND hwnd, WORD code);
void AccWindowPainted(HWND hwnd);           // after EndPaint: words of WM_GETACCTEXT changed?
void AccWindowDestroyed(HWND hwnd);         // the record is about to go
void AccMarkAlert(HWND dlg);                // a message box

// ---- The model ----

enum ACCKIND : WORD {
    ACCK_CLIENT,        // a window of the program's own class
    ACCK_READ,          // ... that answers WM_GETACCTEXT: read as text
    ACCK_WINDOW,        // a top-level window
    ACCK_DIALOG,
    ACCK_ALERT,         // a message box
    ACCK_PUSHBUTTON,
    ACCK_CHECKBOX,
    ACCK_RADIOBUTTON,
    ACCK_GROUPBOX,
    ACCK_TEXT,          // static text
    ACCK_GRAPHIC,       // static icon or rectangle
    ACCK_SEPARATOR,     // etched line
    ACCK_EDIT,
    ACCK_LIST,
    ACCK_COMBOBOX,
    ACCK_SCROLLBAR,
};

enum : DWORD {
    ACCS_DISABLED = 0x0001,
    ACCS_INVISIBLE = 0x0002,
    ACCS_FOCUSABLE = 0x0004,
    ACCS_FOCUSED = 0x0008,
    ACCS_CHECKABLE = 0x0010,
    ACCS_CHECKED = 0x0020,
    ACCS_MIXED = 0x0040,
    ACCS_DEFAULT = 0x0080,
    ACCS_PRESSED = 0x0100,
    ACCS_READONLY = 0x0200,
    ACCS_MULTILINE = 0x0400,
    ACCS_PASSWORD = 0x0800,
    ACCS_EXPANDED = 0x1000,
    ACCS_ACTIVE = 0x2000,
    ACCS_MODAL = 0x4000,
    ACCS_SELECTED = 0x8000,
    ACCS_HASPOPUP = 0x10000,
};

ACCKIND AccKindOf(HWND hwnd);
std::string AccNameOf(HWND hwnd);           // Windows-1252
// The static text that names a control without words of its own: the one just before it.
HWND AccLabelOf(HWND hwnd);
HWND AccLabelled(HWND label);               // the control a static text names, 0: none
// Where a reader is told the keyboard is: the window with it or, for a window whose one child
// shows the words it reads (the main window and its quotation), that child.
HWND AccReaderFocus();
DWORD AccStateOf(HWND hwnd);
char AccMnemonicOf(HWND hwnd);              // its own or its label's, upper case; 0: none
std::string AccValueOf(HWND hwnd);          // edit and combo box text, a drawn value
INT16 AccCaretOf(HWND hwnd);                // an edit's caret, at either end of the selection
// Its default action as a click would do it: press, toggle, select. FALSE: it has none.
BOOL AccDoDefaultAction(HWND hwnd);
// The arrows of a scroll bar: -1 the up (left) arrow, +1 the down (right) arrow.
BOOL AccScroll(HWND hwnd, int direction);
// A scroll bar's position within its range; FALSE for any other window.
BOOL AccScrollValue(HWND hwnd, INT16* pos, INT16* minPos, INT16* maxPos);
// Its thumb dragged to a position (within the range) and let go.
BOOL AccSetScrollValue(HWND hwnd, INT16 pos);

// Items of a list box (a combo box has a list box of its own among its children).
INT16 AccItemCount(HWND list);
std::string AccItemText(HWND list, INT16 index);
INT16 AccSelectedItem(HWND list);           // -1: none
BOOL AccSelectItem(HWND list, INT16 index); // as a click on it would

// Parts a window draws and a reader visits one at a time (WM_GETACCPART): the links of a topic.
INT16 AccPartCount(HWND hwnd);
// The part with its rectangle in screen coordinates; FALSE when there is no such part.
BOOL AccPartAt(HWND hwnd, INT16 index, ACCPART* part);
INT16 AccFocusedPart(HWND hwnd);            // the part with the keyboard, -1: none
BOOL AccPressPart(HWND hwnd, INT16 index);  // as a click on it

// Menu items of a menu bar or popup.
struct ACCMENUITEM {
    std::string text;        // without '&' and without the key hint
    char mnemonic = 0;       // upper case, 0: none
    std::string accelerator; // the key hint after '\t'
    UINT flags = 0;          // MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_POPUP, MF_SEPARATOR
    UINT id = 0;
    HMENU popup = 0;
};
INT16 AccMenuCount(HMENU menu);
// With the owner given, an item of its system menu is grayed as the window's state wants it.
bool AccMenuItemAt(HMENU menu, INT16 index, ACCMENUITEM* item, HWND owner = 0);
// An item's words as shown ("Delete &Quote...\tCtrl+D") into text, mnemonic and key hint.
void AccSplitMenuText(const std::string& shown, ACCMENUITEM* item);
// A Qt menu shown for a popup of the layer marks its actions with this property, so that
// they are read as the layer's items (without '&' and key hint in their names).
#define ACC_POPUP_ITEM "win16PopupItem"
// The owner chooses the item as from the menu: its popups are initialised first, a grayed
// item does nothing, a title of `owner`'s bar opens. FALSE when nothing happens.
BOOL AccChooseMenuItem(HWND owner, HMENU menu, INT16 index);

// ---- The frame of a top-level window: its caption bar and the boxes on it ----

enum ACCFRAMEPART : WORD { ACCF_SYSMENU, ACCF_MINIMIZE, ACCF_MAXIMIZE, ACCF_PARTS };
// Where on the screen; FALSE (and an empty rectangle) where the window has no such part.
BOOL AccCaptionRect(HWND hwnd, RECT* screen);
BOOL AccFramePartRect(HWND hwnd, ACCFRAMEPART part, RECT* screen);
std::string AccFramePartName(HWND hwnd, ACCFRAMEPART part);   // the maximise box of a
                                                              // maximised window restores
// As a click on it: the system box opens the system menu, the others minimise, maximise or
// restore the window.
BOOL AccPressFramePart(HWND hwnd, ACCFRAMEPART part);
HMENU AccSystemMenuOf(HWND hwnd);           // 0: the window has no system box

// Words without the '&' of mnemonics ("&&" is a plain ampersand).
std::string AccStripMnemonic(const std::string& text);

// ---- The Qt side (qt/accessible.cpp) ----

void Win16InstallAccessibility();           // the factory of the top-level windows' interfaces
void QtAccNotify(DWORD event, HWND hwnd, INT16 item);
void QtAccForget(HWND hwnd);
bool QtAccActive();                         // a screen reader listens (or a test's spy)
// Tests: every event goes to the spy too, and the hooks raise events as if a reader listened.
void QtAccSetEventSpy(void (*spy)(QAccessibleEvent* event));
