// A fixture for tests of files: a fresh layer, a temporary folder whose "win" subfolder is the
// Windows directory, and helpers that read and write whole files.
#pragma once

#include "win16/testing/win16test.h"

#include <gtest/gtest.h>

#include <string>

class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string Dir() const { return dir_ + "/"; }
    std::string WinDir() const { return dir_ + "/win/"; }
    std::string Path(const std::string& name) const { return Dir() + name; }

    static void WriteFile(const std::string& path, const std::string& bytes);
    static std::string ReadFile(const std::string& path);
    static bool Exists(const std::string& path);
    // Files in a folder, as a sorted list of names.
    static std::string Listing(const std::string& dir);

private:
    std::string dir_;
};
