// The embedding server library over the user's session bus. A registered server takes the
// calls of one client at a time; each call is carried out from the program's own message
// loop (Qt delivers bus messages only while the layer pumps it), so the program's method
// tables are called back only while it dispatches messages or is inside one of these calls.
// The server never waits for its client: releases that the program waits for come from the
// message loop, and a client that leaves the bus counts as having closed everything.
#include "win16/olesvr/olesvr_internal.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <QDBusVirtualObject>
#include <QFileInfo>
#include <QTimer>

#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <unistd.h>

namespace {

struct SvrObject;

// The client record handed to the program's GetObject: its CallBack forwards to the bus.
struct ClientRecord {
    OLECLIENT base;   // first, so the program's OLECLIENT* is this record
    DWORD object;     // the SvrObject's handle
};

struct SvrDoc {
    LHSERVERDOC lh = 0;
    std::string name;
    OLESERVERDOC* doc = nullptr;
    bool usedByClient = false;   // made, opened or asked for an object by the client
    bool revoked = false;        // revoke has run; the program's Release is due or done
};

struct SvrObject {
    DWORD handle = 0;
    LHSERVERDOC doc = 0;
    OLEOBJECT* obj = nullptr;
    ClientRecord client{};
    QStringList advise;          // formats sent along with changes, saves and closes
    bool released = false;       // the program's Release has been called
    bool changedPending = false;
};

struct Server {
    bool registered = false;
    LHSERVER lh = 0;
    std::string className;
    OLESERVER* server = nullptr;
    bool launched = false;       // started by a client for it alone
    QString busName;
    bool onBus = false;          // listening on the session bus: answers go there
    QString owner;               // the attached client's unique bus name
    QDBusServiceWatcher* watcher = nullptr;
    bool blocked = false;
    std::deque<QDBusMessage> queue;
    qsizetype queuedBytes = 0;   // of the blocks and names the queued calls carry
    bool revoked = false;
    int pendingReleases = 0;     // document releases still to come from the message loop
    bool releaseWhenDone = false;
    bool exitWhenDone = false;
    bool flushScheduled = false;
    std::map<DWORD, std::unique_ptr<SvrDoc>> docs;
    std::map<DWORD, std::unique_ptr<SvrObject>> objects;
};

Server g;
std::function<void(const QDBusMessage&)> sink;
DWORD nextHandle = 1;
const size_t kMaxQueued = 256;
const qsizetype kMaxQueuedBytes = 2 * qsizetype(kOleMaxData);   // two data blocks at most
const int kMaxSmallBlock = 64 * 1024;   // commands, palettes, target devices

QDBusConnection Bus() { return QDBusConnection::sessionBus(); }

// Work for the program's message loop: a system timer of the layer, so that it runs in every
// loop the program pumps (its own, or one it waits for a release in), also where Qt's events
// are not pumped.
std::vector<std::function<void()>> later;
UINT laterTimer = 0;

void RunLater(HWND, UINT, UINT id, DWORD)
{
    KillTimer(0, id);
    laterTimer = 0;
    std::vector<std::function<void()>> due;
    due.swap(later);
    for (auto& f : due)
        f();
}

void Later(std::function<void()> f)
{
    later.push_back(std::move(f));
    if (!laterTimer)
        laterTimer = SetTimer(0, 0, 0, RunLater);
    if (!laterTimer)   // no timer left: Qt's loop runs it
        QTimer::singleShot(0, QCoreApplication::instance(), [] {
            if (!laterTimer)
                RunLater(0, 0, 0, 0);
        });
}

bool BusAvailable()
{
    if (Win16InTestMode() || !QCoreApplication::instance())
        return false;
    // Without a session bus Qt would try to start one for the display: never do that.
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtime && QFileInfo::exists(QString::fromLocal8Bit(runtime) + QStringLiteral("/bus"));
}

SvrDoc* FindDoc(DWORD lh)
{
    auto it = g.docs.find(lh);
    return it == g.docs.end() ? nullptr : it->second.get();
}

SvrObject* FindObject(DWORD h)
{
    auto it = g.objects.find(h);
    return it == g.objects.end() ? nullptr : it->second.get();
}

// ---- Messages to the client ----

void SendToClient(const char* member, const QVariantList& args)
{
    if (g.owner.isEmpty())
        return;
    QDBusMessage m = QDBusMessage::createMethodCall(g.owner, QStringLiteral(WIN16_OLE_CLIENT_PATH),
                                                    QStringLiteral(WIN16_OLE_INTERFACE), QString::fromLatin1(member));
    m.setArguments(args);
    m.setAutoStartService(false);
    OleSvrSend(m);   // one-way: the server never waits for its client
}

void SendData(SvrObject* o)
{
    for (const QString& format : o->advise) {
        QByteArray bytes;
        int w = 0, h = 0;
        if (OleSvrGetDataBytes(o->obj, format, &bytes, &w, &h) == OLE_OK)
            SendToClient("Data", {uint(o->handle), format, bytes, w, h});
    }
}

void SendNotify(SvrObject* o, OLE_NOTIFICATION n)
{
    QString name;
    if (SvrDoc* d = FindDoc(o->doc))
        name = Win16ToUnicode(d->name.c_str());
    SendToClient("Notify", {uint(o->handle), uint(n), name});
}

void FlushChanges()
{
    OleSvrWakeProgram();
    g.flushScheduled = false;
    std::vector<DWORD> handles;
    for (auto& [h, o] : g.objects)
        if (o->changedPending)
            handles.push_back(h);
    for (DWORD h : handles)
        if (SvrObject* o = FindObject(h); o && !o->released) {
            o->changedPending = false;
            SendData(o);
            SendNotify(o, OLE_CHANGED);
        }
}

INT16 ForwardCallBack(OLECLIENT* client, OLE_NOTIFICATION n, OLEOBJECT*)
{
    SvrObject* o = nullptr;
    for (auto& [h, obj] : g.objects)
        if (&obj->client.base == client)
            o = obj.get();
    if (!o || o->released)
        return 0;
    switch (n) {
    case OLE_CHANGED:
        // Changes come in the middle of the program's work: the data is taken from the loop.
        o->changedPending = true;
        if (!g.flushScheduled) {
            g.flushScheduled = true;
            Later(FlushChanges);
        }
        break;
    case OLE_SAVED:
    case OLE_CLOSED:
        // The program saves or closes at a settled point, and may revoke right after: send now.
        o->changedPending = false;
        SendData(o);
        SendNotify(o, n);
        break;
    default:
        SendNotify(o, n);
        break;
    }
    return 1;
}

OLECLIENTVTBL forwardVtbl = {ForwardCallBack};

// ---- Releases ----

void CallServerExit();

void WhenReleasesDone()
{
    if (g.pendingReleases > 0)
        return;
    if (g.releaseWhenDone && g.server) {
        g.releaseWhenDone = false;
        g.server->lpvtbl->Release(g.server);
    }
    if (g.exitWhenDone) {
        g.exitWhenDone = false;
        CallServerExit();
    }
}

void FinishDocRelease(LHSERVERDOC lh, bool pending)
{
    SvrDoc* d = FindDoc(lh);
    if (!d)
        return;   // a release left over from a registration that has since ended
    if (d->doc && d->doc->lpvtbl && d->doc->lpvtbl->Release)
        d->doc->lpvtbl->Release(d->doc);
    // The program has freed its object records with the document's release: forget ours.
    std::erase_if(g.objects, [lh](const auto& p) { return p.second->doc == lh; });
    g.docs.erase(lh);
    if (pending) {
        g.pendingReleases--;
        WhenReleasesDone();
    }
}

void ReleaseObject(SvrObject* o, bool tellClient)
{
    if (o->released)
        return;
    o->released = true;
    o->changedPending = false;
    if (tellClient)
        SendToClient("Released", {uint(o->handle), uint(OLE_OK)});
    if (o->obj && o->obj->lpvtbl && o->obj->lpvtbl->Release)
        o->obj->lpvtbl->Release(o->obj);
}

OLESTATUS RevokeDoc(SvrDoc* d)
{
    d->revoked = true;
    LHSERVERDOC lh = d->lh;
    bool held = false;
    for (auto& [h, o] : g.objects)
        if (o->doc == lh && !o->released) {
            ReleaseObject(o.get(), true);
            held = true;
        }
    if (!held) {
        FinishDocRelease(lh, false);
        return OLE_OK;
    }
    // A client held the document: its release comes from the message loop, which the
    // program waits in; it never depends on the client answering.
    g.pendingReleases++;
    Later([lh] {
        FinishDocRelease(lh, true);
        OleSvrWakeProgram();
    });
    return OLE_WAIT_FOR_RELEASE;
}

void StopListening()
{
    if (g.watcher) {
        g.watcher->deleteLater();
        g.watcher = nullptr;
    }
    if (!g.busName.isEmpty()) {
        Bus().unregisterObject(QStringLiteral(WIN16_OLE_SERVER_PATH));
        Bus().unregisterService(g.busName);
        g.busName.clear();
    }
}

void CallServerExit()
{
    if (g.server && g.server->lpvtbl && g.server->lpvtbl->Exit)
        g.server->lpvtbl->Exit(g.server);
}

void AnswerQueued(OLESTATUS status)
{
    std::deque<QDBusMessage> queued;
    queued.swap(g.queue);
    g.queuedBytes = 0;
    for (const QDBusMessage& m : queued)
        OleSvrSend(m.createReply(QVariantList{uint(status)}));
}

// The client detached or left the bus: everything it held is released and closed.
void ClientGone()
{
    if (g.owner.isEmpty())
        return;
    OleSvrWakeProgram();
    g.owner.clear();
    if (g.watcher) {
        g.watcher->deleteLater();
        g.watcher = nullptr;
    }
    // Its calls still queued are not carried out for whoever attaches next.
    AnswerQueued(OLE_ERROR_NOT_OPEN);
    for (auto& [h, o] : g.objects)
        ReleaseObject(o.get(), false);
    std::vector<DWORD> used;
    for (auto& [lh, d] : g.docs)
        if (d->usedByClient && !d->revoked)
            used.push_back(lh);
    for (DWORD lh : used)
        if (SvrDoc* d = FindDoc(lh); d && !d->revoked && d->doc->lpvtbl->Close)
            d->doc->lpvtbl->Close(d->doc);
    if (g.revoked)
        return;
    // A server started for this client alone ends; one the user started goes on for the user.
    if (g.launched)
        g.exitWhenDone = true;
    else
        g.releaseWhenDone = true;
    WhenReleasesDone();
}

}  // namespace

// ---- The bus side, used by the dispatcher (dispatch.cpp) ----

bool OleSvrIsOwner(const QString& sender) { return !g.owner.isEmpty() && sender == g.owner; }

bool OleSvrHasOwner() { return !g.owner.isEmpty(); }

OLESTATUS OleSvrAttach(const QString& sender)
{
    if (g.revoked)
        return OLE_ERROR_NOT_OPEN;
    if (!g.owner.isEmpty())
        return sender == g.owner ? OLE_OK : OLE_BUSY;
    g.owner = sender;
    if (!g.onBus || sink)
        return OLE_OK;   // no bus to watch: the caller reports a client that left
    g.watcher = new QDBusServiceWatcher(sender, Bus(), QDBusServiceWatcher::WatchForUnregistration,
                                        QCoreApplication::instance());
    QObject::connect(g.watcher, &QDBusServiceWatcher::serviceUnregistered, QCoreApplication::instance(),
                     [](const QString& name) { OleSvrClientLeft(name); }, Qt::QueuedConnection);
    // It may have left before the watch began.
    if (!Bus().interface()->isServiceRegistered(sender).value())
        QTimer::singleShot(0, QCoreApplication::instance(), ClientGone);
    return OLE_OK;
}

void OleSvrDetach() { ClientGone(); }

void OleSvrClientLeft(const QString& name)
{
    if (!name.isEmpty() && name == g.owner)
        ClientGone();
}

void OleSvrSend(const QDBusMessage& m)
{
    if (sink)
        sink(m);
    else if (g.onBus)
        Bus().send(m);
}

void OleSvrSetSink(std::function<void(const QDBusMessage&)> s) { sink = std::move(s); }

OLESTATUS OleSvrMakeDoc(int how, const std::string& cls, const std::string& name, const std::string& tmpl,
                        DWORD* lhOut)
{
    *lhOut = 0;
    for (auto& [lh, d] : g.docs)
        if (d->usedByClient && !d->revoked)
            return OLE_ERROR_PROTOCOL;   // one document at a time: close the first
    if (how == kOleOpen)
        for (auto& [lh, d] : g.docs)
            if (!d->revoked && d->name == name) {
                d->usedByClient = true;
                *lhOut = lh;
                return OLE_OK;
            }
    OLESERVERVTBL* v = g.server->lpvtbl;
    LHSERVERDOC lh = nextHandle++;
    OLESERVERDOC* doc = nullptr;
    OLESTATUS st = OLE_ERROR_GENERIC;
    if (how == kOleCreate && v->Create)
        st = v->Create(g.server, lh, cls.c_str(), name.c_str(), &doc);
    else if (how == kOleEdit && v->Edit)
        st = v->Edit(g.server, lh, cls.c_str(), name.c_str(), &doc);
    else if (how == kOleOpen && v->Open)
        st = v->Open(g.server, lh, name.c_str(), &doc);
    else if (how == kOleCreateFromTemplate && v->CreateFromTemplate)
        st = v->CreateFromTemplate(g.server, lh, cls.c_str(), name.c_str(), tmpl.c_str(), &doc);
    if (st != OLE_OK)
        return st;
    if (!doc || !doc->lpvtbl)
        return OLE_ERROR_GENERIC;
    auto d = std::make_unique<SvrDoc>();
    d->lh = lh;
    d->name = name;
    d->doc = doc;
    d->usedByClient = true;
    g.docs[lh] = std::move(d);
    *lhOut = lh;
    return OLE_OK;
}

OLESERVERDOC* OleSvrDoc(DWORD lh)
{
    SvrDoc* d = FindDoc(lh);
    return d && !d->revoked ? d->doc : nullptr;
}

OLESTATUS OleSvrGetObject(DWORD lhDoc, const std::string& item, DWORD* objOut)
{
    *objOut = 0;
    SvrDoc* d = FindDoc(lhDoc);
    if (!d || d->revoked)
        return OLE_ERROR_OBJECT;
    d->usedByClient = true;
    // The program keeps one object per document: ask it once per client.
    for (auto& [h, o] : g.objects)
        if (o->doc == lhDoc && !o->released) {
            *objOut = h;
            return OLE_OK;
        }
    if (!d->doc->lpvtbl->GetObject)
        return OLE_ERROR_GENERIC;
    auto o = std::make_unique<SvrObject>();
    o->handle = nextHandle++;
    o->doc = lhDoc;
    o->client.base.lpvtbl = &forwardVtbl;
    o->client.object = o->handle;
    OLEOBJECT* obj = nullptr;
    OLESTATUS st = d->doc->lpvtbl->GetObject(d->doc, item.c_str(), &obj, &o->client.base);
    if (st != OLE_OK)
        return st;
    if (!obj || !obj->lpvtbl)
        return OLE_ERROR_GENERIC;
    o->obj = obj;
    *objOut = o->handle;
    g.objects[o->handle] = std::move(o);
    return OLE_OK;
}

OLEOBJECT* OleSvrObject(DWORD h)
{
    SvrObject* o = FindObject(h);
    return o && !o->released ? o->obj : nullptr;
}

OLESTATUS OleSvrAdvise(DWORD h, const QStringList& formats)
{
    SvrObject* o = FindObject(h);
    if (!o || o->released)
        return OLE_ERROR_OBJECT;
    if (formats.size() > 16)
        return OLE_ERROR_SIZE;
    for (const QString& f : formats)
        if (f.isEmpty() || f.size() > kOleMaxFormatName)
            return OLE_ERROR_FORMAT;
    o->advise = formats;
    return OLE_OK;
}

OLESTATUS OleSvrReleaseObject(DWORD h)
{
    SvrObject* o = FindObject(h);
    if (!o || o->released)
        return OLE_ERROR_OBJECT;
    ReleaseObject(o, false);
    return OLE_OK;
}

OLESERVER* OleSvrServer() { return g.registered && !g.revoked ? g.server : nullptr; }

bool OleSvrBlocked() { return g.blocked; }

namespace {

// What a call holds on to while it waits: its blocks and names. Anything else it may carry
// is counted by the bus's own bound on a message, not here.
qsizetype CallBytes(const QDBusMessage& m)
{
    qsizetype n = 0;
    for (const QVariant& v : m.arguments())
        if (v.metaType().id() == QMetaType::QByteArray)
            n += v.toByteArray().size();
        else if (v.metaType().id() == QMetaType::QString)
            n += v.toString().size() * 2;
        else if (v.metaType().id() == QMetaType::QStringList)
            for (const QString& s : v.toStringList())
                n += s.size() * 2;
    return n;
}

QDBusMessage TakeQueued()
{
    QDBusMessage m = g.queue.front();
    g.queue.pop_front();
    g.queuedBytes -= CallBytes(m);
    return m;
}

}  // namespace

bool OleSvrQueue(const QDBusMessage& m)
{
    qsizetype bytes = CallBytes(m);
    if (g.queue.size() >= kMaxQueued || g.queuedBytes + bytes > kMaxQueuedBytes)
        return false;
    g.queue.push_back(m);
    g.queuedBytes += bytes;
    return true;
}

int OleSvrMaxSmallBlock() { return kMaxSmallBlock; }

// ---- The library's calls ----

OLESTATUS OleRegisterServer(LPCSTR className, OLESERVER* server, LHSERVER* lhServer, HINSTANCE, WORD)
{
    if (!className || !*className || !server || !server->lpvtbl || !lhServer)
        return OLE_ERROR_GENERIC;
    // One server per program; in tests each test is a fresh start of the program.
    if (g.registered && !g.revoked && !Win16InTestMode())
        return OLE_ERROR_CLASS;
    g = Server{};
    later.clear();      // a fresh start in tests: the layer forgot its timers
    laterTimer = 0;
    g.registered = true;
    g.lh = nextHandle++;
    g.className = className;
    g.server = server;
    QString tag;
    if (const char* token = std::getenv(WIN16_OLE_TOKEN_ENV)) {
        tag = QString::fromLatin1(token);
        unsetenv(WIN16_OLE_TOKEN_ENV);   // not for the programs this one starts
        g.launched = !Win16OleBusName(className, tag).isEmpty();
    }
    if (!g.launched)
        tag = QStringLiteral("p") + QString::number(getpid());
    if (BusAvailable() && Bus().isConnected()) {
        QString name = Win16OleBusName(className, tag);
        if (OleSvrListen(name)) {
            g.busName = name;
            g.onBus = true;
        }
    }
    *lhServer = g.lh;
    return OLE_OK;
}

OLESTATUS OleRevokeServer(LHSERVER lhServer)
{
    if (!g.registered || lhServer != g.lh)
        return OLE_ERROR_HANDLE;
    if (g.revoked)
        return g.pendingReleases ? OLE_WAIT_FOR_RELEASE : OLE_OK;
    g.revoked = true;
    g.exitWhenDone = false;
    std::vector<DWORD> open;
    for (auto& [lh, d] : g.docs)
        if (!d->revoked)
            open.push_back(lh);
    for (DWORD lh : open)
        if (SvrDoc* d = FindDoc(lh); d && !d->revoked)
            RevokeDoc(d);
    StopListening();
    // Queued calls are answered: the server is gone.
    AnswerQueued(OLE_ERROR_NOT_OPEN);
    g.blocked = false;
    g.owner.clear();
    if (g.pendingReleases) {
        g.releaseWhenDone = true;
        return OLE_WAIT_FOR_RELEASE;
    }
    g.releaseWhenDone = false;
    g.server->lpvtbl->Release(g.server);
    return OLE_OK;
}

OLESTATUS OleRegisterServerDoc(LHSERVER lhServer, LPCSTR docName, OLESERVERDOC* doc, LHSERVERDOC* lhDoc)
{
    if (!g.registered || g.revoked || lhServer != g.lh)
        return OLE_ERROR_HANDLE;
    if (!doc || !doc->lpvtbl || !lhDoc)
        return OLE_ERROR_GENERIC;
    auto d = std::make_unique<SvrDoc>();
    d->lh = nextHandle++;
    d->name = docName ? docName : "";
    d->doc = doc;
    *lhDoc = d->lh;
    g.docs[d->lh] = std::move(d);
    return OLE_OK;
}

OLESTATUS OleRevokeServerDoc(LHSERVERDOC lhDoc)
{
    SvrDoc* d = FindDoc(lhDoc);
    if (!d)
        return OLE_ERROR_HANDLE;
    if (d->revoked)
        return OLE_WAIT_FOR_RELEASE;   // its release is on the way
    return RevokeDoc(d);
}

OLESTATUS OleRenameServerDoc(LHSERVERDOC lhDoc, LPCSTR newName)
{
    SvrDoc* d = FindDoc(lhDoc);
    if (!d || d->revoked)
        return OLE_ERROR_HANDLE;
    d->name = newName ? newName : "";
    for (auto& [h, o] : g.objects)
        if (o->doc == lhDoc && !o->released)
            SendNotify(o.get(), OLE_RENAMED);
    return OLE_OK;
}

OLESTATUS OleSavedServerDoc(LHSERVERDOC lhDoc)
{
    SvrDoc* d = FindDoc(lhDoc);
    if (!d || d->revoked)
        return OLE_ERROR_HANDLE;
    std::vector<DWORD> held;
    for (auto& [h, o] : g.objects)
        if (o->doc == lhDoc && !o->released)
            held.push_back(h);
    for (DWORD h : held)
        if (SvrObject* o = FindObject(h); o && !o->released) {
            o->changedPending = false;
            SendData(o);
            SendNotify(o, OLE_SAVED);
        }
    return OLE_OK;
}

OLESTATUS OleRevertServerDoc(LHSERVERDOC lhDoc)
{
    SvrDoc* d = FindDoc(lhDoc);
    return d && !d->revoked ? OLE_OK : OLE_ERROR_HANDLE;
}

OLESTATUS OleBlockServer(LHSERVER lhServer)
{
    if (!g.registered || lhServer != g.lh)
        return OLE_ERROR_HANDLE;
    g.blocked = true;
    return OLE_OK;
}

OLESTATUS OleUnblockServer(LHSERVER lhServer, BOOL* request)
{
    if (!g.registered || lhServer != g.lh || !request)
        return OLE_ERROR_HANDLE;
    if (!g.queue.empty())
        OleSvrHandle(TakeQueued());
    *request = !g.queue.empty();
    if (g.queue.empty())
        g.blocked = false;
    return OLE_OK;
}

OLESTATUS OleRevokeObject(OLECLIENT* client)
{
    for (auto& [h, o] : g.objects)
        if (&o->client.base == client) {
            if (o->released)
                return OLE_OK;
            ReleaseObject(o.get(), true);
            return OLE_OK;
        }
    return OLE_ERROR_OBJECT;
}

void OleSvrWakeProgram()
{
    PostMessage(0, WM_NULL, 0, 0);
}
