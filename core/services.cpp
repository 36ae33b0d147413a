// Small routines every folder uses: error boxes, the menu bar and the quote window's record.
#include "core/core.h"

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
