// The program's own command-line options and its start on the desktop, before Qt starts.
#pragma once

#include "win16/win16.h"

// Handles --help, --version, checks the values of every option and refuses unknown "--"
// options and bad combinations (the exit code, 2 for a bad command line, or -1 to go on);
// --print and --snapshot run off the screen, unattended, as runs for a script. Picks the
// display platform. Needs nothing beyond the kernel.
int Win16ProgramOptions(int argc, char** argv);

// What the run decided by the options needs from the desktop: nothing (a print), painting off
// the screen (a snapshot), or the user's display.
#define WIN16_SURFACE_DESKTOP 0
#define WIN16_SURFACE_NONE 1
#define WIN16_SURFACE_OFFSCREEN 2
int Win16RunSurface();
// --scale's dots per pixel, 0 when not given (the screen's).
double Win16RunScale();

// SIGTERM and SIGHUP end the desktop session through the windows (qt/session.cpp).
void Win16CatchEndSignals();

// The desktop part of the program, loaded only when a run needs it: the toolkit, USER, GDI and
// the application's windows. Its entry runs the program from its options on; main() of the
// program loads it (qt/main.cpp) after a run for a script has passed it on.
#define WIN16_DESKTOP_ENTRY "Win16DesktopMain"
extern "C" int Win16DesktopMain(int argc, char** argv);

// A run from the command line with no one to answer: message boxes are written to standard
// error and take their default button.
bool Win16IsUnattended();
void Win16SetUnattended(bool on);

// The end of the desktop session: WM_QUERYENDSESSION to every main window, then
// WM_ENDSESSION, and when all agreed the message loop ends.
BOOL Win16EndSession();
