// Adding a quotation (the line built, the dialog, the paste) and merging the addition file.
#include "quotestore_fixture.h"
#include "support/write_faults.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <cstring>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

namespace {

std::string Repeat(char c, size_t n) { return std::string(n, c); }

// Puts text on the clipboard as CF_TEXT.
void SetClipboardText(const std::string& text)
{
    ASSERT_TRUE(OpenClipboard(appState.hwndMain));
    EmptyClipboard();
    HGLOBAL data = GlobalAlloc(GHND, DWORD(text.size() + 1));
    memcpy(GlobalLock(data), text.c_str(), text.size() + 1);
    GlobalUnlock(data);
    SetClipboardData(CF_TEXT, data);
    CloseClipboard();
}

std::string DialogText(HWND dlg, INT16 id)
{
    char text[1100];
    GetDlgItemText(dlg, id, text, sizeof text);
    return text;
}

}  // namespace

using AddTest = QuoteStoreTest;

// The line written for the two texts of the dialog.
struct LineCase {
    const char* name;
    std::string quote;
    std::string byline;
    std::string line;   // without its CR LF
};

class AddLineTest : public QuoteStoreTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(AddLineTest, BuildsTheLine)
{
    UseQuotes("");
    ASSERT_TRUE(AppendQuote(GetParam().quote.c_str(), GetParam().byline.c_str()));
    EXPECT_EQ(Quotes(), GetParam().line + "\r\n");
    EXPECT_EQ(Text(), GetParam().line);
    EXPECT_LE(GetParam().line.size(), 1021u);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, AddLineTest,
    ::testing::Values(
        LineCase{"QuoteAndByline", "Carpe diem", "Horace", "Carpe diem - Horace"},
        LineCase{"NoSeparatorWithoutByline", "Two\r\nlines", "", "Two^lines"},
        LineCase{"EmptyQuote", "", "Anonymous", " - Anonymous"},
        LineCase{"BreaksInBoth", "a\r\nb\r\nc", "x\r\ny", "a^b^c - x^y"},
        LineCase{"BareLineFeedsAreBreaksToo", "a\nb\rc", "", "a^b^c"},
        LineCase{"LongQuoteCut", Repeat('q', 1100), "", Repeat('q', 1021)},
        LineCase{"BylineKeepsItsRoom", Repeat('q', 1019), "Twain", Repeat('q', 1013) + " - Twain"},
        LineCase{"BothLongSplitTheLine", Repeat('q', 1023), Repeat('b', 1023), Repeat('q', 510) + " - " + Repeat('b', 508)},
        LineCase{"BreaksCountInTheCut", Repeat('q', 1019) + "\r\n\r\n\r\n", "", Repeat('q', 1019) + "^^"}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

TEST_F(AddTest, AppendsAtTheEndAndShowsTheNewLine)
{
    const std::string before = Lines({"First - One", "Second - Two"});
    UseQuotes(before);
    PickQuote();
    const std::vector<LONG> history = History();
    ASSERT_TRUE(AppendQuote("New", "Me"));
    EXPECT_EQ(Quotes(), before + "New - Me\r\n");
    EXPECT_EQ(Text(), "New - Me");
    EXPECT_EQ(History(), history);   // Add does not change the history
}

TEST_F(AddTest, ALastLineWithoutItsLineEndIsEndedFirst)
{
    UseQuotes("First - One\r\nLast - Two");
    ASSERT_TRUE(AppendQuote("New", "Me"));
    EXPECT_EQ(Quotes(), "First - One\r\nLast - Two\r\nNew - Me\r\n");
}

TEST_F(AddTest, MissingQuoteFile)
{
    SetText("on show");
    EXPECT_FALSE(AppendQuote("New", "Me"));
    EXPECT_EQ(Text(), "Quote file " + QuoteFile() + " not found!");
    EXPECT_FALSE(FileExists(QuoteFile()));
}

TEST_F(AddTest, ReadOnlyQuoteFile)
{
    const std::string before = Lines({"First - One"});
    UseQuotes(before);
    chmod(QuoteFile().c_str(), 0444);
    if (access(QuoteFile().c_str(), W_OK) == 0)
        GTEST_SKIP() << "running as a user who may write read-only files";
    EXPECT_FALSE(AppendQuote("New", "Me"));
    EXPECT_EQ(Text(), "Quote file " + QuoteFile() + " cannot be used: you may not write to it!");
    EXPECT_EQ(Quotes(), before);
}

TEST_F(AddTest, AFailedWriteLeavesTheFileAsItWas)
{
    const std::string before = "First - One\r\nLast - Two";
    for (UINT shortBy : {0u, 1u, 5u}) {
        for (INT16 nth : {INT16(1), INT16(2)}) {
            UseQuotes(before);
            SetText("on show");
            Win16TestClearRecords();
            Win16TestFailWrite(nth, shortBy);
            EXPECT_FALSE(AppendQuote("New", "Me"));
            Win16TestFailWrite(0);
            EXPECT_EQ(Quotes(), before) << nth << " " << shortBy;
            EXPECT_EQ(Text(), "on show");
            ASSERT_EQ(Boxes().size(), 1u);
            EXPECT_EQ(Boxes()[0].text, "Quote file " + QuoteFile() + " could not be written - quote not added!");
        }
    }
}

TEST_F(AddTest, TheDialogAppendsWhatWasTyped)
{
    UseQuotes("");
    Win16TestAnswerDialog("IDL_ADD", [](HWND dlg) {
        Win16TestSetText(dlg, 601, "Line one\r\nLine two");
        Win16TestSetText(dlg, 604, "Somebody");
        Win16TestClickControl(dlg, IDOK);
    });
    Command(IDM_ADDQUOTE);
    EXPECT_EQ(Quotes(), "Line one^Line two - Somebody\r\n");
    EXPECT_EQ(Text(), "Line one^Line two - Somebody");

    // Both fields empty: nothing is written. Cancel: nothing either.
    Win16TestAnswerDialog("IDL_ADD", [](HWND dlg) { Win16TestClickControl(dlg, IDOK); });
    Command(IDM_ADDQUOTE);
    Win16TestAnswerDialog("IDL_ADD", [](HWND dlg) {
        Win16TestSetText(dlg, 601, "Not this");
        Win16TestClickControl(dlg, IDCANCEL);
    });
    Command(IDM_ADDQUOTE);
    EXPECT_EQ(Quotes(), "Line one^Line two - Somebody\r\n");
}

// The clipboard's text split at its first separator.
struct PasteCase {
    const char* name;
    std::string clipboard;
    std::string quote;
    std::string byline;
};

class PasteTest : public QuoteStoreTest, public ::testing::WithParamInterface<PasteCase> {};

TEST_P(PasteTest, FillsTheFields)
{
    UseQuotes("");
    SetClipboardText(GetParam().clipboard);
    std::string quote, byline;
    bool pasteEnabled = false;
    Win16TestAnswerDialog("IDL_ADD", [&](HWND dlg) {
        pasteEnabled = IsWindowEnabled(GetDlgItem(dlg, 602));
        Win16TestSetText(dlg, 604, "typed before");
        Win16TestClickControl(dlg, 602);
        quote = DialogText(dlg, 601);
        byline = DialogText(dlg, 604);
        Win16TestClickControl(dlg, IDCANCEL);
    });
    Command(IDM_ADDQUOTE);
    EXPECT_TRUE(pasteEnabled);
    EXPECT_EQ(quote, GetParam().quote);
    EXPECT_EQ(byline, GetParam().byline);
}

INSTANTIATE_TEST_SUITE_P(
    Clipboard, PasteTest,
    ::testing::Values(PasteCase{"OneSeparator", "Know thyself - Socrates", "Know thyself", "Socrates"},
                      PasteCase{"TwoSeparators", "A - B - C", "A", "B - C"},
                      PasteCase{"NoSeparator", "Just words", "Just words", ""},
                      PasteCase{"LineBreaksStay", "One\r\nTwo - Three\r\nFour", "One\r\nTwo", "Three\r\nFour"},
                      PasteCase{"LongPartsCut", Repeat('q', 1500) + " - " + Repeat('b', 1500), Repeat('q', 1023), Repeat('b', 1023)}),
    [](const ::testing::TestParamInfo<PasteCase>& info) { return std::string(info.param.name); });

TEST_F(AddTest, PasteIsDisabledWithoutText)
{
    ASSERT_TRUE(OpenClipboard(appState.hwndMain));
    EmptyClipboard();
    CloseClipboard();
    bool pasteEnabled = true;
    Win16TestAnswerDialog("IDL_ADD", [&](HWND dlg) {
        pasteEnabled = IsWindowEnabled(GetDlgItem(dlg, 602));
        Win16TestClickControl(dlg, IDCANCEL);
    });
    Command(IDM_ADDQUOTE);
    EXPECT_FALSE(pasteEnabled);
}

// The merge of PELM.ADD at start-up.
class MergeTest : public QuoteStoreTest {
protected:
    // The comment line that records a merged addition file: its length and 64-bit FNV-1a sum.
    static std::string MergeMark(const std::string& addition)
    {
        unsigned long long sum = 0xCBF29CE484222325ull;
        for (unsigned char c : addition)
            sum = (sum ^ c) * 0x100000001B3ull;
        char text[128];
        snprintf(text, sizeof text, "//PELM.ADD added: %zu bytes, sum %016llX\r\n", addition.size(), sum);
        return text;
    }
    // The quote file after merging addition into old.
    static std::string Merged(const std::string& old, const std::string& addition)
    {
        const std::string joined = old + addition;
        const bool ended = joined.empty() || joined.back() == '\n' || joined.back() == '\r';
        return joined + (ended ? "" : "\r\n") + MergeMark(addition);
    }

    std::string AdditionOf(size_t size)
    {
        std::string bytes;
        for (size_t i = 0; bytes.size() < size; ++i)
            bytes += "Added quotation " + std::to_string(i) + " - Adder\r\n";
        bytes.resize(size);
        return bytes;
    }
};

TEST_F(MergeTest, NoAdditionFileAsksNothing)
{
    UseQuotes("Old - One\r\n");
    MergeAdditionFile();
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(Quotes(), "Old - One\r\n");
}

TEST_F(MergeTest, AnswerNoLeavesBothFiles)
{
    UseQuotes("Old - One\r\n");
    WriteFile(AdditionFile(), "New - Two\r\n");
    Win16TestAnswerMessageBox(IDNO);
    MergeAdditionFile();
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "Quote addition file " + AdditionFile() +
                                   " found! Do you want to add these quotes to your copy of Pelm?");
    EXPECT_EQ(Boxes()[0].caption, "Adding PELM.ADD file to PELM.DAT");
    EXPECT_EQ(Boxes()[0].type, UINT(MB_YESNO | MB_ICONASTERISK));
    EXPECT_EQ(Win16TestBeeps(), std::vector<UINT>{MB_ICONASTERISK});
    EXPECT_EQ(Quotes(), "Old - One\r\n");
    EXPECT_TRUE(FileExists(AdditionFile()));
    EXPECT_EQ(Win16TestOpenFileCount(), 0);
}

// Sizes around the 1024-byte blocks, a multiple of 1024 among them: every byte appended as it
// is, and the merged file as long as both.
class MergeSizeTest : public MergeTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(MergeSizeTest, CopiesEveryByte)
{
    const std::string old = "Old - One\r\nNo line end";
    const std::string addition = AdditionOf(GetParam());
    UseQuotes(old);
    WriteFile(AdditionFile(), addition);
    Win16TestAnswerMessageBox(IDYES);
    Win16TestAnswerMessageBox(IDYES);
    MergeAdditionFile();
    EXPECT_EQ(Quotes(), Merged(old, addition));   // joined to a last line without its line end
    EXPECT_FALSE(FileExists(AdditionFile()));
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[1].text, "Quotes from " + AdditionFile() + " added to your copy of Pelm.  Can I delete this PELM.ADD file now?");
    EXPECT_EQ(Boxes()[1].caption, "Added PELM.ADD file to PELM.DAT");
}

INSTANTIATE_TEST_SUITE_P(Sizes, MergeSizeTest, ::testing::Values(0u, 1u, 1023u, 1024u, 1025u, 2048u, 3000u, 100000u));

TEST_F(MergeTest, AnswerNoToTheDeleteKeepsTheAdditionFile)
{
    UseQuotes("Old - One\r\n");
    WriteFile(AdditionFile(), "New - Two\r\n");
    Win16TestAnswerMessageBox(IDYES);
    Win16TestAnswerMessageBox(IDNO);
    MergeAdditionFile();
    EXPECT_EQ(Quotes(), Merged("Old - One\r\n", "New - Two\r\n"));
    EXPECT_TRUE(FileExists(AdditionFile()));
}

// A merged addition file that is still there (the user kept it, or the program ended while
// it asked) is never merged again: the next start only offers to delete it. A changed one is
// offered again.
TEST_F(MergeTest, AMergedAdditionFileIsNeverMergedTwice)
{
    const std::string merged = Merged("Old - One\r\n", "New - Two\r\n");
    UseQuotes("Old - One\r\n");
    WriteFile(AdditionFile(), "New - Two\r\n");
    Win16TestAnswerMessageBox(IDYES);
    Win16TestAnswerMessageBox(IDNO);
    MergeAdditionFile();
    ASSERT_EQ(Quotes(), merged);
    ASSERT_TRUE(AppendQuote("Added since", ""));   // the mark need not be the last line

    Win16TestClearRecords();
    Win16TestAnswerMessageBox(IDYES);
    MergeAdditionFile();
    EXPECT_EQ(Quotes(), merged + "Added since\r\n");
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].caption, "Added PELM.ADD file to PELM.DAT");
    EXPECT_FALSE(FileExists(AdditionFile()));

    WriteFile(AdditionFile(), "New - Two\r\nAnd three\r\n");
    Win16TestClearRecords();
    Win16TestAnswerMessageBox(IDYES);
    Win16TestAnswerMessageBox(IDYES);
    MergeAdditionFile();
    EXPECT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Quotes(), Merged(merged + "Added since\r\n", "New - Two\r\nAnd three\r\n"));
}

// A merge killed while it wrote its new file leaves the quote file and the start of the
// additions behind in the temporary file. That is no complete copy: it is not reported as one,
// and neither the next merge nor a squish is held back by it.
TEST_F(MergeTest, TheFileOfACutOffMergeIsNoCopyToKeep)
{
    const std::string old = "Old - One\r\nOld - Two\r\n";
    const std::string addition = AdditionOf(3000);
    for (size_t cut : {size_t(1), size_t(1500), addition.size()}) {
        SCOPED_TRACE(cut);
        UseQuotes(old);
        WriteFile(AdditionFile(), addition);
        WriteFile(TempFile(), old + addition.substr(0, cut));
        Win16TestClearRecords();
        Win16TestAnswerMessageBox(IDYES);
        Win16TestAnswerMessageBox(IDNO);
        MergeAdditionFile();
        ASSERT_EQ(Boxes().size(), 2u);
        EXPECT_EQ(Boxes()[1].text, "Quotes from " + AdditionFile() + " added to your copy of Pelm.  Can I delete this PELM.ADD file now?");
        EXPECT_EQ(Quotes(), Merged(old, addition));
        EXPECT_FALSE(FileExists(TempFile()));
    }
    // The merge declined, a squish finds the same leftover: the line goes.
    UseQuotes(old);
    WriteFile(TempFile(), old + addition.substr(0, 1500));
    appState.squishOnDelete = 1;
    Find("Old - Two");
    ASSERT_EQ(Text(), "Old - Two");
    Win16TestClearRecords();
    DeleteCurrentQuote();
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(Quotes(), "Old - One\r\n");
}

TEST_F(MergeTest, MissingQuoteFile)
{
    WriteFile(AdditionFile(), "New - Two\r\n");
    Win16TestAnswerMessageBox(IDYES);
    MergeAdditionFile();
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[1].text, NotFoundText());
    EXPECT_EQ(Boxes()[1].caption, "");
    EXPECT_EQ(Boxes()[1].type, UINT(MB_OK | MB_ICONHAND));
    EXPECT_TRUE(FileExists(AdditionFile()));
    EXPECT_FALSE(FileExists(QuoteFile()));
    EXPECT_EQ(Win16TestOpenFileCount(), 0);
}

// Every write of a merge fails in turn, each way: the quote file is the old one (the addition
// file kept, the user told) or the whole new one, never a part; nothing is left beside it.
TEST_F(MergeTest, FailedWritesLeaveTheOldFileOrTheWholeNewOne)
{
    const std::string old = "Old - One\r\nNo line end";
    const std::string addition = AdditionOf(3000);
    const UINT writes = ForEachWriteFault(
        [&] {
            UseQuotes(old);
            WriteFile(AdditionFile(), addition);
            Win16TestClearRecords();
            Win16TestAnswerMessageBox(IDYES);
            Win16TestAnswerMessageBox(IDNO);
        },
        [] { MergeAdditionFile(); },
        [&](INT16 nth, const std::string& where) {
            EXPECT_TRUE(FileExists(AdditionFile())) << where;
            EXPECT_FALSE(FileExists(TempFile())) << where;
            ASSERT_EQ(Boxes().size(), 2u) << where;
            if (nth) {
                EXPECT_EQ(Quotes(), old) << where;
                EXPECT_EQ(Boxes()[1].text, "Quotes from " + AdditionFile() +
                                               " could not all be added to your copy of Pelm - the PELM.ADD file is kept.")
                    << where;
            } else {
                EXPECT_EQ(Quotes(), Merged(old, addition));
            }
            EXPECT_EQ(Win16TestOpenFileCount(), 0);
        });
    EXPECT_GE(writes, 4u);
}

// Every write of an Add fails in turn, each way: the quote file is the old one (and the user
// is told) or the old one with the new line.
TEST_F(AddTest, FailedWritesLeaveTheOldFileOrTheNewLine)
{
    const std::string old = "Old - One\r\nNo line end";
    BOOL added = FALSE;
    const UINT writes = ForEachWriteFault(
        [&] {
            UseQuotes(old);
            Win16TestClearRecords();
        },
        [&] { added = AppendQuote("New", "Adder"); },
        [&](INT16 nth, const std::string& where) {
            if (nth) {
                EXPECT_FALSE(added) << where;
                EXPECT_EQ(Quotes(), old) << where;
                ASSERT_EQ(Boxes().size(), 1u) << where;
                EXPECT_EQ(Boxes()[0].text, "Quote file " + QuoteFile() + " could not be written - quote not added!");
            } else {
                EXPECT_EQ(Quotes(), old + "\r\nNew - Adder\r\n");
            }
        });
    EXPECT_EQ(writes, 3u);   // the line end, the line, and the flush that makes them last
}

// Two running copies add at the same moment: the other holds the quote file while it adds,
// this one waits for it, and both lines are kept.
TEST_F(AddTest, TwoRunningCopiesAddingAtOnceLoseNoLine)
{
    UseQuotes("Old - One\r\n");
    std::atomic<bool> held {false};
    std::thread other([&] {
        const int fd = open(QuoteFile().c_str(), O_RDWR);
        flock(fd, LOCK_EX);
        held = true;
        const off_t end = lseek(fd, 0, SEEK_END);   // where its line goes, found before it writes
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const std::string line = "Other - Copy\r\n";
        pwrite(fd, line.data(), line.size(), end);
        flock(fd, LOCK_UN);
        close(fd);
    });
    while (!held)
        std::this_thread::yield();
    ASSERT_TRUE(AppendQuote("Mine", ""));
    other.join();
    EXPECT_EQ(Quotes(), "Old - One\r\nOther - Copy\r\nMine\r\n");
}
