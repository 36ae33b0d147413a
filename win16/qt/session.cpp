// The end of the desktop session: SIGTERM and SIGHUP end it through the windows.
#include "win16/kernel/kernel_internal.h"
#include "win16/qt/options.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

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

void Win16CatchEndSignals()
{
    CatchEndSignals();
}
