// Quote files with CR LF, LF or CR line ends: every reader finds the same lines, and every
// writer keeps the line end the file uses.
#include "quotestore_fixture.h"

#include <set>

namespace {

struct LineEndStyle {
    const char* name;
    std::string end;
};

const std::vector<std::string> kQuotes = {
    "One is the first - Ann", "Two is the second - Bob", "//three is the comment", "Four is the fourth - Cid",
    "Five is the fifth - Dee", "Six is the sixth - Eve",
};

}  // namespace

class LineEndTest : public QuoteStoreTest, public ::testing::WithParamInterface<LineEndStyle> {
protected:
    const std::string& End() const { return GetParam().end; }
    std::string Joined(const std::vector<std::string>& lines) const
    {
        std::string bytes;
        for (const std::string& line : lines)
            bytes += line + End();
        return bytes;
    }
    LONG StartOf(size_t line) const
    {
        LONG offset = 0;
        for (size_t i = 0; i < line; ++i)
            offset += LONG(kQuotes[i].size() + End().size());
        return offset;
    }
    static std::set<std::string> Showable()
    {
        std::set<std::string> lines;
        for (const std::string& line : kQuotes)
            if (line.compare(0, 2, "//") != 0)
                lines.insert(line);
        return lines;
    }
};

TEST_P(LineEndTest, PicksShowWholeLinesAtLineStarts)
{
    UseQuotes(Joined(kQuotes));
    std::set<std::string> seen;
    for (int i = 0; i < 15; ++i) {
        PickQuote();
        EXPECT_TRUE(Showable().count(Text())) << "shows \"" << Text() << "\"";
        seen.insert(Text());
        const LONG at = quoteHistory[0];
        EXPECT_TRUE(at == 0 || Quotes()[size_t(at) - 1] == End().back()) << at;
    }
    EXPECT_EQ(seen, Showable());
}

TEST_P(LineEndTest, TheHistoryStepsBackAndForthThroughTheSameLines)
{
    UseQuotes(Joined(kQuotes));
    std::vector<std::string> shown;
    for (int i = 0; i < 4; ++i) {
        Command(IDM_NEXTQUOTE);
        shown.push_back(Text());
    }
    for (int step = 1; step <= 3; ++step) {
        Command(IDM_PREVQUOTE);
        EXPECT_EQ(Text(), shown[3 - step]) << step;
    }
    for (int step = 2; step >= 0; --step) {
        Command(IDM_NEXTQUOTE);
        EXPECT_EQ(Text(), shown[3 - step]) << step;
    }
}

TEST_P(LineEndTest, FindGoesFromLineToLineAndPassesOverComments)
{
    UseQuotes(Joined(kQuotes));
    Find("is the");
    std::vector<std::string> found = {Text()};
    for (int i = 0; i < 6 && !FindNextGrayed(); ++i) {
        Command(IDM_FINDNEXT);
        if (!FindNextGrayed())
            found.push_back(Text());
    }
    EXPECT_EQ(found, (std::vector<std::string>{kQuotes[0], kQuotes[1], kQuotes[3], kQuotes[4], kQuotes[5]}));
}

// Delete removes the line with its own line end, or marks it, both ways; the history entry
// of a marked line goes on to the next line.
TEST_P(LineEndTest, DeleteTakesTheLineWithItsOwnLineEnd)
{
    for (WORD squish : {WORD(1), WORD(0)}) {
        UseQuotes(Joined(kQuotes));
        appState.squishOnDelete = squish;
        Find("four");
        ASSERT_EQ(Text(), kQuotes[3]);
        DeleteCurrentQuote();
        std::vector<std::string> rest = kQuotes;
        if (squish)
            rest.erase(rest.begin() + 3);
        else
            rest[3] = "//" + rest[3].substr(2);
        EXPECT_EQ(Quotes(), Joined(rest)) << squish;
        while (TakeForcedTick()) {
        }
    }
    // A line of one character (squished out whole, whatever the option), then the last line.
    UseQuotes(Joined({"First - A", "x", "Last - B"}));
    for (const char* line : {"x", "Last - B"}) {
        Find(line);
        ASSERT_EQ(Text(), line);
        DeleteCurrentQuote();
        appState.squishOnDelete = 1;
        while (TakeForcedTick()) {
        }
    }
    EXPECT_EQ(Quotes(), Joined({"First - A"}));
}

TEST_P(LineEndTest, AddWritesTheLineEndTheFileUses)
{
    UseQuotes(Joined(kQuotes));
    ASSERT_TRUE(AppendQuote("Added", "Adder"));
    EXPECT_EQ(Quotes(), Joined(kQuotes) + "Added - Adder" + End());
    EXPECT_EQ(Text(), "Added - Adder");

    // A last line without its line end gets one first.
    UseQuotes(kQuotes[0] + End() + kQuotes[1]);
    ASSERT_TRUE(AppendQuote("Added", ""));
    EXPECT_EQ(Quotes(), Joined({kQuotes[0], kQuotes[1], "Added"}));
    // The line added is the line Delete finds.
    DeleteCurrentQuote();
    EXPECT_EQ(Quotes(), Joined({kQuotes[0], kQuotes[1], "//ded"}));
}

TEST_P(LineEndTest, TheMergeWritesItsLinesWithTheLineEndTheFileUses)
{
    const std::string addition = "New one - Fay\r\nNew two - Gus";   // as delivered
    UseQuotes(Joined(kQuotes));
    WriteFile(AdditionFile(), addition);
    Win16TestAnswerMessageBox(IDYES);
    Win16TestAnswerMessageBox(IDNO);   // the addition file stays
    MergeAdditionFile();
    const std::string merged = Quotes();
    const std::string head = Joined(kQuotes) + addition + End() + "//PELM.ADD added: ";
    ASSERT_EQ(merged.compare(0, head.size(), head), 0) << merged;
    const std::string markLine = merged.substr(head.size());
    EXPECT_EQ(markLine.find_first_of("\r\n"), markLine.size() - End().size()) << markLine;
    EXPECT_EQ(markLine.substr(markLine.size() - End().size()), End());

    // Merged once: the next start only offers to delete it.
    Win16TestClearRecords();
    Win16TestAnswerMessageBox(IDNO);
    MergeAdditionFile();
    EXPECT_EQ(Quotes(), merged);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].caption, "Added PELM.ADD file to PELM.DAT");
}

INSTANTIATE_TEST_SUITE_P(Styles, LineEndTest,
                         ::testing::Values(LineEndStyle{"CRLF", "\r\n"}, LineEndStyle{"LF", "\n"},
                                           LineEndStyle{"CR", "\r"}),
                         [](const ::testing::TestParamInfo<LineEndStyle>& info) { return std::string(info.param.name); });

// A new quote file, or one without any line end yet, gets CR LF.
TEST_F(QuoteStoreTest, AddToAFileWithoutLineEndsWritesCRLF)
{
    for (const std::string& old : {std::string(), std::string("Only - One")}) {
        UseQuotes(old);
        ASSERT_TRUE(AppendQuote("Added", ""));
        EXPECT_EQ(Quotes(), old + (old.empty() ? "" : "\r\n") + "Added\r\n");
    }
}
