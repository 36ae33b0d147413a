// The write seam: every change to a file's contents passes here, and a test can make the
// nth one from now fail outright or come up short. Atomic saves (temporary file in the
// same folder, then rename) are built on it.
#include "win16/kernel/kernel_private.h"
#include "win16/win16test.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

INT16 failCountdown = 0;   // 0: no failure armed
UINT failShortBy = 0;

// true when this write is the one to fail; *shortBy then tells how.
bool FaultDue(UINT* shortBy)
{
    if (failCountdown <= 0 || --failCountdown > 0)
        return false;
    *shortBy = failShortBy;
    failShortBy = 0;
    return true;
}

} // namespace

void Win16TestFailWrite(INT16 nth, UINT shortBy)
{
    failCountdown = nth > 0 ? nth : 0;
    failShortBy = failCountdown ? shortBy : 0;
}

void KernelResetWriteSeam()
{
    failCountdown = 0;
    failShortBy = 0;
}

long KernelWriteAt(int fd, const void* data, size_t size, long long offset)
{
    if (size == 0)
        return 0;
    UINT shortBy = 0;
    if (FaultDue(&shortBy)) {
        if (shortBy == 0) {
            errno = EIO;
            return -1;
        }
        size = size > shortBy ? size - shortBy : 0;
    }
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
    UINT shortBy = 0;
    if (FaultDue(&shortBy)) {
        errno = EIO;
        return false;
    }
    return ftruncate(fd, static_cast<off_t>(length)) == 0;
}

bool Win16WriteFileAtomic(const char* path, const char* data, size_t size)
{
    if (!path || !*path)
        return false;
    std::string temp = std::string(path) + ".XXXXXX";
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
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
    ok = close(fd) == 0 && ok;
    ok = ok && rename(temp.c_str(), path) == 0;
    if (!ok)
        unlink(temp.c_str());
    return ok;
}
