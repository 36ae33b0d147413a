// The command line for scripts: the switches and what they choose, and a print that needs
// nothing but the quote file. That print runs without any window, toolkit or desktop file:
// a shell calls it at every start, so it links the kernel alone (ScriptMain); every other run
// goes on to WinMain.
#include "shell/shell_private.h"

#include "quotestore/quotestore.h"
#include "rendering/rendering.h"
#include "resources/resources.h"

#include <cerrno>
#include <ctime>
#include <sys/random.h>
#include <unistd.h>

#define FIXED_STRING_COUNT 30
#define FIXED_STRING_LIMIT 79
#define FIXED_BLOCK_SIZE 2400
#define MAX_ARGUMENTS 64
#define DOC_PATH_SIZE 256

WORD runMode;
char snapshotPath[256];
WORD seedGiven;
DWORD seedValue;
WORD printFilter;
INT16 printLength = PRINT_DEFAULT_LENGTH;
char printMatch[256];
WORD runNamesDocument;
WORD importFlags;
char exportPath[256];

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

void TakeExportPath(LPCSTR value)
{
    lstrcpyn(exportPath, value, sizeof(exportPath));
}

void TakeNothing(LPCSTR) {}   // --scale: the layer draws at the ratio

// The program's switches: the run mode, print filter or import flag each chooses, and the
// value it takes.
struct RUNSWITCH {
    LPCSTR name;
    WORD mode;
    WORD filter;
    WORD importFlag;
    void (*take)(LPCSTR value);   // 0: the switch takes no value
};

const RUNSWITCH runSwitches[] = {
    {"--print", RUN_PRINT, 0, 0, 0},
    {"--snapshot", RUN_SNAPSHOT, 0, 0, TakeSnapshotPath},
    {"--seed", 0, 0, 0, TakeSeed},
    {"--scale", 0, 0, 0, TakeNothing},
    {"--short", 0, PRINT_SHORT, 0, 0},
    {"--long", 0, PRINT_LONG, 0, 0},
    {"--length", 0, PRINT_LENGTH, 0, TakeLength},
    {"--match", 0, PRINT_MATCH, 0, TakeMatch},
    {"--all", 0, PRINT_ALL, 0, 0},
    {"--import", RUN_IMPORT, 0, 0, 0},   // the files are the arguments after it
    {"--offensive", 0, 0, IMPORT_OFFENSIVE, 0},
    {"--export-fortune", RUN_EXPORT, 0, 0, TakeExportPath},
};

const RUNSWITCH* FindRunSwitch(LPCSTR arg)
{
    for (const RUNSWITCH& s : runSwitches)
        if (lstrcmp(arg, s.name) == 0)
            return &s;
    return nullptr;
}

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

} // namespace

// ---- The command line and the fixed strings it is read with

HLOCAL LoadFixedStrings(AppState* app)
{
    HLOCAL block = LocalAlloc(LPTR, FIXED_BLOCK_SIZE);
    if (!block)
        return 0;

    char* text = LocalLock(block);
    UINT offsets[FIXED_STRING_COUNT];
    UINT used = 0;
    for (UINT i = 0; i < FIXED_STRING_COUNT; i++) {
        offsets[i] = used;
        // A missing string (714) leaves an empty one.
        INT16 length = LoadString(app->hInstance, IDS_FIXEDFIRST + i, text + used, FIXED_STRING_LIMIT);
        if (length < 0)
            length = 0;
        text[used + length] = 0;
        used += static_cast<UINT>(length) + 1;
    }

    HLOCAL shrunk = LocalReAlloc(block, static_cast<UINT>(used + 1), 0);
    if (shrunk)
        block = shrunk;
    text = LocalLock(block);
    for (UINT i = 0; i < FIXED_STRING_COUNT; i++)
        fixedStringTable[i] = text + offsets[i];
    return block;
}

void FreeFixedStrings(AppState* app)
{
    if (!app->hStrings)
        return;
    LocalFree(app->hStrings);
    app->hStrings = 0;
    for (LPSTR& text : fixedStringTable)
        text = 0;
}

static bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Splits the command line in place at white space. Double quotes keep blanks within one
// argument (a file name with blanks in it); a doubled quote within them is one quote.
HLOCAL SplitCommandLine(LPSTR cmdLine)
{
    HLOCAL list = LocalAlloc(LPTR, static_cast<UINT>((MAX_ARGUMENTS + 1) * sizeof(LPSTR)));
    if (!list)
        return 0;
    LPSTR* args = reinterpret_cast<LPSTR*>(LocalLock(list));

    INT16 count = 0;
    char* p = cmdLine;
    while (p && count < MAX_ARGUMENTS) {
        while (IsBlank(*p))
            p++;
        if (!*p)
            break;
        LPSTR start = p;
        char* out = p;
        bool quoted = false;
        while (*p && (quoted || !IsBlank(*p))) {
            if (*p != '"') {
                *out++ = *p++;
            } else if (quoted && p[1] == '"') {
                *out++ = '"';
                p += 2;
            } else {
                quoted = !quoted;
                p++;
            }
        }
        if (*p)
            p++;
        *out = 0;        // never beyond the blank that ended the argument
        args[count++] = start;
    }
    args[count] = 0;
    return list;
}

// A switch begins with '-', or with '/' and is one word: every absolute path begins with
// '/' here, and a file of that name in the root folder is a document too.
static bool IsSwitch(LPCSTR arg)
{
    if (arg[0] == '-')
        return true;
    if (arg[0] != '/')
        return false;
    for (LPCSTR p = arg + 1; *p; p++) {
        if (*p == '/')
            return false;
    }
    OFSTRUCT of;
    return OpenFile(arg, &of, OF_EXIST) == HFILE_ERROR;
}

// The document is the first argument that is not a switch. A bare embedding switch in
// first place is a switch too: the linked document follows it.
void ReadDocumentArgument(LPSTR* args, LPSTR docPath)
{
    docPath[0] = 0;
    for (INT16 i = 0; args[i]; i++) {
        LPCSTR arg = args[i];
        if (IsSwitch(arg) || IsSwitchValue(args, i))
            continue;
        if (i == 0 && lstrcmp(arg, FixedString(IDS_EMBEDDING)) == 0)
            continue;
        lstrcpyn(docPath, arg, DOC_PATH_SIZE);
        break;
    }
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
    Win16PrintError(text);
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
    char text[QUOTE_PLAIN_TEXT_SIZE];
    ExpandQuoteText(quoteText, text);
    return text[0] ? PrintPlain(text) : FALSE;
}

// One quotation of the quote file at random; else why there is none, on standard error.
BOOL PrintRandomQuote()
{
    static char quoteText[QUOTE_TEXT_SIZE];
    SeedQuoteRandom(ChooseQuoteSeed(0));
    if (PickQuoteInto(quoteText))
        return PrintQuoteText(quoteText);
    Win16PrintError(quoteText);
    return FALSE;
}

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
        importFlags |= s->importFlag;
    }
}

DWORD ChooseQuoteSeed(DWORD clockSeed)
{
    if (seedGiven)
        return seedValue;
    return runMode ? FreshSeed() : clockSeed;
}

// The switches are read from a copy: the start-up splits the command line itself.
BOOL ReadCommandLine(LPCSTR cmdLine, void (*read)(LPSTR* args))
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

// A plain --print (no filter, no document): done here, before anything of the desktop loads.
INT16 ScriptMain(HINSTANCE hInstance, LPSTR lpCmdLine)
{
    if (DecideRunMode(hInstance, lpCmdLine) != RUN_PRINT || printFilter)
        return -1;
    appState.hStrings = LoadFixedStrings(&appState);
    if (!appState.hStrings)
        return -1;
    DetectLanguage();
    ReadCommandLine(lpCmdLine, [](LPSTR* args) { ReadDocumentArgument(args, appState.szDocPath); });
    INT16 done = -1;
    if (!appState.szDocPath[0])
        done = PrintRandomQuote() ? 0 : 1;
    FreeFixedStrings(&appState);
    return done;
}
