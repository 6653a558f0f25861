// Drawing cards: a typical card in the editor and at 600 dpi, and a card full of figures.
#include "document/core/CardDocument.h"
#include "document/core/Mapping.h"
#include "render/core/CardRenderer.h"

#include "BenchCards.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {


// The editor: Zoom 1, ScreenDiv 208, the whole pasteboard in the view buffer.
void DrawInEditor(benchmark::State &state, void (*build)(CardDocument &))
{
    // The card is built once, outside the timed loop, so each iteration measures only the drawing
    // into the same view image, which is filled white just once.
    CardDocument doc;
    build(doc);
    RenderContext context;
    context.mapping = CardMapping::Screen(doc.Zoom, doc.ScreenDiv);
    const QSize size = doc.PasteboardPixels();
    QImage view(size, QImage::Format_RGB32);
    view.fill(Qt::white);
    for (auto _ : state) {
        // A new QPainter in every iteration, ended when the loop body closes, so each run also
        // pays for starting and ending the painter.
        QPainter painter(&view);
        DrawVCart(doc, painter, size.width(), size.height(), 0, 0, context.mapping.Scale(), true, context);
    }
    // The buffer's area is recorded so that runs with different sizes can be compared per pixel.
    state.counters["pixels"] = double(size.width()) * size.height();
}

// The export or a printer page at 600 dpi: the card alone, clipped to it.
void DrawAt600Dpi(benchmark::State &state, void (*build)(CardDocument &))
{
    CardDocument doc;
    build(doc);
    RenderContext context;
    context.mapping = CardMapping::Device(600);
    // CardW and CardH are divided by 3 before the 600 dpi conversion, so the image has exactly the
    // card's size.
    const int w = context.mapping.Pixels(doc.CardW / 3);
    const int h = context.mapping.Pixels(doc.CardH / 3);
    QImage card(w, h, QImage::Format_RGB32);
    card.fill(Qt::white);
    for (auto _ : state) {
        QPainter painter(&card);
        DrawVCart(doc, painter, w, h, w, h, context.mapping.Scale(), false, context);
    }
    state.counters["pixels"] = double(w) * h;
}

void BM_TypicalCardEditor(benchmark::State &state) { DrawInEditor(state, TypicalCard); }
void BM_TypicalCard600Dpi(benchmark::State &state) { DrawAt600Dpi(state, TypicalCard); }
void BM_TenThousandFiguresEditor(benchmark::State &state) { DrawInEditor(state, ManyFigures); }

} // namespace

// The extra "min" statistic over repetitions uses Fastest and is reported beside the library's
// mean, median and deviation.
BENCHMARK(BM_TypicalCardEditor)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);
BENCHMARK(BM_TypicalCard600Dpi)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);
BENCHMARK(BM_TenThousandFiguresEditor)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

int main(int argc, char **argv)
{
    // The platform is set before QGuiApplication is constructed, because the platform plugin is
    // chosen then, so the benchmarks need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
