// The embedding server library's own seams: the library's records (server.cpp), the bus
// listener with its table of calls (dispatch.cpp) and the data that crosses (data.cpp).
#pragma once

#include "win16/kernel/kernel_internal.h"
#include "win16/olesvr/wire.h"

#include <QDBusMessage>
#include <QStringList>

#include <functional>
#include <string>

// How the client asks for a document.
enum { kOleCreate, kOleEdit, kOleOpen, kOleCreateFromTemplate };

// server.cpp: the records behind the bus calls.
bool OleSvrIsOwner(const QString& sender);
bool OleSvrHasOwner();
OLESTATUS OleSvrAttach(const QString& sender);
void OleSvrDetach();
OLESTATUS OleSvrMakeDoc(int how, const std::string& cls, const std::string& name, const std::string& tmpl,
                        DWORD* lhOut);
OLESERVERDOC* OleSvrDoc(DWORD lhDoc);            // null when unknown or revoked
OLESTATUS OleSvrGetObject(DWORD lhDoc, const std::string& item, DWORD* objOut);
OLEOBJECT* OleSvrObject(DWORD handle);           // null when unknown or released
OLESTATUS OleSvrAdvise(DWORD handle, const QStringList& formats);
OLESTATUS OleSvrReleaseObject(DWORD handle);
OLESERVER* OleSvrServer();                       // null when not registered or revoked
bool OleSvrBlocked();
bool OleSvrQueue(const QDBusMessage& m);         // false when the queue is full
int OleSvrMaxSmallBlock();
// After the library called the program from the loop: a WM_NULL, so that a GetMessage the
// program waits in returns and the program sees what its callbacks changed.
void OleSvrWakeProgram();

// The attached client has left the bus: everything it held is released and its queued
// calls are dropped.
void OleSvrClientLeft(const QString& name);
// Every answer and message to the client leaves through here: to the sink when one is set,
// else on the bus when the server listens there, else nowhere. A program without a bus (its
// tests, the fuzzer) takes the answers with a sink.
void OleSvrSend(const QDBusMessage& m);
void OleSvrSetSink(std::function<void(const QDBusMessage&)> sink);

// dispatch.cpp: claims the bus name and takes calls; carries out one call and answers it.
bool OleSvrListen(const QString& busName);
void OleSvrHandle(const QDBusMessage& m);
// One call as it arrives from `sender`: Attach, the owner check and the queue while blocked,
// then the call itself. The bus delivers every call through it.
void OleSvrArrived(const QDBusMessage& m, const QString& sender);

// data.cpp: an object's data as bytes for the bus (Native and other blocks as they are, the
// metafile picture as a placeable WMF with its extents, the bitmap as PNG), and back.
// Format names: "TEXT", "BITMAP", "METAFILEPICT", or a registered format's name that the
// object lists. The library owns the handles in between and frees them.
OLESTATUS OleSvrGetDataBytes(OLEOBJECT* obj, const QString& format, QByteArray* bytes, int* w, int* h);
OLESTATUS OleSvrSetDataBytes(OLEOBJECT* obj, const QString& format, const QByteArray& bytes);
QStringList OleSvrFormatNames(OLEOBJECT* obj);
