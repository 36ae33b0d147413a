// The language version: which of the fifteen versions of the string table the user's Windows
// is set to. Every version uses the same messages, so the string base stays 0.
#include "shell/shell.h"

#include "resources/resources.h"

#define LANGUAGE_COUNT 15

void DetectLanguage()
{
    char language[16];
    GetProfileString("intl", "sLanguage", "usa", language, sizeof(language));

    for (INT16 i = 0; i < LANGUAGE_COUNT; i++) {
        char code[256] = "";
        LoadString(appState.hInstance, static_cast<UINT>(IDS_LANGFIRST + 2 * i), code, sizeof(code));
        if (lstrcmp(code, language) == 0)
            appState.iLanguage = i;
    }
    appState.idStringBase = 0;
}
