// KERNEL: memory, files, profile files, atoms, strings, resources, modules, time.
#pragma once

#include <cstdarg>

// Modules and resources. One program per process: Win16RegisterModule registers its
// resources and executable path (again: replaces) and returns its instance handle, a fixed
// nonzero value; the resource calls look in that module whatever instance they are given.
// Resource names are MAKEINTRESOURCE numbers or strings (compared without case); a number
// never matches a string.
HINSTANCE Win16RegisterModule(const RESOURCEMODULE* resources, const char* executablePath);
// At most cchMax - 1 characters and a terminator; the length copied; 0 and "" when absent.
INT16 LoadString(HINSTANCE hInst, UINT id, LPSTR buffer, INT16 cchMax);   // 0 when absent
// The registered path, else the real executable; cut to cchMax - 1.
INT16 GetModuleFileName(HINSTANCE hInst, LPSTR buffer, INT16 cchMax);
HMODULE GetModuleHandle(LPCSTR moduleName);
const DLGRESOURCE* Win16FindDialogResource(HINSTANCE hInst, LPCSTR name);
const MENURESOURCE* Win16FindMenuResource(HINSTANCE hInst, LPCSTR name);
const ACCELRESOURCE* Win16FindAccelResource(HINSTANCE hInst, LPCSTR name);
const ICONRESOURCE* Win16FindIconResource(HINSTANCE hInst, LPCSTR name);
// Low word: the Windows version, major in the low byte, minor in the high byte: 0x0A03 (3.10),
// or 0x0003 with WIN16_VERSION=3.0 in the environment; high word: the DOS version (5.0).
DWORD GetVersion();        // 3.10 unless WIN16_VERSION=3.0: major in the low byte
FARPROC MakeProcInstance(FARPROC proc, HINSTANCE hInst);
void FreeProcInstance(FARPROC proc);
// The program loader. Starts a program found on PATH and does not wait for it; 33 on
// success, a code below 32 on failure (2 file not found, 3 path not found, 5 access denied,
// 8 out of memory, 11 not a program). LoadModule's parameterBlock, when not null, is a
// null-terminated `const char* const*` list of the arguments that follow the program name;
// WinExecArgv takes the whole vector, program first. Never through a shell. The words are
// the program's text and reach the started program as the file system spells them.
UINT LoadModule(LPCSTR moduleName, LPVOID parameterBlock);   // program loader: >= 32 on success
UINT WinExecArgv(const char* const* argv);                  // argument vector, never a shell

// Local heap: 64 KB budget per instance. A block costs its size rounded up to 4 bytes plus
// 8 bytes of header; an allocation or growth past the budget fails (0). Fixed blocks never
// move; a moveable block moves only while unlocked, or when ReAlloc is given LMEM_MOVEABLE.
// Memory not asked to be zeroed holds a 0xCC pattern. LocalUnlock is nonzero while locks
// remain. LMEM_MODIFY with LMEM_MOVEABLE makes a fixed block moveable.
HLOCAL LocalAlloc(UINT flags, UINT bytes);
HLOCAL LocalReAlloc(HLOCAL h, UINT bytes, UINT flags);
char* LocalLock(HLOCAL h);
BOOL LocalUnlock(HLOCAL h);
HLOCAL LocalFree(HLOCAL h);                 // 0 on success
UINT LocalSize(HLOCAL h);
UINT LocalCompact(UINT minFree);            // largest free block
HLOCAL LocalHandle(const void* p);

// Global memory: the same rules as the local heap, without a budget.
HGLOBAL GlobalAlloc(UINT flags, DWORD bytes);
HGLOBAL GlobalReAlloc(HGLOBAL h, DWORD bytes, UINT flags);
void* GlobalLock(HGLOBAL h);
BOOL GlobalUnlock(HGLOBAL h);
HGLOBAL GlobalFree(HGLOBAL h);              // 0 on success
DWORD GlobalSize(HGLOBAL h);

// Files. Names go to the OS byte for byte (no search path, no case folding). OpenFile:
// OF_READ/OF_WRITE/OF_READWRITE open an existing file; OF_CREATE creates or empties one for
// reading and writing; OF_DELETE and OF_EXIST return 1 on success and leave nothing open;
// OF_PARSE only fills the structure; OF_REOPEN takes the name from szPathName. szPathName
// receives the name (qualified with the current folder when relative); on failure the
// result is HFILE_ERROR and nErrCode a DOS error (2 no file, 3 no path, 5 access denied).
// _lwrite of 0 bytes cuts the file at the current position. Reads are buffered; writes
// through any handle keep every handle's reads coherent.
HFILE OpenFile(LPCSTR fileName, OFSTRUCT* ofs, UINT style);
HFILE _lopen(LPCSTR path, INT16 readWrite);
HFILE _lcreat(LPCSTR path, INT16 attribute);
HFILE _lclose(HFILE h);                     // 0 on success, HFILE_ERROR on failure
UINT _lread(HFILE h, void* buffer, UINT bytes);          // (UINT)-1 on error
LONG _hread(HFILE h, void* buffer, LONG bytes);          // more than 64 KB; -1 on error
UINT _lwrite(HFILE h, const void* buffer, UINT bytes);   // (UINT)-1 on error
LONG _llseek(HFILE h, LONG offset, INT16 origin);        // -1 on error
// Safe replacement of files. _lcopy copies up to bytes from one handle's position to the
// other's (both move on) and returns the count, -1 on error; _lcommit flushes a file to disk;
// _lrename gives a file another name, replacing the file of that name in one step;
// _lopenlocked opens an existing file held by this program alone (among those that open it
// so) until it is closed, waiting for another holder, and follows a file replaced meanwhile.
// _lcommit and _lrename return 0, or HFILE_ERROR on failure.
LONG _lcopy(HFILE from, HFILE to, LONG bytes);
HFILE _lcommit(HFILE h);
HFILE _lrename(LPCSTR from, LPCSTR to);
HFILE _lopenlocked(LPCSTR path, INT16 readWrite);
// Replaces a whole file at once: the new contents go to a file beside it, are flushed to
// disk and renamed over the old one, so that a crash or a full disk leaves the old file or
// the new one, never a cut one. FALSE, with the old file as it was, when that fails.
BOOL Win16SaveFile(LPCSTR path, const void* data, UINT bytes);

// Profile files (INI rules: case-insensitive section and key, other lines kept, atomic writes)
// A bare file name (no '/') lives in the Windows directory: $PELM_WINDIR, else
// $XDG_CONFIG_HOME/pelm, else ~/.config/pelm. Reading: blanks around the value trimmed,
// matching double quotes removed, the result cut to cchMax - 1 and its length returned;
// key 0 lists the section's keys (section 0: the sections), NUL-separated with a double NUL.
// Writing: the key's line is replaced in place, a new key goes after the last key of its
// section, a new section at the end; value 0 deletes the key, key 0 the section. New lines
// end CR LF. The file is replaced atomically; FALSE (old file intact) when it cannot be
// written, and for names or values with line breaks, a key with '=', a section with ']'.
// GetProfileString: WIN.INI; [intl] sLanguage defaults to the language of the POSIX locale.
// GetWindowsDirectory: the folder without a trailing '/'; the size needed when too small.
INT16 GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, INT16 cchMax, LPCSTR fileName);
UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, INT16 defaultValue, LPCSTR fileName);
BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName);
INT16 GetProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, INT16 cchMax);   // WIN.INI
BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value);
UINT GetWindowsDirectory(LPSTR buffer, UINT cchMax);

// Atoms
ATOM AddAtom(LPCSTR name);
ATOM FindAtom(LPCSTR name);
ATOM DeleteAtom(ATOM atom);
UINT GetAtomName(ATOM atom, LPSTR buffer, INT16 cchMax);
ATOM GlobalAddAtom(LPCSTR name);
ATOM GlobalFindAtom(LPCSTR name);
ATOM GlobalDeleteAtom(ATOM atom);
UINT GlobalGetAtomName(ATOM atom, LPSTR buffer, INT16 cchMax);

// Strings
INT16 lstrlen(LPCSTR s);
LPSTR lstrcpy(LPSTR dst, LPCSTR src);
LPSTR lstrcpyn(LPSTR dst, LPCSTR src, INT16 cchMax);
LPSTR lstrcat(LPSTR dst, LPCSTR src);
INT16 lstrcmp(LPCSTR a, LPCSTR b);
INT16 lstrcmpi(LPCSTR a, LPCSTR b);
// lstrcmp orders as the language driver does: without case first, then lower case before
// upper case ("a" < "A" < "b"); lstrcmpi without case. Both return -1, 0 or 1.
// wsprintf: %d %i %u %x %X %c take an int (INT16, UINT, WORD and char arrive promoted to
// int) and print its 16-bit value; %ld %li %lu %lx %lX take a long: pass LONG and DWORD
// values cast to long. %s takes a string (precision: at most that many characters), %%
// a percent sign. Flags '-', '0', '#'; a width. At most 1023 characters and the terminator
// are written; returns the length.
INT16 wsprintf(LPSTR buffer, LPCSTR format, ...);   // %d %u %ld %lu %x %lx %s %c, widths; 1024 max
INT16 wvsprintf(LPSTR buffer, LPCSTR format, va_list args);
LPSTR AnsiUpper(LPSTR s);
LPSTR AnsiLower(LPSTR s);
// Code page 437 <-> Windows-1252 (ASCII unchanged; a character the other page lacks becomes
// a look-alike or '?'). The source and destination may be the same buffer.
void OemToAnsi(LPCSTR oem, LPSTR ansi);
void AnsiToOem(LPCSTR ansi, LPSTR oem);
INT16 MulDiv(INT16 a, INT16 b, INT16 c);   // rounded to nearest; -1 on overflow or c == 0

// Time of day: the real clock, unless a test has fixed it
void Win16GetTimeOfDay(INT16* hour, INT16* minute, INT16* second);
DWORD GetTickCount();
DWORD GetCurrentTime();
