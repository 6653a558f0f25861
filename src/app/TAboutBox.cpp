// The about box and its manual button.
#include "app/TAboutBox.h"

#include "app/Icons.h"
#include "widgets/ProductInfo.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Makes a label owned by parent, with an object name by which it can be found, and with text
// selectable by the mouse so it can be copied.
QLabel *TextLabel(QWidget *parent, const char *name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

TAboutBox::TAboutBox(const QString &manualFile, QWidget *parent) : QDialog(parent), manualFile_(manualFile)
{
    setObjectName(QStringLiteral("TAboutBox"));
    setWindowTitle(QStringLiteral("Info"));
    setModal(true);

    auto *logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("ProgramIcon"));
    logo->setPixmap(ProgramIcon().pixmap(64, 64));
    logo->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    auto *title = TextLabel(this, "ProductName", QString::fromUtf8(kProductTitle));
    QFont f = title->font();
    // The title stands six points above the dialog's default size, e.g. 9 pt becomes 15 pt.
    f.setPointSize(f.pointSize() + 6);
    f.setBold(true);
    title->setFont(f);
    auto *version = TextLabel(this, "VersionLabel", QStringLiteral("Version %1").arg(ProductVersion()));
    auto *text = TextLabel(this, "Copyright",
                           QStringLiteral("Visitenkarten gestalten, mit Adressen füllen und auf vorgestanzte "
                                          "Bögen drucken.\n\n© %1")
                               .arg(QString::fromUtf8(kProductYear)));
    text->setWordWrap(true);
    auto *licence = TextLabel(this, "LicenseLabel", QStringLiteral("Lizenz: ") + QString::fromUtf8(kProductLicence));
    licence->setWordWrap(true);

    ManualBtn = new QPushButton(QStringLiteral("&Handbuch"), this);
    ManualBtn->setObjectName(QStringLiteral("ManualBtn"));
    // The button is enabled only when the path is non-empty and names an existing regular file; a
    // missing file or a folder disables it, and the tool tip then says why.
    const bool haveManual = !manualFile_.isEmpty() && QFileInfo(manualFile_).isFile();
    ManualBtn->setEnabled(haveManual);
    ManualBtn->setToolTip(haveManual ? QStringLiteral("Öffnet das Handbuch")
                                     : QStringLiteral("Das Handbuch ist noch nicht installiert."));
    OkBtn = new QPushButton(QStringLiteral("&OK"), this);
    OkBtn->setObjectName(QStringLiteral("OkBtn"));
    OkBtn->setDefault(true);
    // Return closes the box: the manual's button takes no focus from OK.
    ManualBtn->setAutoDefault(false);
    // Focus on OK together with its default role means Return and Space both close the box when it
    // opens.
    OkBtn->setFocus();
    connect(ManualBtn, &QPushButton::clicked, this, &TAboutBox::ManualBtnClick);
    connect(OkBtn, &QPushButton::clicked, this, &QDialog::accept);

    auto *texts = new QVBoxLayout;
    texts->addWidget(title);
    texts->addWidget(version);
    texts->addSpacing(8);
    texts->addWidget(text);
    texts->addWidget(licence);
    auto *top = new QHBoxLayout;
    top->setSpacing(16);
    top->addWidget(logo, 0, Qt::AlignTop);
    top->addLayout(texts, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ManualBtn);
    buttons->addStretch(1);
    buttons->addWidget(OkBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    // The dialog takes its layout's size hint and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // A wrapping label has no natural width, so it is fixed at 48 average characters, e.g. 7 px
    // each gives 336 px; this width then decides the dialog's width.
    text->setFixedWidth(text->fontMetrics().averageCharWidth() * 48);
}

void TAboutBox::ManualBtnClick()
{
    // Only emptiness is checked here, since the file was checked when the box was built; the file
    // is handed to the desktop's viewer as a local file URL, and the result of opening it is not
    // looked at.
    if (!manualFile_.isEmpty()) QDesktopServices::openUrl(QUrl::fromLocalFile(manualFile_));
}
