/*
 * Gives each file test a fresh layer and a unique temporary folder whose Windows subfolder is
 * named by PELM_WINDIR; TearDown gives back folder rights, deletes the tree and clears the
 * variable.
 */
#include "temp_dir_test.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace fs = std::filesystem;

void TempDirTest::SetUp()
{
    Win16TestReset();
    char templ[] = "/tmp/win16test.XXXXXX";
    // mkdtemp fills in the X's of templ in place, so templ has to be a writable array.
    dir_ = mkdtemp(templ);
    fs::create_directories(WinDir());
    setenv("PELM_WINDIR", WinDir().c_str(), 1);
}

// A test may have taken rights away from a folder to make a write fail: give them back first.
void TempDirTest::TearDown()
{
    Win16TestReset();
    std::error_code ec;
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    // Rights are added to each folder as it is reached, before the iterator steps into it, so a
    // locked folder deep down can still be entered and emptied.
    for (const auto& e : fs::recursive_directory_iterator(dir_, ec))
        if (e.is_directory(ec))
            fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
    unsetenv("PELM_WINDIR");
}

void TempDirTest::WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TempDirTest::ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool TempDirTest::Exists(const std::string& path) { return fs::exists(path); }

std::string TempDirTest::Listing(const std::string& dir)
{
    std::vector<std::string> names;
    std::error_code ec;
    // A missing folder sets ec and gives an empty string; names are sorted and joined by single
    // spaces, so b and a give "a b".
    for (const auto& e : fs::directory_iterator(dir, ec))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    std::string out;
    for (const auto& n : names)
        out += (out.empty() ? "" : " ") + n;
    return out;
}
