// What the server and the client side of the embedding library agree on about the bus.
#include "win16/kernel/kernel_internal.h"
#include "win16/olesvr/wire.h"

#include <cstdlib>

QString Win16OleBusName(const char* className, const QString& tag)
{
    if (tag.isEmpty() || tag.size() > 32)
        return {};
    for (QChar c : tag)
        if (!(c.isLetterOrNumber() && c.unicode() < 128))
            return {};
    // A bus name element holds letters, digits, '_' and '-' and does not begin with a digit.
    QString cls = QStringLiteral("c");
    for (const char* p = className ? className : ""; *p && cls.size() < 64; p++) {
        char ch = *p;
        bool ok = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9');
        cls += ok ? QChar(ch) : QChar('_');
    }
    return QStringLiteral(WIN16_OLE_INTERFACE ".") + cls + QStringLiteral(".t") + tag;
}

int Win16OleTimeoutMs(int defaultMs)
{
    if (const char* v = std::getenv("WIN16_OLE_TIMEOUT_MS")) {
        char* end = nullptr;
        long ms = std::strtol(v, &end, 10);
        if (end != v && *end == '\0' && ms >= 100 && ms <= 600000)
            return int(ms);
    }
    return defaultMs;
}

bool Win16OleNameFromBus(const QString& name, int maxLength, std::string* out)
{
    if (name.size() > maxLength || name.contains(QChar(0)))
        return false;
    QByteArray bytes = Win16FromUnicode(name);
    if (bytes.size() > maxLength)
        return false;
    out->assign(bytes.constData(), size_t(bytes.size()));
    return true;
}
