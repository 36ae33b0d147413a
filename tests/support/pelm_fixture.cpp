/*
 * Gives each application test its own temporary folder holding a program folder and a Windows
 * folder. SetUp resets the layer, creates both folders, points PELM_WINDIR at the Windows one,
 * registers the module from the program folder and only then zeroes the program's state; TearDown
 * resets the layer and deletes the folder.
 */
#include "pelm_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

void PelmTest::SetUp()
{
    Win16TestReset();
    char templ[] = "/tmp/pelmtest.XXXXXX";
    dir_ = mkdtemp(templ);
    fs::create_directories(ProgramDir());
    fs::create_directories(WindowsDir());
    setenv("PELM_WINDIR", WindowsDir().c_str(), 1);
    hInstance = Win16RegisterModule(&ModuleResources, (ProgramDir() + "pelm").c_str());
    ResetProgramState();
}

void PelmTest::TearDown()
{
    Win16TestReset();
    std::error_code ec;
    // The error_code form keeps a failed removal from throwing out of TearDown.
    fs::remove_all(dir_, ec);
}

void PelmTest::WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string PelmTest::ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool PelmTest::FileExists(const std::string& path)
{
    return fs::exists(path);
}
