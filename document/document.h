// Documents, clipboard and embedding. Filled in by later work; the shell calls these now.
#pragma once

#include "core/core.h"

struct ObjectRecord;

// Quote documents: the File menu's New, Open, Save, Save As and Import, the changed flag,
// the save question, the close check and the main window's title. Routines return 1 for
// done and 0 for cancelled or failed.
WORD SetChanged(WORD changed);                      // the previous value
void SetWindowTitle(HWND hwnd, LPCSTR name);        // name 0: the untitled state
BOOL QuerySaveDocument(AppState* app);
BOOL NewDocument(AppState* app);
BOOL OpenDocument(AppState* app, WORD import);
BOOL SaveDocument(AppState* app);
BOOL SaveDocumentAs(AppState* app);
BOOL CanClose(AppState* app);
// The close check at the end of the session, which ends whatever the answer: the save
// question offers Yes and No only.
BOOL CanEndSession(AppState* app);
BOOL OpenCommandLineDocument(AppState* app);
BOOL ReadDocumentFile(LPCSTR path, QuoteWindowData* image);
// Tells the user that the document at path could not be read (after ReadDocumentFile failed), and why.
void ReportDocumentOpenFailure(LPCSTR path);
BOOL WriteDocumentFile(LPCSTR path, const QuoteWindowData* image);
BOOL ChooseDocumentFile(HWND owner, HINSTANCE hInstance, LPCSTR extension, LPCSTR filterName, LPSTR name,
                        LPCSTR title, WORD open);
void NotifyClient(ObjectRecord* object, OLE_NOTIFICATION notification);
WORD WaitForRelease(WORD* flag);

struct ServerState;

// The clipboard: 1 when done. Copy without the cut flag is the Copy command.
BOOL CutQuote();
BOOL CopyQuote(WORD cut = 0);
BOOL PasteQuote();
HGLOBAL MakeNativeData(HWND hwndQuote);
HGLOBAL MakeLinkData(LPCSTR className, LPCSTR docName, LPCSTR itemName);
BOOL PutNativeFormat(ServerState* server);
BOOL PutLinkFormat(ServerState* server, WORD owner, LPCSTR docName);

BOOL WriteRegistrationEntries();

// The registration entries of one server class; a null string leaves its entry out.
struct ServerClassInfo {
    LPCSTR description;
    LPCSTR className;
    LPCSTR serverPath;
    LPCSTR handler;
    LPCSTR extension;
    const LPCSTR* verbs;
    UINT verbCount;
    LPCSTR setDataFormats;
    LPCSTR requestDataFormats;
    WORD fStdExecute;
};
BOOL WriteClassEntries(const ServerClassInfo* info);
BOOL SetClassKey(LPCSTR prefix, LPCSTR name, LPCSTR value);
// The embedding server: registered at start-up under the class name, with the first
// document as the command line asks; nCmdShow becomes 0 when a client started the program.
BOOL StartEmbeddingServer(LPCSTR className, LPSTR* args, INT16* nCmdShow);
// At exit, after the message loop: the server revoked and released, its records and method
// tables freed.
BOOL StopEmbeddingServer();

void ResetDocumentState();

// The embedding server's records. Each begins with its method table, as the library's
// server, document and object records do, and is handed to the library as one of those.
struct DocumentRecord;

// A record that the library still holds is never freed: earlier documents wait in the server's
// list until their DOCRELEASE, and a document's objects go with its DOCRELEASE.
struct ServerRecord {
    OLESERVERVTBL* lpvtbl;
    LHSERVER lhServer;          // 0 while the server is being revoked
    WORD fReleased;
    WORD fEmbedded;             // the client creates or edits an embedded object
    WORD fLinked;               // a linked document was named at start
    INT16 nCmdShow;
    HLOCAL hLocal;
    DocumentRecord* lpDoc;
    DocumentRecord* lpEarlierDocs;  // replaced documents the library has not released yet
};

struct DocumentRecord {
    OLESERVERDOCVTBL* lpvtbl;
    LHSERVERDOC lhDoc;
    WORD fReleased;
    ATOM aObjectName;
    ATOM aClientName;
    HLOCAL hLocal;
    ObjectRecord* lpObject;
    WORD fHeld;                 // handed to the library and not released by it yet
    WORD fWaitedOn;             // a wait for its release is running; the waiter frees it
    DocumentRecord* lpNext;     // the next earlier document
};

struct ObjectRecord {
    OLEOBJECTVTBL* lpvtbl;
    WORD fReleased;
    OLECLIENT* lpClient;        // null after the client let go
    HLOCAL hLocal;
    ObjectRecord* lpNext;       // the object this one replaced, for the same document
};

struct ServerState {
    ServerRecord* lpServer;
    OLESERVERVTBL serverMethods;
    OLESERVERDOCVTBL docMethods;
    OLEOBJECTVTBL objectMethods;
    UINT cfNative;
    UINT cfOwnerLink;
    UINT cfObjectLink;
};

extern ServerState serverState;

// The current document of the server, and its object; null when there is none.
DocumentRecord* CurrentDocument();
ObjectRecord* CurrentObject();

// Revokes the current document and registers a new one under the document path; the File
// menu gets its normal texts back. The new document, or null.
DocumentRecord* ReregisterDocument(ServerState* state);

// The File menu of embedding mode names the client; without the flag it has its normal texts.
void SetEmbeddingMenus(HWND hwnd, LPCSTR clientName, WORD embedding);
