// One search through a whole quote file as a process of its own, for the row beside grep,
// whose figure is a whole process too: the start (Qt and the layer, as the program's own),
// the quote store as far as Find needs it, a search that reads the whole file, the end.
//
//   find_process FOLDER PATTERN    FOLDER holds PELM.DAT; exit 0 when the search ran
#include "quotestore/quotestore.h"
#include "quotestore/quotestore_private.h"
#include "resources/resources.h"
#include "shell/shell.h"
#include "win16/testing/win16test.h"

#include <QApplication>

#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    const std::string folder = argv[1];
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    Win16TestInit();   // a message box is answered, not waited for
    const HINSTANCE instance = Win16RegisterModule(&ModuleResources, (folder + "/pelm").c_str());
    ResetProgramState();
    appState.hInstance = instance;
    lstrcpyn(searchText, argv[2], sizeof(searchText));
    FINDDLGPROC(0, WM_COMMAND, 503, 0);   // the scope "Both", as the dialog's button sets it
    FindQuote(FALSE);
    return 0;
}
