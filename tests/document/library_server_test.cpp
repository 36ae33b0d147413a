// Pelm's server behind the real embedding library, its client's calls handed to the library's
// dispatcher as they would arrive over the bus, the answers and notifications taken from it.
#include "document_fixture.h"
#include "document/document_private.h"
#include "win16/olesvr/olesvr_internal.h"

#include <vector>

namespace {

class LibraryServerTest : public DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        OleSvrSetSink([this](const QDBusMessage& m) {
            if (m.type() == QDBusMessage::ReplyMessage)
                answer = m.arguments();
            else
                toClient.push_back(m.member());
        });
    }
    void TearDown() override
    {
        OleSvrSetSink(nullptr);
        DocumentTest::TearDown();
    }

    QVariantList Call(const char* member, const QVariantList& args = {})
    {
        QDBusMessage m = QDBusMessage::createMethodCall(QStringLiteral("org.win16.Ole1.cPelmClass.t1"),
                                                        QStringLiteral(WIN16_OLE_SERVER_PATH),
                                                        QStringLiteral(WIN16_OLE_INTERFACE), QString::fromLatin1(member));
        m.setArguments(args);
        answer.clear();
        OleSvrArrived(m, QStringLiteral(":1.7"));
        return answer;
    }

    QVariantList answer;   // of the last call
    QStringList toClient;  // what the library sent the client on its own
};

}  // namespace

// The program closing under a client that holds its object waits in its own loop for the
// library's release; that release must come from that loop, or the close never ends.
TEST_F(LibraryServerTest, ClosingUnderAClientWaitsForTheReleaseAndEnds)
{
    ASSERT_TRUE(Start("-Embedding", SW_HIDE));
    Win16TestPump();
    ASSERT_EQ(Call("Attach").value(0).toUInt(), uint(OLE_OK));
    QVariantList made = Call("Create", {QString("PelmClass"), QString("Pelm Quote 1")});
    ASSERT_EQ(made.value(0).toUInt(), uint(OLE_OK));
    QVariantList taken = Call("DocGetObject", {made.value(1).toUInt(), QString()});
    ASSERT_EQ(taken.value(0).toUInt(), uint(OLE_OK));
    ASSERT_EQ(Call("ObjDoVerb", {taken.value(1).toUInt(), 0u, true, false}).value(0).toUInt(), uint(OLE_OK));
    ASSERT_TRUE(IsWindowVisible(Main()));
    ServerRecord* server = serverState.lpServer;

    SendMessage(Main(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(Main()));
    EXPECT_TRUE(server->fReleased);
    EXPECT_TRUE(toClient.contains("Released")) << "the client is told it lost the object";
}
