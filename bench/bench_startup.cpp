// Start-up and memory of the real program against a bare Qt program that opens one window
// (bare_window.cpp): each started afresh, in alternating rounds, drawing its window into a PNG
// and ending (`pelm --snapshot`). Reported: the median wall time of a run, and the largest
// resident size a run reached, with the ratio and (for memory) the difference.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct RunCost {
    double wallNs = 0;
    double maxRssKb = 0;
};

// One run of a program to its end, output thrown away; zero costs when it failed.
RunCost Run(std::vector<std::string> args)
{
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid;
    RunCost cost;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage usage {};
        if (wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
            cost.wallNs = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
            cost.maxRssKb = double(usage.ru_maxrss);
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

void BM_StartUp(benchmark::State& state)
{
    const fs::path folder = fs::temp_directory_path() / "pelm-bench-startup";
    fs::create_directories(folder / "windows");
    // A first start of its own, with no settings file yet: the runs measured find one, as a
    // user's every start but the first does.
    setenv("PELM_WINDIR", (folder / "windows").c_str(), 1);
    const std::string ours = PELM_PROGRAM, bare = BARE_WINDOW_PROGRAM;
    const std::string shot = (folder / "pelm.png").string(), bareShot = (folder / "bare.png").string();
    Run({ours, "--snapshot", shot, "--seed", "1"});
    std::vector<double> oursNs, bareNs, oursKb, bareKb;
    for (auto _ : state) {
        for (int round = 0; round < 21; ++round) {
            RunCost a, b;
            if (round % 2 == 0) {
                a = Run({ours, "--snapshot", shot, "--seed", "1"});
                b = Run({bare, bareShot});
            } else {
                b = Run({bare, bareShot});
                a = Run({ours, "--snapshot", shot, "--seed", "1"});
            }
            if (a.wallNs <= 0 || b.wallNs <= 0) {
                state.SkipWithError("a program did not run to a clean end");
                return;
            }
            oursNs.push_back(a.wallNs);
            bareNs.push_back(b.wallNs);
            oursKb.push_back(a.maxRssKb);
            bareKb.push_back(b.maxRssKb);
        }
    }
    const double o = Median(oursNs), r = Median(bareNs);
    const double ok = *std::max_element(oursKb.begin(), oursKb.end());
    const double rk = *std::max_element(bareKb.begin(), bareKb.end());
    state.SetLabel("start-up vs a bare Qt window|peak memory vs a bare Qt window");
    state.counters["ours_ns"] = o;
    state.counters["reference_ns"] = r;
    state.counters["ratio"] = r > 0 ? o / r : 0;
    state.counters["ours_kb"] = ok;
    state.counters["second_reference_kb"] = rk;
    state.counters["second_ratio"] = rk > 0 ? ok / rk : 0;
    state.counters["extra_memory_kb"] = ok - rk;
}

}  // namespace

BENCHMARK(BM_StartUp)->Iterations(1)->Unit(benchmark::kMillisecond);
