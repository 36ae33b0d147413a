// Quote documents: the changed flag, the window title, opening, saving and the close check.
// Only what start-up and the main window need is here yet; the documents themselves come later.
#include "document/document.h"

#include "resources/resources.h"

void ResetDocumentState()
{
}

void SetChanged(WORD changed)
{
    appState.fChanged = changed;
}

// The untitled state: the program's name alone.
void SetWindowTitle()
{
    char title[256];
    wsprintf(title, "%s", FixedString(IDS_APPNAME));
    SetWindowText(appState.hwndMain, title);
}

BOOL OpenCommandLineDocument()
{
    return 1;
}

void NewDocument()
{
}

void OpenDocument(WORD import)
{
}

void SaveDocument()
{
}

LRESULT SaveDocumentAs()
{
    return 0;
}

BOOL CanClose()
{
    return 1;
}
