// The program's entry: Qt on a desktop display, the module's resources, then WinMain.
#include "win16/kernel/kernel_internal.h"
#include "win16/qt/options.h"
#include "win16/user/accessible.h"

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

int main(int argc, char** argv)
{
    if (const int done = Win16ProgramOptions(argc, argv); done >= 0)
        return done;
    // A print for a script starts no toolkit beyond the core: no display, no platform plugin.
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

    // The command line as the classic system passed it: the arguments joined by spaces. An
    // argument with blanks or quotes in it (a file name) goes in double quotes, a quote in
    // it doubled, so that the program's splitting gives it back whole. Arguments come in the
    // program's characters, as file names do (a document's name shows in the title).
    std::string line;
    for (int i = 1; i < argc; i++) {
        if (i > 1)
            line += ' ';
        std::string arg = Win16ProgramFileName(argv[i]);
        if (!arg.empty() && arg.find_first_of(" \t\r\n\"") == std::string::npos) {
            line += arg;
            continue;
        }
        line += '"';
        for (char c : arg) {
            if (c == '"')
                line += '"';
            line += c;
        }
        line += '"';
    }
    std::vector<char> cmdLine(line.begin(), line.end());
    cmdLine.push_back('\0');
    return WinMain(hInstance, 0, cmdLine.data(), SW_SHOWNORMAL);
}
