// Start-up and memory of the real program against a bare Qt program that opens one window
// (bare_window.cpp): each started afresh, in alternating rounds, drawing its window into a PNG
// and ending (`pelm --snapshot`). Reported: the median wall time of a run, and the largest
// resident size a run reached, with the ratio and (for memory) the difference.
#include "bench_support.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

void BM_StartUp(benchmark::State& state)
{
    const fs::path folder = fs::temp_directory_path() / "pelm-bench-startup";
    fs::create_directories(folder / "windows");
    // A first start of its own, with no settings file yet: the runs measured find one, as a
    // user's every start but the first does.
    setenv("PELM_WINDIR", (folder / "windows").c_str(), 1);
    const std::string ours = PELM_PROGRAM, bare = BARE_WINDOW_PROGRAM;
    const std::string shot = (folder / "pelm.png").string(), bareShot = (folder / "bare.png").string();
    RunProgram({ours, "--snapshot", shot, "--seed", "1"});
    std::vector<double> oursNs, bareNs, oursKb, bareKb;
    for (auto _ : state) {
        for (int round = 0; round < 21; ++round) {
            RunCost a, b;
            if (round % 2 == 0) {
                a = RunProgram({ours, "--snapshot", shot, "--seed", "1"});
                b = RunProgram({bare, bareShot});
            } else {
                b = RunProgram({bare, bareShot});
                a = RunProgram({ours, "--snapshot", shot, "--seed", "1"});
            }
            if (!a.cleanEnd || !b.cleanEnd) {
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
    SetSpread(state, "ours", oursNs);
    SetSpread(state, "reference", bareNs);
    state.counters["ours_kb"] = ok;
    state.counters["second_reference_kb"] = rk;
    state.counters["second_ratio"] = rk > 0 ? ok / rk : 0;
    state.counters["extra_memory_kb"] = ok - rk;
}

}  // namespace

BENCHMARK(BM_StartUp)->Iterations(1)->Unit(benchmark::kMillisecond);
