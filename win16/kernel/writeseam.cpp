// The write seam: every change to a file's contents passes here, and a test can make the
// nth one from now fail outright or come up short. Atomic saves (temporary file in the
// same folder, then rename) are built on it.
#include "win16/kernel/kernel_private.h"
#include "win16/win16test.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

INT16 failCountdown = 0;   // 0: no failure armed
UINT failShortBy = 0;
bool diskFullArmed = false;   // the armed failure is a full disk
bool diskFull = false;        // every write fails for want of room
UINT writesSeen = 0;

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

void Win16TestFailWrite(INT16 nth, UINT shortBy)
{
    failCountdown = nth > 0 ? nth : 0;
    failShortBy = failCountdown ? shortBy : 0;
    diskFullArmed = diskFull = false;
}

void Win16TestFillDisk(INT16 nth)
{
    Win16TestFailWrite(nth);
    diskFullArmed = failCountdown > 0;
}

UINT Win16TestWriteCount()
{
    return writesSeen;
}

void KernelResetWriteSeam()
{
    failCountdown = 0;
    failShortBy = 0;
    diskFullArmed = diskFull = false;
    writesSeen = 0;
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

namespace {

constexpr char kTempLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// A name of our own temporary files for `base`: base, a dot and six letters or digits.
bool IsTempNameOf(const char* name, const std::string& base)
{
    const size_t n = base.size();
    if (strncmp(name, base.c_str(), n) != 0 || name[n] != '.' || strlen(name) != n + 7)
        return false;
    for (size_t i = n + 1; i < n + 7; ++i)
        if (!strchr(kTempLetters, name[i]))
            return false;
    return true;
}

// A save that was killed leaves its temporary file behind. Every save holds a lock on its own
// temporary file until it has renamed it, so one that can be locked belongs to no running
// save (of this copy or another) and is removed.
void RemoveLeftoverTemps(const std::string& path)
{
    const size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    DIR* d = opendir(dir.c_str());
    if (!d)
        return;
    while (const dirent* entry = readdir(d)) {
        if (!IsTempNameOf(entry->d_name, base))
            continue;
        const std::string temp = dir + "/" + entry->d_name;
        const int fd = open(temp.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0)
            continue;
        struct stat held {}, named {};
        if (flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, &held) == 0 && S_ISREG(held.st_mode)
            && lstat(temp.c_str(), &named) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino)
            unlink(temp.c_str());
        close(fd);
    }
    closedir(d);
}

// A new temporary file beside `path`, locked; -1 when none can be made.
int CreateLockedTemp(const std::string& path, std::string* temp)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        *temp = path + ".XXXXXX";
        const int fd = mkostemp(temp->data(), O_CLOEXEC);
        if (fd < 0)
            return -1;
        // A clean-up running at this moment may have taken the file for a leftover.
        struct stat st {};
        if (flock(fd, LOCK_EX) == 0 && fstat(fd, &st) == 0 && st.st_nlink > 0)
            return fd;
        close(fd);
    }
    return -1;
}

} // namespace

bool Win16WriteFileAtomic(const char* path, const char* data, size_t size)
{
    if (!path || !*path)
        return false;
    RemoveLeftoverTemps(path);
    std::string temp;
    const int fd = CreateLockedTemp(path, &temp);
    if (fd < 0)
        return false;
    // The new file gets the old one's permissions, or the usual ones for a new file.
    struct stat old {};
    if (stat(path, &old) == 0) {
        fchmod(fd, old.st_mode & 07777);
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        fchmod(fd, 0666 & ~mask);
    }
    bool ok = true;
    constexpr size_t kChunk = 4096;
    for (size_t done = 0; ok && done < size; done += kChunk) {
        const size_t n = std::min(kChunk, size - done);
        ok = KernelWriteAt(fd, data + done, n, static_cast<long long>(done)) == static_cast<long>(n);
    }
    ok = ok && fsync(fd) == 0;
    // The lock is held until the rename is done; the data is on the disk by then.
    KernelForgetKeptFile(path);
    ok = ok && rename(temp.c_str(), path) == 0;
    if (!ok)
        unlink(temp.c_str());
    close(fd);
    return ok;
}
