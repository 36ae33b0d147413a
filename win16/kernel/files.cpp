// Files: OpenFile and the _l... calls on POSIX files. Every name goes to the disk through
// Win16HostFileName (filenames.cpp), and only regular files are opened.
// Reads are buffered like a C library's (a 4 KB read-ahead per handle); every write goes
// through the write seam and drops the read-ahead of every handle on the same file, so
// reads, seeks and writes stay coherent.
// The last two files opened for reading stay open after their handles are closed, so that a
// program reading the same file again and again (a pick every few minutes) reopens it with a
// stat of its name instead of an open, a stat and a close; it is opened afresh whenever the
// name no longer leads to the same unchanged file. The first 4 KB of such a file (its header)
// are kept with it when the file had not changed for a while before it was opened: any later
// change then shows in its status change time, so the kept bytes are used only while they are
// still what the file holds.
#include "win16/kernel/kernel_private.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <map>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr HFILE kFirstHandle = 5;   // 0 to 4 were the standard devices
constexpr size_t kReadAhead = 4096;

struct OpenedFile {
    int fd = -1;
    dev_t dev = 0;
    ino_t ino = 0;
    long long pos = 0;
    std::vector<char> buffer;   // the read-ahead: bytes [bufferStart, bufferStart + size)
    long long bufferStart = 0;
    std::vector<char> head;     // reads within the first 4 KB: bytes [0, size)
    // A file opened for reading keeps the size it had then for seeks from its end, until this
    // program writes to it (-1: ask the file system).
    long long knownSize = -1;
    // Opened for reading only and not locked: it may stay open after _lclose.
    bool keepable = false;
    std::string host;       // the name it was opened by, on the disk
    struct timespec changed {};   // its status change time at the open
    bool settled = false;         // unchanged for a while before the open
};

std::map<HFILE, OpenedFile> files;

// Files closed by the program but still open, the newest first.
struct KeptFile {
    std::string host;
    int fd = -1;
    dev_t dev = 0;
    ino_t ino = 0;
    struct timespec changed {};
    bool settled = false;
    std::vector<char> head;   // only when settled
};
constexpr size_t kKeptFiles = 2;
std::vector<KeptFile> kept;

// A change to a file sets its status change time from a clock that may lag by a tick; a
// file whose last change is older than this at its open changes that time with any later change.
constexpr long long kSettledNs = 100'000'000;

bool Settled(const struct timespec& changed)
{
    struct timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    const long long age = (static_cast<long long>(now.tv_sec) - changed.tv_sec) * 1'000'000'000LL
                        + (now.tv_nsec - changed.tv_nsec);
    return age >= kSettledNs;
}

// The last close of a file that is in no folder any more frees its space, which for a large
// file can take a tenth of a second (a replaced quote file): that close goes on beside the
// program, after the lock has gone as a close would take it.
int CloseDescriptor(int fd)
{
    constexpr off_t kLargeFile = 1 << 20;
    struct stat st {};
    if (fstat(fd, &st) == 0 && st.st_nlink == 0 && st.st_size >= kLargeFile) {
        flock(fd, LOCK_UN);
        try {
            std::thread([fd] { close(fd); }).detach();
            return 0;
        } catch (...) {
        }
    }
    return close(fd);
}

void DropKept(size_t i)
{
    CloseDescriptor(kept[i].fd);
    kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(i));
}

// Whatever is kept under the name goes, so that a removed or replaced file's space is freed.
void ForgetKept(const std::string& host)
{
    for (size_t i = kept.size(); i-- > 0;)
        if (kept[i].host == host)
            DropKept(i);
}

// A kept file for reading the file the name leads to, when that is the same file and neither
// it nor its permissions changed since it was opened (*st then its status); fd -1 for none.
KeptFile TakeKept(const std::string& host, struct stat* st)
{
    for (size_t i = 0; i < kept.size(); ++i) {
        if (kept[i].host != host)
            continue;
        KeptFile k = std::move(kept[i]);
        kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(i));
        if (stat(host.c_str(), st) == 0 && st->st_dev == k.dev && st->st_ino == k.ino
            && st->st_ctim.tv_sec == k.changed.tv_sec && st->st_ctim.tv_nsec == k.changed.tv_nsec)
            return k;
        CloseDescriptor(k.fd);
        return KeptFile {};
    }
    return KeptFile {};
}

void Keep(OpenedFile& f)
{
    ForgetKept(f.host);
    KeptFile k {f.host, f.fd, f.dev, f.ino, f.changed, f.settled, {}};
    if (f.settled)
        k.head = std::move(f.head);
    kept.insert(kept.begin(), std::move(k));
    while (kept.size() > kKeptFiles)
        DropKept(kept.size() - 1);
}

OpenedFile* Find(HFILE h)
{
    auto it = files.find(h);
    return it == files.end() ? nullptr : &it->second;
}

// The DOS error numbers that OFSTRUCT.nErrCode reports.
UINT DosError(int err, const char* path)
{
    switch (err) {
    case ENOENT: {
        // A missing folder is "path not found", a missing file in an existing one "file not found".
        std::string dir = Win16HostFileName(path);
        const size_t slash = dir.rfind('/');
        dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : dir.substr(0, slash));
        struct stat st {};
        return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? 2 : 3;
    }
    case ENOTDIR:
    case ENAMETOOLONG: return 3;
    case EMFILE:
    case ENFILE: return 4;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case WIN16_FILE_NOT_REGULAR:
    case WIN16_FILE_READ_ONLY:
    case WIN16_FILE_FOLDER_READ_ONLY: return 5;
    case ENOSPC:
    case EDQUOT: return 39;
    case EEXIST: return 80;
    default: return 31;   // general failure
    }
}

// Opens a regular file only, and never waits doing so: a FIFO, a device or a folder under the
// name is refused (*err WIN16_FILE_NOT_REGULAR, or EISDIR) before anything is read or written.
// The descriptor blocks as usual once the file is known to be a plain file.
int OpenRegularFile(const std::string& host, int flags, mode_t mode, struct stat* st, int* err)
{
    const int fd = open(host.c_str(), flags | O_CLOEXEC | O_NONBLOCK, mode);
    if (fd < 0) {
        // A FIFO opened for writing without a reader, a device without its driver.
        *err = (errno == ENXIO || errno == ENODEV) ? WIN16_FILE_NOT_REGULAR : errno;
        return -1;
    }
    if (fstat(fd, st) != 0 || !S_ISREG(st->st_mode)) {
        *err = S_ISDIR(st->st_mode) ? EISDIR : WIN16_FILE_NOT_REGULAR;
        close(fd);
        return -1;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// The lowest handle number not in use; HFILE_ERROR when the table is full.
HFILE FreeHandle()
{
    HFILE h = kFirstHandle;
    while (files.count(h))
        ++h;
    return h < kFirstHandle ? HFILE_ERROR : h;
}

// Opens and registers a program's name; HFILE_ERROR with *err set on failure.
HFILE Open(const char* path, int flags, mode_t mode, int* err)
{
    if (!path || !*path) {
        *err = ENOENT;
        KernelSetFileError(ENOENT);
        return HFILE_ERROR;
    }
    const std::string host = Win16HostFileName(path);
    const bool readOnly = (flags & O_ACCMODE) == O_RDONLY && !(flags & (O_CREAT | O_TRUNC));
    struct stat st {};
    KeptFile reopened = readOnly ? TakeKept(host, &st) : KeptFile {};
    int fd = reopened.fd;
    if (fd < 0) {
        fd = OpenRegularFile(host, flags, mode, &st, err);
        if (fd < 0 && *err == ENOENT && !(flags & O_CREAT) && KernelSeedProgramFile(host.c_str()))
            fd = OpenRegularFile(host, flags, mode, &st, err);
        // A run for a script reads the installed data where the user has no copy yet.
        if (fd < 0 && *err == ENOENT && readOnly && Win16IsScriptRun()) {
            const std::string installed = KernelInstalledSourceOf(host.c_str());
            int installedErr = 0;
            const int installedFd = installed.empty() ? -1 : OpenRegularFile(installed, flags, mode, &st, &installedErr);
            if (installedFd >= 0)
                fd = installedFd;
        }
        if (fd < 0) {
            KernelSetFileError(*err);
            return HFILE_ERROR;
        }
    }
    const HFILE h = FreeHandle();
    if (h == HFILE_ERROR) {
        close(fd);
        *err = EMFILE;
        KernelSetFileError(EMFILE);
        return HFILE_ERROR;
    }
    OpenedFile f;
    f.fd = fd;
    f.dev = st.st_dev;
    f.ino = st.st_ino;
    if ((flags & O_ACCMODE) == O_RDONLY)
        f.knownSize = st.st_size;
    if (readOnly) {
        f.keepable = true;
        f.host = host;
        f.changed = st.st_ctim;
        f.settled = reopened.fd >= 0 ? reopened.settled : Settled(st.st_ctim);
        f.head = std::move(reopened.head);
    }
    files.emplace(h, std::move(f));
    return h;
}

int AccessFlags(UINT mode)
{
    switch (mode & 3) {
    case OF_WRITE: return O_WRONLY;
    case OF_READWRITE: return O_RDWR;
    default: return O_RDONLY;
    }
}

// What the file holds changed: every handle on it, and the file kept, forget what they read.
void Invalidate(const OpenedFile& changed)
{
    for (auto& [h, f] : files)
        if (f.dev == changed.dev && f.ino == changed.ino) {
            f.buffer.clear();
            f.head.clear();
            f.knownSize = -1;
        }
    for (KeptFile& k : kept)
        if (k.dev == changed.dev && k.ino == changed.ino)
            k.head.clear();
}

void QualifiedName(const char* name, char* out, size_t size)
{
    std::string full = name ? name : "";
    if (!full.empty() && full[0] != '/') {
        char cwd[4096];
        if (getcwd(cwd, sizeof cwd))
            full = Win16ProgramFileName(cwd) + "/" + full;
    }
    const size_t n = std::min(full.size(), size - 1);
    memcpy(out, full.data(), n);
    out[n] = 0;
}

} // namespace

void KernelForgetKeptFile(const std::string& host)
{
    ForgetKept(host);
}

HFILE KernelAdoptDescriptor(int fd)
{
    struct stat st {};
    const HFILE h = FreeHandle();
    if (h == HFILE_ERROR || fstat(fd, &st) != 0) {
        KernelSetFileError(h == HFILE_ERROR ? EMFILE : errno);
        return HFILE_ERROR;
    }
    OpenedFile f;
    f.fd = fd;
    f.dev = st.st_dev;
    f.ino = st.st_ino;
    files.emplace(h, std::move(f));
    return h;
}

int KernelDescriptorOf(HFILE h)
{
    const OpenedFile* f = Find(h);
    return f ? f->fd : -1;
}

void KernelFileChanged(const std::string& host, dev_t dev, ino_t ino)
{
    ForgetKept(host);
    OpenedFile changed;
    changed.dev = dev;
    changed.ino = ino;
    Invalidate(changed);
}

// OF_DELETE and OF_EXIST return 1 on success (no handle stays open); OF_PARSE returns 0
// and only fills the structure. szPathName receives the name, qualified with the current
// folder when it is relative.
HFILE OpenFile(LPCSTR fileName, OFSTRUCT* ofs, UINT style)
{
    OFSTRUCT scratch {};
    if (!ofs)
        ofs = &scratch;
    std::string name = (style & OF_REOPEN) ? std::string(ofs->szPathName) : std::string(fileName ? fileName : "");
    ofs->cBytes = static_cast<BYTE>(std::min<size_t>(sizeof(OFSTRUCT), 255));
    ofs->fFixedDisk = 1;
    ofs->nErrCode = 0;
    QualifiedName(name.c_str(), ofs->szPathName, sizeof ofs->szPathName);
    if (style & OF_PARSE)
        return 0;

    if (name.empty()) {
        ofs->nErrCode = 2;
        return HFILE_ERROR;
    }
    if (style & OF_DELETE) {
        const std::string host = Win16HostFileName(name.c_str());
        ForgetKept(host);
        if (unlink(host.c_str()) != 0) {
            ofs->nErrCode = DosError(errno, name.c_str());
            return HFILE_ERROR;
        }
        return 1;
    }
    int err = 0;
    HFILE h;
    if (style & OF_CREATE)
        h = Open(name.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0666, &err);
    else
        h = Open(name.c_str(), AccessFlags(style), 0, &err);
    if (h == HFILE_ERROR) {
        ofs->nErrCode = DosError(err, name.c_str());
        return HFILE_ERROR;
    }
    if (style & OF_EXIST) {
        _lclose(h);
        return 1;
    }
    return h;
}

HFILE _lopen(LPCSTR path, INT16 readWrite)
{
    int err = 0;
    return Open(path, AccessFlags(static_cast<UINT>(readWrite)), 0, &err);
}

// Attribute 1 (read-only) creates a file that later opens for reading only; this handle
// may still write it, as it could on the platform.
HFILE _lcreat(LPCSTR path, INT16 attribute)
{
    int err = 0;
    return Open(path, O_RDWR | O_CREAT | O_TRUNC, (attribute & 1) ? 0444 : 0666, &err);
}

HFILE _lclose(HFILE h)
{
    auto it = files.find(h);
    if (it == files.end())
        return HFILE_ERROR;
    int rc = 0;
    if (it->second.keepable)
        Keep(it->second);
    else
        rc = CloseDescriptor(it->second.fd);
    files.erase(it);
    return rc == 0 ? 0 : HFILE_ERROR;
}

// _lread and _hread: through the read-ahead, a large read straight from the file.
static long ReadHandle(HFILE h, void* buffer, size_t bytes)
{
    OpenedFile* f = Find(h);
    if (!f || (!buffer && bytes))
        return -1;
    char* out = static_cast<char*>(buffer);
    size_t total = 0;
    while (total < bytes) {
        if (f->pos < static_cast<long long>(f->head.size())) {
            const size_t n = std::min<size_t>(bytes - total, f->head.size() - static_cast<size_t>(f->pos));
            memcpy(out + total, f->head.data() + f->pos, n);
            total += n;
            f->pos += static_cast<long long>(n);
            continue;
        }
        const long long offsetInBuffer = f->pos - f->bufferStart;
        if (!f->buffer.empty() && offsetInBuffer >= 0 && offsetInBuffer < static_cast<long long>(f->buffer.size())) {
            const size_t n = std::min<size_t>(bytes - total, f->buffer.size() - static_cast<size_t>(offsetInBuffer));
            memcpy(out + total, f->buffer.data() + offsetInBuffer, n);
            total += static_cast<size_t>(n);
            f->pos += static_cast<long long>(n);
            continue;
        }
        const size_t want = bytes - total;
        if (want >= kReadAhead) {   // a large read goes straight to the file
            const ssize_t n = pread(f->fd, out + total, want, static_cast<off_t>(f->pos));
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return -1;
            }
            if (n == 0)
                break;
            total += static_cast<size_t>(n);
            f->pos += n;
            continue;
        }
        if (f->settled && f->pos < static_cast<long long>(kReadAhead) && f->head.empty()) {
            // The header: read from the start, to be kept with the file.
            f->head.resize(kReadAhead);
            const ssize_t n = pread(f->fd, f->head.data(), kReadAhead, 0);
            f->head.resize(n > 0 ? static_cast<size_t>(n) : 0);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return -1;
            if (f->pos < n)
                continue;
        }
        f->buffer.resize(kReadAhead);
        const ssize_t n = pread(f->fd, f->buffer.data(), kReadAhead, static_cast<off_t>(f->pos));
        if (n <= 0) {
            f->buffer.clear();
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return -1;
            break;
        }
        f->buffer.resize(static_cast<size_t>(n));
        f->bufferStart = f->pos;
    }
    return static_cast<long>(total);
}

UINT _lread(HFILE h, void* buffer, UINT bytes)
{
    const long n = ReadHandle(h, buffer, bytes);
    return n < 0 ? static_cast<UINT>(-1) : static_cast<UINT>(n);
}

// The same for more than 64 KB at a time.
LONG _hread(HFILE h, void* buffer, LONG bytes)
{
    if (bytes < 0)
        return -1;
    return static_cast<LONG>(ReadHandle(h, buffer, static_cast<size_t>(bytes)));
}

// Writing 0 bytes cuts the file at the current position.
UINT _lwrite(HFILE h, const void* buffer, UINT bytes)
{
    OpenedFile* f = Find(h);
    if (!f || (!buffer && bytes))
        return static_cast<UINT>(-1);
    Invalidate(*f);
    if (bytes == 0) {
        if (KernelTruncateAt(f->fd, f->pos))
            return 0;
        KernelSetFileError(errno);
        return static_cast<UINT>(-1);
    }
    const long n = KernelWriteAt(f->fd, buffer, bytes, f->pos);
    if (n < 0) {
        KernelSetFileError(errno);
        return static_cast<UINT>(-1);
    }
    if (static_cast<UINT>(n) < bytes)
        KernelSetFileError(errno ? errno : ENOSPC);
    f->pos += n;
    return static_cast<UINT>(n);
}

LONG _llseek(HFILE h, LONG offset, INT16 origin)
{
    OpenedFile* f = Find(h);
    if (!f)
        return -1;
    long long base = 0;
    switch (origin) {
    case 0: base = 0; break;
    case 1: base = f->pos; break;
    case 2: {
        if (f->knownSize >= 0) {
            base = f->knownSize;
            break;
        }
        struct stat st {};
        if (fstat(f->fd, &st) != 0)
            return -1;
        base = st.st_size;
        break;
    }
    default: return -1;
    }
    const long long target = base + offset;
    if (target < 0 || target > INT32_MAX)
        return -1;
    f->pos = target;
    return static_cast<LONG>(target);
}

INT16 KernelOpenFileCount() { return static_cast<INT16>(files.size()); }

void KernelResetFiles()
{
    for (auto& [h, f] : files)
        close(f.fd);
    files.clear();
    while (!kept.empty())
        DropKept(0);
}

// Up to bytes from the position of one file to the position of another, in the kernel where
// it can; both positions move on by the bytes copied. One write of the write seam.
LONG _lcopy(HFILE from, HFILE to, LONG bytes)
{
    OpenedFile* source = Find(from);
    OpenedFile* target = Find(to);
    if (!source || !target || bytes < 0)
        return -1;
    Invalidate(*target);
    const long n = KernelCopyAt(source->fd, source->pos, target->fd, target->pos, static_cast<size_t>(bytes));
    if (n < 0)
        return -1;
    // A copy is as a rule flushed next: the disk starts on it now, while the next chunk is copied.
    if (n > 0)
        sync_file_range(target->fd, static_cast<off_t>(target->pos), static_cast<off_t>(n), SYNC_FILE_RANGE_WRITE);
    source->pos += n;
    target->pos += n;
    return static_cast<LONG>(n);
}

// Everything written through the handle reaches the disk before this returns.
HFILE _lcommit(HFILE h)
{
    OpenedFile* f = Find(h);
    if (!f)
        return HFILE_ERROR;
    if (KernelWriteFaultDue() || KernelFlush(f->fd) != 0) {
        KernelSetFileError(errno);
        return HFILE_ERROR;
    }
    return 0;
}

// The file from takes the name to, replacing the file of that name in one step: whoever
// opens to afterwards gets the old file or the new one, never a mix. The folder is flushed
// so that the new name survives a power cut.
HFILE _lrename(LPCSTR from, LPCSTR to)
{
    if (!from || !*from || !to || !*to)
        return HFILE_ERROR;
    if (KernelWriteFaultDue()) {
        KernelSetFileError(errno);
        return HFILE_ERROR;
    }
    const std::string hostFrom = Win16HostFileName(from), hostTo = Win16HostFileName(to);
    ForgetKept(hostFrom);
    ForgetKept(hostTo);
    if (rename(hostFrom.c_str(), hostTo.c_str()) != 0) {
        KernelSetFileError(errno);
        return HFILE_ERROR;
    }
    std::string folder = hostTo;
    const size_t slash = folder.rfind('/');
    folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : folder.substr(0, slash));
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        KernelFlush(fd);
        close(fd);
    }
    return 0;
}

// Opens an existing file and holds it for this program alone among those that open it so,
// until it is closed: waits while another holds it, and when that one replaced the file
// under the name meanwhile, holds the new file instead.
HFILE _lopenlocked(LPCSTR path, INT16 readWrite)
{
    for (;;) {
        int err = 0;
        const HFILE h = Open(path, AccessFlags(static_cast<UINT>(readWrite)), 0, &err);
        if (h == HFILE_ERROR)
            return HFILE_ERROR;
        OpenedFile* f = Find(h);
        f->keepable = false;   // the lock goes with the descriptor
        int rc;
        do
            rc = flock(f->fd, LOCK_EX);
        while (rc != 0 && errno == EINTR);
        struct stat now {};
        if (rc != 0) {
            _lclose(h);
            return HFILE_ERROR;
        }
        if (stat(Win16HostFileName(path).c_str(), &now) == 0 && now.st_dev == f->dev && now.st_ino == f->ino)
            return h;
        _lclose(h);   // replaced while we waited: the lock is on a file no longer named so
    }
}
