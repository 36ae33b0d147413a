// The application record and the program-wide variables, and a fresh start of all of them.
#include "shell/shell.h"

#include "document/document.h"
#include "quotestore/quotestore.h"
#include "rendering/rendering.h"
#include "resources/resources.h"
#include "settings/settings.h"

#include <cstring>

// Cleared wholesale by ResetProgramState, which then sets the few fields whose starting value is
// not zero.
AppState appState;

INT16 minutesToNext;
INT16 tickCount;
UINT timerId;
HMENU detachedMenuBar;
HMENU popupMenu;
WORD ignoreSize;
WORD fitInProgress;
INT16 verticalShift;
HLOCAL layoutHandle;
char helpPath[128];
char iniSection[128];
char iniFile[128];
char trueText[16];
char falseText[16];
LPSTR fixedStringTable[30];
// Ten slots of quotation offsets; a reset fills them with -1, which marks a slot as empty.
LONG quoteHistory[10];
INT16 historyPosition;
WORD stepBackFlag;
char searchText[256];

LPCSTR FixedString(UINT id)
{
    // The subtraction is unsigned, so an id below IDS_FIXEDFIRST wraps to a huge index and fails
    // the same test as one past the end; IDS_FIXEDFIRST + 3 gives slot 3.
    UINT index = static_cast<UINT>(id - IDS_FIXEDFIRST);
    // A slot never loaded gives an empty string, never a null pointer.
    if (index >= 30 || !fixedStringTable[index])
        return "";
    return fixedStringTable[index];
}

void ResetProgramState()
{
    std::memset(&appState, 0, sizeof(appState));
    // Set after the clear so that the first quotation change also shows the hidden window; the
    // custom colours start white.
    appState.fFirstShow = 1;
    for (COLORREF& colour : appState.customColours)
        colour = RGB(255, 255, 255);

    // The timer counts ticks, and every fifth one changes the quotation until the settings say
    // otherwise.
    minutesToNext = 5;
    tickCount = 0;
    timerId = 0;
    detachedMenuBar = 0;
    popupMenu = 0;
    ignoreSize = 0;
    fitInProgress = 0;
    verticalShift = 0;
    layoutHandle = 0;
    helpPath[0] = 0;
    iniSection[0] = 0;
    iniFile[0] = 0;
    std::memset(fixedStringTable, 0, sizeof(fixedStringTable));
    for (LONG& offset : quoteHistory)
        offset = -1;
    historyPosition = 0;
    stepBackFlag = 0;
    searchText[0] = 0;
    runMode = 0;
    snapshotPath[0] = 0;
    seedGiven = 0;
    seedValue = 0;
    printFilter = 0;
    printLength = PRINT_DEFAULT_LENGTH;
    printMatch[0] = 0;
    runNamesDocument = 0;

    // The yes and no words, as the entry point loads them.
    HINSTANCE module = GetModuleHandle(ModuleResources.moduleName);
    // Emptied first so that a string missing from the module leaves no stale words.
    trueText[0] = falseText[0] = 0;
    LoadString(module, IDS_TRUE, trueText, sizeof(trueText));
    LoadString(module, IDS_FALSE, falseText, sizeof(falseText));

    // The subsystems reset after the shell's own variables.
    ResetSettingsState();
    ResetQuoteStoreState();
    ResetRenderingState();
    ResetDocumentState();
}
