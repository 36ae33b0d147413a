// An arbitrary quote text in the usual look: laid out into lines, painted, and rendered as
// the plain text another program gets.
#include "fuzz_support.h"

#include "rendering/rendering.h"

#include <cstdlib>
#include <cstring>

namespace {

// The quote window's look after the start, taken once: each input starts from a fresh copy.
QuoteWindowData look;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzedPelm(true);
    SendMessage(appState.hwndQuote, WM_QUOTEGETDATA, 0, reinterpret_cast<LPARAM>(&look));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QuoteWindowData image = look;
    // After zeroing, at most the buffer's size less one bytes are copied, so the text always ends
    // in a zero. A zero byte in the input ends it sooner.
    std::memset(image.quoteText, 0, sizeof image.quoteText);
    std::memcpy(image.quoteText, data, std::min(size, sizeof image.quoteText - 1));
    HWND quote = appState.hwndQuote;
    SendMessage(quote, WM_QUOTESETDATA, 1, reinterpret_cast<LPARAM>(&image));

    static QuoteLayout layout;
    LayOutQuote(quote, &layout, image.quoteText);
    // Whatever the text, the line counts must stay within QUOTE_LINES and BYLINE_LINES.
    if (layout.quoteCount < 0 || layout.quoteCount > QUOTE_LINES || layout.bylineCount < 0 ||
        layout.bylineCount > BYLINE_LINES)
        std::abort();

    if (HBITMAP bitmap = HBITMAP(SendMessage(quote, WM_QUOTEBITMAP, 0, 0)))
        DeleteObject(bitmap);
    if (HGLOBAL text = HGLOBAL(SendMessage(quote, WM_QUOTETEXT, 0, 0))) {
        const char* p = static_cast<const char*>(GlobalLock(text));
        // The text handed out must end with its zero inside its memory block.
        if (p && std::strlen(p) >= GlobalSize(text))
            std::abort();
        GlobalUnlock(text);
        GlobalFree(text);
    }
    SettleFuzzedPelm();
    return 0;
}
