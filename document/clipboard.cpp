// The clipboard commands: Copy and Cut offer the quotation in every form another program may
// want, Paste takes back only the private format, the whole quotation with its look.
#include "document/document_private.h"

#include "rendering/rendering.h"
#include "resources/resources.h"

#include <cstring>

#define SHARED_BLOCK (GMEM_MOVEABLE | GMEM_DDESHARE)

HGLOBAL MakeNativeData(HWND hwndQuote)
{
    HGLOBAL block = GlobalAlloc(SHARED_BLOCK, sizeof(QuoteWindowData));
    if (!block)
        return 0;
    void* image = GlobalLock(block);
    if (!image) {
        GlobalFree(block);
        return 0;
    }
    SendMessage(hwndQuote, WM_QUOTEGETDATA, 0, (LPARAM)image);
    GlobalUnlock(block);
    return block;
}

HGLOBAL MakeLinkData(LPCSTR className, LPCSTR docName, LPCSTR itemName)
{
    if (!className || !docName || !itemName)
        return 0;
    DWORD classSize = (DWORD)lstrlen(className) + 1;
    DWORD docSize = (DWORD)lstrlen(docName) + 1;
    DWORD itemSize = (DWORD)lstrlen(itemName) + 1;
    HGLOBAL block = GlobalAlloc(SHARED_BLOCK, classSize + docSize + itemSize + 1);
    if (!block)
        return 0;
    char* link = (char*)GlobalLock(block);
    if (!link) {
        GlobalFree(block);
        return 0;
    }
    lstrcpy(link, className);
    lstrcpy(link + classSize, docName);
    lstrcpy(link + classSize + docSize, itemName);
    link[classSize + docSize + itemSize] = 0;
    GlobalUnlock(block);
    return block;
}

BOOL PutNativeFormat(ServerState* server)
{
    HGLOBAL block = MakeNativeData(appState.hwndQuote);
    if (!block)
        return 0;
    SetClipboardData(server->cfNative, block);
    return 1;
}

BOOL PutLinkFormat(ServerState* server, WORD owner, LPCSTR docName)
{
    HGLOBAL block = MakeLinkData(FixedString(IDS_MAINCLASS), docName, FixedString(IDS_ITEMNAME));
    if (!block)
        return 0;
    return SetClipboardData(owner ? server->cfOwnerLink : server->cfObjectLink, block) != 0;
}

// Puts a rendering under its format; a rendering that could not be made is simply missing.
static BOOL PutRendering(UINT format, HANDLE handle)
{
    if (!handle)
        return 0;
    SetClipboardData(format, handle);
    return 1;
}

BOOL CopyQuote(WORD cut)
{
    if (!OpenClipboard(appState.hwndMain))
        return 0;
    EmptyClipboard();

    BOOL result = PutRendering(appState.cfPrivate, MakeNativeData(appState.hwndQuote));
    result &= PutNativeFormat(&serverState);
    result &= PutLinkFormat(&serverState, 1, appState.szDocPath);
    result &= PutRendering(CF_METAFILEPICT, (HANDLE)SendMessage(appState.hwndQuote, WM_QUOTEPICTURE, 0, 0));
    result &= PutRendering(CF_BITMAP, (HANDLE)SendMessage(appState.hwndQuote, WM_QUOTEBITMAP, 0, 0));
    // A link to the document's file only when there is one, and never from Cut.
    if (appState.fNamed && appState.szDocPath[0] && !cut)
        result &= PutLinkFormat(&serverState, 0, appState.szDocPath);
    result &= PutRendering(CF_TEXT, (HANDLE)SendMessage(appState.hwndQuote, WM_QUOTETEXT, 0, 0));

    CloseClipboard();
    return result;
}

// Cut leaves the quotation on show; it only counts as a change of the document.
BOOL CutQuote()
{
    if (!CopyQuote(1))
        return 0;
    SendMessage(appState.hwndQuote, WM_QUOTEREDRAW, 0, 0);
    SetChanged(1);
    return 1;
}

BOOL PasteQuote()
{
    if (!OpenClipboard(appState.hwndMain))
        return 0;
    HGLOBAL block = GetClipboardData(appState.cfPrivate);
    // Another program may have put a shorter block under our name: like a short document
    // file, it is not taken. A longer one is read from its start.
    if (!block || GlobalSize(block) < sizeof(QuoteWindowData)) {
        CloseClipboard();
        return 0;
    }
    const void* stored = GlobalLock(block);
    if (!stored) {
        CloseClipboard();
        return 0;
    }
    // Any program can put a block under our name: it is taken as a document from outside.
    QuoteWindowData image;
    std::memcpy(&image, stored, sizeof(image));
    GlobalUnlock(block);
    CleanImage(&image);
    SendMessage(appState.hwndQuote, WM_QUOTESETDATA, 1, (LPARAM)&image);
    SetChanged(1);
    CloseClipboard();
    return 1;
}
