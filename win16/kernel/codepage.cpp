// Windows-1252 text: the conversion to and from Unicode at the Qt boundary, the ANSI case
// tables, and the OEM (code page 437) conversions.
#include "win16/kernel/kernel_private.h"

#include <QChar>
#include <QString>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace {

// 0x80-0x9F of Windows-1252; the five unassigned bytes keep their C1 code points so that
// every byte survives a round trip.
constexpr char16_t kAnsiHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// 0x80-0xFF of code page 437.
constexpr char16_t kOemHigh[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

char16_t AnsiToUnicodeChar(unsigned char c)
{
    if (c >= 0x80 && c < 0xA0)
        return kAnsiHigh[c - 0x80];
    return c;
}

// The 1252 byte of a code point, or -1.
int UnicodeToAnsiChar(char32_t u)
{
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return int(u);
    for (int i = 0; i < 32; ++i)
        if (kAnsiHigh[i] == u)
            return 0x80 + i;
    return -1;
}

int UnicodeToOemChar(char16_t u)
{
    if (u < 0x80)
        return u;
    for (int i = 0; i < 128; ++i)
        if (kOemHigh[i] == u)
            return 0x80 + i;
    return -1;
}

struct Substitute {
    char16_t u;
    unsigned char c;
};

// Characters one code page lacks, written with a look-alike of the other (the rest: the
// base letter of an accented one, else '?').
constexpr Substitute kOemToAnsiSubstitutes[] = {
    {0x20A7, 'P'}, {0x2310, 0xAC}, {0x2502, '|'}, {0x2551, '|'}, {0x2500, '-'}, {0x2550, '-'},
    {0x2591, '#'}, {0x2592, '#'}, {0x2593, '#'}, {0x2588, '#'}, {0x2584, '#'}, {0x258C, '#'},
    {0x2590, '#'}, {0x2580, '#'}, {0x25A0, '#'}, {0x03B1, 'a'}, {0x0393, 'G'}, {0x03C0, 'p'},
    {0x03A3, 'S'}, {0x03C3, 's'}, {0x03C4, 't'}, {0x03A6, 'F'}, {0x0398, 'T'}, {0x03A9, 'O'},
    {0x03B4, 'd'}, {0x221E, '8'}, {0x03C6, 'f'}, {0x03B5, 'e'}, {0x2229, 'n'}, {0x2261, '='},
    {0x2265, '>'}, {0x2264, '<'}, {0x2320, '|'}, {0x2321, '|'}, {0x2248, '~'}, {0x2219, 0xB7},
    {0x221A, 'v'}, {0x207F, 'n'},
};
constexpr Substitute kAnsiToOemSubstitutes[] = {
    {0x201A, ','}, {0x201E, '"'}, {0x2026, '.'}, {0x2020, '+'}, {0x2021, '+'}, {0x02C6, '^'},
    {0x2030, '%'}, {0x2039, '<'}, {0x0152, 'O'}, {0x2018, '\''}, {0x2019, '\''}, {0x201C, '"'},
    {0x201D, '"'}, {0x2022, 0xF9}, {0x2013, '-'}, {0x2014, '-'}, {0x02DC, '~'}, {0x2122, 'T'},
    {0x203A, '>'}, {0x0153, 'o'}, {0x00A6, '|'}, {0x00A8, '"'}, {0x00A9, 'c'}, {0x00AD, '-'},
    {0x00AE, 'r'}, {0x00AF, '-'}, {0x00B3, '3'}, {0x00B4, '\''}, {0x00B8, ','}, {0x00B9, '1'},
    {0x00D7, 'x'}, {0x00D8, 'O'}, {0x00F8, 'o'}, {0x00D0, 'D'}, {0x00F0, 'd'}, {0x00DE, 'P'},
    {0x00FE, 'p'}, {0x20AC, 'E'},
};

template <size_t N>
unsigned char BestFit(char16_t u, const Substitute (&table)[N])
{
    if (u >= 0x80 && u < 0xA0)   // the unassigned bytes of 1252
        return '?';
    for (const Substitute& s : table)
        if (s.u == u)
            return s.c;
    if (0x2500 <= u && u <= 0x257F)   // the remaining box drawing: corners, tees, crosses
        return '+';
    const QString d = QChar(u).decomposition();
    if (!d.isEmpty() && d.at(0).unicode() < 0x80 && d.at(0).isLetter())
        return static_cast<unsigned char>(d.at(0).unicode());
    return '?';
}

struct Tables {
    std::array<unsigned char, 256> oemToAnsi;
    std::array<unsigned char, 256> ansiToOem;
    std::array<unsigned char, 256> upper;
    std::array<unsigned char, 256> lower;

    Tables()
    {
        for (int c = 0; c < 256; ++c) {
            oemToAnsi[c] = ansiToOem[c] = upper[c] = lower[c] = static_cast<unsigned char>(c);
        }
        for (int c = 0x80; c < 256; ++c) {
            const char16_t fromOem = kOemHigh[c - 0x80];
            const int a = UnicodeToAnsiChar(fromOem);
            oemToAnsi[c] = a >= 0 ? static_cast<unsigned char>(a) : BestFit(fromOem, kOemToAnsiSubstitutes);
            const char16_t fromAnsi = AnsiToUnicodeChar(static_cast<unsigned char>(c));
            const int o = UnicodeToOemChar(fromAnsi);
            ansiToOem[c] = o >= 0 ? static_cast<unsigned char>(o) : BestFit(fromAnsi, kAnsiToOemSubstitutes);
        }
        for (int c = 'a'; c <= 'z'; ++c) {
            upper[c] = static_cast<unsigned char>(c - 32);
            lower[c - 32] = static_cast<unsigned char>(c);
        }
        for (int c = 0xE0; c <= 0xFE; ++c) {
            if (c == 0xF7)
                continue;
            upper[c] = static_cast<unsigned char>(c - 32);
            lower[c - 32] = static_cast<unsigned char>(c);
        }
        const unsigned char pairs[][2] = {{0x9A, 0x8A}, {0x9C, 0x8C}, {0x9E, 0x8E}, {0xFF, 0x9F}};
        for (const auto& p : pairs) {
            upper[p[0]] = p[1];
            lower[p[1]] = p[0];
        }
    }
};

const Tables& T()
{
    static const Tables tables;
    return tables;
}

// AnsiUpper/AnsiLower take a character in the low word when the high word of the pointer is 0.
bool IsCharArgument(const void* p)
{
    return (reinterpret_cast<uintptr_t>(p) >> 16) == 0;
}

LPSTR MapInPlace(LPSTR s, const std::array<unsigned char, 256>& table)
{
    if (IsCharArgument(s)) {
        const auto c = static_cast<unsigned char>(reinterpret_cast<uintptr_t>(s) & 0xFF);
        return reinterpret_cast<LPSTR>(static_cast<uintptr_t>(table[c]));
    }
    for (char* p = s; *p; ++p)
        *p = static_cast<char>(table[static_cast<unsigned char>(*p)]);
    return s;
}

void MapCopy(LPCSTR from, LPSTR to, const std::array<unsigned char, 256>& table)
{
    if (!from || !to)
        return;
    // from and to may be the same buffer.
    size_t i = 0;
    for (; from[i]; ++i)
        to[i] = static_cast<char>(table[static_cast<unsigned char>(from[i])]);
    to[i] = 0;
}

} // namespace

QString Win16ToUnicode(const char* text, int length)
{
    QString out;
    if (!text)
        return out;
    if (length < 0)
        length = static_cast<int>(strlen(text));
    if (!Win16HasCarried(text, static_cast<size_t>(length))) {
        out.resize(length);
        QChar* d = out.data();
        for (int i = 0; i < length; ++i)
            d[i] = QChar(AnsiToUnicodeChar(static_cast<unsigned char>(text[i])));
        return out;
    }
    // A name's characters that Windows-1252 lacks show as themselves.
    out.reserve(length);
    for (int i = 0; i < length;) {
        const Win16Char carried = Win16ReadCarried(text + i, static_cast<size_t>(length - i));
        if (carried.size) {
            const char32_t u = carried.code;
            out += QString::fromUcs4(&u, 1);
            i += static_cast<int>(carried.size);
        } else {
            out += QChar(AnsiToUnicodeChar(static_cast<unsigned char>(text[i])));
            ++i;
        }
    }
    return out;
}

QByteArray Win16FromUnicode(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t u = text.at(i).unicode();
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;   // one character outside the BMP: one '?'
        const int c = UnicodeToAnsiChar(u);
        out.append(c >= 0 ? static_cast<char>(c) : '?');
    }
    return out;
}

unsigned char KernelUpper(unsigned char c) { return T().upper[c]; }
unsigned char KernelLower(unsigned char c) { return T().lower[c]; }

bool KernelEqualNoCase(const char* a, const char* b)
{
    if (!a || !b)
        return a == b;
    const auto& upper = T().upper;   // settings lookups compare many names: the table once
    for (; *a && *b; ++a, ++b)
        if (upper[static_cast<unsigned char>(*a)] != upper[static_cast<unsigned char>(*b)])
            return false;
    return *a == *b;
}

LPSTR AnsiUpper(LPSTR s) { return MapInPlace(s, T().upper); }
LPSTR AnsiLower(LPSTR s) { return MapInPlace(s, T().lower); }
// Text of the outside world that the program takes as OEM (a folder typed into the settings
// file with an ordinary editor) is UTF-8 on this system: valid UTF-8 with other than plain
// ASCII is taken as such, and comes back as a file name does. Anything else is code page 437.
void OemToAnsi(LPCSTR oem, LPSTR ansi)
{
    if (!oem || !ansi)
        return;
    const size_t length = strlen(oem);
    bool ascii = true;
    for (size_t i = 0; i < length && ascii; ++i)
        ascii = static_cast<unsigned char>(oem[i]) < 0x80;
    if (ascii || !Win16IsUtf8(oem, length)) {
        MapCopy(oem, ansi, T().oemToAnsi);
        return;
    }
    // The caller's buffer holds what came; a name whose carried form would not fit stays in
    // UTF-8, which still leads to the same folder.
    const std::string name = Win16ProgramFileName(oem);
    if (name.size() <= length)
        memmove(ansi, name.c_str(), name.size() + 1);
    else
        memmove(ansi, oem, length + 1);
}
void AnsiToOem(LPCSTR ansi, LPSTR oem) { MapCopy(ansi, oem, T().ansiToOem); }

namespace {

// Characters of other programs' text that Windows-1252 lacks and that no decomposition brings
// to it: the closest plain text (an empty one drops the character).
struct LookAlike {
    char32_t u;
    const char* text;
};
constexpr LookAlike kLookAlikes[] = {
    {0x2010, "-"}, {0x2011, "-"}, {0x2012, "-"}, {0x2015, "\x97"}, {0x2212, "-"}, {0x2043, "-"},
    {0x201B, "'"}, {0x201F, "\""}, {0x2032, "'"}, {0x2033, "\""}, {0x2035, "'"}, {0x2036, "\""},
    {0x2190, "<-"}, {0x2192, "->"}, {0x2194, "<->"}, {0x21D0, "<="}, {0x21D2, "=>"},
    {0x2260, "/="}, {0x2264, "<="}, {0x2265, ">="}, {0x2248, "~"}, {0x221E, "oo"},
    {0x2027, "\xB7"}, {0x2219, "\xB7"}, {0x22C5, "\xB7"}, {0x25CF, "\x95"}, {0x2023, "\x95"},
    {0x2713, "v"}, {0x2717, "x"}, {0x200B, ""}, {0x200C, ""}, {0x200D, ""},
    {0x2060, ""}, {0xFEFF, ""}, {0x0131, "i"}, {0x0141, "L"}, {0x0142, "l"}, {0x0110, "D"},
    {0x0111, "d"}, {0x0126, "H"}, {0x0127, "h"}, {0x0391, "A"}, {0x03B1, "a"}, {0x03B2, "b"}, {0x03C0, "pi"},
};

// The closest Windows-1252 text of a character it lacks: a look-alike of the table, else the
// compatibility decomposition without its accents ("\u0151" is "o", "\uFB01" is "fi"), else '?'.
std::string AnsiLookAlike(char32_t u)
{
    for (const LookAlike& l : kLookAlikes)
        if (l.u == u)
            return l.text;
    const QString d = QString::fromUcs4(&u, 1).normalized(QString::NormalizationForm_KD);
    std::string out;
    for (const QChar c : d) {
        if (c.category() == QChar::Mark_NonSpacing || c.category() == QChar::Mark_Enclosing)
            continue;
        const int a = UnicodeToAnsiChar(c.unicode());
        if (a < 0 || (a >= 0x80 && a < 0xA0 && AnsiToUnicodeChar(static_cast<unsigned char>(a)) < 0xA0))
            return "?";
        out += static_cast<char>(a);
    }
    return out.empty() ? std::string("?") : out;
}

// One UTF-8 character at p (n bytes left): its code point and length, or 0 when it is not one.
size_t ReadUtf8(const unsigned char* p, size_t n, char32_t* u)
{
    if (p[0] < 0x80) {
        *u = p[0];
        return 1;
    }
    const size_t size = p[0] >= 0xF0 ? 4 : p[0] >= 0xE0 ? 3 : p[0] >= 0xC2 ? 2 : 0;
    if (!size || size > n || p[0] > 0xF4)
        return 0;
    char32_t code = p[0] & (0x3F >> (size - 1));
    for (size_t i = 1; i < size; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (p[i] & 0x3F);
    }
    static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kLeast[size] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    *u = code;
    return size;
}

} // namespace

LONG Win16Utf8ToAnsi(LPCSTR utf8, LONG length, LPSTR ansi, LONG cchMax, LONG* replaced)
{
    if (!utf8 || length < 0)
        return -1;
    const auto* p = reinterpret_cast<const unsigned char*>(utf8);
    std::string out;
    out.reserve(static_cast<size_t>(length));
    LONG changed = 0;
    for (size_t i = 0; i < static_cast<size_t>(length);) {
        char32_t u = 0;
        const size_t n = ReadUtf8(p + i, static_cast<size_t>(length) - i, &u);
        if (!n)
            return -1;
        i += n;
        // The unassigned bytes of 1252 keep C1 code points for round trips; as text they are
        // control characters, which another program's text does not mean.
        const int a = u >= 0x80 && u < 0xA0 ? -1 : UnicodeToAnsiChar(u);
        if (a >= 0) {
            out += static_cast<char>(a);
            continue;
        }
        out += AnsiLookAlike(u);
        ++changed;
    }
    if (replaced)
        *replaced = changed;
    if (ansi && cchMax > 0) {
        const size_t copied = std::min(out.size(), static_cast<size_t>(cchMax - 1));
        memcpy(ansi, out.data(), copied);
        ansi[copied] = 0;
    }
    return static_cast<LONG>(out.size());
}

LONG Win16AnsiToUtf8(LPCSTR ansi, LONG length, LPSTR utf8, LONG cchMax)
{
    if (!ansi || length < 0)
        return -1;
    const QByteArray out = QString(Win16ToUnicode(ansi, static_cast<int>(length))).toUtf8();
    if (utf8 && cchMax > 0) {
        // Never a character cut in two.
        LONG copied = std::min<LONG>(static_cast<LONG>(out.size()), cchMax - 1);
        while (copied > 0 && copied < out.size() && (static_cast<unsigned char>(out[copied]) & 0xC0) == 0x80)
            --copied;
        memcpy(utf8, out.constData(), static_cast<size_t>(copied));
        utf8[copied] = 0;
    }
    return static_cast<LONG>(out.size());
}
