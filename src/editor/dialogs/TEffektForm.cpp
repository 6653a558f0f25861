// The effects dialog and the editing of a text object's outline and shadow through it.
#include "editor/dialogs/TEffektForm.h"

#include "widgets/DecimalSpinBox.h"
#include "widgets/FormButtons.h"
#include "widgets/Modal.h"
#include "document/core/CardFile.h"
#include "widgets/ColorButtons.h"
#include "editor/dialogs/ObjectDialog.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The distance fields take this much either way (0.1 mm units); a stored distance beyond it
// widens the field, so that OK without changes keeps it.
constexpr double kShadowDistanceLimit = 1000;

DecimalSpinBox *MakeDistanceField(QWidget *parent, const char *name)
{
    // The fields show two decimals and start at 5 until Preset runs.
    auto *field = new DecimalSpinBox(parent);
    field->setObjectName(QLatin1String(name));
    field->setDecimals(2);
    field->setRange(-kShadowDistanceLimit, kShadowDistanceLimit);
    field->setValue(5);
    return field;
}

void PresetDistance(DecimalSpinBox *field, int32_t value)
{
    // Example: a stored 1500 widens the range to -1000..1500. Otherwise setValue would clamp the
    // value to 1000, and OK would store 1000.
    field->setRange(std::min(-kShadowDistanceLimit, double(value)), std::max(kShadowDistanceLimit, double(value)));
    field->setValue(value);
}

// Truncation toward zero: 2.9 gives 2, -2.9 gives -2.
int32_t TruncatedDistance(const DecimalSpinBox *field) { return static_cast<int32_t>(field->value()); }

} // namespace

TEffektForm::TEffektForm(ModalSeam &modal, QWidget *parent) : QDialog(parent), modal_(modal)
{
    setObjectName(QStringLiteral("TEffektForm"));
    setWindowTitle(QStringLiteral("Effekte"));
    setModal(true);

    auto *outlineGroup = new QGroupBox(QStringLiteral("Umrandung"), this);
    UmrCheck = new QCheckBox(QStringLiteral("Umrandung"), outlineGroup);
    UmrCheck->setObjectName(QStringLiteral("UmrCheck"));
    OutlineColorBtn = MakeFormButton(QStringLiteral("Farbe"), "BitBtn1", this);
    auto *outlineRow = new QHBoxLayout(outlineGroup);
    outlineRow->addWidget(UmrCheck, 1);
    outlineRow->addWidget(OutlineColorBtn);

    auto *shadowGroup = new QGroupBox(QStringLiteral("Schatten"), this);
    SchattCheck = new QCheckBox(QStringLiteral("Schatten"), shadowGroup);
    SchattCheck->setObjectName(QStringLiteral("SchattCheck"));
    ShadowColorBtn = MakeFormButton(QStringLiteral("Farbe"), "BitBtn2", this);
    ShadowDXField = MakeDistanceField(shadowGroup, "SchattED1");
    ShadowDYField = MakeDistanceField(shadowGroup, "SchattEd2");
    auto *shadowRow = new QHBoxLayout;
    shadowRow->addWidget(SchattCheck, 1);
    shadowRow->addWidget(ShadowColorBtn);
    auto *distances = new QFormLayout;
    distances->addRow(QStringLiteral("Entfernung Horizontal:"), ShadowDXField);
    distances->addRow(QStringLiteral("Entfernung Vertikal:"), ShadowDYField);
    auto *shadowColumn = new QVBoxLayout(shadowGroup);
    shadowColumn->addLayout(shadowRow);
    shadowColumn->addLayout(distances);

    OkBtn = MakeFormButton(QStringLiteral("&OK"), "OkBtn", this);
    OkBtn->setDefault(true);
    AbbrechenBtn = MakeFormButton(QStringLiteral("A&bbrechen"), "AbbrechenBtn", this);
    auto *buttons = ClosingButtonRow(this, OkBtn, AbbrechenBtn);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(outlineGroup);
    layout->addWidget(shadowGroup);
    layout->addLayout(buttons);

    connect(OutlineColorBtn, &QPushButton::clicked, this, &TEffektForm::OutlineColorBtnClick);
    connect(ShadowColorBtn, &QPushButton::clicked, this, &TEffektForm::ShadowColorBtnClick);

    // The swatches show the stored colours even before Preset.
    SetOutlineColor(0);
    SetShadowColor(0);
}

void TEffektForm::accept()
{
    // A distance still being typed counts as entered.
    ShadowDXField->interpretText();
    ShadowDYField->interpretText();
    QDialog::accept();
}

void TEffektForm::SetOutlineColor(uint32_t color)
{
    outlineColor_ = color;
    ShowColorSwatch(OutlineColorBtn, color);
}

void TEffektForm::SetShadowColor(uint32_t color)
{
    shadowColor_ = color;
    ShowColorSwatch(ShadowColorBtn, color);
}

void TEffektForm::Preset(const CardObject &object)
{
    UmrCheck->setChecked(object.Outline);
    SchattCheck->setChecked(object.Shadow);
    // The outline colour lives in Color2. The shadow colour lives in FillMode and is cast between
    // signed and unsigned with its bits kept, so OK without changes stores it back unchanged.
    SetOutlineColor(object.Color2);
    SetShadowColor(uint32_t(object.FillMode));
    PresetDistance(ShadowDXField, object.ShadowDX);
    PresetDistance(ShadowDYField, object.ShadowDY);
}

void TEffektForm::StoreInto(CardObject &object) const
{
    object.Outline = UmrCheck->isChecked();
    object.Shadow = SchattCheck->isChecked();
    object.Color2 = outlineColor_;
    object.FillMode = int32_t(shadowColor_);
    // The fractional part is dropped toward zero, so 2.75 gives 2 and -2.75 gives -2.
    object.ShadowDX = TruncatedDistance(ShadowDXField);
    object.ShadowDY = TruncatedDistance(ShadowDYField);
}

void TEffektForm::OutlineColorBtnClick()
{
    uint32_t color = outlineColor_;
    // The picker works on a copy; only when it returns true is the colour taken.
    if (PickWorkingColor(modal_, this, color)) SetOutlineColor(color);
}

void TEffektForm::ShadowColorBtnClick()
{
    uint32_t color = shadowColor_;
    if (PickWorkingColor(modal_, this, color)) SetShadowColor(color);
}

bool EditTextEffects(ModalSeam &modal, QWidget *parent, CardObject &object)
{
    // The object changes only when the dialog ends with OK, including the colours picked inside.
    return EditObjectInDialog<TEffektForm>(modal, parent, object);
}
