// Between the testing library's own files: the hooks it gives USER's test-mode seams.
#pragma once

#include "win16/testing/win16test.h"

// USER's records of the last test forgotten (input.cpp).
void Win16UserResetForTests();

bool TestingTakePopupAnswer(UINT* command);
void TestingRecordPopup(HMENU menu, INT16 x, INT16 y, UINT flags, HWND owner);
bool TestingTakeMessageBoxAnswer(INT16* result);
void TestingRecordMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type, INT16 result);
void TestingRecordBeep(UINT type);
void TestingRecordHelp(HWND hwnd, LPCSTR file, UINT command, LPARAM data, LPCSTR key);
void TestingRecordDialogShown(LPCSTR templateName);
void TestingRunDialogScript(HWND dlg, LPCSTR templateName);
void TestingResetDialogScripts();
