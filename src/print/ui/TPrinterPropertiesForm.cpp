// The driver options of the printer set-up.
#include "print/ui/TPrinterPropertiesForm.h"

#include "widgets/FormButtons.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPrinterInfo>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Creates an empty combo that tests find by name. FillChoices fills it on each Load.
QComboBox *ChoiceCombo(const char *name, QWidget *parent)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    return c;
}

// Fills combo with (text, value) pairs and selects value current; a single choice is shown but
// cannot be changed.
template <typename T, typename TextOf>
void FillChoices(QComboBox *combo, const QList<T> &values, T current, TextOf textOf)
{
    combo->clear();
    // Each value is stored as an int in the item data. Store reads it back with toInt() and, for
    // duplex and colour, casts it to the QPrinter enum.
    for (T v : values) combo->addItem(textOf(v), QVariant::fromValue(int(v)));
    // The printer reports no supported values, for example when the QPrinterInfo is null. The
    // current setting then becomes the only item, so Store writes it back unchanged.
    if (combo->count() == 0) combo->addItem(textOf(current), QVariant::fromValue(int(current)));
    const int shown = combo->findData(QVariant::fromValue(int(current)));
    // If current is not supported, the first item is shown instead, and Store will write that
    // value. For example, a resolution of 1200 on a printer offering 300 and 600 comes back as
    // 300.
    combo->setCurrentIndex(shown >= 0 ? shown : 0);
    // The combo stays enabled only with two or more items.
    combo->setEnabled(combo->count() > 1);
}

} // namespace

TPrinterPropertiesForm::TPrinterPropertiesForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TPrinterPropertiesForm"));
    setWindowTitle(QStringLiteral("Druckereigenschaften"));
    setModal(true);

    PrinterNameLabel = new QLabel(this);
    PrinterNameLabel->setObjectName(QStringLiteral("PrinterNameLabel"));
    ModelLabel = new QLabel(this);
    ModelLabel->setObjectName(QStringLiteral("ModelLabel"));
    ResolutionCombo = ChoiceCombo("ResolutionCombo", this);
    DuplexCombo = ChoiceCombo("DuplexCombo", this);
    ColorModeCombo = ChoiceCombo("ColorModeCombo", this);
    OkBtn = MakeFormButton(QStringLiteral("OK"), "OkBtn", this);
    OkBtn->setDefault(true);
    CancelBtn = MakeFormButton(QStringLiteral("Abbrechen"), "CancelBtn", this);

    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("Drucker:"), PrinterNameLabel);
    fields->addRow(QStringLiteral("Modell:"), ModelLabel);
    fields->addRow(QStringLiteral("Auflösung:"), ResolutionCombo);
    fields->addRow(QStringLiteral("Beidseitiger Druck:"), DuplexCombo);
    fields->addRow(QStringLiteral("Farbe:"), ColorModeCombo);
    auto *column = new QVBoxLayout(this);
    column->addLayout(fields);
    column->addLayout(ClosingButtonRow(this, OkBtn, CancelBtn));
}

void TPrinterPropertiesForm::Load(const QPrinterInfo &printer, const PrinterSettings &settings)
{
    PrinterNameLabel->setText(printer.printerName());
    ModelLabel->setText(printer.makeAndModel());
    FillChoices(ResolutionCombo, printer.supportedResolutions(), settings.resolution, ResolutionText);
    FillChoices(DuplexCombo, printer.supportedDuplexModes(), settings.duplex, DuplexText);
    FillChoices(ColorModeCombo, printer.supportedColorModes(), settings.colorMode, ColorModeText);
}

// Store converts each item's int data back to the enum or the resolution. It relies on Load having
// filled the combos: an empty combo's currentData() is invalid and toInt() gives 0.
void TPrinterPropertiesForm::Store(PrinterSettings &settings) const
{
    settings.resolution = ResolutionCombo->currentData().toInt();
    settings.duplex = QPrinter::DuplexMode(DuplexCombo->currentData().toInt());
    settings.colorMode = QPrinter::ColorMode(ColorModeCombo->currentData().toInt());
}
