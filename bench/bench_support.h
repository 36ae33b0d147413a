// Helpers shared by the benchmark programs.
#pragma once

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

// The benchmarks' own temporary folder ($TMPDIR/pelm-bench-quotes/), kept from run to run.
std::string BenchRoot();
// A realistic quote file of about `megabytes` MB (sentences, now and then a forced break, a
// byline; a few comment lines), PELM.DAT in a folder of its own, made once; returns the folder.
std::string QuoteFolder(int megabytes);
