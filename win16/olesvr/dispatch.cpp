// The server's end of the bus: one object that takes the calls of the interface, checks
// every argument (all of it comes from another program) and carries the call out from the
// program's message loop. Every answer begins with an OLESTATUS.
#include "win16/olesvr/olesvr_internal.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QDBusVirtualObject>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace {

// One object registered at the server path answers every method call on it. It marks the reply as
// delayed, so the bus sends no automatic answer, and queues OleSvrArrived on the application
// object; the real reply goes out later through OleSvrSend. Other message kinds are declined, and
// introspection describes nothing.
class ServerObject : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override
    {
        if (message.type() != QDBusMessage::MethodCallMessage)
            return false;
        message.setDelayedReply(true);
        // Whatever thread the bus hands it in, the call runs when the program pumps its loop.
        QMetaObject::invokeMethod(QCoreApplication::instance(),
                                  [message] { OleSvrArrived(message, message.service()); }, Qt::QueuedConnection);
        return true;
    }
};

// Created on the first OleSvrListen and reused by any later call.
ServerObject* serverObject = nullptr;

// The status always comes first, as uint, ahead of the call's other values; a successful
// ObjGetData, for example, replies with the status, the bytes, the width and the height.
void Answer(const QDBusMessage& m, OLESTATUS status, QVariantList more = {})
{
    more.prepend(uint(status));
    OleSvrSend(m.createReply(more));
}

// One row of the call table: the member name, the exact argument signature it must arrive with,
// and the handler. The failed values keep the reply the same shape when the status is not OLE_OK,
// e.g. {0u} in place of a handle.
struct Call {
    const char* member;
    const char* signature;
    QVariantList failed;   // the answer's other values when the status is not OLE_OK
    std::function<OLESTATUS(const QVariantList& args, QVariantList* out)> run;
};

// Converts a bus string into the program's name form, refusing it when Win16OleNameFromBus fails
// for it, such as a name longer than max.
bool Name(const QVariant& v, std::string* out, int max = kOleMaxName)
{
    return Win16OleNameFromBus(v.toString(), max, out);
}

bool Small(const QVariant& v) { return v.toByteArray().size() <= OleSvrMaxSmallBlock(); }

// A rectangle from the bus: four 32-bit values that must fit the program's 16-bit RECT, and
// an extent of at least a millimetre each way (HIMETRIC may run upwards).
bool Rect16(const QVariantList& a, int first, RECT* r, int minExtent)
{
    int v[4];
    for (int i = 0; i < 4; i++) {
        v[i] = a[first + i].toInt();
        if (v[i] < -32768 || v[i] > 32767)
            return false;
    }
    // The difference of two 16-bit values can reach 65535, so the extent is checked again; e.g.
    // (0,0)-(100,-50) gives w 100 and h 50, which passes for an object (minimum 1) but fails for a
    // document (minimum 100).
    int w = std::abs(v[2] - v[0]), h = std::abs(v[3] - v[1]);
    if (w < minExtent || h < minExtent || w > 32767 || h > 32767)
        return false;
    *r = RECT{INT16(v[0]), INT16(v[1]), INT16(v[2]), INT16(v[3])};
    return true;
}

// Same copy as in the data code: at least one byte, and 0 with nothing kept if the block cannot be
// made or locked.
HGLOBAL Block(const QByteArray& bytes)
{
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, DWORD(std::max<qsizetype>(bytes.size(), 1)));
    if (void* p = h ? GlobalLock(h) : nullptr) {
        std::copy(bytes.begin(), bytes.end(), static_cast<char*>(p));
        GlobalUnlock(h);
        return h;
    }
    if (h)
        GlobalFree(h);
    return 0;
}

// A LOGPALETTE: version, count, then four bytes per entry; at most 256 entries.
bool Palette(const QByteArray& b)
{
    // The entry count is read low byte first from bytes 2 and 3, and the length must match it
    // exactly: a count of 2 needs 12 bytes, so 11 or 13 are both refused.
    if (b.size() < 4)
        return false;
    int n = uchar(b[2]) | (uchar(b[3]) << 8);
    return n <= 256 && b.size() == 4 + 4 * n;
}

// Arguments come in the order class, name, template: Open sends no class and only
// CreateFromTemplate sends a template, matching the signatures s, ss and sss. The handle is stored
// in out even on failure, but OleSvrHandle then replies with the row's failed values instead.
OLESTATUS MakeDoc(int how, const QVariantList& a, QVariantList* out)
{
    std::string cls, name, tmpl;
    int i = 0;
    if (how != kOleOpen && !Name(a[i++], &cls))
        return OLE_ERROR_NAME;
    if (!Name(a[i++], &name))
        return OLE_ERROR_NAME;
    if (how == kOleCreateFromTemplate && !Name(a[i++], &tmpl))
        return OLE_ERROR_NAME;
    DWORD lh = 0;
    OLESTATUS st = OleSvrMakeDoc(how, cls, name, tmpl, &lh);
    *out = {uint(lh)};
    return st;
}

// Each macro declares doc or obj from the first argument's handle and returns OLE_ERROR_OBJECT
// from the enclosing handler when the handle is unknown; NEEDS returns OLE_ERROR_GENERIC when the
// program left that table entry empty.
#define DOC(a)                                   \
    OLESERVERDOC* doc = OleSvrDoc(a[0].toUInt()); \
    if (!doc)                                    \
        return OLESTATUS(OLE_ERROR_OBJECT);
#define OBJ(a)                                   \
    OLEOBJECT* obj = OleSvrObject(a[0].toUInt()); \
    if (!obj)                                    \
        return OLESTATUS(OLE_ERROR_OBJECT);
#define NEEDS(table, entry)    \
    if (!(table)->entry)       \
        return OLESTATUS(OLE_ERROR_GENERIC);

// The call's argument types: as they came over the wire, or, for a call that never crossed a
// bus, as its values are.
QString Signature(const QDBusMessage& m)
{
    // A call that never crossed the bus may carry no signature, so one is built from its values; a
    // type with no bus form becomes ?, which matches no row. A call with no arguments keeps its
    // empty signature and so matches only rows that take none.
    if (!m.signature().isEmpty() || m.arguments().isEmpty())
        return m.signature();
    QString sig;
    for (const QVariant& v : m.arguments()) {
        const char* t = QDBusMetaType::typeToSignature(v.metaType());
        sig += QLatin1String(t ? t : "?");
    }
    return sig;
}

const std::vector<Call>& Calls()
{
    // Built once on first use. Because OleSvrHandle checks each call's signature before running
    // it, every handler can read its arguments by position without checking count or type.
    static const std::vector<Call> calls = {
        {"Detach", "", {}, [](auto&, auto*) { OleSvrDetach(); return OLESTATUS(OLE_OK); }},
        {"Create", "ss", {0u}, [](auto& a, auto* out) { return MakeDoc(kOleCreate, a, out); }},
        {"Edit", "ss", {0u}, [](auto& a, auto* out) { return MakeDoc(kOleEdit, a, out); }},
        {"Open", "s", {0u}, [](auto& a, auto* out) { return MakeDoc(kOleOpen, a, out); }},
        {"CreateFromTemplate", "sss", {0u},
         [](auto& a, auto* out) { return MakeDoc(kOleCreateFromTemplate, a, out); }},
        {"Execute", "ay", {},
         [](auto& a, auto*) {
             // Execute goes to the server itself, so it needs the server open rather than a
             // document or object handle.
             OLESERVER* s = OleSvrServer();
             if (!s)
                 return OLESTATUS(OLE_ERROR_NOT_OPEN);
             NEEDS(s->lpvtbl, Execute);
             if (!Small(a[0]))
                 return OLESTATUS(OLE_ERROR_SIZE);
             HGLOBAL h = Block(a[0].toByteArray());
             if (!h)
                 return OLESTATUS(OLE_ERROR_MEMORY);
             OLESTATUS st = s->lpvtbl->Execute(s, h);
             GlobalFree(h);   // the commands are the library's
             return st;
         }},
        {"DocSave", "u", {},
         [](auto& a, auto*) {
             DOC(a);
             NEEDS(doc->lpvtbl, Save);
             return doc->lpvtbl->Save(doc);
         }},
        {"DocClose", "u", {},
         [](auto& a, auto*) {
             DOC(a);
             NEEDS(doc->lpvtbl, Close);
             OLESTATUS st = doc->lpvtbl->Close(doc);
             // A close that must wait for release is reported to the caller as finished.
             return st == OLE_WAIT_FOR_RELEASE ? OLESTATUS(OLE_OK) : st;
         }},
        {"DocSetHostNames", "uss", {},
         [](auto& a, auto*) {
             DOC(a);
             NEEDS(doc->lpvtbl, SetHostNames);
             std::string client, object;
             if (!Name(a[1], &client) || !Name(a[2], &object))
                 return OLESTATUS(OLE_ERROR_NAME);
             return doc->lpvtbl->SetHostNames(doc, client.c_str(), object.c_str());
         }},
        {"DocSetDimensions", "uiiii", {},
         [](auto& a, auto*) {
             DOC(a);
             NEEDS(doc->lpvtbl, SetDocDimensions);
             RECT r;
             if (!Rect16(a, 1, &r, 100))
                 return OLESTATUS(OLE_ERROR_SIZE);
             return doc->lpvtbl->SetDocDimensions(doc, &r);
         }},
        {"DocGetObject", "us", {0u},
         [](auto& a, auto* out) {
             std::string item;
             if (!Name(a[1], &item))
                 return OLESTATUS(OLE_ERROR_NAME);
             DWORD h = 0;
             OLESTATUS st = OleSvrGetObject(a[0].toUInt(), item, &h);
             *out = {uint(h)};
             return st;
         }},
        {"DocSetColorScheme", "uay", {},
         [](auto& a, auto*) {
             DOC(a);
             NEEDS(doc->lpvtbl, SetColorScheme);
             QByteArray pal = a[1].toByteArray();
             if (!Palette(pal))
                 return OLESTATUS(OLE_ERROR_PALETTE);
             return doc->lpvtbl->SetColorScheme(doc, pal.constData());
         }},
        {"DocExecute", "uay", {},
         [](auto& a, auto*) {
             DOC(a);
             NEEDS(doc->lpvtbl, Execute);
             if (!Small(a[1]))
                 return OLESTATUS(OLE_ERROR_SIZE);
             HGLOBAL h = Block(a[1].toByteArray());
             if (!h)
                 return OLESTATUS(OLE_ERROR_MEMORY);
             OLESTATUS st = doc->lpvtbl->Execute(doc, h);
             GlobalFree(h);
             return st;
         }},
        {"ObjQueryProtocol", "us", {},
         [](auto& a, auto*) {
             OBJ(a);
             NEEDS(obj->lpvtbl, QueryProtocol);
             std::string protocol;
             if (!Name(a[1], &protocol))
                 return OLESTATUS(OLE_ERROR_NAME);
             // QueryProtocol answers with a value, not a status: anything nonzero becomes OLE_OK,
             // zero becomes OLE_ERROR_PROTOCOL.
             return OLESTATUS(obj->lpvtbl->QueryProtocol(obj, protocol.c_str()) ? OLE_OK : OLE_ERROR_PROTOCOL);
         }},
        {"ObjShow", "ub", {},
         [](auto& a, auto*) {
             OBJ(a);
             NEEDS(obj->lpvtbl, Show);
             return obj->lpvtbl->Show(obj, BOOL(a[1].toBool()));
         }},
        {"ObjDoVerb", "uubb", {},
         [](auto& a, auto*) {
             OBJ(a);
             NEEDS(obj->lpvtbl, DoVerb);
             uint verb = a[1].toUInt();
             // The verb arrives as 32 bits but the program takes a 16-bit UINT, so larger numbers
             // are refused rather than cut.
             if (verb > 0xFFFF)
                 return OLESTATUS(OLE_ERROR_DOVERB);
             return obj->lpvtbl->DoVerb(obj, UINT(verb), BOOL(a[2].toBool()), BOOL(a[3].toBool()));
         }},
        {"ObjGetData", "us", {QByteArray(), 0, 0},
         [](auto& a, auto* out) {
             OBJ(a);
             QByteArray bytes;
             int w = 0, h = 0;
             // On failure the reply carries the failed values (empty bytes, 0, 0), not whatever
             // the conversion produced.
             OLESTATUS st = OleSvrGetDataBytes(obj, a[1].toString(), &bytes, &w, &h);
             *out = {bytes, w, h};
             return st;
         }},
        {"ObjSetData", "usay", {},
         [](auto& a, auto*) {
             OBJ(a);
             return OleSvrSetDataBytes(obj, a[1].toString(), a[2].toByteArray());
         }},
        {"ObjSetTargetDevice", "uay", {},
         [](auto& a, auto*) {
             OBJ(a);
             NEEDS(obj->lpvtbl, SetTargetDevice);
             if (!Small(a[1]))
                 return OLESTATUS(OLE_ERROR_SIZE);
             QByteArray td = a[1].toByteArray();
             // Empty device bytes are passed on as a null handle rather than as a one-byte block.
             HGLOBAL h = td.isEmpty() ? 0 : Block(td);
             if (!td.isEmpty() && !h)
                 return OLESTATUS(OLE_ERROR_MEMORY);
             OLESTATUS st = obj->lpvtbl->SetTargetDevice(obj, h);
             if (st != OLE_OK && h)
                 GlobalFree(h);   // accepted, the block is the program's to free
             return st;
         }},
        {"ObjSetBounds", "uiiii", {},
         [](auto& a, auto*) {
             OBJ(a);
             NEEDS(obj->lpvtbl, SetBounds);
             RECT r;
             if (!Rect16(a, 1, &r, 1))
                 return OLESTATUS(OLE_ERROR_SIZE);
             return obj->lpvtbl->SetBounds(obj, &r);
         }},
        {"ObjEnumFormats", "u", {QStringList()},
         [](auto& a, auto* out) {
             OBJ(a);
             *out = {OleSvrFormatNames(obj)};
             return OLESTATUS(OLE_OK);
         }},
        {"ObjSetColorScheme", "uay", {},
         [](auto& a, auto*) {
             OBJ(a);
             NEEDS(obj->lpvtbl, SetColorScheme);
             QByteArray pal = a[1].toByteArray();
             if (!Palette(pal))
                 return OLESTATUS(OLE_ERROR_PALETTE);
             return obj->lpvtbl->SetColorScheme(obj, pal.constData());
         }},
        {"ObjAdvise", "uas", {},
         [](auto& a, auto*) { return OleSvrAdvise(a[0].toUInt(), a[1].toStringList()); }},
        {"ObjRelease", "u", {}, [](auto& a, auto*) { return OleSvrReleaseObject(a[0].toUInt()); }},
    };
    return calls;
}

}  // namespace

// Checks run in a set order: wake the program, reject other interfaces, let Attach through without
// an owner, refuse any other caller but the owner, then either queue the call while the program is
// blocked or run it.
void OleSvrArrived(const QDBusMessage& m, const QString& sender)
{
    OleSvrWakeProgram();
    if (m.type() != QDBusMessage::MethodCallMessage)
        return;
    if (m.interface() != QLatin1String(WIN16_OLE_INTERFACE)) {
        OleSvrSend(m.createErrorReply(QDBusError::UnknownInterface, QStringLiteral("no such interface")));
        return;
    }
    if (m.member() == QLatin1String("Attach")) {
        Answer(m, OleSvrAttach(sender));
        return;
    }
    if (!OleSvrIsOwner(sender)) {
        // Nobody attached yet: out of order; someone else attached: the server is taken.
        Answer(m, !OleSvrServer() ? OLE_ERROR_NOT_OPEN : OleSvrHasOwner() ? OLE_BUSY : OLE_ERROR_PROTOCOL);
        return;
    }
    // While the program is blocked, calls are held if OleSvrQueue takes them and otherwise
    // answered OLE_BUSY at once.
    if (OleSvrBlocked()) {
        if (!OleSvrQueue(m))
            Answer(m, OLE_BUSY);
        return;
    }
    OleSvrHandle(m);
}

// Finds the row by member name. A wrong signature gets OLE_ERROR_PROTOCOL, and with no server open
// only Detach runs; either way the reply uses the row's failed values so its shape never changes.
void OleSvrHandle(const QDBusMessage& m)
{
    for (const Call& c : Calls()) {
        if (m.member() != QLatin1String(c.member))
            continue;
        if (Signature(m) != QLatin1String(c.signature)) {
            Answer(m, OLE_ERROR_PROTOCOL, c.failed);
            return;
        }
        if (!OleSvrServer() && QLatin1String(c.member) != QLatin1String("Detach")) {
            Answer(m, OLE_ERROR_NOT_OPEN, c.failed);
            return;
        }
        QVariantList out;
        OLESTATUS st = c.run(m.arguments(), &out);
        Answer(m, st, st == OLE_OK ? out : c.failed);
        return;
    }
    OleSvrSend(m.createErrorReply(QDBusError::UnknownMethod, QStringLiteral("no such call")));
}

// The object path is registered before the bus name; if the name cannot be taken, the path is
// unregistered again so a later call can try afresh, while the object itself is kept.
bool OleSvrListen(const QString& busName)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (busName.isEmpty() || !bus.isConnected())
        return false;
    if (!serverObject)
        serverObject = new ServerObject;
    if (!bus.registerVirtualObject(QStringLiteral(WIN16_OLE_SERVER_PATH), serverObject))
        return false;
    if (!bus.registerService(busName)) {
        bus.unregisterObject(QStringLiteral(WIN16_OLE_SERVER_PATH));
        return false;
    }
    return true;
}
