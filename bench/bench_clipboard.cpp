// Copy with every format against one paint of the same 400 x 200 window: Copy should cost no
// more than about five paints. The metafile recording and the PNG encoding are measured alone.
#include "document/document.h"
#include "rendering/rendering.h"
#include "shell/shell.h"
#include "resources/resources.h"
#include "win16/testing/win16test.h"
#include "bench_scene.h"

#include <benchmark/benchmark.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

// A fresh instance with a main window whose quote window is 400 x 200, in the default look.
class CopyScene {
public:
    CopyScene()
    {
        HINSTANCE instance = StartBenchInstance(&folder);
        appState.hStrings = LoadFixedStrings(&appState);
        appState.cfPrivate = RegisterClipboardFormat("PelmClass");
        serverState.cfNative = RegisterClipboardFormat("Native");
        serverState.cfOwnerLink = RegisterClipboardFormat("OwnerLink");
        serverState.cfObjectLink = RegisterClipboardFormat("ObjectLink");

        appState.hwndMain = CreateWindow("PelmBenchMain", "Pelm", WS_OVERLAPPEDWINDOW, 100, 100, 500, 300,
                                         0, 0, instance, nullptr);
        appState.hwndQuote = CreateWindowEx(WS_EX_NOPARENTNOTIFY, "PelmClient", "PelmClient",
                                            WS_CHILD | WS_VISIBLE, 0, 0, 400, 200, appState.hwndMain,
                                            ID_QUOTEWINDOW, instance, nullptr);
        QuoteWindowData* data = GetQuoteData();
        SetFont(&data->quoteFont, -31, "MS Serif");
        SetFont(&data->bylineFont, -13, "MS Sans Serif");
        data->backgroundColour = RGB(192, 192, 192);
        data->scribeLine = 1;
        data->borderWidth = 32;
        data->borderHeight = 32;
        data->shadowWidth = 1;
        strcpy(data->quoteText, "Brevity is the soul of wit. - William Shakespeare^Hamlet");
        MeasureLineMetrics(appState.hwndQuote);
        LayOutQuote(appState.hwndQuote, (QuoteLayout*)LocalLock(layoutHandle), data->quoteText);
        LocalUnlock(layoutHandle);
    }

    ~CopyScene()
    {
        Win16TestReset();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

private:
    std::string folder;

    static void SetFont(FontChoice* font, INT16 height, const char* face)
    {
        font->logFont.lfHeight = height;
        font->logFont.lfWeight = FW_NORMAL;
        strcpy(font->logFont.lfFaceName, face);
    }
};

void BM_PaintOnce(benchmark::State& state)
{
    CopyScene scene;
    HDC windowDC = GetDC(appState.hwndQuote);
    HDC memoryDC = CreateCompatibleDC(windowDC);
    HBITMAP bitmap = CreateCompatibleBitmap(windowDC, 400, 200);
    ReleaseDC(appState.hwndQuote, windowDC);
    HGDIOBJ oldBitmap = SelectObject(memoryDC, bitmap);
    for (auto _ : state)
        PaintQuote(appState.hwndQuote, memoryDC, GetQuoteData());
    SelectObject(memoryDC, oldBitmap);
    DeleteDC(memoryDC);
    DeleteObject(bitmap);
}
BENCHMARK(BM_PaintOnce)->Unit(benchmark::kMicrosecond);

// Everything Copy puts, including what the desktop's clipboard is handed (PNG, WMF, text).
void BM_CopyAllFormats(benchmark::State& state)
{
    CopyScene scene;
    for (auto _ : state)
        benchmark::DoNotOptimize(CopyQuote(0));
}
BENCHMARK(BM_CopyAllFormats)->Unit(benchmark::kMicrosecond);

void BM_RecordMetafile(benchmark::State& state)
{
    CopyScene scene;
    for (auto _ : state) {
        HMETAFILE metafile = (HMETAFILE)SendMessage(appState.hwndQuote, WM_QUOTEMETAFILE, 0, 0);
        DeleteMetaFile(metafile);
    }
}
BENCHMARK(BM_RecordMetafile)->Unit(benchmark::kMicrosecond);

// The bitmap alone through the clipboard, taken by another program as a PNG: one paint and
// the PNG encoding, which a Copy alone does not pay.
void BM_BitmapAsPng(benchmark::State& state)
{
    CopyScene scene;
    for (auto _ : state) {
        OpenClipboard(appState.hwndMain);
        EmptyClipboard();
        SetClipboardData(CF_BITMAP, (HANDLE)SendMessage(appState.hwndQuote, WM_QUOTEBITMAP, 0, 0));
        CloseClipboard();
        benchmark::DoNotOptimize(QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("image/png")));
    }
}
BENCHMARK(BM_BitmapAsPng)->Unit(benchmark::kMicrosecond);

}  // namespace
