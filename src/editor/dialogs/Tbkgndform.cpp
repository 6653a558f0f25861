// The background dialog: opening a picture through the chooser, "Keins", the layout and the preview.
#include "editor/dialogs/Tbkgndform.h"

#include "address/core/LogoFit.h"
#include "widgets/FormButtons.h"
#include "widgets/Modal.h"
#include "widgets/ProductInfo.h"
#include "document/core/CardFile.h"
#include "render/core/Background.h"
#include "render/core/DibDraw.h"
#include "picture/DibView.h"
#include "render/core/PicturePreview.h"
#include "picture/Pictures.h"
#include "widgets/PreviewBox.h"
#include "editor/dialogs/TBMPOpenForm.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QVBoxLayout>

namespace {

// Captions of the layouts, by BkMode.
const char *const kLayoutCaptions[kBackgroundLayouts] = {
    "Angepasst an Karte",
    "Zentriert kleiner",
    "Zentriert größer",
    "Nebeneinander (Kacheln)",
};

} // namespace

Tbkgndform::Tbkgndform(const QString &progPath, QWidget *parent, TBMPOpenForm *chooser)
    : QDialog(parent), progPath_(progPath), chooser_(chooser)
{
    setObjectName(QStringLiteral("Tbkgndform"));
    setWindowTitle(QStringLiteral("Hintergrundbild auswählen"));
    setModal(true);

    // The hint serves as both tooltip and status tip; the status tip is what event() puts into the
    // status bar when the mouse is over the button.
    auto makeButton = [this](const QString &caption, const char *name, const QString &hint) {
        QPushButton *button = MakeFormButton(caption, name, this);
        button->setToolTip(hint);
        button->setStatusTip(hint);
        return button;
    };
    OpenBtn = makeButton(QStringLiteral("Ö&ffnen..."), "OpenBtn", QStringLiteral("Öffnet ein Hintergrundbild"));
    NoBkGndBtn = makeButton(QStringLiteral("&Keins"), "NoBkGndBtn", QStringLiteral("Kein Hintergrundbild auswählen..."));
    ZurueckBtn = makeButton(QStringLiteral("&Zurück"), "OkBitBtn1", QStringLiteral("Zurück zum Hauptprogramm..."));
    ZurueckBtn->setDefault(true);

    Einstellungen = new QGroupBox(QStringLiteral("Einstellungen"), this);
    Einstellungen->setObjectName(QStringLiteral("Einstellungen"));
    const QString layoutHint = QStringLiteral("Wählen Sie die gewünschte Anordnung des Hintergrundbildes");
    Einstellungen->setToolTip(layoutHint);
    Einstellungen->setStatusTip(layoutHint);
    auto *layouts = new QVBoxLayout(Einstellungen);
    // The radio buttons share one parent and so exclude each other; index mode is the BkMode
    // value, and the object names count from 1.
    for (int mode = 0; mode < kBackgroundLayouts; ++mode) {
        auto *radio = new QRadioButton(QString::fromUtf8(kLayoutCaptions[mode]), Einstellungen);
        radio->setObjectName(QStringLiteral("RadioButton%1").arg(mode + 1));
        radio->setStatusTip(layoutHint);
        layouts->addWidget(radio);
        LayoutButtons[size_t(mode)] = radio;
    }
    // Checking one layout at the start means one is always checked, which CheckedLayout relies on.
    // Activate changes the choice only for BkMode 0..3, so otherwise the last choice stays.
    LayoutButtons[2]->setChecked(true);

    // The preview box draws nothing of its own; each repaint calls PaintPreview with its painter.
    PreviewPane = new PreviewBox([this](QPainter &painter) { PaintPreview(painter); });
    PreviewPane->setObjectName(QStringLiteral("PaintBox1"));
    PreviewScroll = MakePreviewScroll(PreviewPane, QSize(260, 200), this);

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar->setSizeGripEnabled(false);
    // The working name lives in the status bar as a permanent widget; a status tip shown by
    // event() covers it until the message is cleared.
    nameLabel_ = new QLabel(StatusBar);
    nameLabel_->setObjectName(QStringLiteral("NameLabel"));
    StatusBar->addWidget(nameLabel_, 1);

    auto *controls = new QVBoxLayout;
    controls->addWidget(OpenBtn);
    controls->addWidget(NoBkGndBtn);
    controls->addWidget(Einstellungen);
    controls->addStretch(1);
    controls->addWidget(ZurueckBtn);
    auto *body = new QHBoxLayout;
    body->addLayout(controls);
    body->addWidget(PreviewScroll, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addWidget(StatusBar);
    resize(560, 360);

    connect(OpenBtn, &QPushButton::clicked, this, &Tbkgndform::OpenBtnClick);
    connect(NoBkGndBtn, &QPushButton::clicked, this, &Tbkgndform::NoBkGndBtnClick);
    // Zurück only accepts. ChooseBackground applies the choice whatever the result, so closing the
    // window has the same effect.
    connect(ZurueckBtn, &QPushButton::clicked, this, &QDialog::accept);
}

Tbkgndform::~Tbkgndform()
{
    // Only a picture loaded here is freed. One borrowed from the card is never owned, and Finish
    // clears ownership after handing a picture on.
    if (ownsPicture_) deldib(&picture_);
}

TBMPOpenForm &Tbkgndform::Chooser()
{
    // A chooser given to the constructor is used as it is; otherwise one is made with the program
    // folder on first use and then reused.
    if (!chooser_) chooser_ = new TBMPOpenForm(progPath_, this);
    return *chooser_;
}

// Outside Activate and Finish, modal_ is null and the application's Modal() answers instead.
ModalSeam &Tbkgndform::CurrentModal() const { return modal_ ? *modal_ : Modal(); }

void Tbkgndform::SetWorkingPicture(const DibRecord &picture, bool owned)
{
    // The same picture passed again keeps ownership if either call owned it, so it is never freed
    // while still in use. A different picture frees the old one first, but only when the form
    // owned it.
    if (SameDibPicture(picture, picture_)) {
        ownsPicture_ = ownsPicture_ || owned;
    } else {
        if (ownsPicture_) deldib(&picture_);
        picture_ = picture;
        ownsPicture_ = owned;
    }
    PreviewPane->update();
}

void Tbkgndform::SetWorkingName(const QString &name)
{
    name_ = name;
    nameLabel_->setText(name);
}

int32_t Tbkgndform::CheckedLayout() const
{
    for (int mode = 0; mode < kBackgroundLayouts; ++mode)
        if (LayoutButtons[size_t(mode)]->isChecked()) return mode;
    return 2; // not reached: one of the group is always checked
}

void Tbkgndform::Activate(ModalSeam &modal, const CardBackgroundChoice &current)
{
    modal_ = &modal;
    if (current.BkMode >= 0 && current.BkMode < kBackgroundLayouts)
        LayoutButtons[size_t(current.BkMode)]->setChecked(true);
    // The card's picture is taken with owned false, so neither Finish nor the destructor frees it.
    SetWorkingPicture(current.BkDib(), false);
    SetWorkingName(current.BkFile);
    // A status message left over from the last showing is cleared.
    StatusBar->clearMessage();
}

void Tbkgndform::Finish(CardBackgroundChoice &choice)
{
    // A null Bits means no working picture, after Keins or because the card had none.
    if (picture_.Bits) {
        choice.BkMode = CheckedLayout();
        choice.BkFile = name_;
        // A picture loaded in this showing goes to choice through AdoptPicture; the card's own
        // picture, still borrowed, goes through BorrowPicture.
        if (ownsPicture_)
            choice.AdoptPicture(picture_);
        else
            choice.BorrowPicture(picture_);
    } else {
        // Without a picture the mode is kNoBackground whatever layout is checked, and the name is
        // dropped too.
        choice.BkMode = kNoBackground;
        choice.BkFile.clear();
        choice.BorrowPicture(DibRecord{});
    }
    // The picture has been handed on (or was never the form's): forget it without freeing.
    picture_ = DibRecord{};
    ownsPicture_ = false;
    SetWorkingName(QString());
    // Dropping modal_ makes CurrentModal fall back to Modal() until the next Activate.
    modal_ = nullptr;
    PreviewPane->update();
}

void Tbkgndform::OpenBtnClick()
{
    // An empty name means the chooser was left without a choice; nothing changes then.
    const QString chosen = ChoosePicture(CurrentModal(), Chooser());
    if (chosen.isEmpty()) return;
    DibRecord loaded{};
    // progPath_ is passed so that a bare picture name is looked for in the program folder.
    if (LoadDIBit(loaded, chosen, progPath_)) {
        // The loaded picture is owned, so it is freed when replaced or dropped, or handed on at
        // Finish.
        SetWorkingPicture(loaded, true);
        SetWorkingName(chosen);
        return;
    }
    MessageRequest request;
    request.text = PictureNotLoadedMessage(chosen);
    request.caption = QString::fromUtf8(kProductTitle); // the message has no caption of its own
    request.icon = QMessageBox::Critical;
    CurrentModal().message(this, request);
    // Picture and name stay together as they were, so the card shows and saves what it had.
}

void Tbkgndform::NoBkGndBtnClick()
{
    // The empty record is passed as not owned; SetWorkingPicture frees a previously loaded picture
    // on the way.
    SetWorkingPicture(DibRecord{}, false);
    SetWorkingName(QString());
}

void Tbkgndform::PaintPreview(QPainter &painter)
{
    // The workspace colour is filled first, so without a readable picture the box is simply empty.
    painter.fillRect(PreviewPane->rect(), WorkspaceColour());
    int width = 0;
    int height = 0;
    if (!picture_.Bits || !DibHeaderSize(picture_, width, height)) return;
    // For instance, a 400×200 picture in a 260×200 box comes out at 260×130, placed 35 pixels
    // down.
    const QRect fitted = FitLogo(width, height, PreviewPane->width(), PreviewPane->height());
    if (fitted.isEmpty()) return;
    // The whole picture, from 0,0 at its full width and height, is scaled into the fitted
    // rectangle with halftoning.
    DrawDib(painter, fitted.x(), fitted.y(), fitted.width(), fitted.height(), picture_, 0, 0, width, height,
            /*halftone=*/true);
}

bool Tbkgndform::event(QEvent *event)
{
    // Status tips from child controls travel up to the dialog, which has no main window status bar
    // to take them. Showing them here and returning true ends their way at this dialog.
    if (event->type() == QEvent::StatusTip) {
        StatusBar->showMessage(static_cast<QStatusTipEvent *>(event)->tip());
        return true;
    }
    return QDialog::event(event);
}

bool ChooseBackground(ModalSeam &modal, Tbkgndform &form, CardBackgroundChoice &choice)
{
    // The incoming values are copied first, because Finish overwrites choice.
    const int32_t mode = choice.BkMode;
    const QString file = choice.BkFile;
    const DibRecord picture = choice.BkDib();
    form.Activate(modal, choice);
    // The result is ignored because Finish applies the working state however the dialog was
    // closed.
    modal.execForm(&form); // every way of closing applies
    form.Finish(choice);
    // For instance, only choosing another layout while keeping the picture returns true through
    // BkMode alone.
    return choice.BkMode != mode || choice.BkFile != file || !SameDibPicture(choice.BkDib(), picture);
}
