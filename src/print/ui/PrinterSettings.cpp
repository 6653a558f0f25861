// Reading, fitting and applying the program printer's set-up; the installed printers.
#include "print/ui/PrinterSettings.h"

#include <QPrinterInfo>

#include <cstdlib>

namespace {

// wanted where the printer offers it, else its default where offered (or nothing is listed),
// else the first it offers.
template <typename T> T OfferedChoice(T wanted, const QList<T> &offered, T fallback)
{
    if (offered.contains(wanted)) return wanted;
    return offered.contains(fallback) || offered.isEmpty() ? fallback : offered.first();
}

} // namespace

bool operator==(const PrinterSettings &a, const PrinterSettings &b)
{
    return a.printerName == b.printerName && a.pageSize.isEquivalentTo(b.pageSize) && a.orientation == b.orientation
        && a.resolution == b.resolution && a.duplex == b.duplex && a.colorMode == b.colorMode;
}

PrinterSettings ReadPrinterSettings(const QPrinter &printer)
{
    PrinterSettings s;
    s.printerName = printer.printerName();
    s.pageSize = printer.pageLayout().pageSize();
    s.orientation = printer.pageLayout().orientation();
    s.resolution = printer.resolution();
    s.duplex = printer.duplex();
    s.colorMode = printer.colorMode();
    return s;
}

void ApplyPrinterSettings(QPrinter &printer, const PrinterSettings &s)
{
    // A printer that wrote into a file (no printer was installed when it was made) now prints
    // on the chosen one.
    if (!printer.outputFileName().isEmpty()) printer.setOutputFileName(QString());
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setPrinterName(s.printerName);
    printer.setPageSize(s.pageSize);
    printer.setPageOrientation(s.orientation);
    if (s.resolution > 0) printer.setResolution(s.resolution);
    printer.setDuplex(s.duplex);
    printer.setColorMode(s.colorMode);
}

PrinterSettings FitToPrinter(PrinterSettings s, const QPrinterInfo &printer)
{
    s.printerName = printer.printerName();
    const QList<QPageSize> papers = printer.supportedPageSizes();
    const int paper = PaperSizeIndex(papers, s.pageSize, printer.defaultPageSize());
    if (paper >= 0) s.pageSize = papers[paper];
    const QList<int> resolutions = printer.supportedResolutions();
    if (!resolutions.isEmpty() && !resolutions.contains(s.resolution)) {
        // The printer's default resolution is not public; the one nearest the current one
        // keeps the sheets' detail closest to what they were.
        int nearest = resolutions.first();
        for (int r : resolutions)
            if (std::abs(r - s.resolution) < std::abs(nearest - s.resolution)) nearest = r;
        s.resolution = nearest;
    }
    s.duplex = OfferedChoice(s.duplex, printer.supportedDuplexModes(), printer.defaultDuplexMode());
    s.colorMode = OfferedChoice(s.colorMode, printer.supportedColorModes(), printer.defaultColorMode());
    return s;
}

std::vector<PrinterEntry> InstalledPrinters()
{
    std::vector<PrinterEntry> out;
    for (const QPrinterInfo &info : QPrinterInfo::availablePrinters()) {
        PrinterEntry e;
        e.name = info.printerName();
        e.description = info.description();
        e.location = info.location();
        e.model = info.makeAndModel();
        e.isDefault = info.isDefault();
        // CUPS knows idle, processing and stopped; Qt reports a stopped queue as an error.
        switch (info.state()) {
        case QPrinter::Idle: e.status = PrinterStatus::Idle; break;
        case QPrinter::Active: e.status = PrinterStatus::Printing; break;
        case QPrinter::Aborted:
        case QPrinter::Error: e.status = PrinterStatus::Stopped; break;
        }
        out.push_back(std::move(e));
    }
    return out;
}

QString ResolutionText(int dpi) { return QStringLiteral("%1 dpi").arg(dpi); }

QString DuplexText(QPrinter::DuplexMode mode)
{
    switch (mode) {
    case QPrinter::DuplexNone: return QStringLiteral("Einseitig");
    case QPrinter::DuplexAuto: return QStringLiteral("Beidseitig (wie der Drucker es einstellt)");
    case QPrinter::DuplexLongSide: return QStringLiteral("Beidseitig (lange Kante)");
    case QPrinter::DuplexShortSide: return QStringLiteral("Beidseitig (kurze Kante)");
    }
    return QString();
}

QString ColorModeText(QPrinter::ColorMode mode)
{
    return mode == QPrinter::GrayScale ? QStringLiteral("Graustufen") : QStringLiteral("Farbe");
}
