// Test support: dialogs and common dialogs.
#pragma once

// A script answers a dialog by its template name, once: it runs after WM_INITDIALOG with the
// dialog's window, sets texts, clicks, presses keys; if the dialog still runs afterwards, Esc.
using DIALOGSCRIPT = std::function<void(HWND dlg)>;
void Win16TestAnswerDialog(const char* templateName, DIALOGSCRIPT script);
const std::vector<std::string>& Win16TestDialogsShown();   // template names, in order

// Helpers for scripts
void Win16TestSetText(HWND dlg, INT16 id, const char* text);   // as if typed: EN_CHANGE follows
void Win16TestClickControl(HWND dlg, INT16 id);
void Win16TestPressEnter(HWND dlg);
void Win16TestPressEscape(HWND dlg);

// Common dialogs: the answer for the next call; returning FALSE cancels.
void Win16TestAnswerChooseFont(std::function<BOOL(CHOOSEFONT*, LOGFONT*)> answer);
void Win16TestAnswerChooseColor(std::function<BOOL(CHOOSECOLOR*)> answer);
void Win16TestAnswerFileDialog(std::function<BOOL(OPENFILENAME*)> answer);
void Win16TestFailCommonDialog(DWORD extendedError);       // the next common dialog fails so
