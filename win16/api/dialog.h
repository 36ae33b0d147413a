// Dialogs and their controls.
#pragma once

// The modal forms return an INT16 result, the same type that EndDialog takes.
INT16 DialogBox(HINSTANCE hInst, LPCSTR templateName, HWND owner, DLGPROC proc);
INT16 DialogBoxParam(HINSTANCE hInst, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param);
// The modeless forms return the dialog's window handle instead of a result.
HWND CreateDialog(HINSTANCE hInst, LPCSTR templateName, HWND owner, DLGPROC proc);
HWND CreateDialogParam(HINSTANCE hInst, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param);
// From a template the caller holds (the common dialogs' own).
INT16 DialogBoxIndirectParam(HINSTANCE hInst, const DLGRESOURCE* t, HWND owner, DLGPROC proc, LPARAM param);
HWND CreateDialogIndirectParam(HINSTANCE hInst, const DLGRESOURCE* t, HWND owner, DLGPROC proc, LPARAM param);
// The value given here is what the modal DialogBox calls return.
void EndDialog(HWND dlg, INT16 result);
BOOL IsDialogMessage(HWND dlg, MSG* msg);
LRESULT DefDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
void MapDialogRect(HWND dlg, RECT* rect);
DWORD GetDialogBaseUnits();

// Control IDs are INT16 throughout, so every ID must fit in a signed 16-bit value.
HWND GetDlgItem(HWND dlg, INT16 id);
INT16 GetDlgCtrlID(HWND hwnd);
void SetDlgItemText(HWND dlg, INT16 id, LPCSTR text);
INT16 GetDlgItemText(HWND dlg, INT16 id, LPSTR buffer, INT16 cchMax);
void SetDlgItemInt(HWND dlg, INT16 id, UINT value, BOOL isSigned);
// isSigned chooses how the number is read; a negative value still travels through the UINT result.
UINT GetDlgItemInt(HWND dlg, INT16 id, BOOL* translated, BOOL isSigned);
void CheckDlgButton(HWND dlg, INT16 id, UINT check);
UINT IsDlgButtonChecked(HWND dlg, INT16 id);
void CheckRadioButton(HWND dlg, INT16 idFirst, INT16 idLast, INT16 idCheck);
LRESULT SendDlgItemMessage(HWND dlg, INT16 id, UINT msg, WPARAM wParam, LPARAM lParam);
HWND GetNextDlgTabItem(HWND dlg, HWND ctl, BOOL previous);
HWND GetNextDlgGroupItem(HWND dlg, HWND ctl, BOOL previous);
