// Small routines of the main window: the frame controls and the timer.
#include "shell/shell_private.h"

#include "resources/resources.h"
#include "settings/settings.h"

// The frame bits of WS_OVERLAPPEDWINDOW: caption, system menu, sizing frame, window buttons.
#define FRAME_CONTROLS (WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)

void ToggleFrameControls()
{
    HWND hwnd = appState.hwndMain;
    DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));

    if ((style & WS_CAPTION) == WS_CAPTION) {
        // Hide them: a bare sizing frame when the quotation has the sizing-border option,
        // else a thin border.
        const QuoteWindowData* data = GetQuoteData();
        style &= ~static_cast<DWORD>(FRAME_CONTROLS);
        style |= (data && data->sizingBorder) ? WS_THICKFRAME : WS_BORDER;
        SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG>(style));
        appState.fFrameHidden = 1;
        detachedMenuBar = GetMenu(hwnd);
        SetMenu(hwnd, 0);
    } else {
        style |= FRAME_CONTROLS;
        SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG>(style));
        appState.fFrameHidden = 0;
        SetMenu(hwnd, detachedMenuBar);
        DrawMenuBar(hwnd);
        detachedMenuBar = 0;
    }
    WriteSettings(SETTINGS_MOREOPTIONS);
}

UINT QuoteTimerPeriod()
{
    return minutesToNext > 0 ? 60000 : 3000;
}

void ForceNextQuote(HWND hwnd)
{
    tickCount = minutesToNext;
    PostMessage(hwnd, WM_TIMER, 0, 0);
}

void RestartQuoteTimer()
{
    KillTimer(appState.hwndMain, timerId);
    timerId = SetTimer(appState.hwndMain, 0, QuoteTimerPeriod(), nullptr);
    if (!timerId)
        TimerFailure();
    ForceNextQuote(appState.hwndMain);
}

// Without a timer the program cannot do its work: say so and close normally.
void TimerFailure()
{
    ErrorBox(MB_ICONEXCLAMATION, IDS_NOTIMERS);
    PostMessage(appState.hwndMain, WM_COMMAND, IDM_EXIT, 0);
}
