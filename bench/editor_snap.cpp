// Snapping while dragging among the 10000 figures a card can hold: the lines made once when a
// drag starts, and the search each mouse move makes (body and handle drags, with the grid).
#include "document/core/CardDocument.h"
#include "editor/core/EditorHit.h"
#include "editor/core/SnapSearch.h"

#include "BenchCards.h"

#include <benchmark/benchmark.h>

namespace {

SnapTargets LinesOf(const CardDocument &doc, int skipSlot)
{
    SnapTargets targets;
    targets.AddRect({doc.CardW / 3, doc.CardH / 3, 2 * int64_t(doc.CardW) / 3, 2 * int64_t(doc.CardH) / 3});
    for (auto [slot, o] : doc.Face().Objects())
        if (slot != skipSlot) targets.AddRect(EdgesOf({o.x1, o.y1, o.x2, o.y2}));
    targets.Finish();
    return targets;
}

void BM_SnapLinesOfTenThousandObjects(benchmark::State &state)
{
    CardDocument doc;
    ManyFigures(doc);
    for (auto _ : state) benchmark::DoNotOptimize(LinesOf(doc, 1));
}

// One mouse move: the dragged figure at the next pointer position snaps among all the others.
void SnapPerMove(benchmark::State &state, int32_t dragMode, bool grid)
{
    CardDocument doc;
    ManyFigures(doc);
    const SnapTargets targets = LinesOf(doc, 1);
    const SnapGrid snapGrid{grid ? 3937 : 0, doc.CardW / 3, doc.CardH / 3}; // 5 mm
    const Tobs &o = doc.Obj(1);
    ObjectGeometry g{o.x1, o.y1, o.x2, o.y2};
    int step = 0;
    for (auto _ : state) {
        // The pointer wanders over the card as a drag does.
        g.x1 = doc.CardW / 3 + (step * 977) % (doc.CardW / 3);
        g.y1 = doc.CardH / 3 + (step * 613) % (doc.CardH / 3);
        ++step;
        benchmark::DoNotOptimize(SnapGeometry(g, dragMode, targets, snapGrid, 6 * 208));
    }
}

void BM_SnapBodyDragMove(benchmark::State &state) { SnapPerMove(state, DragBody, false); }
void BM_SnapBodyDragMoveWithGrid(benchmark::State &state) { SnapPerMove(state, DragBody, true); }
void BM_SnapHandleDragMove(benchmark::State &state) { SnapPerMove(state, DragBottomRight, true); }

} // namespace

BENCHMARK(BM_SnapLinesOfTenThousandObjects)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SnapBodyDragMove)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SnapBodyDragMoveWithGrid)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SnapHandleDragMove)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
