// The random pick, the history of ten, and what a pick shows for files outside the format.
#include "quotestore_fixture.h"

#include <set>

namespace {

// Line starts: 0, 29, 68 (a comment), 86, 120; 163 bytes.
const std::string kFiveLines = Lines({
    "To be or not to be - Hamlet",
    "Brevity is the soul of wit - Polonius",
    "//a comment line",
    "All the world's a stage - Jaques",
    "The lady doth protest too much - Gertrude",
});

std::string Repeat(char c, size_t n) { return std::string(n, c); }

// A Write document: the 128-byte head with the magic word and the end of the text, the text,
// then whatever follows the text.
std::string WriteDocument(WORD magic, DWORD endOfText, const std::string& text, const std::string& after)
{
    std::string bytes(128, '\0');
    bytes[0] = char(magic & 0xFF);
    bytes[1] = char(magic >> 8);
    for (int i = 0; i < 4; ++i)
        bytes[14 + i] = char((endOfText >> (8 * i)) & 0xFF);
    return bytes + text + after;
}

}  // namespace

using PickTest = QuoteStoreTest;

TEST_F(PickTest, GeneratorIsTheProgramsOwn)
{
    SeedQuoteRandom(1);
    EXPECT_EQ(NextQuoteRandom(), 41);
    EXPECT_EQ(NextQuoteRandom(), 18467);
    EXPECT_EQ(NextQuoteRandom(), 6334);
}

// Offsets worked out from the rule: r = a + 1024 b reduced by the file length, moved on to the
// next line start, nine picks without repeat, comments skipped. The first line comes when r
// reduces to 0, or when the attempts find no line outside the last nine and a scan of the
// lines in order does; with every line among the last nine the pick settles for the line
// found that was shown longest ago.
struct SeedCase {
    DWORD seed;
    std::vector<LONG> offsets;
};

class PickSeedTest : public QuoteStoreTest, public ::testing::WithParamInterface<SeedCase> {};

TEST_P(PickSeedTest, PicksTheWorkedOutLines)
{
    UseQuotes(kFiveLines);
    StartHistory(GetParam().seed);
    std::vector<LONG> picked;
    for (size_t i = 0; i < GetParam().offsets.size(); ++i) {
        PickQuote();
        picked.push_back(quoteHistory[0]);
        const size_t end = kFiveLines.find('\r', size_t(quoteHistory[0]));
        EXPECT_EQ(Text(), kFiveLines.substr(size_t(quoteHistory[0]), end - size_t(quoteHistory[0])));
    }
    EXPECT_EQ(picked, GetParam().offsets);
}

INSTANTIATE_TEST_SUITE_P(Seeds, PickSeedTest,
                         ::testing::Values(SeedCase{1, {29, 86, 120, 0, 29, 86, 120, 29}},
                                           SeedCase{2, {120, 29, 86, 0, 120, 29, 86, 0}},
                                           SeedCase{3, {29, 120, 86, 0, 29, 120, 86, 29}},
                                           SeedCase{1000, {29, 120, 0, 86, 29, 120, 0, 86}}));

TEST_F(PickTest, NoneOfTheLastNineComesBack)
{
    std::vector<std::string> lines;
    for (int i = 0; i < 14; ++i)
        lines.push_back("Quotation number " + std::to_string(i) + " - Author " + std::to_string(i));
    UseQuotes(Lines(lines));
    StartHistory(7);
    for (int pick = 0; pick < 40; ++pick) {
        const std::vector<LONG> before = History();
        PickQuote();
        for (int i = 0; i < 9; ++i)
            EXPECT_NE(quoteHistory[0], before[i]) << "pick " << pick;
        EXPECT_EQ(std::vector<LONG>(before.begin(), before.begin() + 9), std::vector<LONG>(quoteHistory + 1, quoteHistory + 10));
    }
}

// Files with which the unbounded rule would never end: the pick ends and shows what is there.
struct EndingCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> shown;   // what the picks may show; empty: the "no quotation" message
};

class PickEndsTest : public QuoteStoreTest, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(PickEndsTest, EveryPickEnds)
{
    UseQuotes(GetParam().bytes);
    const std::set<std::string> allowed(GetParam().shown.begin(), GetParam().shown.end());
    std::set<std::string> seen;
    for (int i = 0; i < 12; ++i) {
        PickQuote();
        if (allowed.empty()) {
            EXPECT_EQ(Text(), "Quote file " + QuoteFile() + " holds no quotation that can be shown!");
            EXPECT_EQ(quoteHistory[0], -1);
        } else {
            EXPECT_TRUE(allowed.count(Text())) << Text();
            seen.insert(Text());
        }
    }
    EXPECT_EQ(seen, allowed);   // fewer than ten lines: every one of them comes round
}

INSTANTIATE_TEST_SUITE_P(
    Files, PickEndsTest,
    ::testing::Values(EndingCase{"Empty", "", {}},
                      EndingCase{"OnlyComments", Lines({"//one", "//two", "//"}), {}},
                      EndingCase{"OneLine", Lines({"Alone - Me"}), {"Alone - Me"}},
                      EndingCase{"OneLineWithoutLineEnd", "Alone - Me", {"Alone - Me"}},
                      EndingCase{"OnlyTheFirstLineSelectable", Lines({"First - One", "//a", "//b"}), {"First - One"}},
                      EndingCase{"ThreeLines", Lines({"One", "Two", "Three"}), {"One", "Two", "Three"}},
                      EndingCase{"LastLineWithoutLineEnd", "//head\r\nLast - Line", {"Last - Line"}},
                      EndingCase{"EmptyLines", "\r\n\r\n", {""}},
                      EndingCase{"OnlyOverlongLines", Lines({Repeat('x', 1024), Repeat('y', 5000)}), {}}),
    [](const ::testing::TestParamInfo<EndingCase>& info) { return std::string(info.param.name); });

TEST_F(PickTest, OnlyTheFirstLineOfALargeFileSelectable)
{
    std::string bytes = "First - One\r\n";
    while (bytes.size() < 2000000)
        bytes += "//" + Repeat('c', 60) + "\r\n";
    UseQuotes(bytes);
    PickQuote();
    EXPECT_EQ(Text(), "First - One");
    PickQuote();
    EXPECT_EQ(Text(), "First - One");
}

TEST_F(PickTest, OverlongLinesArePassedOverAndLinesOf1023BytesShownWhole)
{
    const std::string full = Repeat('a', 1023);
    UseQuotes(Lines({"short - one", Repeat('x', 1024), full, Repeat('y', 5000), "short - two"}));
    std::set<std::string> seen;
    for (int i = 0; i < 30; ++i) {
        PickQuote();
        seen.insert(Text());
    }
    EXPECT_EQ(seen, (std::set<std::string>{"short - one", full, "short - two"}));
}

TEST_F(PickTest, BinaryJunkNeverOverrunsTheQuoteText)
{
    std::string junk;
    for (int i = 0; i < 20000; ++i)
        junk += char((i * 7919 + i / 13) & 0xFF);
    junk[100] = 0;
    junk[5000] = 0;
    UseQuotes(junk);
    for (int i = 0; i < 20; ++i) {
        PickQuote();
        EXPECT_LE(Text().size(), 1023u);
        EXPECT_EQ(GetQuoteData()->quoteText[1023], 0);
    }
}

TEST_F(PickTest, WriteDocumentIsReadOnlyInItsTextRange)
{
    const std::string text = Lines({"//head line of the text", "Inside one - A", "Inside two - B", "Inside three - C"});
    const std::string after = Lines({"Outside - never", "Outside too - never"});
    for (WORD magic : {WORD(0xBE31), WORD(0xBE32)}) {
        UseQuotes(WriteDocument(magic, DWORD(128 + text.size()), text, after));
        StartHistory(magic);
        for (int i = 0; i < 20; ++i) {
            PickQuote();
            EXPECT_EQ(Text().rfind("Inside", 0), 0u) << Text();
            EXPECT_GE(quoteHistory[0], 128);
            EXPECT_LT(quoteHistory[0], LONG(128 + text.size()));
        }
    }
}

TEST_F(PickTest, LyingWriteHeaders)
{
    const std::string text = Lines({"//head", "Only - One"});
    // The end of the text beyond the end of the file: the file's end holds.
    UseQuotes(WriteDocument(0xBE31, 0x7FFFFFF0u, text, ""));
    PickQuote();
    EXPECT_EQ(Text(), "Only - One");
    UseQuotes(WriteDocument(0xBE32, 0xFFFFFFFFu, text, ""));
    PickQuote();
    EXPECT_EQ(Text(), "Only - One");
    // The end of the text before the text begins: nothing to pick.
    for (DWORD end : {DWORD(0), DWORD(14), DWORD(127), DWORD(128)}) {
        UseQuotes(WriteDocument(0xBE31, end, text, ""));
        PickQuote();
        EXPECT_EQ(Text(), "Quote file " + QuoteFile() + " holds no quotation that can be shown!") << end;
    }
    // A head too short to hold the end of the text.
    UseQuotes(std::string("\x31\xBE", 2) + "Short");
    PickQuote();
    EXPECT_EQ(Text(), "Quote file " + QuoteFile() + " holds no quotation that can be shown!");
}

TEST_F(PickTest, MissingQuoteFileShowsTheMessageAndKeepsTheHistory)
{
    UseQuotes(kFiveLines);
    PickQuote();
    PickQuote();
    const std::vector<LONG> history = History();
    remove(QuoteFile().c_str());
    RequestStepBack(appState.hwndMain);
    ASSERT_EQ(stepBackFlag, 1);
    PickQuote();
    EXPECT_EQ(Text(), NotFoundText());
    EXPECT_EQ(History(), history);
    EXPECT_EQ(stepBackFlag, 1);   // the step back is still pending
    EXPECT_EQ(Win16TestOpenFileCount(), 0);
}

TEST_F(PickTest, WalkingTheHistoryBackAndForth)
{
    std::vector<std::string> lines;
    for (int i = 0; i < 20; ++i)
        lines.push_back("Quote " + std::to_string(i) + " - By " + std::to_string(i));
    UseQuotes(Lines(lines));
    std::vector<std::string> shown;
    for (int i = 0; i < 12; ++i) {
        Command(IDM_NEXTQUOTE);
        shown.push_back(Text());
    }
    // Nine steps back reach the oldest entry.
    for (int step = 1; step <= 9; ++step) {
        Command(IDM_PREVQUOTE);
        EXPECT_EQ(historyPosition, step);
        EXPECT_EQ(Text(), shown[shown.size() - 1 - step]);
    }
    // The tenth does nothing: no tick is forced and the quotation stays.
    tickCount = 0;
    Command(IDM_PREVQUOTE);
    EXPECT_EQ(historyPosition, 9);
    EXPECT_EQ(stepBackFlag, 0);
    EXPECT_EQ(tickCount, 0);
    EXPECT_EQ(Text(), shown[shown.size() - 10]);
    // Forward again through the same quotations, then a new random one.
    for (int step = 8; step >= 0; --step) {
        Command(IDM_NEXTQUOTE);
        EXPECT_EQ(historyPosition, step);
        EXPECT_EQ(Text(), shown[shown.size() - 1 - step]);
    }
    const std::vector<LONG> newest = History();
    Command(IDM_NEXTQUOTE);
    EXPECT_EQ(historyPosition, 0);
    EXPECT_NE(quoteHistory[0], newest[0]);
    EXPECT_EQ(quoteHistory[1], newest[0]);
}

TEST_F(PickTest, PreviousWithAnEmptyHistoryDoesNothing)
{
    UseQuotes(kFiveLines);
    tickCount = 0;
    Command(IDM_PREVQUOTE);
    EXPECT_EQ(stepBackFlag, 0);
    EXPECT_EQ(tickCount, 0);
}

TEST_F(PickTest, SteppingForwardPassesOverLinesThatBecameComments)
{
    UseQuotes(kFiveLines);
    PickQuote();   // 29
    PickQuote();   // 86
    PickQuote();   // 120
    RequestStepBack(appState.hwndMain);
    PickQuote();
    RequestStepBack(appState.hwndMain);
    PickQuote();
    ASSERT_EQ(historyPosition, 2);
    ASSERT_EQ(Text(), "Brevity is the soul of wit - Polonius");
    // Another copy of the program marks the line of entry 1 (offset 86) as deleted.
    std::string bytes = kFiveLines;
    bytes[86] = bytes[87] = '/';
    UseQuotes(bytes);
    PickQuote();   // forward: entry 1 is a comment now, entry 0 follows
    EXPECT_EQ(historyPosition, 0);
    EXPECT_EQ(Text(), "The lady doth protest too much - Gertrude");
}

// Another program changed the file under the history: an entry whose line is no longer at its
// offset (beyond the end, inside another line, another line there) is dropped, never shown,
// and the step goes on to the next entry that still holds its line.
TEST_F(PickTest, EntriesWhoseLineIsGoneAreDroppedNotShown)
{
    struct Case {
        const char* what;
        std::string edited;
        std::string shown;        // after the step back
        std::vector<LONG> history;
    };
    // Seed 1 picks 29, 86, 120; the step back from 120 goes to 86, then to 29.
    std::string moved = kFiveLines;
    moved.replace(0, 27, "To be - Hamlet");   // every later line 13 bytes earlier
    std::string other = kFiveLines;
    other.replace(86, 32, "All the world's a stage - JaqueS");
    const Case cases[] = {
        {"cut short", kFiveLines.substr(0, 20), "The lady doth protest too much - Gertrude", {120, -1, -1}},
        {"lines moved", moved, "The lady doth protest too much - Gertrude", {120, -1, -1}},
        {"another text there", other, "Brevity is the soul of wit - Polonius", {120, 29, -1}},
        {"unchanged", kFiveLines, "All the world's a stage - Jaques", {120, 86, 29}},
    };
    for (const Case& c : cases) {
        UseQuotes(kFiveLines);
        StartHistory(1);
        PickQuote();
        PickQuote();
        PickQuote();
        UseQuotes(c.edited);
        RequestStepBack(appState.hwndMain);
        PickQuote();
        EXPECT_EQ(Text(), c.shown) << c.what;
        EXPECT_EQ(History(), (std::vector<LONG>{c.history[0], c.history[1], c.history[2], -1, -1, -1, -1, -1, -1, -1}))
            << c.what;
    }
}

TEST_F(PickTest, PicksShowTheHourglassAndCaptureOnlyWhileTheyRun)
{
    UseQuotes(kFiveLines);
    const HCURSOR before = Win16TestCurrentCursor();
    PickQuote();
    EXPECT_EQ(GetCapture(), 0);
    EXPECT_EQ(Win16TestCurrentCursor(), before);
    EXPECT_EQ(Win16TestOpenFileCount(), 0);
}

// A file of 40 MB: only offsets below 33,586,176 can be reached by a random pick.
TEST_F(PickTest, LargeFilesAreReachedOnlyInTheirFirst32MB)
{
    const std::string line = "A quotation of a realistic length, padded out to sixty-four b - X\r\n";
    std::string bytes;
    bytes.reserve(40u << 20);
    while (bytes.size() < (40u << 20))
        bytes += line;
    UseQuotes(bytes);
    for (int i = 0; i < 50; ++i) {
        PickQuote();
        EXPECT_LT(quoteHistory[0], 33586176 + LONG(line.size()));
        EXPECT_EQ(quoteHistory[0] % LONG(line.size()), 0);
    }
}

// Few quotations among many comment lines, where random attempts seldom land on one: every
// pick shows a quotation, never the "no quotation" message, and each of them comes round.
TEST_F(PickTest, AFewQuotationsAmongThousandsOfCommentsAreShown)
{
    for (size_t quotations : {1u, 3u}) {
        std::vector<std::string> lines;
        for (int i = 0; i < 3000; ++i)
            lines.push_back("//comment line " + std::to_string(i));
        std::set<std::string> expected;
        for (size_t q = 0; q < quotations; ++q) {
            const std::string line = "Quotation " + std::to_string(q) + " - Someone";
            lines.insert(lines.begin() + long(700 + q * 900), line);
            expected.insert(line);
        }
        UseQuotes(Lines(lines));
        StartHistory(7);
        std::set<std::string> seen;
        for (int i = 0; i < 8; ++i) {
            PickQuote();
            seen.insert(Text());
        }
        EXPECT_EQ(seen, expected) << quotations;
    }
}
