// Saving a scanned picture (see ScanSaving.h).
#include "app/ScanSaving.h"

#include "Scanlet.h"
#include "widgets/Modal.h"
#include "widgets/ProductInfo.h"
#include "app/TJPEGQForm.h"
#include "app/TSDIAppForm.h"
#include "picture/ExportFormats.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QSlider>

static_assert(kScannedEventType == WM_SCANNED, "the scanned-picture message is the main window's second private message");

namespace {

// The user's own choice of overwriting includes a file marked read-only: it becomes writable.
// The previous permissions are returned so that a failed save can put them back.
QFileDevice::Permissions MakeWritable(const QString &fileName)
{
    const QFileDevice::Permissions before = QFile::permissions(fileName);
    if (QFileInfo::exists(fileName) && !(before & QFileDevice::WriteOwner))
        QFile::setPermissions(fileName, before | QFileDevice::WriteOwner | QFileDevice::WriteUser);
    return before;
}

void Save(ModalSeam &modal, QWidget *parent, TJPEGQForm &qualityForm, const DibRecord &picture)
{
    FileRequest request;
    request.filter = QtFilterFromPairs(ExportFilterPairs());
    request.filterIndex = 1;
    // Scanned pictures get upper-case extensions, for the formats the table marks. An existing
    // file (read-only or not) is confirmed in the dialog.
    request.finalName = [](const QString &chosen, int index) {
        const ExportFormat *format = ExportFormatAt(index);
        if (QFileInfo(chosen).suffix().isEmpty() && format && format->scanAddsExtension)
            return chosen + ExportExtension(*format).toUpper();
        return chosen;
    };
    const QString fileName = modal.saveFile(parent, request);
    if (fileName.isEmpty()) return;
    const int index = request.filterIndex;
    const ExportFormat *format = ExportFormatAt(index);
    if (format && format->asksJpegQuality) {
        if (modal.execForm(&qualityForm) != QDialog::Accepted) {
            qualityForm.LoadSettings(); // what was changed before cancelling does not stay
            return;
        }
        qualityForm.StoreSettings();
        SetJPEGQual(qualityForm.QualitySlider->value());
    }
    const QFileDevice::Permissions before = MakeWritable(fileName);
    const QByteArray path = QFile::encodeName(fileName);
    if (SaveDib(&picture, path.constData(), SaveFormatForFilter(index), parent) != 1) {
        if (QFileInfo::exists(fileName)) QFile::setPermissions(fileName, before);
        MessageRequest failed;
        failed.text = QStringLiteral("Fehler: Datei konnte nicht gespeichert werden!");
        failed.caption = QString::fromUtf8(kProductTitle);
        failed.icon = QMessageBox::Information;
        failed.buttons = QMessageBox::Ok;
        modal.message(parent, failed);
    }
}

} // namespace

void PostScannerMessage(void *window, int message, intptr_t value)
{
    auto *receiver = static_cast<QObject *>(window);
    if (message == SCANLET_MSG_PROGRESS)
        QCoreApplication::postEvent(receiver, new ProgressEvent(int(value)));
    else if (message == SCANLET_MSG_PICTURE)
        QCoreApplication::postEvent(receiver, new ScannedEvent(value));
}

void TSDIAppForm::ScanItemClick()
{
    TWAIN_ScanImage(static_cast<QWidget *>(this));
    // Cancelled, failed or done: once the progress messages the scan posted have been shown,
    // the bar goes back to rest (a scanned picture's own message comes before this one).
    QCoreApplication::postEvent(this, new ProgressEvent(0));
}

void FetchScannedPicture(ModalSeam &modal, QWidget *parent, TJPEGQForm &qualityForm, intptr_t value)
{
    DibRecord picture{};
    GetScanedDib(&picture, value);
    SaveScannedPicture(modal, parent, qualityForm, picture);
}

void SaveScannedPicture(ModalSeam &modal, QWidget *parent, TJPEGQForm &qualityForm, DibRecord &picture)
{
    if (!picture.Bits) {
        if (picture.Info) deldib(&picture);
        return;
    }
    Save(modal, parent, qualityForm, picture);
    deldib(&picture);
}
