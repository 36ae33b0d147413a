// The callbacks of the server's document and of its one object, the whole quotation with its
// look. Whatever a client hands over is outside input, like a document file.
#include "document/document_private.h"

#include "rendering/rendering.h"
#include "resources/resources.h"

#include <cstring>

#define HOST_TITLE_SIZE 256
#define ATOM_NAME_SIZE 256

static DocumentRecord* Document(OLESERVERDOC* doc)
{
    return reinterpret_cast<DocumentRecord*>(doc);
}

static ObjectRecord* Object(OLEOBJECT* object)
{
    return reinterpret_cast<ObjectRecord*>(object);
}

// ---- Document callbacks

OLESTATUS DOCSAVE(OLESERVERDOC*)
{
    SendMessage(appState.hwndMain, WM_COMMAND, IDM_SAVE, 0);
    return OLE_OK;
}

OLESTATUS DOCCLOSE(OLESERVERDOC* doc)
{
    return serverLibrary.RevokeServerDoc(Document(doc)->lhDoc);
}

// Appends as much of the text as fits in the buffer of the given size.
static void AppendCut(LPSTR buffer, LPCSTR text, INT16 size)
{
    INT16 used = lstrlen(buffer);
    if (used < size - 1)
        lstrcpyn(buffer + used, text, static_cast<INT16>(size - used));
}

// An atom of the name, cut to what an atom holds; the old atom goes.
static void ReplaceAtom(ATOM* atom, LPCSTR name)
{
    if (*atom)
        DeleteAtom(*atom);
    char cut[ATOM_NAME_SIZE];
    lstrcpyn(cut, name, sizeof(cut));
    *atom = cut[0] ? AddAtom(cut) : 0;
}

// The title reads "Pelm - <object> in <client>", cut to fit the title.
OLESTATUS DOCSETHOSTNAMES(OLESERVERDOC* doc, LPCSTR clientName, LPCSTR objectName)
{
    if (!clientName)
        clientName = "";
    if (!objectName)
        objectName = "";
    char names[HOST_TITLE_SIZE] = "";
    AppendCut(names, objectName, sizeof(names));
    AppendCut(names, " in ", sizeof(names));
    AppendCut(names, clientName, sizeof(names));
    SetWindowTitle(appState.hwndMain, names);
    SetEmbeddingMenus(appState.hwndMain, clientName, 1);

    DocumentRecord* record = Document(doc);
    ReplaceAtom(&record->aObjectName, objectName);
    ReplaceAtom(&record->aClientName, clientName);
    return OLE_OK;
}

// The client's size in hundredths of a millimetre (y pointing up) becomes the quote window's
// size in pixels; the fonts follow the width and the frame fits around it. A size without area
// is not taken: the window would vanish, and the fonts could never scale back from nothing.
OLESTATUS DOCSETDOCDIMENSIONS(OLESERVERDOC*, const RECT* rect)
{
    if (!rect)
        return OLE_OK;
    RECT pixels = *rect;
    HimetricToDevice(appState.hwndMain, &pixels);
    if (pixels.right <= pixels.left || pixels.bottom <= pixels.top)
        return OLE_OK;
    SendMessage(appState.hwndQuote, WM_QUOTESETSIZE, 1, reinterpret_cast<LPARAM>(&pixels));
    return OLE_OK;
}

// Every item is the whole quotation.
OLESTATUS DOCGETOBJECT(OLESERVERDOC* doc, LPCSTR, OLEOBJECT** object, OLECLIENT* client)
{
    if (!object)
        return OLE_ERROR_MEMORY;
    ObjectRecord* record = NewObjectRecord(&serverState);
    if (!record)
        return OLE_ERROR_MEMORY;
    DocumentRecord* owner = Document(doc);
    record->lpNext = owner->lpObject;
    owner->lpObject = record;
    record->lpClient = client;
    *object = reinterpret_cast<OLEOBJECT*>(record);
    return OLE_OK;
}

// The library is done with the document and every object it gave out. A document that is no
// longer the current one goes at once, unless someone waits on it.
OLESTATUS DOCRELEASE(OLESERVERDOC* doc)
{
    DocumentRecord* record = Document(doc);
    if (record->aObjectName)
        DeleteAtom(record->aObjectName);
    if (record->aClientName)
        DeleteAtom(record->aClientName);
    record->aObjectName = 0;
    record->aClientName = 0;
    FreeObjects(record);
    record->fReleased = 1;
    record->fHeld = 0;
    if (serverState.lpServer)
        FreeReleasedDocuments(serverState.lpServer);
    return OLE_OK;
}

OLESTATUS DOCSETCOLORSCHEME(OLESERVERDOC*, const void*)
{
    return OLE_ERROR_PALETTE;
}

OLESTATUS DOCEXECUTE(OLESERVERDOC*, HGLOBAL)
{
    return OLE_ERROR_COMMAND;
}

// ---- Object callbacks

void* OBJQUERYPROTOCOL(OLEOBJECT* object, LPCSTR protocol)
{
    if (protocol && lstrcmp(protocol, FixedString(IDS_PROTOCOL)) == 0)
        return object;
    return nullptr;
}

// The record itself goes with its document's release.
OLESTATUS OBJRELEASE(OLEOBJECT* object)
{
    Object(object)->fReleased = 1;
    Object(object)->lpClient = nullptr;
    return OLE_OK;
}

// The showing's own sizing is no change of the document. Without the take-focus flag the window
// is shown without being activated, so the focus stays with the client. Once the client has
// shown the window, the first quotation of the timer must not hide it again with the hidden
// start's show command.
OLESTATUS OBJSHOW(OLEOBJECT*, BOOL takeFocus)
{
    appState.fShowing = 1;
    ShowWindow(appState.hwndMain, takeFocus ? SW_SHOWNORMAL : SW_SHOWNOACTIVATE);
    appState.fShowing = 0;
    appState.fFirstShow = 0;
    if (takeFocus)
        SetFocus(appState.hwndMain);
    return OLE_OK;
}

// Verb 0 edits: it shows the window through the object's own Show.
OLESTATUS OBJDOVERB(OLEOBJECT* object, UINT verb, BOOL show, BOOL takeFocus)
{
    if (verb != 0)
        return OLE_ERROR_DOVERB;
    if (!show)
        return OLE_OK;
    return object->lpvtbl->Show(object, takeFocus);
}

// The library owns what is handed out.
OLESTATUS OBJGETDATA(OLEOBJECT*, OLECLIPFORMAT format, HANDLE* data)
{
    if (!data)
        return OLE_ERROR_MEMORY;
    HANDLE handle = 0;
    if (format == serverState.cfNative)
        handle = MakeNativeData(appState.hwndQuote);
    else if (format == CF_METAFILEPICT)
        handle = static_cast<HANDLE>(SendMessage(appState.hwndQuote, WM_QUOTEPICTURE, 0, 0));
    else if (format == CF_BITMAP)
        handle = static_cast<HANDLE>(SendMessage(appState.hwndQuote, WM_QUOTEBITMAP, 0, 0));
    else if (format == serverState.cfObjectLink || format == serverState.cfOwnerLink)
        handle = MakeLinkData(FixedString(IDS_MAINCLASS), "", "");
    if (!handle)
        return OLE_ERROR_MEMORY;
    *data = handle;
    return OLE_OK;
}

// The client's stored image replaces the quotation and its look; the document then equals the
// client's copy. Native data shorter than a document is refused like a short document file,
// and a refused handle stays the client's.
OLESTATUS OBJSETDATA(OLEOBJECT*, OLECLIPFORMAT format, HANDLE data)
{
    if (format != serverState.cfNative || GlobalSize(data) < sizeof(QuoteWindowData))
        return OLE_ERROR_FORMAT;
    const void* stored = GlobalLock(data);
    if (!stored)
        return OLE_ERROR_MEMORY;
    QuoteWindowData image;
    std::memcpy(&image, stored, sizeof(image));
    CleanImage(&image);
    SendMessage(appState.hwndQuote, WM_QUOTESETDATA, 1, reinterpret_cast<LPARAM>(&image));
    SetChanged(0);
    GlobalUnlock(data);
    GlobalFree(data);
    return OLE_OK;
}

OLESTATUS OBJSETTARGETDEVICE(OLEOBJECT*, HGLOBAL targetDevice)
{
    if (targetDevice)
        GlobalFree(targetDevice);
    return OLE_OK;
}

OLESTATUS OBJSETBOUNDS(OLEOBJECT*, const RECT*)
{
    return OLE_OK;
}

// Native, OwnerLink, the metafile picture, the bitmap, ObjectLink, then the end.
OLECLIPFORMAT OBJENUMFORMATS(OLEOBJECT*, OLECLIPFORMAT format)
{
    if (format == 0)
        return static_cast<OLECLIPFORMAT>(serverState.cfNative);
    if (format == serverState.cfNative)
        return static_cast<OLECLIPFORMAT>(serverState.cfOwnerLink);
    if (format == serverState.cfOwnerLink)
        return CF_METAFILEPICT;
    if (format == CF_METAFILEPICT)
        return CF_BITMAP;
    if (format == CF_BITMAP)
        return static_cast<OLECLIPFORMAT>(serverState.cfObjectLink);
    return 0;
}

OLESTATUS OBJSETCOLORSCHEME(OLEOBJECT*, const void*)
{
    return OLE_ERROR_PALETTE;
}
