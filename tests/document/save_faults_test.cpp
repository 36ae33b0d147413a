// Every write of a document save fails in turn, each way: the document on disk is the old one
// or the whole new one (a new name: none or the whole new one), the program's state says which,
// and nothing is left beside it.
#include "document_fixture.h"
#include "support/write_faults.h"

#include <filesystem>
#include <set>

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
