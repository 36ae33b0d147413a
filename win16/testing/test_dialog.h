// Test support: dialogs and common dialogs.
#pragma once

// A script answers a dialog by its template name, once: it runs after WM_INITDIALOG with the
// dialog's window, sets texts, clicks, presses keys; if the dialog still runs afterwards, Esc.
// The helpers below act at once; input queued with Win16TestKey/Win16TestChar inside a script
// is handled by the dialog's own loop (through IsDialogMessage) when the script returns.
using DIALOGSCRIPT = std::function<void(HWND dlg)>;
void Win16TestAnswerDialog(const char* templateName, DIALOGSCRIPT script);
const std::vector<std::string>& Win16TestDialogsShown();   // template names, in order

// Helpers for scripts
void Win16TestSetText(HWND dlg, INT16 id, const char* text);   // as if typed: EN_CHANGE follows
void Win16TestClickControl(HWND dlg, INT16 id);
void Win16TestScroll(HWND dlg, INT16 id, WORD code);            // a click on a scroll bar's arrow: SB_LINEUP or SB_LINEDOWN
void Win16TestPressEnter(HWND dlg);
void Win16TestPressEscape(HWND dlg);

// Common dialogs: the answer for the next call; returning FALSE cancels.
void Win16TestAnswerChooseFont(std::function<BOOL(CHOOSEFONT*, LOGFONT*)> answer);
void Win16TestAnswerChooseColor(std::function<BOOL(CHOOSECOLOR*)> answer);
void Win16TestAnswerFileDialog(std::function<BOOL(OPENFILENAME*)> answer);
void Win16TestFailCommonDialog(DWORD extendedError);       // the next common dialog fails so
