// KERNEL's seams for the rest of the layer: text and file names at the Qt boundary, the
// whole-file save, the program's own files and the kind of run. Never included by the application.
#pragma once

#include "win16/win16.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <string>
#include <vector>

// Windows-1252 at the Qt boundary (codepage.cpp).
QString Win16ToUnicode(const char* text, int length = -1);
QByteArray Win16FromUnicode(const QString& text);

// File names (filenames.cpp): the program's are Windows-1252, the file system's are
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
// replaced through the file service, false with the old content whole (replace.cpp).
bool Win16WriteFileAtomic(const char* path, const char* data, size_t size);

// A program file (a help file, say) by its name: beside the program, in the module's folder,
// or in the installed data folder; "" when none is found (module.cpp).
std::string Win16FindProgramFile(const char* name);
// The program's own help file (MODULE.HLP, found as above) for a request that is the module's
// file name cut short and ended with '?', as a program does whose path buffer is too short. "" else.
std::string Win16FindModuleHelpFile(const char* requested);

// A run for a script (module.cpp): the program makes none of its own files in the
// user's folders (no link to the program, no copy of the installed data; a data file the user
// has no copy of yet is read from the installed data).
bool Win16IsScriptRun();
void Win16SetScriptRun(bool on);

// Test mode (reset.cpp): modal things are answered by the responder instead of a person.
bool Win16InTestMode();
void Win16SetTestMode(bool on);
// Forgets every allocation, file, atom and fixed value between tests.
void Win16KernelResetForTests();
// Test mode's fixed values and faults, set by the testing library (its Win16Test calls of
// the same purpose describe them).
void KernelFixTimeOfDay(INT16 hour, INT16 minute, INT16 second);
void KernelFixVersion(WORD version);
void KernelSetLocalHeapBudget(UINT bytes);
void KernelFailWrite(INT16 nth, UINT shortBy = 0);
void KernelFillDisk(INT16 nth);
UINT KernelWriteCount();
void KernelRealFlushes(BOOL on);
UINT KernelFlushCount();
INT16 KernelOpenFileCount();
void KernelFailTempFile(int error);
void KernelFailChown(int error);
