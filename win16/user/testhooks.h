// Test mode in the shipped layer: the answers a person would give and the records of what
// was shown come from the testing library (win16/testing), which installs these hooks when a
// test program starts. The program has none, and then every seam answers "no script".
#pragma once

#include "win16/win16.h"

struct USERTESTHOOKS {
    bool (*takePopupAnswer)(UINT* command);
    void (*recordPopup)(HMENU menu, INT16 x, INT16 y, UINT flags, HWND owner);
    bool (*takeMessageBoxAnswer)(INT16* result);
    void (*recordMessageBox)(HWND owner, LPCSTR text, LPCSTR caption, UINT type, INT16 result);
    void (*recordBeep)(UINT type);
    void (*recordHelp)(HWND hwnd, LPCSTR file, UINT command, LPARAM data, LPCSTR key);
    void (*recordDialogShown)(LPCSTR templateName);
    void (*runDialogScript)(HWND dlg, LPCSTR templateName);
    void (*pressEscape)(HWND dlg);
    void (*resetDialogScripts)();
};

// hooks stays the caller's; 0 takes them away.
void UserSetTestHooks(const USERTESTHOOKS* hooks);

// Esc in a dialog that its script left open.
void DialogTestPressEscape(HWND dlg);
