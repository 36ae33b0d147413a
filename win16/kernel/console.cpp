// What a run from the command line writes instead of showing a window: text on standard
// output, messages on standard error. The kernel's, so that a run without a display links
// nothing of USER.
#include "win16/kernel/kernel_internal.h"

#include <cstdio>

BOOL Win16PrintText(LPCSTR text)
{
    if (!text)
        return FALSE;
    QByteArray utf8 = Win16ToUnicode(text).toUtf8();
    utf8.replace("\r\n", "\n");
    const size_t written = std::fwrite(utf8.constData(), 1, static_cast<size_t>(utf8.size()), stdout);
    return written == static_cast<size_t>(utf8.size()) && std::fflush(stdout) == 0;
}

void Win16PrintError(LPCSTR text)
{
    std::fprintf(stderr, "pelm: %s\n", Win16ToUnicode(text ? text : "").simplified().toUtf8().constData());
}
