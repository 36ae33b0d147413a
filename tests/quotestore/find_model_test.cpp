// Find and Find Next against a plain model of the search: 1024-byte windows scanned a byte at
// a time. The search reads large blocks and looks only where the search text can stand, so
// it must agree with the model on every file: the same lines found, in the same order, and
// the same place to go on from, also when the file grows after the search came to its end.
#include "quotestore_fixture.h"

#include "quotestore/quotestore_private.h"

#include <random>

namespace {

bool IsBreak(char c) { return c == '\r' || c == '\n'; }

char Fold(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

// The search as its first version made it, on the bytes of the file.
class ModelSearch {
public:
    struct Result {
        bool found = false;
        long line = -1;
        std::string text;
        bool operator==(const Result&) const = default;
    };

    std::string bytes;
    std::string needle;
    bool inQuotes = true, inBylines = true;

    Result Find(bool goOn)
    {
        if (!goOn) {
            position = 0;
            quotePart = true;
        }
        for (;;) {
            const long match = Scan();
            if (match < 0)
                return {};
            long lineStart = match;
            while (lineStart > 0 && !IsBreak(bytes[lineStart - 1]))
                --lineStart;
            const long n = Window(lineStart);
            long lineEnd = -1;
            for (long i = 0; i < n && lineEnd < 0; ++i)
                if (IsBreak(bytes[lineStart + i]))
                    lineEnd = i;
            if (lineEnd < 0) {
                if (n < 1024)
                    return {};
                long b = lineStart + n;
                while (b < Size() && !IsBreak(bytes[b]))
                    ++b;
                position = b < Size() ? NextLine(b) : Size();
                quotePart = true;
                continue;
            }
            if (n >= 2 && bytes[lineStart] == '/' && bytes[lineStart + 1] == '/') {
                position = NextLine(lineStart + lineEnd);
                quotePart = true;
                continue;
            }
            position = lineStart + lineEnd > match ? lineStart + lineEnd : match + 1;
            return {true, lineStart, bytes.substr(lineStart, lineEnd)};
        }
    }

private:
    long position = 0;
    bool quotePart = false;

    long Size() const { return long(bytes.size()); }
    long Window(long at) const { return at >= Size() ? 0 : std::min<long>(1024, Size() - at); }
    long NextLine(long breakAt) const
    {
        return breakAt + (bytes[breakAt] == '\r' && breakAt + 1 < Size() && bytes[breakAt + 1] == '\n' ? 2 : 1);
    }

    long Scan()
    {
        const std::string text = needle.empty() ? std::string(1, '\0') : needle;
        const long compared = long(text.size());
        const long hold = std::max<long>(compared - 1, 2);
        for (;;) {
            const long start = position, n = Window(start);
            if (n == 0)
                return -1;
            const long scanEnd = n == 1024 ? n - hold : n;
            position = start + scanEnd;
            for (long s = 0; s < scanEnd; ++s) {
                bool match = quotePart ? inQuotes : inBylines;
                for (long k = 0; match && k < compared; ++k)
                    match = s + compared <= n && Fold(bytes[start + s + k]) == Fold(text[k]);
                const char c = bytes[start + s];
                if (IsBreak(c))
                    quotePart = true;
                else if (c == ' ' && s + 2 < n && bytes[start + s + 1] == '-' && bytes[start + s + 2] == ' ')
                    quotePart = false;
                if (match)
                    return start + s;
            }
        }
    }
};

class FindModelTest : public QuoteStoreTest {
protected:
    std::mt19937 random{20261216u};

    // Random bytes, rich in what the search must mind: both cases of letters, separators,
    // comment starts, CR LF, CR or LF alone, accented letters.
    std::string Bytes(size_t length)
    {
        static const char* const pieces[] = {"a", "b", "A", "B", "x", " ", " - ", "-", "//", "\r\n", "\r", "\n",
                                             "\xE9", "\xC9", "ab", "Ab", "aB", "\r\n//"};
        std::string bytes;
        while (bytes.size() < length)
            bytes += pieces[random() % std::size(pieces)];
        bytes.resize(length);
        return bytes;
    }

    // A text to search for: mostly a piece of the file (so that there is something to find),
    // its letters' case changed at random; else random bytes.
    std::string Needle(const std::string& bytes)
    {
        const size_t length = 1 + random() % 6;
        std::string needle;
        if (bytes.size() > length && random() % 4 != 0)
            needle = bytes.substr(random() % (bytes.size() - length), length);
        else
            needle = Bytes(length);
        for (char& c : needle)
            if (random() % 2 && c >= 'a' && c <= 'z')
                c = char(c - 'a' + 'A');
        return needle;
    }

    static void SetScope(INT16 button) { FINDDLGPROC(0, WM_COMMAND, WPARAM(button), 0); }

    // Find, Find Next to the end and once more, then the file grows and Find Next goes on:
    // every step as the model has it. Returns the number of lines found.
    int Agree(const std::string& bytes, const std::string& needle, INT16 scope, const std::string& growth)
    {
        SCOPED_TRACE(::testing::Message() << "file size " << bytes.size() << ", search text '" << needle
                                          << "', scope " << scope);
        ModelSearch model;
        model.bytes = bytes;
        model.needle = needle;
        model.inQuotes = scope != 502;
        model.inBylines = scope != 330;
        UseQuotes(bytes);
        lstrcpy(searchText, needle.c_str());
        SetScope(scope);
        int found = 0;
        for (int step = 0; step < 40; ++step) {
            if (step == 20) {
                model.bytes += growth;
                UseQuotes(model.bytes);
            }
            SetText("on show");
            const ModelSearch::Result expected = model.Find(step > 0);
            ModelSearch::Result actual;
            actual.found = FindQuote(step > 0);
            if (actual.found) {
                actual.line = shownLineOffset;
                actual.text = Text();
                ++found;
            } else {
                EXPECT_EQ(Text(), "on show");
            }
            EXPECT_EQ(actual, expected) << "step " << step << " (expected line " << expected.line << " '"
                                        << expected.text << "', got line " << actual.line << " '"
                                        << actual.text << "')";
            if (actual != expected)
                return found;
            if (!expected.found && step < 20)
                step = 19;   // the end: now the file grows
        }
        return found;
    }
};

TEST_F(FindModelTest, RandomFilesAndTexts)
{
    static const INT16 scopes[] = {330, 502, 503};
    int found = 0;
    for (int i = 0; i < 400; ++i) {
        const std::string bytes = Bytes(random() % 3500);
        found += Agree(bytes, Needle(bytes), scopes[i % 3], Bytes(random() % 300));
        if (HasFailure())
            return;
    }
    EXPECT_GT(found, 400);   // the cases found lines, not only the end of the file
}

// Quote-like files just larger than the search's blocks, with the text, a separator or a line
// end placed across every offset near a block boundary.
TEST_F(FindModelTest, TextsAndSeparatorsAcrossLargeReads)
{
    std::string filler;
    while (filler.size() < 600 * 1024)
        filler += "Nothing to see in this line - Some Body\r\n";
    struct Placed {
        const char* piece;
        const char* needle;
        INT16 scope;
    };
    const Placed cases[] = {
        {"Zebra crossing - Zed\r\n", "zebra", 503},
        {"Zebra crossing - Zed\r\n", "ZED", 330},
        {"Zebra crossing - Zed\r\n", "zed", 502},
        {"x - Zebra\r\n", "zebra", 502},
        {"x - Zebra\r\n", "zebra", 330},
        {"//Zebra in a comment - Zed\r\nZebra - Zed\r\n", "zebra", 503},
        {"Zebra\rcrossing - Zed\r\n", "crossing", 330},
        {"Zebra\ncrossing - Zed\r\n", "- zed", 502},
        {"caf\xE9 - \xC9mile\r\n", "CAF\xC9", 503},
        {"caf\xE9 - \xC9mile\r\n", "\xC9MILE", 502},
    };
    for (long boundary : {256L * 1024, 512L * 1024}) {
        for (const Placed& c : cases) {
            for (long shift = -12; shift <= 4; ++shift) {
                std::string bytes = filler;
                bytes.replace(size_t(boundary + shift), strlen(c.piece), c.piece);
                Agree(bytes, c.needle, c.scope, "Zebra and Zed at the end - Zed\r\n");
                if (HasFailure())
                    return;
            }
        }
    }
}

}  // namespace
