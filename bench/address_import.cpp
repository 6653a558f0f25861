// Importing 10000 addresses from a CSV file into the address database, "AdrDB.dat" written.
#include "address/core/AddressFile.h"
#include "address/core/CsvAddresses.h"
#include "address/core/ImportMapping.h"
#include "address/core/VCardAddresses.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// The number of rows generated, and also the count each import must yield and the item count the
// rate is computed from.
constexpr int kAddresses = 10000;

// A German spreadsheet's export: Windows-1252, ";" between the fields, one quoted field.
QByteArray SpreadsheetCsv()
{
    // The heading row of the table; GuessMapping receives exactly these headings, so changing a
    // name here changes which address fields the columns land in.
    QString text = QStringLiteral("Titel;Vorname;Nachname;Straße;PLZ;Ort;Telefon;Handy;E-Mail;Firma;Position;Bemerkung\r\n");
    // QString::arg fills every %1 with i and %2 with the postal code; since i stays below 10000, i
    // % 90000 is i itself, so row 42 gets 10042 and all codes are five digits.
    for (int i = 0; i < kAddresses; ++i)
        text += QStringLiteral("Dr.;Jürgen %1;Müller-Lüdenscheid;Hauptstraße %1;%2;Köln;0221 %1;0171 %1;"
                               "juergen%1@example.de;\"Müller & Söhne; GmbH\";Geschäftsführer;Kunde seit 2019\r\n")
                    .arg(i)
                    .arg(10000 + i % 90000);
    return text.toLatin1(); // the text holds no character beyond Latin-1, which Windows-1252 shares
}

const QByteArray &Csv()
{
    // Built once on the first call and reused after, so later iterations and benchmarks do not pay
    // for making the CSV.
    static const QByteArray bytes = SpreadsheetCsv();
    return bytes;
}

void BM_ImportCsvAndWriteAdrDB(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/AdrDB.dat");
    for (auto _ : state) {
        // A fresh database each iteration, so Adrs holds one import only and the count check below
        // compares against exactly kAddresses.
        AddressDatabase db;
        const CsvTable table = ReadCsvTable(Csv());
        AddressImport import = AddressesFromTable(table, GuessMapping(table.headings));
        for (AddressRecord &address : import.addresses) db.Adrs.push_back(std::move(address));
        if (db.Adrs.size() != size_t(kAddresses)) state.SkipWithError("addresses missing");
        if (!SaveAddressFile(file, db)) state.SkipWithError("not written");
    }
    // Reported as addresses per second over all iterations.
    state.SetItemsProcessed(state.iterations() * kAddresses);
}
BENCHMARK(BM_ImportCsvAndWriteAdrDB)->Unit(benchmark::kMillisecond);

void BM_ReadCsvTable(benchmark::State &state)
{
    // Only the parsing step, without mapping or saving, to separate its share of the full import
    // above.
    for (auto _ : state) benchmark::DoNotOptimize(ReadCsvTable(Csv()));
}
BENCHMARK(BM_ReadCsvTable)->Unit(benchmark::kMillisecond);

void BM_ReadVCards(benchmark::State &state)
{
    // The vCard text is made from the same addresses once before the loop, so only ReadVCards is
    // timed.
    const CsvTable table = ReadCsvTable(Csv());
    const AddressImport import = AddressesFromTable(table, GuessMapping(table.headings));
    const QByteArray cards = VCardsFromAddresses(import.addresses, {});
    for (auto _ : state) benchmark::DoNotOptimize(ReadVCards(cards));
    state.SetItemsProcessed(state.iterations() * kAddresses);
}
BENCHMARK(BM_ReadVCards)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
