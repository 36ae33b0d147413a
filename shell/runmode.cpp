// Runs from the command line that show no window: --print writes the first quotation as
// text, --snapshot draws the quote window into a PNG file; --seed fixes the random start.
#include "shell/shell_private.h"

#include "quotestore/quotestore.h"
#include "rendering/rendering.h"
#include "resources/resources.h"

WORD runMode;
char snapshotPath[256];
WORD seedGiven;
DWORD seedValue;

static BOOL TakesValue(LPCSTR arg)
{
    return lstrcmp(arg, "--seed") == 0 || lstrcmp(arg, "--snapshot") == 0 || lstrcmp(arg, "--scale") == 0;
}

BOOL IsSwitchValue(LPSTR* args, INT16 i)
{
    return i > 0 && TakesValue(args[i - 1]);
}

void ReadRunSwitches(LPSTR* args)
{
    for (INT16 i = 0; args[i]; i++) {
        LPCSTR arg = args[i];
        LPCSTR value = args[i + 1];
        if (lstrcmp(arg, "--print") == 0) {
            runMode |= RUN_PRINT;
        } else if (lstrcmp(arg, "--snapshot") == 0 && value) {
            runMode |= RUN_SNAPSHOT;
            lstrcpyn(snapshotPath, value, sizeof(snapshotPath));
        } else if (lstrcmp(arg, "--seed") == 0 && value) {
            DWORD seed = 0;
            LPCSTR p = value;
            for (; *p >= '0' && *p <= '9'; p++)
                seed = seed * 10 + static_cast<DWORD>(*p - '0');
            if (p != value && !*p) {
                seedGiven = 1;
                seedValue = seed;
            }
        }
    }
}

// The start-up has posted the first tick: every message waiting is handled, which picks and
// lays out the first quotation. The window stays hidden.
static BOOL SettleFirstQuote()
{
    appState.nCmdShow = SW_HIDE;
    MSG msg;
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT)
            return FALSE;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return IsWindow(appState.hwndMain);
}

static BOOL PrintQuote()
{
    HGLOBAL text = (HGLOBAL)SendMessage(appState.hwndQuote, WM_QUOTETEXT, 0, 0);
    if (!text)
        return FALSE;
    BOOL printed = Win16PrintText(static_cast<LPCSTR>(GlobalLock(text)));
    GlobalUnlock(text);
    GlobalFree(text);
    return printed;
}

static BOOL SaveSnapshot()
{
    HBITMAP picture = (HBITMAP)SendMessage(appState.hwndQuote, WM_QUOTEBITMAP, 0, 0);
    if (!picture)
        return FALSE;
    BOOL saved = Win16SaveBitmapPng(picture, snapshotPath);
    DeleteObject(picture);
    return saved;
}

// Without its quote file the pick shows the complaint in place of a quotation: a script gets
// it as an error, not as a quotation.
static BOOL HasQuoteSource()
{
    if (appState.szDocPath[0])
        return TRUE;
    HFILE file = OpenQuoteStoreFile(QUOTE_FILE, OF_READ);
    if (file == HFILE_ERROR) {
        QuoteWindowData* data = GetQuoteData();
        MessageBox(0, data ? data->quoteText : "", FixedString(IDS_APPNAME), MB_ICONHAND | MB_OK);
        return FALSE;
    }
    _lclose(file);
    return TRUE;
}

// The window goes without being closed: nothing is saved, the settings file is left as it was.
INT16 RunWithoutWindow()
{
    BOOL done = SettleFirstQuote() && HasQuoteSource();
    if (done && (runMode & RUN_PRINT))
        done = PrintQuote();
    if (done && (runMode & RUN_SNAPSHOT))
        done = SaveSnapshot();
    if (IsWindow(appState.hwndMain))
        DestroyWindow(appState.hwndMain);
    CleanupApplication(&appState);
    return done ? 0 : 1;
}
