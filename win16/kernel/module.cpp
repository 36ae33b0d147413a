// The program's module: its resources, its executable path, its version, and the loader
// that starts other programs.
#include "win16/kernel/kernel_private.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// One program per process: one module, one instance.
constexpr HINSTANCE kInstance = 0x0100;

const RESOURCEMODULE* module = nullptr;
std::string modulePath;
bool moduleRegistered = false;
WORD fixedVersion = 0;
std::vector<pid_t> children;
bool scriptRun = false;

// Resource names: both integers (MAKEINTRESOURCE) and equal, or both strings and equal
// without regard to case. An integer never matches a string.
bool SameResourceName(LPCSTR a, LPCSTR b)
{
    const bool intA = IS_INTRESOURCE(a), intB = IS_INTRESOURCE(b);
    if (intA || intB)
        return intA && intB && a == b;
    return KernelEqualNoCase(a, b);
}

template <typename R>
const R* FindByName(const R* table, INT16 count, LPCSTR name)
{
    if (!table || !name)
        return nullptr;
    for (INT16 i = 0; i < count; ++i)
        if (table[i].name && SameResourceName(table[i].name, name))
            return &table[i];
    return nullptr;
}

std::string RealExecutable()
{
    char buf[4096];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

INT16 CopyCut(const char* text, size_t length, LPSTR buffer, INT16 cchMax)
{
    if (!buffer || cchMax <= 0)
        return 0;
    const size_t n = std::min(length, static_cast<size_t>(cchMax - 1));
    memcpy(buffer, text, n);
    buffer[n] = 0;
    return static_cast<INT16>(n);
}

// The loader's failure codes, as the platform numbered them.
UINT LoaderError(int err)
{
    switch (err) {
    case ENOENT: return 2;    // file not found
    case ENOTDIR: return 3;   // path not found
    case EACCES:
    case EPERM: return 5;
    case ENOMEM: return 8;
    case ENOEXEC: return 11;  // not a program
    default: return 0;
    }
}

} // namespace

HINSTANCE Win16RegisterModule(const RESOURCEMODULE* resources, const char* executablePath)
{
    module = resources;
    modulePath = executablePath ? executablePath : "";
    moduleRegistered = true;
    return kInstance;
}

INT16 LoadString(HINSTANCE hInst, UINT id, LPSTR buffer, INT16 cchMax)
{
    if (module && module->strings)
        for (INT16 i = 0; i < module->stringCount; ++i)
            if (module->strings[i].id == id && module->strings[i].text) {
                const char* text = module->strings[i].text;
                return CopyCut(text, strlen(text), buffer, cchMax);
            }
    return CopyCut("", 0, buffer, cchMax);
}

namespace {

std::string ProgramFile()
{
    return moduleRegistered && !modulePath.empty() ? modulePath : RealExecutable();
}

std::string DirectoryOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsDirectory(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The user's own data folder for the program: $XDG_DATA_HOME/NAME, else ~/.local/share/NAME.
std::string UserDataDirectory(const std::string& name)
{
    const char* xdg = getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/')
        return std::string(xdg) + "/" + name;
    std::string home = getenv("HOME") ? getenv("HOME") : "";
    if (home.empty())
        if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir)
            home = pw->pw_dir;
    return home + "/.local/share/" + name;
}

bool MakeDirectories(const std::string& path)
{
    if (path.empty() || IsDirectory(path))
        return true;
    if (!MakeDirectories(DirectoryOf(path)))
        return false;
    return mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

bool IsHelpFile(const std::string& name)
{
    return name.size() > 4 && KernelEqualNoCase(name.c_str() + name.size() - 4, ".HLP");
}

} // namespace

// An installed program lies in PREFIX/bin with its data in PREFIX/share/NAME, a folder its
// users cannot write to. Where the platform kept a program's files beside it, each user
// here gets a folder of their own: the module's file name lies in it.
std::string KernelInstalledDataDirectory()
{
    const std::string program = ProgramFile();
    const std::string bin = DirectoryOf(program);
    if (NameOf(bin) != "bin")
        return std::string();
    const std::string data = DirectoryOf(bin) + "/share/" + NameOf(program);
    return IsDirectory(data) ? data : std::string();
}

// The installed data file that a data file of the user's folder starts as ("" for any other
// name): help files stay installed and are never copied.
std::string KernelInstalledSourceOf(const char* path)
{
    const std::string data = KernelInstalledDataDirectory();
    if (data.empty() || !path)
        return std::string();
    const std::string wanted = path;
    const std::string own = UserDataDirectory(NameOf(ProgramFile()));
    if (DirectoryOf(wanted) != own || IsHelpFile(NameOf(wanted)))
        return std::string();
    return data + "/" + NameOf(wanted);
}

// A data file opened in the user's folder for the first time is copied there from the
// installed data, so the user changes a copy of their own. A run for a script copies nothing.
bool KernelSeedProgramFile(const char* path)
{
    const std::string source = KernelInstalledSourceOf(path);
    if (source.empty() || scriptRun)
        return false;
    const std::string wanted = path;
    const int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    std::string bytes;
    char block[65536];
    ssize_t n;
    while ((n = read(in, block, sizeof block)) > 0)
        bytes.append(block, static_cast<size_t>(n));
    close(in);
    if (n < 0 || !MakeDirectories(DirectoryOf(wanted)))
        return false;
    return Win16WriteFileAtomic(wanted.c_str(), bytes.data(), bytes.size());
}

bool Win16IsScriptRun() { return scriptRun; }
void Win16SetScriptRun(bool on) { scriptRun = on; }

std::string Win16FindProgramFile(const char* name)
{
    if (!name || !*name)
        return std::string();
    const std::string base = NameOf(name);
    const std::string folders[] = {DirectoryOf(RealExecutable()), DirectoryOf(ProgramFile()),
                                   KernelInstalledDataDirectory()};
    for (const std::string& folder : folders) {
        if (folder.empty())
            continue;
        const std::string candidate = folder + "/" + base;
        struct stat st {};
        if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            return candidate;
    }
    return std::string();
}

namespace {

// The link is made when missing and pointed at this program when it leads elsewhere: a
// program removed and installed again, or installed in another place, leaves a link to a file
// that is gone, and the registration database that names the link would start nothing. The
// new link is renamed over the old one, so the name never goes missing on the way. Anything
// but a link under that name is the user's and stays.
void PointLinkAtProgram(const std::string& link, const std::string& program)
{
    struct stat st {};
    if (lstat(link.c_str(), &st) != 0) {
        if (MakeDirectories(DirectoryOf(link)))
            symlink(program.c_str(), link.c_str());
        return;
    }
    if (!S_ISLNK(st.st_mode))
        return;
    char target[4096];
    const ssize_t n = readlink(link.c_str(), target, sizeof target);
    if (n >= 0 && static_cast<size_t>(n) < sizeof target && std::string(target, static_cast<size_t>(n)) == program)
        return;
    const std::string fresh = DirectoryOf(link) + "/." + NameOf(link) + ".w16-new-" + std::to_string(getpid());
    unlink(fresh.c_str());
    if (symlink(program.c_str(), fresh.c_str()) == 0 && rename(fresh.c_str(), link.c_str()) != 0)
        unlink(fresh.c_str());
}

} // namespace

// The folder GetModuleFileName names: the user's own folder of an installed program.
std::string ModuleFolder()
{
    const std::string path = ProgramFile();
    if (!KernelInstalledDataDirectory().empty())
        return UserDataDirectory(NameOf(path));
    return DirectoryOf(path);
}

// A help request that is the module's file name cut short and ended with '?' (the program
// builds its help path from that name in a buffer too small for the user's data folder here):
// the program's own help file, named after the module, where the program keeps its files.
// "" for any other request.
std::string Win16FindModuleHelpFile(const char* requested)
{
    const std::string wanted = requested ? requested : "";
    if (wanted.size() < 2 || wanted.back() != '?')
        return std::string();
    const std::string own = Win16ProgramFileName((ModuleFolder() + "/" + NameOf(ProgramFile())).c_str());
    if (own.compare(0, wanted.size() - 1, wanted, 0, wanted.size() - 1) != 0)
        return std::string();
    const std::string names[] = {module && module->moduleName ? module->moduleName : "", NameOf(ProgramFile())};
    for (std::string name : names) {
        if (name.empty())
            continue;
        for (char& c : name)
            c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
        const std::string found = Win16FindProgramFile((name + ".HLP").c_str());
        if (!found.empty())
            return found;
    }
    return std::string();
}

// The name in the user's folder is a link to the installed program, so whoever starts the
// module by its file name (the registration database, say) still starts the program. A run
// for a script names the link without making it.
INT16 GetModuleFileName(HINSTANCE hInst, LPSTR buffer, INT16 cchMax)
{
    std::string path = ProgramFile();
    if (!KernelInstalledDataDirectory().empty()) {
        const std::string link = UserDataDirectory(NameOf(path)) + "/" + NameOf(path);
        if (!scriptRun)
            PointLinkAtProgram(link, path);
        path = link;
    }
    const std::string name = Win16ProgramFileName(path.c_str());
    return CopyCut(name.data(), name.size(), buffer, cchMax);
}

// The module's own name, with or without an extension or a directory; 0 for others.
HMODULE GetModuleHandle(LPCSTR moduleName)
{
    if (!moduleRegistered)
        return 0;
    if (!moduleName)
        return kInstance;
    std::string name = moduleName;
    if (const size_t slash = name.find_last_of("/\\"); slash != std::string::npos)
        name.erase(0, slash + 1);
    if (const size_t dot = name.rfind('.'); dot != std::string::npos)
        name.erase(dot);
    const char* own = module && module->moduleName ? module->moduleName : "";
    return KernelEqualNoCase(name.c_str(), own) ? kInstance : 0;
}

const DLGRESOURCE* Win16FindDialogResource(HINSTANCE, LPCSTR name)
{
    return module ? FindByName(module->dialogs, module->dialogCount, name) : nullptr;
}
const MENURESOURCE* Win16FindMenuResource(HINSTANCE, LPCSTR name)
{
    return module ? FindByName(module->menus, module->menuCount, name) : nullptr;
}
const ACCELRESOURCE* Win16FindAccelResource(HINSTANCE, LPCSTR name)
{
    return module ? FindByName(module->accelerators, module->acceleratorCount, name) : nullptr;
}
const ICONRESOURCE* Win16FindIconResource(HINSTANCE, LPCSTR name)
{
    return module ? FindByName(module->icons, module->iconCount, name) : nullptr;
}

DWORD GetVersion()
{
    constexpr WORD kDos = 0x0500;   // the DOS underneath: 5.0, major in the high byte
    WORD windows = 0x0A03;          // 3.10: major in the low byte, minor in the high byte
    if (fixedVersion) {
        windows = fixedVersion;
    } else if (const char* v = getenv("WIN16_VERSION")) {
        char* end = nullptr;
        const long major = strtol(v, &end, 10);
        if (major == 3 && end && *end == '.' && strtol(end + 1, nullptr, 10) == 0)
            windows = 0x0003;
    }
    return MAKELONG(windows, kDos);
}

void KernelFixVersion(WORD version) { fixedVersion = version; }
void KernelResetVersion() { fixedVersion = 0; }

FARPROC MakeProcInstance(FARPROC proc, HINSTANCE) { return proc; }
void FreeProcInstance(FARPROC) {}

// Children are not waited for; the finished ones are collected on the next start.
void KernelReapChildren()
{
    std::vector<pid_t> running;
    for (pid_t pid : children)
        if (waitpid(pid, nullptr, WNOHANG) == 0)
            running.push_back(pid);
    children.swap(running);
}

UINT WinExecArgv(const char* const* argv)
{
    KernelReapChildren();
    if (!argv || !argv[0] || !*argv[0])
        return 2;
    // Windows-1252 in the program, UTF-8 for the started program: names of files above all.
    std::vector<std::string> words;
    for (const char* const* p = argv; *p; ++p)
        words.push_back(Win16HostFileName(*p));
    std::vector<char*> hostArgv;
    for (std::string& word : words)
        hostArgv.push_back(word.data());
    hostArgv.push_back(nullptr);
    pid_t pid = 0;
    const int err = posix_spawnp(&pid, hostArgv[0], nullptr, nullptr, hostArgv.data(), environ);
    if (err != 0)
        return LoaderError(err);
    children.push_back(pid);
    return 33;
}

// parameterBlock, when not null, is a null-terminated `const char* const*` list of the
// arguments that follow the program name (an argument vector: no shell, no splitting).
UINT LoadModule(LPCSTR moduleName, LPVOID parameterBlock)
{
    if (!moduleName)
        return 2;
    std::vector<const char*> argv{moduleName};
    if (parameterBlock)
        for (const char* const* p = static_cast<const char* const*>(parameterBlock); *p; ++p)
            argv.push_back(*p);
    argv.push_back(nullptr);
    return WinExecArgv(argv.data());
}

// The command line as the classic system passed it: the arguments joined by spaces. An
// argument with blanks or quotes in it (a file name) goes in double quotes, a quote in it
// doubled, so that the program's splitting gives it back whole. Arguments come in the
// program's characters, as file names do (a document's name shows in the title).
std::vector<char> Win16CommandLine(int argc, char** argv)
{
    std::string line;
    for (int i = 1; i < argc; i++) {
        if (i > 1)
            line += ' ';
        std::string arg = Win16ProgramFileName(argv[i]);
        if (!arg.empty() && arg.find_first_of(" \t\r\n\"") == std::string::npos) {
            line += arg;
            continue;
        }
        line += '"';
        for (char c : arg) {
            if (c == '"')
                line += '"';
            line += c;
        }
        line += '"';
    }
    std::vector<char> cmdLine(line.begin(), line.end());
    cmdLine.push_back('\0');
    return cmdLine;
}
