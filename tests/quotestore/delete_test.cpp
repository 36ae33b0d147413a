// Deleting the quotation on show, as a comment mark or by squishing the file, and what Delete
// does when the quotation on show is not (or no longer) that line of the quote file.
#include "quotestore_fixture.h"

#include "quotestore/quotestore_private.h"
#include "support/write_faults.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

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
    SetHistory(history);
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
    // The new file was written as the temporary file and took the quote file's place.
    EXPECT_FALSE(FileExists(TempFile()));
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

// A tick served while the question is open shows another quotation: Yes still deletes the
// line that was on show when the user asked, and only that one.
TEST_F(DeleteTest, YesDeletesTheLineAskedAboutNotTheOneShownSince)
{
    for (WORD squish : {WORD(0), WORD(1)}) {
        UseQuotes(Lines(kLines));
        appState.squishOnDelete = squish;
        Find("three");
        ASSERT_EQ(Text(), kLines[3]);
        Win16TestAnswerMessageBox(IDYES, [] {
            Find("five");   // as a tick would: another line on show
        });
        ConfirmDeleteQuote();
        ASSERT_EQ(Text(), kLines[5]);
        std::string expected = Lines(kLines);
        expected[size_t(StartOf(3))] = expected[size_t(StartOf(3)) + 1] = '/';
        EXPECT_EQ(Quotes(), squish ? Without(3) : expected) << squish;
        TakeAllTicks();
    }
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
        EXPECT_EQ(Text(), "Quote file " + QuoteFile() + " cannot be used: you may not write to it!");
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

// The new quote file cannot be made, or runs out of room while it is written: the message
// says what happened, and the quote file is as it was.
TEST_F(DeleteTest, ASquishThatCannotWriteItsNewFileSaysWhy)
{
    struct Case {
        const char* what;
        std::function<void()> arm;
        const char* reason;
    };
    const Case cases[] = {
        {"no new file on a full disk", [] { Win16TestFailTempFile(ENOSPC); }, "the disk is full"},
        {"disk full while copying", [] { Win16TestFillDisk(1); }, "the disk is full"},
        {"disk full at the flush", [] { Win16TestFillDisk(3); }, "the disk is full"},
    };
    for (const Case& c : cases) {
        UseQuotes(Lines(kLines));
        appState.squishOnDelete = 1;
        PickQuote();
        Win16TestClearRecords();
        c.arm();
        DeleteCurrentQuote();
        Win16TestFailTempFile(0);
        Win16TestFailWrite(0);
        EXPECT_EQ(Quotes(), Lines(kLines)) << c.what;
        ASSERT_EQ(Boxes().size(), 1u) << c.what;
        EXPECT_EQ(Boxes()[0].text, "Quote file " + QuoteFile() + " could not be squished: " + c.reason +
                                       " - quote not deleted!") << c.what;
        EXPECT_FALSE(TakeForcedTick()) << c.what;
    }
}

// Every write of a delete fails in turn, each way: the quote file is always either the old
// one or the new one, the user is told when it is the old one, and nothing is left behind.
TEST_F(DeleteTest, FailedWritesNeverLoseTheQuotations)
{
    std::string bytes;
    for (int i = 0; bytes.size() < 60000; ++i)
        bytes += "Quotation " + std::to_string(i) + " - Someone\r\n";
    for (WORD squish : {WORD(1), WORD(0)}) {
        std::string expected;
        const UINT writes = ForEachWriteFault(
            [&] {
                ResetQuoteStoreState();
                UseQuotes(bytes);
                appState.squishOnDelete = squish;
                StartHistory(5);
                PickQuote();
                const LONG at = quoteHistory[0];
                const std::string shown = Text();
                expected = bytes.substr(0, size_t(at)) + bytes.substr(size_t(at) + shown.size() + 2);
                if (!squish)
                    expected = bytes.substr(0, size_t(at)) + "//" + bytes.substr(size_t(at) + 2);
                Win16TestClearRecords();
            },
            [] { DeleteCurrentQuote(); },
            [&](const WriteRound& round) {
                const INT16 nth = round.nth;
                const std::string now = Quotes();
                const std::string where = round.where + (squish ? ", squish" : ", mark");
                if (now == expected) {
                    EXPECT_TRUE(Boxes().empty()) << where;
                    EXPECT_TRUE(TakeForcedTick()) << where;
                } else {
                    ASSERT_EQ(now, bytes) << where;
                    EXPECT_FALSE(TakeForcedTick()) << where;
                    const std::string said = Boxes().size() == 1 ? Boxes()[0].text : std::string();
                    const bool told = said == "Quote file " + QuoteFile() + " could not be written - quote not deleted!" ||
                                      said.rfind("Quote file " + QuoteFile() + " could not be squished: ", 0) == 0;
                    EXPECT_TRUE(told) << where;
                }
                // Only a failure keeps the old file; but a mark whose flush failed on a full disk
                // cannot be taken back, and then the line is deleted all the same.
                if (squish || !round.fault.diskFull || nth < INT16(round.writes)) {
                    EXPECT_NE(nth == 0, now != expected) << where;
                }
                EXPECT_FALSE(FileExists(TempFile())) << where;
                EXPECT_EQ(Win16TestOpenFileCount(), 0);
                EXPECT_TRUE(IsWindowEnabled(appState.hwndMain));
                while (TakeForcedTick()) {
                }
            });
        EXPECT_GE(writes, squish ? 3u : 2u);   // a mark is flushed too
    }
}

// A squish of an earlier version that was cut off while it wrote the quote file back left the
// complete quotations only in the temporary file: the user is told at start-up, and no squish
// or merge overwrites that copy. A temporary file that is not such a copy is no matter.
TEST_F(DeleteTest, ACompleteCopyLeftByACutOffSquishIsReportedAndKept)
{
    const std::string whole = Lines(kLines);
    const std::string cut = whole.substr(0, 70);
    WriteFile(TempFile(), whole);
    UseQuotes(cut);   // written back from the copy, after it
    MergeAdditionFile();   // the start-up step of the quote store
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "Quote file " + QuoteFile() + " could not be written again!  The complete quote file is "
                               "kept in " + TempFile() + ": copy it back before you change the quotes again.");

    appState.squishOnDelete = 1;
    Find("Line one");
    ASSERT_EQ(Text(), kLines[1]);
    Win16TestClearRecords();
    DeleteCurrentQuote();
    EXPECT_EQ(Quotes(), cut);
    EXPECT_EQ(ReadFile(TempFile()), whole);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "The complete quote file is still kept in " + TempFile() + ".  Copy it back to " +
                                   QuoteFile() + " before deleting quotes again.");

    // Once the copy is back, all is as usual; so is a leftover that is no such copy.
    for (const std::string& leftover : {whole, whole.substr(0, 30)}) {
        UseQuotes(whole);
        WriteFile(TempFile(), leftover);
        Win16TestClearRecords();
        MergeAdditionFile();
        EXPECT_TRUE(Boxes().empty());
        Find("Line one");
        DeleteCurrentQuote();
        EXPECT_EQ(Quotes(), Without(1));
        EXPECT_TRUE(Boxes().empty());
        while (TakeForcedTick()) {
        }
    }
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

// A line longer than the quote text, where the quotation on show was the start of a line that
// another program lengthened since: Delete leaves it and says so, also for a language whose string table lacks the message.
TEST_F(DeleteTest, ALineTooLongForTheQuoteTextIsLeftAndTheMessageSaysWhy)
{
    const std::string longLine(1500, 'L');
    const std::string bytes = Lines({"First - One", longLine, "Last - Two"});
    UseQuotes(bytes);
    const std::string expected = "The quotation on show is only the start of a line longer than 1023 characters, so "
                                 "Pelm cannot delete it.  Use Edit Quote File to shorten or delete that line.";
    for (INT16 base : {INT16(0), INT16(5000)}) {
        for (WORD squish : {WORD(0), WORD(1)}) {
            // No pick shows such a line: the quotation on show came from where it used to be.
            SetText(longLine.substr(0, 1023));
            shownLineOffset = 13;
            appState.squishOnDelete = squish;
            appState.idStringBase = base;
            Win16TestClearRecords();
            ConfirmDeleteQuote();
            DeleteCurrentQuote();
            appState.idStringBase = 0;
            EXPECT_EQ(Quotes(), bytes);
            ASSERT_EQ(Boxes().size(), 2u);
            EXPECT_EQ(Boxes()[0].text, expected) << base << " " << squish;
            EXPECT_EQ(Boxes()[1].text, expected) << base << " " << squish;
            EXPECT_FALSE(TakeForcedTick());
        }
    }
}

TEST_F(DeleteTest, LinesShorterThanTwoBytesAreSquishedOut)
{
    const std::string bytes = "First - One\r\n\r\nx\r\nLast - Two\r\n";
    UseQuotes(bytes);
    for (const char* line : {"", "x"}) {
        // Show the short line by stepping back to a stored offset.
        const LONG at = LONG(Quotes().find(std::string("\n") + line + "\r\n") + 1);
        SetHistory({-1, at});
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

// Another running copy changes the quote file while this one deletes: it holds the file as
// this program does, and what it did is neither lost nor mistaken for the line on show.
TEST_F(DeleteTest, AnotherRunningCopyChangesTheFileMeanwhile)
{
    struct Case {
        const char* what;
        WORD squish;
        bool otherDeletes;      // the other copy squishes out the line on show, else it adds a line
        std::string expected;
        bool told;              // "not a line of the quote file"
    };
    std::string marked = Lines(kLines);
    marked[size_t(StartOf(1))] = marked[size_t(StartOf(1)) + 1] = '/';
    const Case cases[] = {
        {"squish while the other adds", 1, false, Without(1) + "Other - Copy\r\n", false},
        {"mark while the other adds", 0, false, marked + "Other - Copy\r\n", false},
        {"squish after the other deleted it", 1, true, Without(1), true},
        {"mark after the other deleted it", 0, true, Without(1), true},
    };
    for (const Case& c : cases) {
        UseQuotes(Lines(kLines));
        appState.squishOnDelete = c.squish;
        Find("Line one");
        ASSERT_EQ(Text(), kLines[1]);
        Win16TestClearRecords();
        std::atomic<bool> held {false};
        std::thread other([&] {
            const int fd = open(QuoteFile().c_str(), O_RDWR);
            flock(fd, LOCK_EX);
            held = true;
            const off_t end = lseek(fd, 0, SEEK_END);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            if (c.otherDeletes) {
                WriteFile(QuoteFile() + ".other", Without(1));
                rename((QuoteFile() + ".other").c_str(), QuoteFile().c_str());
            } else {
                const std::string line = "Other - Copy\r\n";
                pwrite(fd, line.data(), line.size(), end);
            }
            flock(fd, LOCK_UN);
            close(fd);
        });
        while (!held)
            std::this_thread::yield();
        DeleteCurrentQuote();
        other.join();
        EXPECT_EQ(Quotes(), c.expected) << c.what;
        EXPECT_EQ(Boxes().size(), c.told ? 1u : 0u) << c.what;
        EXPECT_EQ(Win16TestOpenFileCount(), 0);
        TakeAllTicks();
    }
}

namespace {

// Is text a whole line of bytes (at a line start, followed by CR LF)?
bool IsWholeLineOf(const std::string& bytes, const std::string& text)
{
    for (size_t at = 0; at < bytes.size();) {
        if (bytes.compare(at, text.size() + 2, text + "\r\n") == 0)
            return true;
        const size_t next = bytes.find("\r\n", at);
        if (next == std::string::npos)
            break;
        at = next + 2;
    }
    return false;
}

// Is after the file before with no change but to one whole line holding text: squished out, or
// marked as a comment in place?
bool OnlyThatLineChanged(const std::string& before, const std::string& after, const std::string& text)
{
    for (size_t at = 0; at < before.size();) {
        if (before.compare(at, text.size() + 2, text + "\r\n") == 0) {
            std::string marked = before;
            marked[at] = marked[at + 1] = '/';
            if (after == marked || after == before.substr(0, at) + before.substr(at + text.size() + 2))
                return true;
        }
        const size_t next = before.find("\r\n", at);
        if (next == std::string::npos)
            break;
        at = next + 2;
    }
    return false;
}

}  // namespace

// An editor beside the program changed the quote file, in place or by writing a new file and
// renaming it over the old one. Previous shows no piece of a line (an entry whose line moved
// is dropped), and Delete changes no line but the one on show.
TEST_F(DeleteTest, AfterAnOutsideEditDeleteChangesNoOtherLine)
{
    const std::vector<std::string> four = {"First quotation of the file - Alpha", "Second quotation of the file - Beta",
                                           "Third quotation of the file - Gamma", "Fourth quotation of the file - Delta"};
    struct Case {
        const char* what;
        std::function<void(std::vector<std::string>&)> edit;
        bool byRename;
        bool deletes;   // the line on show is still where it was shown: it is deleted
    };
    const Case cases[] = {
        {"shorter first line", [](auto& l) { l[0] = "First - Alpha"; }, true, false},
        {"longer first line", [](auto& l) { l[0] = "First quotation of the whole quote file - Alpha"; }, false, false},
        {"first line removed", [](auto& l) { l.erase(l.begin()); }, true, false},
        {"line added before", [](auto& l) { l.insert(l.begin(), "New - Zeta"); }, false, false},
        {"same lines, new file", [](auto&) {}, true, true},
    };
    for (const Case& c : cases) {
        for (WORD squish : {WORD(1), WORD(0)}) {
            const std::string where = std::string(c.what) + (squish ? ", squish" : ", mark");
            UseQuotes(Lines(four));
            appState.squishOnDelete = squish;
            StartHistory(1);
            for (int i = 0; i < 3; ++i)
                Command(IDM_NEXTQUOTE);
            const std::string before = Text();
            std::vector<std::string> lines = four;
            c.edit(lines);
            const std::string edited = Lines(lines);
            if (c.byRename) {
                WriteFile(QuoteFile() + ".new", edited);
                ASSERT_EQ(rename((QuoteFile() + ".new").c_str(), QuoteFile().c_str()), 0);
            } else {
                UseQuotes(edited);
            }
            Command(IDM_PREVQUOTE);
            const std::string shown = Text();
            EXPECT_TRUE(shown == before || IsWholeLineOf(edited, shown)) << where << ": shows " << shown;

            Win16TestClearRecords();
            Win16TestAnswerMessageBox(IDYES);
            ConfirmDeleteQuote();
            TakeAllTicks();
            const std::string after = Quotes();
            EXPECT_TRUE(after == edited || OnlyThatLineChanged(edited, after, shown)) << where << ": " << after;
            if (c.deletes) {
                EXPECT_NE(after, edited) << where;
            }
        }
    }
}

namespace {

// The file's time of last change set to seconds before now.
void SetAge(const std::string& path, int seconds)
{
    const timespec when = {time(nullptr) - seconds, 0};
    const timespec times[2] = {when, when};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

}  // namespace

// A PELM.DA_ left beside the quote file is a rescue copy only when that is proven: the quote
// file is its start, cut short, and was written after it. Any other leftover is never
// reported nor holds back a squish; one that holds nothing the quote file and PELM.ADD lack
// is removed at start.
TEST_F(DeleteTest, OnlyAProvenCompleteCopyIsOfferedAsARescueCopy)
{
    const std::string whole = Lines(kLines);
    const std::string addition = Lines({"Added one - New", "Added two - New"});
    struct Case {
        const char* what;
        std::string quotes, leftover;
        bool additionFile;
        int quotesAge, leftoverAge;   // seconds before now
        bool rescue, removed;
    };
    const Case cases[] = {
        {"rewrite in place cut off", whole.substr(0, 70), whole, false, 10, 20, true, false},
        {"cut-off merge, PELM.ADD gone", whole, whole + addition.substr(0, 20), false, 20, 10, false, false},
        {"cut-off merge, PELM.ADD there", whole, whole + addition.substr(0, 20), true, 20, 10, false, true},
        {"cut-off squish", whole, Without(2).substr(0, 100), false, 20, 10, false, true},
        {"whole squish never renamed", whole, Without(5), false, 20, 10, false, true},
        {"copy without its last line end", whole.substr(0, 70), whole.substr(0, whole.size() - 2), false, 10, 20,
         false, false},
    };
    for (const Case& c : cases) {
        UseQuotes(c.quotes);
        WriteFile(TempFile(), c.leftover);
        remove(AdditionFile().c_str());
        if (c.additionFile)
            WriteFile(AdditionFile(), addition);
        SetAge(QuoteFile(), c.quotesAge);
        SetAge(TempFile(), c.leftoverAge);
        Win16TestClearRecords();
        Win16TestAnswerMessageBox(IDNO);   // the merge of PELM.ADD, where there is one
        MergeAdditionFile();
        const bool told = !Boxes().empty() && Boxes()[0].text.find("is kept in " + TempFile()) != std::string::npos;
        EXPECT_EQ(told, c.rescue) << c.what;
        EXPECT_EQ(FileExists(TempFile()), !c.removed) << c.what;
        if (!c.removed) {
            EXPECT_EQ(ReadFile(TempFile()), c.leftover) << c.what;
        }

        // A squish goes ahead unless a rescue copy waits.
        appState.squishOnDelete = 1;
        Find("Line one");
        ASSERT_EQ(Text(), kLines[1]) << c.what;
        Win16TestClearRecords();
        DeleteCurrentQuote();
        while (TakeForcedTick()) {
        }
        EXPECT_EQ(Quotes() == c.quotes, c.rescue) << c.what;
        if (!c.removed) {
            EXPECT_EQ(ReadFile(TempFile()), c.leftover) << c.what;
        }
    }
}

// The new file of a squish or merge that was killed goes at the next start; files of the
// user's that only look like it stay.
TEST_F(DeleteTest, AKilledSquishsNewFileGoesAtStartAndLookAlikesStay)
{
    UseQuotes(Lines(kLines));
    const std::string leftover = ProgramDir() + ".PELM.DAT.w16-new-Ab12Cd";
    const std::vector<std::string> kept = {ProgramDir() + "PELM.DAT.backup", ProgramDir() + "PELM.DAT.Ab12Cd",
                                           ProgramDir() + ".PELM.DAT.w16-new-Ab12Cd.old"};
    WriteFile(leftover, Without(2).substr(0, 100));
    for (const std::string& name : kept)
        WriteFile(name, "mine");
    remove(AdditionFile().c_str());

    MergeAdditionFile();

    EXPECT_FALSE(FileExists(leftover));
    for (const std::string& name : kept) {
        EXPECT_EQ(ReadFile(name), "mine") << name;
    }
    EXPECT_EQ(Quotes(), Lines(kLines));
}
