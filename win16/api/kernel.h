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
// Only regular files are opened: OpenFile and _lopen refuse a FIFO, a device or a folder at
// once (without waiting for a writer or a reader), with nErrCode 5.

// A user's file replaced crash-safely. Begin resolves the name (symlinks followed: the target
// is replaced and the link stays), refuses (HFILE_ERROR) a name that is not a regular file or
// that this user may not write (no write permission, or no write bit set at all, even for the
// superuser), and returns a handle on the new content, written with _lwrite/_lcopy like any
// handle (reads work too). Commit flushes it, carries mode, owner, group and extended
// attributes (ACLs) over, and puts it in place in one step (a rename over the target); where a
// rename cannot serve (the folder cannot be written, the file has several hard links, its
// owner or group cannot be kept) it writes in place after keeping a complete copy of the old
// content, which it removes only after the new content is flushed; when the old content cannot
// be put back after a failed write in place, the copy stays and the reason text names it.
// Abort drops the new content. Commit and Abort close the handle either way. A file that does
// not exist yet is created (mode 0666 less the umask) by Commit. The temporary files beside
// the target carry a name of the service's own form (".<name>.w16-new-XXXXXX"); only such
// files, left by a save that was killed, are ever removed as leftovers.
HFILE Win16BeginReplace(LPCSTR path);
BOOL Win16CommitReplace(HFILE hNew);
void Win16AbortReplace(HFILE hNew);
// What replaces of this file that were killed left beside it goes: the service's own
// temporary files that no running replace holds. Nothing else is touched.
void Win16RemoveLeftovers(LPCSTR path);
// Replaces a whole file at once: Begin, the bytes, Commit. FALSE, with the old content whole,
// when that fails.
BOOL Win16SaveFile(LPCSTR path, const void* data, UINT bytes);
// Why the last failed file call of the layer failed (OpenFile, _l..., the replace calls,
// Win16SaveFile, profile writes): an errno value, or one of the WIN16_FILE_ codes below for
// reasons errno has no word of its own for; 0 when none failed yet.
#define WIN16_FILE_NOT_REGULAR 0x7001        // a FIFO, a device or the like
#define WIN16_FILE_READ_ONLY 0x7002          // the user may not write the file itself
#define WIN16_FILE_FOLDER_READ_ONLY 0x7003   // a new file cannot be made in its folder
int Win16GetFileError(void);
// A short reason in the program's words for a message box ("you may not write to it", "the
// disk is full", "it is not a regular file", ...), cut to size - 1; its length. For the last
// error, when a kept copy of the old content stayed behind, the text names it.
INT16 Win16FileErrorText(int error, LPSTR buffer, INT16 size);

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
// Win16HoldProfileWrites: later writes to that file stay in memory (reads see them) until
// WritePrivateProfileString(NULL, NULL, NULL, fileName) writes them all in one replace, so
// that the file has all of them or none; FALSE when the file cannot be read (the writes
// then fail). Why a write failed: Win16GetFileError.
BOOL Win16HoldProfileWrites(LPCSTR fileName);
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
// Text of other programs (UTF-8) and the program's (Windows-1252). Utf8ToAnsi writes a
// character that 1252 lacks as its closest look-alike (a plain dash, quote or arrow, the letter
// without its accent, a ligature's letters; '?' when there is none; invisible ones dropped) and
// counts it in *replaced. Both return the whole result's length (the buffer, when given, gets
// at most cchMax - 1 bytes and a terminator; AnsiToUtf8 never cuts a character), and -1 when
// utf8 is not UTF-8.
LONG Win16Utf8ToAnsi(LPCSTR utf8, LONG length, LPSTR ansi, LONG cchMax, LONG* replaced);
LONG Win16AnsiToUtf8(LPCSTR ansi, LONG length, LPSTR utf8, LONG cchMax);
INT16 MulDiv(INT16 a, INT16 b, INT16 c);   // rounded to nearest; -1 on overflow or c == 0

// Time of day: the real clock, unless a test has fixed it
void Win16GetTimeOfDay(INT16* hour, INT16* minute, INT16* second);
DWORD GetTickCount();
DWORD GetCurrentTime();
