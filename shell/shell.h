// The top of the application: start-up, the run modes, the main window, language, help and
// About. It calls down into every other folder; nothing below calls it.
#pragma once

#include "core/core.h"

// Start-up and clean-up
// WinMain up to its message loop: false when the program cannot run.
// Tests start the program with it and then drive it message by message.
BOOL StartApplication(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, INT16 nCmdShow);
INT16 WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, INT16 nCmdShow);
BOOL InitApplication(AppState* app, HINSTANCE hPrevInstance);
HLOCAL LoadFixedStrings(AppState* app);
void FreeFixedStrings(AppState* app);
BOOL RegisterWindowClasses(AppState* app, HINSTANCE hPrevInstance);
HLOCAL SplitCommandLine(LPSTR cmdLine);
BOOL InitInstance(HINSTANCE hInstance, INT16 nCmdShow);
void InitQuoteDefaults();
HWND CreateQuoteWindow(HWND parent, HINSTANCE hInstance);
void BuildHelpPath(char* buffer);
void GetTimeOfDay(INT16* hour, INT16* minute, INT16* second);
void CleanupApplication(AppState* app);

// Runs for a script (set from the command line): quotations are printed or the quote window
// is drawn into snapshotPath, then the program leaves without writing its settings.
#define RUN_PRINT 0x0001
#define RUN_SNAPSHOT 0x0002
// --import FILE... [--offensive] adds collections to the quote file; --export-fortune OUT
// writes it as a fortune file. Neither needs a window or the registration.
#define RUN_IMPORT 0x0004
#define RUN_EXPORT 0x0008
extern WORD importFlags;
extern char exportPath[256];
extern WORD runMode;
extern char snapshotPath[256];
// --seed N: the random generator starts from seedValue instead of the time of day.
extern WORD seedGiven;
extern DWORD seedValue;
// What --print chooses from the quote file: quotations of at most (--short) or more than
// (--long) printLength characters, those holding printMatch, all of them or one at random.
#define PRINT_SHORT 0x0001
#define PRINT_LONG 0x0002
#define PRINT_LENGTH 0x0004
#define PRINT_MATCH 0x0008
#define PRINT_ALL 0x0010
#define PRINT_DEFAULT_LENGTH 160
extern WORD printFilter;
extern INT16 printLength;
extern char printMatch[256];
// A run for a script that names a document: it fails when the document cannot be read.
extern WORD runNamesDocument;
void ReadRunSwitches(LPSTR* args);
// Whether args[i] is the value of the switch before it, and not a document.
BOOL IsSwitchValue(LPSTR* args, INT16 i);
// The document named on the command line (the first argument that is no switch) into docPath.
void ReadDocumentArgument(LPSTR* args, LPSTR docPath);
// Decides the run from the command line before anything starts (the modes chosen, 0 for a
// window start); when no mode needs a window, RunForScript carries them out at once.
WORD DecideRunMode(HINSTANCE hInstance, LPSTR cmdLine);
BOOL RunNeedsWindow();
INT16 RunForScript();
// The random start: --seed, else a fresh one for a run for a script, else clockSeed.
DWORD ChooseQuoteSeed(DWORD clockSeed);
INT16 RunWithoutWindow();
// The collections in and out, as runs of the table: TRUE when done.
BOOL RunImportFiles();
BOOL RunExportFile();
INT16 RunImport(const LPCSTR* files, INT16 count, WORD flags);
INT16 RunExportFortune(LPCSTR path);

// The main window
LRESULT PELMWNDPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
void ToggleFrameControls();
void RestartQuoteTimer();
void TimerFailure();

// Language, help and About
void DetectLanguage();
void ShowQuickHelp();
void ShowAboutBox();
void ShowHelp(UINT command);
BOOL QUICKHELPDLGPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL ABOUTDLGPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);

// A fresh instance for tests: zeroes the application record and every program-wide variable,
// sets their documented start values and resets every folder's own state.
void ResetProgramState();
