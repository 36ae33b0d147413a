// The File menu of embedding mode: Save becomes the update of the client's copy, Save As makes
// a copy, and Exit returns to the client.
#include "document/document_private.h"

#include "resources/resources.h"

#define MENU_TEXT_SIZE 136

// The string's one %s takes the client name, cut so that the text fits its buffer.
static void FormatWithClient(LPSTR text, UINT idString, LPCSTR clientName)
{
    LPCSTR format = FixedString(idString);
    INT16 room = static_cast<INT16>(MENU_TEXT_SIZE - (lstrlen(format) - 2));
    char client[MENU_TEXT_SIZE];
    lstrcpyn(client, clientName ? clientName : "", room);
    wsprintf(text, format, client);
}

static void SetItemText(HMENU menu, UINT id, LPCSTR text)
{
    ModifyMenu(menu, id, MF_BYCOMMAND | MF_STRING, id, text);
}

// The menu bar is changed even while it is detached from the window.
void SetEmbeddingMenus(HWND hwnd, LPCSTR clientName, WORD embedding)
{
    HMENU menu = GetMenuBar(hwnd);
    char text[MENU_TEXT_SIZE];
    if (embedding)
        FormatWithClient(text, IDS_MENUUPDATE, clientName);
    else
        lstrcpyn(text, FixedString(IDS_MENUSAVE), sizeof(text));
    SetItemText(menu, IDM_SAVE, text);

    SetItemText(menu, IDM_SAVEAS, FixedString(embedding ? IDS_MENUSAVECOPYAS : IDS_MENUSAVEAS));

    if (embedding)
        FormatWithClient(text, IDS_MENUEXITRETURN, clientName);
    else
        lstrcpyn(text, FixedString(IDS_MENUEXIT), sizeof(text));
    SetItemText(menu, IDM_EXIT, text);
}
