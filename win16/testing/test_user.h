// Test support: USER.
#pragma once

void Win16TestSetScreenSize(INT16 width, INT16 height);      // also the work area
void Win16TestSetWorkArea(const RECT& area);                 // the screen minus panels and docks
// Several monitors on one desktop (the first is the primary); workAreas may be null (no panels),
// and ratios (each monitor's dots per pixel) null for 1 everywhere.
void Win16TestSetMonitors(const RECT* monitors, const RECT* workAreas, INT16 count, const double* ratios = nullptr);
// The window system behind top-level windows while a test shows them for real: the platform's
// own, or one that carries out every request at once and reports it (an X server without a
// window manager), or a window manager that keeps each window where it is and drops every
// request, counting them in *asks. The layer then follows it as it follows an X server.
enum { WINDOWSYSTEM_PLATFORM, WINDOWSYSTEM_BARE, WINDOWSYSTEM_REFUSING };
void Win16TestStandInWindowSystem(INT16 kind, int* asks = nullptr);
// One step of a top-level window's check that the window system has its rectangle (the layer
// asks again, less often each time, and in the end takes what the window system has), as the
// window's timer takes it.
void Win16TestCheckInStep(HWND hwnd);
// Dots per pixel of the windows' backing images from now on (a high-resolution screen; 0: 1).
void Win16TestSetSurfaceRatio(double ratio);

struct MESSAGEBOXRECORD {
    HWND owner;
    std::string text;
    std::string caption;      // as passed; 0 is recorded as ""
    UINT type;
    INT16 result;
};
// Answers for the next message boxes, in order; without one a box takes its default button.
void Win16TestAnswerMessageBox(INT16 result);
// The same, after meanwhile has run while the box is open (as a timer tick served by the box's
// own loop would).
void Win16TestAnswerMessageBox(INT16 result, std::function<void()> meanwhile);
const std::vector<MESSAGEBOXRECORD>& Win16TestMessageBoxes();
const std::vector<UINT>& Win16TestBeeps();
void Win16TestClearRecords();

// Answers for the next popup menus: the command chosen, 0 to dismiss.
void Win16TestAnswerPopupMenu(UINT command);
struct POPUPRECORD { HMENU menu; INT16 x, y; UINT flags; HWND owner; };
const std::vector<POPUPRECORD>& Win16TestPopupMenus();

// Calls of the help program, in order (the data word as passed).
struct HELPRECORD { HWND hwnd; std::string file; UINT command; LPARAM data; std::string key; };
const std::vector<HELPRECORD>& Win16TestHelpCalls();
// The help program also opens its window in test mode (recorded as well); off after a reset.
void Win16TestOpenHelp(BOOL open);

// Input as the window system would deliver it (to the focus window, or the given window).
void Win16TestKey(WORD vkey, BOOL shift = FALSE, BOOL ctrl = FALSE, BOOL alt = FALSE);
void Win16TestChar(char c);
void Win16TestClick(HWND hwnd, INT16 x, INT16 y, BOOL right = FALSE);   // client coordinates
// The left button at a point of a top-level window (window coordinates, frame included):
// action 0 presses it there, 1 releases it, 2 moves the mouse there.
void Win16TestMouse(HWND top, INT16 x, INT16 y, UINT action);
// Runs the message loop until the queue is empty (timers not due are not waited for).
void Win16TestPump();
// Makes every running timer due now, then pumps.
void Win16TestFireTimers();
// Moves the timers' clock on, as if ms milliseconds had passed (nothing is dispatched).
void Win16TestAdvanceTimers(DWORD ms);
// Win16TestPump offers every message to TranslateAccelerator with this window and table
// first, as the program's own loop does (0, 0: none).
void Win16TestSetAccelerators(HWND hwnd, HACCEL accel);
HCURSOR Win16TestCurrentCursor();                            // as last given to SetCursor
