// The words of the quote window for a screen reader: the laid-out lines as painted, the
// byline after an empty line, and the buffer's size respected.
#include "rendering_fixture.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// One row of the table: the quote and byline lines written straight into the layout, the buffer
// size sent as wParam of WM_GETACCTEXT, and the text expected back.
struct WORDSCASE {
    const char* title;
    std::vector<const char*> quote, byline;
    WPARAM size;
    const char* expected;
};

// The trailing space of "Less is " is expected to be dropped. In CutToTheBuffer a size of 8 leaves
// room for seven characters and the terminator, so "Less is more." comes back as "Less is".
const WORDSCASE kCases[] = {
    {"LinesAndByline", {"Less is ", "more."}, {"- Ludwig Mies"}, 256, "Less is\nmore.\n\n- Ludwig Mies"},
    {"TwoBylineLines", {"Quote."}, {"- First", "Second"}, 256, "Quote.\n\n- First\nSecond"},
    {"NoByline", {"Only a quote."}, {}, 256, "Only a quote."},
    {"CutToTheBuffer", {"Less is more."}, {}, 8, "Less is"},
};

class QuoteWordsTest : public QuoteWindowTest {
protected:
    // Fills the layout block directly, without laying out any text. The memset clears lines left
    // over from the previous case, so a shorter case cannot pick up old strings.
    void SetLines(const WORDSCASE& c)
    {
        auto* layout = (QuoteLayout*)LocalLock(layoutHandle);
        ASSERT_TRUE(layout);
        memset(layout, 0, sizeof(QuoteLayout));
        layout->quoteCount = (INT16)c.quote.size();
        layout->bylineCount = (INT16)c.byline.size();
        for (size_t i = 0; i < c.quote.size(); i++)
            strcpy(layout->quoteLines[i], c.quote[i]);
        for (size_t i = 0; i < c.byline.size(); i++)
            strcpy(layout->bylineLines[i], c.byline[i]);
        LocalUnlock(layoutHandle);
    }
};

TEST_F(QuoteWordsTest, LinesAsPainted)
{
    CreateWindows(0, 0, 400, 200);
    for (const WORDSCASE& c : kCases) {
        SCOPED_TRACE(c.title);
        SetLines(c);
        // Four spare 'X' bytes follow the buffer. With size 8 the text takes indices 0 to 6 and
        // the terminator takes index 7, so buffer[8] must still be 'X'.
        std::vector<char> buffer(c.size + 4, 'X');
        LRESULT n = SendMessage(hwndQuote, WM_GETACCTEXT, c.size, (LPARAM)buffer.data());
        EXPECT_EQ(std::string(buffer.data()), c.expected);
        // The result is the length of the text without its terminator.
        EXPECT_EQ(n, (LRESULT)strlen(c.expected));
        EXPECT_EQ(buffer[c.size], 'X') << "written past the buffer";
    }
    // No buffer, or no room: nothing.
    EXPECT_EQ(SendMessage(hwndQuote, WM_GETACCTEXT, 0, 0), 0);
    char one[1] = {'X'};
    // A real pointer with a size of 0 gets nothing written, not even a terminator.
    EXPECT_EQ(SendMessage(hwndQuote, WM_GETACCTEXT, 0, (LPARAM)one), 0);
    EXPECT_EQ(one[0], 'X');
}

}  // namespace
