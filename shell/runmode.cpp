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

WORD runMode;
char snapshotPath[256];
WORD seedGiven;
DWORD seedValue;
WORD printFilter;
INT16 printLength = PRINT_DEFAULT_LENGTH;
char printMatch[256];
WORD runNamesDocument;

namespace {

void TakeSnapshotPath(LPCSTR value)
{
    lstrcpyn(snapshotPath, value, sizeof(snapshotPath));
}

// A number of digits only, as the layer has checked; anything else leaves the setting alone.
BOOL ReadNumber(LPCSTR value, DWORD* number)
{
    DWORD n = 0;
    LPCSTR p = value;
    for (; *p >= '0' && *p <= '9'; p++)
        n = n * 10 + static_cast<DWORD>(*p - '0');
    if (p == value || *p)
        return FALSE;
    *number = n;
    return TRUE;
}

void TakeSeed(LPCSTR value)
{
    if (ReadNumber(value, &seedValue))
        seedGiven = 1;
}

void TakeLength(LPCSTR value)
{
    DWORD length = 0;
    if (ReadNumber(value, &length) && length >= 1 && length <= 32767)
        printLength = static_cast<INT16>(length);
}

void TakeMatch(LPCSTR value)
{
    lstrcpyn(printMatch, value, sizeof(printMatch));
}

void TakeNothing(LPCSTR) {}   // --scale: the layer draws at the ratio

// The program's switches: the run mode or print filter each chooses, and the value it takes.
struct RUNSWITCH {
    LPCSTR name;
    WORD mode;
    WORD filter;
    void (*take)(LPCSTR value);   // 0: the switch takes no value
};

const RUNSWITCH runSwitches[] = {
    {"--print", RUN_PRINT, 0, 0},
    {"--snapshot", RUN_SNAPSHOT, 0, TakeSnapshotPath},
    {"--seed", 0, 0, TakeSeed},
    {"--scale", 0, 0, TakeNothing},
    {"--short", 0, PRINT_SHORT, 0},
    {"--long", 0, PRINT_LONG, 0},
    {"--length", 0, PRINT_LENGTH, TakeLength},
    {"--match", 0, PRINT_MATCH, TakeMatch},
    {"--all", 0, PRINT_ALL, 0},
};

const RUNSWITCH* FindRunSwitch(LPCSTR arg)
{
    for (const RUNSWITCH& s : runSwitches)
        if (lstrcmp(arg, s.name) == 0)
            return &s;
    return nullptr;
}

// ---- What the runs write

// A message of the string table (with the language's base) on standard error, as the
// unattended message box writes it; its %s is arg.
void SayToScript(UINT idString, LPCSTR arg)
{
    char format[256] = "";
    LoadString(appState.hInstance, static_cast<UINT>(appState.idStringBase + idString), format, sizeof(format));
    char text[1024];
    wsprintf(text, format, arg);
    MessageBox(0, text, FixedString(IDS_APPNAME), MB_ICONHAND | MB_OK);
}

// Text in the program's characters on standard output; a failure (a full disk) is told.
BOOL PrintPlain(LPCSTR text)
{
    errno = 0;
    if (Win16PrintText(text))
        return TRUE;
    char why[256] = "";
    Win16FileErrorText(errno ? errno : EIO, why, sizeof(why));
    SayToScript(IDS_CANNOTPRINT, why);
    return FALSE;
}

BOOL PrintQuoteText(LPCSTR quoteText)
{
    HGLOBAL text = RenderTextOf(quoteText);
    if (!text)
        return FALSE;
    BOOL printed = PrintPlain(static_cast<LPCSTR>(GlobalLock(text)));
    GlobalUnlock(text);
    GlobalFree(text);
    return printed;
}

// The quote store put why it has nothing to show into the quote text.
BOOL SayQuoteText()
{
    MessageBox(0, CurrentQuoteText(), FixedString(IDS_APPNAME), MB_ICONHAND | MB_OK);
    return FALSE;
}

// ---- --print without a window

// A seed that differs from run to run, also for runs started in the same second.
DWORD FreshSeed()
{
    DWORD seed = 0;
    if (getrandom(&seed, sizeof(seed), GRND_NONBLOCK) == static_cast<ssize_t>(sizeof(seed)))
        return seed;
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<DWORD>(now.tv_nsec) ^ static_cast<DWORD>(now.tv_sec) ^ (static_cast<DWORD>(getpid()) * 2654435761u);
}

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
    SeedQuoteRandom(ChooseQuoteSeed(0));
    if (!printFilter)
        return PickQuote() ? PrintQuoteText(CurrentQuoteText()) : SayQuoteText();
    static PRINTCHOICE choice;
    choice = PRINTCHOICE{};
    if (!ForEachQuoteLine(printMatch, TakeIfChosen, reinterpret_cast<LPARAM>(&choice)))
        return SayQuoteText();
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
};

BOOL NeedsQuoteWindow()
{
    for (const RUNMODE& m : runModes)
        if ((runMode & m.mode) && !m.runAlone)
            return TRUE;
    return FALSE;
}

} // namespace

BOOL IsSwitchValue(LPSTR* args, INT16 i)
{
    if (i <= 0)
        return FALSE;
    const RUNSWITCH* previous = FindRunSwitch(args[i - 1]);
    return previous && previous->take && !IsSwitchValue(args, static_cast<INT16>(i - 1));
}

void ReadRunSwitches(LPSTR* args)
{
    for (INT16 i = 0; args[i]; i++) {
        const RUNSWITCH* s = FindRunSwitch(args[i]);
        if (!s)
            continue;
        if (s->take) {
            if (!args[i + 1])
                break;
            s->take(args[++i]);
        }
        runMode |= s->mode;
        printFilter |= s->filter;
    }
}

DWORD ChooseQuoteSeed(DWORD clockSeed)
{
    if (seedGiven)
        return seedValue;
    return runMode ? FreshSeed() : clockSeed;
}

// The switches are read from a copy: the start-up splits the command line itself.
static BOOL ReadCommandLine(LPCSTR cmdLine, void (*read)(LPSTR* args))
{
    const INT16 length = lstrlen(cmdLine ? cmdLine : "");
    HLOCAL copy = LocalAlloc(LPTR, static_cast<UINT>(length + 1));
    if (!copy)
        return FALSE;
    LPSTR line = LocalLock(copy);
    lstrcpy(line, cmdLine ? cmdLine : "");
    HLOCAL argumentList = SplitCommandLine(line);
    if (argumentList) {
        read(reinterpret_cast<LPSTR*>(LocalLock(argumentList)));
        LocalFree(argumentList);
    }
    LocalFree(copy);
    return argumentList != 0;
}

WORD DecideRunMode(HINSTANCE hInstance, LPSTR cmdLine)
{
    appState.hInstance = hInstance;
    appState.lpCmdLine = cmdLine;
    ReadCommandLine(cmdLine, ReadRunSwitches);
    return runMode;
}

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
            done = m.runOnWindow();
    if (IsWindow(appState.hwndMain))
        DestroyWindow(appState.hwndMain);
    CleanupApplication(&appState);
    return done ? 0 : 1;
}
