// The embedding library's bus (wire.cpp), shared by its server and client sides.
#pragma once

#include "win16/win16.h"

#include <QString>

#include <string>

// One interface on the user's session bus. A server is the object /Server under a bus name of
// its class and a tag: the token its client launched it with, else its process id. A client
// is the object /Client under its unique name; the server sends it notifications there.
#define WIN16_OLE_INTERFACE "org.win16.Ole1"
#define WIN16_OLE_SERVER_PATH "/Server"
#define WIN16_OLE_CLIENT_PATH "/Client"
// The launching client's token reaches the server through this environment variable.
#define WIN16_OLE_TOKEN_ENV "WIN16_OLE_TOKEN"

// Bounds on what crosses the bus: names (class, document, item, host, format) and data.
constexpr int kOleMaxName = 255;
constexpr int kOleMaxFormatName = 64;
constexpr int kOleMaxData = 16 * 1024 * 1024;

// "org.win16.Ole1.<class>.<tag>", the class reduced to the characters a bus name allows;
// empty when the tag is not 1 to 32 letters and digits.
QString Win16OleBusName(const char* className, const QString& tag);
// The time limit of the client's calls and of a launch, in milliseconds: WIN16_OLE_TIMEOUT_MS
// when set to a sane number, else the given default.
int Win16OleTimeoutMs(int defaultMs);
// A name from the bus in the program's character set; false when it is too long or holds a NUL.
bool Win16OleNameFromBus(const QString& name, int maxLength, std::string* out);
