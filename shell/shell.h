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
BOOL RegisterWindowClasses(AppState* app, HINSTANCE hPrevInstance);
HLOCAL SplitCommandLine(LPSTR cmdLine);
BOOL InitInstance(HINSTANCE hInstance, INT16 nCmdShow);
void InitQuoteDefaults();
HWND CreateQuoteWindow(HWND parent, HINSTANCE hInstance);
void BuildHelpPath(char* buffer);
void GetTimeOfDay(INT16* hour, INT16* minute, INT16* second);
void CleanupApplication(AppState* app);

// Runs without a window (set from the command line): the first quotation is printed or drawn
// into snapshotPath, then the program leaves without writing its settings.
#define RUN_PRINT 0x0001
#define RUN_SNAPSHOT 0x0002
extern WORD runMode;
extern char snapshotPath[256];
// --seed N: the random generator starts from seedValue instead of the time of day.
extern WORD seedGiven;
extern DWORD seedValue;
void ReadRunSwitches(LPSTR* args);
// Whether args[i] is the value of the switch before it, and not a document.
BOOL IsSwitchValue(LPSTR* args, INT16 i);
INT16 RunWithoutWindow();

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
