// "kartensetzer-batch render KARTE.vis -o BILD.png --groesse 256" of the typical card as a file
// manager's thumbnailer calls it: the whole process, its start-up included. The card file and
// its pictures lie in a scratch folder (KS_BENCH_CARD_DIR keeps them in a folder of one's own).
#include "BenchCardFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QString CardFolder()
{
    static QTemporaryDir scratch;
    static const QString folder = [] {
        const QString own = qEnvironmentVariable("KS_BENCH_CARD_DIR");
        const QString path = own.isEmpty() ? scratch.path() : own;
        QDir().mkpath(path);
        WriteTypicalCardFile(path, QStringLiteral("typisch.vis"), false);
        return path;
    }();
    return folder;
}

void BM_ThumbnailProcess(benchmark::State &state)
{
    const QString folder = CardFolder();
    const QStringList args{QStringLiteral("render"), folder + QStringLiteral("/typisch.vis"), QStringLiteral("-o"),
                           folder + QStringLiteral("/vorschau.png"), QStringLiteral("--groesse"),
                           QString::number(state.range(0))};
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        QProcess tool;
        tool.start(QStringLiteral(KS_BATCH_TOOL), args);
        if (!tool.waitForFinished(60000) || tool.exitCode() != 0) {
            state.SkipWithError("the batch tool failed");
            break;
        }
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
}

} // namespace

BENCHMARK(BM_ThumbnailProcess)->Arg(256)->UseManualTime()->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
