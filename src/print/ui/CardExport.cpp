#include "print/ui/CardExport.h"

#include "Pictora.h"
#include "widgets/Modal.h"
#include "print/core/CardImage.h"
#include "print/ui/PrinterMessages.h"
#include "picture/ExportFormats.h"
#include "picture/ImageFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QPrinter>

void EMailBtnClick(QWidget *parent, CardDocument &doc, QPrinter *printer, const RenderContext &context)
{
    if (printer && printer->logicalDpiX() != printer->logicalDpiY()) ReportUnequalResolution(parent);
    DibRecord picture{};
    if (!ImageToDib(RenderCardImage(doc, kExportDpi, context), picture)) {
        ShowMessage(parent, QStringLiteral("Fehler: Datei konnte nicht gespeichert werden!"), QString(),
                    QMessageBox::Information);
        return;
    }
    FileRequest request;
    request.caption = QStringLiteral("Visitenkarte für eMail-Anhang speichern");
    request.filter = QtFilterFromPairs(ExportFilterPairs());
    request.filterIndex = 1;
    // A bare name gets the extension of the chosen type; an existing file is confirmed in the dialog.
    request.finalName = [](const QString &chosen, int index) {
        return QFileInfo(chosen).suffix().isEmpty() ? chosen + SaveExtensionForFilter(index) : chosen;
    };
    const QString fileName = Modal().saveFile(parent, request);
    const int index = request.filterIndex;
    if (!fileName.isEmpty()) {
        const QByteArray path = QFile::encodeName(fileName);
        if (SaveDib(&picture, path.constData(), SaveFormatForFilter(index), parent) != 1)
            ShowMessage(parent, QStringLiteral("Fehler: Datei konnte nicht gespeichert werden!"), QString(),
                        QMessageBox::Information);
    }
    deldib(&picture);
}
