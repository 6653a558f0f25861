#include "app/TAboutBox.h"

#include "app/ProductInfo.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

TAboutBox::TAboutBox(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TAboutBox"));
    setWindowTitle(QStringLiteral("Info"));
    setModal(true);
    auto *title = new QLabel(QString::fromUtf8(kProductTitle), this);
    title->setObjectName(QStringLiteral("ProductName"));
    QFont f = title->font();
    f.setPointSize(f.pointSize() + 6);
    f.setBold(true);
    title->setFont(f);
    auto *text = new QLabel(QStringLiteral("Visitenkarten gestalten, mit Adressen füllen und auf vorgestanzte "
                                           "Bögen drucken.\n\n© %1")
                                .arg(QString::fromUtf8(kProductYear)),
                            this);
    text->setObjectName(QStringLiteral("Copyright"));
    text->setWordWrap(true);
    WebBtn = new QPushButton(QStringLiteral("&Webseite besuchen"), this);
    WebBtn->setObjectName(QStringLiteral("WebBtn"));
    WebBtn->setToolTip(QString::fromUtf8(kProductUrl));
    WebBtn->setStatusTip(QStringLiteral("Öffnet die Webseite des Programms im Browser"));
    OkBtn = new QPushButton(QStringLiteral("&OK"), this);
    OkBtn->setObjectName(QStringLiteral("OkBtn"));
    OkBtn->setDefault(true);
    connect(WebBtn, &QPushButton::clicked, this, &TAboutBox::WebBtnClick);
    connect(OkBtn, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(WebBtn);
    buttons->addStretch(1);
    buttons->addWidget(OkBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(text);
    layout->addLayout(buttons);
}

void TAboutBox::WebBtnClick() { QDesktopServices::openUrl(QUrl(QString::fromUtf8(kProductUrl))); }
