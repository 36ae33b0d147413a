// pelm-embed: a small command-line container. It keeps each embedded or linked object in a
// file of its own and has the object's server (Pelm for quotations) edit it.
#include "objectfile.h"

#include "win16/win16.h"

#include <QBuffer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <unistd.h>

namespace {

const char* const kHelp = R"(Usage:
  pelm-embed [OPTIONS] new OBJ            embed a new object; its server opens for editing
  pelm-embed [OPTIONS] edit OBJ           edit the object again, from its stored native data
  pelm-embed [OPTIONS] link FILE OBJ      make OBJ a link to the document FILE, following it
  pelm-embed show OBJ OUT                 draw the stored picture into OUT (.png, .svg or .wmf)
  pelm-embed info OBJ                     print the object's class, link and stored formats

Options:
  --size WIDTHxHEIGHT   the document's size in hundredths of a millimetre, given to the
                        server when editing (for example 8000x3000)
  --class NAME          the object's class for new (default PelmClass)
  --script COMMANDS     no person: run the commands, separated by ';', then let go of the
                        object: show, update, store, close, size WxH, sleep MS,
                        wait changed|saved|closed|release
  --help                this text

While the server edits the object, every update it sends (its Update command, its save, or
closing with the update) is written to OBJ; closing the server ends the command. The server
is found in the registration database (HKEY_CLASSES_ROOT\CLASS\protocol\StdFileEditing\server)
and started with -Embedding on the user's session bus.

The object file OBJ is written whole, atomically. It is text lines with binary sections:
  PELM-EMBED 1
  class CLASS
  link PATH                      (linked objects only)
  native N                       then N bytes of native data and a newline
  metafile W H N                 then N bytes of a placeable WMF (W x H in 0.01 mm), newline
  bitmap N                       then N bytes of PNG, newline

Exit status: 0 done, 1 the object or its server failed (the reason on standard error),
2 wrong usage.
)";

// Prints the help to standard error rather than standard output, and returns 2 so that every wrong
// usage ends with the exit status the help promises.
int Usage()
{
    std::fputs(kHelp, stderr);
    return 2;
}

// Prefixes the message with the tool's name and returns 1, so a caller can report the failure and
// produce the exit status in one return statement.
int Fail(const QString& what)
{
    std::fprintf(stderr, "pelm-embed: %s\n", what.toLocal8Bit().constData());
    return 1;
}

int FailOle(const char* what, OLESTATUS st)
{
    // Example: an activation that fails with status 5 prints "cannot show the object: TEXT (status
    // 5)", where TEXT is whatever OleStatusText gives for 5.
    return Fail(QStringLiteral("%1: %2 (status %3)").arg(QString::fromLatin1(what), QString::fromLatin1(OleStatusText(st))).arg(st));
}

bool ParseSize(const char* s, RECT* r)
{
    int w = 0, h = 0;
    char extra = 0;
    // sscanf must match exactly two fields, so any trailing character is caught by %c and
    // rejected: "8000x3000" passes, "8000x3000mm" gives 3 and "8000" gives 1. Each side must be
    // 100 to 32767, which fits the INT16 fields of the RECT.
    if (std::sscanf(s, "%dx%d%c", &w, &h, &extra) != 2 || w < 100 || h < 100 || w > 32767 || h > 32767)
        return false;
    *r = RECT{0, 0, INT16(w), INT16(h)};
    return true;
}

// ---- the container ----

struct Container {
    // The callback receives only this OLECLIENT pointer, and CallBack compares it with
    // &container->client to find its container.
    OLECLIENT client;   // first: the library hands this back to the CallBack
    QString path;
    EmbeddedObject object;
    OLEOBJECT* ole = nullptr;
    // closed and released end both the interactive loop and every script wait, and CallBack posts
    // a quit message as soon as either one is set.
    bool closed = false;
    bool released = false;
    // Counters rather than flags, so a script wait compares against the value it had before the
    // wait and sees only notifications that arrive afterwards.
    int changed = 0, saved = 0;
    // Set by Store when the object file cannot be written, so a run that otherwise succeeded still
    // exits with 1.
    bool writeFailed = false;
};

// Points at the Container on Edit's stack only while Edit runs; CallBack ignores notifications
// when it is null or when they name another client.
Container* container = nullptr;

QByteArray Get(OLEOBJECT* obj, const char* format, int* w = nullptr, int* h = nullptr)
{
    HGLOBAL data = 0;
    INT16 x = 0, y = 0;
    // On failure the result is empty and w and h are left untouched; callers treat an empty result
    // as a format the server does not have.
    if (OleGetData(obj, format, &data, &x, &y) != OLE_OK)
        return {};
    // The bytes are copied out before the handle is unlocked and freed, so the returned array does
    // not depend on the global block.
    QByteArray bytes(static_cast<const char*>(GlobalLock(data)), qsizetype(GlobalSize(data)));
    GlobalUnlock(data);
    GlobalFree(data);
    if (w)
        *w = x;
    if (h)
        *h = y;
    return bytes;
}

// The server's latest data into the object file.
void Store(Container* c)
{
    QByteArray native = Get(c->ole, "Native");
    // Without native data nothing is written at all, and the previous object file stays as it was;
    // a missing picture format only keeps the old picture.
    if (native.isEmpty())
        return;
    c->object.native = native;
    int w = 0, h = 0;
    QByteArray wmf = Get(c->ole, "METAFILEPICT", &w, &h);
    if (!wmf.isEmpty()) {
        c->object.metafile = wmf;
        c->object.metafileWidth = w;
        c->object.metafileHeight = h;
    }
    QByteArray png = Get(c->ole, "BITMAP");
    if (!png.isEmpty())
        c->object.bitmap = png;
    // A link follows its document when the server saves it under another name.
    if (!c->object.link.isEmpty()) {
        // The second NUL-separated field of ObjectLink is taken as the document's path; a reply
        // with fewer fields, or an empty second field, keeps the stored link.
        QList<QByteArray> link = Get(c->ole, "ObjectLink").split('\0');
        if (link.size() > 1 && !link[1].isEmpty())
            c->object.link = link[1];
    }
    if (!WriteObjectFile(c->path, c->object)) {
        c->writeFailed = true;
        Fail(QStringLiteral("cannot write %1").arg(c->path));
    }
}

INT16 CallBack(OLECLIENT* client, OLE_NOTIFICATION n, OLEOBJECT*)
{
    Container* c = container;
    // A notification that arrives before Edit has set the container, or after it has cleared it,
    // is answered with 0 and changes nothing.
    if (!c || client != &c->client)
        return 0;
    switch (n) {
    case OLE_CHANGED:
        c->changed++;
        break;
    case OLE_SAVED:
        c->saved++;
        // A save both counts, for "wait saved" and "update", and writes the object file. A change
        // only counts, so OLE_CHANGED data reaches the file only through a later save, a rename or
        // the script's store command.
        Store(c);
        break;
    case OLE_RENAMED:
        Store(c);
        break;
    case OLE_CLOSED:
        c->closed = true;
        break;
    case OLE_RELEASE:
        c->released = true;
        break;
    default:
        break;
    }
    if (c->closed || c->released)
        PostQuitMessage(0);
    return 1;
}

OLECLIENTVTBL callBackTable = {CallBack};

// Runs the loop until the condition holds or the time (ms, 0: no limit) is up.
bool RunUntil(const std::function<bool()>& done, int ms)
{
    DWORD start = GetTickCount();
    while (!done()) {
        // ms of 0 means no limit. The DWORD subtraction stays correct across a wrap of the tick
        // count.
        if (ms && GetTickCount() - start >= DWORD(ms))
            return false;
        MSG msg;
        if (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT)
                continue;
            DispatchMessage(&msg);
        } else {
            // When the queue is empty the loop sleeps 10 ms, so waiting polls instead of spinning.
            usleep(10000);
        }
    }
    return true;
}

int RunScript(Container* c, const QString& script)
{
    const int waitMs = 30000;
    // Commands are split on ';' and then on spaces, so "size 8000x3000; wait saved" gives two
    // commands. Empty pieces are skipped, and a trailing ';' is harmless.
    for (QString cmd : script.split(';', Qt::SkipEmptyParts)) {
        cmd = cmd.trimmed();
        QStringList w = cmd.split(' ', Qt::SkipEmptyParts);
        OLESTATUS st = OLE_OK;
        if (cmd == "show") {
            st = OleActivate(c->ole, 0, TRUE, TRUE);
        } else if (cmd == "update") {
            int before = c->saved;
            st = OleUpdate(c->ole);
            // The wait ends on a new save or on release; without either within 30 s the script
            // fails. A failing OleUpdate skips the wait and is reported below.
            if (st == OLE_OK && !RunUntil([&] { return c->saved > before || c->released; }, waitMs))
                return Fail("update: no answer from the server in time");
        } else if (cmd == "store") {
            Store(c);
        } else if (cmd == "close") {
            st = OleClose(c->ole);
        } else if (w.size() == 2 && w[0] == "size") {
            RECT r;
            if (!ParseSize(w[1].toLatin1().constData(), &r))
                return Fail(QStringLiteral("script: bad size %1").arg(w[1]));
            st = OleSetDocDimensions(c->ole, &r);
        } else if (w.size() == 2 && w[0] == "sleep") {
            int ms = w[1].toInt();
            // The condition never holds, so this always runs the full clamped time of 1 ms to 10
            // minutes while still dispatching messages. "sleep 0" or a non-number sleeps 1 ms.
            RunUntil([] { return false; }, std::clamp(ms, 1, 600000));
        } else if (w.size() == 2 && w[0] == "wait") {
            // changed and saved are waited on as counters that must grow past their value now;
            // closed and release are waited on as flags that may already be set.
            int* counter = w[1] == "changed" ? &c->changed : w[1] == "saved" ? &c->saved : nullptr;
            int before = counter ? *counter : 0;
            bool* flag = w[1] == "closed" ? &c->closed : w[1] == "release" ? &c->released : nullptr;
            if (!counter && !flag)
                return Fail(QStringLiteral("script: cannot wait for %1").arg(w[1]));
            // Release ends any wait, so a server that goes away does not hold the script for the
            // full 30 s; the release error is checked just below.
            if (!RunUntil([&] { return (counter ? *counter > before : *flag) || c->released; }, waitMs))
                return Fail(QStringLiteral("script: no %1 from the server in time").arg(w[1]));
        } else {
            return Fail(QStringLiteral("script: unknown command \"%1\"").arg(cmd));
        }
        // A failed release is reported before the command's own status, and it stops the script at
        // the first command after the server ended badly.
        if (c->released && OleQueryReleaseError(c->ole) != OLE_OK)
            return FailOle("the server ended", OleQueryReleaseError(c->ole));
        if (st != OLE_OK)
            return FailOle(cmd.toLatin1().constData(), st);
    }
    return 0;
}

int Edit(const QString& how, const QString& path, const QByteArray& className, const QByteArray& linkFile,
         const RECT* size, const QString& script)
{
    Container c;
    c.client.lpvtbl = &callBackTable;
    c.path = path;
    // The container is published before any Ole call, so callbacks during creation or activation
    // find it.
    container = &c;
    QString why;
    if (how == "edit") {
        if (!ReadObjectFile(path, &c.object, &why))
            return Fail(QStringLiteral("%1: %2").arg(path, why));
    } else {
        c.object.className = className;
        c.object.link = linkFile;
    }
    QByteArray objectName = QFileInfo(path).fileName().toLocal8Bit();
    OLESTATUS st;
    // A stored link takes precedence: editing an object file that has a link path re-creates the
    // link from the file and ignores its native data.
    if (!c.object.link.isEmpty())
        st = OleCreateLinkToFile(c.object.className.constData(), &c.client, c.object.link.constData(), &c.ole);
    else if (how == "edit") {
        if (c.object.native.isEmpty())
            return Fail(QStringLiteral("%1: no native data to edit").arg(path));
        st = OleCreateFromNative(c.object.className.constData(), &c.client, "pelm-embed", objectName.constData(),
                                 c.object.native.constData(), DWORD(c.object.native.size()), &c.ole);
    } else
        st = OleCreate(c.object.className.constData(), &c.client, "pelm-embed", objectName.constData(), &c.ole);
    if (st != OLE_OK)
        return FailOle("cannot start the object's server", st);
    // The object exists from the start: a new object is stored at once.
    Store(&c);
    int result = 0;
    // A size that the server refuses skips the editing entirely, but the object is still deleted
    // below.
    if (size && (st = OleSetDocDimensions(c.ole, size)) != OLE_OK)
        result = FailOle("size", st);
    if (result == 0 && !script.isEmpty()) {
        result = RunScript(&c, script);
    } else if (result == 0) {
        if ((st = OleActivate(c.ole, 0, TRUE, TRUE)) != OLE_OK)
            result = FailOle("cannot show the object", st);
        else
            RunUntil([&] { return c.closed || c.released; }, 0);
    }
    // Only the interactive path checks the release error here, since RunScript checks it after
    // each command and a failed script keeps its own result.
    if (c.released && OleQueryReleaseError(c.ole) != OLE_OK && result == 0 && script.isEmpty())
        result = FailOle("the server ended", OleQueryReleaseError(c.ole));
    OleDelete(c.ole);
    container = nullptr;
    // An earlier failure keeps its status; otherwise a failed write of the object file turns
    // success into 1.
    return result ? result : c.writeFailed ? 1 : 0;
}

// ---- show and info ----

QImage DrawMetafile(const EmbeddedObject& o)
{
    // A placeable file: 22 bytes of header with the bounding box, then the metafile itself.
    const QByteArray& wmf = o.metafile;
    // The data must hold the 22-byte header and at least 18 more bytes, and must begin with the
    // four bytes checked here; anything else gives a null image.
    if (wmf.size() < 22 + 18 || !wmf.startsWith(QByteArray("\xD7\xCD\xC6\x9A", 4)))
        return {};
    // Reads a little-endian signed 16-bit value; the bounding box is the four such words at
    // offsets 6, 8, 10 and 12.
    auto word = [&](int at) { return INT16(uchar(wmf[at]) | (uchar(wmf[at + 1]) << 8)); };
    int left = word(6), top = word(8), right = word(10), bottom = word(12);
    // Hundredths of a millimetre become pixels at 96 per inch, that is per 2540: a width of 8000
    // gives 8000 * 96 / 2540 = 302 pixels. Without a stored size, the box's own units are used as
    // pixels.
    int w = o.metafileWidth > 0 ? o.metafileWidth * 96 / 2540 : right - left;
    int h = o.metafileHeight > 0 ? o.metafileHeight * 96 / 2540 : bottom - top;
    // An empty box would make a zero window extent below, and sides over 4000 pixels are refused,
    // which also keeps the INT16 casts in range.
    if (w <= 0 || h <= 0 || w > 4000 || h > 4000 || right == left || bottom == top)
        return {};
    HGLOBAL bits = GlobalAlloc(GMEM_MOVEABLE, DWORD(wmf.size() - 22));
    std::memcpy(GlobalLock(bits), wmf.constData() + 22, size_t(wmf.size() - 22));
    GlobalUnlock(bits);
    HMETAFILE hmf = SetMetaFileBits(bits);
    // On failure the copied block is freed here; on success it is not freed here, and only the
    // metafile is deleted at the end.
    if (!hmf) {
        GlobalFree(bits);
        return {};
    }
    HDC dc = CreateCompatibleDC(0);
    HBITMAP bm = CreateBitmap(INT16(w), INT16(h), 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, bm);
    PatBlt(dc, 0, 0, INT16(w), INT16(h), WHITENESS);
    // Window origin and extent are the header's box, and the viewport extent is the bitmap, so the
    // box is stretched over all w by h pixels, whatever its units.
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowOrg(dc, INT16(left), INT16(top));
    SetWindowExt(dc, INT16(right - left), INT16(bottom - top));
    SetViewportExt(dc, INT16(w), INT16(h));
    PlayMetaFile(dc, hmf);
    // Back to MM_TEXT, so that the GetPixel coordinates below are bitmap pixels rather than box
    // units.
    SetMapMode(dc, MM_TEXT);
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            COLORREF c = GetPixel(dc, INT16(x), INT16(y));
            image.setPixel(x, y, qRgb(GetRValue(c), GetGValue(c), GetBValue(c)));
        }
    SelectObject(dc, old);
    DeleteObject(bm);
    DeleteDC(dc);
    DeleteMetaFile(hmf);
    return image;
}

int Show(const QString& objPath, const QString& out)
{
    EmbeddedObject o;
    QString why;
    if (!ReadObjectFile(objPath, &o, &why))
        return Fail(QStringLiteral("%1: %2").arg(objPath, why));
    QString suffix = QFileInfo(out).suffix().toLower();
    if (suffix == "wmf") {
        if (o.metafile.isEmpty())
            return Fail(QStringLiteral("%1 holds no picture").arg(objPath));
        QFile f(out);
        // A .wmf output is the stored placeable bytes, header included, written unchanged without
        // being played.
        return f.open(QIODevice::WriteOnly) && f.write(o.metafile) == o.metafile.size() ? 0
                                                                                        : Fail("cannot write " + out);
    }
    if (suffix != "png" && suffix != "svg")
        return Fail(QStringLiteral("%1: say .png, .svg or .wmf").arg(out));
    QImage image = DrawMetafile(o);
    // The metafile is tried first; a missing or unplayable one falls back to the stored PNG.
    if (image.isNull() && !o.bitmap.isEmpty())
        image.loadFromData(o.bitmap, "PNG");   // no picture the layer can play: the bitmap
    if (image.isNull())
        return Fail(QStringLiteral("%1 holds no picture that can be drawn").arg(objPath));
    if (suffix == "png")
        return image.save(out, "PNG") ? 0 : Fail("cannot write " + out);
    // SVG: the drawing at its size in millimetres.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // The SVG takes its physical size from the stored size when there is one (8000 gives 80.00
    // mm), and otherwise from the pixels at 96 per inch (302 px gives about 79.90 mm).
    double wmm = o.metafileWidth > 0 ? o.metafileWidth / 100.0 : image.width() * 25.4 / 96;
    double hmm = o.metafileHeight > 0 ? o.metafileHeight / 100.0 : image.height() * 25.4 / 96;
    QByteArray svg = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                    "<svg xmlns=\"http://www.w3.org/2000/svg\" "
                                    "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"%1mm\" height=\"%2mm\" "
                                    "viewBox=\"0 0 %3 %4\">\n<image width=\"%3\" height=\"%4\" "
                                    "xlink:href=\"data:image/png;base64,")
                         .arg(wmm, 0, 'f', 2).arg(hmm, 0, 'f', 2).arg(image.width()).arg(image.height())
                         .toUtf8() +
                     png.toBase64() + "\"/>\n</svg>\n";
    QFile f(out);
    return f.open(QIODevice::WriteOnly) && f.write(svg) == svg.size() ? 0 : Fail("cannot write " + out);
}

int Info(const QString& objPath)
{
    EmbeddedObject o;
    QString why;
    if (!ReadObjectFile(objPath, &o, &why))
        return Fail(QStringLiteral("%1: %2").arg(objPath, why));
    std::printf("class %s\n", o.className.constData());
    if (!o.link.isEmpty())
        std::printf("link %s\n", o.link.constData());
    if (!o.native.isEmpty())
        std::printf("Native %lld bytes\n", (long long)o.native.size());
    if (!o.metafile.isEmpty())
        std::printf("METAFILEPICT %lld bytes, %d x %d (0.01 mm)\n", (long long)o.metafile.size(), o.metafileWidth,
                    o.metafileHeight);
    // The PNG is decoded only to report its size in pixels; a PNG that does not decode shows as 0
    // x 0.
    if (!o.bitmap.isEmpty()) {
        QImage image;
        image.loadFromData(o.bitmap, "PNG");
        std::printf("BITMAP %lld bytes, %d x %d pixels\n", (long long)o.bitmap.size(), image.width(), image.height());
    }
    return 0;
}

}  // namespace

INT16 WinMain(HINSTANCE, HINSTANCE, LPSTR, INT16) { return 0; }

int main(int argc, char** argv)
{
    QByteArray className = "PelmClass";
    QString script;
    RECT size{};
    bool haveSize = false;
    std::vector<QString> args;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kHelp, stdout);
            return 0;
        }
        // An option takes the next argument only when there is one, so a final "--size" with no
        // value falls through to the check below and prints the usage.
        if ((a == "--size" || a == "--class" || a == "--script") && i + 1 < argc) {
            const char* v = argv[++i];
            // haveSize is set by the parse itself, so a later valid --size replaces an earlier
            // one.
            if (a == "--size" && !(haveSize = ParseSize(v, &size)))
                return Fail(QStringLiteral("--size wants WIDTHxHEIGHT in hundredths of a millimetre, "
                                           "each 100 to 32767"));
            if (a == "--class")
                className = v;
            if (a == "--script")
                script = QString::fromLocal8Bit(v);
            continue;
        }
        // Only unknown words starting with '-' are rejected, so a lone "-" counts as a file name.
        if (a.size() > 1 && a[0] == '-')
            return Usage();
        args.push_back(QString::fromLocal8Bit(argv[i]));
    }
    if (args.empty())
        return Usage();
    const QString& cmd = args[0];
    // The container shows no window of its own: the layer's drawing needs no display. The
    // server it starts shows its window on the user's display, so it gets the user's setting.
    const char* userPlatform = getenv("QT_QPA_PLATFORM");
    // The value is copied before setenv, since setenv may invalidate the string that getenv
    // returned.
    const std::string savedPlatform = userPlatform ? userPlatform : "";
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    if (userPlatform)
        setenv("QT_QPA_PLATFORM", savedPlatform.c_str(), 1);
    else
        unsetenv("QT_QPA_PLATFORM");
    Win16RegisterModule(nullptr, argv[0]);
    if (cmd == "show" && args.size() == 3)
        return Show(args[1], args[2]);
    if (cmd == "info" && args.size() == 2)
        return Info(args[1]);
    // Each command checks its exact argument count; a wrong count prints the usage.
    if ((cmd == "new" || cmd == "edit") && args.size() == 2)
        return Edit(cmd, args[1], className, {}, haveSize ? &size : nullptr, script);
    if (cmd == "link" && args.size() == 3) {
        // The link keeps the absolute path of the file, so it does not depend on the directory the
        // command was run from.
        QByteArray file = QFileInfo(args[1]).absoluteFilePath().toLocal8Bit();
        return Edit(cmd, args[2], className, file, haveSize ? &size : nullptr, script);
    }
    return Usage();
}
