// SHELL: the registration database. One tree of keys under HKEY_CLASSES_ROOT; every key has
// a default value (a string, empty until set) and subkeys.
#pragma once

typedef DWORD HKEY;

#define HKEY_CLASSES_ROOT ((HKEY)1)
#define REG_SZ 1

#define ERROR_SUCCESS 0L
#define ERROR_BADDB 1L
#define ERROR_BADKEY 2L
#define ERROR_CANTOPEN 3L
#define ERROR_CANTREAD 4L
#define ERROR_CANTWRITE 5L
#define ERROR_OUTOFMEMORY 6L
#define ERROR_INVALID_PARAMETER 7L
#define ERROR_ACCESS_DENIED 8L
#define ERROR_NO_MORE_ITEMS 259L

// Key paths are names separated by '\'; names compare without case and keep the spelling
// they were created with; an empty name inside a path (a leading, doubled or trailing '\')
// is ERROR_BADKEY. A null or empty subKey means the key of hkey itself.
//
// The database is the file REG.DAT in the Windows directory, read afresh by every call and
// rewritten whole, atomically, under a lock, by every call that changes it: several programs
// may use it at once. A damaged file reads as far as it is valid; the first change after that
// keeps the damaged file as REG.BAD.
//
// RegOpenKey: an existing key (ERROR_BADKEY when missing); RegCreateKey creates every missing
// key of the path. Either gives a new handle, which RegCloseKey releases. A handle whose key
// has gone (deleted through another handle or by another program) gives ERROR_BADKEY.
LONG RegOpenKey(HKEY hkey, LPCSTR subKey, HKEY* result);
LONG RegCreateKey(HKEY hkey, LPCSTR subKey, HKEY* result);
LONG RegCloseKey(HKEY hkey);
// Deletes the key with every key below it; the root itself is ERROR_ACCESS_DENIED.
LONG RegDeleteKey(HKEY hkey, LPCSTR subKey);
// Sets the default value of the key, creating missing keys. Only REG_SZ; the value is the
// zero-terminated string (cbData is not used).
LONG RegSetValue(HKEY hkey, LPCSTR subKey, DWORD type, LPCSTR value, DWORD cbData);
// The default value (empty when never set). *cbValue: the buffer's size in, the bytes
// copied with the terminator out; a longer value is cut to fit. A null value buffer asks
// only for the size needed.
LONG RegQueryValue(HKEY hkey, LPCSTR subKey, LPSTR value, LONG* cbValue);
// The name of the index-th subkey, in the order the subkeys were created, cut to
// cbName - 1 characters; ERROR_NO_MORE_ITEMS past the last.
LONG RegEnumKey(HKEY hkey, DWORD index, LPSTR name, DWORD cbName);
