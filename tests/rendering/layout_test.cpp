// The layout of a quotation into quote lines and byline lines, measured in fixed pitch
// (every character 10 pixels), so each case is exact.
#include "rendering_fixture.h"

#include <cstring>
#include <memory>

namespace {

struct LayoutCase {
    const char* name;
    const char* text;
    INT16 fitWidth;            // pixels: 10 per character
    WORD scaleableQuotes;
    std::vector<std::string> quote;
    std::vector<std::string> byline;
};

std::ostream& operator<<(std::ostream& out, const LayoutCase& c)
{
    return out << c.name;
}

const LayoutCase layoutCases[] = {
    { "NoSeparator", "To be or not to be", 1000, 0, { "To be or not to be" }, {} },
    { "LastSeparatorSplits", "A - B - C", 1000, 0, { "A - B " }, { "- C" } },
    { "SeparatorAtStart", " - Anon", 1000, 0, { " " }, { "- Anon" } },
    { "HyphenWithoutSpacesIsText", "well-known - X", 1000, 0, { "well-known " }, { "- X" } },
    { "WrapsAtLastSpace", "one two three", 80, 0, { "one two", "three " }, {} },
    { "TrailingSpaceBreaksSeveralWords", "Hello world - X", 110, 0, { "Hello world", " " }, { "- X" } },
    { "TrailingSpaceHyphenatesOneWord", "Hello - X", 50, 0, { "He-", "llo  " }, { "- X" } },
    { "ForcedBreakFirstIsDropped", "^abc", 1000, 0, { "abc" }, {} },
    { "ForcedBreakLastGivesEmptyLine", "abc^", 1000, 0, { "abc", "" }, {} },
    { "DoubleForcedBreak", "A^^B", 1000, 0, { "A", "", "B" }, {} },
    { "BylineForcedBreaks", "Q - A^^B", 1000, 0, { "Q " }, { "- A", "B" } },
    { "ForcedLineIsNotMergedWithWrappedWords", "aaa bbb^ccc", 40, 0, { "aaa", "bbb ", "ccc" }, {} },
    { "BylineWrapsInFrontOfForcedLine", "Q - Aaa bbb^Ccc", 60, 0, { "Q " }, { "- Aaa", "bbb", "Ccc " } },
    { "LongWordHyphenated", "abcdefghij", 70, 0, { "abcd-", "efghij " }, {} },
    { "MarksAlternate", "\"one\" and \"two\"", 1000, 1, { "\x93one\x94 and \x93two\x94" }, {} },
    { "MarksAlternateIntoByline", "\"Go\" - \"X\"", 1000, 1, { "\x93Go\x94 " }, { "- \x93X\x94" } },
    { "OddMarkCountEndsLeft", "say \"hi\" and \"", 1000, 1, { "say \x93hi\x94 and \x93" }, {} },
    { "MarksUnchangedWhenOff", "\"a\"", 1000, 0, { "\"a\"" }, {} },
    { "NegativeFitWidthFitsEverything", "aaaa bbbb cccc dddd", -100, 0, { "aaaa bbbb cccc dddd" }, {} },
    { "EmptyText", "", 1000, 0, { "" }, {} },
    { "OneCharacterThatDoesNotFitStays", "a", 5, 0, { "a" }, {} },
};

class LayoutTest : public QuoteWindowTest {
protected:
    void SetUp() override
    {
        QuoteWindowTest::SetUp();
        CreateWindows(0, 0, 600, 300);
        layout = std::make_unique<QuoteLayout>();
        memset(layout.get(), 0x55, sizeof(QuoteLayout));
    }

    // The fit width is the quote line width plus the frame's width; the frame counts nothing here.
    void LayOut(const char* text, INT16 fitWidth, WORD scaleableQuotes = 0)
    {
        SetRect(&appState.quoteLineRect, 0, 0, fitWidth, QUOTE_HEIGHT);
        SetRect(&appState.frameExtraRect, 0, 0, 0, 0);
        Data()->scaleableQuotes = scaleableQuotes;
        LayOutQuote(hwndQuote, layout.get(), text);
    }

    std::vector<std::string> QuoteLines() const
    {
        return Lines(layout->quoteLines, layout->quoteCount, QUOTE_LINES);
    }
    std::vector<std::string> BylineLines() const
    {
        return Lines(layout->bylineLines, layout->bylineCount, BYLINE_LINES);
    }

    // Every line of the block is terminated within its 512 bytes; the counts are in range.
    void ExpectBounded() const
    {
        EXPECT_GE(layout->quoteCount, 1);
        EXPECT_LE(layout->quoteCount, QUOTE_LINES);
        EXPECT_GE(layout->bylineCount, 0);
        EXPECT_LE(layout->bylineCount, BYLINE_LINES);
        for (const auto& line : layout->quoteLines)
            EXPECT_LT(strnlen(line, LAYOUT_LINE_SIZE), (size_t)LAYOUT_LINE_SIZE);
        for (const auto& line : layout->bylineLines)
            EXPECT_LT(strnlen(line, LAYOUT_LINE_SIZE), (size_t)LAYOUT_LINE_SIZE);
    }

    static std::vector<std::string> Lines(const char (*lines)[LAYOUT_LINE_SIZE], INT16 count, INT16 max)
    {
        std::vector<std::string> result;
        for (INT16 i = 0; i < count && i < max; ++i)
            result.emplace_back(lines[i], strnlen(lines[i], LAYOUT_LINE_SIZE));
        return result;
    }

    // The words of a text, in order, whatever the lines and hyphens between them.
    static std::string Letters(const std::vector<std::string>& lines)
    {
        std::string letters;
        for (const auto& line : lines)
            for (char c : line)
                if (c != ' ' && c != '-')
                    letters += c;
        return letters;
    }

    std::unique_ptr<QuoteLayout> layout;
};

class LayoutCaseTest : public LayoutTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(LayoutCaseTest, LaysOutAsExpected)
{
    const LayoutCase& c = GetParam();
    LayOut(c.text, c.fitWidth, c.scaleableQuotes);
    EXPECT_EQ(QuoteLines(), c.quote);
    EXPECT_EQ(BylineLines(), c.byline);
    ExpectBounded();
}

INSTANTIATE_TEST_SUITE_P(Cases, LayoutCaseTest, ::testing::ValuesIn(layoutCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LayoutTest, TextItselfIsNotChanged)
{
    char text[] = "\"Go\" - \"X\"";
    LayOut(text, 1000, 1);
    EXPECT_STREQ(text, "\"Go\" - \"X\"");
}

TEST_F(LayoutTest, MarksStartAfreshWithEveryLayout)
{
    LayOut("\"odd", 1000, 1);
    LayOut("\"odd", 1000, 1);
    EXPECT_EQ(QuoteLines(), std::vector<std::string>{ "\x93odd" });
}

TEST_F(LayoutTest, EveryLineFitsAfterWrapping)
{
    const char* text = "It is a truth universally acknowledged, that a single man in possession of a good "
                       "fortune, must be in want of a wife. - Jane Austen, Pride and Prejudice";
    LayOut(text, 200);
    for (const auto& line : QuoteLines())
        EXPECT_LE(line.size() * CHAR_PIXELS, 200u) << line;
    for (const auto& line : BylineLines())
        EXPECT_LE(line.size() * CHAR_PIXELS, 200u) << line;
    EXPECT_EQ(Letters(QuoteLines()) + Letters(BylineLines()), Letters({ text }));
}

TEST_F(LayoutTest, CaptureIsGivenBack)
{
    LayOut("one two three - X", 50);
    EXPECT_EQ(GetCapture(), 0);
}

// A text longer than the 511 characters of a line goes on in the next lines, broken at a
// space, and nothing of it is lost.
TEST_F(LayoutTest, TextLongerThanALineContinuesOnTheNext)
{
    std::string text;
    for (int i = 0; text.size() < 900; ++i)
        text += "word" + std::to_string(i) + " ";
    text += "- The Author";
    LayOut(text.c_str(), (INT16)65000);
    ExpectBounded();
    ASSERT_EQ(layout->quoteCount, 2);
    EXPECT_EQ(BylineLines(), std::vector<std::string>{ "- The Author" });
    EXPECT_EQ(QuoteLines()[0] + " " + QuoteLines()[1] + BylineLines()[0], text);
}

TEST_F(LayoutTest, FullFieldWithoutSpacesIsBounded)
{
    std::string text(1023, 'x');
    LayOut(text.c_str(), 300);
    ExpectBounded();
    EXPECT_EQ(layout->quoteCount, QUOTE_LINES);
}

// A text field read from a document may lack its terminator: no more than 1023 characters count.
TEST_F(LayoutTest, UnterminatedTextFieldIsBounded)
{
    char text[QUOTE_TEXT_SIZE];
    memset(text, 'a', sizeof text);
    text[700] = ' ';
    LayOut(text, (INT16)65000);
    ExpectBounded();
    // 511 characters (no space to break at), then the rest broken at its space.
    ASSERT_EQ(layout->quoteCount, 3);
    EXPECT_EQ(QuoteLines()[0].size(), 511u);
    EXPECT_EQ(QuoteLines()[1].size(), 700u - 511u);
    EXPECT_EQ(QuoteLines()[2].size(), 1023u - 701u);
}

TEST_F(LayoutTest, TooManyQuoteLinesEndInTheLast)
{
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "word ";
    LayOut(text.c_str(), 50);
    ExpectBounded();
    ASSERT_EQ(layout->quoteCount, QUOTE_LINES);
    for (int i = 0; i < QUOTE_LINES - 1; ++i)
        EXPECT_LE(QuoteLines()[i].size() * CHAR_PIXELS, 50u) << i;
    EXPECT_EQ(QuoteLines()[0], "word");
    EXPECT_GT(QuoteLines()[QUOTE_LINES - 1].size(), 500u);
}

TEST_F(LayoutTest, TooManyForcedBreaksStayInTheLastLine)
{
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "a^";
    text += " - b^b^b^b^b^b^b^b^b^b^b";
    LayOut(text.c_str(), 1000);
    ExpectBounded();
    EXPECT_EQ(layout->quoteCount, QUOTE_LINES);
    EXPECT_EQ(layout->bylineCount, BYLINE_LINES);
    EXPECT_EQ(QuoteLines()[QUOTE_LINES - 1], "a^a^a^a^a^a^a^a^a^ ");
    EXPECT_EQ(BylineLines()[BYLINE_LINES - 1], "b^b^b^b");
}

TEST_F(LayoutTest, WrappingIntoAFullBlockLosesNoLineInTheMiddle)
{
    std::string text = "aaa bbb";
    for (int i = 0; i < 31; ++i)
        text += "^c";
    LayOut(text.c_str(), 40);
    ExpectBounded();
    EXPECT_EQ(layout->quoteCount, QUOTE_LINES);
    EXPECT_EQ(QuoteLines()[0], "aaa");
    EXPECT_EQ(QuoteLines()[1], "bbb ");
    EXPECT_EQ(QuoteLines()[2], "c");
    EXPECT_EQ(QuoteLines()[QUOTE_LINES - 1], "c c");
}

TEST_F(LayoutTest, ExtremelyNarrowWindowIsBounded)
{
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "abcdefghij ";
    text += "- " + text;
    ASSERT_LT(text.size(), (size_t)QUOTE_TEXT_SIZE);
    LayOut(text.c_str(), 5);
    ExpectBounded();
    EXPECT_EQ(layout->quoteCount, QUOTE_LINES);
    EXPECT_EQ(layout->bylineCount, BYLINE_LINES);
    EXPECT_EQ(QuoteLines()[0], "-");
}

}  // namespace
