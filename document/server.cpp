// The embedding server. Only the decision of embedding mode is here yet; the server itself,
// its records and its callbacks come later.
#include "document/document.h"

#include "resources/resources.h"

BOOL StartEmbeddingServer(LPCSTR className, LPSTR* args, INT16* nCmdShow)
{
    appState.fEmbedding = 0;
    if (args && args[0]) {
        LPCSTR first = args[0];
        if (*first == '-' || *first == '/')
            first++;
        // Started by an embedding client: the window stays hidden until the client shows it.
        if (lstrcmp(first, FixedString(IDS_EMBEDDING)) == 0) {
            appState.fEmbedding = 1;
            *nCmdShow = 0;
        }
    }
    return 1;
}

void StopEmbeddingServer()
{
}
