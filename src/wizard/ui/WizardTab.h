// The "Vorlagen Assistent" tab: the user ticks the elements of a card, "Vorlagen &berechnen"
// draws up to 100 random layouts into a gallery of thumbnails, a click selects one and
// "Vorlage über&nehmen" (or a double-click) turns it into real objects of the card.
//
// The tab owns the wizard's state and its controls; it gets the document and a narrow context
// from the main window; a template replaces the card as one step of the card's history, and
// templateApplied() tells the main window (which then sizes and repaints the editor and shows it).
#pragma once

#include "address/core/Placeholders.h"
#include "wizard/core/FontFit.h"
#include "wizard/core/Gallery.h"
#include "wizard/core/TemplateState.h"
#include "widgets/TabContext.h"

#include <QWidget>

#include <functional>

class CardDocument;
class CardHistory;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPainter;
class QPushButton;
class QRadioButton;
class QScrollArea;

// Besides what every tab gets (the program folder may come with or without a closing "/"):
struct WizardContext : TabContext {
    // The text of the address tab's logo field: the image of "Logo einbauen". While there is
    // no current address at all, "Logo einbauen" takes the picture of "Bilddatei Grafik:".
    std::function<QString()> currentLogoFile;
    // Asks "Wollen Sie vorher speichern?" with the caption given and saves on "Ja"; false
    // ends the command. Asked only when the card holds an object. Not set: nothing is asked.
    std::function<bool(const QString &caption)> askSaveFirst;
};

class WizardTab : public QWidget {
    Q_OBJECT
public:
    // A template replaces the card through history (one step, undoable).
    WizardTab(CardDocument &doc, CardHistory &history, WizardContext context, QWidget *parent = nullptr);
    ~WizardTab() override;

    // The gallery as generated: its elements, layouts, selection and background.
    const TemplateState &Templates() const { return templates_; }

    // The ticks and file fields as the generation reads them.
    WizardChoices Choices() const;
    BackgroundChoice Background() const;
    // The random numbers of the layouts; null returns to the program's generator. The caller
    // keeps ownership.
    void SetRandomSource(RandomSource *source);
    // The gallery's geometry for the scroll box as it is now.
    GalleryGeometry CurrentGalleryGeometry() const;
    // A wheel turn of angleDelta (120 per step, up positive): 20 pixels of the gallery per
    // step, only while the tab is shown. True when the gallery took it. The main window passes
    // the wheel turns that reach it outside the tab.
    bool GalleryWheel(int angleDelta);

    // Handlers (the gallery surface calls the paint and the press).
    void RenderBtnClick();
    void PaintGalleryView(QPainter &painter);
    void GalleryViewPress(QPoint point);
    void GrafikFileEdChange();
    void BkGndFileEDChange();

public slots:
    // "Vorlagen &berechnen"; the main window also calls it at its first show.
    void ComputeTemplates();
    // "Vorlage über&nehmen": the save question when the card holds objects, then the
    // selected layout is built as a card of its own that replaces the card in one step.
    void UseTemplateBtnClick();
    // The current address changed: the gallery shows its values.
    void AddressChanged();

signals:
    void templateApplied();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    QWidget *BuildChoices();
    QWidget *BuildGallery();
    // Gives the gallery surface the size its thumbnails need; true when it changed.
    bool SyncGallerySize();
    void CleanFileField(QLineEdit *field);

    // The tab's controls (tests find them by these object names).
    QCheckBox *TitelCheck;
    QCheckBox *BerufCheck;
    QCheckBox *FirmaCheck;
    QCheckBox *SloganCheck;
    QCheckBox *AnschriftCheck;
    QCheckBox *TelCheck;
    QCheckBox *emailCheck;
    QRadioButton *PrivatRadio;
    QRadioButton *geschRadio;
    QCheckBox *FreeCheck;
    QCheckBox *Free2Check;
    QCheckBox *QrCodeCheck; // "QR-Code"
    QRadioButton *TextRadio;
    QRadioButton *LogoRadio;
    QRadioButton *GrafikRadio;
    QLineEdit *GrafikFileEd;
    QCheckBox *BkGndCheck;
    QLineEdit *BkGndFileED;
    QPushButton *RenderBtn;
    QPushButton *UseTemplateBtn;
    QLabel *CountLabel;
    QScrollArea *GalleryScroll;
    QWidget *GalleryView;
    CardDocument &doc_;
    CardHistory &history_;
    WizardContext context_;
    // ElemCount, TplElem, TplCount, TplLayout, TplSel, TplBkPresent, TplBkDib, TplBkFile.
    TemplateState templates_;
    GlobalRandomSource globalRandom_;
    RandomSource *random_ = &globalRandom_;
    FontFitCache fontSizes_;
    int wheelRest_ = 0;
};
