// The Editor tab on screen: a full repaint of the visible surface (typical card at the start-up
// zoom and the deepest zoom, a card of 10000 figures), one drag step of the frame, the rulers.
#include "editor/EditorSurface.h"
#include "editor/EditorTab.h"
#include "editor/core/CardHistory.h"
#include "picture/Pictures.h"

#include "BenchCards.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollArea>
#include <QTemporaryDir>

#include <malloc.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

// history and tab are handed doc and are declared after it, so they are destroyed before the
// document they were given.
struct ShownEditor {
    CardDocument doc;
    std::unique_ptr<CardHistory> history;
    std::unique_ptr<EditorTab> tab;

    // The zoom and screen division are set before build runs, so the card built (and its size)
    // sees them.
    ShownEditor(void (*build)(CardDocument &), double screenDiv)
    {
        doc.Zoom = 1.0;
        doc.ScreenDiv = screenDiv;
        build(doc);
        history = std::make_unique<CardHistory>(doc);
        tab = std::make_unique<EditorTab>(doc, *history, EditorContext{QString(), 96, {}});
        // A fixed 1280 x 1024 window, so the repainted area is the same on every machine.
        tab->resize(1280, 1024);
        tab->show();
        tab->SizeSurface();
        // Pending events run after sizing and again after centring, so the view is laid out and
        // scrolled before timing starts.
        QApplication::processEvents();
        tab->CenterView();
        QApplication::processEvents();
    }
};

void Repaint(benchmark::State &state, void (*build)(CardDocument &), double screenDiv)
{
    ShownEditor editor(build, screenDiv);
    for (auto _ : state) {
        editor.tab->Repaint();
        // QWidget::repaint paints at once instead of scheduling an update, so each iteration
        // includes the painting itself.
        editor.tab->Surface()->repaint();
    }
    const QSize view = editor.tab->ScrollView()->viewport()->size();
    // The viewport area, to compare repaint times between runs with different visible sizes.
    state.counters["pixels"] = double(view.width()) * view.height();
}

const double kDeepest = 208 / std::pow(1.5, 4); // 41.09, four steps in

void BM_TypicalCardRepaint(benchmark::State &state) { Repaint(state, TypicalCard, 208); }
void BM_TypicalCardRepaintDeepestZoom(benchmark::State &state) { Repaint(state, TypicalCard, kDeepest); }
void BM_TenThousandFiguresRepaint(benchmark::State &state) { Repaint(state, ManyFigures, 208); }
void BM_TenThousandFiguresRepaintDeepestZoom(benchmark::State &state) { Repaint(state, ManyFigures, kDeepest); }

// One mouse move while the selected object is dragged: the frame moves, the card stays.
void BM_DragStepTenThousandFigures(benchmark::State &state)
{
    ShownEditor editor(ManyFigures, 208);
    EditorTab &tab = *editor.tab;
    Tobs &o = editor.doc.Obj(kMaxObjects);
    EditorSurface *surface = tab.Surface();
    // The object in the last slot is placed at the middle of the surface and selected; the press
    // goes 10 pixels right of and below that point.
    o.SetX1(surface->width() / 2);
    o.SetY1(surface->height() / 2);
    o.SetX2(60);
    o.SetY2(40);
    editor.doc.SelObj = kMaxObjects;
    const QPointF start(surface->width() / 2 + 10, surface->height() / 2 + 10);
    QMouseEvent press(QEvent::MouseButtonPress, start, start, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(surface, &press);
    surface->repaint();
    int step = 0;
    for (auto _ : state) {
        // The offsets cycle within a 40 x 30 pixel box from the press point; step 45, for
        // instance, gives (5, 15).
        const QPointF at = start + QPointF(step % 40, step % 30);
        ++step;
        // No button changes, but the left one is held, which is how Qt reports a move during a
        // drag.
        QMouseEvent move(QEvent::MouseMove, at, at, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(surface, &move);
        // The surface repaints what the frame covered before and after, as the event loop does.
        QApplication::processEvents();
    }
}

// Undo and redo of one drag on the card of 10000 figures.
void BM_UndoRedoDragTenThousandFigures(benchmark::State &state)
{
    CardDocument doc;
    ManyFigures(doc);
    CardHistory history(doc);
    const CardObject before = StoredFields(doc.Obj(5000), 5000);
    CardObject after = before;
    after.x1 += 20000;
    // A single recorded change of slot 5000; each iteration undoes and redoes it, leaving the
    // object moved by 20000 again.
    history.Change(5000, before, after, QStringLiteral("Objekt verschieben"));
    for (auto _ : state) {
        history.Stack().undo();
        history.Stack().redo();
    }
}

// Copy and paste of an image object (the picture is loaded again from its file).
void BM_CopyPasteImage(benchmark::State &state)
{
    QTemporaryDir dir;
    QImage photo(400, 300, QImage::Format_RGB32);
    photo.fill(Qt::darkGreen);
    // The picture is saved to the scratch folder, which is also the folder given to the tab and to
    // LoadDIBit, so pasting can load it again from there.
    photo.save(dir.path() + QStringLiteral("/foto.png"));
    CardDocument doc;
    TypicalCard(doc);
    CardHistory history(doc);
    EditorTab tab(doc, history, EditorContext{dir.path() + QLatin1Char('/'), 96, {}});
    Tobs &image = doc.Obj(20);
    image.Kind = KindImage;
    image.Data = QStringLiteral("foto.png");
    image.x1 = doc.CardW / 3;
    image.y1 = doc.CardH / 3;
    image.x2 = 200000;
    image.y2 = 150000;
    LoadDIBit(image.Dib(), image.Data, dir.path() + QLatin1Char('/'));
    for (auto _ : state) {
        doc.SelObj = 20;
        tab.CopySelected();
        tab.PasteObject();
        // The undo is left out of the timing; it removes the pasted copy so every iteration copies
        // into the same card.
        state.PauseTiming();
        history.Stack().undo(); // the pasted copy goes again
        state.ResumeTiming();
    }
}

// Memory the history takes for 100 drags on the card of 10000 figures.
void BM_HundredUndoStepsMemory(benchmark::State &state)
{
    CardDocument doc;
    ManyFigures(doc);
    for (auto _ : state) {
        // glibc's mallinfo2 reports the bytes in allocated heap chunks; the difference taken below
        // counts the history object and its 100 entries.
        const size_t start = mallinfo2().uordblks;
        CardHistory history(doc);
        for (int i = 0; i < 100; ++i) {
            // Slots 1, 98, 195 and on to 9604, all distinct and within the card's 10000.
            const int slot = 1 + i * 97;
            const CardObject before = StoredFields(doc.Obj(slot), slot);
            CardObject after = before;
            after.x1 += 1000;
            history.Change(slot, before, after, QStringLiteral("Objekt verschieben"));
        }
        // With Iterations(1) this counter comes from one run only.
        state.counters["bytes"] = double(mallinfo2().uordblks - start);
        while (history.Stack().canUndo()) history.Stack().undo();
    }
}

void BM_Rulers(benchmark::State &state)
{
    ShownEditor editor(TypicalCard, 208);
    for (auto _ : state) {
        // The rulers are looked up by object name in each iteration, so the lookup is part of the
        // measured time.
        editor.tab->findChild<QWidget *>(QStringLiteral("TRuler"))->repaint();
        editor.tab->findChild<QWidget *>(QStringLiteral("LRuler"))->repaint();
    }
}

} // namespace

// Besides the mean and median, the fastest repetition is reported, computed by Fastest.
BENCHMARK(BM_TypicalCardRepaint)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);
BENCHMARK(BM_TypicalCardRepaintDeepestZoom)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);
BENCHMARK(BM_TenThousandFiguresRepaint)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);
BENCHMARK(BM_TenThousandFiguresRepaintDeepestZoom)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);
BENCHMARK(BM_DragStepTenThousandFigures)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);
BENCHMARK(BM_UndoRedoDragTenThousandFigures)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);
BENCHMARK(BM_CopyPasteImage)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);
BENCHMARK(BM_HundredUndoStepsMemory)->Iterations(1);
BENCHMARK(BM_Rulers)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

int main(int argc, char **argv)
{
    // The offscreen platform is chosen before QApplication is made, so the widgets are shown and
    // painted without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
