// The wizard tab: its controls, generating, selecting by mouse, applying a template to the
// card, the save question, failing pictures, the wheel and the file name fields.
#include "WizardTabFixture.h"

#include "document/core/Mapping.h"
#include "wizard/core/FontFit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

namespace {

// Checks each toggle's object name, caption and initial state, then the fixed buttons, file
// fields, count line and scroll area, and finally that the radio pairs exclude each other.
TEST_F(WizardTabTest, ControlsCarryTheirCaptionsAndDefaults)
{
    struct Case {
        const char *name;
        const char *caption;
        bool on;
    };
    const Case buttons[] = {
        {"TitelCheck", "Titel Name Vorname", true},   {"BerufCheck", "Beruf", true},
        {"FirmaCheck", "Firma", false},               {"SloganCheck", "Firmenslogan", false},
        {"AnschriftCheck", "Anschrift", true},        {"TelCheck", "Tel und Fax", true},
        {"emailCheck", "WWW und EMail", false},       {"PrivatRadio", "Private Adressdaten", true},
        {"geschRadio", "Geschäftliche Adressdaten", false}, {"FreeCheck", "Freier Text Zeile 1", false},
        {"Free2Check", "Freier Text Zeile 2", false}, {"TextRadio", "Nur Text", false},
        {"LogoRadio", "Logo einbauen", true},         {"GrafikRadio", "Grafik einbauen", false},
        {"BkGndCheck", "Hintergrundbild", true},
    };
    for (const Case &c : buttons) {
        SCOPED_TRACE(c.name);
        // The assertion stops the test at the first control that cannot be found, so the caption
        // checks never run on a null pointer.
        auto *button = Control<QAbstractButton>(tab.get(), c.name);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), QString::fromUtf8(c.caption));
        EXPECT_EQ(button->isChecked(), c.on);
    }
    EXPECT_EQ(Control<QPushButton>(tab.get(), "RenderBtn")->text(), QStringLiteral("Vorlagen &berechnen"));
    EXPECT_EQ(Control<QPushButton>(tab.get(), "UseTemplateBtn")->text(), QStringLiteral("Vorlage über&nehmen"));
    EXPECT_EQ(Control<QLineEdit>(tab.get(), "GrafikFileEd")->text(), QStringLiteral("logo.jpg"));
    // A tab built with an empty context still shows "sky.jpg" in the background field.
    WizardTab bare(doc, history, WizardContext{});
    EXPECT_EQ(Control<QLineEdit>(&bare, "BkGndFileED")->text(), QStringLiteral("sky.jpg"));
    // Before any computation the count line reports zero cards out of zero.
    EXPECT_EQ(Control<QLabel>(tab.get(), "Label3")->text(),
              QStringLiteral("Dies ist eine zufällige Auswahl von 0 Karten aus 0 möglichen Karten"));
    auto *scroll = Control<QScrollArea>(tab.get(), "ScrollBox4");
    EXPECT_EQ(scroll->widget(), Control<QWidget>(tab.get(), "PaintBox4"));
    // One scroll step of the gallery is 160 pixels.
    EXPECT_EQ(scroll->verticalScrollBar()->singleStep(), 160);
    // Exclusive pairs: ticking one radio clears its partner.
    Control<QRadioButton>(tab.get(), "geschRadio")->setChecked(true);
    EXPECT_FALSE(Control<QRadioButton>(tab.get(), "PrivatRadio")->isChecked());
    Control<QRadioButton>(tab.get(), "GrafikRadio")->setChecked(true);
    EXPECT_FALSE(Control<QRadioButton>(tab.get(), "LogoRadio")->isChecked());
}

TEST_F(WizardTabTest, ComputingFillsCountLineAndGallery)
{
    UntickAll();
    Control<QCheckBox>(tab.get(), "BerufCheck")->setChecked(true);
    Control<QPushButton>(tab.get(), "RenderBtn")->click();
    // With one element there are nine possible cards, one per cell of the 3 x 3 grid, and all nine
    // are shown because they stay under the limit of 100.
    EXPECT_EQ(Control<QLabel>(tab.get(), "Label3")->text(), QStringLiteral("Dies ist eine zufällige Auswahl von 9 Karten aus 9 möglichen Karten"));
    ASSERT_EQ(tab->Templates().ElemCount, 1);
    EXPECT_EQ(tab->Templates().TplElem[1].ElemText, QStringLiteral("[Beruf]"));
    EXPECT_EQ(tab->Templates().TplCount, 9);

    // Name, address and company blocks with the address's logo, over the background.
    Control<QCheckBox>(tab.get(), "TitelCheck")->setChecked(true);
    Control<QCheckBox>(tab.get(), "AnschriftCheck")->setChecked(true);
    Control<QCheckBox>(tab.get(), "FirmaCheck")->setChecked(true);
    Control<QRadioButton>(tab.get(), "LogoRadio")->setChecked(true);
    Control<QCheckBox>(tab.get(), "BkGndCheck")->setChecked(true);
    tab->ComputeTemplates();
    // Four elements, each in its own cell, give 9 x 8 x 7 x 6 = 3024 possible cards, of which a
    // random 100 are shown.
    EXPECT_EQ(Control<QLabel>(tab.get(), "Label3")->text(), QStringLiteral("Dies ist eine zufällige Auswahl von 100 Karten aus 3024 möglichen Karten"));
    // The logo is the fourth element here and carries its full path in the program folder, while
    // the background keeps its short name.
    EXPECT_EQ(tab->Templates().TplElem[4].ElemText, Prog() + "mark.bmp");
    EXPECT_TRUE(tab->Templates().TplBkPresent);
    EXPECT_EQ(tab->Templates().TplBkFile, QStringLiteral("sky.bmp"));
    // The paint box takes the size of the surface that the current gallery geometry reports.
    EXPECT_EQ(Control<QWidget>(tab.get(), "PaintBox4")->size(), tab->CurrentGalleryGeometry().surface);
}

TEST_F(WizardTabTest, ScriptedRandomNumbersGiveTheExpectedGallery)
{
    UntickAll();
    Control<QCheckBox>(tab.get(), "BerufCheck")->setChecked(true);
    // One element: the nine cells column by column; a repeated cell is a repeated layout.
    ScriptedRandom random({0, 0, 0, 1, 0, 2, 0, 0, 1, 0, 1, 1, 1, 2, 2, 0, 2, 1, 2, 2});
    tab->SetRandomSource(&random);
    tab->ComputeTemplates();
    // The script is a local object, so the tab is handed nullptr before the script goes out of
    // scope.
    tab->SetRandomSource(nullptr);
    ASSERT_EQ(tab->Templates().TplCount, 9);
    EXPECT_EQ(random.used(), 20u);
    int i = 0;
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row) {
            // TplGrid is indexed by column, then row; the single element is numbered 1.
            TplGrid expected{};
            expected[size_t(column)][size_t(row)] = 1;
            EXPECT_EQ(tab->Templates().TplLayout[size_t(i++)], expected) << column << "," << row;
        }
}

TEST_F(WizardTabTest, NoElementShowsTheMessageAndEmptiesTheGallery)
{
    // The default ticks first fill the gallery with 100 layouts, so it can be seen that the empty
    // computation clears it.
    tab->ComputeTemplates();
    ASSERT_EQ(tab->Templates().TplCount, 100);
    UntickAll();
    // The expected error box and the answer it gets; pending() at zero afterwards shows the box
    // was raised exactly as given.
    modal.message(QStringLiteral("Bitte wählen Sie erst die Elemente aus, die auf der Karte plaziert werden sollen!"),
                  QStringLiteral("Fehler: Keine Elemente ausgesucht!"), QMessageBox::Critical, QMessageBox::Ok,
                  QMessageBox::Ok);
    tab->ComputeTemplates();
    EXPECT_EQ(modal.pending(), 0);
    EXPECT_EQ(tab->Templates().TplCount, 0);
    EXPECT_EQ(Control<QLabel>(tab.get(), "Label3")->text(), QStringLiteral("Dies ist eine zufällige Auswahl von 0 Karten aus 0 möglichen Karten"));
    QSignalSpy applied(tab.get(), &WizardTab::templateApplied);
    Control<QPushButton>(tab.get(), "UseTemplateBtn")->click();
    // With an empty gallery the apply button emits nothing.
    EXPECT_EQ(applied.count(), 0) << "nothing to apply";
}

TEST_F(WizardTabTest, LogoThatCannotBeReadIsLeftOutWithoutAMessage)
{
    logoFile = QStringLiteral("verschwunden.png");
    tab->ComputeTemplates(); // name block, address block, no logo
    EXPECT_EQ(tab->Templates().ElemCount, 2);
    // Without the unreadable logo, two elements remain, giving 9 x 8 = 72 cards, so all of them
    // are shown.
    EXPECT_EQ(Control<QLabel>(tab.get(), "Label3")->text(), QStringLiteral("Dies ist eine zufällige Auswahl von 72 Karten aus 72 möglichen Karten"));
    EXPECT_TRUE(modal.messages.empty());
}

// Counts the paints of a widget.
class PaintCounter : public QObject {
public:
    int paints = 0;
    // Returning false lets every paint event still reach the widget; the filter only counts them.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

TEST_F(WizardTabTest, PressSelectsWithInclusiveEdgesAndRepaintsOnlyOnChange)
{
    UntickAll();
    Control<QCheckBox>(tab.get(), "BerufCheck")->setChecked(true);
    tab->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tab.get()));
    tab->ComputeTemplates();
    // Settling before the filter is installed keeps the paints caused by computing out of the
    // count.
    Settle();
    PaintCounter counter;
    Control<QWidget>(tab.get(), "PaintBox4")->installEventFilter(&counter);
    const GalleryGeometry g = tab->CurrentGalleryGeometry();
    const CellEdges second = ThumbnailEdges(g, 1);
    const CellEdges third = ThumbnailEdges(g, 2);
    struct Step {
        QPoint at;
        int selected;
        bool repaint;
    };
    // The steps build on each other: a press in the gap or just below a thumbnail keeps the
    // previous selection, and only a press that changes the selection repaints.
    const Step steps[] = {
        {{second.right, second.bottom}, 1, true}, // bottom-right corner belongs to it
        {{second.left, second.top}, 1, false},    // same thumbnail: no repaint
        {{second.right + 1, second.top}, 1, false}, // the gap: nothing
        {{third.left, third.bottom}, 2, true},
        {{third.left, third.bottom + 1}, 2, false},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(testing::Message() << s.at.x() << "," << s.at.y());
        counter.paints = 0;
        QTest::mousePress(Control<QWidget>(tab.get(), "PaintBox4"), Qt::LeftButton, {}, s.at);
        QTest::mouseRelease(Control<QWidget>(tab.get(), "PaintBox4"), Qt::LeftButton, {}, s.at);
        Settle();
        EXPECT_EQ(tab->Templates().TplSel, s.selected);
        // A repaint is expected exactly when the step changes the selection.
        EXPECT_EQ(counter.paints > 0, s.repaint);
    }
    // Only a press is sent, with the right button, and it selects just as the left one does.
    QTest::mousePress(Control<QWidget>(tab.get(), "PaintBox4"), Qt::RightButton, {}, QPoint(second.left + 1, second.top + 1));
    EXPECT_EQ(tab->Templates().TplSel, 1) << "any button selects";
}

// Three elements placed by the first layout's draws: the name block top left, the address
// block bottom centre, the logo top right (visited column by column: slots 1, 2, 3).
class ApplyTemplate : public WizardTabTest {
protected:
    void SetUp() override
    {
        WizardTabTest::SetUp();
        // Each element's column, then its row.
        ScriptedRandom firstLayout({0, 0, 1, 2, 2, 0}, true);
        tab->SetRandomSource(&firstLayout);
        tab->ComputeTemplates();
        tab->SetRandomSource(nullptr);
        ASSERT_EQ(tab->Templates().ElemCount, 3);
        // GridFromRows takes rows, so this is the name block top left, the logo top right and the
        // address block in the middle of the bottom row.
        ASSERT_EQ(tab->Templates().TplLayout[0], GridFromRows({{{1, 0, 3}, {0, 0, 0}, {0, 2, 0}}}));
        doc.Zoom = 2.5; // reset by applying
        doc.ScreenDiv = 100;
    }
    void DoubleClickFirst()
    {
        tab->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(tab.get()));
        const CellEdges first = ThumbnailEdges(tab->CurrentGalleryGeometry(), 0);
        QTest::mouseDClick(Control<QWidget>(tab.get(), "PaintBox4"), Qt::LeftButton, {}, QPoint(first.left + 20, first.top + 20));
    }
};

TEST_F(ApplyTemplate, DoubleClickBuildsTheCardAndAsksNothingOnAnEmptyCard)
{
    // The selection is moved to 5 first, so the double click can be seen to select layout 0 before
    // applying it.
    ClickThumbnail(5);
    ASSERT_EQ(tab->Templates().TplSel, 5);
    QSignalSpy applied(tab.get(), &WizardTab::templateApplied);
    DoubleClickFirst();
    ASSERT_EQ(applied.count(), 1);
    EXPECT_TRUE(modal.messages.empty());
    EXPECT_EQ(tab->Templates().TplSel, 0);
    EXPECT_EQ(doc.Zoom, 1.0);
    // 55 mm at 96 dpi is 207.9 pixels, rounded to 208, the card height in the comment below.
    EXPECT_EQ(doc.ScreenDiv, 208);

    // 90 x 55 mm at 96 dpi: surface 1022 x 624, card (340, 208)-(681, 416), margin 18, gaps 3.
    struct Expected {
        int slot;
        int32_t kind;
        QString data;
        int32_t align;
        int32_t x1, y1, x2, y2;
    };
    const Expected expected[] = {
        {1, KindText, QStringLiteral("[Titel] [Vorname] [Name]\r[Beruf]"), 0, 74464, 47008, 31200, 17680},
        {2, KindText, QStringLiteral("[Straße]\r[Postleitzahl] [Ort]\r<Telefon privat 1> [Telefon privat 1]\r"
                                     "<Fax privat> [Fax privat]"), 1, 74464, 64480, 63024, 17888},
        {3, KindImage, Prog() + "mark.bmp", 0, 106080, 47008, 31408, 17680},
    };
    for (const Expected &e : expected) {
        SCOPED_TRACE(e.slot);
        const Tobs &o = doc.Obj(e.slot);
        EXPECT_EQ(o.Kind, e.kind);
        EXPECT_EQ(o.Data, e.data);
        EXPECT_EQ(o.x1, e.x1);
        EXPECT_EQ(o.y1, e.y1);
        EXPECT_EQ(o.x2, e.x2);
        EXPECT_EQ(o.y2, e.y2);
        EXPECT_EQ(o.Rotation, 0);
        if (e.kind == KindText) {
            EXPECT_EQ(o.Align, e.align);
            EXPECT_EQ(o.FontName, QStringLiteral("Arial"));
            EXPECT_EQ(o.FontStyle, 0);
            EXPECT_EQ(o.FontColor, 0u);
            EXPECT_EQ(o.Color, 0u);
            EXPECT_EQ(o.FontHeight, o.FontSize);
        } else {
            EXPECT_TRUE(o.KeepAspect);
            EXPECT_FALSE(o.Transparent);
            ASSERT_NE(o.Dib().Bits, nullptr);
        }
    }
    // Only three elements were placed, so slot 4 stays free.
    EXPECT_EQ(doc.Obj(4).Kind, KindFree);
    // The name block's size fits the text as the current address fills it.
    EXPECT_EQ(doc.Obj(1).FontSize,
              FitFontSize(QStringLiteral("Erika Mustermann\rTischlerin"), 507 - 358, 310 - 226, 0, kCardFontStart));
    EXPECT_GT(doc.Obj(1).FontSize, 10);
    // Applying sets background mode 2 with the template's background file and loads its pixels.
    EXPECT_EQ(doc.Face().BkMode, 2);
    EXPECT_EQ(doc.Face().BkFile, QStringLiteral("sky.bmp"));
    EXPECT_NE(doc.Face().BkDib.Bits, nullptr);
}

TEST_F(ApplyTemplate, CancelOnACardWithObjectsChangesNothingAndNoGoesOn)
{
    // An object on the card makes the save question appear, unlike the empty card of the previous
    // test.
    doc.Obj(1).Kind = KindFigure;
    doc.Obj(1).x1 = 1234;
    doc.Face().BkMode = 0;
    doc.Face().BkFile = QStringLiteral("alt.bmp");
    QSignalSpy applied(tab.get(), &WizardTab::templateApplied);
    const auto ask = [this](QMessageBox::StandardButton answer) {
        modal.message(QStringLiteral("Wollen Sie vorher speichern?"), QStringLiteral("Vorlage in den Editor übernehmen"),
                      QMessageBox::Question, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, answer);
    };
    // Cancel leaves everything as it was, zoom included, and emits nothing.
    ask(QMessageBox::Cancel);
    Control<QPushButton>(tab.get(), "UseTemplateBtn")->click();
    EXPECT_EQ(modal.pending(), 0);
    EXPECT_EQ(applied.count(), 0);
    EXPECT_EQ(doc.Obj(1).Kind, KindFigure);
    EXPECT_EQ(doc.Obj(1).x1, 1234);
    EXPECT_EQ(doc.Obj(2).Kind, KindFree);
    EXPECT_EQ(doc.Face().BkFile, QStringLiteral("alt.bmp"));
    EXPECT_EQ(doc.Zoom, 2.5);

    // No applies the template without saving and overwrites the figure in slot 1.
    ask(QMessageBox::No);
    Control<QPushButton>(tab.get(), "UseTemplateBtn")->click();
    EXPECT_EQ(applied.count(), 1);
    EXPECT_EQ(doc.Obj(1).Kind, KindText);
    EXPECT_EQ(doc.Face().BkMode, 2);
}

TEST_F(ApplyTemplate, TheTemplateIsOneStepOfTheHistoryUndoneToTheCardBefore)
{
    doc.Obj(2).Kind = KindFigure;
    doc.Obj(2).x1 = 1234;
    doc.Face().BkMode = 0;
    doc.Face().BkFile = QStringLiteral("alt.bmp");
    // A 4 x 4, 24-bit background picture whose pixel buffer can be compared by address after undo.
    newdib(&doc.Face().BkDib, 4, 4, 24, nullptr, 0);
    const void *oldBackground = doc.Face().BkDib.Bits;
    // The encoded card is a byte snapshot, so undo and redo can be compared as a whole.
    const QByteArray before = EncodeCard(doc);
    modal.message(QStringLiteral("Wollen Sie vorher speichern?"), QStringLiteral("Vorlage in den Editor übernehmen"),
                  QMessageBox::Question, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::No);
    tab->UseTemplateBtnClick();
    ASSERT_EQ(doc.Obj(1).Kind, KindText);
    // Applying pushes exactly one step, under the label "Vorlage übernehmen".
    ASSERT_EQ(history.Stack().count(), 1);
    EXPECT_EQ(history.Stack().undoText(), QStringLiteral("Vorlage übernehmen"));
    const QByteArray applied = EncodeCard(doc);
    const void *templatePicture = doc.Obj(3).Dib().Bits;
    ASSERT_NE(templatePicture, nullptr);

    history.Stack().undo();
    EXPECT_TRUE(EncodeCard(doc) == before) << "the card before the template";
    EXPECT_EQ(doc.Face().BkDib.Bits, oldBackground);
    EXPECT_EQ(doc.Obj(3).Kind, KindFree);
    history.Stack().redo();
    EXPECT_TRUE(EncodeCard(doc) == applied) << "the template again";
    // Redo reuses the same picture buffer rather than loading the file again.
    EXPECT_EQ(doc.Obj(3).Dib().Bits, templatePicture); // the same pixels, not loaded again
}

TEST_F(ApplyTemplate, PicturesThatFailNowAreReportedAndLeftOut)
{
    // The files disappear after the gallery was computed, so the template still names them and
    // only loading them while applying fails.
    ASSERT_TRUE(QFile::remove(Prog() + "mark.bmp"));
    ASSERT_TRUE(QFile::remove(Prog() + "sky.bmp"));
    // Each failure is reported with the name as the template holds it: the logo with its full
    // path, the background with its short name.
    modal.message(QStringLiteral("Konnte Bild (") + Prog() + QStringLiteral("mark.bmp) nicht Laden."),
                  QStringLiteral("Kartensetzer"), QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok);
    modal.message(QStringLiteral("Konnte Bild (sky.bmp) nicht Laden."), QStringLiteral("Kartensetzer"),
                  QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok);
    tab->UseTemplateBtnClick();
    EXPECT_EQ(modal.pending(), 0);
    EXPECT_EQ(doc.Obj(1).Kind, KindText);
    EXPECT_EQ(doc.Obj(2).Kind, KindText);
    // The failed logo leaves slot 3 free; the background mode is still set, but with an empty file
    // name.
    EXPECT_EQ(doc.Obj(3).Kind, KindFree);
    EXPECT_EQ(doc.Face().BkMode, 2);
    EXPECT_TRUE(doc.Face().BkFile.isEmpty());
}

// The selection lies beyond the layouts while the gallery has none: before the first
// computation, and after one without elements.
TEST_F(ApplyTemplate, SelectionBeyondTheLayoutsAppliesNothing)
{
    // A tab that never computed has no layouts, so applying emits nothing.
    WizardTab fresh(doc, history, WizardContext{});
    QSignalSpy freshApplied(&fresh, &WizardTab::templateApplied);
    fresh.UseTemplateBtnClick();
    EXPECT_EQ(freshApplied.count(), 0);

    QSignalSpy applied(tab.get(), &WizardTab::templateApplied);
    UntickAll();
    // Answers every message box with Ok, whatever it says.
    modal.anyMessage([](const MessageRequest &) { return QMessageBox::Ok; }); // no elements
    tab->ComputeTemplates();
    ASSERT_EQ(tab->Templates().TplCount, 0);
    tab->UseTemplateBtnClick();
    EXPECT_EQ(applied.count(), 0);
    EXPECT_EQ(doc.Obj(1).Kind, KindFree);
    // Nothing was applied: slot 1 is still free and the zoom is unchanged.
    EXPECT_EQ(doc.Zoom, 2.5);
}

// A selection that the recomputed gallery no longer holds falls back to the first layout, so
// "Vorlage übernehmen" takes that over; an empty gallery leaves the button disabled.
TEST_F(WizardTabTest, RecomputingKeepsVorlageUebernehmenMeaningful)
{
    EXPECT_FALSE(Control<QPushButton>(tab.get(), "UseTemplateBtn")->isEnabled()) << "nothing computed yet";
    tab->ComputeTemplates();
    ASSERT_EQ(tab->Templates().TplCount, 100);
    EXPECT_TRUE(Control<QPushButton>(tab.get(), "UseTemplateBtn")->isEnabled());
    // Selection 60 is beyond the nine layouts computed next, so it falls back to layout 0.
    ClickThumbnail(60);
    ASSERT_EQ(tab->Templates().TplSel, 60);

    UntickAll();
    Control<QCheckBox>(tab.get(), "BerufCheck")->setChecked(true); // one element: nine layouts
    tab->ComputeTemplates();
    ASSERT_EQ(tab->Templates().TplCount, 9);
    EXPECT_EQ(tab->Templates().TplSel, 0);
    QSignalSpy applied(tab.get(), &WizardTab::templateApplied);
    Control<QPushButton>(tab.get(), "UseTemplateBtn")->click();
    EXPECT_EQ(applied.count(), 1);
    EXPECT_EQ(doc.Obj(1).Kind, KindText);

    UntickAll();
    modal.anyMessage([](const MessageRequest &) { return QMessageBox::Ok; }); // no elements
    tab->ComputeTemplates();
    // An empty gallery disables the button again.
    EXPECT_FALSE(Control<QPushButton>(tab.get(), "UseTemplateBtn")->isEnabled());
}

// "Logo einbauen" says in its hint what it takes while there is no address.
TEST_F(WizardTabTest, LogoEinbauenTellsWhatItUsesWithoutAnAddress)
{
    // The hint quotes the field label it draws on, and the status tip repeats the tooltip word for
    // word.
    EXPECT_TRUE(Control<QRadioButton>(tab.get(), "LogoRadio")->toolTip().contains(QStringLiteral("„Bilddatei Grafik:“")));
    EXPECT_EQ(Control<QRadioButton>(tab.get(), "LogoRadio")->statusTip(), Control<QRadioButton>(tab.get(), "LogoRadio")->toolTip());
}

TEST_F(WizardTabTest, WheelScrollsTheGalleryByTwentyOnlyWhileShown)
{
    tab->ComputeTemplates();
    // While the tab is hidden, GalleryWheel refuses the wheel and returns false.
    EXPECT_FALSE(tab->GalleryWheel(-120)) << "hidden: not this tab's wheel";
    tab->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tab.get()));
    Settle();
    QScrollBar *bar = Control<QScrollArea>(tab.get(), "ScrollBox4")->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 100);
    // Sends a vertical wheel event with the given angle delta to the scroll area's viewport at
    // (30, 30).
    auto turn = [&](int delta) {
        const QPointF at(30, 30);
        QWheelEvent wheel(at, Control<QScrollArea>(tab.get(), "ScrollBox4")->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(Control<QScrollArea>(tab.get(), "ScrollBox4")->viewport(), &wheel);
    };
    // Every 120 units of delta move the gallery by 20 pixels: -120 gives 20, -240 adds 40 for 60,
    // and +120 takes it back to 40.
    turn(-120);
    EXPECT_EQ(bar->value(), 20);
    turn(-240);
    EXPECT_EQ(bar->value(), 60);
    turn(120);
    EXPECT_EQ(bar->value(), 40);
    // Once shown, GalleryWheel accepts the wheel, scrolls by the same 20 pixels and returns true.
    EXPECT_TRUE(tab->GalleryWheel(-120)); // from the main window, elsewhere over it
    EXPECT_EQ(bar->value(), 60);
}

TEST_F(WizardTabTest, FileNameFieldsStripQuotesAndShortenProgramFolderNames)
{
    struct Case {
        QString typed;
        QString shown;
    };
    // A pair of quotes around the name is removed while an inner quote stays; the program folder
    // is dropped only for a file directly in it, while a subfolder or another folder keeps the
    // full path.
    const Case cases[] = {
        {QStringLiteral("\"logo.jpg\""), QStringLiteral("logo.jpg")},
        {QStringLiteral("\"/bilder/a\"b.png\""), QStringLiteral("/bilder/a\"b.png")},
        {Prog() + QStringLiteral("bild.png"), QStringLiteral("bild.png")},
        {QLatin1Char('"') + Prog() + QStringLiteral("bild.png\""), QStringLiteral("bild.png")},
        {Prog() + QStringLiteral("unter/bild.png"), Prog() + QStringLiteral("unter/bild.png")},
        {QStringLiteral("/anderswo/bild.png"), QStringLiteral("/anderswo/bild.png")},
    };
    // Both file fields follow the same rules.
    for (QLineEdit *field : {Control<QLineEdit>(tab.get(), "GrafikFileEd"), Control<QLineEdit>(tab.get(), "BkGndFileED")})
        for (const Case &c : cases) {
            SCOPED_TRACE(c.typed.toStdString());
            field->setText(c.typed);
            EXPECT_EQ(field->text(), c.shown);
        }
}

} // namespace
