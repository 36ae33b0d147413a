/*
 * Gives each KERNEL test a fresh temporary folder with the test module registered under
 * prog/kerneltest, and saves one environment variable so that a scope can change it and then
 * restore it.
 */
#include "kernel_fixture.h"

#include <cstdlib>

void KernelTest::SetUp()
{
    TempDirTest::SetUp();
    hInstance = Win16RegisterModule(&KernelTestModule, Path("prog/kerneltest").c_str());
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name)
{
    if (const char* old = getenv(name))
        old_ = old;
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

ScopedEnv::~ScopedEnv()
{
    if (old_)
        setenv(name_.c_str(), old_->c_str(), 1);
    else
        unsetenv(name_.c_str());
}
