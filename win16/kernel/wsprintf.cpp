// wsprintf: the platform's small printf. Conversions %d %i %u %x %X %s %c %%, with 'l' for
// 32-bit values; flags '-' (left-justify), '0' (pad numbers with zeros), '#' (0x before
// hex); a width; a precision for %s (at most that many characters). Output is cut at
// 1023 characters plus the terminator.
#include "win16/kernel/kernel_private.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <string>

namespace {

// The loop stops adding once the output holds 1024 characters. A single conversion may still run
// past that, so the final resize cuts the text to 1023 characters, leaving room for the
// terminator.
constexpr size_t kMaxOutput = 1024;   // bytes, terminator included

void Pad(std::string& out, size_t n, char c) { out.append(n, c); }

// Builds the digits from the least significant end, inserting each at the front. The do/while
// makes zero come out as "0". For example, 255 in base 16 with upper set gives "F", then "FF".
std::string Digits(unsigned long value, unsigned base, bool upper)
{
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string s;
    do {
        s.insert(s.begin(), digits[value % base]);
        value /= base;
    } while (value);
    return s;
}

} // namespace

INT16 wvsprintf(LPSTR buffer, LPCSTR format, va_list args)
{
    if (!buffer)
        return 0;
    std::string out;
    // A null format gives empty output: the buffer gets only the terminator and the return value
    // is 0.
    for (const char* f = format ? format : ""; *f && out.size() < kMaxOutput; ++f) {
        if (*f != '%') {
            out += *f;
            continue;
        }
        // start keeps the '%' so that a lone one at the end can be copied out as written.
        const char* start = f++;
        bool left = false, zero = false, alt = false;
        for (;; ++f) {
            if (*f == '-')
                left = true;
            else if (*f == '0')
                zero = true;
            else if (*f == '#')
                alt = true;
            else
                break;
        }
        size_t width = 0;
        // The width is clamped to kMaxOutput, so "%99999d" pads to at most 1024 characters instead
        // of overflowing.
        while (*f >= '0' && *f <= '9')
            width = std::min(width * 10 + static_cast<size_t>(*f++ - '0'), kMaxOutput);
        long precision = -1;
        // The precision is read for every conversion but only %s uses it. The clamp at 1 << 20
        // keeps the running value from overflowing.
        if (*f == '.') {
            precision = 0;
            ++f;
            while (*f >= '0' && *f <= '9')
                precision = std::min<long>(precision * 10 + (*f++ - '0'), 1 << 20);
        }
        bool isLong = false;
        if (*f == 'l' || *f == 'L') {
            isLong = true;
            ++f;
        } else if (*f == 'h') {
            ++f;
        }
        std::string field, sign, prefix;
        bool numeric = true;
        switch (*f) {
        case 'd':
        case 'i': {
            // 16 bits unless 'l': an INT16 arrives as int, a LONG is read as long.
            const long v = isLong ? static_cast<int32_t>(va_arg(args, long)) : static_cast<int16_t>(va_arg(args, int));
            // Without 'l' the value is cut to 16 bits first, so 40000 passed to %d prints as
            // -25536.
            if (v < 0)
                sign = "-";
            field = Digits(v < 0 ? static_cast<unsigned long>(-v) : static_cast<unsigned long>(v), 10, false);
            break;
        }
        case 'u':
        case 'x':
        case 'X': {
            // Without 'l', -1 prints as 65535 with %u and as ffff with %x.
            const unsigned long v = isLong ? static_cast<uint32_t>(va_arg(args, long))
                                           : static_cast<uint16_t>(va_arg(args, int));
            field = Digits(v, *f == 'u' ? 10 : 16, *f == 'X');
            // The prefix is added only for hex and only for a nonzero value, so %#x of 0 prints
            // just "0".
            if (alt && *f != 'u' && v)
                prefix = *f == 'X' ? "0X" : "0x";
            break;
        }
        case 'c':
            numeric = false;
            field = std::string(1, static_cast<char>(va_arg(args, int)));
            break;
        case 's': {
            numeric = false;
            const char* s = va_arg(args, const char*);
            // A null string pointer prints as "(null)".
            if (!s)
                s = "(null)";
            size_t n = strlen(s);
            if (precision >= 0 && static_cast<size_t>(precision) < n)
                n = static_cast<size_t>(precision);
            field.assign(s, n);
            break;
        }
        case '%':
            out += '%';
            continue;
        case '\0':   // a lone '%' at the end
            // Copies the '%' and any flags or width after it, so "%5" prints "%5". Stepping f back
            // lets the loop's ++f land on the terminator and end the loop.
            out.append(start, f);
            --f;
            continue;
        // An unknown conversion prints only its own letter: "%5q" gives "q", and the flags and
        // width are dropped.
        default:     // not a conversion: the character itself
            out += *f;
            continue;
        }
        // '-' wins over '0', and '0' pads only numbers, placing zeros after the sign and prefix.
        // For example, "%05d" of -42 has length 3, so fill is 2, giving "-0042". "%-5d" of 42
        // gives "42   ".
        const size_t length = sign.size() + prefix.size() + field.size();
        const size_t fill = width > length ? width - length : 0;
        if (left) {
            out += sign + prefix + field;
            Pad(out, fill, ' ');
        } else if (zero && numeric) {
            out += sign + prefix;
            Pad(out, fill, '0');
            out += field;
        } else {
            Pad(out, fill, ' ');
            out += sign + prefix + field;
        }
    }
    if (out.size() > kMaxOutput - 1)
        out.resize(kMaxOutput - 1);
    memcpy(buffer, out.c_str(), out.size() + 1);
    return static_cast<INT16>(out.size());
}

// Only gathers the variable arguments and hands them to wvsprintf, which does all the formatting
// and the cut at 1023 characters.
INT16 wsprintf(LPSTR buffer, LPCSTR format, ...)
{
    va_list args;
    va_start(args, format);
    const INT16 n = wvsprintf(buffer, format, args);
    va_end(args);
    return n;
}
