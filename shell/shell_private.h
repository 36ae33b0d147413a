// Between the shell's own files only.
#pragma once

#include "shell/shell.h"

// The period of the main window's timer for the current interval.
UINT QuoteTimerPeriod();

// Forces a new quotation at once: the next tick changes it, and counting starts again from 0.
void ForceNextQuote(HWND hwnd);

// The main window's first showing, with the show command of start-up; once only.
void ShowMainWindowFirst(HWND hwnd);
