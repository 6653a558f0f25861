// The scanner selection dialog (see SelectScannerDialog.h).
#include "SelectScannerDialog.h"

#include "SaneMessages.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace scanlet {

// The device list is gathered by a task on the worker and posted back to ShowDevices.
SelectScannerDialog::SelectScannerDialog(const QString &current, QWidget *parent)
    : QDialog(parent), current_(current), channel_(std::make_shared<ReplyChannel>(this))
{
    setObjectName(QStringLiteral("ScannerSelectDialog"));
    setWindowTitle(QStringLiteral("Scanner auswählen"));
    setModal(true);
    auto *intro = new QLabel(QStringLiteral("Bitte wählen Sie den Scanner, mit dem Bilder eingescannt werden:"), this);
    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("ScannerList"));
    list_->setHeaderLabels({QStringLiteral("Hersteller"), QStringLiteral("Modell"), QStringLiteral("Gerätename")});
    list_->setRootIsDecorated(false);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->header()->setStretchLastSection(true);
    list_->setMinimumSize(460, 160);
    busy_ = new QProgressBar(this);
    busy_->setObjectName(QStringLiteral("SearchProgress"));
    busy_->setRange(0, 0); // runs until the list is there
    busy_->setTextVisible(false);
    status_ = new QLabel(QStringLiteral("Scanner werden gesucht..."), this);
    status_->setObjectName(QStringLiteral("StatusLabel"));
    status_->setWordWrap(true);
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("OkBtn"));
    ok_->setDefault(true);
    // OK stays disabled until a row with a device name is selected.
    ok_->setEnabled(false);
    auto *cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(list_, &QTreeWidget::itemSelectionChanged, this, [this] { ok_->setEnabled(!ChosenDevice().isEmpty()); });
    connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (!ChosenDevice().isEmpty()) accept();
    });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(list_);
    layout->addWidget(busy_);
    layout->addWidget(status_);
    layout->addLayout(buttons);

    RunOnSaneWorker([channel = channel_, self = this] {
        // found is copied into the posted call.
        const DeviceList found = ListDevices();
        channel->Post([self, found] { self->ShowDevices(found); });
    });
}

SelectScannerDialog::~SelectScannerDialog() { channel_->Close(); }

QString SelectScannerDialog::ChosenDevice() const
{
    const QList<QTreeWidgetItem *> selected = list_->selectedItems();
    // The SANE name comes from the third column; only the first selected row counts.
    return selected.isEmpty() ? QString() : selected.first()->text(2);
}

void SelectScannerDialog::ShowDevices(const DeviceList &found)
{
    // Giving the bar a range ends the busy animation before it is hidden.
    busy_->setRange(0, 1);
    busy_->setValue(1);
    busy_->hide();
    // On failure the list stays empty, so OK stays disabled.
    if (found.status != SANE_STATUS_GOOD) {
        status_->setText(FailureMessage(QStringLiteral("Die Liste der Scanner konnte nicht gelesen werden."), found.status));
        return;
    }
    if (found.devices.empty()) {
        status_->setText(QStringLiteral("Es wurde kein Scanner gefunden. Ist der Scanner angeschlossen und eingeschaltet?"));
        return;
    }
    status_->setText(found.devices.size() == 1 ? QStringLiteral("1 Scanner gefunden.")
                                               : QStringLiteral("%1 Scanner gefunden.").arg(found.devices.size()));
    QTreeWidgetItem *preselect = nullptr;
    for (const DeviceInfo &d : found.devices) {
        auto *item = new QTreeWidgetItem(list_, {d.vendor, d.model, d.name});
        // The first device is preselected unless one matches current_: for devices A, B, C and
        // current B the choice goes A, then B.
        if (d.name == current_ || !preselect) preselect = item;
    }
    for (int c = 0; c < 2; ++c) list_->resizeColumnToContents(c);
    list_->setCurrentItem(preselect);
    // Selecting fires itemSelectionChanged, which enables OK.
    preselect->setSelected(true);
}

} // namespace scanlet
