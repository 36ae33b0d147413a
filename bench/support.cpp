// Helpers shared by the benchmark programs.
#include "bench_support.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

// Timing starts before the spawn, so wallNs covers starting, running and reaping the child. stdout
// and stderr go to /dev/null and stdin is inherited. If the spawn or the wait fails, the returned
// cost stays all zero with cleanEnd false.
RunCost RunProgram(std::vector<std::string> args, bool cLocale)
{
    // The pointers point into args, which this function owns by value, so they stay valid through
    // the spawn.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // With cLocale, LC_ALL=C comes first and any inherited LC_ALL entry is dropped, so the child
    // sees exactly one LC_ALL. Without it, the environment is copied unchanged.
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
        // wait4 returns this child's resource usage along with its status.
        if (wait4(pid, &status, 0, &usage) == pid) {
            cost.wallNs = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
            // ru_maxrss is stored as reported; Linux reports it in kilobytes.
            cost.maxRssKb = double(usage.ru_maxrss);
            // A non-zero exit status or death by a signal counts as not clean.
            cost.cleanEnd = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    return cost;
}

// The vector is taken by value, so sorting leaves the caller's rounds untouched. For example,
// {5,1,3} gives 3, {4,1,3,2} gives (2+3)/2 = 2.5, and an empty vector gives 0.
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
    // With no values no counters are set, and ratio_table then shows "-" for the spread.
    if (values.empty())
        return;
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    state.counters[name + "_min_ns"] = *low;
    state.counters[name + "_max_ns"] = *high;
}

namespace {

std::vector<std::string>& FoldersToRemove()
{
    // The list is built on first use, so it exists before BenchRoot's static calls
    // PrivateTempFolder.
    static std::vector<std::string> folders;
    return folders;
}

void RemoveTempFolders()
{
    for (const std::string& folder : FoldersToRemove()) {
        std::error_code error;
        // Errors are ignored, since the error_code overload does not throw during exit.
        std::filesystem::remove_all(folder, error);
    }
}

}  // namespace

std::string PrivateTempFolder(const char* prefix)
{
    const char* tmp = getenv("TMPDIR");
    // With TMPDIR unset or empty and the prefix "pelm-bench-quotes", this gives
    // "/tmp/pelm-bench-quotes.XXXXXX", and mkdtemp replaces the X's in place.
    std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + prefix + ".XXXXXX";
    if (!mkdtemp(templ.data()))
        return "";
    // The cleanup is registered once, on the first folder that is made.
    if (FoldersToRemove().empty())
        atexit(RemoveTempFolders);
    FoldersToRemove().push_back(templ);
    // The trailing slash lets callers append names directly, as QuoteFolder does.
    return templ + "/";
}

namespace {

namespace fs = std::filesystem;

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
    // About one line in 50 is a comment line with no byline.
    if (random() % 50 == 0)
        return "// " + std::string(Any(random, kWords)) + " section\r\n";
    // Each sentence has between 6 and 50 words.
    const int words = 6 + int(random() % 45);
    for (int i = 0; i < words; ++i) {
        std::string word = Any(random, kWords);
        if (i == 0)
            word[0] = char(toupper(word[0]));
        line += word;
        // Draws are short-circuited, so the number of random() calls depends on the earlier draws.
        // Only the same seed repeats a file.
        line += (i + 1 == words) ? "." : (random() % 12 == 0 ? ", " : (random() % 40 == 0 ? "^" : " "));
    }
    line += " - ";
    line += Any(random, kFirstNames);
    line += ' ';
    line += Any(random, kLastNames);
    return line + "\r\n";
}

} // namespace

std::string BenchRoot()
{
    // The folder is made once per process; without it no benchmark can run, so the program exits.
    static const std::string root = PrivateTempFolder("pelm-bench-quotes");
    if (root.empty()) {
        perror("pelm bench: no temporary folder");
        exit(1);
    }
    return root;
}

std::string QuoteFolder(int megabytes)
{
    const std::string folder = BenchRoot() + std::to_string(megabytes) + "mb/";
    const std::string path = folder + "PELM.DAT";
    // The size is megabytes times 2^20, so 4 gives 4194304 bytes.
    const uintmax_t size = uintmax_t(megabytes) << 20;
    std::error_code error;
    // An existing file that is at least that large is reused. On error file_size returns the
    // largest value, so the !error test is needed.
    if (fs::file_size(path, error) >= size && !error)
        return folder;
    fs::create_directories(folder);
    // The seed depends on the size, so each size always gets the same content.
    std::mt19937 random(20240601u + unsigned(megabytes));
    std::string bytes;
    bytes.reserve(size + 1024);
    // The last line may go past the size; the extra 1024 bytes reserved cover that overshoot.
    while (bytes.size() < size)
        bytes += QuoteLine(random);
    // The temporary stream is closed at the end of this statement.
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    return folder;
}

