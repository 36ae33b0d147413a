// A quote document as anything may have left it: read, taken by the quote window (layout,
// fitting, painting), rendered as bitmap, metafile and text, resized, written and read back.
#include "fuzz_support.h"

#include "document/document.h"
#include "rendering/rendering.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzedPelm(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = FuzzProgramDir() + "fuzz.PEL";
    WriteWholeFile(path, data, size);
    QuoteWindowData image;
    if (!ReadDocumentFile(path.c_str(), &image)) {
        if (size >= sizeof(QuoteWindowData))
            std::abort();   // a whole document is always taken
        return 0;
    }
    HWND quote = appState.hwndQuote;
    SendMessage(quote, WM_QUOTESETDATA, 1, reinterpret_cast<LPARAM>(&image));

    // The pictures and the text another program would get.
    if (HBITMAP bitmap = HBITMAP(SendMessage(quote, WM_QUOTEBITMAP, 0, 0)))
        DeleteObject(bitmap);
    if (HMETAFILE metafile = HMETAFILE(SendMessage(quote, WM_QUOTEMETAFILE, 0, 0))) {
        HDC screen = GetDC(quote);
        HDC memory = CreateCompatibleDC(screen);
        HBITMAP target = CreateCompatibleBitmap(screen, 64, 64);
        HGDIOBJ old = SelectObject(memory, target);
        PlayMetaFile(memory, metafile);
        SelectObject(memory, old);
        DeleteObject(target);
        DeleteDC(memory);
        ReleaseDC(quote, screen);
        DeleteMetaFile(metafile);
    }
    if (HGLOBAL picture = HGLOBAL(SendMessage(quote, WM_QUOTEPICTURE, 0, 0))) {
        if (auto* mfp = static_cast<METAFILEPICT*>(GlobalLock(picture))) {
            DeleteMetaFile(mfp->hMF);
            GlobalUnlock(picture);
        }
        GlobalFree(picture);
    }
    if (HGLOBAL text = HGLOBAL(SendMessage(quote, WM_QUOTETEXT, 0, 0))) {
        const char* p = static_cast<const char*>(GlobalLock(text));
        if (p && std::strlen(p) >= GlobalSize(text))
            std::abort();
        GlobalUnlock(text);
        GlobalFree(text);
    }
    // An embedding client's new size, taken from the document's own rectangle halved.
    RECT half = image.windowRect;
    half.right = INT16(half.left + (half.right - half.left) / 2);
    half.bottom = INT16(half.top + (half.bottom - half.top) / 2);
    SendMessage(quote, WM_QUOTESETSIZE, 0, reinterpret_cast<LPARAM>(&half));
    UpdateWindow(quote);

    // What was read is written and read back unchanged.
    QuoteWindowData again;
    if (!WriteDocumentFile(path.c_str(), &image) || !ReadDocumentFile(path.c_str(), &again) ||
        std::memcmp(&image, &again, sizeof image) != 0)
        std::abort();
    SettleFuzzedPelm();
    return 0;
}
