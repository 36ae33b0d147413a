// The server's dispatcher without a bus: calls handed to it as they would arrive from a
// sender, a small server of this program behind it, and the answers taken from the sink.
#include "win16/olesvr/olesvr_internal.h"
#include "win16/testing/win16test.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <string>
#include <vector>

namespace {

// The fake callbacks below append to this and SetUp clears it, so each test compares the exact
// order in which the server's callbacks ran.
std::vector<std::string> calls;   // the server's callbacks as they ran

// Keeps the handle that SrvCreate was given next to the document's method table.
struct Doc {
    OLESERVERDOC base;
    LHSERVERDOC lh;
};

// Only records the call; the single static object below is never freed.
OLESTATUS ObjRelease(OLEOBJECT*)
{
    calls.push_back("ObjRelease");
    return OLE_OK;
}
// Value-initialised, so every entry except Release stays null.
OLEOBJECTVTBL objectVtbl = [] {
    OLEOBJECTVTBL t{};
    t.Release = ObjRelease;
    return t;
}();
// The one object that DocGetObject hands out for every item, so a revoke has exactly this object
// to release.
OLEOBJECT object{&objectVtbl};

OLESTATUS DocGetObject(OLESERVERDOC*, LPCSTR, OLEOBJECT** obj, OLECLIENT*)
{
    calls.push_back("GetObject");
    *obj = &object;
    return OLE_OK;
}
OLESTATUS DocRelease(OLESERVERDOC*)
{
    calls.push_back("DocRelease");
    return OLE_OK;
}
OLESERVERDOCVTBL docVtbl = [] {
    OLESERVERDOCVTBL t{};
    t.GetObject = DocGetObject;
    t.Release = DocRelease;
    return t;
}();
// One static document shared by every Create; each Create overwrites its lh.
Doc doc{{&docVtbl}, 0};

// Logs "Create " with the document name only, which is what the expected call lists compare; the
// class name is ignored.
OLESTATUS SrvCreate(OLESERVER*, LHSERVERDOC lh, LPCSTR, LPCSTR name, OLESERVERDOC** out)
{
    calls.push_back(std::string("Create ") + name);
    doc.lh = lh;
    *out = &doc.base;
    return OLE_OK;
}
OLESTATUS SrvRelease(OLESERVER*)
{
    calls.push_back("ServerRelease");
    return OLE_OK;
}
// Only Create and Release are set. Execute stays null, and the last case of
// EveryCallIsAnsweredOnceWithAStatusFirst expects such a call to be answered with
// OLE_ERROR_GENERIC.
OLESERVERVTBL serverVtbl = [] {
    OLESERVERVTBL t{};
    t.Create = SrvCreate;
    t.Release = SrvRelease;
    return t;
}();
OLESERVER server{&serverVtbl};

class DispatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Win16TestReset();
        calls.clear();
        answers.clear();
        // Only replies are kept, so answers gains exactly one entry per call that was answered;
        // any other message the dispatcher emits is dropped.
        OleSvrSetSink([this](const QDBusMessage& m) {
            if (m.type() == QDBusMessage::ReplyMessage)
                answers.push_back(m.arguments());
        });
        // lh is the handle that the tests block, unblock and revoke.
        ASSERT_EQ(OleRegisterServer("DispatchClass", &server, &lh, 0, OLE_SERVER_MULTI), OLE_OK);
    }
    void TearDown() override
    {
        // The status is ignored because ReleasesOwedToTheServerComeFromTheLayersMessageLoop has
        // already revoked lh by this point.
        OleRevokeServer(lh);
        OleSvrSetSink(nullptr);
        Win16TestReset();
    }

    // The call's answer when it came at once, else an empty list.
    QVariantList Call(const QString& sender, const char* member, const QVariantList& args = {})
    {
        // The message goes straight to OleSvrArrived with no bus in between; only the sender,
        // member and arguments change from call to call.
        QDBusMessage m = QDBusMessage::createMethodCall(QStringLiteral("org.win16.Ole1.cDispatchClass.t1"),
                                                        QStringLiteral(WIN16_OLE_SERVER_PATH),
                                                        QStringLiteral(WIN16_OLE_INTERFACE), QString::fromLatin1(member));
        m.setArguments(args);
        // A queued call adds no reply until the server is unblocked, so comparing the count before
        // and after separates an immediate answer from a queued one.
        size_t before = answers.size();
        OleSvrArrived(m, sender);
        return answers.size() > before ? answers.back() : QVariantList{};
    }

    LHSERVER lh = 0;
    std::vector<QVariantList> answers;
    // The unique names of two distinct senders.
    const QString first = QStringLiteral(":1.10"), second = QStringLiteral(":1.11");
};

}  // namespace

TEST_F(DispatchTest, QueuedCallsOfAClientThatLeftAreNotCarriedOutForTheNext)
{
    ASSERT_EQ(Call(first, "Attach").value(0).toUInt(), uint(OLE_OK));
    // While blocked, the Create below is queued instead of answered.
    ASSERT_EQ(OleBlockServer(lh), OLE_OK);
    EXPECT_EQ(Call(first, "Create", {QString("DispatchClass"), QString("left behind")}), QVariantList{}) << "queued";

    // Leaving answers the queued Create at once, and that reply is the second entry after
    // Attach's.
    OleSvrClientLeft(first);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers.back().value(0).toUInt(), uint(OLE_ERROR_NOT_OPEN)) << "the queued call is answered";
    ASSERT_EQ(Call(second, "Attach").value(0).toUInt(), uint(OLE_OK));
    // Starts as TRUE so that the check below proves OleUnblockServer cleared it: the queue is
    // already empty.
    BOOL more = TRUE;
    EXPECT_EQ(OleUnblockServer(lh, &more), OLE_OK);
    EXPECT_FALSE(more);

    // The second client starts with a server that holds no document of the first.
    EXPECT_EQ(Call(second, "Create", {QString("DispatchClass"), QString("mine")}).value(0).toUInt(), uint(OLE_OK));
    // "Create left behind" never ran. The server's Release came when the first client left, before
    // the second client's Create.
    EXPECT_EQ(calls, (std::vector<std::string>{"ServerRelease", "Create mine"}));
}

// The queue is bounded by what its calls carry too, not only by their number.
TEST_F(DispatchTest, BlockedServerRefusesCallsPastWhatItsQueueHolds)
{
    ASSERT_EQ(Call(first, "Attach").value(0).toUInt(), uint(OLE_OK));
    ASSERT_EQ(OleBlockServer(lh), OLE_OK);
    // Exactly kOleMaxData bytes. The queue takes one such block, refuses a second with OLE_BUSY,
    // but still takes a 1000-byte call after it.
    const QByteArray block(kOleMaxData, 'x');
    EXPECT_EQ(Call(first, "ObjSetData", {7u, QString("Native"), block}), QVariantList{}) << "queued";
    EXPECT_EQ(Call(first, "ObjSetData", {7u, QString("Native"), block}).value(0).toUInt(), uint(OLE_BUSY));
    EXPECT_EQ(Call(first, "ObjSetData", {7u, QString("Native"), QByteArray(1000, 'y')}), QVariantList{}) << "queued";

    BOOL more = TRUE;
    // Two calls are queued and each unblock carries out one of them; the cap of three rounds only
    // stops a runaway loop.
    for (int i = 0; i < 3 && more; i++)
        ASSERT_EQ(OleUnblockServer(lh, &more), OLE_OK);
    EXPECT_FALSE(more);
    // The replies are Attach's, the OLE_BUSY refusal, and the two queued calls. Object 7 is
    // unknown, so both of those are answered OLE_ERROR_OBJECT.
    ASSERT_EQ(answers.size(), 4u);
    EXPECT_EQ(answers[2].value(0).toUInt(), uint(OLE_ERROR_OBJECT)) << "carried out once unblocked";
    EXPECT_EQ(answers[3].value(0).toUInt(), uint(OLE_ERROR_OBJECT));
    // Emptied, the queue takes a whole block again.
    ASSERT_EQ(OleBlockServer(lh), OLE_OK);
    // Once the earlier block has been carried out, it no longer counts against the limit.
    EXPECT_EQ(Call(first, "ObjSetData", {7u, QString("Native"), block}), QVariantList{}) << "queued";
}

TEST_F(DispatchTest, ReleasesOwedToTheServerComeFromTheLayersMessageLoop)
{
    ASSERT_EQ(Call(first, "Attach").value(0).toUInt(), uint(OLE_OK));
    // value(1) is the document id that follows the status.
    uint d = Call(first, "Create", {QString("DispatchClass"), QString("doc")}).value(1).toUInt();
    ASSERT_EQ(Call(first, "DocGetObject", {d, QString()}).value(0).toUInt(), uint(OLE_OK));

    // Because the client still holds an object, the revoke answers OLE_WAIT_FOR_RELEASE.
    // ObjRelease has already run inside the call; DocRelease and ServerRelease are still owed.
    ASSERT_EQ(OleRevokeServer(lh), OLE_WAIT_FOR_RELEASE);
    EXPECT_EQ(calls.back(), "ObjRelease");
    // A program waiting for the release pumps only its own loop, never Qt's directly.
    QElapsedTimer clock;
    clock.start();
    // Gives up after 5000 ms. Only PeekMessage and DispatchMessage run here, so the owed releases
    // have to be delivered through the layer's own queue.
    while (calls.back() != "ServerRelease" && clock.elapsed() < 5000) {
        MSG msg;
        if (PeekMessage(&msg, 0, 0, 0, PM_REMOVE))
            DispatchMessage(&msg);
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"Create doc", "GetObject", "ObjRelease", "DocRelease", "ServerRelease"}));
}

// The cases run in order and depend on each other: the first one runs before any Attach, and after
// the first sender attaches, the other sender is answered OLE_BUSY.
TEST_F(DispatchTest, EveryCallIsAnsweredOnceWithAStatusFirst)
{
    struct Case {
        const char* what;
        QString sender;
        const char* member;
        QVariantList args;
        uint status;
    } cases[] = {
        {"before Attach", first, "Create", {QString("DispatchClass"), QString("x")}, OLE_ERROR_PROTOCOL},
        {"attached", first, "Attach", {}, OLE_OK},
        {"from another sender", second, "Create", {QString("DispatchClass"), QString("x")}, OLE_BUSY},
        {"wrong argument types", first, "Create", {1u, 2}, OLE_ERROR_PROTOCOL},
        {"too many arguments", first, "DocSave", {1u, 2u}, OLE_ERROR_PROTOCOL},
        {"unknown object", first, "ObjShow", {12345u, true}, OLE_ERROR_OBJECT},
        {"call the server has no method for", first, "Execute", {QByteArray("[x]")}, OLE_ERROR_GENERIC},
    };
    for (const Case& c : cases) {
        size_t before = answers.size();
        QVariantList answer = Call(c.sender, c.member, c.args);
        // Exactly one reply per call, with a UInt status as its first value.
        EXPECT_EQ(answers.size(), before + 1) << c.what;
        EXPECT_EQ(answer.value(0).metaType().id(), QMetaType::UInt) << c.what;
        EXPECT_EQ(answer.value(0).toUInt(), c.status) << c.what;
    }
}
