// The "Vorlagen Assistent" tab: its controls, the gallery surface and its scroll box.
#include "wizard/ui/WizardTab.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// The gallery surface: the tab paints it and hears its presses.
class GallerySurface : public QWidget {
public:
    // The tab is only the first parent: QScrollArea::setWidget in BuildGallery reparents the
    // surface into the scroll box's viewport. Auto-fill paints the palette background before each
    // paintEvent, including when PaintGalleryView returns early.
    explicit GallerySurface(WizardTab *tab) : QWidget(tab), tab_(tab) { setAutoFillBackground(true); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // PaintGalleryView paints nothing when it has just resized the surface; the resize then
        // brings another paint.
        tab_->PaintGalleryView(painter);
    }
    // The point is in the surface's own coordinates, which cover the whole gallery rather than
    // only the visible part, so GalleryHit needs no scroll offset.
    void mousePressEvent(QMouseEvent *event) override { tab_->GalleryViewPress(event->position().toPoint()); }
    // The second press of a double-click selects too, then the selected template is applied.
    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        tab_->GalleryViewPress(event->position().toPoint());
        // A double-click that hits no thumbnail keeps the old selection, so the template applied
        // is the one already selected. With no gallery, UseTemplateBtnClick returns without doing
        // anything.
        tab_->UseTemplateBtnClick();
    }

private:
    // Not owned: the tab outlives the surface, because the surface sits among the tab's child
    // widgets.
    WizardTab *tab_;
};

// The object name is how tests find the box; the parent owns it.
QCheckBox *Check(QWidget *parent, const char *name, const QString &caption, bool ticked)
{
    auto *check = new QCheckBox(caption, parent);
    check->setObjectName(QLatin1String(name));
    check->setChecked(ticked);
    return check;
}

// The group makes its radios exclusive, but the parent widget owns them.
QRadioButton *Radio(QWidget *parent, QButtonGroup *group, const char *name, const QString &caption)
{
    auto *radio = new QRadioButton(caption, parent);
    radio->setObjectName(QLatin1String(name));
    group->addButton(radio);
    return radio;
}

QLineEdit *FileField(QWidget *parent, const char *name, const QString &text)
{
    auto *field = new QLineEdit(text, parent);
    field->setObjectName(QLatin1String(name));
    return field;
}

// A sunken horizontal line that divides the choices into groups.
QFrame *Separator(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

WizardTab::WizardTab(CardDocument &doc, CardHistory &history, WizardContext context, QWidget *parent)
    : QWidget(parent), doc_(doc), history_(history), context_(std::move(context))
{
    setObjectName(QStringLiteral("WizardTab"));
    // Only a non-empty path gets the slash, so an empty path stays empty instead of becoming "/".
    // For example, "C:/prog" becomes "C:/prog/", and "C:/prog/" stays as it is.
    if (!context_.progPath.isEmpty() && !context_.progPath.endsWith(QLatin1Char('/')))
        context_.progPath += QLatin1Char('/');
    auto *layout = new QHBoxLayout(this);
    // The choices scroll in a low window rather than hold it tall.
    auto *choices = new QScrollArea(this);
    choices->setObjectName(QStringLiteral("WizardChoicesScroll"));
    choices->setFrameShape(QFrame::NoFrame);
    // The panel follows the scroll box's width, and only the vertical bar can appear.
    choices->setWidgetResizable(true);
    choices->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QWidget *panel = BuildChoices();
    choices->setWidget(panel);
    // The vertical bar's width is reserved, so the bar never covers the choices when it appears.
    // For example, a panel 180 wide with a 17-pixel bar gives a box 197 wide.
    choices->setFixedWidth(panel->sizeHint().width() + choices->verticalScrollBar()->sizeHint().width());
    layout->addWidget(choices);
    // Stretch 1 gives all the extra width to the gallery.
    layout->addWidget(BuildGallery(), 1);
}

WizardTab::~WizardTab() = default;

QWidget *WizardTab::BuildChoices()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("WizardChoices"));
    TitelCheck = Check(panel, "TitelCheck", QStringLiteral("Titel Name Vorname"), true);
    BerufCheck = Check(panel, "BerufCheck", QStringLiteral("Beruf"), true);
    FirmaCheck = Check(panel, "FirmaCheck", QStringLiteral("Firma"), false);
    SloganCheck = Check(panel, "SloganCheck", QStringLiteral("Firmenslogan"), false);
    AnschriftCheck = Check(panel, "AnschriftCheck", QStringLiteral("Anschrift"), true);
    TelCheck = Check(panel, "TelCheck", QStringLiteral("Tel und Fax"), true);
    emailCheck = Check(panel, "emailCheck", QStringLiteral("WWW und EMail"), false);
    // A second group follows below, so the address kind and the image kind are chosen
    // independently.
    auto *addressKind = new QButtonGroup(panel);
    PrivatRadio = Radio(panel, addressKind, "PrivatRadio", QStringLiteral("Private Adressdaten"));
    geschRadio = Radio(panel, addressKind, "geschRadio", QStringLiteral("Geschäftliche Adressdaten"));
    // Choices() reads only geschRadio, so "Private Adressdaten" is what a non-business choice
    // means.
    PrivatRadio->setChecked(true);
    FreeCheck = Check(panel, "FreeCheck", QStringLiteral("Freier Text Zeile 1"), false);
    Free2Check = Check(panel, "Free2Check", QStringLiteral("Freier Text Zeile 2"), false);
    QrCodeCheck = Check(panel, "QrCodeCheck", QStringLiteral("QR-Code"), false);
    auto *imageKind = new QButtonGroup(panel);
    TextRadio = Radio(panel, imageKind, "TextRadio", QStringLiteral("Nur Text"));
    LogoRadio = Radio(panel, imageKind, "LogoRadio", QStringLiteral("Logo einbauen"));
    LogoRadio->setToolTip(QStringLiteral("Baut das Logo der aktuellen Adresse ein. Solange es keine Adresse gibt, "
                                         "wird stattdessen das Bild aus „Bilddatei Grafik:“ verwendet."));
    LogoRadio->setStatusTip(LogoRadio->toolTip());
    GrafikRadio = Radio(panel, imageKind, "GrafikRadio", QStringLiteral("Grafik einbauen"));
    LogoRadio->setChecked(true);
    GrafikFileEd = FileField(panel, "GrafikFileEd", QStringLiteral("logo.jpg"));
    auto *grafikLabel = new QLabel(QStringLiteral("Bilddatei Grafik:"), panel);
    grafikLabel->setBuddy(GrafikFileEd);
    BkGndCheck = Check(panel, "BkGndCheck", QStringLiteral("Hintergrundbild"), true);
    BkGndFileED = FileField(panel, "BkGndFileED", QStringLiteral("sky.jpg"));
    auto *backgroundLabel = new QLabel(QStringLiteral("Bilddatei Hintergrund:"), panel);
    backgroundLabel->setBuddy(BkGndFileED);
    // The "&" makes Alt+B and Alt+N shortcuts for the two buttons.
    RenderBtn = new QPushButton(QStringLiteral("Vorlagen &berechnen"), panel);
    RenderBtn->setObjectName(QStringLiteral("RenderBtn"));
    UseTemplateBtn = new QPushButton(QStringLiteral("Vorlage über&nehmen"), panel);
    UseTemplateBtn->setObjectName(QStringLiteral("UseTemplateBtn"));
    UseTemplateBtn->setEnabled(false); // until a gallery has been computed

    auto *column = new QVBoxLayout(panel);
    column->addWidget(TitelCheck);
    column->addWidget(BerufCheck);
    column->addWidget(Separator(panel));
    column->addWidget(FirmaCheck);
    column->addWidget(SloganCheck);
    column->addWidget(Separator(panel));
    column->addWidget(AnschriftCheck);
    column->addWidget(TelCheck);
    column->addWidget(emailCheck);
    column->addWidget(PrivatRadio);
    column->addWidget(geschRadio);
    column->addWidget(Separator(panel));
    column->addWidget(FreeCheck);
    column->addWidget(Free2Check);
    column->addWidget(QrCodeCheck);
    column->addWidget(Separator(panel));
    column->addWidget(TextRadio);
    column->addWidget(LogoRadio);
    column->addWidget(GrafikRadio);
    column->addWidget(grafikLabel);
    column->addWidget(GrafikFileEd);
    column->addWidget(Separator(panel));
    column->addWidget(BkGndCheck);
    column->addWidget(backgroundLabel);
    column->addWidget(BkGndFileED);
    column->addStretch(1);
    column->addWidget(RenderBtn);
    column->addWidget(UseTemplateBtn);

    connect(RenderBtn, &QPushButton::clicked, this, &WizardTab::ComputeTemplates);
    connect(UseTemplateBtn, &QPushButton::clicked, this, &WizardTab::UseTemplateBtnClick);
    // CleanFileField may rewrite the text, which fires textChanged once more; the second call
    // finds nothing left to change.
    connect(GrafikFileEd, &QLineEdit::textChanged, this, &WizardTab::GrafikFileEdChange);
    connect(BkGndFileED, &QLineEdit::textChanged, this, &WizardTab::BkGndFileEDChange);
    return panel;
}

QWidget *WizardTab::BuildGallery()
{
    auto *side = new QWidget(this);
    CountLabel = new QLabel(CountLine(0, 0), side);
    CountLabel->setObjectName(QStringLiteral("Label3"));
    GalleryScroll = new QScrollArea(side);
    GalleryScroll->setObjectName(QStringLiteral("ScrollBox4"));
    // The surface keeps the size SyncGallerySize sets and is scrolled, not squeezed into the
    // viewport.
    GalleryScroll->setWidgetResizable(false);
    GalleryView = new GallerySurface(this);
    GalleryView->setObjectName(QStringLiteral("PaintBox4"));
    GalleryScroll->setWidget(GalleryView);
    GalleryScroll->verticalScrollBar()->setSingleStep(kGalleryRowStep);
    // The viewport filter catches wheel turns and width changes. The scroll bar filter makes wheel
    // turns over the bar use the gallery's step as well.
    GalleryScroll->viewport()->installEventFilter(this);
    GalleryScroll->verticalScrollBar()->installEventFilter(this);
    // This first sync sizes the surface for an empty gallery.
    SyncGallerySize();

    auto *column = new QVBoxLayout(side);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(CountLabel);
    column->addWidget(GalleryScroll, 1);
    return side;
}

bool WizardTab::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Wheel) {
        const auto *wheel = static_cast<QWheelEvent *>(event);
        // The gallery's accumulated wheel step of 20 pixels per 120 replaces the scroll box's own
        // handling.
        GalleryWheel(wheel->angleDelta().y());
        return true; // the scroll box's own step is not the gallery's
    }
    // The thumbnail columns depend on the viewport's width, so a resize of the viewport (not of
    // the bar) recomputes the surface.
    if (event->type() == QEvent::Resize && watched == GalleryScroll->viewport()) SyncGallerySize();
    return QWidget::eventFilter(watched, event);
}

void WizardTab::wheelEvent(QWheelEvent *event)
{
    // Only the vertical angle counts. While the tab is hidden, QWidget::wheelEvent ignores the
    // event, so it goes on to the parent.
    if (!GalleryWheel(event->angleDelta().y())) QWidget::wheelEvent(event);
}
