// The application shell: the application state, the program-wide variables, the main window
// and the small routines every subsystem uses.
#pragma once

#include "win16/win16.h"

#pragma pack(push, 1)

// Font and colour of the quote text or the byline.
struct FontChoice {
    WORD colourIndex;          // legacy numbered colour, only for converting old settings
    WORD bold;                 // lfWeight is 700 when set, 400 when clear
    BYTE spareWords[4];
    LOGFONT logFont;
    CHOOSEFONT chooseFont;     // rgbColors is the text colour
};
static_assert(sizeof(FontChoice) == 104);
static_assert(offsetof(FontChoice, logFont) == 8);
static_assert(offsetof(FontChoice, chooseFont) == 58);

#define QUOTE_TEXT_SIZE 1024

// The quotation with its whole look; byte for byte also the document, the private clipboard
// format and the native data of embedding.
struct QuoteWindowData {
    WORD formatNumber;
    WORD formatReserved;
    WORD paintedFlag;
    RECT windowRect;
    FontChoice quoteFont;
    FontChoice bylineFont;
    COLORREF backgroundColour;
    WORD scaleableQuotes;
    WORD scribeLine;
    WORD sizingBorder;
    INT16 borderWidth;
    INT16 borderHeight;
    INT16 shadowWidth;
    BYTE spareArea[256];
    char quoteText[QUOTE_TEXT_SIZE];
};
static_assert(sizeof(QuoteWindowData) == 1518);
static_assert(offsetof(QuoteWindowData, windowRect) == 6);
static_assert(offsetof(QuoteWindowData, quoteFont) == 14);
static_assert(offsetof(QuoteWindowData, bylineFont) == 118);
static_assert(offsetof(QuoteWindowData, backgroundColour) == 222);
static_assert(offsetof(QuoteWindowData, scaleableQuotes) == 226);
static_assert(offsetof(QuoteWindowData, scribeLine) == 228);
static_assert(offsetof(QuoteWindowData, sizingBorder) == 230);
static_assert(offsetof(QuoteWindowData, borderWidth) == 232);
static_assert(offsetof(QuoteWindowData, borderHeight) == 234);
static_assert(offsetof(QuoteWindowData, shadowWidth) == 236);
static_assert(offsetof(QuoteWindowData, spareArea) == 238);
static_assert(offsetof(QuoteWindowData, quoteText) == 494);

#pragma pack(pop)

// The one application record; all zero when the application starts.
struct AppState {
    HWND hwndMain;
    HWND hwndQuote;
    HINSTANCE hInstance;
    LPSTR lpCmdLine;
    INT16 nCmdShow;
    HLOCAL hStrings;
    UINT cfPrivate;
    WORD fChanged;
    WORD fShowing;
    WORD fNamed;
    char szDocPath[256];
    BYTE winVersion[2];        // major, minor
    WORD fEmbedding;
    UINT cfLink;
    INT16 iLanguage;
    INT16 idStringBase;
    RECT frameExtraRect;
    RECT borderRect;
    RECT quoteLineRect;
    RECT bylineLineRect;
    RECT contentRect;
    WORD fFrameHidden;
    WORD fFirstShow;
    WORD avoidIcons;
    WORD squishOnDelete;
    FontChoice savedQuoteFont;
    FontChoice savedBylineFont;
    COLORREF customColours[16];
};

extern AppState appState;

// Program-wide variables
extern INT16 minutesToNext;
extern INT16 tickCount;
extern UINT timerId;
extern HMENU detachedMenuBar;
extern HMENU popupMenu;
extern WORD ignoreSize;
extern WORD fitInProgress;
extern INT16 verticalShift;
extern HLOCAL layoutHandle;
extern char helpPath[128];
extern char iniSection[128];
extern char iniFile[128];
extern char trueText[16];
extern char falseText[16];
extern LPSTR fixedStringTable[30];
extern LONG quoteHistory[10];
extern INT16 historyPosition;
extern WORD stepBackFlag;
extern char searchText[256];

// Windows 3.1 or later: major 3 with a minor version other than 0.
inline bool IsWin31OrLater() { return appState.winVersion[0] == 3 && appState.winVersion[1] != 0; }

// Private message of the main window: a command id in wParam.
#define WM_QUOTECOMMAND (WM_USER + 20)

// The quote window's child id, and its notification that it changed its own size.
#define ID_QUOTEWINDOW 10
#define QN_SIZECHANGED 2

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

// Runs for a script (set from the command line): quotations are printed or the quote window
// is drawn into snapshotPath, then the program leaves without writing its settings.
#define RUN_PRINT 0x0001
#define RUN_SNAPSHOT 0x0002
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
// The collections in and out (--import FILE... [--offensive], --export-fortune OUT): run
// without any window or registration, before the start-up; the exit status, or -1 when the
// command line asks for neither.
INT16 RunCollectionMode(HINSTANCE hInstance, LPCSTR cmdLine);
INT16 RunImport(const LPCSTR* files, INT16 count, WORD flags);
INT16 RunExportFortune(LPCSTR path);

// The main window
LRESULT PELMWNDPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
INT16 ErrorBox(UINT style, UINT idString);
// A read or write of a user's file that failed: the message idFormat (its two %s: the file's
// name and the reason) with the reason given, or else the layer's for the last failed call.
INT16 FileErrorBox(UINT idFormat, LPCSTR fileName, LPCSTR reason);
HMENU GetMenuBar(HWND hwnd);
void ToggleFrameControls();
void RestartQuoteTimer();
void TimerFailure();
// The QuoteWindowData of the quote window (window word 0); 0 when there is none. The record is
// a fixed block and does not move while the quote window lives.
QuoteWindowData* GetQuoteData();

// The fixed string with this id (700 to 729); "" before they are loaded and for the missing 714.
LPCSTR FixedString(UINT id);

// Language, help and About
void DetectLanguage();
void ShowQuickHelp();
void ShowAboutBox();
void ShowHelp(UINT command);
BOOL QUICKHELPDLGPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL ABOUTDLGPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);

// A fresh instance for tests: zeroes the application record and every program-wide variable,
// sets their documented start values and resets every subsystem's own state.
void ResetProgramState();
