// The C entry points that show the library's dialogs: choosing a scanner and scanning.
#include "Scanlet.h"

#include "ScanDialog.h"
#include "SelectScannerDialog.h"

#include <QApplication>
#include <QSettings>
#include <QThread>

namespace {

// The chosen device's name, written by TWAIN_SelectScanner and read by TWAIN_ScanImage.
const QString kDeviceKey = QStringLiteral("Scanlet/Device");

// Dialogs need a running QApplication and its thread.
bool OnUserInterfaceThread()
{
    // Needs a QApplication, not just a QCoreApplication; without one both entry points return 0
    // and show nothing.
    return qobject_cast<QApplication *>(QCoreApplication::instance()) &&
           QThread::currentThread() == QCoreApplication::instance()->thread();
}

} // namespace

extern "C" {

SCANLET_API int TWAIN_SelectScanner(void *owner)
{
    if (!OnUserInterfaceThread()) return 0;
    QSettings settings;
    scanlet::SelectScannerDialog dialog(settings.value(kDeviceKey).toString(), static_cast<QWidget *>(owner));
    // An accepted dialog without a selection changes nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.ChosenDevice().isEmpty()) return 0;
    settings.setValue(kDeviceKey, dialog.ChosenDevice());
    return 1;
}

SCANLET_API int TWAIN_ScanImage(void *owner)
{
    if (!OnUserInterfaceThread()) return 0;
    // Empty when no scanner was chosen; the dialog then takes the first one found.
    const QString device = QSettings().value(kDeviceKey).toString();
    scanlet::ScanDialog dialog(device, static_cast<QWidget *>(owner));
    if (dialog.exec() != QDialog::Accepted) return 0;
    scanlet::OwnedDib picture = dialog.TakePicture();
    if (picture.empty()) return 0;
    // The picture is stored under value; the caller fetches it with GetScanedDib after the
    // notification.
    const intptr_t value = scanlet::KeepPicture(std::move(picture));
    scanlet::NotifyCaller(SCANLET_MSG_PICTURE, value);
    return 1;
}

} // extern "C"
