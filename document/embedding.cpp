// The embedding server's records: made in local memory, handed to the library, and freed only
// when the library has let go of them.
#include "document/document_private.h"

#include "resources/resources.h"

// Reset to an empty ServerState by ResetDocumentState, which also copies the OLE table back into
// serverLibrary.
ServerState serverState;

// The OLE server entry points; every server call in the program goes through serverLibrary, a
// writable copy of this table.
const ServerLibrary oleServerLibrary = {
    OleRegisterServer, OleRevokeServer,    OleRegisterServerDoc,
    OleRevokeServerDoc, OleRenameServerDoc, OleSavedServerDoc,
};
ServerLibrary serverLibrary = oleServerLibrary;

DocumentRecord* CurrentDocument()
{
    return serverState.lpServer ? serverState.lpServer->lpDoc : nullptr;
}

ObjectRecord* CurrentObject()
{
    DocumentRecord* doc = CurrentDocument();
    return doc ? doc->lpObject : nullptr;
}

// A zero-filled block that knows its own handle.
static void* NewRecord(UINT size, HLOCAL* handle)
{
    HLOCAL block = LocalAlloc(LPTR, size);
    if (!block)
        return nullptr;
    *handle = block;
    return LocalLock(block);
}

ServerRecord* NewServerRecord(ServerState* state)
{
    HLOCAL block = 0;
    // fReleased starts set, so nothing waits on a new record until a revoke clears the flag.
    auto* server = static_cast<ServerRecord*>(NewRecord(sizeof(ServerRecord), &block));
    if (!server)
        return nullptr;
    server->lpvtbl = &state->serverMethods;
    server->fReleased = 1;
    // The record keeps its own block so that FreeRecord can unlock and free it from the pointer
    // alone.
    server->hLocal = block;
    return server;
}

DocumentRecord* NewDocumentRecord(ServerState* state)
{
    HLOCAL block = 0;
    auto* doc = static_cast<DocumentRecord*>(NewRecord(sizeof(DocumentRecord), &block));
    if (!doc)
        return nullptr;
    doc->lpvtbl = &state->docMethods;
    doc->fReleased = 1;
    doc->hLocal = block;
    return doc;
}

ObjectRecord* NewObjectRecord(ServerState* state)
{
    HLOCAL block = 0;
    auto* object = static_cast<ObjectRecord*>(NewRecord(sizeof(ObjectRecord), &block));
    if (!object)
        return nullptr;
    object->lpvtbl = &state->objectMethods;
    object->fReleased = 1;
    object->hLocal = block;
    return object;
}

static void FreeRecord(HLOCAL block)
{
    LocalUnlock(block);
    LocalFree(block);
}

void FreeObjects(DocumentRecord* doc)
{
    // The list is unlinked before freeing, and each next link is read before its record goes.
    ObjectRecord* object = doc->lpObject;
    doc->lpObject = nullptr;
    while (object) {
        ObjectRecord* next = object->lpNext;
        FreeRecord(object->hLocal);
        object = next;
    }
}

static void FreeDocumentRecord(DocumentRecord* doc)
{
    if (doc->aObjectName)
        DeleteAtom(doc->aObjectName);
    if (doc->aClientName)
        DeleteAtom(doc->aClientName);
    FreeObjects(doc);
    FreeRecord(doc->hLocal);
}

void FreeReleasedDocuments(ServerRecord* server)
{
    // Walks by pointer to link, so a record is unhooked without a previous pointer; a record the
    // library still holds or that ReregisterDocument is waiting on stays. The current document is
    // never on this list.
    DocumentRecord** link = &server->lpEarlierDocs;
    while (*link) {
        DocumentRecord* doc = *link;
        if (doc->fHeld || doc->fWaitedOn) {
            link = &doc->lpNext;
            continue;
        }
        *link = doc->lpNext;
        FreeDocumentRecord(doc);
    }
}

void MakeCurrentDocument(ServerRecord* server, DocumentRecord* doc)
{
    DocumentRecord* old = server->lpDoc;
    server->lpDoc = doc;
    // Making the same document current again must not push it, or it would sit in both places.
    // Example: A current, B made current: A joins the earlier list and is freed at once unless
    // held or waited on.
    if (old && old != doc) {
        old->lpNext = server->lpEarlierDocs;
        server->lpEarlierDocs = old;
    }
    FreeReleasedDocuments(server);
}

void ReleaseAllDocuments(ServerRecord* server)
{
    // Clearing the current document moves it onto the earlier list first, so the sweep after the
    // loop frees it too.
    MakeCurrentDocument(server, nullptr);
    for (DocumentRecord* doc = server->lpEarlierDocs; doc; doc = doc->lpNext)
        doc->fHeld = 0;
    FreeReleasedDocuments(server);
}
