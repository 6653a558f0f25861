/*
 * Renders the card's front at kExportDpi into a DibRecord, asks for a file through
 * Modal().saveFile and writes it with SaveDib in the format of the chosen filter. When that save
 * succeeds and the card has a back, OfferBack asks whether to write the back too, into the file
 * BackExportName derives from the front's name, with the same filter. Every picture is freed with
 * deldib whether its save succeeded or not. Any failure to draw or write shows the same message
 * from ShowSaveFailed.
 */
#include "print/ui/CardExport.h"

#include "Pictora.h"
#include "widgets/Modal.h"
#include "document/core/CardDocument.h"
#include "print/core/CardImage.h"
#include "print/ui/PrinterMessages.h"
#include "picture/ExportFormats.h"
#include "picture/ImageFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QPrinter>

namespace {

void ShowSaveFailed(QWidget *parent)
{
    ShowMessage(parent, QStringLiteral("Fehler: Datei konnte nicht gespeichert werden!"), QString(),
                QMessageBox::Information);
}

// One face as a picture; false when it could not be drawn.
bool RenderFace(const CardDocument &doc, RenderContext context, CardSide side, DibRecord &picture)
{
    // context is taken by value, so switching the side here leaves the caller's context on the
    // face it had.
    context.side = side;
    return ImageToDib(RenderCardImage(doc, kExportDpi, context), picture);
}

// False (after the message) when the file could not be written.
bool SavePicture(QWidget *parent, DibRecord &picture, const QString &fileName, int filterIndex)
{
    const QByteArray path = QFile::encodeName(fileName);
    // Only a return of 1 from SaveDib counts as saved; any other value is treated as a failure.
    const bool saved = SaveDib(&picture, path.constData(), SaveFormatForFilter(filterIndex), parent) == 1;
    if (!saved) ShowSaveFailed(parent);
    return saved;
}

// After the front: the back beside it, when the card has one and the user wants it.
void OfferBack(QWidget *parent, const CardDocument &doc, const RenderContext &context, const QString &frontName,
               int filterIndex)
{
    const QString backName = BackExportName(frontName);
    const QString question =
        QStringLiteral("Die Karte hat eine Rückseite. Soll sie ebenfalls exportiert werden (als „%1“)?")
            .arg(QFileInfo(backName).fileName());
    if (ShowMessage(parent, question, QString(), QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
                    QMessageBox::Yes)
        != QMessageBox::Yes)
        return;
    // The file dialog only confirmed the front's name, so an existing back file gets its own
    // overwrite question here; a "no" skips the back without drawing it.
    if (QFileInfo::exists(backName) && !AskOverwrite(parent)) return;
    // Zero-initialised, so the deldib below may run even when drawing fails.
    DibRecord back{};
    if (!RenderFace(doc, context, CardSide::Back, back)) ShowSaveFailed(parent);
    else SavePicture(parent, back, backName, filterIndex);
    deldib(&back);
}

} // namespace

QString BackExportName(const QString &frontName)
{
    const QFileInfo info(frontName);
    const QString suffix = info.suffix();
    // Only the last suffix is split off: "archiv.tar.gz" gives base "archiv.tar" and then
    // "archiv.tar-Rueckseite.gz"; with no suffix, "karte" becomes "karte-Rueckseite".
    const QString base = suffix.isEmpty() ? frontName : frontName.left(frontName.size() - suffix.size() - 1);
    return base + QStringLiteral("-Rueckseite") + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
}

void EMailBtnClick(QWidget *parent, CardDocument &doc, QPrinter *printer, const RenderContext &context)
{
    // An unequal resolution is only reported; the export still goes ahead at kExportDpi.
    if (printer && printer->logicalDpiX() != printer->logicalDpiY()) ReportUnequalResolution(parent);
    DibRecord picture{};
    if (!RenderFace(doc, context, CardSide::Front, picture)) {
        ShowSaveFailed(parent);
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
    // Read from the request after the dialog, and used for the front's format and again for the
    // back's.
    const int index = request.filterIndex;
    // An empty name means the dialog was cancelled: nothing is saved, but the picture is still
    // freed on the next line.
    const bool saved = !fileName.isEmpty() && SavePicture(parent, picture, fileName, index);
    deldib(&picture);
    // The back is offered only after the front was actually written.
    if (saved && doc.HasBack()) OfferBack(parent, doc, context, fileName, index);
}
