// The scanner selection: lists SANE's devices (vendor, model, name), found on the worker
// thread while a busy indicator runs, and returns the chosen device's name.
#pragma once

#include "SaneDevice.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;

namespace scanlet {

class SelectScannerDialog : public QDialog {
public:
    // current: the device chosen so far, selected once the list is there.
    SelectScannerDialog(const QString &current, QWidget *parent);
    ~SelectScannerDialog() override;
    // The chosen device's SANE name (empty when none is selected).
    QString ChosenDevice() const;

private:
    void ShowDevices(const DeviceList &list);

    QString current_;
    QTreeWidget *list_;
    QProgressBar *busy_;
    QLabel *status_;
    QPushButton *ok_;
    ReplyChannelPtr channel_;
};

} // namespace scanlet
