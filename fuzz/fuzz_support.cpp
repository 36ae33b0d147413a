/*
 * Sets up the shared test environment and brings it back to a known state between inputs. It runs
 * a Qt application on the offscreen platform, puts the Win16 layer in test mode, and keeps a
 * temporary folder with prog and win subfolders that every target writes into. StartFuzzedPelm
 * runs once, creates the folder and removes it at exit. RestartFuzzedPelm and SettleFuzzedPelm
 * reset the layer's records and faults between inputs, and FuzzInput::Text cuts strings out of an
 * input.
 */
#include "fuzz_support.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Stays empty until StartFuzzedPelm sets it.
std::string topDir;

} // namespace

std::string FuzzProgramDir()
{
    return topDir + "/prog/";
}

std::string FuzzWindowsDir()
{
    return topDir + "/win/";
}

void StartFuzzedPelm(bool withWindows)
{
    // Set before the QApplication is built, so Qt needs no display.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "pelm-fuzz";
    static char* argv[] = {name, nullptr};
    // The statics keep argc and argv alive as long as the application, which is created once and
    // never deleted.
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
    Win16TestInit();
    Win16TestReset();
    char templ[] = "/tmp/pelmfuzz.XXXXXX";
    topDir = mkdtemp(templ);
    std::filesystem::create_directories(FuzzProgramDir());
    std::filesystem::create_directories(FuzzWindowsDir());
    setenv("PELM_WINDIR", FuzzWindowsDir().c_str(), 1);
    // The folder goes when the run ends, however many inputs it took.
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(topDir, ec);
    });
    const HINSTANCE hInstance = Win16RegisterModule(&ModuleResources, (FuzzProgramDir() + "pelm").c_str());
    ResetProgramState();
    Win16TestSetScreenSize(1024, 768);
    if (withWindows) {
        static char commandLine[] = "";
        if (!StartApplication(hInstance, 0, commandLine, SW_HIDE))
            std::abort();
        Win16TestPump();
    }
    SettleFuzzedPelm();
}

bool RestartFuzzedPelm(const char* commandLine)
{
    Win16TestReset();
    const HINSTANCE hInstance = Win16RegisterModule(&ModuleResources, (FuzzProgramDir() + "pelm").c_str());
    ResetProgramState();
    Win16TestSetScreenSize(1024, 768);
    // A longer command line is cut to 511 bytes plus its zero.
    static char line[512];
    std::snprintf(line, sizeof line, "%s", commandLine);
    const bool started = StartApplication(hInstance, 0, line, SW_HIDE);
    Win16TestPump();
    // Records made during the start are dropped, so that the caller sees only its own.
    Win16TestClearRecords();
    return started;
}

void SettleFuzzedPelm()
{
    // Zero disarms any write fault that an input armed.
    Win16TestFailWrite(0);
    Win16TestPump();
    Win16TestClearRecords();
}

void WriteWholeFile(const std::string& path, const uint8_t* data, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string FuzzInput::Text(size_t limit)
{
    std::string s;
    // Stops at the limit, at a zero byte (read but not kept) or at the input's end. For example,
    // "ab\0cd" gives "ab" and leaves p_ on 'c'.
    while (s.size() < limit && p_ < end_) {
        const char c = static_cast<char>(*p_++);
        if (!c)
            break;
        s += c;
    }
    return s;
}
