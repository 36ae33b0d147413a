// Between the document folder's own files only.
#pragma once

#include "document/document.h"

// The calls into the embedding library that the server and its documents make, in one table:
// the library's own calls, or a stand-in that a test puts there.
struct ServerLibrary {
    OLESTATUS (*RegisterServer)(LPCSTR className, OLESERVER* server, LHSERVER* lhServer, HINSTANCE hInstance,
                                WORD use);
    OLESTATUS (*RevokeServer)(LHSERVER lhServer);
    OLESTATUS (*RegisterServerDoc)(LHSERVER lhServer, LPCSTR docName, OLESERVERDOC* doc, LHSERVERDOC* lhDoc);
    OLESTATUS (*RevokeServerDoc)(LHSERVERDOC lhDoc);
    OLESTATUS (*RenameServerDoc)(LHSERVERDOC lhDoc, LPCSTR newName);
    OLESTATUS (*SavedServerDoc)(LHSERVERDOC lhDoc);
};

extern ServerLibrary serverLibrary;
extern const ServerLibrary oleServerLibrary;

// An image from outside (a file, the clipboard, a client): its strings are cut within their
// fields and its font dialog records point at their own fonts.
void CleanImage(QuoteWindowData* image);

// The server's records in local memory; null when there is no room.
ServerRecord* NewServerRecord(ServerState* state);
DocumentRecord* NewDocumentRecord(ServerState* state);
ObjectRecord* NewObjectRecord(ServerState* state);
// The document becomes the server's current one; the one it replaces is freed, or kept
// among the earlier documents while the library still holds it.
void MakeCurrentDocument(ServerRecord* server, DocumentRecord* doc);
// Frees the earlier documents that the library has released and nobody waits on.
void FreeReleasedDocuments(ServerRecord* server);
// The library let go of every document: the current one too becomes an earlier one.
void ReleaseAllDocuments(ServerRecord* server);
void FreeObjects(DocumentRecord* doc);

// The server's callbacks, as the library calls them through the method tables.
OLESTATUS SERVEROPEN(OLESERVER* server, LHSERVERDOC lhDoc, LPCSTR docName, OLESERVERDOC** doc);
OLESTATUS SERVERCREATE(OLESERVER* server, LHSERVERDOC lhDoc, LPCSTR className, LPCSTR docName,
                       OLESERVERDOC** doc);
OLESTATUS SERVERCREATEFROMTEMPLATE(OLESERVER* server, LHSERVERDOC lhDoc, LPCSTR className, LPCSTR docName,
                                   LPCSTR templateName, OLESERVERDOC** doc);
OLESTATUS SERVEREDIT(OLESERVER* server, LHSERVERDOC lhDoc, LPCSTR className, LPCSTR docName, OLESERVERDOC** doc);
OLESTATUS SERVEREXIT(OLESERVER* server);
OLESTATUS SERVERRELEASE(OLESERVER* server);
OLESTATUS SERVEREXECUTE(OLESERVER* server, HGLOBAL commands);

OLESTATUS DOCSAVE(OLESERVERDOC* doc);
OLESTATUS DOCCLOSE(OLESERVERDOC* doc);
OLESTATUS DOCSETHOSTNAMES(OLESERVERDOC* doc, LPCSTR clientName, LPCSTR objectName);
OLESTATUS DOCSETDOCDIMENSIONS(OLESERVERDOC* doc, const RECT* rect);
OLESTATUS DOCGETOBJECT(OLESERVERDOC* doc, LPCSTR itemName, OLEOBJECT** object, OLECLIENT* client);
OLESTATUS DOCRELEASE(OLESERVERDOC* doc);
OLESTATUS DOCSETCOLORSCHEME(OLESERVERDOC* doc, const void* palette);
OLESTATUS DOCEXECUTE(OLESERVERDOC* doc, HGLOBAL commands);

void* OBJQUERYPROTOCOL(OLEOBJECT* object, LPCSTR protocol);
OLESTATUS OBJRELEASE(OLEOBJECT* object);
OLESTATUS OBJSHOW(OLEOBJECT* object, BOOL takeFocus);
OLESTATUS OBJDOVERB(OLEOBJECT* object, UINT verb, BOOL show, BOOL takeFocus);
OLESTATUS OBJGETDATA(OLEOBJECT* object, OLECLIPFORMAT format, HANDLE* data);
OLESTATUS OBJSETDATA(OLEOBJECT* object, OLECLIPFORMAT format, HANDLE data);
OLESTATUS OBJSETTARGETDEVICE(OLEOBJECT* object, HGLOBAL targetDevice);
OLESTATUS OBJSETBOUNDS(OLEOBJECT* object, const RECT* bounds);
OLECLIPFORMAT OBJENUMFORMATS(OLEOBJECT* object, OLECLIPFORMAT format);
OLESTATUS OBJSETCOLORSCHEME(OLEOBJECT* object, const void* palette);
