// The registration database file: REG.DAT in the Windows directory, beside WIN.INI.
//
// It is text, one line per key, meant to be read (and mended) by a person:
//
//     WIN16REG 1
//     ; one key a line: path=value
//     PelmClass=Pelm Quote
//     PelmClass\protocol=
//     PelmClass\protocol\StdFileEditing=
//     PelmClass\protocol\StdFileEditing\server=/usr/bin/pelm
//     .PEL=PelmClass
//
// - The first line names the format and its version; a file without it is not a database.
// - A key line is the key's path from the root (names separated by '\'), '=', and the key's
//   value up to the end of the line. A key with no value ends at the '='. An empty path is
//   the root's own value. Parents come before their children, and subkeys in the order they
//   were created, which is the order RegEnumKey gives. A key whose parent has no line of its
//   own is created with an empty parent; a second line for a key sets its value again.
// - Lines end with LF (CR LF is read too); empty lines and lines that begin with ';' are
//   comments.
// - Text is Windows-1252, written byte for byte, except that control characters, DEL and
//   '%' are written %XX (two hex digits), and so are '=' and ';' in names.
// - Reading stops at the first line that breaks these rules; what came before it stands. A
//   key deeper than kRegistryMaxDepth names breaks them, and so do the bytes beyond
//   kRegistryMaxBytes (counted as the file would be written again: a line names every parent
//   it makes), so that no file makes reading or rewriting it endless.
// - The first change to a file that could not be read whole renames it beside itself
//   (REG.DAT.damaged, or with -2, -3, ... when that name is taken), says so on stderr, and
//   writes what could be read as the new REG.DAT.
//
// Readers take no lock: the file is only ever replaced whole, by rename. Writers hold an
// exclusive flock on REG.LCK (a file that is never replaced, unlike REG.DAT) from reading the
// file to renaming the new one over it, so that two programs writing at once both keep their
// change.
#include "win16/registry/registry_private.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <algorithm>
#include <filesystem>
#include <new>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char kSignature[] = "WIN16REG 1";
const char kComment[] = "; one key a line: path=value";

std::string WindowsDirectory()
{
    char small[1];
    const UINT needed = GetWindowsDirectory(small, sizeof small);
    std::string dir(needed, '\0');
    dir.resize(GetWindowsDirectory(dir.data(), needed));
    return dir;
}

std::string DatabasePath() { return WindowsDirectory() + "/REG.DAT"; }

bool NeedsEscape(unsigned char c, bool inName)
{
    return c < 0x20 || c == 0x7F || c == '%' || (inName && (c == '=' || c == ';'));
}

void AppendEscaped(std::string* out, const std::string& text, bool inName)
{
    static const char kHex[] = "0123456789ABCDEF";
    for (const char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (NeedsEscape(c, inName)) {
            *out += '%';
            *out += kHex[c >> 4];
            *out += kHex[c & 15];
        } else {
            *out += ch;
        }
    }
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// false for a broken %XX or a NUL, which no key or value can hold.
bool Unescape(const std::string& text, std::string* out)
{
    out->clear();
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%') {
            if (i + 2 >= text.size())
                return false;
            const int hi = HexDigit(text[i + 1]), lo = HexDigit(text[i + 2]);
            if (hi < 0 || lo < 0)
                return false;
            c = static_cast<char>(hi * 16 + lo);
            i += 2;
        }
        if (c == '\0')
            return false;
        *out += c;
    }
    return true;
}

// The name as the index knows it: compared without case, as lstrcmpi compares.
std::string Folded(const std::string& name)
{
    std::string folded = name;
    AnsiUpper(folded.data());
    return folded;
}

// One key line. *budget is what the database may still grow by, in the bytes of its file;
// false when the line breaks the rules or would pass the budget.
bool ParseLine(const std::string& line, RegNode* root, size_t* budget)
{
    const size_t eq = line.find('=');
    if (eq == std::string::npos)
        return false;
    std::string value;
    if (!Unescape(line.substr(eq + 1), &value))
        return false;
    const auto spend = [budget](size_t bytes) {
        if (bytes > *budget)
            return false;
        *budget -= bytes;
        return true;
    };
    RegNode* node = root;
    const std::string path = line.substr(0, eq);
    if (!path.empty()) {
        size_t start = 0;
        for (size_t depth = 1;; ++depth) {
            const size_t sep = path.find('\\', start);
            const size_t end = sep == std::string::npos ? path.size() : sep;
            std::string name;
            if (depth > kRegistryMaxDepth || !Unescape(path.substr(start, end - start), &name) || name.empty())
                return false;
            RegNode* child = RegistryChild(node, name);
            if (!child) {
                // Written again, the new key takes a line of its path, '=' and the line end.
                if (!spend(end + 2))
                    return false;
                child = RegistryAddChild(node, name);
            }
            node = child;
            if (sep == std::string::npos)
                break;
            start = sep + 1;
        }
    }
    if (!spend(line.size() - eq - 1))
        return false;
    node->value = value;
    return true;
}

void FormatKeys(const RegNode& node, const std::string& path, std::string* out)
{
    for (const RegNode& child : node.children) {
        std::string childPath = path;
        if (!childPath.empty())
            childPath += '\\';
        AppendEscaped(&childPath, child.name, true);
        *out += childPath;
        *out += '=';
        AppendEscaped(out, child.value, false);
        *out += '\n';
        FormatKeys(child, childPath, out);
    }
}

// The file's bytes, up to one byte more than the database may hold (enough to know that it is
// larger); a missing file reads as empty.
LONG ReadDatabaseFile(const std::string& path, std::string* bytes)
{
    bytes->clear();
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? ERROR_SUCCESS : ERROR_CANTOPEN;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return ERROR_CANTOPEN;
    }
    char buffer[8192];
    while (bytes->size() <= kRegistryMaxBytes) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            close(fd);
            return ERROR_CANTREAD;
        }
        bytes->append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    return ERROR_SUCCESS;
}

// A name beside the database that no file has yet, for keeping a damaged one.
std::string FreeAsideName(const std::string& path)
{
    const std::string base = path + ".damaged";
    std::string name = base;
    struct stat st {};
    for (int n = 2; lstat(Win16HostFileName(name.c_str()).c_str(), &st) == 0; ++n)
        name = base + "-" + std::to_string(n);
    return name;
}

// Holds the writers' lock for as long as it lives.
class DatabaseLock {
public:
    explicit DatabaseLock(const std::string& dir)
    {
        fd_ = open((dir + "/REG.LCK").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd_ < 0)
            return;
        int r;
        do
            r = flock(fd_, LOCK_EX);
        while (r != 0 && errno == EINTR);
        if (r != 0) {
            close(fd_);
            fd_ = -1;
        }
    }
    ~DatabaseLock()
    {
        if (fd_ >= 0)
            close(fd_);   // releases the lock
    }
    DatabaseLock(const DatabaseLock&) = delete;
    DatabaseLock& operator=(const DatabaseLock&) = delete;
    bool Held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

} // namespace

RegNode* RegistryChild(RegNode* node, const std::string& name)
{
    const auto it = node->index.find(Folded(name));
    return it == node->index.end() ? nullptr : &node->children[it->second];
}

RegNode* RegistryAddChild(RegNode* node, const std::string& name)
{
    node->index.emplace(Folded(name), node->children.size());
    node->children.push_back(RegNode{name, std::string(), {}, {}});
    return &node->children.back();
}

void RegistryRemoveChild(RegNode* node, const RegNode* child)
{
    const size_t at = static_cast<size_t>(child - node->children.data());
    node->index.erase(Folded(child->name));
    node->children.erase(node->children.begin() + static_cast<std::ptrdiff_t>(at));
    for (auto& entry : node->index)
        if (entry.second > at)
            --entry.second;
}

bool RegistryParse(const std::string& text, RegNode* root)
{
    *root = RegNode{};
    if (text.empty())
        return true;
    // Beyond the limit nothing is read; the lines before it stand.
    const bool tooLarge = text.size() > kRegistryMaxBytes;
    size_t budget = kRegistryMaxBytes;
    size_t start = 0;
    bool first = true;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        const size_t next = end == std::string::npos ? text.size() : end + 1;
        if (end == std::string::npos)
            end = text.size();
        if (tooLarge && next > kRegistryMaxBytes)
            return false;
        if (end > start && text[end - 1] == '\r')
            --end;
        const std::string line = text.substr(start, end - start);
        start = next;
        if (first) {
            if (line != kSignature)
                return false;
            first = false;
            continue;
        }
        if (line.empty() || line[0] == ';')
            continue;
        if (!ParseLine(line, root, &budget))
            return false;
    }
    return true;
}

std::string RegistryFormat(const RegNode& root)
{
    std::string out = std::string(kSignature) + "\n" + kComment + "\n";
    if (!root.value.empty()) {
        out += '=';
        AppendEscaped(&out, root.value, false);
        out += '\n';
    }
    FormatKeys(root, std::string(), &out);
    return out;
}

LONG RegistryRead(RegNode* root)
{
    std::string bytes;
    const LONG error = ReadDatabaseFile(DatabasePath(), &bytes);
    if (error != ERROR_SUCCESS)
        return error;
    RegistryParse(bytes, root);
    return ERROR_SUCCESS;
}

LONG RegistryChange(const std::function<LONG(RegNode* root, bool* changed)>& change)
{
    const std::string dir = WindowsDirectory();
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);   // the first write makes the folder
    DatabaseLock lock(dir);
    if (!lock.Held())
        return ERROR_CANTOPEN;

    const std::string path = dir + "/REG.DAT";
    std::string bytes;
    if (const LONG error = ReadDatabaseFile(path, &bytes); error != ERROR_SUCCESS)
        return error;
    RegNode root;
    const bool whole = RegistryParse(bytes, &root);

    bool changed = false;
    const LONG result = change(&root, &changed);
    if (result != ERROR_SUCCESS || !changed)
        return result;
    const std::string text = RegistryFormat(root);
    if (text.size() > kRegistryMaxBytes)
        return ERROR_OUTOFMEMORY;   // the database is full

    // Rewriting drops what could not be read: the damaged file is renamed aside first, and
    // back again when the new one cannot be written.
    std::string aside;
    if (!whole) {
        aside = FreeAsideName(path);
        if (_lrename(path.c_str(), aside.c_str()) == HFILE_ERROR)
            return ERROR_CANTWRITE;
    }
    if (!Win16WriteFileAtomic(path.c_str(), text.data(), text.size())) {
        if (!whole)
            rename(Win16HostFileName(aside.c_str()).c_str(), Win16HostFileName(path.c_str()).c_str());
        return ERROR_CANTWRITE;
    }
    if (!whole)
        std::fprintf(stderr, "pelm: the registration database %s could not be read whole; it is kept as %s, "
                             "and the new one holds what could be read\n", path.c_str(), aside.c_str());
    return ERROR_SUCCESS;
}
