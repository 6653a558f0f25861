// The program printer's set-up as the set-up dialog edits it: read from a QPrinter, fitted to
// what a printer offers and applied back; and the installed printers as CUPS reports them.
#pragma once

#include "print/core/PrinterList.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QString>

#include <vector>

class QPrinterInfo;

struct PrinterSettings {
    QString printerName;
    QPageSize pageSize;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    int resolution = 0;
    QPrinter::DuplexMode duplex = QPrinter::DuplexNone;
    QPrinter::ColorMode colorMode = QPrinter::Color;
};

bool operator==(const PrinterSettings &a, const PrinterSettings &b);

PrinterSettings ReadPrinterSettings(const QPrinter &printer);

// Makes printer print on settings.printerName (a printer, not a file) with the paper,
// orientation, resolution, duplex and colour mode of settings. Prints nothing.
void ApplyPrinterSettings(QPrinter &printer, const PrinterSettings &settings);

// settings for printer: its name, and each choice kept where the printer offers it, else the
// printer's own default.
PrinterSettings FitToPrinter(PrinterSettings settings, const QPrinterInfo &printer);

// Every installed printer with its state, in the order the printing system lists them.
std::vector<PrinterEntry> InstalledPrinters();

// "600 dpi"; "Einseitig", "Beidseitig (lange Kante)" …; "Farbe", "Graustufen".
QString ResolutionText(int dpi);
QString DuplexText(QPrinter::DuplexMode mode);
QString ColorModeText(QPrinter::ColorMode mode);
