// Seams between the parts of KERNEL. Private to win16/kernel.
#pragma once

#include "win16/kernel/kernel_internal.h"

#include <cstddef>
#include <string>
#include <sys/types.h>

// The one place where file contents change. Every write and truncation of a file, whether by
// _lwrite or by a profile or other atomic save, passes here so that a test can fail it.
// Returns the bytes written, or -1 with nothing written.
long KernelWriteAt(int fd, const void* data, size_t size, long long offset);
bool KernelTruncateAt(int fd, long long length);
// Copies size bytes between two files in the kernel where it can (else by read and write);
// the bytes copied, or -1 with nothing copied. Fewer at the end of the source.
long KernelCopyAt(int from, long long fromOffset, int to, long long toOffset, size_t size);
// For a change that is not a write of bytes (a flush, a rename): true when it is to fail.
bool KernelWriteFaultDue();
// A file replaced or removed under this name on the disk: files kept open after their
// handles were closed let go of it.
void KernelForgetKeptFile(const std::string& host);
// The file (dev, ino) under this name changed in place: kept files and every handle's
// read-ahead on it are dropped.
void KernelFileChanged(const std::string& host, dev_t dev, ino_t ino);
// A descriptor of the layer's own made a file handle like any other (the handle owns it and
// _lclose closes it); HFILE_ERROR when the table is full. KernelDescriptorOf: -1 for none.
HFILE KernelAdoptDescriptor(int fd);
int KernelDescriptorOf(HFILE h);
// Records why the last file call failed, for Win16GetFileError.
void KernelSetFileError(int error);

// The "Windows directory" (no trailing '/'), and a bare file name placed in it. Names that
// contain a '/' are returned unchanged.
std::string KernelWindowsDirectory();
std::string KernelResolveProfilePath(const char* fileName);

// The installed program's data folder (PREFIX/share/NAME), or "" when the program is not
// installed; and the copy of an installed data file into the user's own folder, made when
// that file is first opened there (true when the copy now exists).
std::string KernelInstalledDataDirectory();
bool KernelSeedProgramFile(const char* path);
std::string KernelInstalledSourceOf(const char* path);

// The language code of the POSIX locale, as [intl] sLanguage would hold it.
const char* KernelLocaleLanguage();

// Case folding of Windows-1252 (AnsiUpper/AnsiLower tables).
unsigned char KernelUpper(unsigned char c);
unsigned char KernelLower(unsigned char c);
// Case-insensitive equality of two 1252 strings.
bool KernelEqualNoCase(const char* a, const char* b);

// Reset hooks of the parts, called by Win16KernelResetForTests.
void KernelResetLocalHeap();
void KernelResetGlobalMemory();
void KernelResetFiles();
void KernelResetWriteSeam();
// fsync through the seam: counted, and made unless a test turned real flushes off.
int KernelFlush(int fd);
void KernelResetReplace();
void KernelResetProfiles();
void KernelResetAtoms();
void KernelResetTime();
void KernelResetVersion();
void KernelReapChildren();
