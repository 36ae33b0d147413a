// `pelm --print` as a shell's start-up file calls it, against Debian's `fortune` on a fortune
// file of the same quotations (made with strfile): each a whole process started afresh, in
// alternating rounds, on the 10 MB quote file of the quote store's benchmarks. Reported: the
// median wall time of a run of each and their ratio.
#include "bench_support.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const char kFortune[] = "/usr/games/fortune";

// The quotations of the quote file as a fortune file: comment lines left out, the byline on a
// "-- " line of its own, "^" a line break, a line holding "%" after each; with its index.
bool MakeFortuneFile(const std::string& quotes, const std::string& fortunes)
{
    std::error_code error;
    if (fs::exists(fortunes + ".dat", error) && fs::last_write_time(fortunes, error) >= fs::last_write_time(quotes, error))
        return true;
    std::ifstream in(quotes, std::ios::binary);
    std::ofstream out(fortunes, std::ios::binary | std::ios::trunc);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line.rfind("//", 0) == 0)
            continue;
        std::string quote = line, byline;
        if (const size_t dash = line.find(" - "); dash != std::string::npos) {
            quote = line.substr(0, dash);
            byline = line.substr(dash + 3);
        }
        for (char& c : quote)
            if (c == '^')
                c = '\n';
        out << quote << '\n';
        if (!byline.empty())
            out << "\t\t-- " << byline << '\n';
        out << "%\n";
    }
    out.close();
    return RunProgram({"strfile", "-s", fortunes}).cleanEnd;
}

void BM_PrintVsFortune(benchmark::State& state)
{
    if (access(kFortune, X_OK) != 0) {
        state.SkipWithError("/usr/games/fortune is not installed (scripts/deps.sh installs fortune-mod)");
        return;
    }
    const std::string folder = QuoteFolder(10);
    const std::string fortunes = BenchRoot() + "fortune-10mb";
    if (!MakeFortuneFile(folder + "PELM.DAT", fortunes)) {
        state.SkipWithError("strfile could not index the fortune file");
        return;
    }
    // The settings name the quote file's folder, as a user's would.
    const fs::path windows = fs::path(BenchRoot()) / "print-windows";
    fs::create_directories(windows);
    std::ofstream(windows / "PELM.INI", std::ios::binary) << "[Pelm]\r\nQuoteFilePath=" << folder << "\r\n";
    setenv("PELM_WINDIR", windows.c_str(), 1);

    const std::string ours = PELM_PROGRAM;
    std::vector<double> oursNs, fortuneNs;
    for (auto _ : state) {
        for (int round = 0; round < 41; ++round) {
            RunCost a, b;
            if (round % 2 == 0) {
                a = RunProgram({ours, "--print"});
                b = RunProgram({kFortune, fortunes});
            } else {
                b = RunProgram({kFortune, fortunes});
                a = RunProgram({ours, "--print"});
            }
            if (!a.cleanEnd || !b.cleanEnd) {
                state.SkipWithError("a program did not run to a clean end");
                return;
            }
            oursNs.push_back(a.wallNs);
            fortuneNs.push_back(b.wallNs);
        }
    }
    const double o = Median(oursNs), r = Median(fortuneNs);
    state.SetLabel("print 10 MB vs fortune");
    state.counters["ours_ns"] = o;
    state.counters["reference_ns"] = r;
    state.counters["ratio"] = r > 0 ? o / r : 0;
    SetSpread(state, "ours", oursNs);
    SetSpread(state, "reference", fortuneNs);
}

}  // namespace

BENCHMARK(BM_PrintVsFortune)->Iterations(1)->Unit(benchmark::kMillisecond);
