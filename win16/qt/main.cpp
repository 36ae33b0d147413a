// The program's entry. A run that needs no display (a print for a script) starts the kernel
// alone and calls ScriptMain; anything else loads the desktop part, which starts Qt's GUI,
// USER, GDI and the embedding library and calls WinMain. The desktop part is a module of its
// own because the dynamic loader resolves every symbol of Qt's GUI libraries at once: linked
// into the program, they would cost every print several times what the print itself does.
#include "win16/kernel/kernel_internal.h"
#include "win16/qt/options.h"

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <string>
#include <vector>

#ifndef PELM_DESKTOP_MODULE
#define PELM_DESKTOP_MODULE "../libexec/pelm/pelm-desktop.so"
#endif

namespace {

// The program file, its links followed, as the module registers it.
std::string ProgramPath()
{
    char* path = realpath("/proc/self/exe", nullptr);
    std::string result = path ? path : "";
    free(path);
    return result;
}

// The desktop part: beside the program in the build tree, else where it is installed (the
// program's private folder under libexec, named from the program's folder).
int RunDesktop(int argc, char** argv)
{
    std::string folder = ProgramPath();
    folder = folder.substr(0, folder.rfind('/') + 1);
    void* module = nullptr;
    for (const char* name : {"pelm-desktop.so", PELM_DESKTOP_MODULE})
        if (!module)
            module = dlopen((folder + name).c_str(), RTLD_NOW | RTLD_LOCAL);
    auto entry = module ? reinterpret_cast<int (*)(int, char**)>(dlsym(module, WIN16_DESKTOP_ENTRY)) : nullptr;
    if (!entry) {
        std::fprintf(stderr, "pelm: the program's desktop part cannot be loaded: %s\n", dlerror());
        return 1;
    }
    return entry(argc, argv);
}

} // namespace

int main(int argc, char** argv)
{
    if (const int done = Win16ProgramOptions(argc, argv); done >= 0)
        return done;
    if (Win16RunSurface() == WIN16_SURFACE_NONE) {
        HINSTANCE hInstance = Win16RegisterModule(&ModuleResources, ProgramPath().c_str());
        std::vector<char> cmdLine = Win16CommandLine(argc, argv);
        if (const int done = ScriptMain(hInstance, cmdLine.data()); done >= 0)
            return done;
    }
    return RunDesktop(argc, argv);
}
