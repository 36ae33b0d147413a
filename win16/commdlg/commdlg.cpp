// The common dialogs' shared state: the extended error and the test answers.
#include "win16/commdlg/commdlg_internal.h"

namespace {

struct CommdlgState {
    DWORD lastError = 0;
    bool failNext = false;
    DWORD failError = 0;
    std::function<BOOL(CHOOSEFONT*, LOGFONT*)> fontAnswer;
    std::function<BOOL(CHOOSECOLOR*)> colorAnswer;
    std::function<BOOL(OPENFILENAME*)> fileAnswer;
};

// Function-local static built on first use, so every caller shares one record of error, pending
// failure and answers.
CommdlgState& State()
{
    static CommdlgState state;
    return state;
}

// Empties the slot as it hands back its contents, so each registered answer serves one call only;
// a second take returns an empty function.
template <typename T>
T Take(T& slot)
{
    T taken = std::move(slot);
    // A moved-from std::function is only valid, not surely empty, so it is cleared explicitly.
    slot = nullptr;
    return taken;
}

}  // namespace

DWORD CommDlgExtendedError()
{
    return State().lastError;
}

void CommdlgSetError(DWORD error)
{
    State().lastError = error;
}

// Consumes a pending failure at most once; when none is pending it returns false and leaves
// `*error` untouched.
bool CommdlgTakeFailure(DWORD* error)
{
    if (!State().failNext)
        return false;
    State().failNext = false;
    *error = State().failError;
    return true;
}

std::function<BOOL(CHOOSEFONT*, LOGFONT*)> CommdlgTakeFontAnswer()
{
    return Take(State().fontAnswer);
}

std::function<BOOL(CHOOSECOLOR*)> CommdlgTakeColorAnswer()
{
    return Take(State().colorAnswer);
}

std::function<BOOL(OPENFILENAME*)> CommdlgTakeFileAnswer()
{
    return Take(State().fileAnswer);
}

void CommdlgSetFontAnswer(std::function<BOOL(CHOOSEFONT*, LOGFONT*)> answer)
{
    State().fontAnswer = std::move(answer);
}

void CommdlgSetColorAnswer(std::function<BOOL(CHOOSECOLOR*)> answer)
{
    State().colorAnswer = std::move(answer);
}

void CommdlgSetFileAnswer(std::function<BOOL(OPENFILENAME*)> answer)
{
    State().fileAnswer = std::move(answer);
}

void CommdlgFailNext(DWORD extendedError)
{
    State().failNext = true;
    State().failError = extendedError;
}

void Win16CommdlgResetForTests()
{
    // Assigning a fresh default state clears the last error, the pending failure and all three
    // answers at once.
    State() = CommdlgState();
}
