// Text: the 1252 code page at the Qt boundary, the OEM conversions, case mapping, the
// string routines, MulDiv and wsprintf.
#include "kernel_fixture.h"
#include "win16/kernel/kernel_internal.h"

#include <climits>
#include <cstring>

namespace {

class TextTest : public KernelTest {};

// Each row converts one byte to text and back, so the table is checked in both directions.
// ASSERT_EQ on the size ends the whole test at the first byte that does not give exactly one
// character, before u.at(0) is read.
TEST_F(TextTest, AnsiHighHalfMapsToItsUnicodeCharacters)
{
    struct Case {
        unsigned char ansi;
        char16_t unicode;
    };
    const Case cases[] = {
        {0x80, 0x20AC}, {0x85, 0x2026}, {0x8A, 0x0160}, {0x91, 0x2018}, {0x92, 0x2019},
        {0x93, 0x201C}, {0x94, 0x201D}, {0x96, 0x2013}, {0x97, 0x2014}, {0x99, 0x2122},
        {0x9F, 0x0178}, {0xA0, 0x00A0}, {0xE9, 0x00E9}, {0xFF, 0x00FF}, {'A', 'A'},
    };
    for (const auto& c : cases) {
        // The array is NUL-terminated, so the one-argument overload reads exactly one byte.
        const char text[2] = {static_cast<char>(c.ansi), 0};
        const QString u = Win16ToUnicode(text);
        ASSERT_EQ(u.size(), 1);
        EXPECT_EQ(u.at(0).unicode(), c.unicode) << "byte " << int(c.ansi);
        EXPECT_EQ(Win16FromUnicode(u), QByteArray(text)) << "byte " << int(c.ansi);
    }
}

TEST_F(TextTest, EveryByteSurvivesARoundTrip)
{
    // Bytes 1 to 255, 255 in all, are passed with an explicit length. The round trip must give
    // back the same bytes in the same order, so no two bytes may share a character on the way
    // back.
    QByteArray all;
    for (int c = 1; c < 256; ++c)
        all.append(static_cast<char>(c));
    EXPECT_EQ(Win16FromUnicode(Win16ToUnicode(all.constData(), static_cast<int>(all.size()))), all);
}

TEST_F(TextTest, CurlyQuotesAndUnmappableCharacters)
{
    EXPECT_EQ(Win16ToUnicode("\x93Hi\x94"), QString::fromUtf8("\u201CHi\u201D"));
    EXPECT_EQ(Win16FromUnicode(QString::fromUtf8("\u201CHi\u201D")), QByteArray("\x93Hi\x94"));
    // Greek, CJK and a character outside the BMP (one '?' for the pair of surrogates).
    EXPECT_EQ(Win16FromUnicode(QString::fromUtf8("a\u03B1b\u4E2D\U0001F600c")), QByteArray("a?b??c"));
    // The count bounds the input, so only the first three bytes of "abcdef" are read.
    EXPECT_EQ(Win16ToUnicode("abcdef", 3), QString("abc"));
    // A null pointer gives an empty string.
    EXPECT_TRUE(Win16ToUnicode(nullptr).isEmpty());
}

// Other programs' UTF-8: what 1252 has comes as itself, the rest as its closest look-alike,
// each such character counted once; text that is not UTF-8 is refused.
TEST_F(TextTest, Utf8ToAnsiTransliteratesWhatTheCodePageLacks)
{
    // A row whose ansi is null stands for input that must be refused. Its replaced count is then
    // not compared.
    struct Case {
        const char* utf8;
        const char* ansi;   // nullptr: not UTF-8
        LONG replaced;
    };
    const Case cases[] = {
        {"plain", "plain", 0},
        {"\u201Cquoted\u201D \u2014 caf\u00E9 \u20AC5 \u2026", "\x93quoted\x94 \x97 caf\xE9 \x80" "5 \x85", 0},
        {"\u0150rs \u0151z \u0107", "Ors oz c", 3},            // accents the code page lacks
        {"\uFB01ne \u2212 1 \u2192 x", "fine - 1 -> x", 3},    // ligature, minus, arrow
        {"a\u200Bb\uFEFF", "ab", 2},                            // invisible: dropped, counted
        {"\u2015 Author", "\x97 Author", 1},                    // the quotation dash
        {"\u03B3\u4E2D\U0001F600", "???", 3},                   // no look-alike at all
        {"\xC2\x85", "?", 1},                                   // a C1 control is not the ellipsis
        {"caf\xE9", nullptr, 0},                                // Latin-1, not UTF-8
        {"\xC0\xAF", nullptr, 0},                               // an overlong form
        {"\xE2\x80", nullptr, 0},                               // cut short
    };
    // Each result fits in the 64-byte buffer. The input length comes from strlen, so no terminator
    // is passed in.
    for (const Case& c : cases) {
        char out[64];
        // The -7 shows whether the call wrote the count. For accepted input it must be replaced by
        // the row's count, even when that count is 0.
        LONG replaced = -7;
        const LONG n = Win16Utf8ToAnsi(c.utf8, LONG(strlen(c.utf8)), out, sizeof out, &replaced);
        // Refused input returns -1, and the buffer and count are left unchecked.
        if (!c.ansi) {
            EXPECT_EQ(n, -1) << c.utf8;
            continue;
        }
        // The return is the byte count without the terminator, while EXPECT_STREQ shows that out
        // is still terminated.
        EXPECT_EQ(n, LONG(strlen(c.ansi))) << c.utf8;
        EXPECT_STREQ(out, c.ansi) << c.utf8;
        EXPECT_EQ(replaced, c.replaced) << c.utf8;
    }
}

TEST_F(TextTest, AnsiToUtf8GivesEveryCharacterAndNeverCutsOneInTwo)
{
    char out[64];
    // Six bytes in, eleven out: each curly quote takes three UTF-8 bytes and the e acute two, so 3
    // + 3 + 2 + 3 = 11.
    EXPECT_EQ(Win16AnsiToUtf8("\x93" "caf\xE9\x94", 6, out, sizeof out), 11);
    EXPECT_STREQ(out, "\u201Ccaf\u00E9\u201D");
    // The buffer holds the quote mark and "caf" but only half of the e acute.
    EXPECT_EQ(Win16AnsiToUtf8("\x93" "caf\xE9\x94", 6, out, 8), 11);
    // Eight bytes leave seven for text after the terminator. The quote and "caf" make six bytes,
    // and the e acute would make eight, so the output stops at six. The return stays 11, the size
    // the whole text needs.
    EXPECT_STREQ(out, "\u201Ccaf");
    // Measuring only.
    EXPECT_EQ(Win16AnsiToUtf8("\x80", 1, nullptr, 0), 3);
}

TEST_F(TextTest, OemToAnsiTable)
{
    struct Case {
        unsigned char oem, ansi;
    };
    const Case cases[] = {
        {'A', 'A'}, {'~', '~'}, {0x7F, 0x7F}, {0x0D, 0x0D},
        {0x80, 0xC7}, {0x81, 0xFC}, {0x82, 0xE9}, {0x84, 0xE4}, {0x8E, 0xC4}, {0x94, 0xF6},
        {0x99, 0xD6}, {0x9A, 0xDC}, {0x9C, 0xA3}, {0x9F, 0x83}, {0xA4, 0xF1}, {0xA5, 0xD1},
        {0xA8, 0xBF}, {0xAD, 0xA1}, {0xAE, 0xAB}, {0xE1, 0xDF}, {0xE6, 0xB5}, {0xF1, 0xB1},
        {0xF8, 0xB0}, {0xFA, 0xB7}, {0xFD, 0xB2}, {0xFF, 0xA0},
        // no 1252 equivalent: a look-alike
        {0xB3, '|'}, {0xC4, '-'}, {0xDA, '+'}, {0xC5, '+'}, {0xDB, '#'}, {0xE3, 'p'}, {0xF2, '>'},
    };
    // Each row converts a one-character string. The zeroed out array supplies the terminator after
    // the converted byte.
    for (const auto& c : cases) {
        const char in[2] = {static_cast<char>(c.oem), 0};
        char out[2] = {};
        OemToAnsi(in, out);
        EXPECT_EQ(static_cast<unsigned char>(out[0]), c.ansi) << "oem " << int(c.oem);
    }
}

TEST_F(TextTest, AnsiToOemTable)
{
    struct Case {
        unsigned char ansi, oem;
    };
    // Besides letters the two pages share, some rows expect a plain letter, a quote, a dash or a
    // question mark for bytes with no equal in the other page.
    const Case cases[] = {
        {'z', 'z'}, {0xC7, 0x80}, {0xE9, 0x82}, {0xDF, 0xE1}, {0xA3, 0x9C}, {0xB0, 0xF8},
        {0x83, 0x9F}, {0xC0, 'A'}, {0xE3, 'a'}, {0xD5, 'O'}, {0x93, '"'}, {0x94, '"'},
        {0x92, '\''}, {0x96, '-'}, {0x81, '?'}, {0xA4, '?'},
    };
    for (const auto& c : cases) {
        const char in[2] = {static_cast<char>(c.ansi), 0};
        char out[2] = {};
        AnsiToOem(in, out);
        EXPECT_EQ(static_cast<unsigned char>(out[0]), c.oem) << "ansi " << int(c.ansi);
    }
}

TEST_F(TextTest, OemConversionWorksInPlaceAndRoundTripsSharedLetters)
{
    // Source and destination are the same buffer. Converting there and back restores the original
    // bytes, so for these letters the two tables undo each other.
    char path[] = "C:\\Z\x81rich\\Fran\x87ois\\";
    OemToAnsi(path, path);
    EXPECT_STREQ(path, "C:\\Z\xFCrich\\Fran\xE7ois\\");
    AnsiToOem(path, path);
    EXPECT_STREQ(path, "C:\\Z\x81rich\\Fran\x87ois\\");
}

// A folder typed into the settings file with an ordinary editor is UTF-8; code page 437 is
// still understood where the text is not UTF-8.
TEST_F(TextTest, OemToAnsiTakesUtf8TextAsSuch)
{
    struct Case {
        const char* oem;
        const char* ansi;
    };
    // The first row is valid UTF-8 and comes out as single bytes. The second has a byte that is
    // not valid UTF-8 and is read as code page 437. The third is UTF-8 with no single-byte form
    // and is left untouched.
    const Case cases[] = {
        {"/home/ana/Z\xC3\xBCrich f\xC3\xBCr mich/", "/home/ana/Z\xFCrich f\xFCr mich/"},
        {"/home/ana/Z\x81rich/", "/home/ana/Z\xFCrich/"},
        {"/home/ana/\xE6\x97\xA5\xE6\x9C\xAC/", "/home/ana/\xE6\x97\xA5\xE6\x9C\xAC/"},
        {"C:\\PELM\\", "C:\\PELM\\"},
    };
    for (const Case& c : cases) {
        char buffer[128];
        // The conversion works in place, and a string literal may not be written, so each row is
        // copied into a writable buffer first.
        strcpy(buffer, c.oem);
        OemToAnsi(buffer, buffer);
        EXPECT_STREQ(buffer, c.ansi);
    }
}

TEST_F(TextTest, AnsiCaseMapping)
{
    // Upper-casing and then lower-casing must restore the string. Some bytes here, and the digits,
    // stay as they are both ways.
    char s[] = "abc xyz \xE0\xE9\xFE \xF7 \xDF \x9A\x9C\x9E\xFF 123";
    AnsiUpper(s);
    EXPECT_STREQ(s, "ABC XYZ \xC0\xC9\xDE \xF7 \xDF \x8A\x8C\x8E\x9F 123");
    AnsiLower(s);
    EXPECT_STREQ(s, "abc xyz \xE0\xE9\xFE \xF7 \xDF \x9A\x9C\x9E\xFF 123");
    // A character in the low word of the "pointer".
    EXPECT_EQ(reinterpret_cast<uintptr_t>(AnsiUpper(reinterpret_cast<LPSTR>(uintptr_t('q')))), uintptr_t('Q'));
}

TEST_F(TextTest, Lstrcpyn)
{
    struct Case {
        const char* src;
        INT16 cchMax;
        const char* expected;
    };
    const Case cases[] = {
        {"hello", 10, "hello"}, {"hello", 6, "hello"}, {"hello", 5, "hell"},
        {"hello", 2, "h"},      {"hello", 1, ""},      {"", 5, ""},
    };
    for (const auto& c : cases) {
        char buf[16];
        // Filling with 'x' makes any byte written at or past cchMax visible.
        memset(buf, 'x', sizeof buf);
        // cchMax counts the terminator: "hello" with 5 gives "hell" plus NUL, and with 1 only the
        // NUL.
        EXPECT_EQ(lstrcpyn(buf, c.src, c.cchMax), buf);
        EXPECT_STREQ(buf, c.expected) << c.src << " " << c.cchMax;
        EXPECT_EQ(buf[c.cchMax], 'x') << "wrote past cchMax";
    }
    // A count of 0 writes nothing, not even a terminator, so the buffer keeps "xxx".
    char untouched[4] = {'x', 'x', 'x', 0};
    lstrcpyn(untouched, "abc", 0);
    EXPECT_STREQ(untouched, "xxx");
}

TEST_F(TextTest, LstrcmpAndLstrcmpi)
{
    struct Case {
        const char* a;
        const char* b;
        int cmp;    // sign of lstrcmp
        int cmpi;   // sign of lstrcmpi
    };
    const Case cases[] = {
        {"FALSE", "FALSE", 0, 0},
        {"false", "FALSE", -1, 0},   // equal but for case: lower case first
        {"FALSE", "false", 1, 0},
        {"ger", "GER", -1, 0},
        {"apple", "Banana", -1, -1},  // letters before case
        {"Apple", "banana", -1, -1},
        {"abc", "abcd", -1, -1},
        {"abcd", "abc", 1, 1},
        {"", "", 0, 0},
        {"", "a", -1, -1},
        {"\xE9t\xE9", "\xC9T\xC9", -1, 0},   // accented letters fold too
        {"b", "a", 1, 1},
    };
    // Only the sign is compared, since the tests fix no magnitude for either function.
    auto sign = [](int v) { return (v > 0) - (v < 0); };
    for (const auto& c : cases) {
        EXPECT_EQ(sign(lstrcmp(c.a, c.b)), c.cmp) << c.a << " vs " << c.b;
        EXPECT_EQ(sign(lstrcmpi(c.a, c.b)), c.cmpi) << c.a << " vs " << c.b;
    }
}

TEST_F(TextTest, LstrlenCpyCat)
{
    char buf[32];
    EXPECT_EQ(lstrcpy(buf, "Quote"), buf);
    EXPECT_EQ(lstrcat(buf, " file"), buf);
    EXPECT_STREQ(buf, "Quote file");
    EXPECT_EQ(lstrlen(buf), 10);
    EXPECT_EQ(lstrlen(""), 0);
    // A null pointer counts as length 0.
    EXPECT_EQ(lstrlen(nullptr), 0);
}

TEST_F(TextTest, MulDivRoundsToNearest)
{
    struct Case {
        INT16 a, b, c, result;
    };
    // The product is formed wider than 16 bits and rounded half away from zero. For example, 8 *
    // 96 = 768, and 768 / 72 = 10.67, which gives 11. Both overflow and a zero divisor give -1.
    const Case cases[] = {
        {10, 3, 4, 8},        // 7.5 -> 8
        {10, 1, 4, 3},        // 2.5 -> 3
        {-10, 1, 4, -3},      // -2.5 -> -3
        {10, 1, -4, -3},
        {-10, -1, -4, -3},
        {9, 1, 4, 2},         // 2.25 -> 2
        {300, 300, 100, 900}, // the product exceeds 16 bits
        {32767, 2, 2, 32767},
        {32767, 2, 1, -1},    // overflow
        {5, 5, 0, -1},        // division by zero
        {8, 96, 72, 11},      // points to pixels: 10.67 -> 11
    };
    for (const auto& c : cases)
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.result) << c.a << "*" << c.b << "/" << c.c;
}

TEST_F(TextTest, WsprintfFormats)
{
    char out[1100];
    struct Case {
        const char* expected;
        INT16 length;
    };
    // One call per row; the arguments are as the program passes them.
    auto row = [&](INT16 n) { return std::make_pair(std::string(out), n); };
    const std::pair<std::pair<std::string, INT16>, Case> rows[] = {
        {row(wsprintf(out, "%d", 42)), {"42", 2}},
        {row(wsprintf(out, "%d", static_cast<INT16>(-31))), {"-31", 3}},
        {row(wsprintf(out, "%i,%d", 1, -1)), {"1,-1", 4}},
        {row(wsprintf(out, "%d", 70000)), {"4464", 4}},   // 16 bits: 70000 - 65536
        {row(wsprintf(out, "%u", static_cast<INT16>(-1))), {"65535", 5}},
        {row(wsprintf(out, "%x %X", 0xBEEF, 0xbeef)), {"beef BEEF", 9}},
        {row(wsprintf(out, "%ld", static_cast<long>(16777215))), {"16777215", 8}},
        {row(wsprintf(out, "%ld", static_cast<long>(static_cast<LONG>(-100000)))), {"-100000", 7}},
        {row(wsprintf(out, "%li", static_cast<long>(-2147483647 - 1))), {"-2147483648", 11}},
        {row(wsprintf(out, "%lu", static_cast<long>(static_cast<DWORD>(4294967295u)))), {"4294967295", 10}},
        {row(wsprintf(out, "%lx", static_cast<long>(0x00C0C0C0))), {"c0c0c0", 6}},
        {row(wsprintf(out, "%5d|%-5d|%05d", 42, 42, -42)), {"   42|42   |-0042", 17}},
        {row(wsprintf(out, "%#x %#X %#x", 255, 255, 0)), {"0xff 0XFF 0", 11}},
        {row(wsprintf(out, "%04X", 0x1F)), {"001F", 4}},
        {row(wsprintf(out, "[%s]", "MS Serif")), {"[MS Serif]", 10}},
        {row(wsprintf(out, "[%.3s]", "abcdef")), {"[abc]", 5}},
        {row(wsprintf(out, "[%6s][%-6s]", "ab", "ab")), {"[    ab][ab    ]", 16}},
        {row(wsprintf(out, "[%06s]", "ab")), {"[    ab]", 8}},   // '0' pads numbers only
        {row(wsprintf(out, "%c%c", 'O', 'K')), {"OK", 2}},
        {row(wsprintf(out, "100%%")), {"100%", 4}},
        {row(wsprintf(out, "%s", static_cast<const char*>(nullptr))), {"(null)", 6}},
        {row(wsprintf(out, "Quote file %s not found!", "/q/PELM.DAT")), {"Quote file /q/PELM.DAT not found!", 33}},
        {row(wsprintf(out, "%d,%s,%d", 5, "MS Serif", 16)), {"5,MS Serif,16", 13}},
        {row(wsprintf(out, "%d,%d,%d, %d,%d,%d", 0, 0, 0, 192, 192, 192)), {"0,0,0, 192,192,192", 18}},
        {row(wsprintf(out, "%q%")), {"q%", 2}},   // not a conversion; a lone '%' at the end
    };
    for (const auto& [got, want] : rows) {
        EXPECT_EQ(got.first, want.expected);
        EXPECT_EQ(got.second, want.length) << want.expected;
    }
}

TEST_F(TextTest, WsprintfStopsAt1024Bytes)
{
    std::string big(2000, 'a');
    std::string out(2100, 'x');
    // The output stops at 1023 characters plus a terminator, whatever the argument lengths. The
    // return is 1023, and out[1024] keeps its 'x', showing nothing was written past 1024 bytes.
    EXPECT_EQ(wsprintf(out.data(), "%s%s", big.c_str(), "tail"), 1023);
    EXPECT_EQ(out[1023], 0);
    EXPECT_EQ(out[1024], 'x');
    // Width padding is held to the same limit: a width of 2000 still yields 1023 characters.
    EXPECT_EQ(wsprintf(out.data(), "%2000d", 1), 1023);
    EXPECT_EQ(out[1023], 0);
    EXPECT_EQ(out[1024], 'x');
}

} // namespace
