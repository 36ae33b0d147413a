// The client side of the embedding library: a container embeds or links an object of a
// registered class and talks to the object's server. The library finds the server program
// in the registration database (HKEY_CLASSES_ROOT\<class>\protocol\StdFileEditing\server),
// starts its own copy of it with "-Embedding" (and the document for a link) and talks to that
// very copy only. Every call has a time limit (10 seconds, a start 30; WIN16_OLE_TIMEOUT_MS
// sets both) and answers with an OLESTATUS; OleStatusText says it in words.
//
// Data is exchanged by format name: "Native", "OwnerLink", "ObjectLink" (blocks as the server
// made them), "METAFILEPICT" (a placeable WMF file, its size in HIMETRIC in the extents),
// "BITMAP" (a PNG file), "TEXT". The server's notifications reach the client's CallBack while
// the client pumps its message loop: OLE_CHANGED, OLE_SAVED and OLE_CLOSED come with fresh
// data for the formats the object keeps (Native, METAFILEPICT, BITMAP: OleGetData then
// answers from it without asking), OLE_RENAMED with the new document name, and OLE_RELEASE
// when the server has let go of the object (OleQueryReleaseError: OLE_OK for an orderly
// close, OLE_ERROR_TERMINATE when the server ended or crashed).
#pragma once

// A new object of the class: the server makes a document, learns the host names and hands
// out its object. The server's window stays hidden until OleActivate.
OLESTATUS OleCreate(LPCSTR className, OLECLIENT* client, LPCSTR clientName, LPCSTR objectName,
                    OLEOBJECT** object);
// An embedded object again, from the native data the container stored.
OLESTATUS OleCreateFromNative(LPCSTR className, OLECLIENT* client, LPCSTR clientName, LPCSTR objectName,
                              const void* native, DWORD size, OLEOBJECT** object);
// A link to a document file: the server opens the document and follows it.
OLESTATUS OleCreateLinkToFile(LPCSTR className, OLECLIENT* client, LPCSTR path, OLEOBJECT** object);

OLESTATUS OleActivate(OLEOBJECT* object, UINT verb, BOOL show, BOOL takeFocus);
OLESTATUS OleShow(OLEOBJECT* object, BOOL takeFocus);
// The object's formats, in the server's order, as names separated by NULs and ended by two.
OLESTATUS OleEnumFormatNames(OLEOBJECT* object, LPSTR names, UINT cbNames);
// A new global block with the data (the caller frees it) and, for METAFILEPICT, the extents.
OLESTATUS OleGetData(OLEOBJECT* object, LPCSTR format, HGLOBAL* data, INT16* xExt, INT16* yExt);
OLESTATUS OleSetData(OLEOBJECT* object, LPCSTR format, const void* data, DWORD size);
OLESTATUS OleSetHostNames(OLEOBJECT* object, LPCSTR clientName, LPCSTR objectName);
// The document's size in HIMETRIC, and the object's bounds.
OLESTATUS OleSetDocDimensions(OLEOBJECT* object, const RECT* rect);
OLESTATUS OleSetBounds(OLEOBJECT* object, const RECT* rect);
OLESTATUS OleSetTargetDevice(OLEOBJECT* object, const void* device, DWORD size);
OLESTATUS OleSetColorScheme(OLEOBJECT* object, const void* palette, DWORD size);        // the document's
OLESTATUS OleSetObjectColorScheme(OLEOBJECT* object, const void* palette, DWORD size);  // the object's
OLESTATUS OleExecute(OLEOBJECT* object, const void* commands, DWORD size);              // the document's
OLESTATUS OleQueryProtocol(OLEOBJECT* object, LPCSTR protocol);   // OLE_OK when it speaks it
// The server saves the document, which sends its data back (OLE_SAVED).
OLESTATUS OleUpdate(OLEOBJECT* object);
// The server closes the document; the object keeps the data it last received.
OLESTATUS OleClose(OLEOBJECT* object);
// Lets go of the object and frees it; the server ends once nothing of its client is left.
OLESTATUS OleDelete(OLEOBJECT* object);
OLESTATUS OleQueryOpen(OLEOBJECT* object);          // OLE_OK while the server holds it
OLESTATUS OleQueryReleaseError(OLEOBJECT* object);
// The server program's process id (0 when unknown), for a container that watches it.
DWORD OleQueryServerProcess(OLEOBJECT* object);
LPCSTR OleStatusText(OLESTATUS status);
