#include "address/ui/TNewAdrForm.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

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
    AbbrechenBtn = new QPushButton(QStringLiteral("&Abbrechen"), this);
    AbbrechenBtn->setObjectName(QStringLiteral("AbbrechenBtn"));
    AbbrechenBtn->setAutoDefault(false);

    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("Vorname:"), VornameEdit);
    fields->addRow(QStringLiteral("Name:"), NameEdit);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OkBtn);
    buttons->addWidget(AbbrechenBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(CopyCheck);
    layout->addLayout(buttons);

    connect(VornameEdit, &QLineEdit::textChanged, this, &TNewAdrForm::UpdateOkBtn);
    connect(NameEdit, &QLineEdit::textChanged, this, &TNewAdrForm::UpdateOkBtn);
    connect(OkBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(AbbrechenBtn, &QPushButton::clicked, this, &QDialog::reject);
    UpdateOkBtn();
}

void TNewAdrForm::Clear()
{
    VornameEdit->clear();
    NameEdit->clear();
    CopyCheck->setChecked(false);
    UpdateOkBtn();
    VornameEdit->setFocus();
}

void TNewAdrForm::UpdateOkBtn()
{
    OkBtn->setEnabled(!VornameEdit->text().isEmpty() && !NameEdit->text().isEmpty());
}

void TNewAdrForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    VornameEdit->setFocus();
}
