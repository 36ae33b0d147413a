// Dialogs and controls as the dialog files see each other: the dialog record, the control
// classes' registration, the drawing helpers they share, and the test responder's seams.
#pragma once

#include "win16/kernel/kernel_internal.h"

#include <string>

// The class of dialog windows, whose window procedure is DefDlgProc.
#define DIALOG_CLASS "#32770"

// ---- Controls (controls_*.cpp) ----

// A static icon control's picture, given by handle (the message box's system icons).
#define STM_SETICON (WM_USER + 0)
#define STM_GETICON (WM_USER + 1)

// Registers STATIC, BUTTON, EDIT, SCROLLBAR, LISTBOX, COMBOBOX and the dialog class as system classes
// (again after every reset of USER). Safe to call more than once.
void DialogEnsureSystemClasses();
void ControlsRegisterStatic();
void ControlsRegisterButton();
void ControlsRegisterEdit();
// An edit for file names keeps every character typed into it, those Windows-1252 lacks in
// their carried form (Win16ReadCarried); other edits take such a character as '?'.
void EditKeepNames(HWND edit);
bool EditKeepsNames(HWND hwnd);
// Where the caret of an edit is: at either end of its selection (0 for another window).
UINT EditCaretOf(HWND edit);
void ControlsRegisterScrollBar();
void ControlsRegisterListBox();
void ControlsRegisterComboBox();
void ControlsResetForTests();         // forgets the edit controls' records
void Win16DialogResetForTests();     // forgets every dialog, its font and the scripts' answers

// WM_COMMAND to the parent, as Win16 packs it: wParam the id, lParam (hwnd, code).
void ControlNotify(HWND hwnd, WORD code);
// The font a control draws with (its WM_SETFONT font, else the system font).
HFONT ControlFont(HFONT font);
// The classic colours and edges.
void ControlFill(HDC hdc, const RECT& r, INT16 sysColour);
void ControlLine(HDC hdc, INT16 x1, INT16 y1, INT16 x2, INT16 y2, INT16 sysColour);
void ControlRaisedEdge(HDC hdc, RECT r, bool pressed);      // button face edges inside r
void ControlSunkenEdge(HDC hdc, RECT r);                    // the 2-pixel well of an edit
// A scroll bar's arrow button in r: direction 0 up, 1 down, 2 left, 3 right.
void ControlScrollArrow(HDC hdc, RECT r, int direction, bool pressed);
// The mnemonic of a text ("S&cale" -> 'C'), 0 when none ("&&" is a plain ampersand).
char ControlMnemonic(const char* text);
// Whether a button is one of the push kinds (BS_PUSHBUTTON, BS_DEFPUSHBUTTON).
bool ControlIsPushButton(HWND hwnd);
// Presses a button as a click would: auto kinds change their check, then BN_CLICKED.
void ButtonClick(HWND hwnd);

// ---- Dialogs (dialog*.cpp) ----

// The dialog's record, from its window.
struct DIALOGINFO {
    DLGPROC proc = nullptr;
    HFONT font = 0;            // created from the template, deleted with the dialog
    INT16 baseX = 0, baseY = 0;
    HWND focus = 0;            // the control that had the focus last
    WORD defId = IDOK;
    bool hasDefId = false;
    bool modal = false;
    bool ended = false;
    bool firstLetters = false; // push buttons without a mnemonic answer their first letter
    INT16 result = 0;
};
DIALOGINFO* DialogFromHandle(HWND dlg);   // nullptr when hwnd is not a dialog
HWND DialogOfControl(HWND hwnd);          // the dialog that holds a control (0 when none)
// Presses the default push button (or IDOK), as Enter does.
void DialogPressDefault(HWND dlg);
// Sends WM_COMMAND IDCANCEL, as Esc does.
void DialogPressCancel(HWND dlg);
// Gives a control the focus as the keyboard does: edits get their whole text selected.
void DialogSetFocusTo(HWND dlg, HWND ctl);
// A modal dialog from a template the caller holds (the layer's own boxes and choosers);
// templateName is what the responder knows it by, nullptr for none.
INT16 DialogRunTemplate(HINSTANCE hInst, const DLGRESOURCE* t, LPCSTR templateName, HWND owner, DLGPROC proc,
                        LPARAM param);
// The same dialog made but not run nor shown, for tests that look at its controls.
HWND DialogCreateTemplate(HINSTANCE hInst, const DLGRESOURCE* t, HWND owner, DLGPROC proc, LPARAM param);
// The message box as it would be shown, made but not run, for tests that look at its layout.
HWND MsgBoxCreate(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
// A template's name as the responder knows it ("IDL_FIND", or "#12" for a number).
std::string DialogTemplateName(LPCSTR templateName);
// Test mode: the record of the dialogs shown, and the script that answers one (once).
void DialogTestRecordShown(LPCSTR templateName);
void DialogTestRunScript(HWND dlg, LPCSTR templateName);
void DialogTestResetScripts();
