// Saving and opening a card with all 10000 slots used (figures and texts alternating).
#include "document/core/BinaryIO.h"
#include "document/core/CardDocument.h"
#include "document/core/CardFile.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Fills every slot from 1 to kMaxObjects: odd slots become figures, even ones texts; slot 7, for
// instance, is a figure at 70887, 43321 with shape 7.
void FillFullCard(CardDocument &doc)
{
    for (int slot = 1; slot <= kMaxObjects; ++slot) {
        Tobs &o = doc.Obj(slot);
        o.Kind = slot % 2 ? KindFigure : KindText;
        o.x1 = 70866 + slot * 3;
        o.y1 = 43307 + slot * 2;
        o.x2 = 8000;
        o.y2 = 3000;
        o.Shape = slot % 10;
        o.Color = 0x00336699;
        o.Color2 = 0x00000080;
        o.LineWidth = 2;
        // Only texts carry a string and a font, so even slots make the encoded file larger.
        if (o.Kind == KindText) {
            o.Data = QStringLiteral("[Vorname] [Name]\r\nMusterstraße %1, 12345 Köln").arg(slot);
            o.FontName = QStringLiteral("Arial");
            o.FontSize = 10;
        }
    }
}

struct FullCard {
    FullCard() { FillFullCard(doc); }
    CardDocument doc;
};

FullCard &Card()
{
    // Built on the first call and shared by all four benchmarks; if that first call falls inside a
    // timed loop, that iteration also pays for filling the card.
    static FullCard card;
    return card;
}

void BM_SaveFullCard(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/voll.vis");
    for (auto _ : state) {
        // Encoding plus writing; BM_EncodeFullCard times the encoding alone, so the difference is
        // the file write.
        if (!WriteWholeFile(file, EncodeCard(Card().doc))) state.SkipWithError("not written");
    }
}
BENCHMARK(BM_SaveFullCard)->Unit(benchmark::kMillisecond);

void BM_EncodeFullCard(benchmark::State &state)
{
    for (auto _ : state) benchmark::DoNotOptimize(EncodeCard(Card().doc));
}
BENCHMARK(BM_EncodeFullCard)->Unit(benchmark::kMillisecond);

void BM_OpenFullCard(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/voll.vis");
    // Written once before the loop; if writing failed, the read below fails and the benchmark is
    // skipped.
    WriteWholeFile(file, EncodeCard(Card().doc));
    CardDocument target;
    for (auto _ : state) {
        CardFileContent content;
        if (ReadCardFile(file, content) != CardReadStatus::Ok) state.SkipWithError("not read");
        // The same target is overwritten every iteration, so only reading and applying are timed,
        // not building a new document.
        ApplyCard(target, content);
        // Reading the last slot keeps the applied result in use so the work cannot be dropped.
        benchmark::DoNotOptimize(target.Obj(kMaxObjects).Kind);
    }
}
BENCHMARK(BM_OpenFullCard)->Unit(benchmark::kMillisecond);

void BM_DecodeFullCard(benchmark::State &state)
{
    const QByteArray bytes = EncodeCard(Card().doc);
    for (auto _ : state) {
        CardFileContent content;
        benchmark::DoNotOptimize(DecodeCard(bytes, content));
    }
}
BENCHMARK(BM_DecodeFullCard)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
