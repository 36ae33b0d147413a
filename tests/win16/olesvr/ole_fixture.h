// The embedding library's tests run a real server program (fake/fake_server.cpp) over the
// private session bus of dbus-run-session, with this test program as its client. The fixture
// registers the fake class, gives each test a log of the server's callbacks, pumps the loop
// that delivers notifications, and makes sure no server outlives its test.
#pragma once

#include "win16/testing/win16test.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

// Readable failures for lists of log lines.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

class OleTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The callbacks the server logged so far, one per line.
    QStringList Log() const;
    // Waits (pumping the loop) until the log has the line, or the time is up.
    bool WaitForLog(const QString& line, int ms = 10000) const;
    // Pumps the loop until the condition holds or the time is up.
    static bool Pump(const std::function<bool()>& done, int ms = 10000);
    static bool ProcessAlive(DWORD pid);
    static bool WaitForExit(DWORD pid, int ms = 10000);
    // Data of an object as bytes, "" when the call fails (status in *st).
    static std::string Data(OLEOBJECT* object, const char* format, OLESTATUS* st = nullptr,
                            INT16* xExt = nullptr, INT16* yExt = nullptr);
    // The lines of the log from the first that equals `from` on.
    QStringList LogFrom(const QString& from) const;

    std::string logPath_;
    std::string dir_;
    std::vector<DWORD> servers_;   // killed at the end if still there

    // A client that records its notifications.
    struct Recorder {
        OLECLIENT client;
        std::vector<OLE_NOTIFICATION> seen;
        std::function<void(OLE_NOTIFICATION, OLEOBJECT*)> also;
    };
    Recorder rec_;
    OLECLIENT* Client() { return &rec_.client; }
    OLEOBJECT* Track(OLEOBJECT* o);

public:
    void Record(OLE_NOTIFICATION n, OLEOBJECT* object);
};
