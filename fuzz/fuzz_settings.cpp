// A whole PELM.INI as anything may have left it: every group read, the result written back
// and read again.
#include "fuzz_support.h"

#include "rendering/rendering.h"
#include "settings/settings.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzedPelm(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string ini = FuzzWindowsDir() + "PELM.INI";
    WriteWholeFile(ini, data, size);
    const WORD all = SETTINGS_OPTIONS | SETTINGS_COLORS | SETTINGS_VERSION | SETTINGS_MOREOPTIONS;
    ReadSettings(all);
    WriteSettings(all);
    ReadSettings(all);
    MeasureLineMetrics(appState.hwndQuote);
    FitWindowToQuote(appState.hwndQuote);
    SettleFuzzedPelm();
    return 0;
}
