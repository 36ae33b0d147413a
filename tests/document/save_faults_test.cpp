// Every write of a document save fails in turn, each way: the document on disk is the old one
// or the whole new one (a new name: none or the whole new one), the program's state says which,
// and nothing is left beside it.
#include "document_fixture.h"
#include "support/write_faults.h"

#include <cerrno>
#include <filesystem>
#include <functional>
#include <set>
#include <sys/stat.h>

namespace {

std::set<std::string> Listing(const std::string& dir)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    return names;
}

} // namespace

TEST_F(DocumentTest, FailedWritesOfASaveLeaveTheOldDocumentOrTheNewOne)
{
    StartShown();
    AnswerFileDialog(DocPath("mine.pel"));
    ASSERT_EQ(SaveDocumentAs(&appState), 1);
    const std::string old = ReadFile(DocPath("mine.pel"));
    const QuoteWindowData changed = Distinct("Written at last. - Someone");
    const std::string wanted = Bytes(changed);

    struct Case {
        const char* name;
        const char* file;      // where the save goes
        bool existed;
        bool saveAs;
    };
    const Case cases[] = {
        {"Save over the document", "mine.pel", true, false},
        {"Save As over another document", "other.pel", true, true},
        {"Save As to a new name", "new.pel", false, true},
    };
    for (const Case& c : cases) {
        const std::string path = DocPath(c.file);
        std::set<std::string> listing;
        const UINT writes = ForEachWriteFault(
            [&] {
                std::filesystem::remove(path);
                if (c.existed)
                    WriteFile(path, old);
                std::snprintf(appState.szDocPath, sizeof appState.szDocPath, "%s", DocPath("mine.pel").c_str());
                appState.fNamed = 1;
                SendMessage(appState.hwndQuote, WM_QUOTESETDATA, 1, reinterpret_cast<LPARAM>(&changed));
                SetChanged(1);
                listing = Listing(ProgramDir());
                Win16TestClearRecords();
            },
            [&] {
                if (c.saveAs) {
                    AnswerFileDialog(path);
                    if (c.existed)
                        Win16TestAnswerMessageBox(IDYES);   // replace it
                    SaveDocumentAs(&appState);
                } else {
                    SaveDocument(&appState);
                }
            },
            [&](INT16 nth, const std::string& where) {
                const std::string what = std::string(c.name) + ", " + where;
                const bool exists = FileExists(path);
                const std::string now = exists ? ReadFile(path) : "";
                if (nth == 0) {
                    EXPECT_EQ(now, wanted) << what;
                } else {
                    EXPECT_EQ(exists, c.existed) << what;
                    EXPECT_EQ(now, c.existed ? old : "") << what;
                }
                // Saved means clean and named after the file; failed leaves it changed.
                const bool saved = exists && now == wanted;
                EXPECT_EQ(appState.fChanged, saved ? 0 : 1) << what;
                if (saved)
                    EXPECT_STREQ(appState.szDocPath, path.c_str()) << what;
                else
                    EXPECT_STREQ(appState.szDocPath, DocPath("mine.pel").c_str()) << what;
                std::set<std::string> expectedListing = listing;
                if (saved)
                    expectedListing.insert(c.file);   // the new document, and nothing else
                EXPECT_EQ(Listing(ProgramDir()), expectedListing) << what;
                EXPECT_EQ(Win16TestOpenFileCount(), 0) << what;
            });
        EXPECT_GE(writes, 1u) << c.name;
    }
}

// A save or an open that fails says so, once, with the file's name and why; the document
// keeps its state.
TEST_F(DocumentTest, FailedSavesAndOpensAreToldWithTheNameAndTheReason)
{
    StartShown();
    const QuoteWindowData mine = Distinct("Mine. - Someone");
    WriteDocument(DocPath("mine.pel"), mine);
    WriteFile(DocPath("short.pel"), std::string(1517, 'x'));
    ASSERT_EQ(mkfifo(DocPath("fifo.pel").c_str(), 0644), 0);
    struct Case {
        const char* what;
        UINT command;
        const char* file;   // the document's own (Save) or the one chosen in the dialog
        std::function<void()> setUp;
        const char* text;   // with %s for the file's path
    };
    const Case cases[] = {
        {"Save of a read-only document", IDM_SAVE, "mine.pel",
         [&] { chmod(DocPath("mine.pel").c_str(), 0444); }, "Pelm could not save %s: you may not write to it."},
        {"Save on a full disk", IDM_SAVE, "mine.pel", [] { Win16TestFillDisk(1); },
         "Pelm could not save %s: the disk is full."},
        {"Save As over a FIFO", IDM_SAVEAS, "fifo.pel", [] { Win16TestAnswerMessageBox(IDYES); },
         "Pelm could not save %s: it is not a regular file."},
        {"Open of a file too short to be one", IDM_OPEN, "short.pel", [] {},
         "Pelm could not open %s: it is not a Pelm quote document."},
        {"Open of a FIFO", IDM_OPEN, "fifo.pel", [] {}, "Pelm could not open %s: it is not a regular file."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        chmod(DocPath("mine.pel").c_str(), 0644);
        std::snprintf(appState.szDocPath, sizeof appState.szDocPath, "%s", DocPath("mine.pel").c_str());
        appState.fNamed = 1;
        const WORD changed = c.command == IDM_OPEN ? 0 : 1;   // Open asks nothing then
        SetChanged(changed);
        Win16TestClearRecords();
        c.setUp();
        if (c.command != IDM_SAVE)
            AnswerFileDialog(DocPath(c.file));
        SendMessage(Main(), WM_COMMAND, c.command, 0);
        Win16TestFailWrite(0);

        char expected[600];
        std::snprintf(expected, sizeof expected, c.text, DocPath(c.file).c_str());
        const auto& boxes = Win16TestMessageBoxes();
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes.back().text, expected);
        EXPECT_EQ(boxes.back().type & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
        EXPECT_EQ(appState.fChanged, changed);
        EXPECT_STREQ(appState.szDocPath, DocPath("mine.pel").c_str());
        EXPECT_EQ(ReadFile(DocPath("mine.pel")), Bytes(mine));
    }
}

// Yes to the save question, and the save fails: the window stays, so that the user can Save
// As; and as the session may end regardless, the changed document is kept in the program's
// folder, which the message names.
TEST_F(DocumentTest, AFailedSaveAtTheQuestionKeepsTheWindowAndACopy)
{
    StartShown();
    const QuoteWindowData mine = Distinct("Mine. - Someone");
    WriteDocument(DocPath("mine.pel"), mine);
    chmod(DocPath("mine.pel").c_str(), 0444);
    std::snprintf(appState.szDocPath, sizeof appState.szDocPath, "%s", DocPath("mine.pel").c_str());
    appState.fNamed = 1;
    SendMessage(appState.hwndQuote, WM_QUOTESETDATA, 1, reinterpret_cast<LPARAM>(&mine));
    std::strcpy(GetQuoteData()->quoteText, "Changed. - Someone");
    SetChanged(1);
    const std::string changed = Bytes(Current());

    for (const char* copy : {"recovered-mine.pel", "recovered-2-mine.pel"}) {
        SCOPED_TRACE(copy);
        Win16TestClearRecords();
        Win16TestAnswerMessageBox(IDYES);
        SendMessage(Main(), WM_CLOSE, 0, 0);
        ASSERT_TRUE(IsWindow(Main()));
        const auto& boxes = Win16TestMessageBoxes();
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[1].text, "Pelm could not save " + DocPath("mine.pel") + ": you may not write to it.  "
                                 "Your changes are kept in " + WindowsDir() + copy + ".");
        EXPECT_EQ(ReadFile(WindowsDir() + copy), changed);
        EXPECT_EQ(ReadFile(DocPath("mine.pel")), Bytes(mine));
        EXPECT_EQ(appState.fChanged, 1);
    }
}

// A document the user may write in a folder they may not: saved in place, the same file.
TEST_F(DocumentTest, ADocumentInAFolderThatCannotBeWrittenIsSavedInPlace)
{
    StartShown();
    WriteDocument(DocPath("mine.pel"), Distinct("Mine. - Someone"));
    struct stat before {};
    ASSERT_EQ(stat(DocPath("mine.pel").c_str(), &before), 0);
    std::snprintf(appState.szDocPath, sizeof appState.szDocPath, "%s", DocPath("mine.pel").c_str());
    appState.fNamed = 1;
    SetChanged(1);
    Win16TestFailTempFile(EACCES);
    EXPECT_EQ(SaveDocument(&appState), 1);
    EXPECT_TRUE(Win16TestMessageBoxes().empty());
    struct stat after {};
    ASSERT_EQ(stat(DocPath("mine.pel").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(ReadFile(DocPath("mine.pel")), Bytes(Current()));
    EXPECT_EQ(appState.fChanged, 0);
}

// Opening a document removes the new file a killed save of it left; files of the user's that
// only look like one stay.
TEST_F(DocumentTest, OpeningADocumentRemovesAKilledSavesNewFileOnly)
{
    StartShown();
    WriteDocument(DocPath("mine.pel"), Distinct("Mine. - Someone"));
    const std::string leftover = DocPath(".mine.pel.w16-new-x1Y2z3");
    const std::vector<std::string> kept = {DocPath("mine.pel.backup"), DocPath("mine.pel.x1Y2z3"),
                                           DocPath(".other.pel.w16-new-x1Y2z3")};
    WriteFile(leftover, "cut off");
    for (const std::string& name : kept)
        WriteFile(name, "mine");

    QuoteWindowData image;
    ASSERT_EQ(ReadDocumentFile(DocPath("mine.pel").c_str(), &image), 1);

    EXPECT_FALSE(std::filesystem::exists(leftover));
    for (const std::string& name : kept) {
        EXPECT_EQ(ReadFile(name), "mine") << name;
    }
}
