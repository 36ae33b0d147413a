// The desktop part of the program: Qt on a desktop display (or off the screen for a
// snapshot), the module's resources, then WinMain. Loaded by main() only when a run needs it.
#include "win16/kernel/kernel_internal.h"
#include "win16/qt/options.h"
#include "win16/user/accessible.h"
#include "win16/user/user_internal.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

// A run for a script writes what it was asked for and nothing else: the toolkit's start-up
// notes (a session's runtime folder missing under cron or ssh) are left out; its fatal
// errors still end the run with their reason.
static void KeepToolkitQuiet(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtFatalMsg)
        std::fprintf(stderr, "pelm: %s\n", text.toLocal8Bit().constData());
}

static bool Set(const char* name)
{
    const char* v = std::getenv(name);
    return v && *v;
}

extern "C" __attribute__((visibility("default"))) int Win16DesktopMain(int argc, char** argv)
{
    // The options again, for this part's own copy of the layer's state.
    if (const int done = Win16ProgramOptions(argc, argv); done >= 0)
        return done;
    if (Win16RunScale() > 0)
        Win16SetSurfaceRatio(Win16RunScale());
    Win16CatchEndSignals();
    const bool console = Win16RunSurface() == WIN16_SURFACE_NONE;
    if (!console && !Set("QT_QPA_PLATFORM") && !Set("DISPLAY") && !Set("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "Pelm needs a desktop display (X11 or Wayland), and none was found: "
                             "DISPLAY and WAYLAND_DISPLAY are not set.\n");
        return 1;
    }
    std::unique_ptr<QCoreApplication> app;
    if (console) {
        app = std::make_unique<QCoreApplication>(argc, argv);
    } else {
        const bool quiet = Win16RunSurface() != WIN16_SURFACE_DESKTOP;
        const QtMessageHandler toolkitMessages = quiet ? qInstallMessageHandler(KeepToolkitQuiet) : nullptr;
        app = std::make_unique<QApplication>(argc, argv);
        if (quiet)
            qInstallMessageHandler(toolkitMessages);
        QApplication::setQuitOnLastWindowClosed(false);   // the message loop decides when to end
        Win16InstallAccessibility();   // the layer's windows, menus and controls for screen readers
    }
    QCoreApplication::setApplicationName(QStringLiteral("Pelm"));

    std::string exe = QCoreApplication::applicationFilePath().toStdString();
    HINSTANCE hInstance = Win16RegisterModule(&ModuleResources, exe.c_str());
    std::vector<char> cmdLine = Win16CommandLine(argc, argv);
    return WinMain(hInstance, 0, cmdLine.data(), SW_SHOWNORMAL);
}
