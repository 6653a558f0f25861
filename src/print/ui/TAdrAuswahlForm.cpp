// The address selection of a print run.
#include "print/ui/TAdrAuswahlForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// autoDefault is off so Enter does not press these buttons. OK is made the one default button
// after it is created.
QPushButton *FormButton(const char *name, const char *caption, QWidget *parent)
{
    auto *b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace

// Alle and Keine tick or untick every row. OK accepts and Abbrechen rejects. The caller reads
// Ticked() only after an accept. The list gets stretch factor 1, so it takes any extra height.
TAdrAuswahlForm::TAdrAuswahlForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TAdrAuswahlForm"));
    setWindowTitle(QStringLiteral("Adressen auswählen"));
    setModal(true);

    auto *explanation = new QLabel(QStringLiteral("Für jede angekreuzte Adresse werden so viele Karten gedruckt, "
                                                  "wie \"Kopien:\" angibt, in der Reihenfolge der Liste."),
                                   this);
    explanation->setWordWrap(true);
    AdrListe = new QListWidget(this);
    AdrListe->setObjectName(QStringLiteral("AdrListe"));
    AlleBtn = FormButton("AlleBtn", "Alle", this);
    KeineBtn = FormButton("KeineBtn", "Keine", this);
    OkBtn = FormButton("OkBtn", "OK", this);
    OkBtn->setDefault(true);
    CancelBtn = FormButton("CancelBtn", "Abbrechen", this);
    connect(AlleBtn, &QPushButton::clicked, this, [this] { TickAll(true); });
    connect(KeineBtn, &QPushButton::clicked, this, [this] { TickAll(false); });
    connect(OkBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(AlleBtn);
    buttons->addWidget(KeineBtn);
    buttons->addStretch(1);
    buttons->addWidget(OkBtn);
    buttons->addWidget(CancelBtn);
    auto *column = new QVBoxLayout(this);
    column->addWidget(explanation);
    column->addWidget(AdrListe, 1);
    column->addLayout(buttons);
    resize(360, 420);
}

// The list is cleared first, so each call shows exactly the labels given. Row i carries label i. A
// ticked index with no label, or one given twice, has no effect beyond its row.
void TAdrAuswahlForm::SetAddresses(const QStringList &labels, const std::vector<int> &ticked)
{
    AdrListe->clear();
    for (int i = 0; i < labels.size(); ++i) {
        auto *item = new QListWidgetItem(labels[i], AdrListe);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        const bool on = std::find(ticked.begin(), ticked.end(), i) != ticked.end();
        item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
}

// The indices come back in ascending order, whatever order was passed in. Ticking rows {2, 0}
// through SetAddresses gives {0, 2}.
std::vector<int> TAdrAuswahlForm::Ticked() const
{
    std::vector<int> out;
    for (int i = 0; i < AdrListe->count(); ++i)
        if (AdrListe->item(i)->checkState() == Qt::Checked) out.push_back(i);
    return out;
}

// Changes only the check states; the rows and their labels stay.
void TAdrAuswahlForm::TickAll(bool ticked)
{
    for (int i = 0; i < AdrListe->count(); ++i) AdrListe->item(i)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}
