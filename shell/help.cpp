// User assistance: the help file through the help program, Quick Help (the keys) and About.
#include "shell/shell.h"

#include "resources/resources.h"

// One buffer size for each About line; the two strings of a line share it.
#define ABOUT_TEXT_SIZE 128

void ShowHelp(UINT command)
{
    HWND owner = appState.hwndMain;
    switch (command) {
    case IDM_HELPSEARCH:
        // The search dialog of the help program came with Windows 3.1: an empty key opens it.
        if (IsWin31OrLater()) {
            WinHelp(owner, helpPath, HELP_PARTIALKEY, reinterpret_cast<LPARAM>(""));
            break;
        }
        // Before Windows 3.1, search falls back to the contents.
        WinHelp(owner, helpPath, HELP_CONTENTS, 0);
        break;
    case IDM_HELPHELP:
        // Help on Help opens the help program's own file, not the application's.
        WinHelp(owner, "WINHELP.HLP", HELP_CONTENTS, 0);
        break;
    default:
        WinHelp(owner, helpPath, HELP_CONTENTS, 0);
        break;
    }
}

// The instance thunk is made for the modal dialog and freed only after DialogBox returns, once the
// dialog has ended.
static void RunDialog(LPCSTR name, DLGPROC procedure)
{
    FARPROC instance = MakeProcInstance(reinterpret_cast<FARPROC>(procedure), appState.hInstance);
    DialogBox(appState.hInstance, name, appState.hwndMain, reinterpret_cast<DLGPROC>(instance));
    FreeProcInstance(instance);
}

void ShowQuickHelp()
{
    RunDialog(IDL_QHELP, QUICKHELPDLGPROC);
}

void ShowAboutBox()
{
    RunDialog(IDL_ABOUT, ABOUTDLGPROC);
}

BOOL QUICKHELPDLGPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG:
        SetFocus(GetDlgItem(dlg, IDOK));
        return TRUE;
    case WM_COMMAND:
        // OK or Esc (Cancel) close the dialog; other messages return FALSE so the dialog manager
        // handles them.
        if (wParam == IDOK || wParam == IDCANCEL) {
            EndDialog(dlg, 0);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

// Two strings one after the other, cut to fit the text buffer.
static void LoadTwoStrings(UINT first, UINT second, char* text)
{
    text[0] = 0;
    // LoadString returns the characters copied without the terminator, so the second string starts
    // right over the first one's terminator.
    INT16 length = LoadString(appState.hInstance, first, text, ABOUT_TEXT_SIZE);
    if (length < 0)
        length = 0;
    // The second string gets only what is left: a first string of 10 characters leaves 118 for the
    // second, terminator included.
    LoadString(appState.hInstance, second, text + length, static_cast<INT16>(ABOUT_TEXT_SIZE - length));
}

static void FillAboutTexts(HWND dlg)
{
    char text[ABOUT_TEXT_SIZE];

    text[0] = 0;
    LoadString(appState.hInstance, IDS_ABOUTTITLE, text, sizeof(text));
    SetDlgItemText(dlg, IDC_ABOUTTITLE, text);

    // The version label follows the string base, while the version number itself does not.
    LoadTwoStrings(static_cast<UINT>(appState.idStringBase + IDS_VERSIONLABEL), IDS_VERSION, text);
    SetDlgItemText(dlg, IDC_ABOUTVERSION, text);

    // The language codes sit at even offsets from IDS_LANGFIRST and their names at the odd offset
    // after each, so language 2 shows the name at IDS_LANGFIRST + 5.
    LoadTwoStrings(static_cast<UINT>(IDS_LANGFIRST + 1 + 2 * appState.iLanguage), IDS_LANGSUFFIX, text);
    SetDlgItemText(dlg, IDC_ABOUTLANGUAGE, text);

    text[0] = 0;
    LoadString(appState.hInstance, IDS_NOTICE, text, sizeof(text));
    SetDlgItemText(dlg, IDC_ABOUTNOTICE, text);
}

BOOL ABOUTDLGPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG:
        FillAboutTexts(dlg);
        return TRUE;
    case WM_COMMAND:
        if (wParam == IDOK || wParam == IDCANCEL) {
            EndDialog(dlg, 0);
            return TRUE;
        }
        break;
    }
    return FALSE;
}
