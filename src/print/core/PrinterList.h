// The installed printers as plain data (name, description, location, state, default mark) and
// the choices the printer set-up preselects from them.
#pragma once

#include <QList>
#include <QPageSize>
#include <QString>

#include <vector>

// What the printing system reports about a printer's readiness.
enum class PrinterStatus { Idle, Printing, Stopped };

struct PrinterEntry {
    QString name;        // the queue name the printing system knows it by
    QString description; // the name given by whoever set it up
    QString location;
    QString model;       // make and model of the driver
    PrinterStatus status = PrinterStatus::Idle;
    bool isDefault = false;
};

// "Bereit", "Druckt", "Angehalten".
QString PrinterStatusText(PrinterStatus status);

// The name as the printer list shows it; the default printer is marked "(Standarddrucker)".
QString PrinterListName(const PrinterEntry &entry);

// A paper size with its portrait dimensions in whole millimetres: "A4 (210 × 297 mm)".
QString PaperSizeText(const QPageSize &size);

// The printer to preselect: the one named current, else the default printer, else the first;
// -1 when there is none.
int PreselectedPrinter(const std::vector<PrinterEntry> &printers, const QString &current);

// The position in offered of the paper with the dimensions of wanted, else of fallback (the
// printer's default paper), else 0; -1 when nothing is offered. Papers match by size, whatever
// they are called.
int PaperSizeIndex(const QList<QPageSize> &offered, const QPageSize &wanted, const QPageSize &fallback);
