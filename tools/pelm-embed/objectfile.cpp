/*
 * Reads and writes an object file made of a magic line, a "class" line, an optional "link" line,
 * then native, metafile and bitmap sections that each carry a byte count. Reader moves one cursor
 * through the whole file held in memory, taking either a line or a counted run of bytes.
 * ReadObjectFile checks the file's size and magic, then chooses a branch by each line's first word
 * and fills a local EmbeddedObject. It copies that object out only when every line parses and a
 * class was found. WriteObjectFile writes the same form, leaving out empty parts.
 */
#include "objectfile.h"

#include <QFile>
#include <QSaveFile>

namespace {

const QByteArray kMagic = "PELM-EMBED 1\n";
// Caps each section at 16 MiB, and ReadObjectFile caps the whole file at four times that.
const qsizetype kMaxSection = 16 * 1024 * 1024;

// "word value\n" lines; a data section's line ends with its byte count and is followed by
// that many bytes and a newline.
class Reader {
public:
    explicit Reader(const QByteArray& b) : b_(b) {}
    bool AtEnd() const { return pos_ >= b_.size(); }
    bool Line(QByteArray* line)
    {
        qsizetype nl = b_.indexOf('\n', pos_);
        // Fails on a line longer than 4096 bytes and on a last line that has no newline.
        if (nl < 0 || nl - pos_ > 4096)
            return false;
        *line = b_.mid(pos_, nl - pos_);
        pos_ = nl + 1;
        return true;
    }
    bool Bytes(qsizetype n, QByteArray* out)
    {
        // Needs n bytes and a closing newline; with pos_ 10 in a 20-byte buffer, n = 9 passes only
        // if byte 19 is '\n'.
        if (n < 0 || n > kMaxSection || n + 1 > b_.size() - pos_ || b_[pos_ + n] != '\n')
            return false;
        *out = b_.mid(pos_, n);
        pos_ += n + 1;
        return true;
    }

private:
    // This is a reference, so the buffer must outlive the Reader; ReadObjectFile keeps `all` alive
    // for the whole loop.
    const QByteArray& b_;
    qsizetype pos_ = 0;
};

bool Number(const QByteArray& s, qsizetype* n)
{
    bool ok = false;
    long long v = s.toLongLong(&ok);
    *n = qsizetype(v);
    // Accepts only values in the signed 32-bit range, so the later int(w) and int(h) keep their
    // values.
    return ok && v >= -(1LL << 31) && v < (1LL << 31);
}

void Section(QByteArray* out, const QByteArray& head, const QByteArray& data)
{
    *out += head + ' ' + QByteArray::number(data.size()) + '\n' + data + '\n';
}

}  // namespace

bool ReadObjectFile(const QString& path, EmbeddedObject* object, QString* why)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *why = f.errorString();
        return false;
    }
    if (f.size() > 4 * kMaxSection) {
        *why = QStringLiteral("too large for an object file");
        return false;
    }
    QByteArray all = f.readAll();
    if (!all.startsWith(kMagic)) {
        *why = QStringLiteral("not a pelm-embed object file");
        return false;
    }
    Reader r(all);
    QByteArray line;
    // The magic line was already checked by startsWith, so this result is ignored.
    r.Line(&line);
    EmbeddedObject o;
    while (!r.AtEnd()) {
        if (!r.Line(&line)) {
            *why = QStringLiteral("damaged: a line without its end");
            return false;
        }
        QList<QByteArray> words = line.split(' ');
        // split always returns at least one element, so an empty line gets an empty key, which
        // fails in the final else.
        const QByteArray& key = words[0];
        qsizetype n = 0, w = 0, h = 0;
        bool ok = true;
        if (key == "class" || key == "link") {
            // The value is everything after the first space and may contain spaces; a bare "class"
            // gives an empty value and fails. A repeated line replaces the earlier value.
            QByteArray value = line.mid(key.size() + 1);
            (key == "class" ? o.className : o.link) = value;
            ok = !value.isEmpty() && line.size() > key.size();
        } else if (key == "native" && words.size() == 2 && Number(words[1], &n)) {
            ok = r.Bytes(n, &o.native);
        } else if (key == "bitmap" && words.size() == 2 && Number(words[1], &n)) {
            ok = r.Bytes(n, &o.bitmap);
        } else if (key == "metafile" && words.size() == 4 && Number(words[1], &w) && Number(words[2], &h) &&
                   Number(words[3], &n)) {
            o.metafileWidth = int(w);
            o.metafileHeight = int(h);
            ok = r.Bytes(n, &o.metafile);
        } else {
            ok = false;
        }
        if (!ok) {
            *why = QStringLiteral("damaged near \"%1\"").arg(QString::fromLatin1(line.left(40)));
            return false;
        }
    }
    // Sections may come in any order or not at all, but a class is required.
    if (o.className.isEmpty()) {
        *why = QStringLiteral("damaged: no class");
        return false;
    }
    *object = o;
    return true;
}

bool WriteObjectFile(const QString& path, const EmbeddedObject& o)
{
    QByteArray out = kMagic;
    // Always written, even when empty, though ReadObjectFile rejects a file with an empty class.
    out += "class " + o.className + '\n';
    if (!o.link.isEmpty())
        out += "link " + o.link + '\n';
    if (!o.native.isEmpty())
        Section(&out, "native", o.native);
    if (!o.metafile.isEmpty())
        Section(&out, "metafile " + QByteArray::number(o.metafileWidth) + ' ' + QByteArray::number(o.metafileHeight),
                o.metafile);
    if (!o.bitmap.isEmpty())
        Section(&out, "bitmap", o.bitmap);
    QSaveFile f(path);
    // QSaveFile replaces the target only on commit, so a failed open, a short write or a failed
    // commit leaves the old file as it was.
    return f.open(QIODevice::WriteOnly) && f.write(out) == out.size() && f.commit();
}
