// The file service: a user's file replaced so that after a crash at any moment it holds the
// old content or the new, never a mix, and keeps what the user set on it (the link that leads
// to it, its mode, owner, group and extended attributes, its other hard links).
// The usual way is a new file beside the target, flushed and renamed over it. Where a rename
// would lose something (the folder cannot be written, other hard links, an owner that cannot
// be kept) the new content is written into the file itself, after a complete copy of the old
// content has been flushed; the copy goes only once the new content is on the disk.
// Every write, flush and rename passes the write seam, so tests can fail each step.
#include "win16/kernel/kernel_private.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace {

int lastError = 0;
std::string lastKeptCopy;   // a copy of the old content left by the last failure, on the disk
int failTempError = 0;      // test seams
int failChownError = 0;

struct Replacement {
    std::string target;   // the file replaced, links resolved, on the disk
    std::string temp;     // the new content's file beside it; "" when it lies elsewhere, unnamed
};
std::map<HFILE, Replacement> replacements;

// Temporary files beside a target are named ".<name>.w16-new-XXXXXX": a form of the layer's
// own, so that a leftover of a killed save is known for what it is. Long names are cut.
constexpr char kNewMark[] = ".w16-new-";
constexpr char kKeptMark[] = ".kept-";
constexpr size_t kNamePart = 200;
constexpr char kUniqueLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr size_t kChunk = 4096;

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

std::string NameOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string TempNamePrefix(const std::string& target)
{
    return "." + NameOf(target).substr(0, kNamePart) + kNewMark;
}

HFILE Failed(int error)
{
    KernelSetFileError(error);
    return HFILE_ERROR;
}

// The file a name leads to: symlinks followed, relative ones from the link's folder. The name
// returned may not exist yet (a new file, or a link to a file still to be made); "" on failure.
std::string ResolveLinks(std::string name, int* error)
{
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (lstat(name.c_str(), &st) != 0) {
            if (errno == ENOENT)
                return name;
            *error = errno;
            return std::string();
        }
        if (!S_ISLNK(st.st_mode))
            return name;
        char link[PATH_MAX];
        const ssize_t n = readlink(name.c_str(), link, sizeof link - 1);
        if (n < 0) {
            *error = errno;
            return std::string();
        }
        std::string next(link, static_cast<size_t>(n));
        name = next[0] == '/' ? next : FolderOf(name) + "/" + next;
    }
    *error = ELOOP;
    return std::string();
}

// Write permission on the file itself. A file without any write bit is read-only for
// everyone, the superuser too: the user made it so.
bool MayWrite(const std::string& target, const struct stat& st, int* error)
{
    if ((st.st_mode & 0222) == 0) {
        *error = WIN16_FILE_READ_ONLY;
        return false;
    }
    if (faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
        *error = (errno == EACCES || errno == EPERM) ? WIN16_FILE_READ_ONLY : errno;
        return false;
    }
    return true;
}

bool IsLeftoverName(const char* entry, const std::string& prefix)
{
    if (strncmp(entry, prefix.c_str(), prefix.size()) != 0 || strlen(entry) != prefix.size() + 6)
        return false;
    for (size_t i = prefix.size(); entry[i]; ++i)
        if (!strchr(kUniqueLetters, entry[i]))
            return false;
    return true;
}

// A save that was killed leaves its temporary file behind. Every save holds a lock on its own
// until it has renamed it, so one of the service's names that can be locked belongs to no
// running save (of this copy or another) and goes. No other file is ever touched.
void RemoveLeftovers(const std::string& target)
{
    const std::string folder = FolderOf(target), prefix = TempNamePrefix(target);
    DIR* d = opendir(folder.c_str());
    if (!d)
        return;
    while (const dirent* entry = readdir(d)) {
        if (!IsLeftoverName(entry->d_name, prefix))
            continue;
        const std::string temp = folder + "/" + entry->d_name;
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

// A new file of a unique name "<prefix>XXXXXX" (readable by its owner alone); -1 and *error.
int CreateUnique(const std::string& prefix, std::string* name, int* error)
{
    if (failTempError) {
        *error = failTempError;
        return -1;
    }
    *name = prefix + "XXXXXX";
    const int fd = mkostemp(name->data(), O_CLOEXEC);
    if (fd < 0)
        *error = errno;
    return fd;
}

// The new content's file beside the target, locked against the clean-up of other saves.
int CreateTempBeside(const std::string& target, std::string* temp, int* error)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int fd = CreateUnique(FolderOf(target) + "/" + TempNamePrefix(target), temp, error);
        if (fd < 0)
            return -1;
        // A clean-up running at this moment may have taken the file for a leftover.
        struct stat st {};
        if (flock(fd, LOCK_EX) == 0 && fstat(fd, &st) == 0 && st.st_nlink > 0)
            return fd;
        close(fd);
    }
    *error = EAGAIN;
    return -1;
}

// For a file whose folder cannot be written: the new content in a file of no name, in the
// temporary folder (or the Windows directory), gone by itself whatever happens.
int CreateUnnamedTemp(int* error)
{
    std::vector<std::string> folders;
    if (const char* tmp = getenv("TMPDIR"); tmp && *tmp)
        folders.push_back(tmp);
    folders.push_back("/tmp");
    folders.push_back(KernelWindowsDirectory());
    *error = ENOENT;
    for (const std::string& folder : folders) {
        int fd = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (fd >= 0)
            return fd;
        std::string name = folder + "/.w16-new-XXXXXX";
        fd = mkostemp(name.data(), O_CLOEXEC);
        if (fd >= 0) {
            unlink(name.c_str());
            return fd;
        }
        *error = errno;
    }
    return -1;
}

void FlushFolder(const std::string& path)
{
    const int fd = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        KernelFlush(fd);
        close(fd);
    }
}

// A flush of the write seam: false, with *error, when it fails.
bool Flush(int fd, int* error)
{
    if (KernelWriteFaultDue() || KernelFlush(fd) != 0) {
        *error = errno;
        return false;
    }
    return true;
}

// Extended attributes (ACLs among them) of the target onto the new file; those the file
// system or the user cannot set are left out.
void CopyAttributes(const std::string& target, int fd)
{
    const ssize_t size = listxattr(target.c_str(), nullptr, 0);
    if (size <= 0)
        return;
    std::vector<char> names(static_cast<size_t>(size));
    const ssize_t got = listxattr(target.c_str(), names.data(), names.size());
    for (ssize_t i = 0; i < got; i += static_cast<ssize_t>(strlen(names.data() + i)) + 1) {
        const char* name = names.data() + i;
        const ssize_t n = getxattr(target.c_str(), name, nullptr, 0);
        if (n < 0)
            continue;
        std::vector<char> value(static_cast<size_t>(n) + 1);
        const ssize_t v = getxattr(target.c_str(), name, value.data(), value.size());
        if (v >= 0)
            fsetxattr(fd, name, value.data(), static_cast<size_t>(v), 0);
    }
}

// The target's owner, group, attributes and mode onto the new file; false when the owner or
// group cannot be kept (then a rename would change them).
bool CarryOver(const std::string& target, const struct stat& st, int fd)
{
    struct stat mine {};
    if (fstat(fd, &mine) != 0)
        return false;
    if (mine.st_uid != st.st_uid || mine.st_gid != st.st_gid) {
        if (failChownError) {
            errno = failChownError;
            return false;
        }
        if (fchown(fd, st.st_uid, st.st_gid) != 0)
            return false;
    }
    CopyAttributes(target, fd);
    return fchmod(fd, st.st_mode & 07777) == 0;   // after the owner: a change of owner clears set-id bits
}

void SetNewFileMode(int fd)
{
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
}

// dst's whole content made src's first size bytes, and flushed. *touched tells whether dst
// was changed at all.
bool Overwrite(int dst, int src, long long size, int* error, bool* touched)
{
    errno = 0;
    const long copied = KernelCopyAt(src, 0, dst, 0, static_cast<size_t>(size));
    *touched = copied > 0;
    if (copied != static_cast<long>(size)) {
        *error = errno ? errno : EIO;
        return false;
    }
    *touched = true;
    if (!KernelTruncateAt(dst, size)) {
        *error = errno;
        return false;
    }
    return Flush(dst, error);
}

// A complete, flushed copy of the old content: beside the target, or in the Windows directory
// when its folder cannot be written. -1 with *error when none can be made.
int KeepCopy(const std::string& target, int targetFd, long long size, std::string* copy, int* error)
{
    const std::string name = NameOf(target).substr(0, kNamePart) + kKeptMark;
    int fd = CreateUnique(FolderOf(target) + "/" + name, copy, error);
    if (fd < 0 && (*error == EACCES || *error == EPERM || *error == EROFS)) {
        const std::string own = KernelWindowsDirectory();
        mkdir(own.c_str(), 0700);
        const int seam = failTempError;   // the seam stands for the target's folder only
        failTempError = 0;
        fd = CreateUnique(own + "/" + name, copy, error);
        failTempError = seam;
    }
    if (fd < 0)
        return -1;
    errno = 0;
    if (KernelCopyAt(targetFd, 0, fd, 0, static_cast<size_t>(size)) != static_cast<long>(size) || !Flush(fd, error)) {
        if (*error == 0)
            *error = errno ? errno : EIO;
        close(fd);
        unlink(copy->c_str());
        return -1;
    }
    FlushFolder(*copy);
    return fd;
}

// Writes the new content into the target itself, after a complete copy of the old one. When
// the write fails the old content is put back; when even that fails the copy stays, named.
bool WriteInPlace(const std::string& target, int newFd, int* error, std::string* keptCopy)
{
    struct stat fresh {}, now {};
    if (!Flush(newFd, error) || fstat(newFd, &fresh) != 0)
        return false;
    const int fd = open(target.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0 || fstat(fd, &now) != 0 || !S_ISREG(now.st_mode)) {
        *error = fd < 0 ? errno : WIN16_FILE_NOT_REGULAR;
        if (fd >= 0)
            close(fd);
        return false;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::string copy;
    const int copyFd = KeepCopy(target, fd, now.st_size, &copy, error);
    if (copyFd < 0) {
        close(fd);
        return false;
    }
    bool touched = false;
    const bool ok = Overwrite(fd, newFd, fresh.st_size, error, &touched);
    int ignored = 0;
    if (ok || !touched || Overwrite(fd, copyFd, now.st_size, &ignored, &touched))
        unlink(copy.c_str());
    else
        *keptCopy = copy;
    KernelFileChanged(target, now.st_dev, now.st_ino);
    close(copyFd);
    close(fd);
    return ok;
}

// The new file takes the target's name in one step.
bool RenameOver(int fd, const std::string& temp, const std::string& target, int* error)
{
    if (!Flush(fd, error))
        return false;
    KernelForgetKeptFile(target);
    if (KernelWriteFaultDue() || rename(temp.c_str(), target.c_str()) != 0) {
        *error = errno;
        return false;
    }
    FlushFolder(target);
    return true;
}

HFILE BeginReplaceHost(const std::string& name)
{
    if (name.empty())
        return Failed(ENOENT);
    int error = 0;
    Replacement r;
    r.target = ResolveLinks(name, &error);
    if (r.target.empty())
        return Failed(error);
    struct stat st {};
    const bool exists = stat(r.target.c_str(), &st) == 0;
    if (!exists && errno != ENOENT)
        return Failed(errno);
    if (exists && !S_ISREG(st.st_mode))
        return Failed(S_ISDIR(st.st_mode) ? EISDIR : WIN16_FILE_NOT_REGULAR);
    if (exists && !MayWrite(r.target, st, &error))
        return Failed(error);
    RemoveLeftovers(r.target);
    int fd = CreateTempBeside(r.target, &r.temp, &error);
    if (fd < 0) {
        const bool folderLocked = error == EACCES || error == EPERM;
        if (!exists)
            return Failed(folderLocked ? WIN16_FILE_FOLDER_READ_ONLY : error);
        if (!folderLocked)
            return Failed(error);
        r.temp.clear();   // written in place at the commit
        fd = CreateUnnamedTemp(&error);
        if (fd < 0)
            return Failed(error);
    }
    const HFILE h = KernelAdoptDescriptor(fd);
    if (h == HFILE_ERROR) {
        close(fd);
        if (!r.temp.empty())
            unlink(r.temp.c_str());
        return HFILE_ERROR;
    }
    replacements[h] = std::move(r);
    return h;
}

// The new content put in place, by a rename where one keeps everything, else in place.
bool CommitReplacement(const Replacement& r, int fd, int* error, std::string* keptCopy)
{
    struct stat st {};
    const bool exists = stat(r.target.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) {   // changed under us since the begin
        *error = WIN16_FILE_NOT_REGULAR;
        return false;
    }
    if (r.temp.empty())
        return WriteInPlace(r.target, fd, error, keptCopy);
    if (!exists) {
        SetNewFileMode(fd);
        return RenameOver(fd, r.temp, r.target, error);
    }
    if (st.st_nlink > 1 || !CarryOver(r.target, st, fd))
        return WriteInPlace(r.target, fd, error, keptCopy);
    if (RenameOver(fd, r.temp, r.target, error))
        return true;
    // A folder that lets this user write files but not replace them (a sticky one).
    if (*error == EACCES || *error == EPERM)
        return WriteInPlace(r.target, fd, error, keptCopy);
    return false;
}

bool SaveBytes(HFILE h, const char* data, size_t size)
{
    if (h == HFILE_ERROR)
        return false;
    for (size_t done = 0; done < size; done += kChunk) {
        const UINT n = static_cast<UINT>(std::min(kChunk, size - done));
        if (_lwrite(h, data + done, n) != n) {
            const int error = Win16GetFileError();
            Win16AbortReplace(h);
            KernelSetFileError(error);
            return false;
        }
    }
    return Win16CommitReplace(h);
}

struct ErrorText {
    int error;
    const char* text;
};

const ErrorText kErrorTexts[] = {
    {WIN16_FILE_NOT_REGULAR, "it is not a regular file"},
    {WIN16_FILE_READ_ONLY, "you may not write to it"},
    {WIN16_FILE_FOLDER_READ_ONLY, "the folder cannot be written"},
    {EACCES, "you do not have permission to use it"},
    {EPERM, "you do not have permission to use it"},
    {EISDIR, "it is a folder"},
    {ENOENT, "there is no such file or folder"},
    {ENOTDIR, "a part of its path is not a folder"},
    {ENAMETOOLONG, "the name is too long"},
    {ELOOP, "its links lead round in a circle"},
    {ENOSPC, "the disk is full"},
    {EDQUOT, "the disk quota is used up"},
    {EROFS, "the disk is read-only"},
    {EIO, "the disk reported an error"},
    {EFBIG, "the file is too large"},
    {EMFILE, "too many files are open"},
    {ENFILE, "too many files are open"},
    {ETXTBSY, "it is in use"},
    {EBUSY, "it is in use"},
    {EBADF, "it is not open"},
};

} // namespace

void KernelSetFileError(int error)
{
    lastError = error;
    lastKeptCopy.clear();
}

int Win16GetFileError(void) { return lastError; }

INT16 Win16FileErrorText(int error, LPSTR buffer, INT16 size)
{
    if (!buffer || size <= 0)
        return 0;
    std::string text;
    for (const ErrorText& e : kErrorTexts)
        if (e.error == error) {
            text = e.text;
            break;
        }
    if (text.empty())
        text = error ? strerror(error) : "no error was reported";
    if (error == lastError && !lastKeptCopy.empty())
        text += "; the old content is kept in " + Win16ProgramFileName(lastKeptCopy.c_str());
    const size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
    memcpy(buffer, text.data(), n);
    buffer[n] = 0;
    return static_cast<INT16>(n);
}

void Win16RemoveLeftovers(LPCSTR path)
{
    int error = 0;
    const std::string target = path && *path ? ResolveLinks(Win16HostFileName(path), &error) : std::string();
    if (!target.empty())
        RemoveLeftovers(target);
}

HFILE Win16BeginReplace(LPCSTR path)
{
    return BeginReplaceHost(path ? Win16HostFileName(path) : std::string());
}

BOOL Win16CommitReplace(HFILE hNew)
{
    auto it = replacements.find(hNew);
    const int fd = KernelDescriptorOf(hNew);
    if (it == replacements.end() || fd < 0) {
        if (it != replacements.end()) {
            if (!it->second.temp.empty())
                unlink(it->second.temp.c_str());
            replacements.erase(it);
        }
        KernelSetFileError(EBADF);
        return FALSE;
    }
    const Replacement r = std::move(it->second);
    replacements.erase(it);
    int error = 0;
    std::string keptCopy;
    const bool ok = CommitReplacement(r, fd, &error, &keptCopy);
    // A temporary file that was not renamed goes.
    struct stat st {};
    if (!r.temp.empty() && lstat(r.temp.c_str(), &st) == 0)
        unlink(r.temp.c_str());
    _lclose(hNew);
    if (ok)
        return TRUE;
    KernelSetFileError(error);
    lastKeptCopy = keptCopy;
    return FALSE;
}

void Win16AbortReplace(HFILE hNew)
{
    auto it = replacements.find(hNew);
    if (it == replacements.end())
        return;
    if (!it->second.temp.empty())
        unlink(it->second.temp.c_str());
    replacements.erase(it);
    _lclose(hNew);
}

BOOL Win16SaveFile(LPCSTR path, const void* data, UINT bytes)
{
    if (!data && bytes)
        return FALSE;
    return SaveBytes(Win16BeginReplace(path), static_cast<const char*>(data), bytes) ? TRUE : FALSE;
}

bool Win16WriteFileAtomic(const char* path, const char* data, size_t size)
{
    if (!data && size)
        return false;
    return SaveBytes(BeginReplaceHost(path ? path : ""), data, size);
}

void KernelFailTempFile(int error) { failTempError = error; }
void KernelFailChown(int error) { failChownError = error; }

void KernelResetReplace()
{
    for (auto& [h, r] : replacements)
        if (!r.temp.empty())
            unlink(r.temp.c_str());
    replacements.clear();
    lastError = 0;
    lastKeptCopy.clear();
    failTempError = failChownError = 0;
}
