// What another program may send the embedding server over the bus, carried out by the
// library's own dispatcher with Pelm's method tables behind it: a few dozen calls per input,
// from the client or a stranger, with arguments of the right and the wrong types, names and
// blocks of any length, absurd rectangles, in any order, while the server is blocked or not.
// Every call must be answered exactly once, and a known call always with a status first.
// FUZZ_BUS_TRACE=1 prints each call and answer, to see what an input does.
#include "fuzz_support.h"

#include "document/document.h"
#include "document/document_private.h"
#include "rendering/rendering.h"
#include "win16/gdi/gdi_internal.h"
#include "win16/olesvr/olesvr_internal.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QImage>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

const char* const kMembers[] = {
    "Attach", "Detach", "Create", "Edit", "Open", "CreateFromTemplate", "Execute", "DocSave", "DocClose",
    "DocSetHostNames", "DocSetDimensions", "DocGetObject", "DocSetColorScheme", "DocExecute",
    "ObjQueryProtocol", "ObjShow", "ObjDoVerb", "ObjGetData", "ObjSetData", "ObjSetTargetDevice",
    "ObjSetBounds", "ObjEnumFormats", "ObjSetColorScheme", "ObjAdvise", "ObjRelease",
    // Not calls of the server.
    "", "attach", "Format", "Released",
};
const char* const kSignatures[] = {
    "", "", "ss", "ss", "s", "sss", "ay", "u", "u", "uss", "uiiii", "us", "uay", "uay",
    "us", "ub", "uubb", "us", "usay", "uay", "uiiii", "u", "uay", "uas", "u",
    "", "", "s", "uu",
};
const int kMemberCount = int(sizeof kMembers / sizeof kMembers[0]);

const char* const kFormats[] = {"Native", "OwnerLink", "ObjectLink", "METAFILEPICT", "BITMAP", "TEXT", "PelmClass", ""};
const char kClient[] = ":1.7";
const char kStranger[] = ":1.8";

struct Blocks {
    QByteArray native;     // a whole document, as a client stores it
    QByteArray png;
    QByteArray wmf;        // a placeable metafile
    QByteArray palette;    // a sound LOGPALETTE of two entries
};
Blocks blocks;
std::string linkedPath, missingPath;

// Answers the dispatcher sent: replies and errors, and what went to the client on its own.
struct Seen {
    int replies = 0;
    std::vector<uint> handles;   // every handle a reply handed out
    bool broken = false;
};
Seen seen;

void Take(const QDBusMessage& m)
{
    if (m.type() == QDBusMessage::MethodCallMessage)
        return;   // a notification to the client
    seen.replies++;
    const QVariantList args = m.arguments();
    if (std::getenv("FUZZ_BUS_TRACE"))
        std::fprintf(stderr, "answer %s %s\n", m.type() == QDBusMessage::ReplyMessage ? "reply" : "error",
                     args.isEmpty() ? m.errorMessage().toUtf8().constData() : args[0].toString().toUtf8().constData());
    if (m.type() != QDBusMessage::ReplyMessage)
        return;
    if (args.isEmpty() || args[0].metaType().id() != QMetaType::UInt)
        seen.broken = true;   // every answer of a known call starts with its status
    if (args.size() >= 2 && args[0].toUInt() == OLE_OK && args[1].metaType().id() == QMetaType::UInt &&
        args[1].toUInt() && seen.handles.size() < 64)
        seen.handles.push_back(args[1].toUInt());
}

QString Name(FuzzInput& in)
{
    switch (in.Byte() % 9) {
    case 0: return QStringLiteral("PelmClass");
    case 1: return QString::fromLocal8Bit(linkedPath.c_str());
    case 2: return QString::fromLocal8Bit(missingPath.c_str());
    case 3: return QString(kOleMaxName + 1 + in.Byte() % 3, QChar('a'));
    case 4: return QString(kOleMaxName, QChar(0xE9));
    case 5: return QString::fromLatin1("na\0me", 5);
    case 6: return QStringLiteral("\u20AC\u65E5\u672C \U0001F600");
    case 7: return QString::fromLatin1(kFormats[in.Byte() % (sizeof kFormats / sizeof kFormats[0])]);
    default: return QString::fromLatin1(in.Text(48).c_str());
    }
}

QByteArray Bytes(FuzzInput& in)
{
    QByteArray b;
    switch (in.Byte() % 8) {
    case 0: b = blocks.native; break;
    case 1: b = blocks.png; break;
    case 2: b = blocks.wmf; break;
    case 3: b = blocks.palette; break;
    case 4: return QByteArray(64 * 1024 + 1, 'x');
    case 5: return {};
    default: {
        size_t n = in.Word() % 2048;
        for (size_t i = 0; i < n && !in.Empty(); i++)
            b += char(in.Byte());
        return b;
    }
    }
    // A sound block, cut short or with a byte changed.
    uint8_t how = in.Byte();
    if (how & 1)
        b.truncate(in.Word() % (b.size() + 1));
    if ((how & 2) && !b.isEmpty())
        b[in.Word() % b.size()] = char(in.Byte());
    return b;
}

uint Handle(FuzzInput& in)
{
    uint8_t how = in.Byte();
    if (how < 200 && !seen.handles.empty())
        return seen.handles[how % seen.handles.size()];
    return how >= 250 ? uint(in.Word()) | uint(in.Byte()) << 16 : uint(how % 4);
}

int Number(FuzzInput& in)
{
    static const int kNumbers[] = {0, 1, 99, 100, 5000, -5000, 32767, -32768, 32768, 70000, INT_MIN, INT_MAX};
    uint8_t how = in.Byte();
    if (how < 128)
        return kNumbers[how % (sizeof kNumbers / sizeof kNumbers[0])];
    return int16_t(in.Word());
}

QVariant Argument(FuzzInput& in, char type)
{
    switch (type) {
    case 'u': return Handle(in);
    case 'i': return Number(in);
    case 's': return Name(in);
    case 'b': return bool(in.Byte() & 1);
    case 'a': return Bytes(in);
    case 'l': {
        QStringList list;
        for (int n = in.Byte() % 20; n > 0; n--)
            list << Name(in);
        return list;
    }
    case 'd': return 1.5;
    case 'x': return qlonglong(in.Word()) << 40;
    case 'o': return QVariant::fromValue(QDBusObjectPath(QStringLiteral("/Server")));
    default: return QVariant::fromValue(QDBusVariant(uint(7)));
    }
}

// One call: its member, its sender and interface, its arguments of the types the call takes
// or of any others.
void Call(FuzzInput& in)
{
    uint8_t which = in.Byte();
    uint8_t how = in.Byte();
    QString member = QString::fromLatin1(kMembers[which % kMemberCount]);
    if (which >= 250)
        member = QString(300, QChar('M'));
    const char* sig = kSignatures[which % kMemberCount];
    std::string types;
    for (const char* p = sig; *p; p++) {
        if (p[0] == 'a' && p[1] == 'y')
            types += 'a', p++;
        else if (p[0] == 'a' && p[1] == 's')
            types += 'l', p++;
        else
            types += *p;
    }
    if (how & 1) {   // the wrong types, or too few or too many
        static const char kTypes[] = "uisbaldxov";
        types.clear();
        for (int n = in.Byte() % 6; n > 0; n--)
            types += kTypes[in.Byte() % (sizeof kTypes - 1)];
    }
    QDBusMessage m = QDBusMessage::createMethodCall(
        QStringLiteral("org.win16.Ole1.cPelmClass.tfuzz"), QStringLiteral(WIN16_OLE_SERVER_PATH),
        (how & 0x30) == 0x30 ? QStringLiteral("org.example.Other") : QStringLiteral(WIN16_OLE_INTERFACE), member);
    QVariantList args;
    for (char t : types)
        args << Argument(in, t);
    m.setArguments(args);
    if (std::getenv("FUZZ_BUS_TRACE"))
        std::fprintf(stderr, "call %s %s\n", member.toUtf8().constData(), (how & 0xC0) == 0xC0 ? "(stranger)" : "");
    OleSvrArrived(m, QString::fromLatin1((how & 0xC0) == 0xC0 ? kStranger : kClient));
}

void PumpAll()
{
    for (int i = 0; i < 4; i++) {
        QCoreApplication::processEvents();
        Win16TestFireTimers();
    }
}

// Whatever is still queued is carried out and answered.
void Drain(LHSERVER lh)
{
    for (int i = 0; i < 512; i++) {
        BOOL more = FALSE;
        if (OleUnblockServer(lh, &more) != OLE_OK || !more)
            break;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzedPelm(true);
    linkedPath = FuzzProgramDir() + "linked.PEL";
    missingPath = FuzzProgramDir() + "missing.PEL";
    QuoteWindowData image;
    std::memset(&image, 0, sizeof image);
    SendMessage(appState.hwndQuote, WM_QUOTEGETDATA, 0, reinterpret_cast<LPARAM>(&image));
    if (!WriteDocumentFile(linkedPath.c_str(), &image))
        std::abort();
    blocks.native = QByteArray(reinterpret_cast<const char*>(&image), int(sizeof image));
    QImage picture(6, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QBuffer buffer(&blocks.png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    HDC dc = CreateMetaFile(nullptr);
    Rectangle(dc, 0, 0, 200, 100);
    HMETAFILE hmf = CloseMetaFile(dc);
    blocks.wmf = Win16MetaFileToPlaceable(hmf, 2000, 1000);
    DeleteMetaFile(hmf);
    blocks.palette = QByteArray("\0\3\2\0\10\20\30\0\40\50\60\0", 12);
    if (blocks.png.isEmpty() || blocks.wmf.isEmpty())
        std::abort();
    OleSvrSetSink(Take);
    return 0;
}

// The input: how the program starts (for a client, for a client with a linked document, by
// the user), then up to 48 steps of a byte each and their arguments.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in(data, size);
    std::string commandLine = "-Embedding";
    switch (in.Byte() % 3) {
    case 1: commandLine = "-Embedding " + linkedPath; break;
    case 2: commandLine = ""; break;
    }
    seen = Seen{};
    if (!RestartFuzzedPelm(commandLine.c_str()))
        return 0;
    LHSERVER lh = serverState.lpServer ? serverState.lpServer->lhServer : 0;
    int calls = 0;
    for (int step = 0; step < 48 && !in.Empty(); step++) {
        uint8_t op = in.Byte();
        BOOL more = FALSE;
        if (op < 200) {
            Call(in);
            calls++;
        } else if (op < 210) {
            OleBlockServer(lh);
        } else if (op < 220) {
            OleUnblockServer(lh, &more);
        } else if (op < 225) {
            // Wrong handles are refused with a status, never taken.
            if (OleBlockServer(lh + 1 + in.Byte()) != OLE_ERROR_HANDLE ||
                OleUnblockServer(lh + 1 + in.Byte(), &more) != OLE_ERROR_HANDLE ||
                OleUnblockServer(lh, nullptr) != OLE_ERROR_HANDLE)
                std::abort();
        } else if (op < 235) {
            OleSvrClientLeft(QString::fromLatin1(op & 1 ? kClient : kStranger));
        } else if (op < 245) {
            PumpAll();
        } else {
            Win16TestFireTimers();
        }
    }
    Drain(lh);
    PumpAll();
    if (seen.broken || seen.replies != calls)
        std::abort();   // a call went unanswered, was answered twice, or without a status
    SettleFuzzedPelm();
    return 0;
}
