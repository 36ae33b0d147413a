// File names between the program and the file system: the program's names are Windows-1252,
// the file system's are UTF-8 bytes.
#include "win16/kernel/kernel_private.h"

#include <cstring>
#include <string>

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool Win16IsUtf8(const char* text, size_t length)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    for (size_t i = 0; i < length;) {
        const unsigned char c = p[i];
        size_t n = 0;
        char32_t u = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            n = 1;
            u = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            n = 2;
            u = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            n = 3;
            u = c & 0x07;
        } else {
            return false;
        }
        for (size_t k = 1; k <= n; ++k) {
            if (i + k >= length || (p[i + k] & 0xC0) != 0x80)
                return false;
            u = (u << 6) | (p[i + k] & 0x3F);
        }
        if ((n == 2 && (u < 0x800 || (u >= 0xD800 && u <= 0xDFFF))) || (n == 3 && (u < 0x10000 || u > 0x10FFFF)))
            return false;
        i += n + 1;
    }
    return true;
}

std::string Win16HostFileName(const char* name)
{
    if (!name)
        return std::string();
    const size_t length = strlen(name);
    if (Win16IsUtf8(name, length))
        return std::string(name, length);
    return Win16ToUnicode(name, static_cast<int>(length)).toUtf8().toStdString();
}

std::string Win16ProgramFileName(const char* hostName)
{
    if (!hostName)
        return std::string();
    const std::string host(hostName);
    if (!Win16IsUtf8(host.data(), host.size()))
        return host;
    const QString unicode = QString::fromUtf8(host.data(), static_cast<qsizetype>(host.size()));
    const QByteArray ansi = Win16FromUnicode(unicode);
    // Characters without a place in Windows-1252, or a result that would read as other UTF-8.
    if (Win16ToUnicode(ansi.constData(), static_cast<int>(ansi.size())) != unicode
        || Win16HostFileName(ansi.constData()) != host)
        return host;
    return ansi.toStdString();
}
