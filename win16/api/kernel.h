// KERNEL: memory, files, profile files, atoms, strings, resources, modules, time.
#pragma once

// Modules and resources
HINSTANCE Win16RegisterModule(const RESOURCEMODULE* resources, const char* executablePath);
INT16 LoadString(HINSTANCE hInst, UINT id, LPSTR buffer, INT16 cchMax);   // 0 when absent
INT16 GetModuleFileName(HINSTANCE hInst, LPSTR buffer, INT16 cchMax);
HMODULE GetModuleHandle(LPCSTR moduleName);
const DLGRESOURCE* Win16FindDialogResource(HINSTANCE hInst, LPCSTR name);
const MENURESOURCE* Win16FindMenuResource(HINSTANCE hInst, LPCSTR name);
const ACCELRESOURCE* Win16FindAccelResource(HINSTANCE hInst, LPCSTR name);
const ICONRESOURCE* Win16FindIconResource(HINSTANCE hInst, LPCSTR name);
DWORD GetVersion();        // 3.10 unless WIN16_VERSION=3.0: major in the low byte
FARPROC MakeProcInstance(FARPROC proc, HINSTANCE hInst);
void FreeProcInstance(FARPROC proc);
UINT LoadModule(LPCSTR moduleName, LPVOID parameterBlock);   // program loader: >= 32 on success
UINT WinExecArgv(const char* const* argv);                  // argument vector, never a shell

// Local heap: 64 KB budget per instance
HLOCAL LocalAlloc(UINT flags, UINT bytes);
HLOCAL LocalReAlloc(HLOCAL h, UINT bytes, UINT flags);
char* LocalLock(HLOCAL h);
BOOL LocalUnlock(HLOCAL h);
HLOCAL LocalFree(HLOCAL h);                 // 0 on success
UINT LocalSize(HLOCAL h);
UINT LocalCompact(UINT minFree);            // largest free block
HLOCAL LocalHandle(const void* p);

// Global memory
HGLOBAL GlobalAlloc(UINT flags, DWORD bytes);
HGLOBAL GlobalReAlloc(HGLOBAL h, DWORD bytes, UINT flags);
void* GlobalLock(HGLOBAL h);
BOOL GlobalUnlock(HGLOBAL h);
HGLOBAL GlobalFree(HGLOBAL h);              // 0 on success
DWORD GlobalSize(HGLOBAL h);

// Files
HFILE OpenFile(LPCSTR fileName, OFSTRUCT* ofs, UINT style);
HFILE _lopen(LPCSTR path, INT16 readWrite);
HFILE _lcreat(LPCSTR path, INT16 attribute);
HFILE _lclose(HFILE h);                     // 0 on success, HFILE_ERROR on failure
UINT _lread(HFILE h, void* buffer, UINT bytes);          // (UINT)-1 on error
UINT _lwrite(HFILE h, const void* buffer, UINT bytes);   // (UINT)-1 on error
LONG _llseek(HFILE h, LONG offset, INT16 origin);        // -1 on error

// Profile files (INI rules: case-insensitive section and key, other lines kept, atomic writes)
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
INT16 wsprintf(LPSTR buffer, LPCSTR format, ...);   // %d %u %ld %lu %x %lx %s %c, widths; 1024 max
LPSTR AnsiUpper(LPSTR s);
LPSTR AnsiLower(LPSTR s);
void OemToAnsi(LPCSTR oem, LPSTR ansi);
void AnsiToOem(LPCSTR ansi, LPSTR oem);
INT16 MulDiv(INT16 a, INT16 b, INT16 c);

// Time of day: the real clock, unless a test has fixed it
void Win16GetTimeOfDay(INT16* hour, INT16* minute, INT16* second);
DWORD GetTickCount();
DWORD GetCurrentTime();
