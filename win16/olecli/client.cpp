// The client side of the embedding library. Each object has a server program of its own,
// started by the library with a fresh token that the server's bus name carries: the client
// then talks to that name's owner, checked to be the process it started, and to nothing else.
// What comes back from the server is checked like everything else that crosses the bus.
#include "win16/kernel/kernel_internal.h"
#include "win16/olesvr/wire.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <vector>
#include <unistd.h>

namespace {

// One record per started server process, shared through shared_ptr by every object made on it.
// objects counts the live objects; OleDelete drops the connection when it reaches 0. Once gone is
// set, Call answers OLE_ERROR_TERMINATE without touching the bus.
struct Connection {
    QString service;     // the server's unique name
    qint64 pid = 0;
    int objects = 0;
    bool gone = false;
    QDBusServiceWatcher* watcher = nullptr;
};

// Data that the server pushed, or that ObjGetData returned for a kept format. w and h are the
// picture's extents, handed back as xExt and yExt.
struct Cached {
    QByteArray bytes;
    int w = 0, h = 0;
    bool fresh = false;   // came with the last notification, nothing asked of the server since
};

// doc and obj are the server's handles, and every call about this object passes one of them first.
// open becomes false when the server releases the object or after OleClose. releaseError is what
// OleQueryReleaseError reports.
struct CliObject {
    OLEOBJECT base{nullptr};   // first: the OLEOBJECT* the container holds is this record
    OLECLIENT* client = nullptr;
    std::shared_ptr<Connection> conn;
    DWORD doc = 0, obj = 0;
    bool open = false;
    OLESTATUS releaseError = OLE_OK;
    std::map<QString, Cached> cache;
    // A link's own record (class, document): the library keeps it, and follows the document
    // when its server renames it (Save As).
    QString linkClass, linkDocument;
};

// Every object created and not yet deleted. Find and FindByHandle search it in order, so a pointer
// the container passes in is only used if it is listed here.
std::vector<CliObject*> live;
// Only these formats are cached, both from pushed Data messages and from ObjGetData answers, and
// ObjAdvise asks the server to push exactly these.
const QStringList kKept = {QStringLiteral("Native"), QStringLiteral("METAFILEPICT"), QStringLiteral("BITMAP")};

QDBusConnection Bus() { return QDBusConnection::sessionBus(); }

CliObject* Find(OLEOBJECT* object)
{
    for (CliObject* o : live)
        if (&o->base == object)
            return o;
    return nullptr;
}

// Matching on the sender's unique bus name as well as the handle means a message from another peer
// that carries a valid handle is ignored.
CliObject* FindByHandle(const QString& service, uint handle)
{
    for (CliObject* o : live)
        if (o->conn->service == service && o->obj == handle)
            return o;
    return nullptr;
}

void Notify(CliObject* o, OLE_NOTIFICATION n)
{
    if (o->client && o->client->lpvtbl && o->client->lpvtbl->CallBack)
        o->client->lpvtbl->CallBack(o->client, n, &o->base);
}

// The server let go of the object: by its own close, or by ending.
void Released(CliObject* o, OLESTATUS why)
{
    // The container sees at most one OLE_RELEASE per object. A second release, or one arriving
    // after OleClose, finds open already false and does nothing.
    if (!o->open)
        return;
    o->open = false;
    o->releaseError = why;
    Notify(o, OLE_RELEASE);
}

void ServerGone(const QString& service)
{
    // Collects the objects first, because Released calls into the container, which may call
    // OleDelete and erase entries from live in the middle of the loop.
    std::vector<CliObject*> held;
    for (CliObject* o : live)
        if (o->conn->service == service) {
            o->conn->gone = true;
            held.push_back(o);
        }
    for (CliObject* o : held)
        if (std::find(live.begin(), live.end(), o) != live.end())   // a callback may delete
            Released(o, OLE_ERROR_TERMINATE);
}

void Incoming(const QDBusMessage& m)
{
    QVariantList a = m.arguments();
    CliObject* o = a.isEmpty() ? nullptr : FindByHandle(m.service(), a[0].toUInt());
    if (!o)
        return;   // not from one of our servers, or about an object we no longer have
    // The arguments are the object handle, format, bytes, width and height. The data is stored
    // only for a kept format within kOleMaxData, and it is marked fresh.
    if (m.member() == QLatin1String("Data") && m.signature() == QLatin1String("usayii")) {
        QString format = a[1].toString();
        if (kKept.contains(format) && a[2].toByteArray().size() <= kOleMaxData)
            o->cache[format] = Cached{a[2].toByteArray(), a[3].toInt(), a[4].toInt(), true};
    } else if (m.member() == QLatin1String("Notify") && m.signature() == QLatin1String("uus")) {
        uint n = a[1].toUInt();
        QString name = a[2].toString();
        // Only a link records a document name, so a rename updates links alone, and only with a
        // non-empty name of at most kOleMaxName.
        if (n == OLE_RENAMED && !o->linkDocument.isEmpty() && !name.isEmpty() && name.size() <= kOleMaxName)
            o->linkDocument = name;
        // Only these four notifications reach the container, and only while the object is open.
        // Any other number is dropped.
        if (n == OLE_CHANGED || n == OLE_SAVED || n == OLE_CLOSED || n == OLE_RENAMED)
            if (o->open)
                Notify(o, OLE_NOTIFICATION(n));
    } else if (m.member() == QLatin1String("Released") && m.signature() == QLatin1String("uu")) {
        // A release the server starts leaves OLE_OK as the release error, unlike ServerGone, which
        // leaves OLE_ERROR_TERMINATE.
        Released(o, OLE_OK);
    }
}

class ClientObject : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override
    {
        // Returning false for other messages leaves them to the bus library. Queueing the work
        // makes Incoming run later from the application's event loop, not inside the bus dispatch.
        if (message.type() != QDBusMessage::MethodCallMessage ||
            message.interface() != QLatin1String(WIN16_OLE_INTERFACE))
            return false;
        // Notifications reach the container while it pumps its message loop.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [message] { Incoming(message); },
                                  Qt::QueuedConnection);
        return true;
    }
};

// The object is registered once per process. Without an application object or a connected session
// bus nothing is kept, so a later call tries again.
bool Listen()
{
    static ClientObject* object = nullptr;
    if (object)
        return true;
    if (!QCoreApplication::instance() || !Bus().isConnected())
        return false;
    object = new ClientObject;
    if (!Bus().registerVirtualObject(QStringLiteral(WIN16_OLE_CLIENT_PATH), object)) {
        delete object;
        object = nullptr;
        return false;
    }
    return true;
}

int CallMs() { return Win16OleTimeoutMs(10000); }
int LaunchMs() { return Win16OleTimeoutMs(30000); }

// One call to the server: its status, and the answer's other values (of the given types) in out.
OLESTATUS Call(Connection* c, const char* member, const QVariantList& args, const char* answer = "",
               QVariantList* out = nullptr)
{
    if (c->gone)
        return OLE_ERROR_TERMINATE;
    QDBusMessage m = QDBusMessage::createMethodCall(c->service, QStringLiteral(WIN16_OLE_SERVER_PATH),
                                                    QStringLiteral(WIN16_OLE_INTERFACE), QString::fromLatin1(member));
    m.setArguments(args);
    // The bus is not allowed to start anything for the name: only the process started in Launch
    // may answer.
    m.setAutoStartService(false);
    QDBusMessage r = Bus().call(m, QDBus::Block, CallMs());
    if (r.type() == QDBusMessage::ErrorMessage) {
        QString e = r.errorName();
        // On a timeout, a server process that no longer exists (signal 0 gives ESRCH) marks the
        // connection gone. A live but silent one is only a communication error.
        if (e == QLatin1String("org.freedesktop.DBus.Error.NoReply") ||
            e == QLatin1String("org.freedesktop.DBus.Error.Timeout")) {
            if (c->pid > 0 && kill(pid_t(c->pid), 0) != 0 && errno == ESRCH) {
                c->gone = true;
                return OLE_ERROR_TERMINATE;
            }
            return OLE_ERROR_COMM;
        }
        if (e == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
            e == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner") ||
            e == QLatin1String("org.freedesktop.DBus.Error.Disconnected")) {
            c->gone = true;
            return OLE_ERROR_TERMINATE;
        }
        return OLE_ERROR_PROTOCOL;
    }
    QVariantList a = r.arguments();
    // Every answer starts with a uint status. A value above 0xFFFF cannot be an OLESTATUS and
    // counts as a protocol error.
    if (a.isEmpty() || r.signature().left(1) != QLatin1String("u"))
        return OLE_ERROR_PROTOCOL;
    uint status = a[0].toUInt();
    if (status > 0xFFFF)
        return OLE_ERROR_PROTOCOL;
    // A failure status is returned as it stands, without checking the rest of the answer.
    if (status != OLE_OK)
        return OLESTATUS(status);
    // On success the signature must be exactly "u" plus answer; for example, answer "ayii" needs
    // "uayii". That is why callers index out without checking its length.
    if (r.signature() != QLatin1String("u") + QLatin1String(answer))
        return OLE_ERROR_PROTOCOL;
    if (out)
        *out = a.mid(1);
    return OLE_OK;
}

// The Detach result is ignored. The watcher is freed through deleteLater, so a queued
// unregistration signal from it does not meet a deleted object.
void Drop(const std::shared_ptr<Connection>& c)
{
    if (!c->gone)
        Call(c.get(), "Detach", {});
    if (c->watcher) {
        c->watcher->deleteLater();
        c->watcher = nullptr;
    }
}

bool ServerProgram(LPCSTR className, std::string* path)
{
    // The server program is the value of class\protocol\StdFileEditing\server under
    // HKEY_CLASSES_ROOT. An empty value counts as no server.
    std::string key = std::string(className) + "\\protocol\\StdFileEditing\\server";
    char value[1024];
    LONG cb = sizeof value;
    if (RegQueryValue(HKEY_CLASSES_ROOT, key.c_str(), value, &cb) != ERROR_SUCCESS || !value[0])
        return false;
    *path = value;
    return true;
}

// Starts the class's server for this client alone and attaches to it.
OLESTATUS Launch(LPCSTR className, const QStringList& extra, std::shared_ptr<Connection>* out)
{
    if (!className || !*className || lstrlen(className) > kOleMaxName)
        return OLE_ERROR_CLASS;
    std::string program;
    if (!ServerProgram(className, &program))
        return OLE_ERROR_CLASS;
    if (!Listen())
        return OLE_ERROR_COMM;
    // The token is 64 random bits in hex followed by this process's id in hex, cut to 32
    // characters. The server gets it in its environment, and the bus name built from it is what
    // the loop below waits for.
    QString token = QString::number(QRandomGenerator::system()->generate64(), 16) +
                    QString::number(QCoreApplication::applicationPid(), 16);
    token = token.left(32);
    QString name = Win16OleBusName(className, token);
    QProcess p;
    p.setProgram(QString::fromStdString(Win16HostFileName(program.c_str())));
    p.setArguments(QStringList{QStringLiteral("-Embedding")} + extra);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral(WIN16_OLE_TOKEN_ENV), token);
    p.setProcessEnvironment(env);
    p.setStandardInputFile(QProcess::nullDevice());
    qint64 pid = 0;
    if (name.isEmpty() || !p.startDetached(&pid) || pid <= 0)
        return OLE_ERROR_LAUNCH;
    auto c = std::make_shared<Connection>();
    c->pid = pid;
    // Wait for that very process to claim the token's name.
    QDBusConnectionInterface* bus = Bus().interface();
    // Polls every 20 ms. It succeeds only when the name's owner has the pid that startDetached
    // returned, and it fails at once if the process has ended.
    for (int waited = 0;; waited += 20) {
        QDBusReply<QString> owner = bus->serviceOwner(name);
        if (owner.isValid() && !owner.value().isEmpty()) {
            QDBusReply<uint> ownerPid = bus->servicePid(owner.value());
            if (!ownerPid.isValid() || qint64(ownerPid.value()) != pid)
                return OLE_ERROR_LAUNCH;   // someone else took the name: not our server
            c->service = owner.value();
            break;
        }
        if (kill(pid_t(pid), 0) != 0 && errno == ESRCH)
            return OLE_ERROR_LAUNCH;   // it ended without registering
        if (waited >= LaunchMs()) {
            kill(pid_t(pid), SIGTERM);   // it will never be ours: do not leave it behind
            return OLE_ERROR_LAUNCH;
        }
        usleep(20000);
    }
    // The watcher and its connected handler outlive this call. service is captured by value
    // because the Connection may be gone when the queued signal arrives.
    c->watcher = new QDBusServiceWatcher(c->service, Bus(), QDBusServiceWatcher::WatchForUnregistration,
                                         QCoreApplication::instance());
    QString service = c->service;
    QObject::connect(c->watcher, &QDBusServiceWatcher::serviceUnregistered, QCoreApplication::instance(),
                     [service](const QString&) { ServerGone(service); }, Qt::QueuedConnection);
    // If Attach fails, Drop sends Detach and removes the watcher before the status is returned.
    OLESTATUS st = Call(c.get(), "Attach", {});
    if (st != OLE_OK) {
        Drop(c);
        return st;
    }
    *out = c;
    return OLE_OK;
}

QString Text(LPCSTR s) { return Win16ToUnicode(s ? s : ""); }

// The object after its document is there: the object itself, and the data it keeps.
OLESTATUS Finish(const std::shared_ptr<Connection>& c, OLECLIENT* client, DWORD doc, OLEOBJECT** object,
                 const std::function<OLESTATUS(CliObject*)>& then = {})
{
    QVariantList out;
    // An empty item name asks for the object of the whole document; the answer is its handle.
    OLESTATUS st = Call(c.get(), "DocGetObject", {uint(doc), QString()}, "u", &out);
    if (st != OLE_OK)
        return st;
    auto o = std::make_unique<CliObject>();
    o->client = client;
    o->conn = c;
    o->doc = doc;
    o->obj = out[0].toUInt();
    o->open = true;
    // then runs before the object joins live. If it fails, the unique_ptr frees the record and
    // Make drops the connection.
    if (then && (st = then(o.get())) != OLE_OK)
        return st;
    // The advise result is ignored: without it, OleGetData simply asks the server each time.
    Call(c.get(), "ObjAdvise", {uint(o->obj), kKept}, "");
    c->objects++;
    live.push_back(o.get());
    *object = &o.release()->base;
    return OLE_OK;
}

OLESTATUS Make(LPCSTR className, OLECLIENT* client, OLEOBJECT** object, const QStringList& extra,
               const std::function<OLESTATUS(Connection*, DWORD*)>& document,
               const std::function<OLESTATUS(CliObject*)>& then = {})
{
    // A null out pointer is refused before any server is started.
    if (!object)
        return OLE_ERROR_GENERIC;
    *object = nullptr;
    std::shared_ptr<Connection> c;
    OLESTATUS st = Launch(className, extra, &c);
    if (st != OLE_OK)
        return st;
    DWORD doc = 0;
    if ((st = document(c.get(), &doc)) == OLE_OK)
        st = Finish(c, client, doc, object, then);
    if (st != OLE_OK)
        Drop(c);   // the server ends once its client has left
    return st;
}

OLESTATUS NewDoc(Connection* c, const char* member, const QVariantList& args, DWORD* doc)
{
    QVariantList out;
    OLESTATUS st = Call(c, member, args, "u", &out);
    if (st == OLE_OK)
        *doc = out[0].toUInt();
    return st;
}

// A call about an open object; what the client changes makes its kept data stale.
OLESTATUS ObjCall(OLEOBJECT* object, const char* member, QVariantList args, const char* answer = "",
                  QVariantList* out = nullptr, bool onDoc = false, bool changes = true)
{
    CliObject* o = Find(object);
    if (!o)
        return OLE_ERROR_OBJECT;
    if (!o->open)
        return o->conn->gone ? OLE_ERROR_TERMINATE : OLE_ERROR_NOT_OPEN;
    // The first argument is the document handle when onDoc is set, otherwise the object handle.
    args.prepend(uint(onDoc ? o->doc : o->obj));
    // Marking every cached format stale makes the next OleGetData ask the server, until the server
    // pushes data again.
    if (changes)
        for (auto& [f, cached] : o->cache)
            cached.fresh = false;
    return Call(o->conn.get(), member, args, answer, out);
}

QByteArray Bytes(const void* p, DWORD size)
{
    // A null pointer or an oversize block becomes empty data rather than an error, which is what
    // the setters below then send.
    if (!p || size > DWORD(kOleMaxData))
        return {};
    return QByteArray(static_cast<const char*>(p), int(size));
}

// Data handed to the container in a global block of its own, with the picture's extents.
OLESTATUS Hand(const QByteArray& bytes, int w, int h, HGLOBAL* data, INT16* xExt, INT16* yExt)
{
    // At least one byte is allocated, so empty data still gets a block. The extents are clamped to
    // 16 bits, so a width of 40000 becomes 32767.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, DWORD(std::max<qsizetype>(bytes.size(), 1)));
    void* p = block ? GlobalLock(block) : nullptr;
    if (!p) {
        if (block)
            GlobalFree(block);
        return OLE_ERROR_MEMORY;
    }
    std::memcpy(p, bytes.constData(), size_t(bytes.size()));
    GlobalUnlock(block);
    *data = block;
    if (xExt)
        *xExt = INT16(std::clamp(w, -32768, 32767));
    if (yExt)
        *yExt = INT16(std::clamp(h, -32768, 32767));
    return OLE_OK;
}

QVariantList RectArgs(const RECT* r)
{
    return {int(r->left), int(r->top), int(r->right), int(r->bottom)};
}

}  // namespace

OLESTATUS OleCreate(LPCSTR className, OLECLIENT* client, LPCSTR clientName, LPCSTR objectName, OLEOBJECT** object)
{
    return Make(className, client, object, {}, [&](Connection* c, DWORD* doc) {
        OLESTATUS st = NewDoc(c, "Create", {Text(className), Text(objectName)}, doc);
        if (st == OLE_OK)
            st = Call(c, "DocSetHostNames", {uint(*doc), Text(clientName), Text(objectName)});
        return st;
    });
}

// Native data is required here. It is set on the object after the Edit document exists, and the
// host names follow it.
OLESTATUS OleCreateFromNative(LPCSTR className, OLECLIENT* client, LPCSTR clientName, LPCSTR objectName,
                              const void* native, DWORD size, OLEOBJECT** object)
{
    if (!native || size > DWORD(kOleMaxData))
        return OLE_ERROR_SIZE;
    QByteArray bytes = Bytes(native, size);
    return Make(
        className, client, object, {},
        [&](Connection* c, DWORD* doc) { return NewDoc(c, "Edit", {Text(className), Text(objectName)}, doc); },
        [&](CliObject* o) {
            OLESTATUS st = Call(o->conn.get(), "ObjSetData", {uint(o->obj), QStringLiteral("Native"), bytes});
            if (st == OLE_OK)
                st = Call(o->conn.get(), "DocSetHostNames", {uint(o->doc), Text(clientName), Text(objectName)});
            return st;
        });
}

OLESTATUS OleCreateLinkToFile(LPCSTR className, OLECLIENT* client, LPCSTR path, OLEOBJECT** object)
{
    if (!path || !*path || lstrlen(path) > kOleMaxName)
        return OLE_ERROR_NAME;
    QString file = QString::fromStdString(Win16HostFileName(path));
    // The link's file goes to the server twice: as a host file name on its command line, and as
    // the program's name in the Open call.
    return Make(
        className, client, object, {file}, [&](Connection* c, DWORD* doc) { return NewDoc(c, "Open", {Text(path)}, doc); },
        [&](CliObject* o) {
            o->linkClass = Text(className);
            o->linkDocument = Text(path);
            return OLE_OK;
        });
}

OLESTATUS OleActivate(OLEOBJECT* object, UINT verb, BOOL show, BOOL takeFocus)
{
    return ObjCall(object, "ObjDoVerb", {uint(verb), bool(show), bool(takeFocus)});
}

OLESTATUS OleShow(OLEOBJECT* object, BOOL takeFocus)
{
    return ObjCall(object, "ObjShow", {bool(takeFocus)});
}

OLESTATUS OleEnumFormatNames(OLEOBJECT* object, LPSTR names, UINT cbNames)
{
    QVariantList out;
    // changes is false, so listing formats leaves cached data fresh.
    OLESTATUS st = ObjCall(object, "ObjEnumFormats", {}, "as", &out, false, false);
    if (st != OLE_OK)
        return st;
    QByteArray list;
    for (const QString& n : out[0].toStringList())
        list += Win16FromUnicode(n) + '\0';
    // Each name is terminated, then one more terminator ends the list. For example, Native and
    // METAFILEPICT give 7 + 13 + 1 = 21 bytes, and the whole list must fit in cbNames.
    list += '\0';
    if (!names || UINT(list.size()) > cbNames)
        return OLE_ERROR_SIZE;
    std::memcpy(names, list.constData(), size_t(list.size()));
    return OLE_OK;
}

OLESTATUS OleGetData(OLEOBJECT* object, LPCSTR format, HGLOBAL* data, INT16* xExt, INT16* yExt)
{
    CliObject* o = Find(object);
    if (!o)
        return OLE_ERROR_OBJECT;
    if (!data || !format)
        return OLE_ERROR_GENERIC;
    *data = 0;
    QString name = Text(format);
    Cached got;
    // A link's class and document are the library's own: "class\0document\0item\0\0".
    if (!o->linkDocument.isEmpty() && (name == QLatin1String("ObjectLink") || name == QLatin1String("OwnerLink"))) {
        // The link formats are answered locally with an empty item. For example, class "Cls" and
        // document "x.doc" give "Cls\0x.doc\0\0\0".
        QByteArray link = Win16FromUnicode(o->linkClass) + '\0' + Win16FromUnicode(o->linkDocument) + '\0' + '\0' + '\0';
        return Hand(link, 0, 0, data, xExt, yExt);
    }
    auto kept = o->cache.find(name);
    OLESTATUS st = OLE_ERROR_NOT_OPEN;
    // Cached data is used when it was pushed since the last changing call, or when the object is
    // closed and this is the last data the server sent.
    if (kept != o->cache.end() && (kept->second.fresh || !o->open)) {
        got = kept->second;
        st = OLE_OK;
    } else if (o->open) {
        QVariantList out;
        // changes is false so the other cached formats stay fresh. The answer is stored not fresh,
        // so the next request asks the server again unless data is pushed first.
        st = ObjCall(object, "ObjGetData", {name}, "ayii", &out, false, false);
        if (st == OLE_OK) {
            got = Cached{out[0].toByteArray(), out[1].toInt(), out[2].toInt(), false};
            if (kKept.contains(name))
                o->cache[name] = got;
        } else if (kept != o->cache.end() && !o->open) {
            got = kept->second;   // the server let go meanwhile: what it sent last
            st = OLE_OK;
        }
    } else if (o->conn->gone) {
        st = OLE_ERROR_TERMINATE;
    }
    if (st != OLE_OK)
        return st;
    return Hand(got.bytes, got.w, got.h, data, xExt, yExt);
}

OLESTATUS OleSetData(OLEOBJECT* object, LPCSTR format, const void* data, DWORD size)
{
    // Null data is allowed only with size 0.
    if (!format || (!data && size) || size > DWORD(kOleMaxData))
        return OLE_ERROR_SIZE;
    return ObjCall(object, "ObjSetData", {Text(format), Bytes(data, size)});
}

OLESTATUS OleSetHostNames(OLEOBJECT* object, LPCSTR clientName, LPCSTR objectName)
{
    return ObjCall(object, "DocSetHostNames", {Text(clientName), Text(objectName)}, "", nullptr, true);
}

OLESTATUS OleSetDocDimensions(OLEOBJECT* object, const RECT* rect)
{
    if (!rect)
        return OLE_ERROR_GENERIC;
    return ObjCall(object, "DocSetDimensions", RectArgs(rect), "", nullptr, true);
}

OLESTATUS OleSetBounds(OLEOBJECT* object, const RECT* rect)
{
    if (!rect)
        return OLE_ERROR_GENERIC;
    return ObjCall(object, "ObjSetBounds", RectArgs(rect));
}

OLESTATUS OleSetTargetDevice(OLEOBJECT* object, const void* device, DWORD size)
{
    return ObjCall(object, "ObjSetTargetDevice", {Bytes(device, size)});
}

OLESTATUS OleSetColorScheme(OLEOBJECT* object, const void* palette, DWORD size)
{
    return ObjCall(object, "DocSetColorScheme", {Bytes(palette, size)}, "", nullptr, true);
}

OLESTATUS OleSetObjectColorScheme(OLEOBJECT* object, const void* palette, DWORD size)
{
    return ObjCall(object, "ObjSetColorScheme", {Bytes(palette, size)});
}

OLESTATUS OleExecute(OLEOBJECT* object, const void* commands, DWORD size)
{
    return ObjCall(object, "DocExecute", {Bytes(commands, size)}, "", nullptr, true);
}

OLESTATUS OleQueryProtocol(OLEOBJECT* object, LPCSTR protocol)
{
    return ObjCall(object, "ObjQueryProtocol", {Text(protocol)}, "", nullptr, false, false);
}

OLESTATUS OleUpdate(OLEOBJECT* object)
{
    return ObjCall(object, "DocSave", {}, "", nullptr, true);
}

OLESTATUS OleClose(OLEOBJECT* object)
{
    // changes is false, so the cached data stays available to OleGetData after the close.
    OLESTATUS st = ObjCall(object, "DocClose", {}, "", nullptr, true, false);
    if (st == OLE_OK)
        if (CliObject* o = Find(object)) {
            o->open = false;   // its release is ours: no OLE_RELEASE for it
            o->releaseError = OLE_OK;
        }
    return st;
}

OLESTATUS OleDelete(OLEOBJECT* object)
{
    CliObject* o = Find(object);
    if (!o)
        return OLE_ERROR_OBJECT;
    // The object leaves live first, so no incoming message or callback can find it. The unique_ptr
    // frees it when the function returns.
    std::erase(live, o);
    std::unique_ptr<CliObject> owned(o);
    // The release is sent only while the object is open and its server is alive. The connection is
    // detached once its last object is deleted.
    if (o->open && !o->conn->gone)
        Call(o->conn.get(), "ObjRelease", {uint(o->obj)});
    if (--o->conn->objects == 0)
        Drop(o->conn);
    return OLE_OK;
}

OLESTATUS OleQueryOpen(OLEOBJECT* object)
{
    CliObject* o = Find(object);
    if (!o)
        return OLE_ERROR_OBJECT;
    return o->open ? OLE_OK : OLE_ERROR_NOT_OPEN;
}

// After OleClose this is OLE_OK. It is OLE_ERROR_TERMINATE when the server process ended, and
// OLE_OK when the server released the object itself.
OLESTATUS OleQueryReleaseError(OLEOBJECT* object)
{
    CliObject* o = Find(object);
    return o ? o->releaseError : OLESTATUS(OLE_ERROR_OBJECT);
}

DWORD OleQueryServerProcess(OLEOBJECT* object)
{
    CliObject* o = Find(object);
    // An object not in live gives 0.
    return o ? DWORD(o->conn->pid) : 0;
}

LPCSTR OleStatusText(OLESTATUS status)
{
    switch (status) {
    case OLE_OK: return "done";
    case OLE_WAIT_FOR_RELEASE: return "the server is still releasing the object";
    case OLE_BUSY: return "the server is busy with another client";
    case OLE_ERROR_MEMORY: return "the server is out of memory or could not make the data";
    case OLE_ERROR_FORMAT: return "the object has no data in that format";
    case OLE_ERROR_OBJECT: return "no such object: it has been deleted or closed";
    case OLE_ERROR_PROTOCOL: return "the call came out of order or was malformed";
    case OLE_ERROR_CLASS: return "the class is not registered, or names no server program";
    case OLE_ERROR_PALETTE: return "the server does not take colour palettes";
    case OLE_ERROR_SIZE: return "data, name or size out of bounds";
    case OLE_ERROR_NAME: return "a name is too long or malformed";
    case OLE_ERROR_TEMPLATE: return "the server cannot read the template";
    case OLE_ERROR_NEW: return "the server cannot make a new document";
    case OLE_ERROR_EDIT: return "the server cannot edit the object";
    case OLE_ERROR_OPEN: return "the server cannot open the document";
    case OLE_ERROR_NOT_OPEN: return "the server has closed the object";
    case OLE_ERROR_LAUNCH: return "the server program could not be started, or did not register in time";
    case OLE_ERROR_COMM: return "the server did not answer in time, or the session bus failed";
    case OLE_ERROR_TERMINATE: return "the server ended while the object was open";
    case OLE_ERROR_COMMAND: return "the server does not take commands";
    case OLE_ERROR_DOVERB: return "the object has no such verb";
    // Any status without a text of its own gets this general one.
    default: return "the embedding call failed";
    }
}
