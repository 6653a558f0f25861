// The property panel's "QR-Code" sheet: preset, content, error correction, colour, quiet zone.
#include "editor/PropertyPanel.h"

#include "document/core/Tobs.h"
#include "render/core/QrCode.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

QWidget *PropertyPanel::BuildQrCodeSheet()
{
    auto *sheet = new QWidget(this);
    sheet->setObjectName(QStringLiteral("QrCodeSheet"));
    auto *column = new QVBoxLayout(sheet);
    auto named = [](QWidget *w, const char *name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    column->addWidget(new QLabel(QStringLiteral("Vorlage:"), sheet));
    QrVorlageBox = static_cast<QComboBox *>(named(new QComboBox(sheet), "QrVorlageBox"));
    for (const QrPreset &preset : kQrPresets) QrVorlageBox->addItem(QString::fromUtf8(preset.Name));
    // The sheet is no wider than the others: the panel takes the width of its widest sheet.
    QrVorlageBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    QrVorlageBox->setMinimumContentsLength(8);
    column->addWidget(QrVorlageBox);
    column->addWidget(new QLabel(QStringLiteral("Inhalt (mit Platzhaltern wie [Name]):"), sheet));
    QrInhaltEd = static_cast<QPlainTextEdit *>(named(new QPlainTextEdit(sheet), "QrInhaltEd"));
    QrInhaltEd->setLineWrapMode(QPlainTextEdit::NoWrap);
    QrInhaltEd->setMinimumHeight(120);
    QrInhaltEd->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
    column->addWidget(QrInhaltEd, 1);
    QrMeldung = static_cast<QLabel *>(named(new QLabel(sheet), "QrMeldung"));
    QrMeldung->setWordWrap(true);
    QrMeldung->setStyleSheet(QStringLiteral("color: #b00000;"));
    QrMeldung->hide();
    column->addWidget(QrMeldung);
    column->addWidget(new QLabel(QStringLiteral("Fehlerkorrektur:"), sheet));
    QrStufeBox = static_cast<QComboBox *>(named(new QComboBox(sheet), "QrStufeBox"));
    QrStufeBox->addItems({QStringLiteral("L (7 %)"), QStringLiteral("M (15 %)"), QStringLiteral("Q (25 %)"),
                          QStringLiteral("H (30 %)")});
    column->addWidget(QrStufeBox);
    QrFarbeBtn = static_cast<QPushButton *>(named(new QPushButton(QStringLiteral("Farbe..."), sheet), "QrFarbeBtn"));
    column->addWidget(QrFarbeBtn);
    QrRuhezoneCheck = static_cast<QCheckBox *>(named(new QCheckBox(QStringLiteral("Ruhezone"), sheet), "QrRuhezoneCheck"));
    column->addWidget(QrRuhezoneCheck);
    QrRotLeftBtn = static_cast<QPushButton *>(
        named(new QPushButton(QStringLiteral("Nach links rotieren"), sheet), "QrRotLeftBtn"));
    QrRotRightBtn = static_cast<QPushButton *>(
        named(new QPushButton(QStringLiteral("Nach rechts rotieren"), sheet), "QrRotRightBtn"));
    column->addWidget(QrRotLeftBtn);
    column->addWidget(QrRotRightBtn);
    connect(QrVorlageBox, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && size_t(index) < kQrPresets.size())
            emit qrContentChosen(QString::fromUtf8(kQrPresets[size_t(index)].Content));
    });
    connect(QrInhaltEd, &QPlainTextEdit::textChanged, this, [this] { emit qrContentChosen(QrInhaltEd->toPlainText()); });
    connect(QrStufeBox, &QComboBox::activated, this, &PropertyPanel::qrLevelChosen);
    connect(QrRuhezoneCheck, &QCheckBox::toggled, this, &PropertyPanel::qrQuietZoneChosen);
    connect(QrFarbeBtn, &QPushButton::clicked, this, [this] { emit colorRequested(false); });
    connect(QrRotLeftBtn, &QPushButton::clicked, this, [this] { emit rotateRequested(true); });
    connect(QrRotRightBtn, &QPushButton::clicked, this, [this] { emit rotateRequested(false); });
    return sheet;
}

void PropertyPanel::ShowQrCode(const Tobs &code)
{
    // The edit keeps its cursor while the user types: it is only set when the card differs.
    if (QrInhaltEd->toPlainText() != code.Data) QrInhaltEd->setPlainText(code.Data);
    int preset = -1;
    for (size_t i = 0; i < kQrPresets.size(); ++i)
        if (code.Data == QString::fromUtf8(kQrPresets[i].Content)) preset = int(i);
    QrVorlageBox->setCurrentIndex(preset);
    QrStufeBox->setCurrentIndex(code.Shape >= 0 && code.Shape < kQrLevelCount ? code.Shape : -1);
    QrRuhezoneCheck->setChecked(code.FillMode == 0);
}

void PropertyPanel::SetQrMessage(const QString &message)
{
    if (QrMeldung->text() != message) QrMeldung->setText(message);
    QrMeldung->setVisible(!message.isEmpty());
}
