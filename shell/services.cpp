// Small routines of the main window that the other subsystems use: error boxes, the menu bar,
// the quote window's record, the frame controls and the timer.
#include "shell/shell_private.h"

#include "resources/resources.h"
#include "settings/settings.h"

// The frame bits of WS_OVERLAPPEDWINDOW: caption, system menu, sizing frame, window buttons.
#define FRAME_CONTROLS (WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)

INT16 ErrorBox(UINT style, UINT idString)
{
    char text[256] = "";
    LoadString(appState.hInstance, static_cast<UINT>(appState.idStringBase + idString), text, sizeof(text));
    MessageBeep(style);
    return MessageBox(GetFocus(), text, nullptr, style);
}

INT16 FileErrorBox(UINT idFormat, LPCSTR fileName, LPCSTR reason)
{
    char format[256] = "";
    LoadString(appState.hInstance, static_cast<UINT>(appState.idStringBase + idFormat), format, sizeof(format));
    char layerReason[512] = "";
    if (!reason) {
        Win16FileErrorText(Win16GetFileError(), layerReason, sizeof(layerReason));
        reason = layerReason;
    }
    char text[1024];
    wsprintf(text, format, fileName, reason);
    MessageBeep(MB_ICONEXCLAMATION);
    return MessageBox(GetFocus(), text, nullptr, MB_ICONEXCLAMATION);
}

// While the frame controls are hidden the menu bar is kept detached; changes to its items must
// reach it all the same.
HMENU GetMenuBar(HWND hwnd)
{
    return detachedMenuBar ? detachedMenuBar : GetMenu(hwnd);
}

QuoteWindowData* GetQuoteData()
{
    if (!appState.hwndQuote)
        return nullptr;
    HLOCAL block = GetWindowWord(appState.hwndQuote, 0);
    if (!block)
        return nullptr;
    // The record does not move while the quote window lives; the lock only yields its address.
    QuoteWindowData* data = reinterpret_cast<QuoteWindowData*>(LocalLock(block));
    LocalUnlock(block);
    return data;
}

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
