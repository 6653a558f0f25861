// "kartensetzer-batch print" of the typical card (background picture, texts with effects, one
// transparent picture) done in-process as the tool does it: the card file and its pictures read,
// the run laid out on A4 sheets, the PDF written whole. 1000, 10000 and 100000 cards of one
// card, and 10000 cards each with its own address out of 10000 (name and street from the
// address). The counter "kB_per_1000" is the PDF's size per 1000 cards, "PDF_kB" the whole
// file's, "peak_MiB" the most memory the process held during the benchmark (resident, counted
// anew for each benchmark; the real tool's: /usr/bin/time -v kartensetzer-batch print ...).
#include "address/core/AddressFile.h"
#include "document/core/CardFile.h"
#include "print/core/CardRun.h"
#include "print/pdf/SheetPdf.h"
#include "picture/ImageFiles.h"

#include "BenchCardFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// The cards, their pictures and an address file in a scratch folder.
struct BatchFiles {
    BatchFiles()
    {
        WriteCard(QStringLiteral("typisch.vis"), false);
        WriteCard(QStringLiteral("serie.vis"), true);
        AddressDatabase db;
        for (int i = 0; i < 10000; ++i) {
            std::array<QString, 30> a;
            a[0] = i % 3 ? QString() : QStringLiteral("Dr.");
            a[1] = QStringLiteral("Vorname%1").arg(i);
            a[2] = QStringLiteral("Name%1").arg(i);
            a[3] = QStringLiteral("Musterstraße %1").arg(i % 200 + 1);
            a[5] = QStringLiteral("%1").arg(10000 + i, 5, 10, QLatin1Char('0'));
            a[6] = QStringLiteral("Musterstadt");
            db.Adrs.push_back(a);
        }
        SaveAddressFile(Path(QStringLiteral("AdrDB.dat")), db);
    }
    QString Path(const QString &name) const { return dir.path() + QLatin1Char('/') + name; }

    void WriteCard(const QString &name, bool placeholders) { WriteTypicalCardFile(dir.path(), name, placeholders); }

    QTemporaryDir dir;
};

BatchFiles &Files()
{
    static BatchFiles files;
    return files;
}

// One "print" of the batch tool; the PDF's size in bytes, or -1.
qint64 PrintRun(const QString &card, int copies, bool allAddresses, int threads = 0)
{
    BatchFiles &files = Files();
    CardFileContent content;
    if (ReadCardFile(files.Path(card), content) != CardReadStatus::Ok) return -1;
    CardDocument doc;
    ApplyCard(doc, content);
    doc.CurFileName = files.Path(card);
    LoadCardPictures(doc, files.Path(card), files.dir.path() + QLatin1Char('/'));
    const RunFields fields = CheckRun(RunFields{0, copies, 1}, PositionsPerSheet(doc.EttType), true);
    CardRun run = SingleAddressRun(fields, nullptr);
    if (allAddresses) {
        AddressDatabase db;
        QString error;
        if (!LoadAddressFile(files.Path(QStringLiteral("AdrDB.dat")), db, &error)) return -1;
        RunAddresses all;
        all.Reserve(db.Adrs.size());
        for (size_t i = 0; i < db.Adrs.size(); ++i) all.Add(FieldsOf(db, int(i)));
        run = MergeRun(fields, std::move(all));
    }
    QFile pdf(files.Path(QStringLiteral("bogen.pdf")));
    if (!pdf.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || !WriteRunPdf(doc, run, QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()),
                        RenderContext(), pdf, threads))
        return -1;
    pdf.close();
    return QFileInfo(pdf).size();
}

// The resident peak counts from here on (Linux; elsewhere it stays the process's).
void ResetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

// The resident peak in MiB since the last reset; 0 when the system does not tell.
double PeakMemoryMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').front().toDouble() / 1024.0;
    return 0;
}

void Report(benchmark::State &state, qint64 bytes, int cards)
{
    state.counters["peak_MiB"] = PeakMemoryMiB();
    if (bytes < 0) state.SkipWithError("the PDF could not be written");
    state.counters["kB_per_1000"] = double(bytes) / 1024.0 * 1000.0 / cards;
    state.counters["PDF_kB"] = double(bytes) / 1024.0; // the whole file of one run
    state.counters["cards"] = cards;
}

void BM_BatchPrintOneCard(benchmark::State &state)
{
    const int cards = int(state.range(0));
    qint64 bytes = 0;
    ResetPeakMemory();
    for (auto _ : state) bytes = PrintRun(QStringLiteral("typisch.vis"), cards, false);
    Report(state, bytes, cards);
}

// Argument: the threads drawing the cards (0: one per core, as the tool does; 1: one).
void BM_BatchPrintEachAddress(benchmark::State &state)
{
    qint64 bytes = 0;
    ResetPeakMemory();
    for (auto _ : state) bytes = PrintRun(QStringLiteral("serie.vis"), 1, true, int(state.range(0)));
    Report(state, bytes, 10000);
}

} // namespace

BENCHMARK(BM_BatchPrintOneCard)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Fastest);
BENCHMARK(BM_BatchPrintEachAddress)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(0)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Fastest);

int main(int argc, char **argv)
{
#ifdef __GLIBC__
    // Freed memory kept for reuse, as kartensetzer-batch keeps it.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
