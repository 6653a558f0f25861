// The main window: caption, tabs, menus, tool bars, hints, progress, start-up and exit.
#include "MainWindowFixture.h"
#include "ScriptedModal.h"

#include "widgets/Cursors.h"
#include "app/TAboutBox.h"
#include "document/ui/TneuForm.h"
#include "editor/EditorSurface.h"
#include "render/core/DibDraw.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

// The button set every save question in this file is expected to offer; each scripted message
// names the one of them that answers it.
const auto kYesNoCancel = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;

TEST_F(MainWindowTest, StartsWithTheEmptyCardInTheBuiltInFormat)
{
    // The window counts on a fresh start with the default name NONAME01, not a file name, and an
    // empty card of the built-in format at zoom 1.0.
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Kartensetzer - NONAME01"));
    EXPECT_EQ(w->Document().EttType, DefaultEttType());
    EXPECT_EQ(w->Document().ScreenDiv, 208);
    EXPECT_EQ(w->Document().Zoom, 1.0);
    EXPECT_TRUE(w->Document().IsEmpty());
    EXPECT_EQ(Control<EditorSurface>(w.get(), "PaintBox1")->size(), QSize(1022, 624));
    EXPECT_EQ(Printing()->PreviewResolution(), 35);
    EXPECT_EQ(FormatDescription()->text(), EttDescription(DefaultEttType()));
    EXPECT_EQ(Control<QProgressBar>(w.get(), "ProgressBar1")->minimum(), 0);
    EXPECT_EQ(Control<QProgressBar>(w.get(), "ProgressBar1")->maximum(), 100);
    // The card file dialogs open in the program folder given, with its closing "/".
    ScriptedModal modal;
    // The script returns an empty name, so this check rests only on the directory the request
    // carries, not on any file being read.
    modal.openFile([&](FileRequest &r) {
        EXPECT_EQ(r.directory, ProgPath());
        return QString();
    });
    w->action("OpenItem")->trigger();
}

TEST_F(MainWindowTest, HasTheFourTabsAndTheAddressSubTabs)
{
    QTabWidget *tabs = Tabs();
    // Tabs are compared by index, so the order of the four pages matters as much as their
    // captions.
    ASSERT_EQ(tabs->count(), 4);
    const char *names[] = {"Adressen", "Vorlagen Assistent", "Editor", "Drucken"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(tabs->tabText(i), QString::fromUtf8(names[i]));
    EXPECT_EQ(tabs->currentIndex(), 0);
    // The first page must itself be a tab widget; the ASSERT stops the test before a null page is
    // used.
    auto *addressTabs = qobject_cast<QTabWidget *>(tabs->widget(0));
    ASSERT_NE(addressTabs, nullptr);
    ASSERT_EQ(addressTabs->count(), 4);
    const char *sub[] = {"Auswahl", "Bearbeiten", "Logo", "Beschriftung"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(addressTabs->tabText(i), QString::fromUtf8(sub[i]));
}

// Shared by the menu and tool-bar tests; an empty shortcut or hint means the action must have
// none, since an empty string gives an empty QKeySequence or status tip.
struct MenuEntry {
    const char *name, *caption, *shortcut, *hint;
    bool enabled;
};

TEST_F(MainWindowTest, MenuItemsHaveTheirCaptionsShortcutsAndHints)
{
    // Every entry here expects the action to be enabled at start.
    const MenuEntry entries[] = {
        {"Neu1", "&Neu...", "Ctrl+N", "Neue Visitenkarte erstellen", true},
        {"OpenItem", "Ö&ffnen...", "Ctrl+O", "Visitenkarte öffnen", true},
        {"SaveItem", "&Speichern", "Ctrl+S", "Aktuelle Visitenkarte speichern", true},
        {"Speichernunter1", "Speichern &unter...", "Ctrl+U", "Aktuelle Visitenkarte unter speziellem Namen speichern", true},
        {"Scannerauswhlen1", "Scanner auswählen...", "", "Läßt sie den aktiven Scanner auswählen", true},
        {"Bildeinscanne1", "Bild einscannen...", "", "Läßt sie ein Bild einscannen und speichern", true},
        {"Druckereinrichten1", "Drucker &einrichten...", "Ctrl+E", "Richtet den Drucker ein", true},
        {"Druckerkalibrieren1", "Drucker &kalibrieren...", "", "", true},
        {"Drucken1", "&Drucken...", "Ctrl+D", "Druckt die Visitenkarte", true},
        {"ExitItem", "&Beenden", "Alt+X", "Anwendung verlassen", true},
        {"Hintergrundbild1", "&Hintergrundbild...", "Ctrl+H", "Ändert die Einstellungen des Hintergrundbildes", true},
        {"Etikettenformat1", "&Visitenkartenformat...", "", "Verändert die Einstellungen der Größe und der Abstände", true},
        {"About1", "Inf&o...", "Ctrl+I", "Informationen über das Programm", true},
        {"AllesAuswaehlen1", "Alles &auswählen", "Ctrl+A", "Wählt alle Objekte der Karte aus", true},
        {"LinksAusrichten1", "&Links ausrichten", "", "Richtet die Objekte aneinander aus, ein einzelnes Objekt an der Karte", true},
        {"HorizontalVerteilen1", "&Horizontal verteilen", "", "Verteilt die Objekte mit gleichen Abständen nebeneinander", true},
        {"AufKarteZentrieren1", "Auf der &Karte zentrieren", "", "Setzt die Objekte zusammen in die Mitte der Karte", true},
        {"GanzeKarte1", "&Ganze Karte", "Ctrl+0", "Zeigt die ganze Karte im Fenster", true},
        {"Originalgroesse1", "&100 %", "Ctrl+1", "Zeigt die Karte in wirklicher Größe", true},
        {"AmRasterFangen1", "Am &Raster fangen", "", "Objekte rasten beim Ziehen am Raster ein", true},
        {"HilfslinienEntfernen1", "&Hilfslinien entfernen", "", "Entfernt alle Hilfslinien", true},
    };
    for (const MenuEntry &e : entries) {
        // Names the failing entry, since one loop checks them all.
        SCOPED_TRACE(e.name);
        QAction *a = w->action(e.name);
        // A missing action ends the whole test here, so entries after it are not checked.
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(), QString::fromUtf8(e.caption));
        EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromLatin1(e.shortcut)));
        EXPECT_EQ(a->statusTip(), QString::fromUtf8(e.hint));
        EXPECT_EQ(a->isEnabled(), e.enabled);
    }
    QStringList menus;
    for (QAction *m : w->menuBar()->actions()) menus << m->text();
    // The menu titles are compared as one list, so both their captions and their order in the bar
    // count.
    EXPECT_EQ(menus, QStringList({QStringLiteral("&Datei"), QStringLiteral("&Bearbeiten"), QStringLiteral("&Anordnen"),
                               QStringLiteral("An&sicht"), QStringLiteral("&Einstellungen"), QStringLiteral("&Hilfe")}));
    EXPECT_EQ(w->menuBar()->actions().at(0)->menu()->actions().size(), 13); // ten items, three separators
}

TEST_F(MainWindowTest, ToolBarsHaveTheirButtonsAndHints)
{
    // The shortcut field is unused here; captions keep their closing "..." as the buttons show
    // them.
    const MenuEntry buttons[] = {
        {"SpeedItem4", "Öffnen...", "", "Öffnet eine Visitenkarte", true},
        {"SpeedItem5", "Speichern", "", "Speichert die Vistenkarte", true},
        {"BkGndBtn", "Hintergrund", "", "Hintergrund auswählen", true},
        {"NewBtn", "Neu...", "", "Neue Datei erstellen", true},
        {"SpeedItem1", "Figur", "", "Fügt eine geometrische Figur ein", true},
        {"SpeedItem2", "Text", "", "Fügt Text ein - Sie müssen auf das Textfeld doppelklicken, um Text einzugeben", true},
        {"SpeedItem3", "Zeiger", "", "Verändert Objekte", true},
        {"SpeedItem10", "Bild", "", "Fügt ein Bild ein", true},
        {"SpeedZoom", "Lupe", "", "Vergrößert oder Verkleinert", true},
        {"SpeedHand", "Hand", "", "Verschiebt den sichtbaren Ausschnitt", true},
        {"PrintSetupBtn", "Einrichten", "", "Richtet den Drucker ein", true},
        {"PrintBtn", "Drucken", "", "Druckt die Vistenkarte", true},
        {"KalibBtn", "Kalibrieren", "", "Kalibriert den Drucker", true},
        {"FormatBtn", "Kartenformat", "", "Verändert die Einstellungen der Größe und der Abstände", true},
        {"EMailBtn", "eMail Export", "", "Speichert die Visitenkarte als Bitmap", true},
    };
    for (const MenuEntry &b : buttons) {
        SCOPED_TRACE(b.name);
        QAction *a = w->action(b.name);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(), QString::fromUtf8(b.caption));
        EXPECT_EQ(a->statusTip(), QString::fromUtf8(b.hint));
        EXPECT_EQ(a->isEnabled(), b.enabled);
        // The button itself reads the whole caption, closing "..." included.
        auto *button = w->findChild<QToolButton *>(QLatin1String(b.name));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), QString::fromUtf8(b.caption));
    }
    EXPECT_TRUE(w->action("SpeedItem3")->isChecked()); // "Zeiger" is down at start
}

TEST_F(MainWindowTest, HintsOfMenuItemsAndButtonsGoToTheStatusLine)
{
    w->action("Neu1")->showStatusText(w.get());
    auto *statusLine = Control<QLabel>(w.get(), "StatusLine");
    EXPECT_EQ(statusLine->text(), QStringLiteral("Neue Visitenkarte erstellen"));
    // widgetForAction returns null when the action is not on this bar, hence the check before
    // sending to it.
    auto *button = w->findChild<QToolBar *>(QStringLiteral("DocToolBar"))->widgetForAction(w->action("SpeedItem4"));
    ASSERT_NE(button, nullptr);
    // A synthetic Enter event stands in for the pointer moving onto the button, so no real mouse
    // movement is needed.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(button, &enter);
    EXPECT_EQ(statusLine->text(), QStringLiteral("Öffnet eine Visitenkarte"));
}

TEST_F(MainWindowTest, ProgressMessagesMoveTheProgressBar)
{
    auto *bar = Control<QProgressBar>(w.get(), "ProgressBar1");
    // Posted events only arrive once the loop runs, so each post is followed by processEvents
    // before the bar is read.
    QCoreApplication::postEvent(w.get(), new ProgressEvent(50));
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->value(), 50);
    // QProgressBar ignores values outside its range, so ending at 100 rather than staying at 50
    // means 250 was limited to the maximum before it reached the bar.
    QCoreApplication::postEvent(w.get(), new ProgressEvent(250));
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->value(), 100);
}

TEST_F(MainWindowTest, CardTypeChooserComesUpOnceAbout100msAfterTheFirstActivation)
{
    ScriptedModal modal;
    QElapsedTimer clock;
    // Stays -1 until the chooser shows, which is what the wait below polls for.
    qint64 shownAfter = -1;
    modal.form(QStringLiteral("TneuForm"), [&](QDialog *f) {
        shownAfter = clock.elapsed();
        Control<QPushButton>(f, "AbbrechenBtn")->click();
        return f->result();
    });
    auto *startTimer = Control<QTimer>(w.get(), "Timer2");
    w->show();
    // The clock starts after show and before activation, so shownAfter measures from the first
    // activation; at least 90 ms allows for timer slack below the 100 ms delay.
    clock.start();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownAfter >= 0; }, 3000));
    EXPECT_GE(shownAfter, 90);
    EXPECT_LT(shownAfter, 2000);
    // The start timer has fired and is not running any more once the chooser has come up.
    EXPECT_FALSE(startTimer->isActive());
    // Later activations never bring it up again, nor start the timer anew.
    QWidget other;
    other.show();
    other.activateWindow();
    QTest::qWait(50);
    w->activateWindow();
    EXPECT_FALSE(startTimer->isActive());
    QTest::qWait(300);
    EXPECT_EQ(modal.pending(), 0);
    // Cancelling keeps the built-in format.
    EXPECT_EQ(w->Document().EttType, DefaultEttType());
}

TEST_F(MainWindowTest, NewCardAfterStartUpAsksTheSaveQuestionFirst)
{
    // Marks start-up as done so the card type chooser cannot come up and take the scripted
    // answers.
    w->MarkStartupDone();
    ScriptedModal modal;
    // Cancel ends the new-card request at the question, so no form is scripted for the first
    // trigger.
    modal.message(QStringLiteral("Wollen Sie vorher speichern?"), QStringLiteral("Neue Visitenkarte"),
                  QMessageBox::Question, kYesNoCancel, QMessageBox::Cancel);
    w->action("Neu1")->trigger();
    // No skips saving and goes on to the card type form, which is then cancelled; the chained form
    // follows the message in this order.
    modal.message(QStringLiteral("Wollen Sie vorher speichern?"), QStringLiteral("Neue Visitenkarte"),
                  QMessageBox::Question, kYesNoCancel, QMessageBox::No)
        .form(QStringLiteral("TneuForm"), [](QDialog *f) {
            Control<QPushButton>(f, "AbbrechenBtn")->click();
            return f->result();
        });
    w->action("Neu1")->trigger();
}

TEST_F(MainWindowTest, ExitOnAnEmptyCardAsksOnceAndNoCloses)
{
    w->MarkStartupDone();
    w->show();
    ScriptedModal modal;
    modal.message(QStringLiteral("Wollen Sie vorher speichern?"), QStringLiteral("Programm beenden"),
                  QMessageBox::Question, kYesNoCancel, QMessageBox::Cancel);
    w->action("ExitItem")->trigger();
    EXPECT_TRUE(w->isVisible());
    // A cancelled exit confirms nothing: the close box still asks.
    modal.message(QStringLiteral("Wollen Sie vorher speichern?"), QStringLiteral("Programm beenden"),
                  QMessageBox::Question, kYesNoCancel, QMessageBox::Cancel);
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->isVisible());
    modal.message(QStringLiteral("Wollen Sie vorher speichern?"), QStringLiteral("Programm beenden"),
                  QMessageBox::Question, kYesNoCancel, QMessageBox::No);
    // No on the exit question closes the window; the close that follows must not ask again.
    w->action("ExitItem")->trigger();
    EXPECT_FALSE(w->isVisible()); // closed without a second question
    EXPECT_EQ(modal.pending(), 0);
}

TEST_F(MainWindowTest, CloseBoxAsksAndCancelKeepsTheWindowOpen)
{
    w->MarkStartupDone();
    w->show();
    ScriptedModal modal;
    modal.message(QStringLiteral("Wollen Sie vorher speichern?"), QStringLiteral("Programm beenden"),
                  QMessageBox::Question, kYesNoCancel, QMessageBox::Cancel);
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->isVisible());
    modal.message(QStringLiteral("Wollen Sie vorher speichern?"), QStringLiteral("Programm beenden"),
                  QMessageBox::Question, kYesNoCancel, QMessageBox::No);
    EXPECT_TRUE(w->close());
}

TEST_F(MainWindowTest, WindowPlacementIsStoredAndRestored)
{
    w->MarkStartupDone();
    w->show();
    w->resize(777, 555);
    {
        ScriptedModal modal;
        modal.message(QStringLiteral("Wollen Sie vorher speichern?"), QStringLiteral("Programm beenden"),
                      QMessageBox::Question, kYesNoCancel, QMessageBox::No);
        ASSERT_TRUE(w->close());
    }
    TSDIAppForm again(AppOptions{ProgPath(), 96, true});
    // A new window built with the same options reads back the size stored on closing: 777 by 555.
    EXPECT_EQ(again.size(), QSize(777, 555));
    // Clears the stored placement so later tests start with the default window size.
    QSettings(QStringLiteral("Kartensetzer"), QStringLiteral("Kartensetzer")).clear();
}

TEST_F(MainWindowTest, AboutBoxNamesTheProductAndTheYear)
{
    ScriptedModal modal;
    modal.form(QStringLiteral("TAboutBox"), [](QDialog *f) {
        EXPECT_EQ(Control<QLabel>(f, "ProductName")->text(), QStringLiteral("Kartensetzer"));
        EXPECT_TRUE(Control<QLabel>(f, "Copyright")->text().contains(QStringLiteral("2026")));
        EXPECT_NE(Control<QPushButton>(f, "ManualBtn"), nullptr);
        Control<QPushButton>(f, "OkBtn")->click();
        return f->result();
    });
    w->action("About1")->trigger();
}

TEST(Shell, QtsOwnButtonsSpeakGerman)
{
    // QPlatformTheme is the context in which Qt translates its own standard button texts; this
    // checks the German catalogue is installed in the test process.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Ja"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&No"), QStringLiteral("&Nein"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));
}

TEST(Shell, CursorTableHasTheProgramsOwnCursors)
{
    // The table must be registered before CursorFor is asked for any entry.
    RegisterCursors();
    const Qt::CursorShape shapes[] = {Qt::SizeFDiagCursor, Qt::SizeBDiagCursor, Qt::SizeBDiagCursor,
                                      Qt::SizeFDiagCursor, Qt::SizeVerCursor,   Qt::SizeVerCursor,
                                      Qt::SizeHorCursor,   Qt::SizeHorCursor};
    // Entries 1 to 8 are the resize cursors in the order of shapes, for example CursorFor(3) must
    // be shapes[2], SizeBDiagCursor.
    for (int i = 1; i <= 8; ++i) EXPECT_EQ(CursorFor(i).shape(), shapes[i - 1]) << i;
    EXPECT_EQ(CursorFor(9).shape(), Qt::BitmapCursor);
    EXPECT_FALSE(CursorFor(9).pixmap().isNull());
    // The two bitmap cursors differ in hot spot: 9 at (15, 16), 11 at its top-left corner.
    EXPECT_EQ(CursorFor(9).hotSpot(), QPoint(15, 16));
    EXPECT_EQ(CursorFor(10).shape(), Qt::ArrowCursor);
    EXPECT_EQ(CursorFor(11).shape(), Qt::BitmapCursor);
    EXPECT_EQ(CursorFor(11).hotSpot(), QPoint(0, 0));
    EXPECT_EQ(CursorFor(12).shape(), Qt::DragCopyCursor);
}

} // namespace

namespace {

TEST_F(MainWindowTest, EditorViewIsCentredOnTheCardOnceTheEditorIsShown)
{
    w->MarkStartupDone();
    w->resize(800, 600);
    w->show();
    // Called while the editor page is hidden; the view is centred only after the tab switch below
    // shows it.
    Editor()->CenterView(); // the editor tab is hidden: centring waits for it
    Tabs()->setCurrentWidget(Editor());
    auto *box = Control<QScrollArea>(w.get(), "ScrollBox1");
    auto *surface = Control<EditorSurface>(w.get(), "PaintBox1");
    // The scroll value that centres the card: for a surface 1022 wide in a viewport 700 wide it is
    // (1022 - 700) / 2 = 161.
    auto centreX = [&] { return (surface->width() - box->viewport()->width()) / 2; };
    auto centreY = [&] { return (surface->height() - box->viewport()->height()) / 2; };
    // Gives the deferred centring time to run after the editor page is shown.
    QTest::qWait(100);
    EXPECT_GT(centreX(), 0);
    EXPECT_EQ(box->horizontalScrollBar()->value(), centreX());
    // When the surface is shorter than the viewport the difference is negative and nothing
    // scrolls, so the expected value is clamped to 0.
    EXPECT_EQ(box->verticalScrollBar()->value(), qMax(0, centreY()));
}

} // namespace

namespace {

TEST_F(MainWindowTest, PictureThePrinterCannotTakeIsReportedInAPlainMessage)
{
    uint8_t pixel[4] = {};
    // Value-initialised, so every field but Bits stays zero and no header describes the four pixel
    // bytes.
    DibRecord noHeader{};
    noHeader.Bits = pixel; // pixels without the header that describes them
    QTemporaryDir out;
    // A PDF writer in a temporary folder gives the painter a real paint device without needing a
    // printer.
    QPdfWriter pdf(out.filePath(QStringLiteral("karte.pdf")));
    ScriptedModal modal;
    // Drawing the headerless picture must end in this plain message box, answered with Ok, titled
    // with the program name.
    modal.message(QStringLiteral("Konnte Bitmap nicht erzeugen!"), QStringLiteral("Kartensetzer"), QMessageBox::NoIcon,
                  QMessageBox::Ok, QMessageBox::Ok);
    QPainter painter(&pdf);
    DrawDib(painter, 0, 0, 80, 80, noHeader, 0, 0, 4, 4);
}

} // namespace
