// Runs from the command line for scripts: --print writes quotations as text, --snapshot draws
// the quote window into a PNG file; --seed fixes the random start. The run is decided first,
// from the tables below: a mode that needs no window runs before any window (or toolkit) is
// made, and touches none of the user's desktop files.
#include "shell/shell_private.h"

#include "document/document.h"
#include "quotestore/quotestore.h"
#include "rendering/rendering.h"
#include "resources/resources.h"

#include <cerrno>
#include <ctime>
#include <sys/random.h>
#include <unistd.h>

namespace {

// ---- --print without a window

// A number from 0 to below count, from the program's own generator (30 bits of it).
DWORD RandomBelow(DWORD count)
{
    const DWORD high = static_cast<DWORD>(NextQuoteRandom());
    const DWORD low = static_cast<DWORD>(NextQuoteRandom());
    return ((high << 15) | low) % count;
}

// The quotations that pass the filters: each printed at once (--all), or one of them kept at
// random, every one as likely as the others, in a single pass over the file.
struct PRINTCHOICE {
    DWORD count;
    BOOL failed;
    char kept[QUOTE_TEXT_SIZE];
};

BOOL PassesLength(LPCSTR text)
{
    if (printFilter & PRINT_SHORT)
        return lstrlen(text) <= printLength;
    if (printFilter & PRINT_LONG)
        return lstrlen(text) > printLength;
    return TRUE;
}

BOOL TakeIfChosen(LPCSTR text, LPARAM lParam)
{
    PRINTCHOICE* choice = reinterpret_cast<PRINTCHOICE*>(lParam);
    if (!PassesLength(text))
        return TRUE;
    choice->count++;
    if (printFilter & PRINT_ALL) {
        // A line of its own between two, as fortune files keep them apart.
        choice->failed = (choice->count > 1 && !PrintPlain("%\r\n")) || !PrintQuoteText(text);
        return !choice->failed;
    }
    if (RandomBelow(choice->count) == 0)
        lstrcpyn(choice->kept, text, sizeof(choice->kept));
    return TRUE;
}

BOOL PrintDocumentQuote()
{
    QuoteWindowData document;
    if (!ReadDocumentFile(appState.szDocPath, &document)) {
        ReportDocumentOpenFailure(appState.szDocPath);
        return FALSE;
    }
    return PrintQuoteText(document.quoteText);
}

BOOL PrintChosenQuotes()
{
    if (appState.szDocPath[0])
        return PrintDocumentQuote();
    if (!printFilter)
        return PrintRandomQuote();
    SeedQuoteRandom(ChooseQuoteSeed(0));
    static PRINTCHOICE choice;
    choice = PRINTCHOICE{};
    if (!ForEachQuoteLine(printMatch, TakeIfChosen, reinterpret_cast<LPARAM>(&choice))) {
        Win16PrintError(CurrentQuoteText());   // the quote store put why into the quote text
        return FALSE;
    }
    if (choice.failed)
        return FALSE;
    if (choice.count == 0) {
        SayToScript(IDS_NOMATCH, quoteStorePath);
        return FALSE;
    }
    return (printFilter & PRINT_ALL) ? TRUE : PrintQuoteText(choice.kept);
}

// ---- Runs on the hidden quote window

// The start-up has posted the first tick: every message waiting is handled, which picks and
// lays out the first quotation. The window stays hidden.
BOOL SettleFirstQuote()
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

BOOL PrintWindowQuote()
{
    QuoteWindowData* data = GetQuoteData();
    return data && PrintQuoteText(data->quoteText);
}

BOOL SaveSnapshot()
{
    HBITMAP picture = (HBITMAP)SendMessage(appState.hwndQuote, WM_QUOTEBITMAP, 0, 0);
    if (!picture)
        return FALSE;
    BOOL saved = Win16SaveBitmapPng(picture, snapshotPath);
    DeleteObject(picture);
    if (!saved)
        FileErrorBox(IDS_CANNOTSAVE, snapshotPath, nullptr);
    return saved;
}

// Without its quote file the pick shows the complaint in place of a quotation: a script gets
// it as an error, not as a quotation. A document named that could not be read is an error
// too (the start-up has said why), not a reason to show a random quotation.
BOOL HasQuoteSource()
{
    if (runNamesDocument)
        return appState.fNamed;
    HFILE file = OpenQuoteStoreFile(QUOTE_FILE, OF_READ);
    if (file == HFILE_ERROR) {
        QuoteWindowData* data = GetQuoteData();
        MessageBox(0, data ? data->quoteText : "", FixedString(IDS_APPNAME), MB_ICONHAND | MB_OK);
        return FALSE;
    }
    _lclose(file);
    return TRUE;
}

// ---- The run modes

// Each mode in the order it runs: how it runs without any window (0: it needs the quote
// window, made hidden), and how it runs on the hidden window when another mode needs that.
struct RUNMODE {
    WORD mode;
    BOOL (*runAlone)();
    BOOL (*runOnWindow)();
};

const RUNMODE runModes[] = {
    {RUN_PRINT, PrintChosenQuotes, PrintWindowQuote},
    {RUN_SNAPSHOT, 0, SaveSnapshot},
    {RUN_IMPORT, RunImportFiles, 0},    // 0: the same without the window as with it
    {RUN_EXPORT, RunExportFile, 0},
};

BOOL NeedsQuoteWindow()
{
    for (const RUNMODE& m : runModes)
        if ((runMode & m.mode) && !m.runAlone)
            return TRUE;
    return FALSE;
}

} // namespace

BOOL RunNeedsWindow()
{
    return !runMode || NeedsQuoteWindow();
}

INT16 RunForScript()
{
    appState.hStrings = LoadFixedStrings(&appState);
    DetectLanguage();
    BOOL done = appState.hStrings && ReadCommandLine(appState.lpCmdLine, [](LPSTR* args) {
        ReadDocumentArgument(args, appState.szDocPath);
    });
    // The filters choose among the quotations of the quote file; a document holds one.
    if (done && printFilter && appState.szDocPath[0]) {
        SayToScript(IDS_FILTERSNODOC, appState.szDocPath);
        CleanupApplication(&appState);
        return 2;
    }
    for (const RUNMODE& m : runModes)
        if (done && (runMode & m.mode))
            done = m.runAlone();
    CleanupApplication(&appState);
    return done ? 0 : 1;
}

// The window goes without being closed: nothing is saved, the settings file is left as it was.
INT16 RunWithoutWindow()
{
    BOOL done = SettleFirstQuote() && HasQuoteSource();
    for (const RUNMODE& m : runModes)
        if (done && (runMode & m.mode))
            done = m.runOnWindow ? m.runOnWindow() : m.runAlone();
    if (IsWindow(appState.hwndMain))
        DestroyWindow(appState.hwndMain);
    CleanupApplication(&appState);
    return done ? 0 : 1;
}
