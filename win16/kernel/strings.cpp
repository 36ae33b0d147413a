// String routines of Windows-1252 text, and MulDiv.
#include "win16/kernel/kernel_private.h"

#include <cstring>

namespace {

// The language driver's order: letters compare without case first (so "apple" < "Banana"),
// and only strings equal that way are ordered by case, lower before upper.
int Compare(LPCSTR a, LPCSTR b, bool ignoreCase)
{
    const auto* p = reinterpret_cast<const unsigned char*>(a ? a : "");
    const auto* q = reinterpret_cast<const unsigned char*>(b ? b : "");
    int caseOrder = 0;
    for (;; ++p, ++q) {
        const unsigned char up = KernelUpper(*p), uq = KernelUpper(*q);
        if (up != uq)
            return up < uq ? -1 : 1;
        if (!*p)
            break;
        if (*p != *q && caseOrder == 0)
            caseOrder = KernelLower(*p) == *p ? -1 : 1;   // the lower-case one first
    }
    return ignoreCase ? 0 : caseOrder;
}

} // namespace

INT16 lstrlen(LPCSTR s) { return s ? static_cast<INT16>(strlen(s)) : 0; }

LPSTR lstrcpy(LPSTR dst, LPCSTR src)
{
    if (!dst)
        return nullptr;
    memmove(dst, src ? src : "", (src ? strlen(src) : 0) + 1);
    return dst;
}

// At most cchMax - 1 characters, always terminated (nothing at all when cchMax <= 0).
LPSTR lstrcpyn(LPSTR dst, LPCSTR src, INT16 cchMax)
{
    if (!dst || cchMax <= 0)
        return dst;
    size_t n = 0;
    if (src)
        while (n < static_cast<size_t>(cchMax - 1) && src[n])
            ++n;
    memmove(dst, src ? src : "", n);
    dst[n] = 0;
    return dst;
}

LPSTR lstrcat(LPSTR dst, LPCSTR src)
{
    if (!dst)
        return nullptr;
    if (src)
        memmove(dst + strlen(dst), src, strlen(src) + 1);
    return dst;
}

INT16 lstrcmp(LPCSTR a, LPCSTR b) { return static_cast<INT16>(Compare(a, b, false)); }
INT16 lstrcmpi(LPCSTR a, LPCSTR b) { return static_cast<INT16>(Compare(a, b, true)); }

// a * b / c in 32 bits, rounded to the nearest (halves away from zero); -1 when c is 0 or
// the result does not fit 16 bits.
INT16 MulDiv(INT16 a, INT16 b, INT16 c)
{
    if (c == 0)
        return -1;
    const long long product = static_cast<long long>(a) * b;
    long long q;
    if ((product >= 0) == (c > 0))
        q = (product + c / 2) / c;
    else
        q = (product - c / 2) / c;
    if (q < -32768 || q > 32767)
        return -1;
    return static_cast<INT16>(q);
}
