// The scan dialog: opens the scanner on the worker thread, offers mode and resolution, scans
// with a progress bar and a way to cancel, and says in German why a scan failed.
#pragma once

#include "SaneDevice.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace scanlet {

class ScanDialog : public QDialog {
public:
    // device: SANE name of the scanner (empty: the first one found).
    ScanDialog(const QString &device, QWidget *parent);
    ~ScanDialog() override;
    // The scanned picture once the dialog was accepted (empty otherwise).
    OwnedDib TakePicture() { return std::move(picture_); }

    void reject() override; // while scanning: cancels the scan first

private:
    enum class Phase { Opening, Ready, Scanning, Cancelling, Finished };
    void ShowOffer(const DeviceOffer &offer, const std::shared_ptr<Outcome> &outcome);
    void StartScan();
    void ShowProgress(int percent);
    void ScanFinished(const std::shared_ptr<Outcome> &outcome);
    // Tells the user why the work failed, then closes the dialog.
    void Fail(const Outcome &outcome);
    void EnableControls();

    Phase phase_ = Phase::Opening;
    DeviceSessionPtr session_;
    ReplyChannelPtr channel_;
    OwnedDib picture_;
    QLabel *device_;
    QComboBox *mode_;
    QComboBox *resolution_;
    QProgressBar *progress_;
    QLabel *status_;
    QPushButton *scan_;
    QPushButton *cancel_;
};

} // namespace scanlet
