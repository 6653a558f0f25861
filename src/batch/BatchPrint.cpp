// "print": the card on sheets as the program prints it, written as a PDF like "Als PDF
// speichern..." writes it: Copies cards from the first free position on, for one address or for
// each address of the address file.
#include "BatchCommands.h"

#include "print/core/DeviceRun.h"
#include "print/core/SheetPdf.h"

#include <QPageLayout>
#include <QRegularExpression>

namespace {

constexpr int kMaxUsed = 100000;
constexpr double kMinPaperMm = 10;
constexpr double kMaxPaperMm = 5000;

// "A4", "Letter" or "BREITExHÖHE" in millimetres ("," or "." as the decimal separator).
bool ParsePaper(const QString &text, QPageSize &paper)
{
    if (text.compare(QLatin1String("A4"), Qt::CaseInsensitive) == 0) {
        paper = QPageSize(QPageSize::A4);
        return true;
    }
    if (text.compare(QLatin1String("Letter"), Qt::CaseInsensitive) == 0) {
        paper = QPageSize(QPageSize::Letter);
        return true;
    }
    static const QRegularExpression size(QStringLiteral("^\\s*(\\d+(?:[.,]\\d+)?)\\s*[xX×]\\s*(\\d+(?:[.,]\\d+)?)\\s*$"));
    const QRegularExpressionMatch m = size.match(text);
    if (!m.hasMatch()) return false;
    const double w = m.captured(1).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
    const double h = m.captured(2).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
    if (w < kMinPaperMm || h < kMinPaperMm || w > kMaxPaperMm || h > kMaxPaperMm) return false;
    paper = QPageSize(QSizeF(w, h), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    return paper.isValid();
}

QString Counted(int n, const char *one, const char *many)
{
    return QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(n == 1 ? one : many));
}

} // namespace

bool ParsePrintArgs(const QStringList &args, PrintArgs &out, QString *error)
{
    PrintArgs p;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (a == QLatin1String("--schneidelinien")) {
            p.cuttingLines = true;
            continue;
        }
        if (a == QLatin1String("--alle-adressen")) {
            p.allAddresses = true;
            continue;
        }
        if (a == QLatin1String("--seiten-info")) {
            p.sheetInfo = true;
            continue;
        }
        const bool option = a == QLatin1String("-o") || a == QLatin1String("--kopien") || a == QLatin1String("--benutzt")
            || a == QLatin1String("--papier") || a == QLatin1String("--adressen") || a == QLatin1String("--adresse");
        if (option) {
            if (i + 1 >= args.size()) {
                *error = QStringLiteral("Nach %1 fehlt der Wert.").arg(a);
                return false;
            }
            const QString value = args.at(++i);
            if (a == QLatin1String("-o")) {
                p.pdf = value;
            } else if (a == QLatin1String("--kopien")) {
                if (!ParseBatchNumber(value, 1, kMaxRunCards, p.copies)) {
                    *error = QStringLiteral("--kopien erwartet eine ganze Zahl von 1 bis %1, nicht \"%2\".")
                                 .arg(kMaxRunCards)
                                 .arg(value);
                    return false;
                }
            } else if (a == QLatin1String("--benutzt")) {
                if (!ParseBatchNumber(value, 0, kMaxUsed, p.used)) {
                    *error = QStringLiteral("--benutzt erwartet eine ganze Zahl ab 0, nicht \"%1\".").arg(value);
                    return false;
                }
            } else if (a == QLatin1String("--papier")) {
                QPageSize paper;
                if (!ParsePaper(value, paper)) {
                    *error = QStringLiteral("--papier erwartet A4, Letter oder BREITExHÖHE in Millimetern "
                                            "(zum Beispiel 210x297), nicht \"%1\".")
                                 .arg(value);
                    return false;
                }
                p.paper = value;
            } else if (a == QLatin1String("--adressen")) {
                p.addressFile = value;
            } else {
                if (!ParseBatchNumber(value, 0, INT32_MAX, p.addressIndex)) {
                    *error = QStringLiteral("--adresse erwartet eine Adressnummer ab 0, nicht \"%1\".").arg(value);
                    return false;
                }
                p.hasAddressIndex = true;
            }
        } else if (a.startsWith(QLatin1Char('-')) && a.size() > 1) {
            *error = QStringLiteral("Unbekannte Option \"%1\".").arg(a);
            return false;
        } else if (p.card.isEmpty()) {
            p.card = a;
        } else {
            *error = QStringLiteral("Mehr als eine Kartendatei angegeben (\"%1\").").arg(a);
            return false;
        }
    }
    if (p.card.isEmpty()) {
        *error = QStringLiteral("print erwartet eine Kartendatei (.vis).");
        return false;
    }
    if (p.pdf.isEmpty()) {
        *error = QStringLiteral("print erwartet mit -o die PDF-Datei, die geschrieben werden soll.");
        return false;
    }
    if ((p.hasAddressIndex || p.allAddresses) && p.addressFile.isEmpty()) {
        *error = QStringLiteral("%1 braucht die Adressdatei (--adressen).")
                     .arg(p.allAddresses ? QStringLiteral("--alle-adressen") : QStringLiteral("--adresse"));
        return false;
    }
    if (p.hasAddressIndex && p.allAddresses) {
        *error = QStringLiteral("--adresse und --alle-adressen schließen einander aus.");
        return false;
    }
    out = p;
    return true;
}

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
    } else {
        AddressDatabase db;
        if (!LoadBatchAddresses(args.addressFile, db)) return kExitFailed;
        if (args.allAddresses) {
            if (db.Adrs.empty()) {
                PrintError(QStringLiteral("Die Adressdatei \"%1\" enthält keine Adresse.").arg(args.addressFile));
                return kExitFailed;
            }
            std::vector<AddressFields> all;
            all.reserve(db.Adrs.size());
            for (size_t i = 0; i < db.Adrs.size(); ++i) all.push_back(FieldsOf(db, int(i)));
            run = MergeRun(fields, std::move(all));
        } else {
            AddressFields chosen;
            const AddressFields *address = nullptr;
            if (!PickBatchAddress(db, args.hasAddressIndex, args.addressIndex, chosen, address)) return kExitFailed;
            run = SingleAddressRun(fields, address);
        }
    }
    run.cuttingLines = args.cuttingLines;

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
