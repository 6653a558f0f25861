// Messages about the printer that the set-up, preview, printing, the test print and the image
// export share.
#pragma once

#include <QString>

class QPrinter;
class QWidget;

// "Diese Meldung dürfte nie erscheinen. …": a printer whose horizontal and vertical
// resolutions differ, which the sheet geometry does not expect.
void ReportUnequalResolution(QWidget *parent);

// How a message names the printer: "Der Drucker \"name\"", the file it prints into, or just
// "Der Drucker".
QString PrinterLabel(const QPrinter &printer);
// The printing system broke the job off (or never took it).
bool PrinterFailed(const QPrinter &printer);
// "… hat den Druckauftrag nicht angenommen. Es wurde nichts gedruckt."
QString JobRefusedText(const QPrinter &printer);
// "… hat den Druckauftrag abgebrochen. " followed by what was not printed completely.
QString JobAbortedText(const QPrinter &printer, const QString &notCompleted);
// Shows a refused or broken-off job ("Fehler", error icon).
void ReportPrintFailure(QWidget *parent, const QString &text);

// "Es ist kein Drucker eingerichtet. …": the printer set-up without any printer installed.
void ReportNoPrinter(QWidget *parent);
