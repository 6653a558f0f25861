// The scan dialog (see ScanDialog.h).
#include "ScanDialog.h"

#include "SaneMessages.h"
#include "Scanlet.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace scanlet {

namespace {

QString ModeText(ScanMode mode)
{
    switch (mode) {
    // Each mode's German label, used in the mode box; the mode itself rides along as item data.
    case ScanMode::Colour: return QStringLiteral("Farbe");
    case ScanMode::Grey: return QStringLiteral("Graustufen");
    case ScanMode::LineArt: return QStringLiteral("Schwarzweiß");
    }
    return QString();
}

QString ResolutionText(double dpi)
{
    // Whole numbers are written without decimals (300.0 gives "300 dpi"); others get one decimal
    // in the default locale, e.g. "72,5 dpi" under German.
    const QString number = std::fabs(dpi - std::round(dpi)) < 1e-6 ? QString::number(qint64(std::llround(dpi)))
                                                                   : QLocale().toString(dpi, 'f', 1);
    return number + QStringLiteral(" dpi");
}

} // namespace

// session_ and channel_ are shared pointers so tasks on the worker hold their own references;
// those tasks reach the dialog only through channel->Post.
ScanDialog::ScanDialog(const QString &device, QWidget *parent)
    : QDialog(parent), session_(std::make_shared<DeviceSession>()), channel_(std::make_shared<ReplyChannel>(this))
{
    setObjectName(QStringLiteral("ScanDialog"));
    setWindowTitle(QStringLiteral("Bild einscannen"));
    setModal(true);
    device_ = new QLabel(device.isEmpty() ? QStringLiteral("(erster gefundener Scanner)") : device, this);
    device_->setObjectName(QStringLiteral("DeviceLabel"));
    mode_ = new QComboBox(this);
    mode_->setObjectName(QStringLiteral("ModeBox"));
    resolution_ = new QComboBox(this);
    resolution_->setObjectName(QStringLiteral("ResolutionBox"));
    auto *settings = new QGroupBox(QStringLiteral("Einstellungen"), this);
    auto *form = new QFormLayout(settings);
    form->addRow(QStringLiteral("Scanner:"), device_);
    form->addRow(QStringLiteral("&Modus:"), mode_);
    form->addRow(QStringLiteral("&Auflösung:"), resolution_);
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("ScanProgress"));
    progress_->setRange(0, 0); // busy while the scanner is opened
    status_ = new QLabel(QStringLiteral("Verbindung zum Scanner wird hergestellt..."), this);
    status_->setObjectName(QStringLiteral("StatusLabel"));
    status_->setWordWrap(true);
    scan_ = new QPushButton(QStringLiteral("&Scannen"), this);
    scan_->setObjectName(QStringLiteral("ScanBtn"));
    scan_->setDefault(true);
    cancel_ = new QPushButton(QStringLiteral("Abbrechen"), this);
    cancel_->setObjectName(QStringLiteral("CancelBtn"));
    connect(scan_, &QPushButton::clicked, this, &ScanDialog::StartScan);
    connect(cancel_, &QPushButton::clicked, this, &ScanDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(scan_);
    buttons->addWidget(cancel_);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(settings);
    layout->addWidget(progress_);
    layout->addWidget(status_);
    layout->addLayout(buttons);
    setMinimumWidth(380);
    // In the Opening phase only Cancel is enabled.
    EnableControls();

    RunOnSaneWorker([session = session_, channel = channel_, self = this, device] {
        auto outcome = std::make_shared<Outcome>();
        DeviceOffer offer;
        *outcome = session->Open(device, offer);
        // The offer is copied into the posted call; ShowOffer shows it or, on failure, the reason.
        channel->Post([self, offer, outcome] { self->ShowOffer(offer, outcome); });
    });
}

ScanDialog::~ScanDialog()
{
    // The channel is closed first, then the running scan is told to stop. session_ is moved into
    // the final task, so the dialog gives up its reference and the worker runs Close.
    channel_->Close();
    // A scan still running stops at its next read; the device closes after it on the worker.
    session_->cancelFlag = true;
    RunOnSaneWorker([session = std::move(session_)] { session->Close(); });
}

void ScanDialog::EnableControls()
{
    const bool ready = phase_ == Phase::Ready;
    // A combo box is enabled only when there is a choice to make, i.e. more than one item; Cancel
    // stays usable while opening, ready and scanning.
    mode_->setEnabled(ready && mode_->count() > 1);
    resolution_->setEnabled(ready && resolution_->count() > 1);
    scan_->setEnabled(ready);
    cancel_->setEnabled(phase_ != Phase::Cancelling && phase_ != Phase::Finished);
}

void ScanDialog::ShowOffer(const DeviceOffer &offer, const std::shared_ptr<Outcome> &outcome)
{
    if (!outcome->ok()) {
        Fail(*outcome);
        return;
    }
    device_->setText(offer.title);
    // Item data holds the mode as int and the resolution's SANE word, which StartScan reads back.
    for (ScanMode m : offer.modes) mode_->addItem(ModeText(m), int(m));
    for (const ResolutionChoice &r : offer.resolutions) resolution_->addItem(ResolutionText(r.dpi), int(r.word));
    // A negative default leaves the first resolution selected.
    if (offer.defaultResolution >= 0) resolution_->setCurrentIndex(offer.defaultResolution);
    // Switches the bar from busy indicator to percent.
    progress_->setRange(0, 100);
    progress_->setValue(0);
    status_->setText(QStringLiteral("Bereit zum Scannen."));
    phase_ = Phase::Ready;
    EnableControls();
}

void ScanDialog::StartScan()
{
    if (phase_ != Phase::Ready) return;
    ScanSettings settings;
    // An empty box means the option is not set: currentData() then yields 0, which the set flag
    // tells Scan to ignore.
    settings.setMode = mode_->count() > 0;
    settings.mode = ScanMode(mode_->currentData().toInt());
    settings.setResolution = resolution_->count() > 0;
    settings.resolution = SANE_Word(resolution_->currentData().toInt());
    phase_ = Phase::Scanning;
    session_->cancelFlag = false;
    progress_->setValue(0);
    status_->setText(QStringLiteral("Das Bild wird eingescannt..."));
    EnableControls();
    RunOnSaneWorker([session = session_, channel = channel_, self = this, settings] {
        // Called on the worker: the caller's callback gets the percent directly, the dialog
        // through the channel. channel is captured by reference to the task's own copy, which
        // lives until Scan returns.
        const std::function<void(int)> progress = [&channel, self](int percent) {
            NotifyCaller(SCANLET_MSG_PROGRESS, percent);
            channel->Post([self, percent] { self->ShowProgress(percent); });
        };
        auto outcome = std::make_shared<Outcome>(session->Scan(settings, progress));
        channel->Post([self, outcome] { self->ScanFinished(outcome); });
    });
}

void ScanDialog::ShowProgress(int percent)
{
    // Ignored once cancelling, so the bar stays where it was.
    if (phase_ == Phase::Scanning) progress_->setValue(percent);
}

void ScanDialog::reject()
{
    // Cancel and the Escape key land here.
    switch (phase_) {
    case Phase::Scanning:
        // The scan stops at its next read and reports back as cancelled.
        phase_ = Phase::Cancelling;
        session_->cancelFlag = true;
        status_->setText(QStringLiteral("Der Scanvorgang wird abgebrochen..."));
        EnableControls();
        return;
    case Phase::Cancelling:
        return;
    default:
        phase_ = Phase::Finished;
        QDialog::reject();
    }
}

void ScanDialog::ScanFinished(const std::shared_ptr<Outcome> &outcome)
{
    // A scan that reports success but brings no picture is treated as a failure; a cancelled scan
    // also ends in Fail.
    if (!outcome->ok() || outcome->picture.empty()) {
        Fail(*outcome);
        return;
    }
    // Kept for TakePicture, which the caller uses after accept.
    picture_ = std::move(outcome->picture);
    phase_ = Phase::Finished;
    progress_->setValue(100);
    accept();
}

void ScanDialog::Fail(const Outcome &outcome)
{
    // Finished disables every control while the message box is up.
    phase_ = Phase::Finished;
    EnableControls();
    progress_->setRange(0, 100);
    status_->setText(outcome.what);
    const bool cancelled = outcome.status == SANE_STATUS_CANCELLED;
    // A cancelled scan gets an information box, any other failure a warning.
    QMessageBox box(cancelled ? QMessageBox::Information : QMessageBox::Warning, QStringLiteral("Scanner"),
                    FailureMessage(outcome.what, outcome.status), QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("ScanletMessage"));
    // Plain text, so the device's message is not read as rich text.
    box.setTextFormat(Qt::PlainText);
    box.exec();
    // Calls the base class directly, skipping the override's phase handling.
    QDialog::reject();
}

} // namespace scanlet
