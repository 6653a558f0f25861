// Messages about the printer.
#include "print/ui/PrinterMessages.h"

#include "widgets/Modal.h"

#include <QPrinter>

// Informs only; PrintJob keeps printing after showing it.
void ReportUnequalResolution(QWidget *parent)
{
    ShowMessage(parent,
                QStringLiteral("Diese Meldung dürfte nie erscheinen. Das Programm kann mit diesem Drucker "
                               "wahrscheinlich nicht korrekt drucken."),
                QStringLiteral("Fehler"), QMessageBox::Information);
}

// The printer name wins over the output file. An unnamed printer writing into "karten.pdf" is
// called "Der Drucker (Ausgabe in \"karten.pdf\")".
QString PrinterLabel(const QPrinter &printer)
{
    if (!printer.printerName().isEmpty()) return QStringLiteral("Der Drucker \"%1\"").arg(printer.printerName());
    if (!printer.outputFileName().isEmpty())
        return QStringLiteral("Der Drucker (Ausgabe in \"%1\")").arg(printer.outputFileName());
    return QStringLiteral("Der Drucker");
}

// The idle and active states do not count as failed. The callers shown check this after
// painter.end().
bool PrinterFailed(const QPrinter &printer)
{
    return printer.printerState() == QPrinter::Error || printer.printerState() == QPrinter::Aborted;
}

QString JobRefusedText(const QPrinter &printer)
{
    return PrinterLabel(printer) + QStringLiteral(" hat den Druckauftrag nicht angenommen. Es wurde nichts gedruckt.");
}

// The fixed text already ends in a space, so notCompleted is appended directly.
QString JobAbortedText(const QPrinter &printer, const QString &notCompleted)
{
    return PrinterLabel(printer) + QStringLiteral(" hat den Druckauftrag abgebrochen. ") + notCompleted;
}

void ReportPrintFailure(QWidget *parent, const QString &text)
{
    ShowMessage(parent, text, QStringLiteral("Fehler"), QMessageBox::Critical);
}

void ReportNoPrinter(QWidget *parent)
{
    ShowMessage(parent,
                QStringLiteral("Es ist kein Drucker eingerichtet. Sie können die Bögen mit \"Als PDF speichern...\" "
                               "als PDF-Datei ausgeben."),
                QStringLiteral("Drucker einrichten"), QMessageBox::Information);
}
