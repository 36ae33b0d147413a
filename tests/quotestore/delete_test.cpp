// Deleting the quotation on show, as a comment mark or by squishing the file, and what Delete
// does when the quotation on show is not (or no longer) that line of the quote file.
#include "quotestore_fixture.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Line starts: 0, 21, 48, 75, 102, 129, 156; 183 bytes.
const std::vector<std::string> kLines = {
    "Line zero - Author 0",
    "Line one is here - Auth 1",
    "Line two is here - Auth 2",
    "Line three is ok - Auth 3",
    "Line four is ok - Author 4",
    "Line five is ok - Author 5",
    "Line six is ok - Author 6",
};

LONG StartOf(size_t line)
{
    LONG offset = 0;
    for (size_t i = 0; i < line; ++i)
        offset += LONG(kLines[i].size() + 2);
    return offset;
}

std::string Without(size_t line)
{
    std::vector<std::string> rest = kLines;
    rest.erase(rest.begin() + long(line));
    return Lines(rest);
}

}  // namespace

class DeleteTest : public QuoteStoreTest {
protected:
    static void TakeAllTicks()
    {
        while (TakeForcedTick()) {
        }
    }
};

TEST_F(DeleteTest, WithoutSquishTheLineBecomesAComment)
{
    UseQuotes(Lines(kLines));
    StartHistory(1);
    PickQuote();
    PickQuote();
    const LONG at = quoteHistory[0];
    const std::string shown = Text();
    const std::vector<LONG> history = History();
    Win16TestAnswerMessageBox(IDYES);
    ConfirmDeleteQuote();

    std::string expected = Lines(kLines);
    expected[size_t(at)] = expected[size_t(at) + 1] = '/';
    EXPECT_EQ(Quotes(), expected);
    std::vector<LONG> moved = history;
    moved[0] += LONG(shown.size() + 2);
    EXPECT_EQ(History(), moved);
    EXPECT_TRUE(TakeForcedTick());
    EXPECT_EQ(Win16TestDialogsShown().size(), 0u);
}

TEST_F(DeleteTest, WithSquishTheFileShrinksAndLaterOffsetsMoveDown)
{
    UseQuotes(Lines(kLines));
    appState.squishOnDelete = 1;
    // Lines before and after the one to delete, and empty entries.
    const std::vector<LONG> history = {StartOf(5), StartOf(0), StartOf(1), StartOf(6), StartOf(3), -1, -1, -1, -1, -1};
    std::copy(history.begin(), history.end(), quoteHistory);
    RequestStepBack(appState.hwndMain);
    PickQuote();
    RequestStepBack(appState.hwndMain);
    PickQuote();
    TakeAllTicks();
    ASSERT_EQ(historyPosition, 2);
    ASSERT_EQ(Text(), kLines[1]);

    Win16TestAnswerMessageBox(IDYES);
    ConfirmDeleteQuote();
    const LONG removed = LONG(kLines[1].size() + 2);
    EXPECT_EQ(Quotes(), Without(1));
    EXPECT_EQ(History(), (std::vector<LONG>{StartOf(5) - removed, StartOf(0), StartOf(1), StartOf(6) - removed,
                                             StartOf(3) - removed, -1, -1, -1, -1, -1}));
    EXPECT_EQ(Win16TestDialogsShown(), std::vector<std::string>{"IDL_SQUISH"});
    EXPECT_TRUE(IsWindowEnabled(appState.hwndMain));
    EXPECT_EQ(GetCapture(), 0);
    EXPECT_EQ(Win16TestOpenFileCount(), 0);
    // The temporary file stays, holding the new file.
    EXPECT_EQ(ReadFile(TempFile()), Without(1));
    // The forced tick steps forward: entry 1, line 0.
    Win16TestPump();
    EXPECT_EQ(historyPosition, 1);
    EXPECT_EQ(Text(), kLines[0]);
}

TEST_F(DeleteTest, TheFirstLineBothWays)
{
    for (WORD squish : {WORD(0), WORD(1)}) {
        UseQuotes(Lines(kLines));
        appState.squishOnDelete = squish;
        Find("Line zero");
        ASSERT_EQ(Text(), kLines[0]);
        Win16TestAnswerMessageBox(IDYES);
        ConfirmDeleteQuote();
        EXPECT_EQ(Quotes(), squish ? Without(0) : "//" + Lines(kLines).substr(2));
        TakeAllTicks();
    }
}

TEST_F(DeleteTest, TheConfirmationRemembersTheLastAnswer)
{
    UseQuotes(Lines(kLines));
    PickQuote();
    Win16TestAnswerMessageBox(IDNO);
    ConfirmDeleteQuote();
    EXPECT_EQ(Quotes(), Lines(kLines));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "Do you really want to delete the current quote?");
    EXPECT_EQ(Boxes()[0].caption, "Really Delete Quote?");
    EXPECT_EQ(Boxes()[0].type, UINT(MB_YESNO | MB_ICONASTERISK | MB_DEFBUTTON2));
    EXPECT_FALSE(TakeForcedTick());

    Win16TestAnswerMessageBox(IDYES);
    ConfirmDeleteQuote();
    Win16TestPump();   // the next quotation
    ConfirmDeleteQuote();   // unanswered: the default button, now Yes
    ASSERT_EQ(Boxes().size(), 3u);
    EXPECT_EQ(Boxes()[1].type, UINT(MB_YESNO | MB_ICONASTERISK | MB_DEFBUTTON2));
    EXPECT_EQ(Boxes()[2].type, UINT(MB_YESNO | MB_ICONASTERISK | MB_DEFBUTTON1));
    EXPECT_EQ(Boxes()[2].result, IDYES);
}

TEST_F(DeleteTest, CancelDuringTheSquishLeavesTheFileByteForByte)
{
    std::string bytes;
    for (int i = 0; bytes.size() < 100000; ++i)
        bytes += "Quotation " + std::to_string(i) + " of a long file - Someone\r\n";
    UseQuotes(bytes);
    appState.squishOnDelete = 1;
    PickQuote();
    const std::vector<LONG> history = History();
    Win16TestAnswerDialog("IDL_SQUISH", [](HWND dlg) { PostMessage(dlg, WM_COMMAND, IDCANCEL, 0); });
    DeleteCurrentQuote();
    EXPECT_EQ(Quotes(), bytes);
    EXPECT_EQ(History(), history);
    EXPECT_TRUE(TakeForcedTick());   // a new quotation all the same
    EXPECT_TRUE(IsWindowEnabled(appState.hwndMain));
    EXPECT_EQ(Win16TestOpenFileCount(), 0);
}

TEST_F(DeleteTest, AHeapTooShortForTheSmallestBuffer)
{
    UseQuotes(Lines(kLines));
    appState.squishOnDelete = 1;
    PickQuote();
    const UINT room = LocalCompact(0);
    Win16TestSetLocalHeapLimit(UINT(65536 - room + 100));   // about 100 bytes left
    DeleteCurrentQuote();
    Win16TestSetLocalHeapLimit(0);
    EXPECT_EQ(Quotes(), Lines(kLines));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "Not enough memory to create delete buffer - quote not deleted");
    EXPECT_EQ(Boxes()[0].caption, "");
    EXPECT_EQ(Win16TestBeeps(), std::vector<UINT>{MB_ICONHAND});
    EXPECT_FALSE(TakeForcedTick());
    EXPECT_TRUE(Win16TestDialogsShown().empty());
}

TEST_F(DeleteTest, TheBufferStepsDownTo200Bytes)
{
    std::string bytes;
    for (int i = 0; bytes.size() < 5000; ++i)
        bytes += "Quotation " + std::to_string(i) + " - Someone\r\n";
    UseQuotes(bytes);
    appState.squishOnDelete = 1;
    PickQuote();
    const LONG at = quoteHistory[0];
    const std::string shown = Text();
    const UINT room = LocalCompact(0);
    Win16TestSetLocalHeapLimit(UINT(65536 - room + 300));   // room for 200 bytes, not 400
    DeleteCurrentQuote();
    Win16TestSetLocalHeapLimit(0);
    EXPECT_EQ(Quotes(), bytes.substr(0, size_t(at)) + bytes.substr(size_t(at) + shown.size() + 2));
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(DeleteTest, ReadOnlyQuoteFile)
{
    UseQuotes(Lines(kLines));
    PickQuote();
    chmod(QuoteFile().c_str(), 0444);
    if (access(QuoteFile().c_str(), W_OK) == 0)
        GTEST_SKIP() << "running as a user who may write read-only files";
    for (WORD squish : {WORD(0), WORD(1)}) {
        appState.squishOnDelete = squish;
        PickQuote();
        Win16TestAnswerMessageBox(IDYES);
        ConfirmDeleteQuote();
        EXPECT_EQ(Text(), NotFoundText());
        EXPECT_EQ(Quotes(), Lines(kLines));
        EXPECT_FALSE(TakeForcedTick());
    }
}

TEST_F(DeleteTest, MissingQuoteFile)
{
    UseQuotes(Lines(kLines));
    PickQuote();
    for (WORD squish : {WORD(0), WORD(1)}) {
        appState.squishOnDelete = squish;
        const std::string shown = Text();
        remove(QuoteFile().c_str());
        DeleteCurrentQuote();
        EXPECT_EQ(Text(), NotFoundText());
        EXPECT_FALSE(TakeForcedTick());
        EXPECT_FALSE(FileExists(QuoteFile()));
        UseQuotes(Lines(kLines));
        SetText(shown);
    }
}

TEST_F(DeleteTest, TheTemporaryFileCannotBeCreated)
{
    UseQuotes(Lines(kLines));
    appState.squishOnDelete = 1;
    PickQuote();
    mkdir(TempFile().c_str(), 0755);   // a folder where the temporary file would be
    DeleteCurrentQuote();
    EXPECT_EQ(Quotes(), Lines(kLines));
    EXPECT_EQ(Text(), "New temporary quote file " + TempFile() + " could not be created!");
    EXPECT_FALSE(TakeForcedTick());
}

// Every write of a squish fails in turn, outright or short: the quote file is always either
// the old one or the new one; when writing it back fails, the temporary file holds the whole
// new file, the user is told where it is, and no squish empties it for the rest of the run.
TEST_F(DeleteTest, FailedWritesNeverLoseTheQuotations)
{
    std::string bytes;
    for (int i = 0; bytes.size() < 60000; ++i)
        bytes += "Quotation " + std::to_string(i) + " - Someone\r\n";
    bool sawCopyFailure = false, sawRewriteFailure = false, sawSuccess = false;
    for (UINT shortBy : {0u, 7u}) {
        for (INT16 nth = 1; nth <= 14; ++nth) {
            ResetQuoteStoreState();
            UseQuotes(bytes);
            appState.squishOnDelete = 1;
            StartHistory(5);
            PickQuote();
            const LONG at = quoteHistory[0];
            const std::string expected = bytes.substr(0, size_t(at)) + bytes.substr(size_t(at) + Text().size() + 2);
            Win16TestClearRecords();
            Win16TestFailWrite(nth, shortBy);
            DeleteCurrentQuote();
            Win16TestFailWrite(0);
            const std::string now = Quotes();
            if (now == bytes) {
                sawCopyFailure = true;
                EXPECT_EQ(Text(), "New temporary quote file " + TempFile() + " could not be created!");
                EXPECT_FALSE(TakeForcedTick());
            } else if (now == expected) {
                sawSuccess = true;
                EXPECT_TRUE(Boxes().empty());
            } else {
                sawRewriteFailure = true;
                EXPECT_EQ(ReadFile(TempFile()), expected) << nth << " " << shortBy;
                ASSERT_EQ(Boxes().size(), 1u);
                EXPECT_EQ(Boxes()[0].text, "Quote file " + QuoteFile() + " could not be written again!  The complete "
                                           "quote file is kept in " + TempFile() + ": copy it back before you change the quotes again.");
                // A second delete must not empty the kept copy.
                UseQuotes(bytes);
                PickQuote();
                DeleteCurrentQuote();
                EXPECT_EQ(ReadFile(TempFile()), expected);
                EXPECT_EQ(Quotes(), bytes);
            }
            EXPECT_EQ(Win16TestOpenFileCount(), 0);
            EXPECT_TRUE(IsWindowEnabled(appState.hwndMain));
            while (TakeForcedTick()) {
            }
        }
    }
    EXPECT_TRUE(sawCopyFailure);
    EXPECT_TRUE(sawRewriteFailure);
    EXPECT_TRUE(sawSuccess);
}

TEST_F(DeleteTest, AFailedCommentMarkIsTakenBack)
{
    UseQuotes(Lines(kLines));
    PickQuote();
    Win16TestFailWrite(1, 1);   // one of the two bytes written
    DeleteCurrentQuote();
    Win16TestFailWrite(0);
    EXPECT_EQ(Quotes(), Lines(kLines));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "Quote file " + QuoteFile() + " could not be written - quote not deleted!");
    EXPECT_FALSE(TakeForcedTick());
}

// Delete acts on the line on show, wherever it came from, or on nothing.
TEST_F(DeleteTest, AfterFindTheFoundLineIsDeleted)
{
    for (WORD squish : {WORD(0), WORD(1)}) {
        UseQuotes(Lines(kLines));
        appState.squishOnDelete = squish;
        StartHistory(1);
        PickQuote();
        const std::vector<LONG> history = History();
        ASSERT_NE(history[0], StartOf(4));
        Find("four");
        ASSERT_EQ(Text(), kLines[4]);
        Win16TestAnswerMessageBox(IDYES);
        ConfirmDeleteQuote();
        if (squish) {
            EXPECT_EQ(Quotes(), Without(4));
            std::vector<LONG> moved = history;
            if (moved[0] > StartOf(4))
                moved[0] -= LONG(kLines[4].size() + 2);
            EXPECT_EQ(History(), moved);
        } else {
            std::string expected = Lines(kLines);
            expected[size_t(StartOf(4))] = expected[size_t(StartOf(4)) + 1] = '/';
            EXPECT_EQ(Quotes(), expected);
            EXPECT_EQ(History(), history);
        }
        TakeAllTicks();
    }
}

TEST_F(DeleteTest, AfterAddTheAddedLineIsDeleted)
{
    for (WORD squish : {WORD(0), WORD(1)}) {
        UseQuotes(Lines(kLines));
        appState.squishOnDelete = squish;
        ASSERT_TRUE(AppendQuote("Added", "Adder"));
        Win16TestAnswerMessageBox(IDYES);
        ConfirmDeleteQuote();
        EXPECT_EQ(Quotes(), Lines(kLines) + (squish ? "" : "//ded - Adder\r\n"));
        TakeAllTicks();
    }
}

TEST_F(DeleteTest, NothingIsDeletedWhenTheQuotationOnShowIsNotThatLine)
{
    UseQuotes(Lines(kLines));
    StartHistory(1);
    PickQuote();
    const std::string shown = Text();

    // A document or a paste replaced the quotation; a message is shown; another program
    // changed the file under the line.
    const std::vector<std::function<void()>> changes = {
        [] { SetText("From a document - Someone"); },
        [this] { remove(QuoteFile().c_str()); PickQuote(); UseQuotes(Lines(kLines)); },
        [this] { UseQuotes("New first line - Editor\r\n" + Lines(kLines)); },
    };
    for (WORD squish : {WORD(0), WORD(1)}) {
        appState.squishOnDelete = squish;
        for (const auto& change : changes) {
            UseQuotes(Lines(kLines));
            StartHistory(1);
            PickQuote();
            change();
            const std::string before = Quotes();
            Win16TestClearRecords();
            ConfirmDeleteQuote();
            EXPECT_EQ(Quotes(), before);
            ASSERT_EQ(Boxes().size(), 1u);
            EXPECT_EQ(Boxes()[0].text, "The quotation on show is not a line of the quote file, so it cannot be deleted.");
            EXPECT_FALSE(TakeForcedTick());
            // And straight to the delete, without the question: nothing either.
            DeleteCurrentQuote();
            EXPECT_EQ(Quotes(), before);
            EXPECT_FALSE(TakeForcedTick());
        }
    }
    // Before the first pick: nothing either, even when the text on show is a line of the file.
    UseQuotes(Lines(kLines));
    ResetQuoteStoreState();
    SetText(shown);
    Win16TestClearRecords();
    ConfirmDeleteQuote();
    EXPECT_EQ(Quotes(), Lines(kLines));
    EXPECT_EQ(Boxes().size(), 1u);
}

TEST_F(DeleteTest, LinesShorterThanTwoBytesAreSquishedOut)
{
    const std::string bytes = "First - One\r\n\r\nx\r\nLast - Two\r\n";
    UseQuotes(bytes);
    for (const char* line : {"", "x"}) {
        // Show the short line by stepping back to a stored offset.
        const LONG at = LONG(Quotes().find(std::string("\n") + line + "\r\n") + 1);
        ResetQuoteHistory();
        quoteHistory[1] = at;
        RequestStepBack(appState.hwndMain);
        PickQuote();
        ASSERT_EQ(Text(), line);
        const std::string before = Quotes();
        DeleteCurrentQuote();
        EXPECT_EQ(Quotes(), before.substr(0, size_t(at)) + before.substr(size_t(at) + strlen(line) + 2));
        TakeAllTicks();
    }
    EXPECT_EQ(Quotes(), "First - One\r\nLast - Two\r\n");
}

TEST_F(DeleteTest, TheLastLineWithoutItsLineEnd)
{
    for (WORD squish : {WORD(0), WORD(1)}) {
        UseQuotes("//head\r\nLast - Line");
        appState.squishOnDelete = squish;
        PickQuote();
        ASSERT_EQ(Text(), "Last - Line");
        DeleteCurrentQuote();
        EXPECT_EQ(Quotes(), squish ? "//head\r\n" : "//head\r\n//st - Line");
        TakeAllTicks();
    }
}

TEST_F(DeleteTest, WriteDocumentsAreRefused)
{
    std::string bytes(128, '\0');
    bytes[0] = '\x32';
    bytes[1] = '\xBE';
    bytes[14] = char(128 + 12);
    bytes += "Text - Here\r\n";
    UseQuotes(bytes);
    for (UINT command : {UINT(IDM_DELETEQUOTE), UINT(IDM_ADDQUOTE)}) {
        Win16TestClearRecords();
        Win16TestAnswerMessageBox(IDOK);       // the warning: on to the editor's confirmation
        Win16TestAnswerMessageBox(IDCANCEL);   // which is refused
        Command(command);
        ASSERT_EQ(Boxes().size(), 2u);
        EXPECT_EQ(Boxes()[0].text,
                  "The quote file PELM.DAT has been converted into a Write file, and cannot be modified until it "
                  "is converted back to a text-only file.  If you want to do this conversion now, select 'Ok'.  "
                  "Otherwise, select 'Cancel'.");
        EXPECT_EQ(Boxes()[0].caption, "Before changing Quote File...");
        EXPECT_EQ(Boxes()[0].type, UINT(MB_OKCANCEL | MB_ICONHAND));
        EXPECT_EQ(Boxes()[1].caption, "Before editing Quote File...");
        EXPECT_TRUE(Win16TestDialogsShown().empty());
        EXPECT_EQ(Quotes(), bytes);

        Win16TestClearRecords();
        Win16TestAnswerMessageBox(IDCANCEL);
        Command(command);
        EXPECT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Quotes(), bytes);
        EXPECT_EQ(Win16TestOpenFileCount(), 0);
    }
}
