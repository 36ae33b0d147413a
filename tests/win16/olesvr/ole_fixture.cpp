/*
 * Implements the OleTest fixture. SetUp gives each test a fresh temporary directory, points the
 * fake server's log there, clears any FAKE_OLE_MODE, and registers FAKE_SERVER_PATH as the
 * StdFileEditing server for FakeClass. TearDown kills every tracked server still alive and deletes
 * the directory. Notifications reach the test through one static callback table and the file-level
 * running pointer, which SetUp sets and TearDown clears. The waiting helpers poll by pumping the
 * Qt event loop in 10 ms steps.
 */
#include "ole_fixture.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

// The test whose recorder receives notifications; while it is null, callbacks are dropped.
OleTest* running = nullptr;

INT16 RecordCallBack(OLECLIENT*, OLE_NOTIFICATION n, OLEOBJECT* object)
{
    if (running)
        running->Record(n, object);
    // Always answers 1, whatever the notification.
    return 1;
}

OLECLIENTVTBL recordVtbl = {RecordCallBack};

}  // namespace

void OleTest::SetUp()
{
    Win16TestReset();
    char tmpl[] = "/tmp/ole-test-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    // Points PELM_WINDIR at the test's own directory.
    setenv("PELM_WINDIR", dir_.c_str(), 1);
    logPath_ = dir_ + "/server.log";
    setenv("FAKE_OLE_LOG", logPath_.c_str(), 1);
    unsetenv("FAKE_OLE_MODE");
    ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, "FakeClass\\protocol\\StdFileEditing\\server", REG_SZ,
                          FAKE_SERVER_PATH, 0),
              ERROR_SUCCESS);
    running = this;
    rec_.client.lpvtbl = &recordVtbl;
    rec_.seen.clear();
    // Cleared so that a hook from an earlier test never runs.
    rec_.also = nullptr;
}

void OleTest::Record(OLE_NOTIFICATION n, OLEOBJECT* object)
{
    rec_.seen.push_back(n);
    if (rec_.also)
        rec_.also(n, object);
}

void OleTest::TearDown()
{
    running = nullptr;
    // servers_ is filled by Track; SIGKILL ensures no server outlives its test.
    for (DWORD pid : servers_)
        if (ProcessAlive(pid))
            kill(pid_t(pid), SIGKILL);
    std::string cmd = "rm -rf '" + dir_ + "'";
    std::system(cmd.c_str());
}

OLEOBJECT* OleTest::Track(OLEOBJECT* o)
{
    if (DWORD pid = OleQueryServerProcess(o))
        servers_.push_back(pid);
    return o;
}

QStringList OleTest::Log() const
{
    QFile f(QString::fromStdString(logPath_));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    return lines;
}

QStringList OleTest::LogFrom(const QString& from) const
{
    QStringList lines = Log();
    // Matches whole lines only. When no line matches, the result is an empty list.
    qsizetype i = lines.indexOf(from);
    return i < 0 ? QStringList() : lines.mid(i);
}

bool OleTest::Pump(const std::function<bool()>& done, int ms)
{
    // Checks after each round of events. For ms = 25 it polls at 0, 10 and 20 ms, then makes one
    // final check after the last sleep.
    for (int waited = 0; waited < ms; waited += 10) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (done())
            return true;
        usleep(10000);
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return done();
}

bool OleTest::WaitForLog(const QString& line, int ms) const
{
    return Pump([&] { return Log().contains(line); }, ms);
}

bool OleTest::ProcessAlive(DWORD pid)
{
    // Signal 0 only tests whether the process exists.
    if (!pid || kill(pid_t(pid), 0) != 0)
        return false;
    // A process that ended but was not reaped yet is gone too.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (stat.open(QIODevice::ReadOnly)) {
        QByteArray s = stat.readAll();
        // The state letter sits two characters after the closing parenthesis of the command name;
        // lastIndexOf copes with a ')' inside that name.
        int close = s.lastIndexOf(')');
        if (close > 0 && close + 2 < s.size() && s[close + 2] == 'Z')
            return false;
    }
    return true;
}

bool OleTest::WaitForExit(DWORD pid, int ms)
{
    return Pump([&] { return !ProcessAlive(pid); }, ms);
}

std::string OleTest::Data(OLEOBJECT* object, const char* format, OLESTATUS* st, INT16* xExt, INT16* yExt)
{
    HGLOBAL h = 0;
    OLESTATUS s = OleGetData(object, format, &h, xExt, yExt);
    if (st)
        *st = s;
    if (s != OLE_OK)
        return {};
    // Copies all GlobalSize bytes, then frees the handle, so the caller owns nothing.
    std::string bytes(static_cast<const char*>(GlobalLock(h)), GlobalSize(h));
    GlobalUnlock(h);
    GlobalFree(h);
    return bytes;
}
