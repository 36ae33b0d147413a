// The embedding library end to end: the client side drives a real server program through the
// session bus, and the server's log shows which of its callbacks ran, in which order.
#include "ole_fixture.h"

#include <QRegularExpression>

#include <chrono>
#include <csignal>
#include <cstring>

namespace {

// Drops every line that starts with prefix, so the comparisons below leave out the GetData lines,
// which are checked separately.
QStringList Without(QStringList lines, const QString& prefix)
{
    lines.removeIf([&](const QString& l) { return l.startsWith(prefix); });
    return lines;
}

bool Saw(const std::vector<OLE_NOTIFICATION>& seen, OLE_NOTIFICATION n)
{
    return std::find(seen.begin(), seen.end(), n) != seen.end();
}

}  // namespace

TEST_F(OleTest, ExampleSequenceCallsTheServerInOrderAndEndsIt)
{
    OLEOBJECT* obj = nullptr;
    // Launches the server; Track records its pid for TearDown.
    ASSERT_EQ(OleCreate("FakeClass", Client(), "REPORT.WRI", "Fake Object 1", &obj), OLE_OK);
    Track(obj);
    DWORD pid = OleQueryServerProcess(obj);
    ASSERT_NE(pid, 0u);

    ASSERT_EQ(OleActivate(obj, 0, TRUE, FALSE), OLE_OK);
    // Activation runs DoVerb 0 with show, whose Show raises native[0] from 1 to 2 and sends
    // OLE_CHANGED.
    ASSERT_TRUE(Pump([&] { return Saw(rec_.seen, OLE_CHANGED); }));
    // The change came with its data: the object answers from it.
    EXPECT_EQ(Data(obj, "Native")[0], 2);

    ASSERT_EQ(OleUpdate(obj), OLE_OK);
    ASSERT_TRUE(Pump([&] { return Saw(rec_.seen, OLE_SAVED); }));
    ASSERT_EQ(OleClose(obj), OLE_OK);
    // The close returns before the server has finished, so the test waits for DocRelease in the
    // log.
    ASSERT_TRUE(WaitForLog("DocRelease"));
    EXPECT_EQ(OleQueryOpen(obj), OLE_ERROR_NOT_OPEN);
    EXPECT_EQ(Data(obj, "Native")[0], 2) << "kept after the close";
    ASSERT_EQ(OleDelete(obj), OLE_OK);
    // Deleting the object leads the server to Exit and end its process.
    ASSERT_TRUE(WaitForExit(pid));

    QStringList expected = {
        "Create FakeClass Fake Object 1",
        "SetHostNames REPORT.WRI|Fake Object 1",
        "GetObject ",
        "DoVerb 0 1 0",
        "Show 0",
        "DocSave",
        "DocClose",
        "ObjRelease",
        "RevokeServerDoc 1",   // the client held it: the release comes from the loop
        "DocRelease",
        "Exit",
        "ServerRelease",
        "RevokeServer 0",
        "End",
    };
    EXPECT_EQ(Without(LogFrom("Create FakeClass Fake Object 1"), "GetData"), expected);
    // Each change and save sent the kept formats along: Native, the picture, the bitmap.
    QStringList sent = LogFrom("Show 0").filter("GetData");
    // Two rounds, one after Show's change and one for OleUpdate's save. Each fetches Native
    // (1000), METAFILEPICT (3) and BITMAP (2).
    EXPECT_EQ(sent, (QStringList{"GetData 1000", "GetData 3", "GetData 2", "GetData 1000", "GetData 3", "GetData 2"}));
}

TEST_F(OleTest, CallsGiveTheServersAnswers)
{
    OLEOBJECT* obj = nullptr;
    ASSERT_EQ(OleCreate("FakeClass", Client(), "client", "object", &obj), OLE_OK);
    Track(obj);
    const unsigned char palette[8] = {0, 3, 1, 0, 10, 20, 30, 0};
    const unsigned char damagedPalette[8] = {0, 3, 5, 0, 10, 20, 30, 0};
    const char device[10] = {};
    const RECT bounds{0, 0, 100, 50}, dims{0, 0, 5000, 2000}, tiny{0, 0, 5, 5}, upward{0, 0, 5000, -2000};
    // When logged is null, the check below only proves that no SetDocDimensions, SetData or
    // SetBounds line appeared.
    struct Case {
        const char* what;
        std::function<OLESTATUS()> call;
        OLESTATUS status;
        const char* logged;   // the server's callback, or null when the library refuses first
    } cases[] = {
        {"verb 1", [&] { return OleActivate(obj, 1, TRUE, TRUE); }, OLE_ERROR_DOVERB, "DoVerb 1 1 1"},
        {"verb 0 without show", [&] { return OleActivate(obj, 0, FALSE, FALSE); }, OLE_OK, "DoVerb 0 0 0"},
        {"StdFileEditing", [&] { return OleQueryProtocol(obj, "StdFileEditing"); }, OLE_OK, nullptr},
        {"StdExecute", [&] { return OleQueryProtocol(obj, "StdExecute"); }, OLE_ERROR_PROTOCOL, nullptr},
        {"execute", [&] { return OleExecute(obj, "[x]", 3); }, OLE_ERROR_COMMAND, nullptr},
        {"document palette", [&] { return OleSetColorScheme(obj, palette, 8); }, OLE_ERROR_PALETTE, nullptr},
        {"object palette", [&] { return OleSetObjectColorScheme(obj, palette, 8); }, OLE_ERROR_PALETTE, nullptr},
        {"damaged palette", [&] { return OleSetColorScheme(obj, damagedPalette, 8); }, OLE_ERROR_PALETTE, nullptr},
        {"bounds", [&] { return OleSetBounds(obj, &bounds); }, OLE_OK, "SetBounds 0 0 100 50"},
        {"target device", [&] { return OleSetTargetDevice(obj, device, 10); }, OLE_OK, "SetTargetDevice 10"},
        {"text refused", [&] { return OleSetData(obj, "TEXT", "hi", 2); }, OLE_ERROR_FORMAT, "SetData refused 1"},
        {"unknown format", [&] { return OleSetData(obj, "Bogus", "hi", 2); }, OLE_ERROR_FORMAT, nullptr},
        {"short native", [&] { return OleSetData(obj, "Native", "abc", 3); }, OLE_OK, "SetData Native 3"},
        {"dimensions", [&] { return OleSetDocDimensions(obj, &dims); }, OLE_OK, "SetDocDimensions 0 0 5000 2000"},
        {"upward dimensions", [&] { return OleSetDocDimensions(obj, &upward); }, OLE_OK,
         "SetDocDimensions 0 0 5000 -2000"},
        {"tiny dimensions", [&] { return OleSetDocDimensions(obj, &tiny); }, OLE_ERROR_SIZE, nullptr},
    };
    for (const Case& c : cases) {
        qsizetype before = Log().size();
        EXPECT_EQ(c.call(), c.status) << c.what;
        // Assumes the server has written its line before the call returns.
        QStringList added = Log().mid(before);
        if (c.logged)
            EXPECT_TRUE(added.contains(c.logged)) << c.what << ": " << added.join(", ").toStdString();
        else
            EXPECT_TRUE(added.filter(QRegularExpression("^(SetDocDimensions|SetData|SetBounds)")).isEmpty()) << c.what;
    }

    char names[256];
    ASSERT_EQ(OleEnumFormatNames(obj, names, sizeof names), OLE_OK);
    // The names are separated by nulls and follow the order of ObjEnumFormats.
    EXPECT_EQ(std::string(names, 45), std::string("Native\0OwnerLink\0METAFILEPICT\0BITMAP\0ObjectLink\0\0", 45));
    // Ten bytes cannot hold the list.
    EXPECT_EQ(OleEnumFormatNames(obj, names, 10), OLE_ERROR_SIZE);

    EXPECT_EQ(Data(obj, "OwnerLink"), std::string("FakeClass\0\0\0\0", 13));
    EXPECT_EQ(Data(obj, "ObjectLink"), std::string("FakeClass\0\0\0\0", 13));
    INT16 w = 0, h = 0;
    std::string wmf = Data(obj, "METAFILEPICT", nullptr, &w, &h);
    // At least the 22-byte placeable header plus the 18-byte metafile header.
    ASSERT_GE(wmf.size(), 22u + 18u);
    EXPECT_EQ(wmf.substr(0, 4), "\xD7\xCD\xC6\x9A") << "a placeable metafile";
    // The extents given by the server's METAFILEPICT.
    EXPECT_EQ(w, 2000);
    EXPECT_EQ(h, 1000);
    // A bitmap comes back as PNG bytes.
    EXPECT_EQ(Data(obj, "BITMAP").substr(0, 8), "\x89PNG\r\n\x1A\n");
    OLESTATUS st = OLE_OK;
    // Fails with "" and the status set to OLE_ERROR_FORMAT.
    EXPECT_EQ(Data(obj, "Bogus", &st), "");
    EXPECT_EQ(st, OLE_ERROR_FORMAT);
    OleDelete(obj);
}

TEST_F(OleTest, StoredNativeDataOpensTheObjectAgain)
{
    unsigned char stored[16] = {42, 's', 't', 'o', 'r', 'e', 'd'};
    OLEOBJECT* obj = nullptr;
    ASSERT_EQ(OleCreateFromNative("FakeClass", Client(), "host", "item 2", stored, sizeof stored, &obj), OLE_OK);
    Track(obj);
    EXPECT_EQ(Data(obj, "Native"), std::string(reinterpret_cast<char*>(stored), sizeof stored));
    // Creating from native data goes through Edit, then hands the stored 16 bytes to SetData
    // before SetHostNames.
    EXPECT_EQ(Without(LogFrom("Edit FakeClass item 2"), "GetData"),
              (QStringList{"Edit FakeClass item 2", "GetObject ", "SetData Native 16", "SetHostNames host|item 2"}));
    OleDelete(obj);
}

TEST_F(OleTest, LinkUsesTheDocumentTheServerOpenedAtStart)
{
    std::string path = dir_ + "/linked.fake";
    OLEOBJECT* obj = nullptr;
    ASSERT_EQ(OleCreateLinkToFile("FakeClass", Client(), path.c_str(), &obj), OLE_OK);
    DWORD pid = OleQueryServerProcess(Track(obj));
    QStringList log = Log();
    // The server was started with -Embedding and the file, and it registered that document in
    // main.
    EXPECT_TRUE(log.contains(QString("Start %1 -Embedding %2").arg(pid).arg(QString::fromStdString(path))));
    EXPECT_TRUE(log.filter(QRegularExpression("^Open ")).isEmpty()) << "registered, so not opened again";
    EXPECT_TRUE(log.contains("GetObject "));
    OleDelete(obj);
    EXPECT_TRUE(WaitForExit(pid));
}

// Save As in the server: the client hears of the new name, and the link's own record follows.
TEST_F(OleTest, ALinkFollowsItsDocumentToItsNewName)
{
    std::string path = dir_ + "/linked.fake";
    std::string moved = dir_ + "/moved.fake";
    OLEOBJECT* obj = nullptr;
    ASSERT_EQ(OleCreateLinkToFile("FakeClass", Client(), path.c_str(), &obj), OLE_OK);
    Track(obj);
    using namespace std::string_literals;
    // The class, the path, an empty item, then the final null.
    EXPECT_EQ(Data(obj, "ObjectLink"), "FakeClass\0"s + path + "\0\0\0"s);
    std::string command = "[rename " + moved + "]";
    // DocExecute renames the document and then saves it.
    ASSERT_EQ(OleExecute(obj, command.c_str(), DWORD(command.size())), OLE_OK);
    ASSERT_TRUE(Pump([&] { return Saw(rec_.seen, OLE_SAVED); }));
    EXPECT_EQ(rec_.seen, (std::vector<OLE_NOTIFICATION>{OLE_RENAMED, OLE_SAVED}));
    EXPECT_EQ(Data(obj, "ObjectLink"), "FakeClass\0"s + moved + "\0\0\0"s);
    EXPECT_EQ(Data(obj, "OwnerLink"), "FakeClass\0"s + moved + "\0\0\0"s);
    OleDelete(obj);
}

// An embedded object has no link of its own: its link data is the server's.
TEST_F(OleTest, AnEmbeddedObjectsLinkDataComesFromItsServer)
{
    OLEOBJECT* obj = nullptr;
    ASSERT_EQ(OleCreate("FakeClass", Client(), "client", "object", &obj), OLE_OK);
    Track(obj);
    // For an embedded object this data is asked of the server (GetData 1002) rather than kept by
    // the client.
    const std::string before = Data(obj, "ObjectLink");
    EXPECT_TRUE(WaitForLog("GetData 1002")) << "asked of the server";
    // 18 is the length of "[rename elsewhere]".
    ASSERT_EQ(OleExecute(obj, "[rename elsewhere]", 18), OLE_OK);
    ASSERT_TRUE(Pump([&] { return Saw(rec_.seen, OLE_SAVED); }));
    EXPECT_EQ(Data(obj, "ObjectLink"), before) << "a rename does not make it a link";
    OleDelete(obj);
}

TEST_F(OleTest, TwoClientsAtOnceEachGetTheirOwnServer)
{
    unsigned char a[16] = {10}, b[16] = {20};
    OLEOBJECT *first = nullptr, *second = nullptr;
    ASSERT_EQ(OleCreateFromNative("FakeClass", Client(), "one", "a", a, sizeof a, &first), OLE_OK);
    ASSERT_EQ(OleCreateFromNative("FakeClass", Client(), "two", "b", b, sizeof b, &second), OLE_OK);
    Track(first);
    Track(second);
    // Each object has its own process.
    EXPECT_NE(OleQueryServerProcess(first), OleQueryServerProcess(second));
    EXPECT_EQ(Data(first, "Native")[0], 10);
    EXPECT_EQ(Data(second, "Native")[0], 20);
    OleDelete(first);
    EXPECT_EQ(Data(second, "Native")[0], 20) << "the other server is still there";
    OleDelete(second);
}

TEST_F(OleTest, ServerKilledGivesAnErrorAndKeepsTheLastData)
{
    OLEOBJECT* obj = nullptr;
    ASSERT_EQ(OleCreate("FakeClass", Client(), "client", "object", &obj), OLE_OK);
    DWORD pid = OleQueryServerProcess(Track(obj));
    ASSERT_EQ(OleActivate(obj, 0, TRUE, TRUE), OLE_OK);
    ASSERT_TRUE(Pump([&] { return Saw(rec_.seen, OLE_CHANGED); }));
    // Killed after the change, so the client still holds native data with byte 0 equal to 2.
    kill(pid_t(pid), SIGKILL);
    ASSERT_TRUE(Pump([&] { return Saw(rec_.seen, OLE_RELEASE); }));
    EXPECT_EQ(OleQueryReleaseError(obj), OLE_ERROR_TERMINATE);
    EXPECT_EQ(OleQueryOpen(obj), OLE_ERROR_NOT_OPEN);
    EXPECT_EQ(OleUpdate(obj), OLE_ERROR_TERMINATE);
    EXPECT_EQ(Data(obj, "Native")[0], 2) << "what the server sent last";
    EXPECT_EQ(OleDelete(obj), OLE_OK);
}

TEST_F(OleTest, ServerCrashingInACallGivesAnError)
{
    // Read by the server when it starts, so it has to be set before OleCreate launches it.
    setenv("FAKE_OLE_MODE", "crash", 1);
    OLEOBJECT* obj = nullptr;
    ASSERT_EQ(OleCreate("FakeClass", Client(), "client", "object", &obj), OLE_OK);
    Track(obj);
    OLESTATUS st = OLE_OK;
    Data(obj, "Native", &st);
    // Depending on which the client notices first, the abort shows up either as a terminated
    // server or as a failed exchange.
    EXPECT_TRUE(st == OLE_ERROR_TERMINATE || st == OLE_ERROR_COMM) << st;
    ASSERT_TRUE(Pump([&] { return Saw(rec_.seen, OLE_RELEASE); }));
    EXPECT_EQ(OleQueryReleaseError(obj), OLE_ERROR_TERMINATE);
    OleDelete(obj);
}

TEST_F(OleTest, ServerThatCannotBeStartedIsALaunchError)
{
    // Preset to a non-null value so the check below proves that a failed create clears it.
    OLEOBJECT* obj = reinterpret_cast<OLEOBJECT*>(1);
    EXPECT_EQ(OleCreate("NoSuchClass", Client(), "c", "o", &obj), OLE_ERROR_CLASS);
    EXPECT_EQ(obj, nullptr);
    // The server ends before registering.
    setenv("FAKE_OLE_MODE", "quit", 1);
    EXPECT_EQ(OleCreate("FakeClass", Client(), "c", "o", &obj), OLE_ERROR_LAUNCH);
    unsetenv("FAKE_OLE_MODE");
    // The registry now points at a program that does not exist.
    ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, "FakeClass\\protocol\\StdFileEditing\\server", REG_SZ,
                          "/nonexistent/server", 0),
              ERROR_SUCCESS);
    EXPECT_EQ(OleCreate("FakeClass", Client(), "c", "o", &obj), OLE_ERROR_LAUNCH);
}

TEST_F(OleTest, DeletedObjectIsNoLongerKnown)
{
    OLEOBJECT* obj = nullptr;
    ASSERT_EQ(OleCreate("FakeClass", Client(), "c", "o", &obj), OLE_OK);
    Track(obj);
    ASSERT_EQ(OleDelete(obj), OLE_OK);
    // After the delete, the handle is unknown to every call.
    EXPECT_EQ(OleActivate(obj, 0, TRUE, TRUE), OLE_ERROR_OBJECT);
    EXPECT_EQ(OleDelete(obj), OLE_ERROR_OBJECT);
}

TEST_F(OleTest, ServerClosingUnderItsClientWaitsForTheReleaseFromItsLoop)
{
    OLEOBJECT* obj = nullptr;
    ASSERT_EQ(OleCreate("FakeClass", Client(), "client", "object", &obj), OLE_OK);
    DWORD pid = OleQueryServerProcess(Track(obj));
    // Runs DocExecute's [exit] path: the client gets OLE_CLOSED, and then OLE_RELEASE once the
    // server has ended.
    ASSERT_EQ(OleExecute(obj, "[exit]", 6), OLE_OK);
    ASSERT_TRUE(Pump([&] { return Saw(rec_.seen, OLE_RELEASE); }));
    EXPECT_EQ(rec_.seen, (std::vector<OLE_NOTIFICATION>{OLE_CLOSED, OLE_RELEASE}));
    EXPECT_EQ(OleQueryReleaseError(obj), OLE_OK) << "an orderly close";
    // Never shown, so byte 0 is still 1.
    EXPECT_EQ(Data(obj, "Native")[0], 1) << "sent along with the close";
    ASSERT_TRUE(WaitForExit(pid));
    // The revoke answered at once; the releases came from the loop the server waited in.
    EXPECT_EQ(Without(LogFrom("UserExit"), "GetData"),
              (QStringList{"UserExit", "ObjRelease", "RevokeServer 1", "DocRelease", "ServerRelease", "Released",
                           "End"}));
    OleDelete(obj);
}

TEST_F(OleTest, ServerThatStopsAnsweringRunsIntoTheTimeLimit)
{
    setenv("FAKE_OLE_MODE", "hang", 1);
    // The limit is set around the create, unset, and then set again around the activation only.
    setenv("WIN16_OLE_TIMEOUT_MS", "1500", 1);
    OLEOBJECT* obj = nullptr;
    OLESTATUS created = OleCreate("FakeClass", Client(), "c", "o", &obj);
    unsetenv("WIN16_OLE_TIMEOUT_MS");
    ASSERT_EQ(created, OLE_OK);
    Track(obj);
    setenv("WIN16_OLE_TIMEOUT_MS", "1500", 1);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(OleActivate(obj, 0, TRUE, FALSE), OLE_ERROR_COMM);
    // The server sleeps a minute, and the default limit is ten seconds.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8)) << "the limit ended the call";
    unsetenv("WIN16_OLE_TIMEOUT_MS");
    // The hung server would otherwise sleep on, so it is killed before the delete.
    kill(pid_t(OleQueryServerProcess(obj)), SIGKILL);
    OleDelete(obj);
}
