// A fresh Pelm instance for every application test: the layer reset, the program's state
// zeroed, its own Windows directory (PELM.INI) and program directory (PELM.DAT) in a
// temporary folder.
#pragma once

#include "win16/testing/win16test.h"
#include "shell/shell.h"

#include <gtest/gtest.h>

#include <string>

class PelmTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Paths inside the temporary folder.
    std::string ProgramDir() const { return dir_ + "/prog/"; }
    std::string WindowsDir() const { return dir_ + "/win/"; }
    std::string QuoteFile() const { return ProgramDir() + "PELM.DAT"; }
    std::string IniFile() const { return WindowsDir() + "PELM.INI"; }

    // Whole files, byte for byte.
    static void WriteFile(const std::string& path, const std::string& bytes);
    static std::string ReadFile(const std::string& path);
    static bool FileExists(const std::string& path);

    HINSTANCE hInstance = 0;

private:
    std::string dir_;
};
