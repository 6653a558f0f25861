#include "print/ui/PrinterMessages.h"

#include "app/Modal.h"

void ReportUnequalResolution(QWidget *parent)
{
    ShowMessage(parent,
                QStringLiteral("Diese Meldung dürfte nie erscheinen. Das Programm kann mit diesem Drucker "
                               "wahrscheinlich nicht korrekt drucken."),
                QStringLiteral("Fehler"), QMessageBox::Information);
}
