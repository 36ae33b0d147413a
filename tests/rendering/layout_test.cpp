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
    EXPECT_EQ(QuoteLines()[0] + " " + QuoteLines()[1] + " " + BylineLines()[0], text);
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
    // A word longer than a line is cut with a hyphen where the line is full; the rest is
    // broken at its space.
    ASSERT_EQ(layout->quoteCount, 3);
    EXPECT_EQ(QuoteLines()[0], std::string(510, 'a') + "-");
    EXPECT_EQ(QuoteLines()[1], std::string(700 - 510, 'a'));
    EXPECT_EQ(QuoteLines()[2], std::string(1023 - 701, 'a'));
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
    EXPECT_EQ(QuoteLines()[0], "a-");      // nothing fits: one character a line
}

// ---- Texts longer than a line, at the widths of real windows

// Lays out as a reader expects: the words in their order, no line beginning with a space,
// every line fitting, and every line but the last of a paragraph full (its next word would
// not have fitted behind it).
void ExpectReaderLayout(const std::vector<std::vector<std::string>>& paragraphs,
                        const std::vector<std::string>& lines, INT16 fitWidth, size_t charPixels)
{
    size_t at = 0;
    for (size_t p = 0; p < paragraphs.size(); ++p) {
        const std::vector<std::string>& words = paragraphs[p];
        size_t w = 0;
        do {
            ASSERT_LT(at, lines.size()) << "paragraph " << p << " has no line";
            const std::string& line = lines[at++];
            EXPECT_LE(line.size() * charPixels, (size_t)fitWidth) << line;
            if (words.empty()) {
                EXPECT_EQ(line, "");
                break;
            }
            ASSERT_FALSE(line.empty()) << "line " << at - 1;
            EXPECT_NE(line.front(), ' ') << line;
            EXPECT_NE(line.back(), ' ') << line;
            std::string expected;
            while (w < words.size() && line.size() > expected.size())
                expected += (expected.empty() ? "" : " ") + words[w++];
            EXPECT_EQ(line, expected);
            if (w < words.size()) {
                EXPECT_GT((line.size() + 1 + words[w].size()) * charPixels, (size_t)fitWidth)
                    << "\"" << words[w] << "\" would have fitted behind \"" << line << "\"";
            }
        } while (w < words.size());
    }
    EXPECT_EQ(at, lines.size());
}

std::vector<std::string> Words(const std::string& text)
{
    std::vector<std::string> words;
    std::string word;
    for (char c : text + " ") {
        if (c != ' ') {
            word += c;
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    return words;
}

const char* const kLongQuote =
    "It is a truth universally acknowledged, that a single man in possession of a good fortune, must be in "
    "want of a wife. However little known the feelings or views of such a man may be on his first entering a "
    "neighborhood, this truth is so well fixed in the minds of the surrounding families, that he is considered "
    "rightful property of some one or other of their daughters. \"My dear Mr. Bennet,\" said his lady to him one "
    "day, \"have you heard that Netherfield Park is let at last?\" Mr. Bennet replied that he had not. \"But it "
    "is,\" returned she; \"for Mrs. Long has just been here, and she told me all about it.\"";

class LongTextWidth : public LayoutTest, public ::testing::WithParamInterface<INT16> {};

TEST_P(LongTextWidth, FillsEveryLineAsAReaderExpects)
{
    const std::string text = std::string(kLongQuote) + " - Jane Austen, Pride and Prejudice";
    ASSERT_EQ(text.size(), 641u);
    LayOut(text.c_str(), GetParam());
    ExpectBounded();
    ExpectReaderLayout({ Words(kLongQuote) }, QuoteLines(), GetParam(), CHAR_PIXELS);
    ExpectReaderLayout({ Words("- Jane Austen, Pride and Prejudice") }, BylineLines(), GetParam(), CHAR_PIXELS);
}

INSTANTIATE_TEST_SUITE_P(Widths, LongTextWidth, ::testing::Values(250, 400, 600, 900, 1400));

TEST_F(LayoutTest, LongTextKeepsItsForcedBreaksAsParagraphs)
{
    // '^' at the very start is dropped; '^^' leaves an empty line; spaces around a break do
    // not begin or end a line; the byline's breaks work as in a short text.
    const std::string text = std::string("^") + kLongQuote + "^^Second part, with  two spaces.   ^Third"
                             " - Jane Austen,^Pride and^^Prejudice";
    ASSERT_GT(text.size(), 511u);
    LayOut(text.c_str(), 600);
    ExpectBounded();
    ExpectReaderLayout({ Words(kLongQuote), {}, Words("Second part, with two spaces."), Words("Third") },
                       [&] {
                           std::vector<std::string> lines = QuoteLines();
                           for (std::string& line : lines)   // two spaces inside a line are kept
                               if (line.find("with  two") != std::string::npos)
                                   line.replace(line.find("with  two"), 9, "with two");
                           return lines;
                       }(),
                       600, CHAR_PIXELS);
    EXPECT_EQ(BylineLines(), (std::vector<std::string>{ "- Jane Austen,", "Pride and", "Prejudice" }));
}

// The documented steps hold exactly up to 511 characters; only longer texts are laid out word
// by word. Here the quote's last line fits only without the space kept before the byline: at
// 511 characters that space and the joining spaces of the wrapped words make two lines of
// spaces, at 512 they do not.
TEST_F(LayoutTest, TheWordByWordLayoutBeginsBeyond511Characters)
{
    std::string quote;
    for (int i = 0; i < 46; ++i)
        quote += "yyyyyyyyyy ";
    const std::string pair = "yyyyyyyyyy yyyyyyyyyy";

    LayOut((quote + "- XYZ").c_str(), 210);
    ASSERT_EQ(quote.size() + 5, 511u);
    ASSERT_EQ(layout->quoteCount, 25);
    EXPECT_EQ(QuoteLines()[22], pair);
    EXPECT_EQ(QuoteLines()[23], std::string(21, ' '));
    EXPECT_EQ(QuoteLines()[24], "  ");

    LayOut((quote + "- XYZW").c_str(), 210);
    ASSERT_EQ(layout->quoteCount, 23);
    for (const std::string& line : QuoteLines())
        EXPECT_EQ(line, pair);
    EXPECT_EQ(BylineLines(), std::vector<std::string>{ "- XYZW" });
}

}  // namespace
