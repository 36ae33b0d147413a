// Helpers shared by the benchmark programs.
#include "bench_support.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

RunCost RunProgram(std::vector<std::string> args, bool cLocale)
{
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment;
    if (cLocale)
        environment.push_back("LC_ALL=C");
    for (char** e = environ; *e; ++e)
        if (!cLocale || std::string(*e).rfind("LC_ALL=", 0) != 0)
            environment.push_back(*e);
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    RunCost cost;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        rusage usage {};
        if (wait4(pid, &status, 0, &usage) == pid) {
            cost.wallNs = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
            cost.maxRssKb = double(usage.ru_maxrss);
            cost.cleanEnd = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    return cost;
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void SetSpread(benchmark::State& state, const std::string& name, const std::vector<double>& values)
{
    if (values.empty())
        return;
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    state.counters[name + "_min_ns"] = *low;
    state.counters[name + "_max_ns"] = *high;
}

namespace {

std::vector<std::string>& FoldersToRemove()
{
    static std::vector<std::string> folders;
    return folders;
}

void RemoveTempFolders()
{
    for (const std::string& folder : FoldersToRemove()) {
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }
}

}  // namespace

std::string PrivateTempFolder(const char* prefix)
{
    const char* tmp = getenv("TMPDIR");
    std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + prefix + ".XXXXXX";
    if (!mkdtemp(templ.data()))
        return "";
    if (FoldersToRemove().empty())
        atexit(RemoveTempFolders);
    FoldersToRemove().push_back(templ);
    return templ + "/";
}
