// The embedding server: its start in every mode of the command line, the callbacks the library
// calls, the waits for the library's releases, and the lifetime of the server's records.
#include "server_fixture.h"

#include <cstring>

namespace {

// ---- Start modes

struct StartCase {
    // Used only by the name generator given to INSTANTIATE_TEST_SUITE_P, so each case appears as
    // StartModeTest/CommandLines.<name>.
    const char* name;
    const char* commandLine;
    // The expected appState.fEmbedding, while the next two are the server record's fEmbedded and
    // fLinked flags.
    WORD embedding;
    WORD embedded;
    WORD linked;
    const char* registered;     // the document registered at start, or null for none
    // Whether the main window is visible once the start and the pump of its posted messages are
    // done.
    bool shown;
};

class StartModeTest : public ServerTest, public ::testing::WithParamInterface<StartCase> {};

// Each case writes the three documents, starts with its command line, and compares the mode flags,
// the visibility and the exact list of library calls.
TEST_P(StartModeTest, DecidesTheModeAndTheFirstDocument)
{
    const StartCase& c = GetParam();
    // All three files exist before the start, so a name on the command line always refers to a
    // readable document.
    for (const char* name : {"linked.pel", "doc.pel", "other.pel"})
        WriteDocument(DocPath(name), Distinct(name));
    // Bare names in the table become full paths: "doc.pel other.pel" turns into two DocPath
    // results, replacing the first occurrence of each name.
    std::string commandLine = c.commandLine;
    for (const char* name : {"linked.pel", "doc.pel", "other.pel"}) {
        size_t at = commandLine.find(name);
        if (at != std::string::npos)
            commandLine.replace(at, std::strlen(name), DocPath(name));
    }

    ASSERT_TRUE(Start(commandLine.c_str()));
    // Start may post messages; pumping them first makes the checks see the settled state.
    Win16TestPump();
    ASSERT_NE(Server(), nullptr);
    EXPECT_EQ(appState.fEmbedding, c.embedding);
    EXPECT_EQ(Server()->fEmbedded, c.embedded);
    EXPECT_EQ(Server()->fLinked, c.linked);
    EXPECT_EQ(IsWindowVisible(Main()) != 0, c.shown);
    ASSERT_NE(CurrentDocument(), nullptr);       // a record even when nothing is registered

    // The server is always registered first, for multiple instances, under the class "PelmClass",
    // with no document before it.
    std::vector<LibraryCall> expected = {{"RegisterServer", OLE_SERVER_MULTI, "PelmClass"}};
    if (c.registered) {
        // strcmp returns nonzero when the names differ, so "(Untitled)" is expected as it stands
        // and any other name as its full path.
        std::string name = std::strcmp(c.registered, "(Untitled)") ? DocPath(c.registered) : c.registered;
        // The handle is read back from the record, so the comparison also proves that the record
        // kept what RegisterServerDoc handed out.
        expected.push_back({"RegisterServerDoc", CurrentDocument()->lhDoc, name});
        EXPECT_NE(CurrentDocument()->lhDoc, 0u);
    } else {
        // No registration leaves the record's handle at zero.
        EXPECT_EQ(CurrentDocument()->lhDoc, 0u);
    }
    // Comparing the whole vector also rules out any extra call, such as a revoke, during the
    // start.
    EXPECT_EQ(library.calls, expected);
}

// Reading the table: "-Embedding linked.pel" is hidden, linked and registers linked.pel, while
// "doc.pel other.pel" is shown, linked and registers only other.pel.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, StartModeTest,
    ::testing::Values(StartCase{"Empty", "", 0, 0, 0, "(Untitled)", true},
                      StartCase{"DashEmbedding", "-Embedding", 1, 1, 0, nullptr, false},
                      StartCase{"SlashEmbedding", "/Embedding", 1, 1, 0, nullptr, false},
                      StartCase{"BareEmbedding", "Embedding", 1, 1, 0, nullptr, false},
                      StartCase{"EmbeddingWithADocument", "-Embedding linked.pel", 1, 0, 1, "linked.pel", false},
                      StartCase{"ADocumentAlone", "doc.pel", 0, 1, 0, nullptr, true},
                      StartCase{"TwoDocuments", "doc.pel other.pel", 0, 0, 1, "other.pel", true},
                      // The comparison is exact: a start shown, with no document registered.
                      StartCase{"LowerCaseEmbedding", "-embedding", 0, 1, 0, nullptr, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct RefusalCase {
    const char* name;
    // A pointer to one OLESTATUS member of LibraryScript, choosing which scripted answer fails.
    OLESTATUS LibraryScript::*refused;
    // The exact names of the library calls expected, in order.
    std::vector<std::string> calls;
};

class RefusedStartTest : public ServerTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusedStartTest, AServerTheLibraryRefusesEndsTheStart)
{
    // Writes OLE_ERROR_MEMORY through the member pointer into the one status this case refuses;
    // the others stay OLE_OK.
    library.*GetParam().refused = OLE_ERROR_MEMORY;
    EXPECT_FALSE(Start(""));
    EXPECT_EQ(CallNames(), GetParam().calls);
    // The null server record and the cleared Save entry of the document table show that the failed
    // start undid its set-up.
    EXPECT_EQ(Server(), nullptr);        // the clean-up freed what start-up made
    EXPECT_EQ(serverState.docMethods.Save, nullptr);
}

// When the first document is refused, the server that was already registered is revoked, so the
// call list ends with RevokeServer.
INSTANTIATE_TEST_SUITE_P(
    Refusals, RefusedStartTest,
    ::testing::Values(RefusalCase{"Server", &LibraryScript::registerServer, {"RegisterServer"}},
                      RefusalCase{"FirstDocument", &LibraryScript::registerServerDoc,
                                  {"RegisterServer", "RegisterServerDoc", "RevokeServer"}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Callbacks that only answer

TEST_F(ServerTest, CallbacksAnswerWithTheirStatus)
{
    // The client has a document and an object, and the call list was cleared, so any library call
    // below would show.
    StartForClient();
    RECT bounds = {0, 0, 100, 100};
    HGLOBAL device = GlobalAlloc(GMEM_MOVEABLE, 16);
    struct Case {
        const char* name;
        std::function<OLESTATUS()> call;
        OLESTATUS expected;
    };
    // Every entry only answers: the execute and palette callbacks refuse, the verbs other than
    // showing verb 0 either refuse or do nothing.
    const Case cases[] = {
        {"server execute", [&] { return ServerMethods().Execute(AsServer(), 0); }, OLE_ERROR_COMMAND},
        {"document execute", [&] { return doc->lpvtbl->Execute(doc, 0); }, OLE_ERROR_COMMAND},
        {"document palette", [&] { return doc->lpvtbl->SetColorScheme(doc, nullptr); }, OLE_ERROR_PALETTE},
        {"object palette", [&] { return object->lpvtbl->SetColorScheme(object, nullptr); }, OLE_ERROR_PALETTE},
        {"bounds", [&] { return object->lpvtbl->SetBounds(object, &bounds); }, OLE_OK},
        {"target device", [&] { return object->lpvtbl->SetTargetDevice(object, device); }, OLE_OK},
        {"no target device", [&] { return object->lpvtbl->SetTargetDevice(object, 0); }, OLE_OK},
        {"verb 1", [&] { return object->lpvtbl->DoVerb(object, 1, TRUE, TRUE); }, OLE_ERROR_DOVERB},
        {"verb 0 without showing", [&] { return object->lpvtbl->DoVerb(object, 0, FALSE, TRUE); }, OLE_OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(), c.expected);
    }
    // A size of zero means SetTargetDevice freed the client's block, although the test allocated
    // it.
    EXPECT_EQ(GlobalSize(device), 0u);              // the target device is freed
    // Verb 0 with show FALSE answers OLE_OK yet shows nothing.
    EXPECT_FALSE(IsWindowVisible(Main()));         // no verb so far has shown the window
    EXPECT_TRUE(library.calls.empty());

    // Only the exact name "StdFileEditing" yields the object itself; the lower-case spelling below
    // shows that the match is case-sensitive.
    EXPECT_EQ(object->lpvtbl->QueryProtocol(object, "StdFileEditing"), object);
    EXPECT_EQ(object->lpvtbl->QueryProtocol(object, "StdExecute"), nullptr);
    EXPECT_EQ(object->lpvtbl->QueryProtocol(object, "stdfileediting"), nullptr);
}

// ---- Formats and data

TEST_F(ServerTest, FormatsAreEnumeratedInOrder)
{
    StartForClient();
    std::vector<OLECLIPFORMAT> formats;
    // EnumFormats starts from 0 and is then given the previous format; 0 ends the list.
    OLECLIPFORMAT format = 0;
    // The cap of ten stops the loop if 0 never comes back.
    while ((format = object->lpvtbl->EnumFormats(object, format)) != 0 && formats.size() < 10)
        formats.push_back(format);
    // The order is native, owner link, metafile picture, bitmap, then object link.
    std::vector<OLECLIPFORMAT> expected = {
        static_cast<OLECLIPFORMAT>(serverState.cfNative), static_cast<OLECLIPFORMAT>(serverState.cfOwnerLink),
        CF_METAFILEPICT, CF_BITMAP, static_cast<OLECLIPFORMAT>(serverState.cfObjectLink)};
    EXPECT_EQ(formats, expected);
    // A format outside the list, such as CF_TEXT, has no successor.
    EXPECT_EQ(object->lpvtbl->EnumFormats(object, CF_TEXT), 0);
}

TEST_F(ServerTest, DataIsHandedOutInEveryFormatItNames)
{
    StartForClient();
    // The class name's 9 bytes plus four NUL bytes make 13; the explicit length is needed because
    // a C string would stop at the first NUL.
    const std::string link("PelmClass\0\0\0\0", 13);
    // Native data is the window's whole record as raw bytes.
    const std::string native = Bytes(Current());
    struct Case {
        const char* name;
        UINT format;
        OLESTATUS status;
        std::string bytes;      // the block's whole content, when it is compared
    };
    const Case cases[] = {
        {"Native", serverState.cfNative, OLE_OK, native},
        {"OwnerLink", serverState.cfOwnerLink, OLE_OK, link},
        {"ObjectLink", serverState.cfObjectLink, OLE_OK, link},
        {"metafile picture", CF_METAFILEPICT, OLE_OK, ""},
        {"bitmap", CF_BITMAP, OLE_OK, ""},
        {"text", CF_TEXT, OLE_ERROR_MEMORY, ""},
        {"unknown", 0xC0FE, OLE_ERROR_MEMORY, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HANDLE data = 0;
        EXPECT_EQ(object->lpvtbl->GetData(object, static_cast<OLECLIPFORMAT>(c.format), &data), c.status);
        // A refused format must leave the output handle at zero.
        if (c.status != OLE_OK) {
            EXPECT_EQ(data, 0);
            continue;
        }
        ASSERT_NE(data, 0);
        // A bitmap comes back as a GDI object, not a memory block, so it is checked with GetObject
        // and deleted rather than locked.
        if (c.format == CF_BITMAP) {
            BITMAP bm{};
            ASSERT_NE(GetObject(data, sizeof(bm), &bm), 0);
            RECT client;
            GetClientRect(appState.hwndQuote, &client);
            // The bitmap is as wide as the quotation window's client area.
            EXPECT_EQ(bm.bmWidth, client.right);
            DeleteObject(data);
            continue;
        }
        // The other formats come back as global memory blocks.
        const char* bytes = static_cast<const char*>(GlobalLock(data));
        if (c.format == CF_METAFILEPICT) {
            const METAFILEPICT* picture = reinterpret_cast<const METAFILEPICT*>(bytes);
            EXPECT_EQ(picture->mm, MM_ANISOTROPIC);
            EXPECT_GT(picture->xExt, 0);
            EXPECT_NE(picture->hMF, 0);
        } else {
            // GlobalSize covers the whole block, so the block must be exactly as long as the
            // expected content, with no trailing bytes.
            EXPECT_EQ(std::string(bytes, GlobalSize(data)), c.bytes);
        }
        GlobalUnlock(data);
    }
}

TEST_F(ServerTest, SetDataTakesOnlyAWholeNativeImage)
{
    StartForClient();
    ASSERT_EQ(ShowObject(), OLE_OK);       // changes count only in a shown window
    // Each case starts from this record, so one accepted case cannot affect the next.
    const QuoteWindowData before = Current();
    QuoteWindowData stored = Distinct("Stored by the client. - Someone");
    struct Case {
        const char* name;
        UINT format;
        DWORD size;
        OLESTATUS status;
        bool taken;
    };
    // Only native data of at least the record's size is taken; one byte short, or a single byte,
    // is refused like a wrong format.
    const Case cases[] = {
        {"text", CF_TEXT, sizeof(QuoteWindowData), OLE_ERROR_FORMAT, false},
        {"bitmap", CF_BITMAP, sizeof(QuoteWindowData), OLE_ERROR_FORMAT, false},
        {"native one byte short", serverState.cfNative, sizeof(QuoteWindowData) - 1, OLE_ERROR_FORMAT, false},
        {"native empty", serverState.cfNative, 1, OLE_ERROR_FORMAT, false},
        {"native", serverState.cfNative, sizeof(QuoteWindowData), OLE_OK, true},
        {"native longer", serverState.cfNative, 2000, OLE_OK, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // WM_QUOTESETDATA with wParam 1 puts the original record back into the window before each
        // case.
        SendMessage(appState.hwndQuote, WM_QUOTESETDATA, 1, reinterpret_cast<LPARAM>(&before));
        // The block is zero-filled, so any bytes past the copied record are zero.
        HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, c.size);
        // Copies min(size, record size): 1 byte for "native empty", the record less one byte for
        // "one byte short", and the whole record for the 2000-byte block.
        std::memcpy(GlobalLock(data), &stored, std::min<DWORD>(c.size, sizeof(stored)));
        GlobalUnlock(data);
        // Marked as changed, so a block that is taken shows by clearing the flag.
        appState.fChanged = 1;

        EXPECT_EQ(object->lpvtbl->SetData(object, static_cast<OLECLIPFORMAT>(c.format), data), c.status);
        // A refused block must leave the window's quotation as it was.
        EXPECT_STREQ(Current().quoteText, c.taken ? stored.quoteText : before.quoteText);
        if (c.taken) {
            EXPECT_EQ(COLORREF(Current().backgroundColour), COLORREF(stored.backgroundColour));
            EXPECT_EQ(GlobalSize(data), 0u);       // the program freed the client's block
            EXPECT_EQ(appState.fChanged, 0);
        } else {
            EXPECT_EQ(GlobalSize(data), c.size);   // a refused block stays the client's
            GlobalFree(data);
        }
    }
    // A null handle with the native format is refused too.
    EXPECT_EQ(object->lpvtbl->SetData(object, static_cast<OLECLIPFORMAT>(serverState.cfNative), 0),
              OLE_ERROR_FORMAT);
}

TEST_F(ServerTest, DamagedNativeDataIsCutWithinTheRecord)
{
    StartForClient();
    // Distinct gives a full record whose two strings are then filled to their ends with no
    // terminating NUL.
    QuoteWindowData stored = Distinct("");
    std::memset(stored.quoteText, 'q', sizeof(stored.quoteText));
    std::memset(stored.quoteFont.logFont.lfFaceName, 'f', sizeof(stored.quoteFont.logFont.lfFaceName));
    stored.quoteFont.chooseFont.lpLogFont = 0xDEADBEEF;
    HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, sizeof(stored));
    std::memcpy(GlobalLock(data), &stored, sizeof(stored));
    GlobalUnlock(data);
    // The damaged record is still accepted.
    ASSERT_EQ(object->lpvtbl->SetData(object, static_cast<OLECLIPFORMAT>(serverState.cfNative), data), OLE_OK);
    QuoteWindowData now = Current();
    // Each string is cut to its array less one byte, so the last byte holds the terminator.
    EXPECT_EQ(std::strlen(now.quoteText), sizeof(now.quoteText) - 1);
    EXPECT_EQ(std::strlen(now.quoteFont.logFont.lfFaceName), sizeof(now.quoteFont.logFont.lfFaceName) - 1);
}

// ---- Showing, changes and updates

TEST_F(ServerTest, VerbZeroShowsTheWindowAndTakesTheFocusOnlyWhenAsked)
{
    StartForClient();
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.hInstance = appState.hInstance;
    wc.lpszClassName = "OtherProgram";
    ASSERT_TRUE(RegisterClass(&wc));
    // A visible window of another class holds the focus first, so the test can tell whether
    // showing takes it.
    HWND other = CreateWindow("OtherProgram", "", WS_VISIBLE, 0, 0, 10, 10, 0, 0, appState.hInstance, 0);
    SetFocus(other);
    ASSERT_EQ(ShowObject(FALSE), OLE_OK);
    EXPECT_TRUE(IsWindowVisible(Main()));
    // Showing with takeFocus FALSE leaves the focus where it was.
    EXPECT_EQ(GetFocus(), other);
    EXPECT_EQ(appState.fChanged, 0);       // the showing is no change of the document
    EXPECT_TRUE(notices.empty());

    // The second showing, with takeFocus TRUE, moves the focus to the main window.
    ASSERT_EQ(ShowObject(TRUE), OLE_OK);
    EXPECT_EQ(GetFocus(), Main());
}

TEST_F(ServerTest, ChangesReachTheClientAndUpdateTellsTheLibrary)
{
    StartForClient();
    ASSERT_EQ(ShowObject(), OLE_OK);
    // Cutting changes the quotation, which reaches the client through RecordNotice as OLE_CHANGED
    // for the object it took.
    SendMessage(Main(), WM_COMMAND, IDM_CUT, 0);
    ASSERT_FALSE(notices.empty());
    EXPECT_EQ(notices.back().notification, OLE_CHANGED);
    EXPECT_EQ(notices.back().object, object);
    EXPECT_EQ(appState.fChanged, 1);

    SendMessage(Main(), WM_CHAR, 21, 0);       // Ctrl+U: Update
    // 0x501 is the handle the client gave to Create in StartForClient, so Update names the
    // document the client made.
    EXPECT_EQ(library.calls, (std::vector<LibraryCall>{{"SavedServerDoc", 0x501, ""}}));
    EXPECT_EQ(appState.fChanged, 0);

    // The library's save asks the same.
    library.calls.clear();
    appState.fChanged = 1;
    // The library refuses the save notice.
    library.savedServerDoc = OLE_ERROR_MEMORY;
    // The document's Save still answers OLE_OK, but the changed flag stays set because the notice
    // failed.
    EXPECT_EQ(doc->lpvtbl->Save(doc), OLE_OK);
    EXPECT_EQ(CallNames(), std::vector<std::string>{"SavedServerDoc"});
    EXPECT_EQ(appState.fChanged, 1);

    // A client that let go of the object hears nothing more.
    ASSERT_EQ(object->lpvtbl->Release(object), OLE_OK);
    // Notices counted after the release; the next cut must add none.
    const size_t heard = notices.size();
    SendMessage(Main(), WM_COMMAND, IDM_CUT, 0);
    EXPECT_EQ(notices.size(), heard);
}

TEST_F(ServerTest, ClosingTheDocumentRevokesItWithTheLibrarysAnswer)
{
    StartForClient();
    // Close passes on whatever RevokeServerDoc answers, including the wait status and the error.
    for (OLESTATUS answer : {OLE_OK, OLE_WAIT_FOR_RELEASE, OLE_ERROR_MEMORY}) {
        library.revokeServerDoc = answer;
        EXPECT_EQ(doc->lpvtbl->Close(doc), answer);
    }
    // Each of the three closes revokes the same handle, 0x501.
    EXPECT_EQ(library.calls, (std::vector<LibraryCall>(3, {"RevokeServerDoc", 0x501, ""})));
}

// Once the client has shown the window, the timer's quotations keep it shown.
TEST_F(ServerTest, TheWindowAClientShowedStaysShown)
{
    WriteDocument(DocPath("linked.pel"), Distinct("Linked. - Someone"));
    // A linked start with settings text passed to Start; the window stays hidden until a client
    // shows it.
    ASSERT_TRUE(Start(("-Embedding " + DocPath("linked.pel")).c_str(), SW_SHOWNORMAL, "Options=1\r\n"));
    Win16TestPump();
    ASSERT_FALSE(IsWindowVisible(Main()));
    OLEOBJECT* linked = nullptr;
    // The current record is treated as the library's document structure, as the other tests do
    // with CurrentDocument.
    OLESERVERDOC* current = reinterpret_cast<OLESERVERDOC*>(CurrentDocument());
    ASSERT_EQ(current->lpvtbl->GetObject(current, "", &linked, &client), OLE_OK);
    ASSERT_EQ(linked->lpvtbl->DoVerb(linked, 0, TRUE, TRUE), OLE_OK);
    // Three rounds of firing the timers and pumping what they post; the window must stay visible
    // after each.
    for (int tick = 0; tick < 3; tick++) {
        Win16TestFireTimers();
        Win16TestPump();
        EXPECT_TRUE(IsWindowVisible(Main()));
    }
    // A linked document is a document with a file: the timer keeps its quotation.
    EXPECT_STREQ(Current().quoteText, "Linked. - Someone");
}

TEST_F(ServerTest, DocumentDimensionsResizeTheQuotation)
{
    StartForClient();
    ASSERT_EQ(ShowObject(), OLE_OK);
    RECT before;
    // The quotation window's client size in pixels before the change.
    GetClientRect(appState.hwndQuote, &before);
    const INT16 fontBefore = Current().quoteFont.logFont.lfHeight;

    // The pixel size goes into right and bottom, and ClientToHimetric turns it into HIMETRIC
    // units.
    RECT himetric = {0, 0, static_cast<INT16>(before.right), static_cast<INT16>(before.bottom)};
    ClientToHimetric(Main(), &himetric);
    // The accepted shape puts the height in top with bottom 0, and twice the width in right.
    RECT wide = {0, static_cast<INT16>(himetric.bottom), static_cast<INT16>(2 * himetric.right), 0};
    EXPECT_EQ(doc->lpvtbl->SetDocDimensions(doc, &wide), OLE_OK);
    RECT after;
    GetClientRect(appState.hwndQuote, &after);
    // The window widens to about twice its pixel width, within 2 pixels of rounding.
    EXPECT_NEAR(after.right, 2 * before.right, 2);
    // The font height follows the width, doubling within 1.
    EXPECT_NEAR(Current().quoteFont.logFont.lfHeight, 2 * fontBefore, 1);
    ASSERT_FALSE(notices.empty());
    EXPECT_EQ(notices.back().notification, OLE_CHANGED);

    // A size with no area (or upside down) leaves the window as it is: the fonts could not
    // follow a later width from nothing.
    for (RECT empty : {RECT{0, 0, 0, 0}, RECT{0, 0, 500, 500}, RECT{0, 500, -500, 0}}) {
        // Each rectangle here has no area, bottom below top in the other order, or a negative
        // width; all answer OLE_OK and leave the size alone.
        EXPECT_EQ(doc->lpvtbl->SetDocDimensions(doc, &empty), OLE_OK);
        RECT now;
        GetClientRect(appState.hwndQuote, &now);
        EXPECT_EQ(now.right, after.right);
        EXPECT_EQ(now.bottom, after.bottom);
    }
}

// ---- Opening and templates

TEST_F(ServerTest, AnOpenedDocumentIsTheLinkedDocument)
{
    ASSERT_TRUE(Start("-Embedding"));
    Win16TestPump();
    const std::string path = DocPath("opened.pel");
    WriteDocument(path, Distinct("Opened. - Someone"));
    OLESERVERDOC* opened = nullptr;
    // The client's handle 0x601 becomes the record's lhDoc, and the record itself is returned.
    ASSERT_EQ(ServerMethods().Open(AsServer(), 0x601, path.c_str(), &opened), OLE_OK);
    EXPECT_EQ(opened, reinterpret_cast<OLESERVERDOC*>(CurrentDocument()));
    EXPECT_EQ(CurrentDocument()->lhDoc, 0x601u);
    EXPECT_STREQ(Current().quoteText, "Opened. - Someone");
    EXPECT_EQ(Title(), "Pelm - " + path);
    // Opening names the document and marks the server as linked.
    EXPECT_EQ(appState.fNamed, 1);
    EXPECT_EQ(Server()->fLinked, 1);

    // Update writes the file that was opened, then tells the library.
    SendMessage(appState.hwndQuote, WM_QUOTESETDATA, 1,
                reinterpret_cast<LPARAM>(&static_cast<const QuoteWindowData&>(Distinct("Edited. - Someone"))));
    library.calls.clear();
    // Ctrl+U, the same character as the Update test, writes the opened file and then sends
    // SavedServerDoc.
    SendMessage(Main(), WM_CHAR, 21, 0);
    EXPECT_EQ(CallNames(), std::vector<std::string>{"SavedServerDoc"});
    QuoteWindowData saved{};
    // The file itself is read back, so the save went to the opened path.
    ASSERT_TRUE(ReadDocumentFile(path.c_str(), &saved));
    EXPECT_STREQ(saved.quoteText, "Edited. - Someone");
}

TEST_F(ServerTest, AFileThatCannotBeReadChangesNothing)
{
    ASSERT_TRUE(Start("-Embedding"));
    Win16TestPump();
    // A file of filler bytes that the reader must refuse.
    WriteFile(DocPath("short.pel"), std::string(1517, 'x'));
    // A name of 300 characters.
    const std::string longName(300, 'n');
    const QuoteWindowData before = Current();
    DocumentRecord* current = CurrentDocument();
    struct Case {
        const char* name;
        std::function<OLESTATUS(OLESERVERDOC**)> call;
        OLESTATUS status;
    };
    const std::string missing = DocPath("missing.pel");
    const std::string shortFile = DocPath("short.pel");
    const Case cases[] = {
        {"open missing", [&](OLESERVERDOC** d) { return ServerMethods().Open(AsServer(), 1, missing.c_str(), d); },
         OLE_ERROR_OPEN},
        {"open short", [&](OLESERVERDOC** d) { return ServerMethods().Open(AsServer(), 1, shortFile.c_str(), d); },
         OLE_ERROR_OPEN},
        {"open overlong name",
         [&](OLESERVERDOC** d) { return ServerMethods().Open(AsServer(), 1, longName.c_str(), d); }, OLE_ERROR_OPEN},
        {"open without a name", [&](OLESERVERDOC** d) { return ServerMethods().Open(AsServer(), 1, nullptr, d); },
         OLE_ERROR_OPEN},
        {"template missing",
         [&](OLESERVERDOC** d) {
             // A missing template file answers OLE_ERROR_TEMPLATE rather than the open error.
             return ServerMethods().CreateFromTemplate(AsServer(), 1, "PelmClass", "x", missing.c_str(), d);
         },
         OLE_ERROR_TEMPLATE},
    };
    // Every failure leaves no document handed out, the same current record, identical window bytes
    // and the document unnamed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OLESERVERDOC* made = nullptr;
        EXPECT_EQ(c.call(&made), c.status);
        EXPECT_EQ(made, nullptr);
        EXPECT_EQ(CurrentDocument(), current);
        EXPECT_EQ(Bytes(Current()), Bytes(before));
        EXPECT_EQ(appState.fNamed, 0);
    }
}

TEST_F(ServerTest, ATemplateGivesTheNewObjectItsQuotation)
{
    ASSERT_TRUE(Start("-Embedding"));
    Win16TestPump();
    const std::string path = DocPath("template.pel");
    WriteDocument(path, Distinct("From a template. - Someone"));
    OLESERVERDOC* made = nullptr;
    // The template's quotation goes into the new document, which becomes current.
    ASSERT_EQ(ServerMethods().CreateFromTemplate(AsServer(), 0x701, "PelmClass", "Pelm Quote 2", path.c_str(), &made),
              OLE_OK);
    EXPECT_EQ(made, reinterpret_cast<OLESERVERDOC*>(CurrentDocument()));
    EXPECT_STREQ(Current().quoteText, "From a template. - Someone");
    EXPECT_EQ(appState.fNamed, 1);
    EXPECT_EQ(Server()->fEmbedded, 1);     // a template makes an embedded object, not a link
}

// ---- Releases, waits and the records' lifetime

TEST_F(ServerTest, ReleaseOfAHiddenServerClosesTheProgram)
{
    StartForClient();
    // The server is released while its window is still hidden.
    ASSERT_EQ(ServerMethods().Release(AsServer()), OLE_OK);
    // Existing after Release shows that the close was posted and only runs at the next pump.
    EXPECT_TRUE(IsWindow(Main()));         // posted, not sent
    Win16TestPump();
    EXPECT_FALSE(IsWindow(Main()));
    // Closing revokes the server once and nothing else.
    EXPECT_EQ(CallNames(), std::vector<std::string>{"RevokeServer"});
}

TEST_F(ServerTest, ReleaseOfAShownServerLeavesItRunning)
{
    StartForClient();
    ASSERT_EQ(ShowObject(), OLE_OK);
    ASSERT_EQ(ServerMethods().Release(AsServer()), OLE_OK);
    Win16TestPump();
    // A window the client showed keeps the program running; the release revokes nothing.
    EXPECT_TRUE(IsWindowVisible(Main()));
    EXPECT_NE(CurrentDocument(), nullptr);
    EXPECT_TRUE(library.calls.empty());
}

TEST_F(ServerTest, ClosingWaitsForTheServersReleaseAndFreesItsDocument)
{
    StartForClient();
    ASSERT_EQ(ShowObject(), OLE_OK);
    // The block handles are read now, because the records are gone after the wait.
    HLOCAL docBlock = CurrentDocument()->hLocal;
    HLOCAL objectBlock = CurrentObject()->hLocal;
    // RevokeServer answers wait, so CanClose must dispatch messages until the server's release
    // comes.
    library.revokeServer = OLE_WAIT_FOR_RELEASE;
    bool releasedInWait = false;
    // This runs from the message loop inside CanClose's wait, in the order a client and the
    // library release.
    Later([&] {
        // The client lets go of the object and the document, then the library of the server.
        object->lpvtbl->Release(object);
        doc->lpvtbl->Release(doc);
        ServerMethods().Release(AsServer());
        releasedInWait = true;
    });
    EXPECT_EQ(CanClose(&appState), 1);
    // True here means CanClose returned only after the callback had run inside its wait.
    EXPECT_TRUE(releasedInWait);
    // The server handle is cleared, and the document and object records are freed.
    EXPECT_EQ(Server()->lhServer, 0u);
    EXPECT_EQ(CurrentDocument(), nullptr);
    EXPECT_TRUE(IsFreed(docBlock));
    EXPECT_TRUE(IsFreed(objectBlock));
    EXPECT_TRUE(IsWindow(Main()));         // no second close was posted
}

TEST_F(ServerTest, ALaterCloseAfterARefusedRevokeCloses)
{
    StartForClient();
    library.revokeServer = OLE_ERROR_MEMORY;
    // A refused revoke makes the first CanClose answer 0.
    EXPECT_EQ(CanClose(&appState), 0);
    // The second CanClose answers 1 without calling the library again, as the call list below
    // shows.
    EXPECT_EQ(CanClose(&appState), 1);
    EXPECT_EQ(CallNames(), std::vector<std::string>{"RevokeServer"});
}

struct ReregisterCase {
    const char* name;
    bool open;
    OLESTATUS revoke;
};

class ReregisterTest : public ServerTest, public ::testing::WithParamInterface<ReregisterCase> {};

// New or Open while serving a client revokes the client's document, registers a new one and
// returns the program to an ordinary, unembedded state.
TEST_P(ReregisterTest, NewAndOpenRegisterTheDocumentAgainAndLeaveEmbeddingMode)
{
    const ReregisterCase& c = GetParam();
    StartForClient();
    ASSERT_EQ(doc->lpvtbl->SetHostNames(doc, "REPORT.WRI", "Pelm Quote 1"), OLE_OK);
    ASSERT_EQ(ShowObject(), OLE_OK);
    DocumentRecord* old = CurrentDocument();
    HLOCAL oldBlock = old->hLocal;
    const std::string path = DocPath("next.pel");
    WriteDocument(path, Distinct("Next. - Someone"));
    appState.fChanged = 0;

    library.revokeServerDoc = c.revoke;
    std::vector<std::string> seen;
    // In the waiting cases the release runs inside the command's wait.
    if (c.revoke == OLE_WAIT_FOR_RELEASE)
        Later([&] {
            // The calls seen at the moment of release; only the revoke must have happened, so the
            // registration comes after the wait.
            seen = CallNames();
            doc->lpvtbl->Release(doc);
        });
    if (c.open) {
        // Queues the path that the next file dialog returns.
        AnswerFileDialog(path);
        EXPECT_NE(OpenDocument(&appState, 0), 0);
    } else {
        EXPECT_EQ(NewDocument(&appState), 1);
    }

    if (c.revoke == OLE_WAIT_FOR_RELEASE) {   // the new document waited for the old one's release
        EXPECT_EQ(seen, std::vector<std::string>{"RevokeServerDoc"});
    }
    // Exactly two calls: revoke the client's handle 0x501, then register the new document.
    ASSERT_EQ(library.calls.size(), 2u);
    EXPECT_EQ(library.calls[0], (LibraryCall{"RevokeServerDoc", 0x501, ""}));
    EXPECT_EQ(library.calls[1].call, "RegisterServerDoc");
    // Open registers the file's path, New an empty name.
    EXPECT_EQ(library.calls[1].name, c.open ? path : std::string(""));
    ASSERT_NE(CurrentDocument(), nullptr);
    EXPECT_NE(CurrentDocument(), old);
    // The new record holds the handle from the second call.
    EXPECT_EQ(CurrentDocument()->lhDoc, library.calls[1].handle);
    EXPECT_EQ(IsFreed(oldBlock), c.revoke != OLE_ERROR_MEMORY);   // a refused revoke: the library keeps it

    EXPECT_EQ(appState.fEmbedding, 0);
    EXPECT_EQ(Server()->fEmbedded, 0);
    EXPECT_EQ(Server()->fLinked, 0);
    // The menu shows the ordinary commands again.
    HMENU menu = GetMenuBar(Main());
    EXPECT_EQ(MenuText(menu, IDM_SAVE), "&Save");
    EXPECT_EQ(MenuText(menu, IDM_SAVEAS), "Save &As...");
    EXPECT_EQ(MenuText(menu, IDM_EXIT), "E&xit");
    // The title carries the path only after Open.
    EXPECT_EQ(Title(), c.open ? "Pelm - " + path : std::string("Pelm"));
}

INSTANTIATE_TEST_SUITE_P(Commands, ReregisterTest,
                         ::testing::Values(ReregisterCase{"New", false, OLE_OK},
                                           ReregisterCase{"NewWaitingForTheRelease", false, OLE_WAIT_FOR_RELEASE},
                                           ReregisterCase{"Open", true, OLE_OK},
                                           ReregisterCase{"OpenWaitingForTheRelease", true, OLE_WAIT_FOR_RELEASE},
                                           ReregisterCase{"NewWithARefusedRevoke", false, OLE_ERROR_MEMORY}),
                         [](const auto& info) { return std::string(info.param.name); });

// The user closes the program while New still waits for the old document: the server's release
// must not free the document that the wait still watches.
TEST_F(ServerTest, ACloseInsideTheWaitOfNewFreesTheDocumentOnlyAfterTheWait)
{
    StartForClient();
    ASSERT_EQ(ShowObject(), OLE_OK);
    HLOCAL oldBlock = CurrentDocument()->hLocal;
    // Both the document's revoke and the server's revoke answer wait.
    library.revokeServerDoc = OLE_WAIT_FOR_RELEASE;
    library.revokeServer = OLE_WAIT_FOR_RELEASE;
    bool freedTooEarly = true;
    BOOL closed = 0;
    // Runs inside New's wait: it queues the inner callback and then calls CanClose, whose own wait
    // runs that inner callback.
    Later([&] {
        Later([&] {
            doc->lpvtbl->Release(doc);
            ServerMethods().Release(AsServer());
            // Checked right after the server's release, while New still waits for the old
            // document.
            freedTooEarly = IsFreed(oldBlock);
        });
        closed = CanClose(&appState);
    });
    EXPECT_EQ(NewDocument(&appState), 1);
    // The close that started inside New's wait answered 1.
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(freedTooEarly);
    // Once New's wait ended, the old document block was freed.
    EXPECT_TRUE(IsFreed(oldBlock));
    EXPECT_EQ(CurrentDocument(), nullptr);     // a server being revoked registers nothing new
    // One document revoke for New and one server revoke for the close, each made once.
    EXPECT_EQ(CallNames(), (std::vector<std::string>{"RevokeServerDoc", "RevokeServer"}));
}

// Earlier records stay while the library may still call them, and go with their release.
TEST_F(ServerTest, ReplacedRecordsLiveUntilTheLibraryReleasesThem)
{
    StartForClient();
    OLEOBJECT* second = nullptr;
    // A second GetObject on the same document makes a second object record, which becomes current.
    ASSERT_EQ(doc->lpvtbl->GetObject(doc, "", &second, &client), OLE_OK);
    EXPECT_EQ(reinterpret_cast<OLEOBJECT*>(CurrentObject()), second);
    HLOCAL firstObject = reinterpret_cast<ObjectRecord*>(object)->hLocal;
    HLOCAL secondObject = reinterpret_cast<ObjectRecord*>(second)->hLocal;
    // The first object stays allocated although it is no longer current.
    EXPECT_FALSE(IsFreed(firstObject));

    // A second document: the first is no longer current, but the library still holds it.
    HLOCAL firstDoc = CurrentDocument()->hLocal;
    OLESERVERDOC* next = nullptr;
    // The library creates another document, handle 0x502, which replaces the current one.
    ASSERT_EQ(ServerMethods().Create(AsServer(), 0x502, "PelmClass", "Pelm Quote 2", &next), OLE_OK);
    EXPECT_FALSE(IsFreed(firstDoc));
    EXPECT_EQ(object->lpvtbl->EnumFormats(object, 0), serverState.cfNative);   // still callable

    // Releasing the first document frees it together with both objects it handed out, and leaves
    // the new document current.
    ASSERT_EQ(doc->lpvtbl->Release(doc), OLE_OK);
    EXPECT_TRUE(IsFreed(firstDoc));
    EXPECT_TRUE(IsFreed(firstObject));
    EXPECT_TRUE(IsFreed(secondObject));
    EXPECT_EQ(CurrentDocument(), reinterpret_cast<DocumentRecord*>(next));
}

TEST_F(ServerTest, AnUnregisteredFirstDocumentGoesWhenTheClientCreatesOne)
{
    ASSERT_TRUE(Start("-Embedding"));
    // Without a pump, the record made at start is still the unregistered one.
    HLOCAL unregistered = CurrentDocument()->hLocal;
    OLESERVERDOC* made = nullptr;
    // Edit replaces it: the old block is freed and the new record takes the client's handle 0x503.
    ASSERT_EQ(ServerMethods().Edit(AsServer(), 0x503, "PelmClass", "Pelm Quote 1", &made), OLE_OK);
    EXPECT_TRUE(IsFreed(unregistered));
    EXPECT_EQ(CurrentDocument()->lhDoc, 0x503u);
}

TEST_F(ServerTest, ExitDestroysTheWindowAndTheEndWaitsForTheRelease)
{
    StartForClient();
    ASSERT_EQ(ShowObject(), OLE_OK);
    library.revokeServer = OLE_WAIT_FOR_RELEASE;
    // Exit destroys the window at once, although the revoke is still waiting.
    EXPECT_EQ(ServerMethods().Exit(AsServer()), OLE_OK);
    EXPECT_FALSE(IsWindow(Main()));
    EXPECT_EQ(CallNames(), std::vector<std::string>{"RevokeServer"});
    // The server record stays, not yet released.
    EXPECT_EQ(Server()->fReleased, 0);
    HLOCAL serverBlock = Server()->hLocal;
    HLOCAL docBlock = CurrentDocument()->hLocal;

    bool released = false;
    Later([&] {
        doc->lpvtbl->Release(doc);
        ServerMethods().Release(AsServer());
        released = true;
    });
    // StopEmbeddingServer waits in the message loop until the release that Later queued arrives,
    // then frees the records.
    EXPECT_EQ(StopEmbeddingServer(), 1);
    EXPECT_TRUE(released);
    EXPECT_TRUE(IsFreed(serverBlock));
    EXPECT_TRUE(IsFreed(docBlock));
    EXPECT_EQ(Server(), nullptr);
    // The server's callback table is cleared along with the record.
    EXPECT_EQ(serverState.serverMethods.Open, nullptr);
    // The end does not revoke a second time.
    EXPECT_EQ(CallNames(), std::vector<std::string>{"RevokeServer"});   // revoked once
}

TEST_F(ServerTest, TheEndRevokesAServerThatWasNeverClosed)
{
    ASSERT_TRUE(Start(""));
    // The handle is kept now, since StopEmbeddingServer frees the record.
    const LHSERVER lhServer = Server()->lhServer;
    library.calls.clear();
    EXPECT_EQ(StopEmbeddingServer(), 1);
    // A server never closed is revoked by StopEmbeddingServer with its own handle.
    EXPECT_EQ(library.calls, (std::vector<LibraryCall>{{"RevokeServer", lhServer, ""}}));
    EXPECT_EQ(Server(), nullptr);
}

} // namespace

