// Command-line options, the display platform, and the end of the desktop session.
#include "win16/qt/options.h"
#include "win16/internal.h"
#include "win16/user/user_internal.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

#ifndef PELM_VERSION
#define PELM_VERSION "2.0"
#endif

namespace {

const char kUsage[] =
    "Usage: pelm [--seed N] [DOCUMENT.PEL]\n"
    "       pelm --print [--seed N]\n"
    "       pelm --snapshot OUT.png [--scale R] [--seed N] [DOCUMENT.PEL]\n"
    "       pelm --import [--offensive] FILE...\n"
    "       pelm --export-fortune OUT\n"
    "       pelm --help | --version\n"
    "\n"
    "Shows one quotation at a time in a small framed window, picked at random from the\n"
    "quote file PELM.DAT, and changes it every few minutes. DOCUMENT.PEL, when given, is a\n"
    "quote document to open. Arguments beginning with '-' are passed over.\n"
    "\n"
    "Options:\n"
    "  --print            print one random quotation as UTF-8 text and exit (no display needed)\n"
    "  --snapshot OUT.png draw the quote window into a PNG file and exit (no display needed)\n"
    "  --scale R          draw at R dots per pixel (1 to 4, e.g. 1.5 or 2), as on a\n"
    "                     high-resolution screen; the snapshot is R times as large\n"
    "  --import FILE...   add the quotations of fortune files, plain text files (one quotation\n"
    "                     a line) or quote files to PELM.DAT, print the counts and exit\n"
    "  --offensive        with --import: read collections marked offensive (rot13) too\n"
    "  --export-fortune OUT  write PELM.DAT as a fortune file OUT in UTF-8 with its index\n"
    "                     OUT.dat, as strfile makes it, and exit\n"
    "  --seed N           start the random choice from N (0 to 4294967295) instead of the clock\n"
    "  --help             print this help and exit\n"
    "  --version          print the version and exit\n"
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

// The signals reach the message loop through a pipe, since a signal handler may do no more
// than write to it.
int signalPipe[2] = {-1, -1};

extern "C" void OnEndSignal(int)
{
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] ssize_t n = write(signalPipe[1], &byte, 1);
    errno = saved;
}

void CatchEndSignals()
{
    if (signalPipe[0] >= 0 || pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}

void WatchEndSignals()
{
    if (signalPipe[0] < 0)
        return;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char bytes[16];
        while (read(signalPipe[0], bytes, sizeof bytes) > 0) {
        }
        Win16EndSession();
    });
}
Q_COREAPP_STARTUP_FUNCTION(WatchEndSignals)

BOOL CALLBACK CollectMainWindow(HWND hwnd, LPARAM lParam)
{
    if (!GetWindow(hwnd, GW_OWNER))
        reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(hwnd);
    return TRUE;
}

} // namespace

// The session ends as the platform ended it: every main window is asked, and when all agree
// each is told, then the program ends, whatever the windows did.
BOOL Win16EndSession()
{
    static bool ending = false;
    if (ending)
        return FALSE;
    ending = true;
    std::vector<HWND> windows;
    EnumWindows(CollectMainWindow, reinterpret_cast<LPARAM>(&windows));
    BOOL agreed = TRUE;
    for (HWND hwnd : windows)
        if (IsWindow(hwnd) && !SendMessage(hwnd, WM_QUERYENDSESSION, 0, 0)) {
            agreed = FALSE;
            break;
        }
    for (HWND hwnd : windows)
        if (IsWindow(hwnd))
            SendMessage(hwnd, WM_ENDSESSION, agreed, 0);
    if (agreed)
        PostQuitMessage(0);
    ending = false;
    return agreed;
}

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

int Win16ProgramOptions(int argc, char** argv)
{
    bool windowless = false;
    for (int i = 1; i < argc; i++) {
        const char* arg = argv[i];
        if (strcmp(arg, "--help") == 0) {
            fputs(kUsage, stdout);
            return 0;
        }
        if (strcmp(arg, "--version") == 0) {
            printf("pelm %s\n", PELM_VERSION);
            return 0;
        }
        if (strcmp(arg, "--print") == 0) {
            windowless = true;
            continue;
        }
        if (strcmp(arg, "--offensive") == 0)
            continue;
        if (strcmp(arg, "--import") == 0) {
            int file = i + 1;
            while (file < argc && argv[file][0] == '-')
                file++;
            if (file >= argc) {
                fprintf(stderr, "pelm: --import needs the files to read\n");
                return 2;
            }
            windowless = true;
            continue;
        }
        if (strcmp(arg, "--export-fortune") == 0) {
            if (i + 1 >= argc || !IsPlainPath(argv[i + 1])) {
                fprintf(stderr, "pelm: --export-fortune needs the name of the fortune file to write\n");
                return 2;
            }
            windowless = true;
            i++;
            continue;
        }
        if (strcmp(arg, "--seed") == 0) {
            if (i + 1 >= argc || !IsSeed(argv[i + 1])) {
                fprintf(stderr, "pelm: --seed needs a number from 0 to 4294967295\n");
                return 2;
            }
            i++;
            continue;
        }
        if (strcmp(arg, "--scale") == 0) {
            const double ratio = i + 1 < argc ? ScaleOf(argv[i + 1]) : 0;
            if (ratio == 0) {
                fprintf(stderr, "pelm: --scale needs a number from 1 to 4, such as 1.5 or 2\n");
                return 2;
            }
            Win16SetSurfaceRatio(ratio);
            i++;
            continue;
        }
        if (strcmp(arg, "--snapshot") == 0) {
            if (i + 1 >= argc || !IsPlainPath(argv[i + 1])) {
                fprintf(stderr, "pelm: --snapshot needs the name of the PNG file to write, without blanks, at most 255 bytes\n");
                return 2;
            }
            windowless = true;
            i++;
            continue;
        }
        if (strncmp(arg, "--", 2) == 0 && arg[2]) {
            fprintf(stderr, "pelm: unknown option '%s' (pelm --help lists the options)\n", arg);
            return 2;
        }
    }
    // A print or a snapshot draws off the screen and needs no display; nobody is there to
    // answer a message box either.
    if (windowless) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        Win16SetUnattended(true);
    }
    ChoosePlatform();
    CatchEndSignals();
    return -1;
}
