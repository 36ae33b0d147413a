// The "Windows directory" and the language of the POSIX locale.
#include "win16/kernel/kernel_private.h"

#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <string>
#include <unistd.h>

namespace {

std::string Env(const char* name)
{
    const char* v = getenv(name);
    return v ? std::string(v) : std::string();
}

std::string WithoutTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

struct LocaleLanguage {
    const char* language;
    const char* territory;   // nullptr: any
    const char* code;
};

// Most specific first.
constexpr LocaleLanguage kLanguages[] = {
    {"en", "GB", "eng"}, {"en", nullptr, "usa"}, {"fr", "CA", "fcf"}, {"fr", nullptr, "frn"},
    {"de", nullptr, "ger"}, {"da", nullptr, "dan"}, {"nl", nullptr, "dut"}, {"fi", nullptr, "fin"},
    {"is", nullptr, "ice"}, {"it", nullptr, "itn"}, {"nb", nullptr, "nor"}, {"nn", nullptr, "nor"},
    {"no", nullptr, "nor"}, {"pt", nullptr, "por"}, {"es", nullptr, "spa"}, {"sv", nullptr, "swe"},
};

} // namespace

std::string KernelWindowsDirectory()
{
    std::string dir = Env("PELM_WINDIR");
    if (!dir.empty())
        return WithoutTrailingSlashes(dir);
    dir = Env("XDG_CONFIG_HOME");
    if (!dir.empty() && dir[0] == '/')
        return WithoutTrailingSlashes(dir) + "/pelm";
    std::string home = Env("HOME");
    if (home.empty())
        if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir)
            home = pw->pw_dir;
    return WithoutTrailingSlashes(home) + "/.config/pelm";
}

// The folder comes from the environment and is the file system's already; the program's name
// is converted.
std::string KernelResolveProfilePath(const char* fileName)
{
    if (!fileName)
        return std::string();
    if (strchr(fileName, '/'))
        return Win16HostFileName(fileName);
    return KernelWindowsDirectory() + "/" + Win16HostFileName(fileName);
}

// Like the platform: the length copied, or, when the buffer is too small, the size needed.
UINT GetWindowsDirectory(LPSTR buffer, UINT cchMax)
{
    const std::string dir = Win16ProgramFileName(KernelWindowsDirectory().c_str());
    if (dir.size() + 1 > cchMax || !buffer)
        return static_cast<UINT>(dir.size() + 1);
    memcpy(buffer, dir.c_str(), dir.size() + 1);
    return static_cast<UINT>(dir.size());
}

// LC_ALL, then LC_MESSAGES, then LANG, as the C library picks the messages' language.
const char* KernelLocaleLanguage()
{
    std::string locale = Env("LC_ALL");
    if (locale.empty())
        locale = Env("LC_MESSAGES");
    if (locale.empty())
        locale = Env("LANG");
    const size_t end = locale.find_first_of(".@");
    if (end != std::string::npos)
        locale.erase(end);
    std::string language = locale, territory;
    if (const size_t us = locale.find('_'); us != std::string::npos) {
        language = locale.substr(0, us);
        territory = locale.substr(us + 1);
    }
    for (const LocaleLanguage& l : kLanguages)
        if (language == l.language && (!l.territory || territory == l.territory))
            return l.code;
    return "usa";   // C, POSIX, unset and every language without a version of its own
}
