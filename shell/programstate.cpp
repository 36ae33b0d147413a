// A fresh start of the whole program: the shell knows every folder below it.
#include "shell/shell.h"

#include "document/document.h"
#include "quotestore/quotestore.h"
#include "rendering/rendering.h"
#include "settings/settings.h"

void ResetProgramState()
{
    ResetCoreState();
    runMode = 0;
    snapshotPath[0] = 0;
    seedGiven = 0;
    seedValue = 0;
    printFilter = 0;
    printLength = PRINT_DEFAULT_LENGTH;
    printMatch[0] = 0;
    runNamesDocument = 0;

    ResetSettingsState();
    ResetQuoteStoreState();
    ResetRenderingState();
    ResetDocumentState();
}
