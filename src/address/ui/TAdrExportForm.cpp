// "Adressen exportieren": ticking the addresses that go into an exported file.
#include "address/ui/TAdrExportForm.h"

#include "widgets/FormButtons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

// The list's itemChanged signal keeps OK in step with the ticks, whether the user sets them or
// SetAddresses and TickAll do.
TAdrExportForm::TAdrExportForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TAdrExportForm"));
    setWindowTitle(QStringLiteral("Adressen exportieren"));
    setModal(true);
    resize(360, 420);

    auto *question = new QLabel(QStringLiteral("Welche Adressen sollen exportiert werden?"), this);
    ExportList = new QListWidget(this);
    ExportList->setObjectName(QStringLiteral("ExportList"));
    AlleBtn = MakeFormButton(QStringLiteral("A&lle"), "AlleBtn", this);
    KeineBtn = MakeFormButton(QStringLiteral("&Keine"), "KeineBtn", this);
    OkBtn = new QPushButton(QStringLiteral("&OK"), this);
    OkBtn->setObjectName(QStringLiteral("OkBtn"));
    OkBtn->setDefault(true);
    AbbrechenBtn = MakeFormButton(QStringLiteral("&Abbrechen"), "AbbrechenBtn", this);

    auto *buttons = ClosingButtonRow(this, OkBtn, AbbrechenBtn);
    // Alle and Keine go to the front of the closing row, before OK and Abbrechen.
    buttons->insertWidget(0, AlleBtn);
    buttons->insertWidget(1, KeineBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(question);
    layout->addWidget(ExportList, 1);
    layout->addLayout(buttons);

    connect(AlleBtn, &QPushButton::clicked, this, [this] { TickAll(true); });
    connect(KeineBtn, &QPushButton::clicked, this, [this] { TickAll(false); });
    connect(ExportList, &QListWidget::itemChanged, this, &TAdrExportForm::UpdateOkBtn);
}

void TAdrExportForm::SetAddresses(const QStringList &entries)
{
    // The earlier entries go, so list rows again match the positions in entries.
    ExportList->clear();
    for (const QString &entry : entries) {
        auto *item = new QListWidgetItem(entry, ExportList);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    // Also covers an empty entries list, where no item emits itemChanged: OK ends up disabled.
    UpdateOkBtn();
}

// Returns list rows; the caller maps them to addresses because it filled the list in address
// order.
std::vector<int> TAdrExportForm::Chosen() const
{
    std::vector<int> chosen;
    for (int i = 0; i < ExportList->count(); ++i)
        if (ExportList->item(i)->checkState() == Qt::Checked) chosen.push_back(i);
    return chosen;
}

void TAdrExportForm::TickAll(bool ticked)
{
    for (int i = 0; i < ExportList->count(); ++i)
        ExportList->item(i)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    // Each changed item already triggers UpdateOkBtn through itemChanged; this final call covers
    // an empty list.
    UpdateOkBtn();
}

void TAdrExportForm::UpdateOkBtn() { OkBtn->setEnabled(!Chosen().empty()); }
