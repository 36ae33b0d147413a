// The embedding server: its start with the command line's modes, the method tables, the
// server callbacks, the re-registration of the document on New and Open, and the end.
#include "document/document_private.h"

#include "rendering/rendering.h"
#include "resources/resources.h"

#define DOC_PATH_SIZE 256

// ---- Method tables

template <typename Proc>
static WORD MakeEntry(Proc* entry, Proc callback)
{
    *entry = reinterpret_cast<Proc>(MakeProcInstance(reinterpret_cast<FARPROC>(callback), appState.hInstance));
    return *entry != nullptr;
}

template <typename Proc>
static void FreeEntry(Proc* entry)
{
    if (*entry)
        FreeProcInstance(reinterpret_cast<FARPROC>(*entry));
    *entry = nullptr;
}

// Every entry is attempted; 1 only when all were made.
static WORD MakeServerMethods(ServerState* state)
{
    OLESERVERVTBL& t = state->serverMethods;
    return MakeEntry(&t.Open, SERVEROPEN) & MakeEntry(&t.Create, SERVERCREATE) &
           MakeEntry(&t.CreateFromTemplate, SERVERCREATEFROMTEMPLATE) & MakeEntry(&t.Edit, SERVEREDIT) &
           MakeEntry(&t.Exit, SERVEREXIT) & MakeEntry(&t.Release, SERVERRELEASE) &
           MakeEntry(&t.Execute, SERVEREXECUTE);
}

static WORD MakeDocumentMethods(ServerState* state)
{
    OLESERVERDOCVTBL& t = state->docMethods;
    return MakeEntry(&t.Save, DOCSAVE) & MakeEntry(&t.Close, DOCCLOSE) &
           MakeEntry(&t.SetHostNames, DOCSETHOSTNAMES) & MakeEntry(&t.SetDocDimensions, DOCSETDOCDIMENSIONS) &
           MakeEntry(&t.GetObject, DOCGETOBJECT) & MakeEntry(&t.Release, DOCRELEASE) &
           MakeEntry(&t.SetColorScheme, DOCSETCOLORSCHEME) & MakeEntry(&t.Execute, DOCEXECUTE);
}

static WORD MakeObjectMethods(ServerState* state)
{
    OLEOBJECTVTBL& t = state->objectMethods;
    return MakeEntry(&t.QueryProtocol, OBJQUERYPROTOCOL) & MakeEntry(&t.Release, OBJRELEASE) &
           MakeEntry(&t.Show, OBJSHOW) & MakeEntry(&t.DoVerb, OBJDOVERB) & MakeEntry(&t.GetData, OBJGETDATA) &
           MakeEntry(&t.SetData, OBJSETDATA) & MakeEntry(&t.SetTargetDevice, OBJSETTARGETDEVICE) &
           MakeEntry(&t.SetBounds, OBJSETBOUNDS) & MakeEntry(&t.EnumFormats, OBJENUMFORMATS) &
           MakeEntry(&t.SetColorScheme, OBJSETCOLORSCHEME);
}

static void FreeMethods(ServerState* state)
{
    OLESERVERVTBL& s = state->serverMethods;
    FreeEntry(&s.Open), FreeEntry(&s.Create), FreeEntry(&s.CreateFromTemplate), FreeEntry(&s.Edit);
    FreeEntry(&s.Exit), FreeEntry(&s.Release), FreeEntry(&s.Execute);
    OLESERVERDOCVTBL& d = state->docMethods;
    FreeEntry(&d.Save), FreeEntry(&d.Close), FreeEntry(&d.SetHostNames), FreeEntry(&d.SetDocDimensions);
    FreeEntry(&d.GetObject), FreeEntry(&d.Release), FreeEntry(&d.SetColorScheme), FreeEntry(&d.Execute);
    OLEOBJECTVTBL& o = state->objectMethods;
    FreeEntry(&o.QueryProtocol), FreeEntry(&o.Release), FreeEntry(&o.Show), FreeEntry(&o.DoVerb);
    FreeEntry(&o.GetData), FreeEntry(&o.SetData), FreeEntry(&o.SetTargetDevice), FreeEntry(&o.SetBounds);
    FreeEntry(&o.EnumFormats), FreeEntry(&o.SetColorScheme);
}

// ---- Start and end

// From here on the server counts as being revoked: a release that arrives frees the documents
// instead of closing the program. A release still owed leaves fReleased clear for the end to
// wait on.
static void RevokeServerRecord(ServerRecord* server)
{
    LHSERVER lhServer = server->lhServer;
    server->lhServer = 0;
    if (!lhServer)
        return;
    server->fReleased = 0;
    if (serverLibrary.RevokeServer(lhServer) != OLE_WAIT_FOR_RELEASE)
        server->fReleased = 1;
}

// The first argument decides embedding mode; a second one names a linked document, and
// without it the client will create or edit an embedded object, whatever the first was.
static LPCSTR ReadStartMode(ServerRecord* server, LPSTR* args)
{
    appState.fEmbedding = 0;
    server->fEmbedded = 0;
    server->fLinked = 0;
    if (!args || !args[0])
        return FixedString(IDS_UNTITLED);
    LPCSTR first = args[0];
    if (*first == '-' || *first == '/')
        first++;
    if (lstrcmp(first, FixedString(IDS_EMBEDDING)) == 0) {
        appState.fEmbedding = 1;
        server->nCmdShow = 0;       // hidden until the client shows it
    }
    if (args[1]) {
        server->fLinked = 1;
        return args[1];
    }
    server->fEmbedded = 1;
    return nullptr;
}

BOOL StartEmbeddingServer(LPCSTR className, LPSTR* args, INT16* nCmdShow)
{
    ServerState* state = &serverState;
    state->cfNative = RegisterClipboardFormat(FixedString(IDS_NATIVE));
    state->cfOwnerLink = RegisterClipboardFormat(FixedString(IDS_OWNERLINK));
    state->cfObjectLink = RegisterClipboardFormat(FixedString(IDS_OBJECTLINK));
    if (!state->cfNative || !state->cfOwnerLink || !state->cfObjectLink)
        return 0;

    WORD made = MakeServerMethods(state);
    made &= MakeDocumentMethods(state);
    made &= MakeObjectMethods(state);
    if (!made)
        return 0;

    ServerRecord* server = NewServerRecord(state);
    if (!server)
        return 0;
    state->lpServer = server;
    server->nCmdShow = *nCmdShow;

    OLESTATUS status = serverLibrary.RegisterServer(className, reinterpret_cast<OLESERVER*>(server),
                                                    &server->lhServer, appState.hInstance, OLE_SERVER_MULTI);
    if (status != OLE_OK) {
        state->lpServer = nullptr;
        LocalUnlock(server->hLocal);
        LocalFree(server->hLocal);
        return 0;
    }

    LPCSTR docName = ReadStartMode(server, args);
    *nCmdShow = server->nCmdShow;

    DocumentRecord* doc = NewDocumentRecord(state);
    if (!doc) {
        RevokeServerRecord(server);
        return 0;
    }
    server->lpDoc = doc;
    if (server->fEmbedded)
        return 1;

    status = serverLibrary.RegisterServerDoc(server->lhServer, docName, reinterpret_cast<OLESERVERDOC*>(doc),
                                             &doc->lhDoc);
    if (status != OLE_OK) {
        RevokeServerRecord(server);
        return 0;
    }
    doc->fHeld = 1;
    return 1;
}

// A server that was never revoked (the program ended another way) is revoked here, and a
// release still owed by the library is waited for: until then it may call back into the
// records.
BOOL StopEmbeddingServer()
{
    ServerState* state = &serverState;
    ServerRecord* server = state->lpServer;
    if (server) {
        RevokeServerRecord(server);
        if (!server->fReleased)
            WaitForRelease(&server->fReleased);
        ReleaseAllDocuments(server);
        state->lpServer = nullptr;
        LocalUnlock(server->hLocal);
        LocalFree(server->hLocal);
    }
    FreeMethods(state);
    return 1;
}

// ---- New and Open

DocumentRecord* ReregisterDocument(ServerState* state)
{
    ServerRecord* server = state->lpServer;
    if (!server)
        return nullptr;

    // The document is waited on, so that a release arriving in the wait cannot free it.
    DocumentRecord* old = server->lpDoc;
    if (old && old->lhDoc) {
        old->fWaitedOn = 1;
        OLESTATUS status = serverLibrary.RevokeServerDoc(old->lhDoc);
        if (status == OLE_WAIT_FOR_RELEASE)
            WaitForRelease(&old->fReleased);
        if (status == OLE_OK || status == OLE_WAIT_FOR_RELEASE)
            old->fHeld = 0;
        old->fWaitedOn = 0;
    }

    DocumentRecord* doc = server->lhServer ? NewDocumentRecord(state) : nullptr;
    MakeCurrentDocument(server, doc);
    if (doc && serverLibrary.RegisterServerDoc(server->lhServer, appState.szDocPath,
                                               reinterpret_cast<OLESERVERDOC*>(doc), &doc->lhDoc) == OLE_OK)
        doc->fHeld = 1;
    server->fEmbedded = 0;
    server->fLinked = 0;
    SetEmbeddingMenus(appState.hwndMain, nullptr, 0);
    return doc;
}

// ---- Server callbacks

static ServerRecord* Server(OLESERVER* server)
{
    return reinterpret_cast<ServerRecord*>(server);
}

// A new current document with the library's handle, handed back to the library.
static DocumentRecord* TakeNewDocument(OLESERVER* server, LHSERVERDOC lhDoc, OLESERVERDOC** result)
{
    DocumentRecord* doc = NewDocumentRecord(&serverState);
    if (!doc)
        return nullptr;
    MakeCurrentDocument(Server(server), doc);
    doc->lhDoc = lhDoc;
    doc->fHeld = 1;
    *result = reinterpret_cast<OLESERVERDOC*>(doc);
    return doc;
}

// The opened file is the linked document from now on: Update and the close question save to
// it. A name longer than the program keeps is refused, as a cut name would be another file.
OLESTATUS SERVEROPEN(OLESERVER* server, LHSERVERDOC lhDoc, LPCSTR docName, OLESERVERDOC** doc)
{
    QuoteWindowData image;
    if (!docName || !doc || lstrlen(docName) >= DOC_PATH_SIZE || !ReadDocumentFile(docName, &image))
        return OLE_ERROR_OPEN;
    if (!TakeNewDocument(server, lhDoc, doc))
        return OLE_ERROR_OPEN;
    lstrcpyn(appState.szDocPath, docName, DOC_PATH_SIZE);
    Server(server)->fLinked = 1;
    Server(server)->fEmbedded = 0;
    SetWindowTitle(appState.hwndMain, docName);
    SendMessage(appState.hwndQuote, WM_QUOTESETDATA, 1, reinterpret_cast<LPARAM>(&image));
    appState.fNamed = 1;
    return OLE_OK;
}

// The new object is the quotation the window holds.
OLESTATUS SERVERCREATE(OLESERVER* server, LHSERVERDOC lhDoc, LPCSTR, LPCSTR, OLESERVERDOC** doc)
{
    if (!doc || !TakeNewDocument(server, lhDoc, doc))
        return OLE_ERROR_NEW;
    return OLE_OK;
}

OLESTATUS SERVERCREATEFROMTEMPLATE(OLESERVER* server, LHSERVERDOC lhDoc, LPCSTR, LPCSTR, LPCSTR templateName,
                                   OLESERVERDOC** doc)
{
    QuoteWindowData image;
    if (!templateName || !doc || !ReadDocumentFile(templateName, &image))
        return OLE_ERROR_TEMPLATE;
    if (!TakeNewDocument(server, lhDoc, doc))
        return OLE_ERROR_TEMPLATE;
    SendMessage(appState.hwndQuote, WM_QUOTESETDATA, 1, reinterpret_cast<LPARAM>(&image));
    appState.fNamed = 1;
    return OLE_OK;
}

// The object's data follows through OBJSETDATA.
OLESTATUS SERVEREDIT(OLESERVER* server, LHSERVERDOC lhDoc, LPCSTR, LPCSTR, OLESERVERDOC** doc)
{
    if (!doc || !TakeNewDocument(server, lhDoc, doc))
        return OLE_ERROR_EDIT;
    return OLE_OK;
}

// The window goes at once. A release the library still owes is waited for after the message
// loop, when the program stops the server, not inside this call.
OLESTATUS SERVEREXIT(OLESERVER* server)
{
    ShowWindow(appState.hwndMain, SW_HIDE);
    RevokeServerRecord(Server(server));
    DestroyWindow(appState.hwndMain);
    return OLE_OK;
}

// A client letting go of a hidden server closes the program; a release of a server being
// revoked frees its documents.
OLESTATUS SERVERRELEASE(OLESERVER* server)
{
    ServerRecord* record = Server(server);
    record->fReleased = 1;
    if (!record->lhServer)
        ReleaseAllDocuments(record);
    else if (!IsWindowVisible(appState.hwndMain))
        PostMessage(appState.hwndMain, WM_CLOSE, 0, 0);
    return OLE_OK;
}

OLESTATUS SERVEREXECUTE(OLESERVER*, HGLOBAL)
{
    return OLE_ERROR_COMMAND;
}
