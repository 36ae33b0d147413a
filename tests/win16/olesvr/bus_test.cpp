// What another program may send the server over the bus: calls out of order, of the wrong
// kind, with overlong names, absurd rectangles or oversized blocks, from a second client, and
// a client that leaves without a word. The server refuses with a status and never falls over.
#include "ole_fixture.h"
#include "win16/olesvr/wire.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusPendingCallWatcher>
#include <QFile>
#include <QDBusReply>
#include <QProcess>

#include <algorithm>
#include <unistd.h>

namespace {

class OleBusTest : public OleTest {
protected:
    void SetUp() override
    {
        OleTest::SetUp();
        QString token = QStringLiteral("bustest%1").arg(getpid());
        name_ = Win16OleBusName("FakeClass", token);
        QProcess p;
        p.setProgram(QStringLiteral(FAKE_SERVER_PATH));
        p.setArguments({QStringLiteral("-Embedding")});
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral(WIN16_OLE_TOKEN_ENV), token);
        p.setProcessEnvironment(env);
        qint64 pid = 0;
        ASSERT_TRUE(p.startDetached(&pid));
        pid_ = DWORD(pid);
        servers_.push_back(pid_);
        // The name is this server's: the last case's server, killed, may not have left the bus yet.
        ASSERT_TRUE(Pump([&] { return QDBusConnection::sessionBus().interface()->servicePid(name_).value() == pid_; }));
    }
    void TearDown() override
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("first"));
        QDBusConnection::disconnectFromBus(QStringLiteral("second"));
        OleTest::TearDown();
    }

    // A client of its own on the bus, under the given connection name.
    static QDBusConnection Connect(const char* name)
    {
        return QDBusConnection::connectToBus(QDBusConnection::SessionBus, QString::fromLatin1(name));
    }
    QDBusMessage Call(const char* member, const QVariantList& args)
    {
        QDBusMessage m = QDBusMessage::createMethodCall(name_, QStringLiteral(WIN16_OLE_SERVER_PATH),
                                                        QStringLiteral(WIN16_OLE_INTERFACE), QString::fromLatin1(member));
        m.setArguments(args);
        return m;
    }
    QDBusMessage Raw(QDBusConnection bus, const char* member, const QVariantList& args = {})
    {
        return bus.call(Call(member, args), QDBus::Block, 10000);
    }
    // The status of an answer; 0xFFFF for an error answer.
    uint Status(QDBusConnection bus, const char* member, const QVariantList& args = {})
    {
        QDBusMessage r = Raw(bus, member, args);
        if (r.type() != QDBusMessage::ReplyMessage || r.arguments().isEmpty())
            return 0xFFFF;
        return r.arguments()[0].toUInt();
    }
    uint Handle(QDBusConnection bus, const char* member, const QVariantList& args)
    {
        QDBusMessage r = Raw(bus, member, args);
        EXPECT_EQ(r.arguments().value(0).toUInt(), uint(OLE_OK)) << member;
        return r.arguments().value(1).toUInt();
    }
    // A client attached, with a document and its object, on a server the program has blocked.
    void AttachBlocked(QDBusConnection bus, uint* doc, uint* obj)
    {
        ASSERT_EQ(Status(bus, "Attach"), uint(OLE_OK));
        *doc = Handle(bus, "Create", {QString("FakeClass"), QString("doc")});
        *obj = Handle(bus, "DocGetObject", {*doc, QString()});
        ASSERT_EQ(Status(bus, "DocExecute", {*doc, QByteArray("[block]")}), uint(OLE_OK));
        ASSERT_TRUE(WaitForLog("Block 0"));
    }

    QString name_;
    DWORD pid_ = 0;
};

}  // namespace

TEST_F(OleBusTest, UntrustedCallsAreRefusedWithAStatus)
{
    QDBusConnection first = Connect("first"), second = Connect("second");
    ASSERT_TRUE(first.isConnected());
    EXPECT_EQ(Status(first, "Create", {QString("FakeClass"), QString("doc")}), uint(OLE_ERROR_PROTOCOL))
        << "before Attach";
    ASSERT_EQ(Status(first, "Attach"), uint(OLE_OK));
    EXPECT_EQ(Status(second, "Attach"), uint(OLE_BUSY));
    EXPECT_EQ(Status(second, "Create", {QString("FakeClass"), QString("doc")}), uint(OLE_BUSY));

    uint doc = Handle(first, "Create", {QString("FakeClass"), QString("doc")});
    uint obj = Handle(first, "DocGetObject", {doc, QString()});
    const QString longName(kOleMaxName + 1, 'a');
    const QByteArray bigBlock(64 * 1024 + 1, 'x');
    struct Case {
        const char* what;
        const char* member;
        QVariantList args;
        uint status;
    } cases[] = {
        {"wrong argument kinds", "Create", {7u}, OLE_ERROR_PROTOCOL},
        {"a second document", "Create", {QString("FakeClass"), QString("other")}, OLE_ERROR_PROTOCOL},
        {"another document opened", "Open", {QString("other.fake")}, OLE_ERROR_PROTOCOL},
        {"overlong host name", "DocSetHostNames", {doc, longName, QString("o")}, OLE_ERROR_NAME},
        {"unknown document", "DocGetObject", {doc + 1000, QString()}, OLE_ERROR_OBJECT},
        {"unknown object", "ObjShow", {obj + 1000, true}, OLE_ERROR_OBJECT},
        {"rectangle past 16 bits", "DocSetDimensions", {doc, 0, 0, 70000, 1000}, OLE_ERROR_SIZE},
        {"rectangle under a millimetre", "DocSetDimensions", {doc, 0, 0, 50, 5000}, OLE_ERROR_SIZE},
        {"empty rectangle", "DocSetDimensions", {doc, 10, 10, 10, 10}, OLE_ERROR_SIZE},
        {"negative extent past 16 bits", "ObjSetBounds", {obj, 30000, 0, -30000, 10}, OLE_ERROR_SIZE},
        {"oversized commands", "DocExecute", {doc, bigBlock}, OLE_ERROR_SIZE},
        {"oversized target device", "ObjSetTargetDevice", {obj, bigBlock}, OLE_ERROR_SIZE},
        {"palette shorter than its count", "ObjSetColorScheme", {obj, QByteArray("\0\3\7\0", 4)}, OLE_ERROR_PALETTE},
        {"overlong format name", "ObjGetData", {obj, QString(kOleMaxFormatName + 1, 'F')}, OLE_ERROR_FORMAT},
        {"verb past 16 bits", "ObjDoVerb", {obj, 70000u, true, false}, OLE_ERROR_DOVERB},
        {"damaged metafile", "ObjSetData", {obj, QString("METAFILEPICT"), QByteArray("not a metafile")}, OLE_ERROR_FORMAT},
        {"damaged bitmap", "ObjSetData", {obj, QString("BITMAP"), QByteArray("not a png")}, OLE_ERROR_FORMAT},
        {"too many kept formats", "ObjAdvise", {obj, QStringList(17, "Native")}, OLE_ERROR_SIZE},
        {"no such call", "Format", {}, 0xFFFF},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Status(first, c.member, c.args), c.status) << c.what;
    // Still serving after all that.
    EXPECT_EQ(Status(first, "ObjQueryProtocol", {obj, QString("StdFileEditing")}), uint(OLE_OK));
    EXPECT_EQ(Handle(first, "DocGetObject", {doc, QString("any item")}), obj) << "one object per document";
    EXPECT_TRUE(ProcessAlive(pid_));
}

TEST_F(OleBusTest, ClientThatVanishesReleasesAndEndsTheServer)
{
    {
        QDBusConnection first = Connect("first");
        ASSERT_EQ(Status(first, "Attach"), uint(OLE_OK));
        uint doc = Handle(first, "Create", {QString("FakeClass"), QString("doc")});
        Handle(first, "DocGetObject", {doc, QString()});
    }
    // The last reference gone, the connection closes: the client has left the bus.
    QDBusConnection::disconnectFromBus(QStringLiteral("first"));
    ASSERT_TRUE(WaitForExit(pid_)) << Log().join(", ").toStdString();
    EXPECT_EQ(LogFrom("ObjRelease"), (QStringList{"ObjRelease", "DocClose", "DocRelease", "RevokeServerDoc 0", "Exit",
                                                  "ServerRelease", "RevokeServer 0", "End"}));
}

TEST_F(OleBusTest, SecondClientMayAttachOnceTheFirstHasDetached)
{
    QDBusConnection first = Connect("first"), second = Connect("second");
    ASSERT_EQ(Status(first, "Attach"), uint(OLE_OK));
    uint doc = Handle(first, "Open", {QString("elsewhere.fake")});
    EXPECT_TRUE(Log().contains("Open elsewhere.fake"));
    EXPECT_EQ(Status(first, "DocClose", {doc}), uint(OLE_OK));
    EXPECT_EQ(Status(first, "Open", {QString("missing.fake")}), uint(OLE_ERROR_OPEN));
    EXPECT_EQ(Status(first, "CreateFromTemplate", {QString("FakeClass"), QString("d"), QString("t")}),
              uint(OLE_ERROR_TEMPLATE));
    EXPECT_EQ(Status(first, "Execute", {QByteArray("[cmd]")}), uint(OLE_ERROR_COMMAND));
    // The server was started for the first client: when it detaches, the server ends.
    EXPECT_EQ(Status(first, "Detach"), uint(OLE_OK));
    ASSERT_TRUE(WaitForExit(pid_));
    EXPECT_NE(Status(second, "Attach"), uint(OLE_OK));
}

// A blocked server keeps the calls that arrive and carries them out one at a time as the
// program unblocks it; each is answered then, in the order it came.
TEST_F(OleBusTest, BlockedServerAnswersQueuedCallsInOrderOnceUnblocked)
{
    QDBusConnection first = Connect("first");
    uint doc = 0, obj = 0;
    ASSERT_NO_FATAL_FAILURE(AttachBlocked(first, &doc, &obj));

    struct Queued {
        const char* member;
        QVariantList args;
    } queued[] = {
        {"DocSetHostNames", {doc, QString("client"), QString("object")}},
        {"ObjSetBounds", {obj, 0, 0, 10, 20}},
        {"DocSetDimensions", {doc, 0, 0, 5000, 2000}},
    };
    std::vector<QDBusPendingCall> pending;
    std::vector<int> answered;
    for (const Queued& q : queued) {
        pending.push_back(first.asyncCall(Call(q.member, q.args), 10000));
        auto* watcher = new QDBusPendingCallWatcher(pending.back());
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [&answered, i = int(pending.size()) - 1](auto* w) {
            answered.push_back(i);
            w->deleteLater();
        });
    }
    // Nothing is carried out or answered while the server stays blocked.
    Pump([] { return false; }, 300);
    EXPECT_TRUE(answered.empty());
    EXPECT_EQ(Log().filter("SetHostNames"), QStringList());

    QFile(QString::fromStdString(logPath_ + ".unblock")).open(QIODevice::WriteOnly);
    ASSERT_TRUE(Pump([&] { return answered.size() == 3; }));
    EXPECT_EQ(answered, (std::vector<int>{0, 1, 2}));
    for (QDBusPendingCall& p : pending)
        EXPECT_EQ(p.reply().arguments().value(0).toUInt(), uint(OLE_OK));
    // One call per unblock, and the last one says the queue is empty.
    EXPECT_EQ(LogFrom("Block 0"), (QStringList{"Block 0", "SetHostNames client|object", "Unblock 0 1",
                                               "SetBounds 0 0 10 20", "Unblock 0 1", "SetDocDimensions 0 0 5000 2000",
                                               "Unblock 0 0"}));
    // Unblocked, calls are carried out at once again.
    EXPECT_EQ(Status(first, "ObjSetBounds", {obj, 1, 1, 5, 5}), uint(OLE_OK));
    EXPECT_TRUE(Log().contains("SetBounds 1 1 5 5"));
}

// The queue of a blocked server is bounded: past it, calls are refused at once and the ones
// it kept are still carried out.
TEST_F(OleBusTest, BlockedServerWithAFullQueueRefusesFurtherCalls)
{
    QDBusConnection first = Connect("first");
    uint doc = 0, obj = 0;
    ASSERT_NO_FATAL_FAILURE(AttachBlocked(first, &doc, &obj));

    const int kept = 256;
    std::vector<QDBusPendingCall> pending;
    for (int i = 0; i < kept; i++) {
        pending.push_back(first.asyncCall(Call("ObjSetBounds", {obj, 0, 0, i + 1, 1}), 20000));
    }
    EXPECT_EQ(Status(first, "ObjQueryProtocol", {obj, QString("StdFileEditing")}), uint(OLE_BUSY));
    EXPECT_EQ(Status(first, "DocSave", {doc}), uint(OLE_BUSY));
    EXPECT_TRUE(std::none_of(pending.begin(), pending.end(), [](QDBusPendingCall& p) { return p.isFinished(); }));

    QFile(QString::fromStdString(logPath_ + ".unblock")).open(QIODevice::WriteOnly);
    ASSERT_TRUE(Pump([&] { return std::all_of(pending.begin(), pending.end(), [](QDBusPendingCall& p) { return p.isFinished(); }); }, 20000));
    for (QDBusPendingCall& p : pending)
        EXPECT_EQ(p.reply().arguments().value(0).toUInt(), uint(OLE_OK));
    EXPECT_EQ(Log().filter("SetBounds").size(), kept);
    EXPECT_FALSE(Log().contains("DocSave")) << "a refused call is never carried out";
    EXPECT_EQ(Log().filter("Unblock").last(), "Unblock 0 0");
}

TEST_F(OleBusTest, BlockingWithAnotherHandleIsRefusedAndBlocksNothing)
{
    QDBusConnection first = Connect("first");
    ASSERT_EQ(Status(first, "Attach"), uint(OLE_OK));
    uint doc = Handle(first, "Create", {QString("FakeClass"), QString("doc")});
    ASSERT_EQ(Status(first, "DocExecute", {doc, QByteArray("[badhandles]")}), uint(OLE_OK));
    // Block with a foreign and a null handle, unblock with a foreign one and without a flag.
    EXPECT_TRUE(Log().contains("BadHandles 18 18 18 18")) << Log().join(", ").toStdString();
    EXPECT_EQ(Status(first, "DocSetDimensions", {doc, 0, 0, 5000, 2000}), uint(OLE_OK));
    EXPECT_TRUE(Log().contains("SetDocDimensions 0 0 5000 2000"));
}
