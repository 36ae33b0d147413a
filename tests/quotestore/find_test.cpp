// Find and Find Next: the scopes, the case rule, comment lines, the ends of the file, the
// dialog and the menu item.
#include "quotestore_fixture.h"

namespace {

const std::string kQuotes = Lines({
    "//Twain is mentioned in this comment - Nobody",
    "The secret of getting ahead is getting started - Mark Twain",
    "Kindness is the language the deaf can hear - Twain",
    "TWAIN wrote in capitals here - Someone else",
    "Caf\xE9 society - \xC9mile",
    "The twain shall meet - Kipling",
});

}  // namespace

using FindTest = QuoteStoreTest;

// Where a text is found first, by scope: the quote part runs up to the first " - ", the byline
// part from its hyphen on.
struct ScopeCase {
    const char* text;
    INT16 scope;            // 330 Quotes, 502 Authors, 503 Both
    const char* found;      // the line shown, or 0 for not found
};

class FindScopeTest : public QuoteStoreTest, public ::testing::WithParamInterface<ScopeCase> {};

TEST_P(FindScopeTest, FindsTheFirstLineInScope)
{
    UseQuotes(kQuotes);
    SetText("on show");
    Find(GetParam().text, GetParam().scope);
    if (GetParam().found) {
        EXPECT_EQ(Text(), GetParam().found);
        EXPECT_FALSE(FindNextGrayed());
        EXPECT_TRUE(Boxes().empty());
    } else {
        EXPECT_EQ(Text(), "on show");
        EXPECT_TRUE(FindNextGrayed());
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].text, "'" + std::string(GetParam().text) + "' not found in quote file");
        EXPECT_EQ(Boxes()[0].caption, "Find");
        EXPECT_EQ(Boxes()[0].owner, appState.hwndMain);
        EXPECT_EQ(Boxes()[0].type & MB_ICONMASK, UINT(MB_ICONEXCLAMATION));
        EXPECT_EQ(Win16TestBeeps(), std::vector<UINT>{MB_ICONEXCLAMATION});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scopes, FindScopeTest,
    ::testing::Values(
        // Twain: in bylines from line 2 on, in the quote part only in capitals (line 4) and
        // in "The twain shall meet".
        ScopeCase{"twain", 330, "TWAIN wrote in capitals here - Someone else"},
        ScopeCase{"twain", 502, "The secret of getting ahead is getting started - Mark Twain"},
        ScopeCase{"twain", 503, "The secret of getting ahead is getting started - Mark Twain"},
        ScopeCase{"Kipling", 330, nullptr},
        ScopeCase{"Kipling", 502, "The twain shall meet - Kipling"},
        // The byline part begins with the separator's hyphen.
        ScopeCase{"- Kip", 502, "The twain shall meet - Kipling"},
        ScopeCase{"meet ", 330, "The twain shall meet - Kipling"},
        ScopeCase{"meet -", 330, "The twain shall meet - Kipling"},
        ScopeCase{"KINDNESS", 503, "Kindness is the language the deaf can hear - Twain"},
        ScopeCase{"kInDnEsS", 330, "Kindness is the language the deaf can hear - Twain"},
        // Only 'a' to 'z' meet their capitals: an accented capital does not find its small letter.
        ScopeCase{"CAF\xC9", 503, nullptr},
        ScopeCase{"CAF\xE9", 503, "Caf\xE9 society - \xC9mile"},
        ScopeCase{"\xE9mile", 502, nullptr},
        ScopeCase{"\xC9MILE", 502, "Caf\xE9 society - \xC9mile"},
        // A match inside the comment line is never shown.
        ScopeCase{"mentioned", 503, nullptr},
        ScopeCase{"Nobody", 503, nullptr}));

TEST_F(FindTest, AMatchOnTheFirstLineIsShown)
{
    UseQuotes(kQuotes.substr(kQuotes.find('\n') + 1));
    Find("secret", 503);
    EXPECT_EQ(Text(), "The secret of getting ahead is getting started - Mark Twain");
}

TEST_F(FindTest, TheLastLineWithoutItsLineEndIsNeverReported)
{
    UseQuotes("First - One\r\nLast words - Two");
    SetText("on show");
    Find("words", 503);
    EXPECT_EQ(Text(), "on show");
    EXPECT_TRUE(FindNextGrayed());
}

TEST_F(FindTest, FindNextGoesOnWithTheNextLineUntilTheEnd)
{
    UseQuotes(kQuotes);
    Find("twain", 503);
    EXPECT_EQ(Text(), "The secret of getting ahead is getting started - Mark Twain");
    Command(IDM_FINDNEXT);
    EXPECT_EQ(Text(), "Kindness is the language the deaf can hear - Twain");
    Command(IDM_FINDNEXT);
    EXPECT_EQ(Text(), "TWAIN wrote in capitals here - Someone else");
    Command(IDM_FINDNEXT);
    EXPECT_EQ(Text(), "The twain shall meet - Kipling");
    EXPECT_FALSE(FindNextGrayed());
    EXPECT_TRUE(Boxes().empty());

    // The end: message 336 under the fixed caption, the item grayed; again and again, as the
    // search does not start over.
    for (int i = 0; i < 2; ++i) {
        Win16TestClearRecords();
        Command(IDM_FINDNEXT);
        EXPECT_EQ(Text(), "The twain shall meet - Kipling");
        EXPECT_TRUE(FindNextGrayed());
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].text, "No more occurrences of 'twain' in quote file");
        EXPECT_EQ(Boxes()[0].caption, "Find Next");
        EXPECT_EQ(Boxes()[0].owner, appState.hwndMain);
    }
    // A new Find starts again at the top.
    Find("twain", 0);
    EXPECT_EQ(Text(), "The secret of getting ahead is getting started - Mark Twain");
    EXPECT_FALSE(FindNextGrayed());
}

TEST_F(FindTest, LaterMatchesInsideTheFoundLineAreNotReported)
{
    UseQuotes(Lines({"echo echo echo - Echo", "one more echo - Narcissus"}));
    Find("echo", 503);
    EXPECT_EQ(Text(), "echo echo echo - Echo");
    Command(IDM_FINDNEXT);
    EXPECT_EQ(Text(), "one more echo - Narcissus");
}

TEST_F(FindTest, FindNextBeforeAnyFindReportsAnEmptyText)
{
    UseQuotes(kQuotes);
    SetText("on show");
    Command(IDM_FINDNEXT);
    EXPECT_EQ(Text(), "on show");
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "No more occurrences of '' in quote file");
    EXPECT_TRUE(FindNextGrayed());
}

TEST_F(FindTest, AFileThatStartsWithACommentAndLacksTheText)
{
    UseQuotes(kQuotes);
    SetText("on show");
    Find("zebra", 503);
    EXPECT_EQ(Text(), "on show");
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "'zebra' not found in quote file");
}

TEST_F(FindTest, AnEmptySearchTextDoesNothing)
{
    UseQuotes(kQuotes);
    SetText("on show");
    Find("", 503);
    EXPECT_EQ(Text(), "on show");
    EXPECT_TRUE(Boxes().empty());
    EXPECT_TRUE(FindNextGrayed());
}

TEST_F(FindTest, TheScopeChosenStaysWhenTheDialogIsCancelled)
{
    UseQuotes(kQuotes);
    Win16TestAnswerDialog("IDL_FIND", [](HWND dlg) {
        EXPECT_EQ(IsDlgButtonChecked(dlg, 503), 1u);   // both flags 0 at first: Both
        Win16TestClickControl(dlg, 502);
        Win16TestClickControl(dlg, IDCANCEL);
    });
    Command(IDM_FIND);
    Win16TestAnswerDialog("IDL_FIND", [](HWND dlg) {
        EXPECT_EQ(IsDlgButtonChecked(dlg, 502), 1u);
        EXPECT_EQ(IsDlgButtonChecked(dlg, 330), 0u);
        EXPECT_EQ(IsDlgButtonChecked(dlg, 503), 0u);
        Win16TestSetText(dlg, 501, "Kipling");
        Win16TestClickControl(dlg, IDOK);
    });
    Command(IDM_FIND);
    EXPECT_EQ(Text(), "The twain shall meet - Kipling");
    // The text searched is offered again.
    Win16TestAnswerDialog("IDL_FIND", [](HWND dlg) {
        char text[256];
        GetDlgItemText(dlg, 501, text, sizeof text);
        EXPECT_STREQ(text, "Kipling");
        Win16TestClickControl(dlg, IDCANCEL);
    });
    Command(IDM_FIND);
    EXPECT_EQ(Win16TestDialogsShown().size(), 3u);
}

TEST_F(FindTest, MissingQuoteFile)
{
    Find("twain", 503);
    EXPECT_EQ(Text(), NotFoundText());
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "'twain' not found in quote file");
    Win16TestClearRecords();
    Command(IDM_FINDNEXT);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "No more occurrences of 'twain' in quote file");
}

// Matches and separators that cross the boundary between two 1024-byte windows are seen
// whole, wherever the boundary falls.
TEST_F(FindTest, MatchesAndSeparatorsAcrossWindowBoundaries)
{
    const std::string head(500, 'z');
    for (size_t pad = 500; pad < 530; ++pad) {
        const std::string separated = std::string(pad, 'f') + " - needle in a byline";
        UseQuotes(Lines({head, separated, "quote needle - Someone"}));
        Find("needle", 330);
        EXPECT_EQ(Text(), "quote needle - Someone") << pad;
        Find("needle", 502);
        EXPECT_EQ(Text(), separated) << pad;

        const std::string crossing = std::string(pad, 'f') + " needle in the quote - Someone";
        UseQuotes(Lines({head, crossing}));
        Find("needle", 330);
        EXPECT_EQ(Text(), crossing) << pad;
    }
}

TEST_F(FindTest, OverlongLinesArePassedOver)
{
    UseQuotes(Lines({"x needle " + std::string(5000, 'x') + " - Long", "needle again - Short"}));
    Find("needle", 503);
    EXPECT_EQ(Text(), "needle again - Short");
}

TEST_F(FindTest, SearchDoesNotChangeTheHistory)
{
    UseQuotes(kQuotes);
    PickQuote();
    const std::vector<LONG> history = History();
    Find("twain", 503);
    EXPECT_EQ(History(), history);
    EXPECT_EQ(Win16TestOpenFileCount(), 0);
}

TEST_F(FindTest, WriteDocumentsAreSearchedAsPlainBytes)
{
    std::string bytes(128, '\0');
    bytes[0] = '\x31';
    bytes[1] = '\xBE';
    bytes[14] = char(128 + 5);
    UseQuotes(bytes + Lines({"text", "Beyond the text - Found"}));
    Find("beyond", 503);
    EXPECT_EQ(Text(), "Beyond the text - Found");
}

// Lines that end in a CR alone, and stray CRs in comment lines: the search ends, a CR alone
// ends a line (and with it the byline part), and Find Next goes through the file once.
struct LineEndCase {
    const char* name;
    std::string bytes;
    const char* text;
    INT16 scope;
    std::vector<std::string> found;   // the lines shown by Find and each Find Next, in order
};

class FindLineEndTest : public QuoteStoreTest, public ::testing::WithParamInterface<LineEndCase> {};

TEST_P(FindLineEndTest, EndsAndShowsWholeLines)
{
    UseQuotes(GetParam().bytes);
    SetText("on show");
    Find(GetParam().text, GetParam().scope);
    std::vector<std::string> shown;
    for (int i = 0; i < 10 && !FindNextGrayed(); ++i) {
        shown.push_back(Text());
        Command(IDM_FINDNEXT);
    }
    EXPECT_TRUE(FindNextGrayed());
    EXPECT_EQ(shown, GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(
    LineEnds, FindLineEndTest,
    ::testing::Values(
        LineEndCase{"CommentWithStrayCR", "//a\rb\rfoo - X\r\nfoo again - Y\r\n", "foo", 503, {"foo - X", "foo again - Y"}},
        LineEndCase{"CROnly", "One - A\rTwo - B\rThree - C\r", "o", 503, {"One - A", "Two - B"}},
        LineEndCase{"CROnlyBylineEndsAtCR", "One - A\rBob - C\rCarl - Bo\r", "bo", 502, {"Carl - Bo"}},
        LineEndCase{"CROnlyCommentsPassedOver", "//foo\r//foo\rfoo - Z\r", "foo", 330, {"foo - Z"}},
        LineEndCase{"StrayCRsOnly", "\r\r\r//\r\rx\r", "x", 503, {"x"}}),
    [](const ::testing::TestParamInfo<LineEndCase>& info) { return std::string(info.param.name); });

// A squish moves the lines after the deleted one: Find Next goes on where it stood, whether
// the deleted line is the one found or one before it.
TEST_F(FindTest, FindNextAfterASquishGoesOnWithTheNextMatch)
{
    const std::string first = "A long first line that is no match at all - Nobody";
    const std::string bytes = Lines({first, "x one - A", "c", "x two - B", "x three - C"});
    for (bool deleteFound : {true, false}) {
        UseQuotes(bytes);
        appState.squishOnDelete = 1;
        Find("x ", 330);
        ASSERT_EQ(Text(), "x one - A");
        if (!deleteFound) {
            SetHistory({-1, 0});
            RequestStepBack(appState.hwndMain);
            PickQuote();
            ASSERT_EQ(Text(), first);
        }
        DeleteCurrentQuote();
        while (TakeForcedTick()) {
        }
        ASSERT_EQ(Quotes().size(), bytes.size() - (deleteFound ? 11 : first.size() + 2));
        Command(IDM_FINDNEXT);
        EXPECT_EQ(Text(), "x two - B") << deleteFound;
        Command(IDM_FINDNEXT);
        EXPECT_EQ(Text(), "x three - C") << deleteFound;
        EXPECT_FALSE(FindNextGrayed());
    }
}
