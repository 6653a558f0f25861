// The option tables of render and print and the checks their values get.
#include "batch/core/BatchOptions.h"

#include "print/core/Calibration.h"
#include "print/core/DeviceRun.h"
#include "picture/ExportFormats.h"

#include <QRegularExpression>

#include <cstdint>

namespace {

// Upper bounds of --dpi, --groesse and --benutzt, and the range in millimetres that each side of a
// BREITExHÖHE paper must lie in; all bounds are inclusive.
constexpr int kMaxDpi = 10000;
constexpr int kMaxSide = 4096;
constexpr int kMaxUsed = 100000;
constexpr double kMinPaperMm = 10;
constexpr double kMaxPaperMm = 5000;

// The expects text of a number option ranging from 1 to max; with 4096 a bad value reads
// "--groesse erwartet eine ganze Zahl von 1 bis 4096, nicht "0"."
QString WholeNumberUpTo(int max) { return QStringLiteral("eine ganze Zahl von 1 bis %1").arg(max); }

// These accepts hooks only test the text: the parsed value goes into a local and is dropped, and
// the table row stores the text itself.
bool IsPaper(const QString &text)
{
    QPageSize paper;
    return ParsePaper(text, paper);
}

bool IsTurnMode(const QString &text)
{
    TurnMode mode;
    return ParseTurnMode(text, mode);
}

bool IsBackShift(const QString &text)
{
    double x = 0;
    double y = 0;
    return ParseBackShift(text, x, y);
}

// Runs as the print table's own check, after the file and required options but before the needs
// and excludes rules, so a shift without --beidseitig is reported ahead of those; an empty string
// means it passes.
QString CheckBackShift(const PrintArgs &p)
{
    if (p.backShift.isEmpty() || !p.twoSided.isEmpty()) return QString();
    return QStringLiteral("--rueckseite-versatz braucht den beidseitigen Druck (--beidseitig).");
}

// -o is required and checked first, so image is set by the time this runs; "karte.xyz" without
// --groesse gives format 0 and this message, but with --groesse it is written as PNG.
QString CheckRenderFormat(const RenderArgs &r)
{
    if (RenderSaveFormat(r) != 0) return QString();
    return QStringLiteral("Die Endung von \"%1\" nennt kein Bildformat, das geschrieben werden kann.").arg(r.image);
}

} // namespace

const CommandTable<RenderArgs> &RenderOptions()
{
    using A = RenderArgs;
    // Built once on the first call and kept for the program's run, so the returned reference stays
    // valid; row order is also the order in which needs and excludes faults are reported.
    static const CommandTable<RenderArgs> table{
        "render",
        &A::card,
        {
            {.name = "-o", .kind = OptionKind::Text, .text = &A::image,
             .whenMissing = QStringLiteral("render erwartet mit -o die Bilddatei, die geschrieben werden soll.")},
            {.name = "--dpi", .kind = OptionKind::Number, .number = &A::dpi, .min = 1, .max = kMaxDpi,
             .expects = WholeNumberUpTo(kMaxDpi)},
            {.name = "--groesse", .kind = OptionKind::Number, .number = &A::longestSide, .min = 1, .max = kMaxSide,
             .expects = WholeNumberUpTo(kMaxSide)},
            {.name = "--adressen", .kind = OptionKind::Text, .text = &A::addressFile},
            {.name = "--adresse", .kind = OptionKind::Number, .number = &A::addressIndex, .set = &A::hasAddressIndex,
             .min = 0, .max = INT32_MAX, .expects = QStringLiteral("eine Adressnummer ab 0"),
             .needs = "--adressen", .needsWhat = QStringLiteral("die Adressdatei (--adressen)")},
            {.name = "--rueckseite", .kind = OptionKind::Flag, .set = &A::back},
        },
        CheckRenderFormat,
    };
    return table;
}

const CommandTable<PrintArgs> &PrintOptions()
{
    using A = PrintArgs;
    // --adresse is a number row without text, so it counts as given only through hasAddressIndex;
    // that flag tells an explicit --adresse 0 from the default index 0 and lets the excludes rule
    // against --alle-adressen fire.
    static const CommandTable<PrintArgs> table{
        "print",
        &A::card,
        {
            {.name = "-o", .kind = OptionKind::Text, .text = &A::pdf,
             .whenMissing = QStringLiteral("print erwartet mit -o die PDF-Datei, die geschrieben werden soll.")},
            {.name = "--kopien", .kind = OptionKind::Number, .number = &A::copies, .min = 1, .max = kMaxRunCards,
             .expects = WholeNumberUpTo(kMaxRunCards)},
            {.name = "--benutzt", .kind = OptionKind::Number, .number = &A::used, .min = 0, .max = kMaxUsed,
             .expects = QStringLiteral("eine ganze Zahl ab 0")},
            {.name = "--schneidelinien", .kind = OptionKind::Flag, .set = &A::cuttingLines},
            {.name = "--papier", .kind = OptionKind::Text, .text = &A::paper, .accepts = IsPaper,
             .expects = QStringLiteral("A4, Letter oder BREITExHÖHE in Millimetern (zum Beispiel 210x297)")},
            {.name = "--adressen", .kind = OptionKind::Text, .text = &A::addressFile},
            // Asked for without an address file, --alle-adressen is named before --adresse.
            {.name = "--alle-adressen", .kind = OptionKind::Flag, .set = &A::allAddresses,
             .needs = "--adressen", .needsWhat = QStringLiteral("die Adressdatei (--adressen)")},
            {.name = "--adresse", .kind = OptionKind::Number, .number = &A::addressIndex, .set = &A::hasAddressIndex,
             .min = 0, .max = INT32_MAX, .expects = QStringLiteral("eine Adressnummer ab 0"),
             .needs = "--adressen", .needsWhat = QStringLiteral("die Adressdatei (--adressen)"),
             .excludes = "--alle-adressen"},
            {.name = "--seiten-info", .kind = OptionKind::Flag, .set = &A::sheetInfo},
            {.name = "--beidseitig", .kind = OptionKind::Text, .text = &A::twoSided, .accepts = IsTurnMode,
             .expects = QStringLiteral("lang, kurz oder manuell")},
            {.name = "--rueckseite-versatz", .kind = OptionKind::Text, .text = &A::backShift, .accepts = IsBackShift,
             .expects = QStringLiteral("X,Y in Millimetern von -5 bis 5 (zum Beispiel 0.5,-1.2)")},
        },
        CheckBackShift,
    };
    return table;
}

bool ParseRenderArgs(const QStringList &args, RenderArgs &out, QString *error)
{
    return ParseCommandLine(RenderOptions(), args, out, error);
}

bool ParsePrintArgs(const QStringList &args, PrintArgs &out, QString *error)
{
    return ParseCommandLine(PrintOptions(), args, out, error);
}

int RenderSaveFormat(const RenderArgs &args)
{
    // A known extension wins over --groesse; PNG is the fallback only when the name names no
    // format, so "bild" with --groesse 128 gives PNG's code and "bild" alone gives 0.
    if (const ExportFormat *named = ExportFormatForFile(args.image)) return named->saveCode;
    if (args.longestSide > 0) return ExportFormatForExtension(QStringLiteral("png"))->saveCode;
    return 0;
}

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
    // Width and height may use "," or "." as the decimal separator and x, X or × between them,
    // with spaces allowed around each part; no sign is accepted.
    static const QRegularExpression size(QStringLiteral("^\\s*(\\d+(?:[.,]\\d+)?)\\s*[xX×]\\s*(\\d+(?:[.,]\\d+)?)\\s*$"));
    const QRegularExpressionMatch m = size.match(text);
    if (!m.hasMatch()) return false;
    const double w = m.captured(1).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
    const double h = m.captured(2).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
    // Both sides must lie within 10 to 5000 mm, so "5x297" fails here even though it matched.
    if (w < kMinPaperMm || h < kMinPaperMm || w > kMaxPaperMm || h > kMaxPaperMm) return false;
    // ExactMatch keeps the size as given instead of letting Qt snap it to a nearby standard size.
    paper = QPageSize(QSizeF(w, h), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    return paper.isValid();
}

bool ParseTurnMode(const QString &text, TurnMode &mode)
{
    struct Word {
        const char *word;
        TurnMode mode;
    };
    // Compared case-insensitively, so "Lang" gives LongEdge; any other word, the empty one
    // included, leaves mode untouched and returns false.
    for (const Word &w : {Word{"lang", TurnMode::LongEdge}, Word{"kurz", TurnMode::ShortEdge},
                          Word{"manuell", TurnMode::Manual}})
        if (text.compare(QLatin1String(w.word), Qt::CaseInsensitive) == 0) {
            mode = w.mode;
            return true;
        }
    return false;
}

bool ParseBackShift(const QString &text, double &x, double &y)
{
    // Only "." can be the decimal separator, since "," splits X from Y; each number may carry a
    // leading minus, so "0.5,-1.2" gives x 0.5 and y -1.2.
    static const QRegularExpression pair(QStringLiteral("^\\s*(-?\\d+(?:\\.\\d+)?)\\s*,\\s*(-?\\d+(?:\\.\\d+)?)\\s*$"));
    const QRegularExpressionMatch m = pair.match(text);
    if (!m.hasMatch()) return false;
    x = m.captured(1).toDouble();
    y = m.captured(2).toDouble();
    // x and y are already written when a value is out of range, so callers must go by the return
    // value alone.
    return x >= kBackShiftMin && x <= kBackShiftMax && y >= kBackShiftMin && y <= kBackShiftMax;
}
