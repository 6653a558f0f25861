// The wizard tab's commands: generating the gallery, painting and selecting thumbnails,
// applying a template, the wheel and the file name fields.
#include "wizard/ui/WizardTab.h"

#include "widgets/Modal.h"
#include "document/core/CardDocument.h"
#include "editor/core/CardHistory.h"
#include "wizard/core/FileNameField.h"
#include "wizard/core/RenderTemplate.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>

#include <memory>
#include <utility>

namespace {

constexpr int kWheelStepPixels = 20;
constexpr int kWheelStepAngle = 120;

} // namespace

WizardChoices WizardTab::Choices() const
{
    WizardChoices c;
    c.titel = TitelCheck->isChecked();
    c.beruf = BerufCheck->isChecked();
    c.firma = FirmaCheck->isChecked();
    c.slogan = SloganCheck->isChecked();
    c.anschrift = AnschriftCheck->isChecked();
    c.tel = TelCheck->isChecked();
    c.email = emailCheck->isChecked();
    c.business = geschRadio->isChecked();
    c.free1 = FreeCheck->isChecked();
    c.free2 = Free2Check->isChecked();
    c.qrCode = QrCodeCheck->isChecked();
    c.image = LogoRadio->isChecked() ? TemplateImage::Logo
              : GrafikRadio->isChecked() ? TemplateImage::Graphic
                                         : TemplateImage::None;
    if (c.image == TemplateImage::Logo) {
        // Without any current address (a fresh installation's empty database) there is no
        // address logo: the graphic field's picture stands in, so the first gallery shows one.
        AddressFields fields;
        const bool hasAddress = context_.currentAddress && context_.currentAddress(fields);
        if (!hasAddress) c.logoFile = GrafikFileEd->text();
        else if (context_.currentLogoFile) c.logoFile = context_.currentLogoFile();
    }
    c.graphicFile = GrafikFileEd->text();
    return c;
}

BackgroundChoice WizardTab::Background() const { return BackgroundChoice{BkGndCheck->isChecked(), BkGndFileED->text()}; }

void WizardTab::SetRandomSource(RandomSource *source) { random_ = source ? source : &globalRandom_; }

void WizardTab::RenderBtnClick() { ComputeTemplates(); }

void WizardTab::ComputeTemplates()
{
    int64_t possible = 0;
    const GenerateResult result =
        GenerateTemplates(templates_, Choices(), Background(), context_.progPath, *random_, &possible);
    if (result == GenerateResult::NoElements) {
        ShowMessage(this, QStringLiteral("Bitte wählen Sie erst die Elemente aus, die auf der Karte plaziert werden sollen!"),
                    QStringLiteral("Fehler: Keine Elemente ausgesucht!"), QMessageBox::Critical);
        // The gallery was emptied: the count line says so.
        CountLabel->setText(CountLine(0, 0));
    } else {
        CountLabel->setText(CountLine(templates_.TplCount, possible));
    }
    // A selection the new gallery no longer has falls back to its first layout; an empty
    // gallery has nothing to take over.
    if (templates_.TplSel < 0 || templates_.TplSel >= templates_.TplCount) templates_.TplSel = 0;
    UseTemplateBtn->setEnabled(templates_.TplCount > 0);
    SyncGallerySize();
    GalleryView->update();
}

GalleryGeometry WizardTab::CurrentGalleryGeometry() const
{
    return GalleryLayout(doc_.EttType.Br, doc_.EttType.Ho, GalleryScroll->viewport()->width(), templates_.TplCount);
}

bool WizardTab::SyncGallerySize()
{
    const QSize wanted = CurrentGalleryGeometry().surface;
    if (GalleryView->size() == wanted) return false;
    GalleryView->setFixedSize(wanted);
    return true;
}

void WizardTab::PaintGalleryView(QPainter &painter)
{
    if (SyncGallerySize()) return; // the resize paints again
    GalleryScene scene;
    scene.geometry = CurrentGalleryGeometry();
    scene.brMm = doc_.EttType.Br;
    scene.hoMm = doc_.EttType.Ho;
    AddressFields fields;
    scene.address = context_.currentAddress ? context_.currentAddress(fields) : nullptr;
    scene.fontSizes = &fontSizes_;
    const QRect visible(QPoint(GalleryScroll->horizontalScrollBar()->value(), GalleryScroll->verticalScrollBar()->value()),
                        GalleryScroll->viewport()->size());
    PaintGallery(painter, templates_, scene, visible);
}

void WizardTab::GalleryViewPress(QPoint point)
{
    SyncGallerySize();
    const int hit = GalleryHit(CurrentGalleryGeometry(), templates_.TplCount, point);
    if (hit < 0 || hit == templates_.TplSel) return;
    templates_.TplSel = hit;
    GalleryView->update();
}

void WizardTab::UseTemplateBtnClick()
{
    if (!templates_.SelectedLayout()) return; // nothing generated, or the selection lies beyond it
    if (!doc_.IsEmpty() && context_.askSaveFirst
        && !context_.askSaveFirst(QStringLiteral("Vorlage in den Editor übernehmen")))
        return;
    // The template is built on a card of its own with the card's format.
    auto built = std::make_unique<CardDocument>();
    built->EttType = doc_.EttType;
    built->CardW = doc_.CardW;
    built->CardH = doc_.CardH;
    AddressFields fields;
    TemplateTarget target;
    target.screenDpi = context_.screenDpi;
    target.progPath = context_.progPath;
    target.address = context_.currentAddress ? context_.currentAddress(fields) : nullptr;
    target.pictureFailed = [this](const QString &fileName) {
        ShowMessage(this, PictureFailedMessage(fileName), QString(), QMessageBox::Critical);
    };
    RenderTemplate(*built, templates_, target);
    // The template goes to the face shown. A card that is nothing but the template is a new one:
    // it has no file name yet; a template on one face of a card with another keeps its name.
    const CardFace &other = std::as_const(doc_).Face(doc_.ShownSide() == CardSide::Front ? CardSide::Back : CardSide::Front);
    if (other.IsEmpty() && other.BkMode == -1) doc_.CurFileName.clear();
    history_.ReplaceCard(*built, QStringLiteral("Vorlage übernehmen"));
    emit templateApplied();
}

void WizardTab::AddressChanged() { GalleryView->update(); }

bool WizardTab::GalleryWheel(int angleDelta)
{
    if (!isVisible()) return false;
    wheelRest_ += angleDelta;
    const int steps = wheelRest_ / kWheelStepAngle;
    wheelRest_ -= steps * kWheelStepAngle;
    QScrollBar *bar = GalleryScroll->verticalScrollBar();
    bar->setValue(bar->value() - steps * kWheelStepPixels);
    return true;
}

void WizardTab::CleanFileField(QLineEdit *field)
{
    const QString cleaned = CleanFileName(field->text(), context_.progPath);
    if (cleaned != field->text()) field->setText(cleaned); // the change runs again, and ends there
}

void WizardTab::GrafikFileEdChange() { CleanFileField(GrafikFileEd); }

void WizardTab::BkGndFileEDChange() { CleanFileField(BkGndFileED); }
