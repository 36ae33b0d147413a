// The registration database at start-up: the one query a start makes (is the class
// registered?) and one change, on databases of many keys, and on a file whose one line holds
// a key path far deeper than the database keeps. Each should grow with the file's size, not
// with its square.
#include "win16/win16.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// A Windows directory whose REG.DAT holds the text.
void UseDatabase(const std::string& text)
{
    const fs::path folder = fs::temp_directory_path() / "pelm-bench-registry";
    fs::create_directories(folder);
    setenv("PELM_WINDIR", folder.c_str(), 1);
    std::ofstream(folder / "REG.DAT", std::ios::binary | std::ios::trunc) << text;
}

std::string ManyKeys(int64_t count)
{
    std::string text = "WIN16REG 1\n";
    for (int64_t i = 0; i < count; ++i)
        text += "Class" + std::to_string(i) + "=Some Program's Document\n";
    return text + "PelmClass=Pelm Quote\n";
}

void BM_QueryAmongManyKeys(benchmark::State& state)
{
    UseDatabase(ManyKeys(state.range(0)));
    char value[128];
    for (auto _ : state) {
        LONG cb = sizeof value;
        if (RegQueryValue(HKEY_CLASSES_ROOT, "PelmClass", value, &cb) != ERROR_SUCCESS)
            state.SkipWithError("the class was not found");
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_QueryAmongManyKeys)->RangeMultiplier(10)->Range(5000, 50000)->Complexity()->Unit(benchmark::kMillisecond);

void BM_ChangeAmongManyKeys(benchmark::State& state)
{
    UseDatabase(ManyKeys(state.range(0)));
    int round = 0;
    for (auto _ : state) {
        const std::string value = std::to_string(round++);
        if (RegSetValue(HKEY_CLASSES_ROOT, "PelmClass\\protocol", REG_SZ, value.c_str(),
                        static_cast<DWORD>(value.size() + 1)) != ERROR_SUCCESS)
            state.SkipWithError("the change was refused");
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ChangeAmongManyKeys)->RangeMultiplier(10)->Range(5000, 50000)->Complexity()->Unit(benchmark::kMillisecond);

// One line of a 10,000-level key path: read up to the depth the database keeps.
void BM_QueryBesideADeepLine(benchmark::State& state)
{
    std::string text = "WIN16REG 1\nPelmClass=Pelm Quote\n";
    for (int i = 0; i < 10000; ++i)
        text += i ? "\\k" : "k";
    UseDatabase(text + "=deep\n");
    char value[128];
    for (auto _ : state) {
        LONG cb = sizeof value;
        if (RegQueryValue(HKEY_CLASSES_ROOT, "PelmClass", value, &cb) != ERROR_SUCCESS)
            state.SkipWithError("the class was not found");
    }
}
BENCHMARK(BM_QueryBesideADeepLine)->Unit(benchmark::kMillisecond);

} // namespace
