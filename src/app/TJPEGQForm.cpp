// The JPEG quality dialog (see TJPEGQForm.h).
#include "app/TJPEGQForm.h"

#include "widgets/FormButtons.h"
#include "widgets/ProductInfo.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The starting value of both widgets and the fallback when the settings hold nothing; the preset
// label spells out 75 separately, so both must change together.
constexpr int kPresetQuality = 75;
// The slider and the spin box are stored under separate keys, though the dialog keeps them equal.
const QString kSliderKey = QStringLiteral("QualED1.Value");
const QString kSpinKey = QStringLiteral("QualED2.Value");

// Each call opens the same settings store by organisation and application name, so loading and
// storing reach the same values.
QSettings ProgramSettings()
{
    return QSettings(QString::fromUtf8(kSettingsOrganisation), QString::fromUtf8(kSettingsApplication));
}

} // namespace

TJPEGQForm::TJPEGQForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TJPEGQForm"));
    setWindowTitle(QStringLiteral("JPEG-Speicherqualität setzen"));
    setModal(true);
    auto *explanation = new QLabel(
        QStringLiteral("Je stärker das Bild komprimiert wird, je geringer die Qualität und der Speicherverbrauch."), this);
    explanation->setObjectName(QStringLiteral("ExplanationLabel"));
    explanation->setWordWrap(true);

    auto *group = new QGroupBox(QStringLiteral("Qualität"), this);
    group->setObjectName(QStringLiteral("QualityGroup"));
    QualitySlider = new QSlider(Qt::Horizontal, group);
    QualitySlider->setObjectName(QStringLiteral("QualED1"));
    // Both widgets share the range 1..99; a stored value outside it is clamped by setValue, e.g.
    // 150 becomes 99 in both.
    QualitySlider->setRange(1, 99);
    QualitySlider->setValue(kPresetQuality);
    QualitySlider->setTickPosition(QSlider::TicksBelow);
    QualitySlider->setTickInterval(10);
    QualityNumber = new QSpinBox(group);
    QualityNumber->setObjectName(QStringLiteral("QualED2"));
    QualityNumber->setRange(1, 99);
    QualityNumber->setValue(kPresetQuality);
    auto *low = new QLabel(QStringLiteral("Niedrige Qualität"), group);
    auto *high = new QLabel(QStringLiteral("Hohe Qualität"), group);
    auto *preset = new QLabel(QStringLiteral("Voreinstellung: 75"), group);
    preset->setObjectName(QStringLiteral("PresetLabel"));
    auto *asNumber = new QLabel(QStringLiteral("Als Zahl:"), group);
    asNumber->setBuddy(QualityNumber);
    auto *grid = new QGridLayout(group);
    grid->addWidget(low, 0, 0);
    grid->addWidget(QualitySlider, 0, 1);
    grid->addWidget(high, 0, 2);
    grid->addWidget(preset, 1, 1, Qt::AlignHCenter);
    auto *numberRow = new QHBoxLayout;
    numberRow->addStretch(1);
    numberRow->addWidget(asNumber);
    numberRow->addWidget(QualityNumber);
    grid->addLayout(numberRow, 2, 0, 1, 3);

    OkBtn = new QPushButton(QStringLiteral("OK"), this);
    OkBtn->setObjectName(QStringLiteral("OkBtn"));
    OkBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("A&bbrechen"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    // The two connections form a loop that ends by itself: the slider sets the spin box, whose
    // change sets the slider to the value it already has, and an unchanged value emits no further
    // signal.
    connect(QualitySlider, &QSlider::valueChanged, this, &TJPEGQForm::QualitySliderChange);
    connect(QualityNumber, &QSpinBox::valueChanged, this, &TJPEGQForm::QualityNumberChange);

    auto *buttons = ClosingButtonRow(this, OkBtn, CancelBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(explanation);
    layout->addWidget(group);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize); // a fixed-size dialog
    // With word wrap and a fixed-size layout, this minimum width sets the width of the whole
    // dialog.
    explanation->setMinimumWidth(360);

    // Runs after the connections, so each loaded value also moves the other widget.
    LoadSettings();
}

void TJPEGQForm::QualitySliderChange() { QualityNumber->setValue(QualitySlider->value()); }

void TJPEGQForm::QualityNumberChange() { QualitySlider->setValue(QualityNumber->value()); }

void TJPEGQForm::LoadSettings()
{
    const QSettings settings = ProgramSettings();
    // The spin edit first: its change moves the slider, then the slider's own value holds.
    QualityNumber->setValue(settings.value(kSpinKey, kPresetQuality).toInt());
    // For example, spin 60 and slider 80 stored: the spin box moves the slider to 60, then the
    // slider's 80 moves the spin box to 80, so the slider's stored value wins.
    QualitySlider->setValue(settings.value(kSliderKey, kPresetQuality).toInt());
}

// Writes the values the widgets show now; it does not change the dialog, hence const.
void TJPEGQForm::StoreSettings() const
{
    QSettings settings = ProgramSettings();
    settings.setValue(kSliderKey, QualitySlider->value());
    settings.setValue(kSpinKey, QualityNumber->value());
}

void TJPEGQForm::showEvent(QShowEvent *event)
{
    // The base handler runs first, so the frame geometry is known before the window is moved.
    QDialog::showEvent(event);
    // Centred on the screen, not on the owner.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}
