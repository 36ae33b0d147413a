// The quote store on realistic quote files of 1, 10 and (with PELM_BENCH_100MB=1) 100 MB,
// generated into a private temporary folder of this run, removed at its end. Each benchmark
// measures ours and a reference on the same file, in at least 9 alternating rounds, and
// reports the medians as counters (ours_ns, reference_ns, ratio) with the rounds' lowest and
// highest beside them, under a label naming the comparison, for bench/run.sh to gather into
// one table.
//
// BM_Pick: a random pick, with a settings file present, against two raw 1 KB reads.
// BM_FullSearch: a search that finds nothing and so reads the whole file, against
//   `grep -F -i` on the same file; in process, and as a whole process (find_process) as grep is.
// BM_Squish: Delete with squish of a line in the middle, against `cp` of the file once with the
//   copy flushed to the disk by `sync` (the fair reference: a squish flushes its new file too),
//   and, marked "no flush", against `cp` of the file twice and `sed -i` deleting the same line,
//   neither of which waits for the disk.
#include "bench_support.h"
#include "quotestore/quotestore.h"
#include "quotestore/quotestore_private.h"
#include "resources/resources.h"
#include "shell/shell.h"
#include "win16/testing/win16test.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Time and CPU time of a stretch of work; the machine may be shared, so both are reported.
struct Cost {
    double wallNs = 0;
    double cpuNs = 0;
};

double ThreadCpuNs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e9 + double(now.tv_nsec);
}

double Ratio(double a, double b) { return b > 0 ? a / b : 0; }

// The program as far as the quote store needs it: its module in that folder, a fresh state,
// no windows (the quote text goes to the store's scratch field).
void StartProgramIn(const std::string& folder)
{
    // A settings file as the real program keeps one, naming the quote file's folder.
    const std::string windowsDir = BenchRoot() + "windows/";
    fs::create_directories(windowsDir);
    std::ofstream(windowsDir + "PELM.INI", std::ios::binary)
        << "[Pelm]\r\nOptions=5,1,0,1,1,0,0\r\nQuoteFont=-31,0,0,0,400,0,0,0,0,0,0,0,18,MS Serif\r\n"
        << "BylineFont=-13,0,0,0,400,0,0,0,0,0,0,0,34,MS Sans Serif\r\nColors=192,192,192,0,0,0\r\n"
        << "Position=100,100,600,300\r\nMinutes=5\r\nQuoteFilePath=" << folder << "\r\n"
        << "CustomColors=FFFFFF,FFFFFF,FFFFFF,FFFFFF,FFFFFF,FFFFFF,FFFFFF,FFFFFF\r\n";
    setenv("PELM_WINDIR", windowsDir.c_str(), 1);
    Win16TestReset();
    Win16TestRealFlushes(TRUE);   // a squish waits for the disk, as "cp and sync" does
    const HINSTANCE instance = Win16RegisterModule(&ModuleResources, (folder + "pelm").c_str());
    ResetProgramState();
    appState.hInstance = instance;
    ResetQuoteHistory();
    SeedQuoteRandom(1);
}

// Two 1 KB reads at random offsets of the file, as a pick makes them, straight from the OS
// (the file opened and closed each time): the cost of one pair.
Cost TwoRawReads(const std::string& path, int rounds)
{
    std::mt19937 random(7);
    const off_t size = off_t(fs::file_size(path));
    char window[1024];
    const double cpuStart = ThreadCpuNs();
    const auto start = Clock::now();
    for (int i = 0; i < rounds; ++i) {
        const int fd = open(path.c_str(), O_RDONLY);
        for (int read = 0; read < 2; ++read)
            benchmark::DoNotOptimize(pread(fd, window, sizeof window, off_t(random() % uint64_t(size))));
        close(fd);
    }
    return {std::chrono::duration<double, std::nano>(Clock::now() - start).count() / rounds,
            (ThreadCpuNs() - cpuStart) / rounds};
}

double WallNs(Clock::time_point start) { return std::chrono::duration<double, std::nano>(Clock::now() - start).count(); }

// Ours and the reference in alternating rounds (ours first in even rounds, the reference
// first in odd ones); each function returns the time of one run in ns. The medians go into
// the counters, under the label that names the comparison.
template <typename Ours, typename Reference>
void Compare(benchmark::State& state, const std::string& label, int rounds, double bytes, Ours ours,
             Reference reference)
{
    std::vector<double> oursNs, referenceNs;
    for (auto _ : state) {
        for (int round = 0; round < rounds; ++round) {
            if (round % 2 == 0) {
                oursNs.push_back(ours());
                referenceNs.push_back(reference());
            } else {
                referenceNs.push_back(reference());
                oursNs.push_back(ours());
            }
        }
    }
    const double o = Median(oursNs), r = Median(referenceNs);
    state.SetLabel(label);
    state.counters["ours_ns"] = o;
    state.counters["reference_ns"] = r;
    SetSpread(state, "ours", oursNs);
    SetSpread(state, "reference", referenceNs);
    state.counters["ratio"] = Ratio(o, r);
    if (bytes > 0) {
        state.counters["ours_MB_per_s"] = Ratio(bytes / 1e6, o * 1e-9);
        state.counters["reference_MB_per_s"] = Ratio(bytes / 1e6, r * 1e-9);
    }
}

// A tool run to its end in the C locale, its output thrown away; the time it took in ns (0 when
// it could not be started).
double Run(std::vector<std::string> args)
{
    return RunProgram(std::move(args), true).wallNs;
}

std::string Label(const char* what, int megabytes, const char* against)
{
    return std::string(what) + " " + std::to_string(megabytes) + " MB vs " + against;
}

void BM_Pick(benchmark::State& state)
{
    const int megabytes = int(state.range(0));
    const std::string folder = QuoteFolder(megabytes);
    const std::string path = folder + "PELM.DAT";
    StartProgramIn(folder);
    // The settings file is written above; the real program's has not changed for a while.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    constexpr int kBatch = 2000;
    Compare(state, Label("pick", megabytes, "two raw reads"), 15, 0,
        [&] {
            const auto start = Clock::now();
            for (int i = 0; i < kBatch; ++i)
                PickQuote();
            return WallNs(start) / kBatch;
        },
        [&] { return TwoRawReads(path, kBatch).wallNs; });
}

void BM_FullSearch(benchmark::State& state)
{
    const int megabytes = int(state.range(0));
    const std::string folder = QuoteFolder(megabytes);
    const std::string path = folder + "PELM.DAT";
    StartProgramIn(folder);
    const std::string pattern = "Quixotic Zebra";   // not in the file: the search reads it all
    lstrcpy(searchText, pattern.c_str());
    FINDDLGPROC(0, WM_COMMAND, 503, 0);   // the scope "Both", as the dialog's button sets it
    Compare(state, Label("find", megabytes, "grep -F -i"), megabytes >= 100 ? 9 : 15, double(fs::file_size(path)),
        [&] {
            const auto start = Clock::now();
            benchmark::DoNotOptimize(FindQuote(FALSE));
            return WallNs(start);
        },
        [&] { return Run({"grep", "-F", "-i", "-c", "--", pattern, path}); });
}

// The same search as a whole process, start and end included, as grep's row measures grep.
void BM_FullSearchProcess(benchmark::State& state)
{
    const int megabytes = int(state.range(0));
    const std::string folder = QuoteFolder(megabytes);
    const std::string path = folder + "PELM.DAT";
    const std::string pattern = "Quixotic Zebra";
    Compare(state, Label("find process", megabytes, "grep -F -i"), megabytes >= 100 ? 9 : 15,
        double(fs::file_size(path)),
        [&] { return Run({FIND_PROCESS_PROGRAM, folder, pattern}); },
        [&] { return Run({"grep", "-F", "-i", "-c", "--", pattern, path}); });
}

// The program with its windows, hidden, as Delete needs them; the quote file a fresh copy of
// the generated one, and the line on show one in its middle.
void ShowMiddleLine(const std::string& folder, const std::string& master, LONG* line, std::string* text)
{
    fs::copy_file(master, folder + "PELM.DAT", fs::copy_options::overwrite_existing);
    std::ifstream in(master, std::ios::binary);
    in.seekg(std::streamoff(fs::file_size(master) / 2));
    std::string rest;
    std::getline(in, rest);   // the end of the line the middle falls into
    *line = LONG(in.tellg());
    std::getline(in, *text);
    if (!text->empty() && text->back() == '\r')
        text->pop_back();
    // A user's quote file has long been on the disk: the copy's writing must not be timed.
    sync();
}

void BM_Squish(benchmark::State& state)
{
    const int megabytes = int(state.range(0));
    const std::string master = QuoteFolder(megabytes) + "PELM.DAT";
    const std::string folder = BenchRoot() + "squish/";
    fs::create_directories(folder);
    StartProgramIn(folder);
    static char commandLine[] = "";
    StartApplication(appState.hInstance, 0, commandLine, SW_HIDE);
    appState.squishOnDelete = 1;
    LONG line = 0;
    std::string text;
    // The line number of the line on show, for sed.
    ShowMiddleLine(folder, master, &line, &text);
    long lineNumber = 1;
    {
        std::ifstream in(master, std::ios::binary);
        for (std::string l; in.tellg() < line && std::getline(in, l);)
            ++lineNumber;
    }
    const std::string copyA = folder + "copy-a", copyB = folder + "copy-b", edited = folder + "edited";
    const int rounds = 9;
    std::vector<double> squishNs, cpNs, sedNs, flushedNs;
    for (auto _ : state) {
        for (int round = 0; round < rounds; ++round) {
            auto squish = [&] {
                ShowMiddleLine(folder, master, &line, &text);
                lstrcpy(CurrentQuoteText(), text.c_str());
                shownLineOffset = line;
                const auto start = Clock::now();
                DeleteCurrentQuote();
                squishNs.push_back(WallNs(start));
            };
            auto cp = [&] {
                sync();
                cpNs.push_back(Run({"cp", master, copyA}) + Run({"cp", master, copyB}));
                fs::remove(copyA);
                fs::remove(copyB);
            };
            auto flushed = [&] {
                sync();
                flushedNs.push_back(Run({"cp", master, copyA}) + Run({"sync", copyA}));
                fs::remove(copyA);
            };
            auto sed = [&] {
                fs::copy_file(master, edited, fs::copy_options::overwrite_existing);
                sync();
                sedNs.push_back(Run({"sed", "-i", std::to_string(lineNumber) + "d", edited}));
                fs::remove(edited);
            };
            if (round % 2 == 0) {
                squish();
                cp();
                sed();
                flushed();
            } else {
                flushed();
                sed();
                cp();
                squish();
            }
        }
    }
    if (fs::file_size(folder + "PELM.DAT") + text.size() + 2 != fs::file_size(master))
        state.SkipWithError("the squish did not delete the line");
    const double ours = Median(squishNs), cp = Median(cpNs), sed = Median(sedNs), flush = Median(flushedNs);
    const double bytes = double(fs::file_size(master));
    // The fair row first: both sides wait for the disk.
    state.SetLabel(Label("squish", megabytes, "cp and sync") + "|" + Label("squish", megabytes, "cp twice, no flush")
                   + "|" + Label("squish", megabytes, "sed -i, no flush"));
    state.counters["ours_ns"] = ours;
    SetSpread(state, "ours", squishNs);
    state.counters["ours_MB_per_s"] = Ratio(bytes / 1e6, ours * 1e-9);
    state.counters["reference_ns"] = flush;
    state.counters["ratio"] = Ratio(ours, flush);
    state.counters["reference_MB_per_s"] = Ratio(bytes / 1e6, flush * 1e-9);
    SetSpread(state, "reference", flushedNs);
    state.counters["second_reference_ns"] = cp;
    state.counters["second_ratio"] = Ratio(ours, cp);
    state.counters["second_reference_MB_per_s"] = Ratio(2 * bytes / 1e6, cp * 1e-9);
    SetSpread(state, "second_reference", cpNs);
    state.counters["third_reference_ns"] = sed;
    state.counters["third_ratio"] = Ratio(ours, sed);
    state.counters["third_reference_MB_per_s"] = Ratio(bytes / 1e6, sed * 1e-9);
    SetSpread(state, "third_reference", sedNs);
}

void Sizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Arg(1)->Arg(10);
    const char* large = getenv("PELM_BENCH_100MB");
    if (large && *large && *large != '0')
        benchmark->Arg(100);
    benchmark->Unit(benchmark::kMicrosecond);
}

void LargeSizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Arg(10);
    const char* large = getenv("PELM_BENCH_100MB");
    if (large && *large && *large != '0')
        benchmark->Arg(100);
    benchmark->Unit(benchmark::kMillisecond)->Iterations(1);
}

BENCHMARK(BM_Pick)->Apply(Sizes)->Iterations(1);
BENCHMARK(BM_FullSearch)->Apply(LargeSizes);
BENCHMARK(BM_FullSearchProcess)->Apply(LargeSizes);
BENCHMARK(BM_Squish)->Apply(LargeSizes);

}  // namespace
