// A card named on the command line: which argument names it, and opening it at start instead
// of the card type chooser.
#include "../app/MainWindowFixture.h"
#include "../cardfile/CardFileTestUtil.h"
#include "ScriptedModal.h"

#include "app/StartupCard.h"
#include "document/core/Mapping.h"

#include <QDir>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

TEST(StartupCard, TheFirstArgumentThatIsNoOptionNamesTheCard)
{
    const QString here = QDir::currentPath();
    struct Case {
        QStringList arguments;
        QString expected;
    };
    // The program name, options and empty arguments are skipped, and the first remaining argument
    // wins. A relative name is made absolute against the current folder, ".." is resolved, and a
    // file URL becomes its decoded local path. Options alone give an empty result.
    const Case cases[] = {
        {{QStringLiteral("kartensetzer")}, QString()},
        {{QStringLiteral("kartensetzer"), QStringLiteral("karte.vis")}, here + QStringLiteral("/karte.vis")},
        {{QStringLiteral("kartensetzer"), QStringLiteral("/daten/Karten/Müller & Söhne.vis"), QStringLiteral("/b.vis")},
         QStringLiteral("/daten/Karten/Müller & Söhne.vis")},
        {{QStringLiteral("kartensetzer"), QStringLiteral("-x"), QString(), QStringLiteral("/a/../b/karte.vis")},
         QStringLiteral("/b/karte.vis")},
        {{QStringLiteral("kartensetzer"), QStringLiteral("file:///home/anna/K%C3%A4rtchen%20neu.vis")},
         QStringLiteral("/home/anna/Kärtchen neu.vis")},
        {{QStringLiteral("kartensetzer"), QStringLiteral("--irgendwas")}, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        EXPECT_EQ(CardFileArgument(c.arguments), c.expected);
    }
}

class StartupCardWindow : public MainWindowTest {
protected:
    // Shows the window as the program does and lets the start-up run its course: until it has
    // done what the test waits for, and then longer than the chooser's 100 ms after the first
    // activation.
    void Start(const QString &card, const std::function<bool()> &done)
    {
        // The card is handed over before the window is shown and activated, since the start-up
        // follows the first activation.
        w->OpenCardAtStart(card);
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor(done, 3000));
        // 300 ms is longer than the chooser's 100 ms. After that, the timer named Timer2 must have
        // stopped, so nothing of the start-up is still pending.
        QTest::qWait(300);
        EXPECT_FALSE(Control<QTimer>(w.get(), "Timer2")->isActive());
    }
};

TEST_F(StartupCardWindow, ANamedCardIsOpenedInTheEditorAndNoChooserComesUp)
{
    // 85.0 differs from the default, so the check on EttType.Br below proves that the file's
    // contents were loaded rather than a fresh document.
    const QString card = WriteCardFile(ProgFile("Meine Karte.vis"), [](CardDocument &c) {
        c.EttType.Br = 85.0;
        c.Obj(1).Kind = KindFigure;
    });
    // No dialog is scripted here, so shown must stay empty: no chooser and no message box may
    // appear.
    ScriptedModal nothingModal;
    Start(card, [&] { return w->Document().CurFileName == card; });
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Kartensetzer - Meine Karte.vis"));
    EXPECT_EQ(w->Document().CurFileName, card);
    EXPECT_EQ(w->Document().EttType.Br, 85.0);
    EXPECT_EQ(Tabs()->currentWidget(), static_cast<QWidget *>(Editor()));
    EXPECT_TRUE(nothingModal.shown.empty());
}

TEST_F(StartupCardWindow, ARefusedCardIsReportedAndThenTheChooserComesUpAsUsual)
{
    const QString notACard = ProgFile("brief.vis");
    ASSERT_TRUE(WriteWholeFile(notACard, QByteArray("Sehr geehrte Damen und Herren, anbei die Karte.")));
    ScriptedModal modal;
    // The script expects the error message first and then the TneuForm chooser, which is
    // cancelled. pending reaching 0 means both appeared, in that order.
    modal.message(QStringLiteral("Die Datei ist keine gültige Visitenkarten-Datei!"),
                  QStringLiteral("Fehler: Falsches Dateiformat"), QMessageBox::Critical, QMessageBox::Ok,
                  QMessageBox::Ok)
        .form(QStringLiteral("TneuForm"), [](QDialog *f) {
            Control<QPushButton>(f, "AbbrechenBtn")->click();
            return f->result();
        });
    Start(notACard, [&] { return modal.pending() == 0; });
    EXPECT_EQ(modal.pending(), 0);
    // After the cancelled chooser, the window holds an unnamed document with the default EttType,
    // on the first tab.
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Kartensetzer - NONAME01"));
    EXPECT_EQ(Tabs()->currentIndex(), 0);
    EXPECT_EQ(w->Document().EttType, DefaultEttType());
}

} // namespace
