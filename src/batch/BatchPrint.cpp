// "print": the card on sheets as the program prints it, written as a PDF like "Als PDF
// speichern..." writes it: Copies cards from the first free position on, for one address or for
// each address of the address file.
#include "BatchCommands.h"

#include "print/core/DeviceRun.h"
#include "print/pdf/SheetPdf.h"

#include <QPageLayout>

namespace {

QString Counted(int n, const char *one, const char *many)
{
    return QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(n == 1 ? one : many));
}

} // namespace

int RunPrint(const PrintArgs &args, const QString &progPath)
{
    CardDocument doc;
    if (!LoadBatchCard(args.card, progPath, doc)) return kExitFailed;
    const int64_t positions = PositionsPerSheet(doc.EttType);
    if (positions < 1) {
        PrintError(QStringLiteral("Das Kartenformat von \"%1\" hat keine Position auf dem Bogen.").arg(args.card));
        return kExitFailed;
    }
    QPageSize paper;
    ParsePaper(args.paper, paper);

    // The run check of the print tab: at least one position of the first sheet stays free.
    const RunFields fields = CheckRun(RunFields{args.used, args.copies, 1}, positions, true);
    if (fields.Used != args.used)
        PrintWarning(QStringLiteral("Der Bogen hat %1 Positionen; es werden %2 statt %3 als benutzt gezählt.")
                         .arg(positions)
                         .arg(fields.Used)
                         .arg(args.used));
    CardRun run;
    if (args.addressFile.isEmpty()) {
        run = SingleAddressRun(fields, nullptr);
    } else if (args.allAddresses) {
        RunAddresses all;
        if (!LoadBatchMergeAddresses(args.addressFile, all)) return kExitFailed;
        if (all.empty()) {
            PrintError(QStringLiteral("Die Adressdatei \"%1\" enthält keine Adresse.").arg(args.addressFile));
            return kExitFailed;
        }
        run = MergeRun(fields, std::move(all));
    } else {
        AddressDatabase db;
        if (!LoadBatchAddresses(args.addressFile, db)) return kExitFailed;
        AddressFields chosen;
        const AddressFields *address = nullptr;
        if (!PickBatchAddress(db, args.hasAddressIndex, args.addressIndex, chosen, address)) return kExitFailed;
        run = SingleAddressRun(fields, address);
    }
    run.cuttingLines = args.cuttingLines;
    if (!args.twoSided.isEmpty()) {
        ParseTurnMode(args.twoSided, run.turn);
        if (!args.backShift.isEmpty()) ParseBackShift(args.backShift, run.pdfBackShiftXMm, run.pdfBackShiftYMm);
        if (!doc.HasBack()) PrintWarning(NoBackHint());
    }

    RenderContext context;
    context.screenDpi = BatchScreenDpi();
    context.fontDialogPpi = context.screenDpi;
    QString error;
    if (!SaveRunPdf(doc, run, QPageLayout(paper, QPageLayout::Portrait, QMarginsF()), context, args.pdf, &error)) {
        PrintError(error);
        return kExitFailed;
    }
    if (args.sheetInfo) {
        const RunCount count = CountRun(doc.EttType, run);
        PrintText(stderr, Counted(count.sheets, "Bogen", "Bögen") + QStringLiteral(", ")
                              + Counted(count.cards, "Karte", "Karten") + QLatin1Char('\n'));
    }
    return kExitOk;
}
