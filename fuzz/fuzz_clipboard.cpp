// What another program may put on the desktop's clipboard, under each type the program reads:
// every format it offers fetched, Paste, and the Add dialog's Paste button.
#include "fuzz_support.h"

#include "document/document.h"
#include "resources/resources.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzedPelm(true);
    return 0;
}

namespace {

const char* const kTypes[] = {
    "text/plain",
    "text/plain;charset=utf-8",
    "image/x-wmf",
    "image/png",
    "image/bmp",
    "application/x-win16-PelmClass",
    "application/x-win16-Native",
    "application/x-win16-OwnerLink",
    "application/x-win16-ObjectLink",
};

void PlayPicture(HANDLE block)
{
    auto* picture = static_cast<METAFILEPICT*>(GlobalLock(block));
    if (!picture)
        return;
    HDC screen = GetDC(0);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP target = CreateCompatibleBitmap(screen, 32, 32);
    HGDIOBJ old = SelectObject(memory, target);
    PlayMetaFile(memory, picture->hMF);
    SelectObject(memory, old);
    DeleteObject(target);
    DeleteDC(memory);
    ReleaseDC(0, screen);
    GlobalUnlock(block);
}

} // namespace

// The input: how many types (each a byte choosing one), then for each a length (two bytes) and
// the data; the last takes the rest.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in(data, size);
    const int count = 1 + in.Byte() % 3;
    auto* mime = new QMimeData;
    for (int i = 0; i < count; ++i) {
        const char* type = kTypes[in.Byte() % (sizeof kTypes / sizeof kTypes[0])];
        std::string bytes;
        if (i + 1 < count) {
            const size_t n = in.Word();
            for (size_t k = 0; k < n && !in.Empty(); ++k)
                bytes += char(in.Byte());
        } else {
            bytes = in.Rest();
        }
        mime->setData(QString::fromLatin1(type), QByteArray(bytes.data(), qsizetype(bytes.size())));
    }
    QGuiApplication::clipboard()->setMimeData(mime);

    if (OpenClipboard(appState.hwndMain)) {
        for (UINT format = EnumClipboardFormats(0); format; format = EnumClipboardFormats(format)) {
            HANDLE block = GetClipboardData(format);
            if (!block)
                continue;
            if (format == CF_METAFILEPICT) {
                PlayPicture(block);
            } else if (format == CF_TEXT) {
                const char* text = static_cast<const char*>(GlobalLock(block));
                if (text && std::strlen(text) >= GlobalSize(block))
                    std::abort();   // text is always ended inside its block
                GlobalUnlock(block);
            } else if (format != CF_BITMAP) {
                GlobalSize(block);
            }
        }
        CloseClipboard();
    }
    PasteQuote();
    Win16TestAnswerDialog("IDL_ADD", [](HWND dlg) {
        Win16TestClickControl(dlg, 602);   // Paste
        Win16TestClickControl(dlg, IDCANCEL);
    });
    SendMessage(appState.hwndMain, WM_COMMAND, IDM_ADDQUOTE, 0);
    SettleFuzzedPelm();
    return 0;
}
