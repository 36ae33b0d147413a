// Profile files with the INI rules of the platform. A file read is kept, parsed, while its
// size, inode and times stay the same, so that a change by anyone is seen at the next call;
// a file is written whole, atomically, with only the lines that change touched.
#include "win16/kernel/kernel_private.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <sys/stat.h>
#include <time.h>
#include <vector>

namespace {

struct ProfileLine {
    std::string text;   // without its line end
    std::string end;    // "\r\n", "\n" or "" (a last line without one)
};

enum class LineKind { Other, Section, Key };

struct Parsed {
    LineKind kind = LineKind::Other;
    std::string name;    // section or key name, blanks trimmed
    std::string value;   // key value, blanks trimmed, matching quotes removed
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Trim(const std::string& s)
{
    size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b]))
        ++b;
    while (e > b && IsBlank(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

Parsed Parse(const std::string& line)
{
    Parsed p;
    size_t i = 0;
    while (i < line.size() && IsBlank(line[i]))
        ++i;
    if (i == line.size() || line[i] == ';')
        return p;
    if (line[i] == '[') {
        const size_t close = line.find(']', i + 1);
        p.kind = LineKind::Section;
        p.name = Trim(line.substr(i + 1, close == std::string::npos ? std::string::npos : close - i - 1));
        return p;
    }
    const size_t eq = line.find('=', i);
    if (eq == std::string::npos)
        return p;
    p.name = Trim(line.substr(i, eq - i));
    if (p.name.empty())
        return p;
    p.kind = LineKind::Key;
    p.value = Trim(line.substr(eq + 1));
    if (p.value.size() >= 2 && p.value.front() == '"' && p.value.back() == '"')
        p.value = p.value.substr(1, p.value.size() - 2);
    return p;
}

bool SameName(const std::string& a, const char* b) { return KernelEqualNoCase(a.c_str(), b); }

// false when the file exists but cannot be read; a missing file reads as empty.
bool Load(const std::string& path, std::vector<ProfileLine>* lines)
{
    lines->clear();
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT)
            return true;
        KernelSetFileError(errno);
        return false;
    }
    // A folder or a device is no profile; reading one would fail half-way.
    if (!S_ISREG(st.st_mode)) {
        KernelSetFileError(S_ISDIR(st.st_mode) ? EISDIR : WIN16_FILE_NOT_REGULAR);
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        KernelSetFileError(errno ? errno : EACCES);
        return false;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t start = 0;
    while (start < bytes.size()) {
        const size_t nl = bytes.find('\n', start);
        ProfileLine l;
        if (nl == std::string::npos) {
            l.text = bytes.substr(start);
            start = bytes.size();
        } else {
            size_t textEnd = nl;
            if (textEnd > start && bytes[textEnd - 1] == '\r')
                --textEnd;
            l.text = bytes.substr(start, textEnd - start);
            l.end = bytes.substr(textEnd, nl + 1 - textEnd);
            start = nl + 1;
        }
        lines->push_back(std::move(l));
    }
    return true;
}

// The first section of that name: [header, end) where end is the next header or the end.
bool FindSection(const std::vector<ProfileLine>& lines, const char* section, size_t* header, size_t* end)
{
    for (size_t i = 0; i < lines.size(); ++i) {
        const Parsed p = Parse(lines[i].text);
        if (p.kind != LineKind::Section || !SameName(p.name, section))
            continue;
        size_t j = i + 1;
        while (j < lines.size() && Parse(lines[j].text).kind != LineKind::Section)
            ++j;
        *header = i;
        *end = j;
        return true;
    }
    return false;
}

// Names separated by NULs with a NUL after the last; cut to fit with a double NUL kept.
INT16 CopyList(const std::vector<std::string>& names, LPSTR buffer, INT16 cchMax)
{
    if (!buffer || cchMax <= 0)
        return 0;
    if (cchMax == 1) {
        buffer[0] = 0;
        return 0;
    }
    std::string list;
    for (const std::string& n : names) {
        list += n;
        list += '\0';
    }
    if (list.size() + 1 <= static_cast<size_t>(cchMax)) {
        memcpy(buffer, list.data(), list.size());
        buffer[list.size()] = 0;
        if (list.empty())
            buffer[1] = 0;
        return static_cast<INT16>(list.size());
    }
    const size_t n = static_cast<size_t>(cchMax) - 2;
    memcpy(buffer, list.data(), n);
    buffer[n] = 0;
    buffer[n + 1] = 0;
    return static_cast<INT16>(n);
}

INT16 CopyValue(const std::string& value, LPSTR buffer, INT16 cchMax)
{
    if (!buffer || cchMax <= 0)
        return 0;
    const size_t n = std::min(value.size(), static_cast<size_t>(cchMax - 1));
    memcpy(buffer, value.data(), n);
    buffer[n] = 0;
    return static_cast<INT16>(n);
}

// A file as read, with each line parsed, and what identified the file then.
struct KeptProfile {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec mtime {};
    timespec ctime {};
    std::vector<ProfileLine> lines;
    std::vector<Parsed> parsed;
};

std::map<std::string, KeptProfile> readFiles;

// Writes to one file held in memory until they are written together (Win16HoldProfileWrites).
struct HeldProfile {
    std::string path;   // "" when nothing is held
    std::string fileName;   // as the program named it
    std::vector<ProfileLine> lines;
    bool loaded = false;   // false: the file could not be read, every write fails
    bool changed = false;
    KeptProfile view;      // the lines parsed, for reads meanwhile
};
HeldProfile held;

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// A file changed within the last moments may change again within the same tick of the file
// system's clock, unseen by its times: such a file is read again the next time.
bool SettledSince(const timespec& changed)
{
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    const long long ageMs = (now.tv_sec - changed.tv_sec) * 1000LL + (now.tv_nsec - changed.tv_nsec) / 1000000;
    return ageMs >= 100;
}

// The file's parsed lines: those kept, while the file is the one they were read from; else
// read now. Null when the file exists but cannot be read; a missing file has no lines.
const KeptProfile* LoadParsed(const std::string& path)
{
    static const KeptProfile none;
    if (!held.path.empty() && held.path == path) {
        if (!held.loaded)
            return nullptr;
        held.view.lines = held.lines;
        held.view.parsed.clear();
        for (const ProfileLine& l : held.lines)
            held.view.parsed.push_back(Parse(l.text));
        return &held.view;
    }
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        readFiles.erase(path);
        return errno == ENOENT ? &none : nullptr;
    }
    auto kept = readFiles.find(path);
    if (kept != readFiles.end() && kept->second.dev == st.st_dev && kept->second.ino == st.st_ino
        && kept->second.size == st.st_size && SameTime(kept->second.mtime, st.st_mtim)
        && SameTime(kept->second.ctime, st.st_ctim))
        return &kept->second;
    if (kept != readFiles.end())
        readFiles.erase(kept);
    KeptProfile file;
    if (!Load(path, &file.lines))
        return nullptr;
    for (const ProfileLine& l : file.lines)
        file.parsed.push_back(Parse(l.text));
    file.dev = st.st_dev;
    file.ino = st.st_ino;
    file.size = st.st_size;
    file.mtime = st.st_mtim;
    file.ctime = st.st_ctim;
    // Kept only when it did not change while it was read, nor just before.
    struct stat after {};
    const bool keep = stat(path.c_str(), &after) == 0 && after.st_ino == st.st_ino && after.st_size == st.st_size
                      && SameTime(after.st_mtim, st.st_mtim) && SameTime(after.st_ctim, st.st_ctim)
                      && SettledSince(st.st_mtim) && SettledSince(st.st_ctim);
    static KeptProfile once;
    if (!keep) {
        once = std::move(file);
        return &once;
    }
    if (readFiles.size() >= 8)
        readFiles.clear();
    return &(readFiles[path] = std::move(file));
}

// The first section of that name among parsed lines: [header, end) as FindSection has it.
bool FindParsedSection(const std::vector<Parsed>& parsed, const char* section, size_t* header, size_t* end)
{
    for (size_t i = 0; i < parsed.size(); ++i) {
        if (parsed[i].kind != LineKind::Section || !SameName(parsed[i].name, section))
            continue;
        size_t j = i + 1;
        while (j < parsed.size() && parsed[j].kind != LineKind::Section)
            ++j;
        *header = i;
        *end = j;
        return true;
    }
    return false;
}

// Looks a key up; false when the file, section or key is missing.
bool Lookup(const std::string& path, const char* section, const char* key, std::string* value)
{
    const KeptProfile* file = LoadParsed(path);
    size_t header = 0, end = 0;
    if (!file || !FindParsedSection(file->parsed, section, &header, &end))
        return false;
    for (size_t i = header + 1; i < end; ++i) {
        const Parsed& p = file->parsed[i];
        if (p.kind == LineKind::Key && SameName(p.name, key)) {
            *value = p.value;
            return true;
        }
    }
    return false;
}

INT16 ReadProfile(const std::string& path, LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer,
                  INT16 cchMax, const char* fallback)
{
    if (!section) {   // the names of every section
        std::vector<std::string> names;
        if (const KeptProfile* file = LoadParsed(path))
            for (const Parsed& p : file->parsed)
                if (p.kind == LineKind::Section)
                    names.push_back(p.name);
        return CopyList(names, buffer, cchMax);
    }
    if (!key) {   // the keys of the section
        std::vector<std::string> names;
        size_t header = 0, end = 0;
        if (const KeptProfile* file = LoadParsed(path); file && FindParsedSection(file->parsed, section, &header, &end))
            for (size_t i = header + 1; i < end; ++i)
                if (file->parsed[i].kind == LineKind::Key)
                    names.push_back(file->parsed[i].name);
        return CopyList(names, buffer, cchMax);
    }
    std::string value;
    if (!Lookup(path, section, key, &value))
        value = fallback ? fallback : (defaultValue ? defaultValue : "");
    return CopyValue(value, buffer, cchMax);
}

bool HasLineBreak(const char* s) { return s && strpbrk(s, "\r\n") != nullptr; }

// The whole file replaced through the file service; the folder is made by the first write.
BOOL SaveProfile(const char* fileName, const std::string& path, const std::vector<ProfileLine>& lines)
{
    std::string bytes;
    for (const ProfileLine& l : lines)
        bytes += l.text + l.end;
    if (!strchr(fileName, '/')) {
        std::error_code ec;
        std::filesystem::create_directories(KernelWindowsDirectory(), ec);
    }
    readFiles.erase(path);
    return Win16WriteFileAtomic(path.c_str(), bytes.data(), bytes.size()) ? TRUE : FALSE;
}

// "Flush the cache": the held writes of the file go to the disk in one replace.
BOOL WriteHeld(const std::string& path)
{
    if (held.path.empty() || held.path != path)
        return TRUE;   // nothing held for it
    HeldProfile writes = std::move(held);
    held = HeldProfile {};
    if (!writes.loaded)
        return FALSE;
    return writes.changed ? SaveProfile(writes.fileName.c_str(), path, writes.lines) : TRUE;
}

BOOL WriteProfile(const char* fileName, LPCSTR section, LPCSTR key, LPCSTR value)
{
    if (!section)
        return !key && !value ? WriteHeld(KernelResolveProfilePath(fileName)) : FALSE;
    // Names and values that would break the file's structure are refused.
    if (HasLineBreak(section) || strchr(section, ']') || HasLineBreak(key) || (key && (strchr(key, '=') || !*key))
        || HasLineBreak(value))
        return FALSE;
    const std::string path = KernelResolveProfilePath(fileName);
    if (path.empty())
        return FALSE;
    const bool holding = !held.path.empty() && held.path == path;
    std::vector<ProfileLine> lines;
    if (holding) {
        if (!held.loaded)
            return FALSE;
        lines = held.lines;
    } else if (!Load(path, &lines)) {
        return FALSE;
    }

    size_t header = 0, end = 0;
    const bool haveSection = FindSection(lines, section, &header, &end);
    size_t keyLine = 0;
    bool haveKey = false;
    size_t lastKey = header;
    if (haveSection && key)
        for (size_t i = header + 1; i < end; ++i) {
            const Parsed p = Parse(lines[i].text);
            if (p.kind != LineKind::Key)
                continue;
            lastKey = i;
            if (!haveKey && SameName(p.name, key)) {
                keyLine = i;
                haveKey = true;
            }
        }

    const ProfileLine newLine{key ? std::string(key) + "=" + (value ? value : "") : std::string(), "\r\n"};
    if (!key) {   // delete the section with every line in it
        if (!haveSection)
            return TRUE;
        lines.erase(lines.begin() + static_cast<long>(header), lines.begin() + static_cast<long>(end));
    } else if (!value) {   // delete the key
        if (!haveKey)
            return TRUE;
        lines.erase(lines.begin() + static_cast<long>(keyLine));
    } else if (haveKey) {   // replace the line in place, keeping the key's own spelling
        lines[keyLine] = {Parse(lines[keyLine].text).name + "=" + value, "\r\n"};
    } else {
        if (!lines.empty() && lines.back().end.empty())
            lines.back().end = "\r\n";
        if (haveSection) {
            lines.insert(lines.begin() + static_cast<long>(lastKey) + 1, newLine);
        } else {
            if (!lines.empty() && !Trim(lines.back().text).empty())
                lines.push_back({std::string(), "\r\n"});
            lines.push_back({"[" + std::string(section) + "]", "\r\n"});
            lines.push_back(newLine);
        }
    }

    if (holding) {
        held.lines = std::move(lines);
        held.changed = true;
        return TRUE;
    }
    return SaveProfile(fileName, path, lines);
}

} // namespace

INT16 GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, INT16 cchMax,
                              LPCSTR fileName)
{
    return ReadProfile(KernelResolveProfilePath(fileName), section, key, defaultValue, buffer, cchMax, nullptr);
}

// The leading decimal digits of the value; 0 when it has none or is negative.
UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, INT16 defaultValue, LPCSTR fileName)
{
    std::string value;
    if (!section || !key || !Lookup(KernelResolveProfilePath(fileName), section, key, &value))
        return static_cast<UINT>(defaultValue);
    unsigned long n = 0;
    for (char c : value) {
        if (c < '0' || c > '9')
            break;
        n = n * 10 + static_cast<unsigned long>(c - '0');
        if (n > 0xFFFF)
            n &= 0xFFFF;
    }
    return static_cast<UINT>(n);
}

BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName)
{
    if (!fileName || !*fileName)
        return FALSE;
    return WriteProfile(fileName, section, key, value);
}

// WIN.INI; without a sLanguage of its own, [intl] takes the language of the POSIX locale.
INT16 GetProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, INT16 cchMax)
{
    const char* fallback = nullptr;
    if (section && key && KernelEqualNoCase(section, "intl") && KernelEqualNoCase(key, "sLanguage"))
        fallback = KernelLocaleLanguage();
    return ReadProfile(KernelResolveProfilePath("WIN.INI"), section, key, defaultValue, buffer, cchMax, fallback);
}

BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value)
{
    return WriteProfile("WIN.INI", section, key, value);
}

// Later writes to the file stay in memory (reads see them) until WritePrivateProfileString
// with NULL section, key and value writes them all in one replace. A second hold of another
// file writes the first one's first.
BOOL Win16HoldProfileWrites(LPCSTR fileName)
{
    if (!fileName || !*fileName)
        return FALSE;
    const std::string path = KernelResolveProfilePath(fileName);
    if (!held.path.empty() && held.path != path && !WriteHeld(held.path))
        return FALSE;
    if (held.path == path)
        return TRUE;
    held = HeldProfile {};
    held.path = path;
    held.fileName = fileName;
    held.loaded = Load(path, &held.lines);
    return held.loaded ? TRUE : FALSE;
}

void KernelResetProfiles()
{
    held = HeldProfile {};
    readFiles.clear();
}
