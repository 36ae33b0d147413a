// What documents tell an embedding client and wait for: the changed flag with its
// notification, the save question of an embedded object, and the wait for a release.
#include "document_fixture.h"
#include "document/document_private.h"

#include <vector>

namespace {

// One call that reached the client's CallBack: the client it was made on, the notification sent
// and the object named.
struct Notice {
    OLECLIENT* client;
    OLE_NOTIFICATION notification;
    OLEOBJECT* object;
};

// A function-local static, so the records are shared by every test in this file; SetUp clears them
// so each test sees only its own calls.
std::vector<Notice>& Notices()
{
    static std::vector<Notice> notices;
    return notices;
}

// Set as the client's only method in SetUp. It appends the call to Notices() in arrival order and
// answers 1, so a test can check both how many notifications were sent and which ones.
INT16 RecordNotice(OLECLIENT* client, OLE_NOTIFICATION notification, OLEOBJECT* object)
{
    Notices().push_back({client, notification, object});
    return 1;
}

// The library as these records know it: their handles were made up here, so every call on
// them simply succeeds.
OLESTATUS Agree(LHSERVER) { return OLE_OK; }
OLESTATUS AgreeRename(LHSERVERDOC, LPCSTR) { return OLE_OK; }
// Hands out the same server handle that SetUp stores in server.lhServer.
OLESTATUS AgreeRegister(LPCSTR, OLESERVER*, LHSERVER* lhServer, HINSTANCE, WORD)
{
    *lhServer = 0x1234;
    return OLE_OK;
}
// Hands out a document handle for any document the code under test registers.
OLESTATUS AgreeRegisterDoc(LHSERVER, LPCSTR, OLESERVERDOC*, LHSERVERDOC* lhDoc)
{
    *lhDoc = 0x2345;
    return OLE_OK;
}

// A client that has an object of the current document, as the server's records hold it.
class ClientTest : public DocumentTest {
protected:
    // The base SetUp runs first because it starts from a fresh program. The server library table
    // is then pointed at the Agree functions; TearDown puts oleServerLibrary back.
    void SetUp() override
    {
        DocumentTest::SetUp();
        serverLibrary = {AgreeRegister, Agree, AgreeRegisterDoc, Agree, AgreeRename, Agree};
        Notices().clear();
        // Builds the chain NotifyClient walks: object to client, client to method table, method
        // table to RecordNotice. The document holds the object and the server holds the document.
        clientMethods.CallBack = RecordNotice;
        client.lpvtbl = &clientMethods;
        object.lpClient = &client;
        doc.lpObject = &object;
        server.lpDoc = &doc;
        server.lhServer = 0x1234;
    }

    // Publishes the server record and sets embedding mode. The embedded and linked flags are
    // always opposite: Serve(1) makes an embedded object and Serve(0) a linked one.
    void Serve(WORD embedded)
    {
        server.fEmbedded = embedded;
        server.fLinked = !embedded;
        serverState.lpServer = &server;
        appState.fEmbedding = 1;
    }

    // The server pointer is cleared before the fixture's records are destroyed, so nothing left
    // running can reach them afterwards.
    void TearDown() override
    {
        serverState.lpServer = nullptr;
        serverLibrary = oleServerLibrary;
        DocumentTest::TearDown();
    }

    // Their addresses are stored in one another in SetUp, so they must live as long as the test.
    OLECLIENTVTBL clientMethods{};
    OLECLIENT client{};
    ObjectRecord object{};
    DocumentRecord doc{};
    ServerRecord server{};
};

} // namespace

// The window must be on show for a change to be counted. SetChanged returns the previous flag:
// with fChanged at 0, SetChanged(1) returns 0 and sends OLE_CHANGED; SetChanged(0) then returns 1
// and sends nothing.
TEST_F(ClientTest, ACountedChangeTellsTheClient)
{
    StartShown();
    Serve(1);
    appState.fChanged = 0;
    EXPECT_EQ(SetChanged(1), 0);
    EXPECT_EQ(appState.fChanged, 1);
    ASSERT_EQ(Notices().size(), 1u);
    EXPECT_EQ(Notices()[0].client, &client);
    EXPECT_EQ(Notices()[0].notification, OLE_CHANGED);
    // The object record's own address is what the client is told about.
    EXPECT_EQ(Notices()[0].object, reinterpret_cast<OLEOBJECT*>(&object));

    EXPECT_EQ(SetChanged(0), 1);
    EXPECT_EQ(Notices().size(), 1u);      // clearing tells nobody
}

// Two conditions each block counting: a window that is not yet visible, and fShowing while it is
// being shown.
TEST_F(ClientTest, ChangesAreNotCountedWhileTheWindowIsHiddenOrBeingShown)
{
    ASSERT_TRUE(Start());                  // hidden until the first tick
    Serve(1);
    EXPECT_EQ(SetChanged(1), 0);
    EXPECT_EQ(appState.fChanged, 0);

    Win16TestPump();
    ASSERT_TRUE(IsWindowVisible(Main()));
    appState.fShowing = 1;
    EXPECT_EQ(SetChanged(1), 0);
    EXPECT_EQ(appState.fChanged, 0);
    EXPECT_TRUE(Notices().empty());
}

TEST_F(ClientTest, NotifyClientNeedsAnObjectAClientAndItsMethods)
{
    // A null object, a client of null, and a client without a method table are each skipped with
    // no call.
    NotifyClient(nullptr, OLE_CHANGED);
    object.lpClient = nullptr;
    NotifyClient(&object, OLE_CHANGED);
    object.lpClient = &client;
    client.lpvtbl = nullptr;
    NotifyClient(&object, OLE_CHANGED);
    EXPECT_TRUE(Notices().empty());

    client.lpvtbl = &clientMethods;
    NotifyClient(&object, OLE_CLOSED);
    ASSERT_EQ(Notices().size(), 1u);
    EXPECT_EQ(Notices()[0].notification, OLE_CLOSED);
}

// For each answer, the check is whether CanClose lets the window close and whether the client gets
// OLE_CLOSED.
TEST_F(ClientTest, TheEmbeddedObjectsQuestionNamesTheClient)
{
    struct Case {
        const char* name;
        const char* clientName;
        INT16 answer;
        bool closes;
        bool closedNotice;
    };
    // 39 'c' characters plus "TAIL" make 43, longer than the 39 characters the question shows.
    const std::string longName = std::string(39, 'c') + "TAIL";
    const Case cases[] = {
        {"Yes", "REPORT.WRI", IDYES, true, true},
        {"No", "REPORT.WRI", IDNO, true, false},
        {"Cancel", "REPORT.WRI", IDCANCEL, false, false},
        {"long client name", longName.c_str(), IDNO, true, false},
    };
    StartShown();
    Serve(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Notices().clear();
        Win16TestClearRecords();
        // Each case gets its own atom for the client name that the question quotes.
        doc.aClientName = AddAtom(c.clientName);
        appState.fChanged = 1;
        Win16TestAnswerMessageBox(c.answer);
        // Yes and No both allow closing (1); Cancel keeps the document (0). Only Yes ends with an
        // OLE_CLOSED notice.
        EXPECT_EQ(CanClose(&appState), c.closes ? 1 : 0);

        ASSERT_EQ(Win16TestMessageBoxes().size(), 1u);
        const MESSAGEBOXRECORD& box = Win16TestMessageBoxes()[0];
        // The expected text quotes at most 39 characters of the client name; for the long name the
        // question ends in 39 'c's with no "TAIL".
        std::string shown = std::string(c.clientName).substr(0, 39);
        EXPECT_EQ(box.text, "This quote has been changed.\nUpdate " + shown + " before proceeding?");
        EXPECT_EQ(box.caption, "Pelm");
        EXPECT_EQ(box.type, static_cast<UINT>(MB_ICONEXCLAMATION | MB_YESNOCANCEL));
        EXPECT_EQ(!Notices().empty() && Notices().back().notification == OLE_CLOSED, c.closedNotice);
        // Closing sets the handle to 0 (see the test below), so it is restored before the next
        // case.
        server.lhServer = 0x1234;
    }
}

// A linked document gets the ordinary save question, with no icon style, and a Yes writes the
// record to szDocPath.
TEST_F(ClientTest, ALinkedDocumentIsAskedAboutWithoutAnIconAndSavedToItsFile)
{
    StartShown();
    Serve(0);
    std::snprintf(appState.szDocPath, sizeof(appState.szDocPath), "%s", DocPath("linked.pel").c_str());
    appState.fChanged = 1;
    Win16TestAnswerMessageBox(IDYES);
    EXPECT_EQ(CanClose(&appState), 1);
    ASSERT_EQ(Win16TestMessageBoxes().size(), 1u);
    EXPECT_EQ(Win16TestMessageBoxes()[0].text, "The current quote has changed.  Do you wish to save it?");
    EXPECT_EQ(Win16TestMessageBoxes()[0].type, static_cast<UINT>(MB_YESNOCANCEL));
    // 1518 bytes is the size every saved document has in these tests.
    EXPECT_EQ(ReadFile(DocPath("linked.pel")).size(), 1518u);
    EXPECT_EQ(appState.fChanged, 0);
}

// With nothing changed, CanClose asks nothing, returns 1 and leaves the server handle at 0.
TEST_F(ClientTest, ClosingTakesTheServerHandleBeforeRevoking)
{
    StartShown();
    Serve(1);
    appState.fChanged = 0;
    EXPECT_EQ(CanClose(&appState), 1);
    EXPECT_EQ(server.lhServer, 0u);
}

TEST_F(ClientTest, UpdateInEmbeddingModeSavesNoFileAndClearsTheFlag)
{
    StartShown();
    Serve(1);
    appState.fChanged = 1;
    // Character 21 reaches the window as Ctrl+U; in embedding mode it clears the flag with no file
    // dialog and no message box.
    SendMessage(Main(), WM_CHAR, 21, 0);      // Ctrl+U
    EXPECT_EQ(appState.fChanged, 0);
    EXPECT_TRUE(Win16TestMessageBoxes().empty());
}

namespace {

// A global because a window procedure cannot reach the fixture; it is null outside the wait test,
// so a stray WM_USER changes nothing.
WORD* releaseFlag = nullptr;

// Sets the flag on WM_USER and passes every message on to DefWindowProc.
LRESULT ReleasingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_USER && releaseFlag)
        *releaseFlag = 1;
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

} // namespace

// WaitForRelease must first clear the flag, which starts at 1, and then keep dispatching until
// ReleasingProc sets it. It returns 1, and the WM_QUIT posted before the release must still be
// queued afterwards.
TEST_F(DocumentTest, WaitForReleaseDispatchesUntilTheFlagIsSet)
{
    WNDCLASS wc{};
    wc.lpfnWndProc = ReleasingProc;
    wc.hInstance = hInstance;
    wc.lpszClassName = "Releaser";
    ASSERT_TRUE(RegisterClass(&wc));
    HWND releaser = CreateWindow("Releaser", "", 0, 0, 0, 10, 10, 0, 0, hInstance, 0);
    ASSERT_TRUE(releaser);

    WORD flag = 1;                  // cleared before the wait
    releaseFlag = &flag;
    PostQuitMessage(3);             // arrives during the wait and must survive it
    PostMessage(releaser, WM_USER, 0, 0);
    EXPECT_EQ(WaitForRelease(&flag), 1);
    releaseFlag = nullptr;

    MSG msg;
    // The quit message, with its exit code 3, is still waiting after the wait.
    ASSERT_TRUE(PeekMessage(&msg, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(msg.wParam, 3);
}
