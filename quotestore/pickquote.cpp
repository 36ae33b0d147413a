// The main window's side of a pick: the hourglass while the quote file is read, the quotation
// into the quote window's record, and a step back on the window's timer.
#include "quotestore/quotestore_private.h"

BOOL PickQuote()
{
    const HCURSOR previous = BeginFileWork();
    const BOOL picked = PickQuoteInto(CurrentQuoteText());
    EndFileWork(previous);
    return picked;
}

void RequestStepBack(HWND hwndMain)
{
    if (historyPosition >= 9 || quoteHistory[historyPosition + 1] == -1)
        return;
    stepBackFlag = 1;
    tickCount = minutesToNext;
    PostMessage(hwndMain, WM_TIMER, 0, 0);
}

