// Helpers shared by the benchmark programs.
#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

// One run of another program to its end, its output thrown away.
struct RunCost {
    double wallNs = 0;      // 0 when it could not be started
    double maxRssKb = 0;    // the largest resident size it reached
    bool cleanEnd = false;  // it exited with status 0
};
// The program is found on PATH unless the first word names a path; in the C locale when asked,
// so that tools such as grep work byte by byte as the program does.
RunCost RunProgram(std::vector<std::string> args, bool cLocale = false);

double Median(std::vector<double> values);
// The rounds' spread, beside each median in the table: counters <name>_min_ns and <name>_max_ns.
void SetSpread(benchmark::State& state, const std::string& name, const std::vector<double>& values);
// A folder of this run's own under $TMPDIR (or /tmp), made with mkdtemp and removed at the
// program's end; "" when it cannot be made.
std::string PrivateTempFolder(const char* prefix);

// The benchmarks' own temporary folder, private to this run (see PrivateTempFolder).
std::string BenchRoot();
// A realistic quote file of about `megabytes` MB (sentences, now and then a forced break, a
// byline; a few comment lines), PELM.DAT in a folder of its own, made once; returns the folder.
std::string QuoteFolder(int megabytes);
