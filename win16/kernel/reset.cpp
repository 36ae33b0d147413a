// Test mode and the reset of everything KERNEL holds between tests.
#include "win16/kernel/kernel_private.h"

namespace {
bool testMode = false;
}

bool Win16InTestMode() { return testMode; }
void Win16SetTestMode(bool on) { testMode = on; }

void Win16KernelResetForTests()
{
    KernelResetFiles();
    KernelResetLocalHeap();
    KernelResetGlobalMemory();
    KernelResetAtoms();
    KernelResetWriteSeam();
    KernelResetReplace();
    KernelResetProfiles();
    KernelResetTime();
    KernelResetVersion();
    KernelReapChildren();
    Win16SetScriptRun(false);
}
