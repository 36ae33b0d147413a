// Laying out, fitting and painting a typical quotation, with the real fonts: each must stay
// far below one screen refresh (about 16 ms).
#include "bench_support.h"
#include "rendering/rendering.h"
#include "win16/testing/win16test.h"
#include "bench_scene.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// In the quote file's form: the quotation before " - ", with "^" between its lines, then the
// byline, which has a "^" of its own.
const char TYPICAL_QUOTE[] =
    "It is a truth universally acknowledged, that a single man in possession of a good fortune, "
    "must be in want of a wife.^However little known the feelings or views of such a man may be "
    "on his first entering a neighbourhood, this truth is so well fixed in the minds of the "
    "surrounding families. - Jane Austen^Pride and Prejudice";

// A fresh instance with a 600-pixel main window and its quote window, in the default look.
class QuoteScene {
public:
    // The instance is started first, since it resets the layer and registers both window classes
    // that the windows below are made from. The fonts are set before MeasureLineMetrics, which
    // runs before FitWindowToQuote, the same order each round of BM_NewQuotation repeats.
    QuoteScene()
    {
        HINSTANCE instance = StartBenchInstance(&folder);

        appState.hwndMain = CreateWindow("PelmBenchMain", "Pelm", WS_OVERLAPPEDWINDOW, 100, 100, 600, 300,
                                         0, 0, instance, nullptr);
        RECT client;
        GetClientRect(appState.hwndMain, &client);
        appState.hwndQuote = CreateWindowEx(WS_EX_NOPARENTNOTIFY, "PelmClient", "PelmClient",
                                            WS_CHILD | WS_VISIBLE, 0, 0, client.right, client.bottom,
                                            appState.hwndMain, ID_QUOTEWINDOW, instance, nullptr);
        QuoteWindowData* data = GetQuoteData();
        SetFont(&data->quoteFont, -31, 16, "MS Serif");
        SetFont(&data->bylineFont, -13, 32, "MS Sans Serif");
        data->backgroundColour = RGB(192, 192, 192);
        data->scaleableQuotes = 1;
        data->scribeLine = 1;
        data->borderWidth = 32;
        data->borderHeight = 32;
        data->shadowWidth = 1;
        strcpy(data->quoteText, TYPICAL_QUOTE);
        MeasureLineMetrics(appState.hwndQuote);
        FitWindowToQuote(appState.hwndQuote);
    }

    // The layer is reset before the folder is removed, so the next scene starts from an empty
    // state; the error code keeps a failed removal from throwing.
    ~QuoteScene()
    {
        Win16TestReset();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    QuoteWindowData* Data() const { return GetQuoteData(); }

private:
    // The temporary folder made by StartBenchInstance, which the destructor removes.
    std::string folder;

    // Only height, weight, pitch-and-family and face are set; the other LOGFONT fields keep their
    // values. A negative height asks for that character height in pixels, so -31 gives a 31-pixel
    // quotation.
    static void SetFont(FontChoice* font, INT16 height, BYTE pitchAndFamily, const char* face)
    {
        font->logFont.lfHeight = height;
        font->logFont.lfWeight = FW_NORMAL;
        font->logFont.lfPitchAndFamily = pitchAndFamily;
        strcpy(font->logFont.lfFaceName, face);
    }
};

void BM_LayOutQuote(benchmark::State& state)
{
    QuoteScene scene;
    // The layout is locked once, outside the timing loop, and each round lays out into the same
    // memory. DoNotOptimize on quoteCount keeps the work from being dropped.
    QuoteLayout* layout = (QuoteLayout*)LocalLock(layoutHandle);
    for (auto _ : state) {
        LayOutQuote(appState.hwndQuote, layout, scene.Data()->quoteText);
        benchmark::DoNotOptimize(layout->quoteCount);
    }
    LocalUnlock(layoutHandle);
}
BENCHMARK(BM_LayOutQuote)->Unit(benchmark::kMicrosecond);

void BM_MeasureAndFit(benchmark::State& state)
{
    QuoteScene scene;
    for (auto _ : state) {
        MeasureLineMetrics(appState.hwndQuote);
        FitWindowToQuote(appState.hwndQuote);
    }
}
BENCHMARK(BM_MeasureAndFit)->Unit(benchmark::kMicrosecond);

void BM_PaintQuote(benchmark::State& state)
{
    QuoteScene scene;
    RECT client;
    GetClientRect(appState.hwndQuote, &client);
    HDC windowDC = GetDC(appState.hwndQuote);
    HDC memoryDC = CreateCompatibleDC(windowDC);
    // The bitmap takes the quote window's size after fitting. Painting into a memory DC times the
    // drawing alone, with no copy to the window.
    HBITMAP bitmap = CreateCompatibleBitmap(windowDC, client.right, client.bottom);
    ReleaseDC(appState.hwndQuote, windowDC);
    HGDIOBJ oldBitmap = SelectObject(memoryDC, bitmap);
    for (auto _ : state)
        PaintQuote(appState.hwndQuote, memoryDC, scene.Data());
    // The old bitmap goes back into the DC before the DC and the bitmap are deleted, because a
    // bitmap should not be deleted while it is still selected.
    SelectObject(memoryDC, oldBitmap);
    DeleteDC(memoryDC);
    DeleteObject(bitmap);
}
BENCHMARK(BM_PaintQuote)->Unit(benchmark::kMicrosecond);

// A new quotation as the main window handles it: metrics, layout and fitting, then the paint.
// Reported against its target of 0.25 ms (the label's reference), as the median of batches.
void BM_NewQuotation(benchmark::State& state)
{
    QuoteScene scene;
    // The main window is shown, so its quote window is visible when it is invalidated and updated,
    // as it would be for a user.
    ShowWindow(appState.hwndMain, SW_SHOW);
    constexpr int kBatch = 200;
    std::vector<double> batches;
    for (auto _ : state) {
        // There are 25 batches of 200 quotations, and each batch records its average time per
        // quotation.
        for (int round = 0; round < 25; ++round) {
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < kBatch; ++i) {
                MeasureLineMetrics(appState.hwndQuote);
                FitWindowToQuote(appState.hwndQuote);
                InvalidateRect(appState.hwndQuote, nullptr, TRUE);
                UpdateWindow(appState.hwndQuote);
            }
            batches.push_back(std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count()
                              / kBatch);
        }
    }
    // With 25 batches the median is element 12 of the sorted list. A median of 100000 ns against
    // the 250000 ns target gives a ratio of 0.4.
    std::sort(batches.begin(), batches.end());
    const double ours = batches[batches.size() / 2], target = 250000;
    state.SetLabel("new quotation vs target 0.25 ms");
    state.counters["ours_ns"] = ours;
    state.counters["reference_ns"] = target;
    state.counters["ratio"] = ours / target;
    SetSpread(state, "ours", batches);
}
// With one iteration the state loop runs once, and the batches inside it give the samples.
BENCHMARK(BM_NewQuotation)->Unit(benchmark::kMicrosecond)->Iterations(1);

}  // namespace
