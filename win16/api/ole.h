// The embedding server library (version 1): status codes, notifications, handles and the
// records that the library and its callers exchange. Each record begins with a reference to
// its method table; a caller's own record may carry more fields behind it.
#pragma once

typedef WORD OLESTATUS;

#define OLE_OK 0
#define OLE_WAIT_FOR_RELEASE 1
#define OLE_BUSY 2                 // another client holds the server, or it is blocked
#define OLE_ERROR_MEMORY 4
#define OLE_ERROR_FORMAT 12
#define OLE_ERROR_OBJECT 13        // no such object or document (a stale or foreign handle)
#define OLE_ERROR_PROTOCOL 15      // a call out of order, or arguments of the wrong kind
#define OLE_ERROR_HANDLE 18
#define OLE_ERROR_GENERIC 19
#define OLE_ERROR_CLASS 20         // the class is not registered, or already served here
#define OLE_ERROR_PALETTE 23
#define OLE_ERROR_SIZE 26          // data, a name or a rectangle beyond the library's bounds
#define OLE_ERROR_NAME 29
#define OLE_ERROR_TEMPLATE 30
#define OLE_ERROR_NEW 31
#define OLE_ERROR_EDIT 32
#define OLE_ERROR_OPEN 33
#define OLE_ERROR_NOT_OPEN 34      // the object's server has let go of it
#define OLE_ERROR_LAUNCH 35        // the server program could not be started or never answered
#define OLE_ERROR_COMM 36          // the bus failed, or the server did not answer in time
#define OLE_ERROR_TERMINATE 37     // the server ended (or crashed) while the object was open
#define OLE_ERROR_COMMAND 38
#define OLE_ERROR_DOVERB 40

// Notifications a server sends to a client through the client's CallBack.
typedef WORD OLE_NOTIFICATION;

#define OLE_CHANGED 0
#define OLE_SAVED 1
#define OLE_CLOSED 2
#define OLE_RENAMED 3
#define OLE_RELEASE 5   // the server let go of the object; OleQueryReleaseError tells why

// Instance handles of the library: 32 bits, 0 for none.
typedef DWORD LHSERVER;
typedef DWORD LHSERVERDOC;

typedef WORD OLECLIPFORMAT;

// How a server is registered: one running server serves the documents of its class in turn.
#define OLE_SERVER_MULTI 0

struct OLECLIENT;
struct OLEOBJECT;
struct OLESERVER;
struct OLESERVERDOC;

// The client's method table: the library and the server tell the client what happened.
struct OLECLIENTVTBL {
    INT16 (*CallBack)(OLECLIENT* client, OLE_NOTIFICATION notification, OLEOBJECT* object);
};

struct OLECLIENT {
    OLECLIENTVTBL* lpvtbl;
};

// The object's method table, as far as a server fills it.
struct OLEOBJECTVTBL {
    void* (*QueryProtocol)(OLEOBJECT* object, LPCSTR protocol);
    OLESTATUS (*Release)(OLEOBJECT* object);
    OLESTATUS (*Show)(OLEOBJECT* object, BOOL takeFocus);
    OLESTATUS (*DoVerb)(OLEOBJECT* object, UINT verb, BOOL show, BOOL takeFocus);
    OLESTATUS (*GetData)(OLEOBJECT* object, OLECLIPFORMAT format, HANDLE* data);
    OLESTATUS (*SetData)(OLEOBJECT* object, OLECLIPFORMAT format, HANDLE data);
    OLESTATUS (*SetTargetDevice)(OLEOBJECT* object, HGLOBAL targetDevice);
    OLESTATUS (*SetBounds)(OLEOBJECT* object, const RECT* bounds);
    OLECLIPFORMAT (*EnumFormats)(OLEOBJECT* object, OLECLIPFORMAT format);
    OLESTATUS (*SetColorScheme)(OLEOBJECT* object, const void* palette);
};

struct OLEOBJECT {
    OLEOBJECTVTBL* lpvtbl;
};

struct OLESERVERVTBL {
    OLESTATUS (*Open)(OLESERVER* server, LHSERVERDOC lhDoc, LPCSTR docName, OLESERVERDOC** doc);
    OLESTATUS (*Create)(OLESERVER* server, LHSERVERDOC lhDoc, LPCSTR className, LPCSTR docName,
                        OLESERVERDOC** doc);
    OLESTATUS (*CreateFromTemplate)(OLESERVER* server, LHSERVERDOC lhDoc, LPCSTR className, LPCSTR docName,
                                    LPCSTR templateName, OLESERVERDOC** doc);
    OLESTATUS (*Edit)(OLESERVER* server, LHSERVERDOC lhDoc, LPCSTR className, LPCSTR docName,
                      OLESERVERDOC** doc);
    OLESTATUS (*Exit)(OLESERVER* server);
    OLESTATUS (*Release)(OLESERVER* server);
    OLESTATUS (*Execute)(OLESERVER* server, HGLOBAL commands);
};

struct OLESERVER {
    OLESERVERVTBL* lpvtbl;
};

struct OLESERVERDOCVTBL {
    OLESTATUS (*Save)(OLESERVERDOC* doc);
    OLESTATUS (*Close)(OLESERVERDOC* doc);
    OLESTATUS (*SetHostNames)(OLESERVERDOC* doc, LPCSTR clientName, LPCSTR objectName);
    OLESTATUS (*SetDocDimensions)(OLESERVERDOC* doc, const RECT* rect);
    OLESTATUS (*GetObject)(OLESERVERDOC* doc, LPCSTR itemName, OLEOBJECT** object, OLECLIENT* client);
    OLESTATUS (*Release)(OLESERVERDOC* doc);
    OLESTATUS (*SetColorScheme)(OLESERVERDOC* doc, const void* palette);
    OLESTATUS (*Execute)(OLESERVERDOC* doc, HGLOBAL commands);
};

struct OLESERVERDOC {
    OLESERVERDOCVTBL* lpvtbl;
};

// The server side of the library. A program registers its class once, then each document it
// opens; the library calls the program back through the records' method tables.
OLESTATUS OleRegisterServer(LPCSTR className, OLESERVER* server, LHSERVER* lhServer, HINSTANCE hInstance,
                            WORD use);
OLESTATUS OleRevokeServer(LHSERVER lhServer);
OLESTATUS OleRegisterServerDoc(LHSERVER lhServer, LPCSTR docName, OLESERVERDOC* doc, LHSERVERDOC* lhDoc);
OLESTATUS OleRevokeServerDoc(LHSERVERDOC lhDoc);
OLESTATUS OleRenameServerDoc(LHSERVERDOC lhDoc, LPCSTR newName);
OLESTATUS OleSavedServerDoc(LHSERVERDOC lhDoc);
OLESTATUS OleRevertServerDoc(LHSERVERDOC lhDoc);
OLESTATUS OleBlockServer(LHSERVER lhServer);
OLESTATUS OleUnblockServer(LHSERVER lhServer, BOOL* request);
OLESTATUS OleRevokeObject(OLECLIENT* client);
