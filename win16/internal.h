// Seams between the layer's own services; never included by the application.
#pragma once

#include "win16/win16.h"

#include <QByteArray>
#include <QString>

#include <string>
#include <vector>

// Windows-1252 at the Qt boundary (kernel/codepage.cpp).
QString Win16ToUnicode(const char* text, int length = -1);
QByteArray Win16FromUnicode(const QString& text);

// File names (kernel/filenames.cpp): the program's are Windows-1252, the file system's are
// bytes, as a rule UTF-8. A name from the file system comes to the program in Windows-1252
// where it can; a character that Windows-1252 lacks is carried as 0x81 and its UTF-8 bytes,
// a byte that is not UTF-8 as 0x8D and its two hex digits. Back to the file system a name
// goes byte for byte as it came; a program's name that is valid UTF-8 as a whole goes as it is.
std::string Win16HostFileName(const char* name);
std::string Win16ProgramFileName(const char* hostName);
// argv as the classic command line (kernel/module.cpp), zero-terminated.
std::vector<char> Win16CommandLine(int argc, char** argv);
bool Win16IsUtf8(const char* text, size_t length);
// A carried character at the start of a program's text: its size in bytes (0 when the first
// byte is an ordinary Windows-1252 character) and what it shows (U+FFFD for a stray byte).
struct Win16Char {
    size_t size;
    char32_t code;
};
Win16Char Win16ReadCarried(const char* text, size_t length);
// Whether a text may hold carried characters at all (a quick test before the careful one).
bool Win16HasCarried(const char* text, size_t length);
// Text typed by a person, in the program's characters: Windows-1252 where it has them, the
// rest carried.
std::string Win16CarryText(const QString& text);

// Win16SaveFile for a name that is the file system's already (no conversion): the whole file
// replaced through the file service, false with the old content whole (kernel/replace.cpp).
bool Win16WriteFileAtomic(const char* path, const char* data, size_t size);

// A program file (a help file, say) by its name: beside the program, in the module's folder,
// or in the installed data folder; "" when none is found (kernel/module.cpp).
std::string Win16FindProgramFile(const char* name);
// The program's own help file (MODULE.HLP, found as above) for a request that is the module's
// file name cut short and ended with '?', as a program does whose path buffer is too short. "" else.
std::string Win16FindModuleHelpFile(const char* requested);

// The end of the desktop session: WM_QUERYENDSESSION to every main window, then
// WM_ENDSESSION, and when all agreed the message loop ends (qt/options.cpp).
BOOL Win16EndSession();

// Test mode: modal things are answered by the responder instead of a person.
bool Win16InTestMode();
void Win16SetTestMode(bool on);

// Each service forgets everything between tests.
void Win16KernelResetForTests();
void Win16GdiResetForTests();
void Win16UserResetForTests();
void Win16DialogResetForTests();
void Win16CommdlgResetForTests();

// ---- Metafiles and bitmaps leaving the layer (gdi/metafile_file.cpp, gdi/bitmap_image.cpp) ----
// The kernel builds without Qt's GUI module; every service that has it sees the whole class.
#if __has_include(<QImage>)
#include <QImage>
#else
class QImage;
#endif

// A metafile as a placeable WMF file (22-byte placeable header with a bounding box and units
// per inch chosen so that the picture's size is widthHimetric x heightHimetric hundredths of a
// millimetre). Empty on failure.
QByteArray Win16MetaFileToPlaceable(HMETAFILE hmf, INT16 widthHimetric, INT16 heightHimetric);
// Back from a placeable (or plain) WMF file, checked record by record; 0 when the bytes are not
// a sound metafile. The picture's size in hundredths of a millimetre comes back through the two
// pointers (may be null).
HMETAFILE Win16MetaFileFromPlaceable(const QByteArray& wmf, INT16* widthHimetric, INT16* heightHimetric);
// A bitmap's pixels as an image, and a bitmap made from an image (0 when it is too large for the
// layer's 16-bit sizes or memory).
QImage Win16BitmapToImage(HBITMAP hbm);
HBITMAP Win16BitmapFromImage(const QImage& image);

// A run from the command line with no one to answer (qt/options.cpp): message boxes are written
// to standard error and take their default button.
bool Win16IsUnattended();
void Win16SetUnattended(bool on);
// A run for a script (kernel/module.cpp): the program makes none of its own files in the
// user's folders (no link to the program, no copy of the installed data; a data file the user
// has no copy of yet is read from the installed data).
bool Win16IsScriptRun();
void Win16SetScriptRun(bool on);

// ---- The embedding library's bus (olesvr/wire.cpp), shared by its server and client sides ----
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
