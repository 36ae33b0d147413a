// The KERNEL conformance tests' fixture: a fresh layer, a temporary folder that is also the
// Windows directory, and the small module of kernel_module.cpp registered.
#pragma once

#include "win16/win16test.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

extern const RESOURCEMODULE KernelTestModule;

class KernelTest : public ::testing::Test {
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

    HINSTANCE hInstance = 0;

private:
    std::string dir_;
};

// Sets (or with nullptr unsets) an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};
