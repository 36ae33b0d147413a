// File names between the program and the file system. The program's names are Windows-1252;
// the file system's are bytes, as a rule UTF-8. A name comes to the program in Windows-1252
// where it can; what Windows-1252 lacks travels in the layer's own carried form, which goes
// back to the exact bytes on the disk and shows as the real character wherever the layer
// draws or titles text:
//   0x81 and the UTF-8 bytes of one character (Cyrillic, Japanese, an emoji, ...);
//   0x8D and two hex digits (8 to F, then 0 to F) for a byte of a name that is not UTF-8
//   (shown as U+FFFD).
// Neither lead byte is a character of Windows-1252, so ordinary text never holds them.
// A program's name that is valid UTF-8 as a whole goes to the disk as it is: names kept by
// earlier versions and folders typed into a settings file. The program's form of a name is
// therefore never valid UTF-8 unless it is plain ASCII.
#include "win16/kernel/kernel_private.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr unsigned char kCarriedChar = 0x81;
constexpr unsigned char kCarriedByte = 0x8D;

// The length of the strict UTF-8 sequence of two to four bytes at p (n bytes there) and its
// code point; 0 when there is none: no overlong forms, no surrogates, nothing above U+10FFFF.
size_t MultiByteSequence(const unsigned char* p, size_t n, char32_t* code)
{
    if (n == 0)
        return 0;
    const unsigned char c = p[0];
    size_t more = 0;
    char32_t u = 0;
    if (c >= 0xC2 && c <= 0xDF) {
        more = 1;
        u = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        more = 2;
        u = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        more = 3;
        u = c & 0x07;
    } else {
        return 0;
    }
    if (n <= more)
        return 0;
    for (size_t k = 1; k <= more; ++k) {
        if ((p[k] & 0xC0) != 0x80)
            return 0;
        u = (u << 6) | (p[k] & 0x3F);
    }
    if ((more == 2 && (u < 0x800 || (u >= 0xD800 && u <= 0xDFFF))) || (more == 3 && (u < 0x10000 || u > 0x10FFFF)))
        return 0;
    if (code)
        *code = u;
    return more + 1;
}

// The Windows-1252 byte that stands for a character in a name, or -1 when it must be carried.
int NameByte(char32_t u)
{
    if (u > 0xFFFF)
        return -1;
    const QString one(QChar(static_cast<char16_t>(u)));
    const QByteArray ansi = Win16FromUnicode(one);
    const auto c = static_cast<unsigned char>(ansi.at(0));
    if (c == kCarriedChar || c == kCarriedByte || Win16ToUnicode(ansi.constData(), 1) != one)
        return -1;
    return c;
}

// One piece of a name on the disk: a character (its bytes) or a byte that is not UTF-8.
struct HostUnit {
    size_t at, size;
    int ansi;        // its Windows-1252 byte, or -1
    bool valid;      // a character, not a stray byte
};

std::vector<HostUnit> SplitHostName(const std::string& host)
{
    std::vector<HostUnit> units;
    const auto* p = reinterpret_cast<const unsigned char*>(host.data());
    for (size_t i = 0; i < host.size();) {
        if (p[i] < 0x80) {
            units.push_back({i, 1, p[i], true});
            ++i;
            continue;
        }
        char32_t u = 0;
        const size_t n = MultiByteSequence(p + i, host.size() - i, &u);
        if (n == 0) {
            units.push_back({i, 1, -1, false});
            ++i;
            continue;
        }
        units.push_back({i, n, NameByte(u), true});
        i += n;
    }
    return units;
}

std::string Compose(const std::string& host, const std::vector<HostUnit>& units, size_t carryAlso)
{
    std::string out;
    for (size_t k = 0; k < units.size(); ++k) {
        const HostUnit& unit = units[k];
        if (!unit.valid) {
            static const char kHex[] = "0123456789ABCDEF";
            const auto b = static_cast<unsigned char>(host[unit.at]);
            out += static_cast<char>(kCarriedByte);
            out += kHex[b >> 4];
            out += kHex[b & 15];
        } else if (unit.ansi >= 0 && k != carryAlso) {
            out += static_cast<char>(unit.ansi);
        } else {
            out += static_cast<char>(kCarriedChar);
            out.append(host, unit.at, unit.size);
        }
    }
    return out;
}

bool IsAscii(const std::string& s)
{
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The byte of a name that is not UTF-8, carried at p (0x8D and two hex digits); -1 for none.
int CarriedByte(const char* p, size_t n)
{
    if (n < 3 || static_cast<unsigned char>(p[0]) != kCarriedByte)
        return -1;
    const int high = HexDigit(p[1]), low = HexDigit(p[2]);
    return high >= 8 && low >= 0 ? high * 16 + low : -1;
}

} // namespace

bool Win16IsUtf8(const char* text, size_t length)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    for (size_t i = 0; i < length;) {
        if (p[i] < 0x80) {
            ++i;
            continue;
        }
        const size_t n = MultiByteSequence(p + i, length - i, nullptr);
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}

Win16Char Win16ReadCarried(const char* text, size_t length)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    if (length >= 2 && p[0] == kCarriedChar) {
        char32_t u = 0;
        if (const size_t n = MultiByteSequence(p + 1, length - 1, &u))
            return {n + 1, u};
    }
    if (CarriedByte(text, length) >= 0)
        return {3, 0xFFFD};
    return {0, 0};
}

bool Win16HasCarried(const char* text, size_t length)
{
    return text && (memchr(text, kCarriedChar, length) || memchr(text, kCarriedByte, length));
}

std::string Win16HostFileName(const char* name)
{
    if (!name)
        return std::string();
    const size_t length = strlen(name);
    if (Win16IsUtf8(name, length))
        return std::string(name, length);
    std::string host;
    host.reserve(length * 2);
    for (size_t i = 0; i < length;) {
        const Win16Char carried = Win16ReadCarried(name + i, length - i);
        if (carried.size) {
            const int stray = CarriedByte(name + i, length - i);
            if (stray >= 0)
                host += static_cast<char>(stray);
            else
                host.append(name + i + 1, carried.size - 1);   // the character's UTF-8
            i += carried.size;
            continue;
        }
        if (static_cast<unsigned char>(name[i]) < 0x80)
            host += name[i];
        else
            host += Win16ToUnicode(name + i, 1).toUtf8().toStdString();
        ++i;
    }
    return host;
}

std::string Win16ProgramFileName(const char* hostName)
{
    if (!hostName)
        return std::string();
    const std::string host(hostName);
    const std::vector<HostUnit> units = SplitHostName(host);
    std::string name = Compose(host, units, units.size());
    // Windows-1252 that reads as UTF-8 would go to the disk as such ("Ã©" as "é"): its first
    // character beyond ASCII is carried, and a carried form follows nothing but ASCII.
    if (!IsAscii(name) && Win16IsUtf8(name.data(), name.size())) {
        for (size_t k = 0; k < units.size(); ++k)
            if (static_cast<unsigned char>(host[units[k].at]) >= 0x80)
                return Compose(host, units, k);
    }
    return name;
}

std::string Win16CarryText(const QString& text)
{
    const std::string utf8 = text.toUtf8().toStdString();
    const std::vector<HostUnit> units = SplitHostName(utf8);
    return Compose(utf8, units, units.size());
}
