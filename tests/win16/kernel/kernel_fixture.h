// The KERNEL conformance tests' fixture: a fresh layer, a temporary folder that is also the
// Windows directory, and the small module of kernel_module.cpp registered.
#pragma once

#include "support/temp_dir_test.h"

#include <optional>
#include <string>

extern const RESOURCEMODULE KernelTestModule;

class KernelTest : public TempDirTest {
protected:
    void SetUp() override;

    HINSTANCE hInstance = 0;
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
