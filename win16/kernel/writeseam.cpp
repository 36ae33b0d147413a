// The write seam: every change to a file's contents passes here, and a test can make the
// nth one from now fail outright or come up short. The file service (replace.cpp) and the
// _l... calls are built on it.
#include "win16/kernel/kernel_private.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

INT16 failCountdown = 0;   // 0: no failure armed
UINT failShortBy = 0;
bool diskFullArmed = false;   // the armed failure is a full disk
bool diskFull = false;        // every write fails for want of room
UINT writesSeen = 0;
// A test counts flushes instead of waiting for the disk, unless it checks the flush itself.
bool realFlushes = true;
UINT flushesSeen = 0;

// true when this write is the one to fail; *shortBy then tells how (errno ENOSPC when the
// disk is full, which it stays until the seam is turned off).
bool FaultDue(UINT* shortBy)
{
    ++writesSeen;
    *shortBy = 0;
    if (diskFull) {
        errno = ENOSPC;
        return true;
    }
    if (failCountdown <= 0 || --failCountdown > 0)
        return false;
    *shortBy = failShortBy;
    failShortBy = 0;
    errno = EIO;
    if (diskFullArmed) {
        diskFull = true;
        errno = ENOSPC;
    }
    return true;
}

} // namespace

void KernelFailWrite(INT16 nth, UINT shortBy)
{
    failCountdown = nth > 0 ? nth : 0;
    failShortBy = failCountdown ? shortBy : 0;
    diskFullArmed = diskFull = false;
}

void KernelFillDisk(INT16 nth)
{
    KernelFailWrite(nth);
    diskFullArmed = failCountdown > 0;
}

UINT KernelWriteCount()
{
    return writesSeen;
}

int KernelFlush(int fd)
{
    ++flushesSeen;
    return realFlushes ? fsync(fd) : 0;
}

void KernelRealFlushes(BOOL on)
{
    realFlushes = on != 0;
}

UINT KernelFlushCount()
{
    return flushesSeen;
}

void KernelResetWriteSeam()
{
    failCountdown = 0;
    failShortBy = 0;
    diskFullArmed = diskFull = false;
    writesSeen = 0;
    realFlushes = false;
    flushesSeen = 0;
}

bool KernelWriteFaultDue()
{
    UINT shortBy = 0;
    return FaultDue(&shortBy);
}

// A write that a test fails: false when nothing is written, else the size cut short.
static bool CutForFault(size_t* size)
{
    UINT shortBy = 0;
    if (!FaultDue(&shortBy))
        return true;
    if (shortBy == 0)
        return false;
    *size = *size > shortBy ? *size - shortBy : 0;
    return true;
}

long KernelWriteAt(int fd, const void* data, size_t size, long long offset)
{
    if (size == 0)
        return 0;
    if (!CutForFault(&size))
        return -1;
    const char* p = static_cast<const char*>(data);
    size_t done = 0;
    while (done < size) {
        const ssize_t n = pwrite(fd, p + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return done ? static_cast<long>(done) : -1;
        }
        done += static_cast<size_t>(n);
    }
    return static_cast<long>(done);
}

bool KernelTruncateAt(int fd, long long length)
{
    // A full disk still lets a file shrink.
    struct stat st {};
    const bool shrinks = fstat(fd, &st) == 0 && length <= st.st_size;
    UINT shortBy = 0;
    if (FaultDue(&shortBy) && !(diskFull && shrinks))
        return false;
    return ftruncate(fd, static_cast<off_t>(length)) == 0;
}

long KernelCopyAt(int from, long long fromOffset, int to, long long toOffset, size_t size)
{
    if (size == 0)
        return 0;
    if (!CutForFault(&size))
        return -1;
    size_t done = 0;
    bool kernelCopy = true;
    char buffer[65536];
    while (done < size) {
        ssize_t n = -1;
        if (kernelCopy) {
            off_t in = static_cast<off_t>(fromOffset + done), out = static_cast<off_t>(toOffset + done);
            n = copy_file_range(from, &in, to, &out, size - done, 0);
            if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL)) {
                kernelCopy = false;   // not between these files: by read and write
                continue;
            }
        } else {
            n = pread(from, buffer, std::min(sizeof buffer, size - done), static_cast<off_t>(fromOffset + done));
            if (n > 0) {
                ssize_t written = 0;
                while (written < n) {
                    const ssize_t w = pwrite(to, buffer + written, size_t(n - written),
                                             static_cast<off_t>(toOffset + done + size_t(written)));
                    if (w < 0 && errno == EINTR)
                        continue;
                    if (w <= 0)
                        return done ? static_cast<long>(done) : -1;
                    written += w;
                }
            }
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return done ? static_cast<long>(done) : -1;
        if (n == 0)
            break;   // the end of the source
        done += static_cast<size_t>(n);
    }
    return static_cast<long>(done);
}
