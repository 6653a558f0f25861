// The transparency dialog and the editing of an image object's key colour through it.
#include "editor/dialogs/TTransForm.h"

#include "widgets/FormButtons.h"
#include "widgets/Modal.h"
#include "document/core/CardFile.h"
#include "widgets/ColorButtons.h"
#include "editor/dialogs/ObjectDialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TTransForm::TTransForm(ModalSeam &modal, QWidget *parent) : QDialog(parent), modal_(modal)
{
    setObjectName(QStringLiteral("TTransForm"));
    setWindowTitle(QStringLiteral("Transparenz"));
    setModal(true);

    TransCheck = new QCheckBox(QStringLiteral("Transparente Farbe"), this);
    TransCheck->setObjectName(QStringLiteral("TransCheck"));
    KeyColorBtn = MakeFormButton(QStringLiteral("Farbe"), "BitBtn2", this);
    AutoCheck = new QCheckBox(QStringLiteral("Benutze Farbe des linken unteren Pixels"), this);
    AutoCheck->setObjectName(QStringLiteral("AutoCheck"));
    OkBtn = MakeFormButton(QStringLiteral("&OK"), "OkBtn", this);
    OkBtn->setDefault(true);
    AbbrechenBtn = MakeFormButton(QStringLiteral("A&bbrechen"), "AbbrechenBtn", this);

    auto *keyRow = new QHBoxLayout;
    keyRow->addWidget(TransCheck, 1);
    keyRow->addWidget(KeyColorBtn);
    auto *buttons = ClosingButtonRow(this, OkBtn, AbbrechenBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(keyRow);
    layout->addWidget(AutoCheck);
    layout->addLayout(buttons);

    // Only the key colour button has a handler of its own; OK and Abbrechen are wired up by
    // ClosingButtonRow.
    connect(KeyColorBtn, &QPushButton::clicked, this, &TTransForm::KeyColorBtnClick);

    // The working colour starts at 0, and setting it here also paints the button's swatch, so the
    // button shows a colour even before Preset runs.
    SetKeyColor(0);
}

void TTransForm::SetKeyColor(uint32_t color)
{
    keyColor_ = color;
    // Every change of the key colour goes through here, which keeps the swatch on the button in
    // step with keyColor_.
    ShowColorSwatch(KeyColorBtn, color);
}

void TTransForm::Preset(const CardObject &object)
{
    TransCheck->setChecked(object.Transparent);
    AutoCheck->setChecked(object.AutoTransp);
    // For image objects LineWidth carries the key colour; the cast keeps its bit pattern, and
    // StoreInto casts it back to int32_t, so an unchanged colour is written back as the same
    // value.
    SetKeyColor(uint32_t(object.LineWidth));
}

void TTransForm::StoreInto(CardObject &object) const
{
    object.Transparent = TransCheck->isChecked();
    object.AutoTransp = AutoCheck->isChecked();
    object.LineWidth = int32_t(keyColor_);
}

void TTransForm::KeyColorBtnClick()
{
    // The dialog works on a copy, so cancelling the colour dialog leaves both keyColor_ and the
    // swatch as they were.
    uint32_t color = keyColor_;
    if (PickWorkingColor(modal_, this, color)) SetKeyColor(color);
}

bool EditTransparency(ModalSeam &modal, QWidget *parent, CardObject &object)
{
    return EditObjectInDialog<TTransForm>(modal, parent, object);
}
