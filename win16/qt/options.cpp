// Command-line options, the display platform, and the end of the desktop session.
#include "win16/qt/options.h"
#include "win16/kernel/kernel_internal.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <vector>

#ifndef PELM_VERSION
#define PELM_VERSION "2.0"
#endif

namespace {

const char kUsage[] =
    "Usage: pelm [--seed N] [DOCUMENT.PEL]\n"
    "       pelm --print [--short | --long] [--length N] [--match TEXT] [--all] [--seed N]\n"
    "       pelm --print [DOCUMENT.PEL]\n"
    "       pelm --snapshot OUT.png [--scale R] [--seed N] [DOCUMENT.PEL]\n"
    "       pelm --import [--offensive] FILE...\n"
    "       pelm --export-fortune OUT\n"
    "       pelm --help | --version\n"
    "\n"
    "Shows one quotation at a time in a small framed window, picked at random from the\n"
    "quote file PELM.DAT, and changes it every few minutes. DOCUMENT.PEL, when given, is a\n"
    "quote document to open. Other arguments beginning with '-' are passed over.\n"
    "\n"
    "Options:\n"
    "  --print            print one random quotation (or the document's) as UTF-8 text and\n"
    "                     exit (no display needed)\n"
    "  --short            with --print: only quotations of at most --length characters\n"
    "  --long             with --print: only quotations longer than --length characters\n"
    "  --length N         the length that --short and --long compare with (default 160)\n"
    "  --match TEXT       with --print: only quotations holding TEXT, as Find looks for it\n"
    "                     (capitals and small letters alike, comment lines left out)\n"
    "  --all              with --print: every quotation chosen, in the file's order, with a\n"
    "                     line holding only % between two\n"
    "  --snapshot OUT.png draw the quote window into a PNG file and exit (no display needed)\n"
    "  --scale R          draw at R dots per pixel (1 to 4, e.g. 1.5 or 2), as on a\n"
    "                     high-resolution screen; the snapshot is R times as large\n"
    "  --import FILE...   add the quotations of fortune files, plain text files (one quotation\n"
    "                     a line) or quote files to PELM.DAT, print the counts and exit\n"
    "  --offensive        with --import: read collections marked offensive (rot13) too\n"
    "  --export-fortune OUT  write PELM.DAT as a fortune file OUT in UTF-8 with its index\n"
    "                     OUT.dat, as strfile makes it, and exit\n"
    "  --seed N           start the random choice from N (0 to 4294967295); without it a\n"
    "                     print or snapshot differs from run to run, a window starts from\n"
    "                     the clock\n"
    "  --help             print this help and exit\n"
    "  --version          print the version and exit\n"
    "\n"
    "Exit status: 0 done; 1 the quote file, the document or the snapshot could not be read\n"
    "or written, or no quotation matched (a one-line reason on stderr); 2 a bad command line.\n"
    "\n"
    "Keys: Space next quote, Backspace previous, Tab hide the menu bar, F1 help, Esc exit.\n"
    "Settings: PELM.INI in $PELM_WINDIR, else $XDG_CONFIG_HOME/pelm or ~/.config/pelm.\n";

bool Set(const char* name)
{
    const char* v = std::getenv(name);
    return v && *v;
}

// On a Wayland desktop the program asks XWayland for its windows: it places them itself
// (the saved position, the lift above the screen's bottom), which Wayland does not allow.
// Without XWayland it runs on Wayland and leaves out the placement warnings.
void ChoosePlatform()
{
    if (Set("QT_QPA_PLATFORM") || !Set("WAYLAND_DISPLAY"))
        return;
    if (Set("DISPLAY"))
        setenv("QT_QPA_PLATFORM", "xcb", 1);
    else if (!Set("QT_LOGGING_RULES"))
        setenv("QT_LOGGING_RULES", "qt.qpa.wayland*.warning=false", 1);
}

} // namespace

namespace {

bool unattended = false;

bool IsSeed(const char* text)
{
    if (!*text || strlen(text) > 10)
        return false;
    for (const char* p = text; *p; p++)
        if (*p < '0' || *p > '9')
            return false;
    return strtoull(text, nullptr, 10) <= 0xFFFFFFFFull;
}

// Dots per pixel: a plain decimal number from 1 to 4 ("1.5").
double ScaleOf(const char* text)
{
    char* end = nullptr;
    if (!*text || strlen(text) > 8 || strspn(text, "0123456789.") != strlen(text))
        return 0;
    const double value = strtod(text, &end);
    return end && !*end && value >= 1 && value <= 4 ? value : 0;
}

// The program's command line is split at white space, so a file name with a blank in it would
// reach it as two arguments; it keeps names of up to 255 bytes, and a cut one names another file.
bool IsPlainPath(const char* text)
{
    if (!*text || *text == '-' || strlen(text) > 255)
        return false;
    for (const char* p = text; *p; p++)
        if (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')
            return false;
    return true;
}

} // namespace

bool Win16IsUnattended() { return unattended; }
void Win16SetUnattended(bool on) { unattended = on; }

namespace {

// What the run needs from the desktop (the most any option asks for), and --scale's ratio.
int runSurface = WIN16_SURFACE_DESKTOP;
double runScale = 0;

// The value of an option is checked before anything starts: a bad one is a bad command line.
bool IsLength(const char* text)
{
    if (!*text || strlen(text) > 5 || strspn(text, "0123456789") != strlen(text))
        return false;
    const unsigned long value = strtoul(text, nullptr, 10);
    return value >= 1 && value <= 32767;
}

bool IsMatchText(const char* text) { return *text && strlen(text) < 256; }
bool IsScale(const char* text) { return ScaleOf(text) != 0; }

enum OPTIONKIND : unsigned char { OPT_HELP, OPT_VERSION, OPT_SWITCH, OPT_VALUE, OPT_FILES };

// Every "--" option of the program: what it takes, what its value must be, and what the run
// then needs from the desktop. A new mode is one line here (and one in the program's own
// table of run modes).
struct OPTION {
    const char* name;
    OPTIONKIND kind;
    bool (*valid)(const char* value);     // OPT_VALUE: the value's check
    const char* need;                      // OPT_VALUE: the one-line error of a bad value
    int surface;                           // what the run needs, WIN16_SURFACE_DESKTOP if nothing
    bool filter;                           // chooses among the quotations of --print
};

const OPTION kOptions[] = {
    {"--help", OPT_HELP, nullptr, nullptr, WIN16_SURFACE_DESKTOP, false},
    {"--version", OPT_VERSION, nullptr, nullptr, WIN16_SURFACE_DESKTOP, false},
    {"--print", OPT_SWITCH, nullptr, nullptr, WIN16_SURFACE_NONE, false},
    {"--snapshot", OPT_VALUE, IsPlainPath, "--snapshot needs the name of the PNG file to write, without blanks, at most 255 bytes", WIN16_SURFACE_OFFSCREEN, false},
    {"--seed", OPT_VALUE, IsSeed, "--seed needs a number from 0 to 4294967295", WIN16_SURFACE_DESKTOP, false},
    {"--scale", OPT_VALUE, IsScale, "--scale needs a number from 1 to 4, such as 1.5 or 2", WIN16_SURFACE_DESKTOP, false},
    {"--short", OPT_SWITCH, nullptr, nullptr, WIN16_SURFACE_DESKTOP, true},
    {"--long", OPT_SWITCH, nullptr, nullptr, WIN16_SURFACE_DESKTOP, true},
    {"--length", OPT_VALUE, IsLength, "--length needs a number of characters from 1 to 32767", WIN16_SURFACE_DESKTOP, true},
    {"--match", OPT_VALUE, IsMatchText, "--match needs the text to look for, at most 255 bytes", WIN16_SURFACE_DESKTOP, true},
    {"--all", OPT_SWITCH, nullptr, nullptr, WIN16_SURFACE_DESKTOP, true},
    {"--import", OPT_FILES, nullptr, "--import needs the files to read", WIN16_SURFACE_NONE, false},
    {"--offensive", OPT_SWITCH, nullptr, nullptr, WIN16_SURFACE_DESKTOP, false},
    {"--export-fortune", OPT_VALUE, IsPlainPath, "--export-fortune needs the name of the fortune file to write", WIN16_SURFACE_NONE, false},
};

const OPTION* FindOption(const char* arg)
{
    for (const OPTION& option : kOptions)
        if (strcmp(arg, option.name) == 0)
            return &option;
    return nullptr;
}

// The short forms other programs take for help: pointed to the long one, not taken as a
// document or passed over.
bool AsksForHelp(const char* arg)
{
    return strcmp(arg, "-h") == 0 || strcmp(arg, "-help") == 0 || strcmp(arg, "-?") == 0;
}

int BadCommandLine(const char* format, const char* what)
{
    fputs("pelm: ", stderr);
    fprintf(stderr, format, what);
    fputs(" (try pelm --help)\n", stderr);
    return 2;
}

} // namespace

int Win16RunSurface() { return runSurface; }
double Win16RunScale() { return runScale; }

int Win16ProgramOptions(int argc, char** argv)
{
    int surface = WIN16_SURFACE_DESKTOP;
    bool printing = false, filtered = false, shortOnes = false, longOnes = false;
    for (int i = 1; i < argc; i++) {
        const char* arg = argv[i];
        if (AsksForHelp(arg))
            return BadCommandLine("'%s' is not an option", arg);
        const OPTION* option = FindOption(arg);
        if (!option) {
            if (strncmp(arg, "--", 2) == 0 && arg[2])
                return BadCommandLine("unknown option '%s'", arg);
            continue;   // a document, or a classic switch passed over
        }
        if (option->kind == OPT_HELP) {
            fputs(kUsage, stdout);
            return 0;
        }
        if (option->kind == OPT_VERSION) {
            printf("pelm %s\n", PELM_VERSION);
            return 0;
        }
        if (option->kind == OPT_FILES) {
            int file = i + 1;
            while (file < argc && argv[file][0] == '-')
                file++;
            if (file >= argc)
                return BadCommandLine("%s", option->need);
        }
        if (option->kind == OPT_VALUE) {
            if (i + 1 >= argc || !option->valid(argv[i + 1]))
                return BadCommandLine("%s", option->need);
            i++;
            if (option->valid == IsScale)
                runScale = ScaleOf(argv[i]);
        }
        surface = std::max(surface, option->surface);
        printing |= strcmp(option->name, "--print") == 0;
        filtered |= option->filter;
        shortOnes |= strcmp(option->name, "--short") == 0;
        longOnes |= strcmp(option->name, "--long") == 0;
    }
    if (filtered && (!printing || surface != WIN16_SURFACE_NONE))
        return BadCommandLine("%s", "--short, --long, --length, --match and --all choose what --print prints, without --snapshot");
    if (shortOnes && longOnes)
        return BadCommandLine("%s", "--short and --long exclude each other");
    // A print needs no display at all; a snapshot draws off the screen. Nobody is there to
    // answer a message box either, and the user's own folders are left as they are.
    runSurface = surface;
    if (surface != WIN16_SURFACE_DESKTOP) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        Win16SetUnattended(true);
        Win16SetScriptRun(true);
    }
    ChoosePlatform();
    return -1;
}
