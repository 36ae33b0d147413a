// The addition file merged into the quote file, both arbitrary: afterwards the quote file is
// the old one or the old one with the additions, never less.
#include "fuzz_support.h"

#include "quotestore/quotestore.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzedPelm(true);
    return 0;
}

// The input: the quote file's length (two bytes), the quote file, the addition file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in(data, size);
    const uint8_t answers = in.Byte();
    size_t quoteSize = in.Word();
    const std::string rest = in.Rest();
    quoteSize = std::min(quoteSize, rest.size());
    const std::string quotes = rest.substr(0, quoteSize);
    const std::string addition = rest.substr(quoteSize);

    ResetQuoteStoreState();
    const std::string quoteFile = FuzzProgramDir() + "PELM.DAT";
    const std::string additionFile = FuzzProgramDir() + "PELM.ADD";
    std::remove((FuzzProgramDir() + "PELM.DA_").c_str());
    WriteWholeFile(quoteFile, reinterpret_cast<const uint8_t*>(quotes.data()), quotes.size());
    WriteWholeFile(additionFile, reinterpret_cast<const uint8_t*>(addition.data()), addition.size());
    SettleFuzzedPelm();
    Win16TestAnswerMessageBox(answers & 1 ? IDYES : IDNO);       // add them?
    Win16TestAnswerMessageBox(answers & 2 ? IDYES : IDNO);       // delete the addition file?
    MergeAdditionFile();
    // Answers that no question took would answer the next input's: used up here.
    for (size_t shown = Win16TestMessageBoxes().size(); shown < 2; ++shown)
        MessageBox(0, "", "", MB_YESNO);
    SettleFuzzedPelm();

    const std::string after = ReadWholeFile(quoteFile);
    // The old quotations stay in front, whatever was added behind them.
    if (after.size() < quotes.size() || after.compare(0, quotes.size(), quotes) != 0)
        std::abort();
    if (Win16TestOpenFileCount() != 0)
        std::abort();
    return 0;
}
