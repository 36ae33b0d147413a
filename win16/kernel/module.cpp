// The program's module: its resources, its executable path, its version, and the loader
// that starts other programs.
#include "win16/kernel/kernel_private.h"
#include "win16/win16test.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <string>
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

INT16 GetModuleFileName(HINSTANCE hInst, LPSTR buffer, INT16 cchMax)
{
    const std::string path = moduleRegistered && !modulePath.empty() ? modulePath : RealExecutable();
    return CopyCut(path.data(), path.size(), buffer, cchMax);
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

void Win16TestSetVersion(WORD version) { fixedVersion = version; }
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
    pid_t pid = 0;
    const int err = posix_spawnp(&pid, argv[0], nullptr, nullptr, const_cast<char* const*>(argv), environ);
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
