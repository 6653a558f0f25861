// "Neue Adresse anlegen": the form asking for the names of a new address.
#include "address/ui/TNewAdrForm.h"

#include "widgets/FormButtons.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Both fields start empty, so the UpdateOkBtn call at the end leaves OK disabled until both names
// are entered.
TNewAdrForm::TNewAdrForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TNewAdrForm"));
    setWindowTitle(QStringLiteral("Neue Adresse anlegen"));
    setModal(true);

    VornameEdit = new QLineEdit(this);
    VornameEdit->setObjectName(QStringLiteral("VornameEdit"));
    VornameEdit->setMinimumWidth(240);
    NameEdit = new QLineEdit(this);
    NameEdit->setObjectName(QStringLiteral("NameEdit"));
    CopyCheck = new QCheckBox(QStringLiteral("Restliche Daten vom aktuellen Datensatz übernehmen"), this);
    CopyCheck->setObjectName(QStringLiteral("CopyCheck"));

    OkBtn = new QPushButton(QStringLiteral("&OK"), this);
    OkBtn->setObjectName(QStringLiteral("OkBtn"));
    OkBtn->setDefault(true);
    AbbrechenBtn = MakeFormButton(QStringLiteral("&Abbrechen"), "AbbrechenBtn", this);

    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("Vorname:"), VornameEdit);
    fields->addRow(QStringLiteral("Name:"), NameEdit);
    auto *buttons = ClosingButtonRow(this, OkBtn, AbbrechenBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(CopyCheck);
    layout->addLayout(buttons);

    // Both fields are watched because OK depends on the two of them together.
    connect(VornameEdit, &QLineEdit::textChanged, this, &TNewAdrForm::UpdateOkBtn);
    connect(NameEdit, &QLineEdit::textChanged, this, &TNewAdrForm::UpdateOkBtn);
    UpdateOkBtn();
}

void TNewAdrForm::Clear()
{
    VornameEdit->clear();
    NameEdit->clear();
    CopyCheck->setChecked(false);
    // Called explicitly because clear() emits textChanged only when a field held text.
    UpdateOkBtn();
    VornameEdit->setFocus();
}

void TNewAdrForm::UpdateOkBtn()
{
    // Any character counts, so a name made only of spaces enables OK.
    OkBtn->setEnabled(!VornameEdit->text().isEmpty() && !NameEdit->text().isEmpty());
}

void TNewAdrForm::showEvent(QShowEvent *event)
{
    // Focus is set after the base class has shown the dialog, so typing starts in the first-name
    // field every time the dialog appears.
    QDialog::showEvent(event);
    VornameEdit->setFocus();
}

QString TNewAdrForm::Vorname() const
{
    // Reads the field as it stands; meant to be called after the dialog has closed.
    return VornameEdit->text();
}

QString TNewAdrForm::Name() const
{
    return NameEdit->text();
}

bool TNewAdrForm::CopyRest() const
{
    return CopyCheck->isChecked();
}
