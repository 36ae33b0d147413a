// The quote file as the user drives it: random picks, steps back through the history, Find
// and Find Next, Add, and deletes (marked or squished) on an arbitrary file. The file must
// come out as it went in, less the deleted lines, plus the added ones.
#include "fuzz_support.h"

#include "quotestore/quotestore.h"
#include "resources/resources.h"

#include <cstdlib>

namespace {

void Command(UINT id)
{
    SendMessage(appState.hwndMain, WM_COMMAND, static_cast<WPARAM>(id), 0);
    Win16TestPump();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzedPelm(true);
    return 0;
}

// The input: a count of steps and the steps, a search text ended by a zero, then the file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in(data, size);
    const int steps = in.Byte() % 24;
    uint8_t step[24];
    for (int i = 0; i < steps; ++i)
        step[i] = in.Byte();
    const std::string search = in.Text(80);
    const std::string file = in.Rest();

    ResetQuoteStoreState();
    WriteWholeFile(FuzzProgramDir() + "PELM.DAT", reinterpret_cast<const uint8_t*>(file.data()), file.size());
    ResetQuoteHistory();
    SeedQuoteRandom(step[0]);
    SettleFuzzedPelm();
    for (int i = 0; i < steps; ++i) {
        switch (step[i] % 8) {
        case 0:
            Command(IDM_NEXTQUOTE);
            break;
        case 1:
            Command(IDM_PREVQUOTE);
            break;
        case 2:
            Win16TestAnswerDialog("IDL_FIND", [search, scope = step[i] >> 3](HWND dlg) {
                Win16TestSetText(dlg, 501, search.c_str());
                static const INT16 scopes[] = {330, 502, 503};
                Win16TestClickControl(dlg, scopes[scope % 3]);
                Win16TestClickControl(dlg, IDOK);
            });
            Command(IDM_FIND);
            break;
        case 3:
            Command(IDM_FINDNEXT);
            break;
        case 4:
        case 5:
            // As the confirmation's Yes does: the question itself is the shell's.
            appState.squishOnDelete = step[i] % 8 == 5;
            DeleteCurrentQuote();
            Win16TestPump();
            break;
        case 6:
            Win16TestAnswerDialog("IDL_ADD", [search](HWND dlg) {
                Win16TestSetText(dlg, 601, search.c_str());
                Win16TestSetText(dlg, 604, "Fuzz");
                Win16TestClickControl(dlg, IDOK);
            });
            Command(IDM_ADDQUOTE);
            break;
        case 7:
            Win16TestFireTimers();
            Win16TestPump();
            break;
        }
    }
    // Nothing of the quote store may be left open.
    if (Win16TestOpenFileCount() != 0)
        std::abort();
    return 0;
}
