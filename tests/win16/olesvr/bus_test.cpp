// What another program may send the server over the bus: calls out of order, of the wrong
// kind, with overlong names, absurd rectangles or oversized blocks, from a second client, and
// a client that leaves without a word. The server refuses with a status and never falls over.
#include "ole_fixture.h"
#include "win16/internal.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QProcess>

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
        ASSERT_TRUE(Pump([&] { return QDBusConnection::sessionBus().interface()->isServiceRegistered(name_).value(); }));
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
    QDBusMessage Raw(QDBusConnection bus, const char* member, const QVariantList& args = {})
    {
        QDBusMessage m = QDBusMessage::createMethodCall(name_, QStringLiteral(WIN16_OLE_SERVER_PATH),
                                                        QStringLiteral(WIN16_OLE_INTERFACE), QString::fromLatin1(member));
        m.setArguments(args);
        return bus.call(m, QDBus::Block, 10000);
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
