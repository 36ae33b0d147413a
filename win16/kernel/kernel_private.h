// Seams between the parts of KERNEL. Private to win16/kernel.
#pragma once

#include "win16/internal.h"

#include <cstddef>
#include <string>

// The one place where file contents change. Every write and truncation of a file, whether by
// _lwrite or by a profile or other atomic save, passes here so that a test can fail it.
// Returns the bytes written, or -1 with nothing written.
long KernelWriteAt(int fd, const void* data, size_t size, long long offset);
bool KernelTruncateAt(int fd, long long length);

// The "Windows directory" (no trailing '/'), and a bare file name placed in it. Names that
// contain a '/' are returned unchanged.
std::string KernelWindowsDirectory();
std::string KernelResolveProfilePath(const char* fileName);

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
void KernelResetAtoms();
void KernelResetTime();
void KernelResetVersion();
void KernelReapChildren();
