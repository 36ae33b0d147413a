// Between the shell's own files only.
#pragma once

#include "shell/shell.h"

// The period of the main window's timer for the current interval.
UINT QuoteTimerPeriod();

// Forces a new quotation at once: the next tick changes it, and counting starts again from 0.
void ForceNextQuote(HWND hwnd);

// The main window's first showing, with the show command of start-up; once only.
void ShowMainWindowFirst(HWND hwnd);

// What a run for a script writes: a message of the string table (its %s arg) on standard
// error; text on standard output, a failure told; a quote text as plain text; one quotation
// of the quote file at random (FALSE, and why on standard error, when there is none).
void SayToScript(UINT idString, LPCSTR arg);
BOOL PrintPlain(LPCSTR text);
BOOL PrintQuoteText(LPCSTR quoteText);
BOOL PrintRandomQuote();
// The command line split in a copy (the start-up splits the original), handed to read.
BOOL ReadCommandLine(LPCSTR cmdLine, void (*read)(LPSTR* args));
