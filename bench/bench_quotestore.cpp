// The quote store on realistic quote files of 1, 10 and (with PELM_BENCH_100MB=1) 100 MB,
// generated into /tmp at the start and kept there for later runs.
//
// BM_Pick: a random pick against the cost of two raw 1 KB reads of the same file
//   (counters pick_per_two_raw_reads and ..._cpu: how many times dearer a pick is, in time
//   and in CPU time; it should not grow with the file).
// BM_FullSearch: a search that finds nothing and so reads the whole file, against
//   `grep -F -i` on the same file in the same run (counters search_per_grep and ..._cpu: how
//   many times slower the search is; bytes_per_second for the search itself).
#include "quotestore/quotestore.h"
#include "resources/resources.h"
#include "win16/win16test.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

extern char** environ;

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

const char* const kWords[] = {
    "the", "of", "and", "a", "to", "in", "is", "you", "that", "it", "he", "was", "for", "on", "are",
    "as", "with", "his", "they", "at", "be", "this", "have", "from", "or", "one", "had", "by", "word",
    "but", "not", "what", "all", "were", "we", "when", "your", "can", "said", "there", "use", "an",
    "each", "which", "she", "do", "how", "their", "if", "will", "up", "other", "about", "out", "many",
    "then", "them", "these", "so", "some", "her", "would", "make", "like", "him", "into", "time", "has",
    "look", "two", "more", "write", "go", "see", "number", "no", "way", "could", "people", "my", "than",
    "first", "water", "been", "call", "who", "oil", "its", "now", "find", "long", "down", "day", "did",
    "get", "come", "made", "may", "part", "wisdom", "folly", "virtue", "courage", "truth", "beauty",
    "love", "death", "life", "knowledge", "ignorance", "happiness", "sorrow", "friendship", "honour",
    "justice", "liberty", "patience", "fortune", "nature", "reason", "silence", "laughter", "genius",
};
const char* const kFirstNames[] = {"Mark", "Jane", "Oscar", "Mary", "William", "Emily", "Henry", "Ada",
                                   "Samuel", "Charlotte", "Benjamin", "Virginia", "Thomas", "George"};
const char* const kLastNames[] = {"Twain", "Austen", "Wilde", "Shelley", "Shakespeare", "Dickinson",
                                  "Thoreau", "Lovelace", "Johnson", "Bronte", "Franklin", "Woolf",
                                  "Jefferson", "Eliot"};

template <typename T, size_t N>
const T& Any(std::mt19937& random, const T (&list)[N])
{
    return list[random() % N];
}

// One line of a quote file: a sentence or two, now and then a forced break, the byline;
// a few comment lines among them.
std::string QuoteLine(std::mt19937& random)
{
    std::string line;
    if (random() % 50 == 0)
        return "// " + std::string(Any(random, kWords)) + " section\r\n";
    const int words = 6 + int(random() % 45);
    for (int i = 0; i < words; ++i) {
        std::string word = Any(random, kWords);
        if (i == 0)
            word[0] = char(toupper(word[0]));
        line += word;
        line += (i + 1 == words) ? "." : (random() % 12 == 0 ? ", " : (random() % 40 == 0 ? "^" : " "));
    }
    line += " - ";
    line += Any(random, kFirstNames);
    line += ' ';
    line += Any(random, kLastNames);
    return line + "\r\n";
}

// The quote file of about `megabytes` MB in its own folder; returns the folder.
std::string QuoteFolder(int megabytes)
{
    const std::string folder = "/tmp/pelm-bench-quotes/" + std::to_string(megabytes) + "mb/";
    const std::string path = folder + "PELM.DAT";
    const uintmax_t size = uintmax_t(megabytes) << 20;
    std::error_code error;
    if (fs::file_size(path, error) >= size && !error)
        return folder;
    fs::create_directories(folder);
    std::mt19937 random(20240601u + unsigned(megabytes));
    std::string bytes;
    bytes.reserve(size + 1024);
    while (bytes.size() < size)
        bytes += QuoteLine(random);
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    return folder;
}

// The program as far as the quote store needs it: its module in that folder, a fresh state,
// no windows (the quote text goes to the store's scratch field).
void StartProgramIn(const std::string& folder)
{
    static const std::string windowsDir = [] {
        const std::string dir = "/tmp/pelm-bench-quotes/windows/";
        fs::create_directories(dir);
        return dir;
    }();
    setenv("PELM_WINDIR", windowsDir.c_str(), 1);
    Win16TestReset();
    const HINSTANCE instance = Win16RegisterModule(&ModuleResources, (folder + "pelm").c_str());
    ResetProgramState();
    appState.hInstance = instance;
    ResetQuoteHistory();
    SeedQuoteRandom(1);
}

// Two 1 KB reads at random offsets of the file, as a pick makes them, straight from the OS
// (the file opened and closed each time, as a pick does): the cost of one pair.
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

// `grep -F -i -c pattern path` in the C locale, its output thrown away: the cost of one run
// (its CPU time is the child's user and system time).
Cost Grep(const std::string& pattern, const std::string& path, int rounds)
{
    const char* argv[] = {"grep", "-F", "-i", "-c", "--", pattern.c_str(), path.c_str(), nullptr};
    std::vector<std::string> environment = {"LC_ALL=C"};
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("LC_ALL=", 0) != 0)
            environment.push_back(*e);
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    double cpuNs = 0;
    const auto start = Clock::now();
    for (int i = 0; i < rounds; ++i) {
        pid_t pid;
        if (posix_spawnp(&pid, "grep", &actions, nullptr, const_cast<char* const*>(argv), envp.data()) != 0)
            return {};
        int status = 0;
        rusage usage {};
        wait4(pid, &status, 0, &usage);
        cpuNs += double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e9 +
                 double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e3;
    }
    posix_spawn_file_actions_destroy(&actions);
    return {std::chrono::duration<double, std::nano>(Clock::now() - start).count() / rounds, cpuNs / rounds};
}

void BM_Pick(benchmark::State& state)
{
    const std::string folder = QuoteFolder(int(state.range(0)));
    StartProgramIn(folder);
    const double cpuStart = ThreadCpuNs();
    const auto start = Clock::now();
    for (auto _ : state)
        PickQuote();
    const double n = double(state.iterations());
    const Cost pick = {std::chrono::duration<double, std::nano>(Clock::now() - start).count() / n,
                       (ThreadCpuNs() - cpuStart) / n};
    const Cost raw = TwoRawReads(folder + "PELM.DAT", 20000);
    state.counters["two_raw_reads_ns"] = raw.wallNs;
    state.counters["pick_per_two_raw_reads"] = Ratio(pick.wallNs, raw.wallNs);
    state.counters["pick_per_two_raw_reads_cpu"] = Ratio(pick.cpuNs, raw.cpuNs);
}

void BM_FullSearch(benchmark::State& state)
{
    const std::string folder = QuoteFolder(int(state.range(0)));
    const std::string path = folder + "PELM.DAT";
    StartProgramIn(folder);
    const std::string pattern = "Quixotic Zebra";   // not in the file: the search reads it all
    lstrcpy(searchText, pattern.c_str());
    FINDDLGPROC(0, WM_COMMAND, 503, 0);   // the scope "Both", as the dialog's button sets it
    const double cpuStart = ThreadCpuNs();
    const auto start = Clock::now();
    for (auto _ : state)
        benchmark::DoNotOptimize(FindQuote(FALSE));
    const double n = double(state.iterations());
    const Cost search = {std::chrono::duration<double, std::nano>(Clock::now() - start).count() / n,
                         (ThreadCpuNs() - cpuStart) / n};
    const Cost grep = Grep(pattern, path, state.range(0) >= 100 ? 3 : 10);
    const double bytes = double(fs::file_size(path));
    state.SetBytesProcessed(int64_t(bytes * n));
    state.counters["grep_bytes_per_second"] = Ratio(bytes, grep.wallNs * 1e-9);
    state.counters["search_per_grep"] = Ratio(search.wallNs, grep.wallNs);
    state.counters["search_per_grep_cpu"] = Ratio(search.cpuNs, grep.cpuNs);
}

void Sizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Arg(1)->Arg(10);
    const char* large = getenv("PELM_BENCH_100MB");
    if (large && *large && *large != '0')
        benchmark->Arg(100);
    benchmark->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_Pick)->Apply(Sizes);
BENCHMARK(BM_FullSearch)->Apply(Sizes);

}  // namespace
