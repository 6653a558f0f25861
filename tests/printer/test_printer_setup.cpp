// "Drucker einrichten" on real CUPS queues of the test's own: the dialog lists every installed
// printer with its state, its paper and orientation and the driver options reach the program's
// printer on OK only, nothing is printed, and without any printer a message says so; Ctrl+E in
// the shown main window opens it.
#include "../app/MainWindowFixture.h"
#include "../print/PrintTestUtil.h"
#include "PrivateCups.h"

#include "print/ui/PrinterSettings.h"
#include "print/ui/TPrinterPropertiesForm.h"
#include "print/ui/TPrinterSetupForm.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPrinterInfo>
#include <QPushButton>
#include <QPrintDialog>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include <ostream>

// How a failing check shows a printer's set-up.
static void PrintTo(const PrinterSettings &s, std::ostream *os)
{
    *os << s.printerName.toStdString() << ", " << s.pageSize.name().toStdString()
        << (s.orientation == QPageLayout::Landscape ? " quer" : " hoch") << ", " << s.resolution << " dpi, duplex "
        << int(s.duplex) << ", colour " << int(s.colorMode);
}

namespace {

// The entry of combo whose text starts with prefix (-1: none).
int EntryStartingWith(const QComboBox *combo, const QString &prefix)
{
    // Returns the first match in index order; a prefix is enough because the tests name only the
    // start of an entry. With no match the result is -1, and passing that to setCurrentIndex
    // leaves the combo with no entry chosen, so the checks that follow fail instead of quietly
    // using another paper.
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i).startsWith(prefix)) return i;
    return -1;
}

// Finds a row by the queue name stored as UserRole data in the name column, not by the shown text,
// because the default printer's shown name carries " (Standarddrucker)". A miss is a non-fatal
// failure plus nullptr, so each caller must cope with null.
QTreeWidgetItem *PrinterRow(QDialog *form, const QString &queue)
{
    auto *list = Control<QTreeWidget>(form, "PrinterList");
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = list->topLevelItem(i);
        if (row->data(TPrinterSetupForm::NameColumn, Qt::UserRole).toString() == queue) return row;
    }
    ADD_FAILURE() << "no row for " << queue.toStdString();
    return nullptr;
}

// The print server's own queue plus two more: the default printer in the office and a stopped
// one in the store room. The program's printer prints on the server's queue at 600 dpi, A4.
class PrinterSetupTest : public PrintTabTest {
protected:
    // Skips before touching the server. The extra queues are added only when missing, since
    // earlier tests may have left them in place and NoQueues removes them. The default printer and
    // the stopped state are set again every time because a test may have changed them.
    void SetUp() override
    {
        if (!server->Ok()) GTEST_SKIP() << "No real printer for this test: " << server->Failure().toStdString();
        office = server->Queue() + QStringLiteral("_buero");
        store = server->Queue() + QStringLiteral("_lager");
        const QStringList queues = server->Queues();
        if (!queues.contains(office)) {
            ASSERT_TRUE(server->AddQueue(office, QStringLiteral("Drucker im Büro"), QStringLiteral("Raum 2")));
        }
        if (!queues.contains(store)) {
            ASSERT_TRUE(server->AddQueue(store, QStringLiteral("Drucker im Lager"), QStringLiteral("Keller")));
        }
        // lpadmin -d makes the office queue the CUPS default; cupsdisable stops the store queue so
        // that it is listed as "Angehalten".
        server->Tool(QStringLiteral("lpadmin"), {QStringLiteral("-d"), office});
        server->Tool(QStringLiteral("cupsdisable"), {store});
        // Empties the output folder before the test, so ExpectNothingPrinted sees only files this
        // test produced.
        server->ClearOutput();
        PrintTabTest::SetUp();
        MakeProgramPrinter();
    }
    // Puts the program's printer back on the server's own queue at 600 dpi, A4 portrait. Each case
    // of the OK-only test calls it again, because an accepted case leaves the printer on another
    // queue and paper.
    void MakeProgramPrinter()
    {
        printer = std::make_unique<QPrinter>(QPrinterInfo::printerInfo(server->Queue()), QPrinter::HighResolution);
        ASSERT_EQ(printer->printerName(), server->Queue());
        printer->setResolution(600);
        printer->setPageSize(QPageSize(QPageSize::A4));
        printer->setPageOrientation(QPageLayout::Portrait);
    }
    // Nothing printed means all three hold: no job is waiting in CUPS, the queue's output folder
    // has no file, and the program's printer is idle.
    void ExpectNothingPrinted()
    {
        EXPECT_FALSE(server->JobsQueued());
        EXPECT_TRUE(QDir(server->OutputFolder()).entryList(QDir::Files).isEmpty());
        EXPECT_EQ(printer->printerState(), QPrinter::Idle);
    }

    PrivateCups *server = &PrintServer();
    QString office;
    QString store;
};

TEST_F(PrinterSetupTest, ListsEveryInstalledPrinterWithItsStateAndTheProgramsPrinterChosen)
{
    MakeTab();
    // The settings before the dialog are kept so that the final check can prove Cancel changed
    // nothing.
    const PrinterSettings before = ReadPrinterSettings(*printer);
    ScriptedModal modal;
    modal.form(QStringLiteral("TPrinterSetupForm"), [&](QDialog *d) {
        auto *form = qobject_cast<TPrinterSetupForm *>(d);
        EXPECT_NE(form, nullptr);
        if (!form) return int(QDialog::Rejected);
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Drucker einrichten"));
        auto *list = Control<QTreeWidget>(d, "PrinterList");
        EXPECT_EQ(list->headerItem()->text(0), QStringLiteral("Name"));
        EXPECT_EQ(list->headerItem()->text(1), QStringLiteral("Status"));
        EXPECT_EQ(list->headerItem()->text(2), QStringLiteral("Standort"));
        EXPECT_EQ(list->headerItem()->text(3), QStringLiteral("Beschreibung"));
        // One row per installed queue; with the three queues of SetUp this is at least three.
        EXPECT_EQ(list->topLevelItemCount(), server->Queues().size());
        struct Row {
            QString queue, name, status, location, description;
        };
        // Expected rows: only the default printer carries the suffix, the stopped queue reads
        // "Angehalten", and the server's own queue, added without location or description, shows
        // an empty location and its queue name as description.
        const Row rows[] = {
            {office, office + QStringLiteral(" (Standarddrucker)"), QStringLiteral("Bereit"), QStringLiteral("Raum 2"),
             QStringLiteral("Drucker im Büro")},
            {store, store, QStringLiteral("Angehalten"), QStringLiteral("Keller"), QStringLiteral("Drucker im Lager")},
            {server->Queue(), server->Queue(), QStringLiteral("Bereit"), QString(), server->Queue()},
        };
        for (const Row &r : rows) {
            const QTreeWidgetItem *row = PrinterRow(form, r.queue);
            if (!row) continue;
            EXPECT_EQ(row->text(0).toStdString(), r.name.toStdString());
            EXPECT_EQ(row->text(1).toStdString(), r.status.toStdString()) << r.queue.toStdString();
            EXPECT_EQ(row->text(2).toStdString(), r.location.toStdString()) << r.queue.toStdString();
            EXPECT_EQ(row->text(3).toStdString(), r.description.toStdString()) << r.queue.toStdString();
        }
        // The preselected row is the program's printer, not the CUPS default printer.
        EXPECT_EQ(list->currentItem(), PrinterRow(form, server->Queue())) << "the printer the program prints on";

        // The paper list is the printer's own, the program's paper chosen.
        auto *paper = Control<QComboBox>(d, "PaperSizeCombo");
        // The paper list mirrors exactly what the driver reports for the queue, so its length must
        // match.
        const QList<QPageSize> offered = QPrinterInfo::printerInfo(server->Queue()).supportedPageSizes();
        EXPECT_EQ(paper->count(), offered.size());
        EXPECT_EQ(paper->currentText(), QStringLiteral("A4 (210 × 297 mm)"));
        EXPECT_GE(EntryStartingWith(paper, QStringLiteral("US Letter (216 × 279 mm)")), 0);
        EXPECT_EQ(Control<QGroupBox>(d, "PaperGroup")->title(), QStringLiteral("Papier"));
        EXPECT_EQ(Control<QRadioButton>(d, "PortraitBtn")->text(), QStringLiteral("Hochformat"));
        EXPECT_EQ(Control<QRadioButton>(d, "LandscapeBtn")->text(), QStringLiteral("Querformat"));
        EXPECT_TRUE(Control<QRadioButton>(form, "PortraitBtn")->isChecked());
        EXPECT_FALSE(Control<QRadioButton>(form, "LandscapeBtn")->isChecked());
        EXPECT_EQ(Control<QPushButton>(d, "PropertiesBtn")->text(), QStringLiteral("Eigenschaften..."));
        EXPECT_EQ(Control<QPushButton>(d, "OkBtn")->text(), QStringLiteral("OK"));
        EXPECT_EQ(Control<QPushButton>(d, "CancelBtn")->text(), QStringLiteral("Abbrechen"));
        EXPECT_TRUE(Control<QPushButton>(form, "OkBtn")->isDefault());
        // Rejecting ends the script, so the checks below test that looking at the dialog alone
        // leaves the printer untouched.
        return int(QDialog::Rejected);
    });
    Control<QAction>(tab.get(), "PrintSetupBtn")->trigger();
    // No pending scripts means the set-up form really was shown and answered.
    EXPECT_EQ(modal.pending(), 0);
    EXPECT_EQ(ReadPrinterSettings(*printer), before);
    ExpectNothingPrinted();
}

TEST_F(PrinterSetupTest, PrinterPaperOrientationAndPropertiesReachTheProgramsPrinterOnOkOnly)
{
    struct Case {
        const char *name;
        int propertiesAnswer;
        int setUpAnswer;
    };
    // The three cases separate the two dialogs: the inner properties answer counts only when the
    // outer set-up is accepted.
    const Case cases[] = {
        {"OK in both", QDialog::Accepted, QDialog::Accepted},
        {"properties cancelled", QDialog::Rejected, QDialog::Accepted},
        {"set-up cancelled", QDialog::Accepted, QDialog::Rejected},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MakeProgramPrinter();
        MakeTab();
        const PrinterSettings before = ReadPrinterSettings(*printer);
        // The preview size under portrait A4 is the baseline; after an accepted landscape change
        // the preview must turn wider than it is tall.
        const QSize portraitPreview = Control<QWidget>(tab.get(), "VPaint")->size();
        ASSERT_LT(portraitPreview.width(), portraitPreview.height());
        ScriptedModal modal;
        // The set-up script picks the office queue, A5 and landscape, then clicks Properties,
        // which opens the nested properties form. That form's script runs and answers before this
        // one returns the set-up answer.
        modal.form(QStringLiteral("TPrinterSetupForm"), [&](QDialog *d) {
            auto *form = static_cast<TPrinterSetupForm *>(d);
            Control<QTreeWidget>(form, "PrinterList")->setCurrentItem(PrinterRow(form, office));
            auto *paper = Control<QComboBox>(d, "PaperSizeCombo");
            paper->setCurrentIndex(EntryStartingWith(paper, QStringLiteral("A5 (148 × 210 mm)")));
            Control<QRadioButton>(d, "LandscapeBtn")->click();
            Control<QPushButton>(d, "PropertiesBtn")->click();
            return c.setUpAnswer;
        });
        modal.form(QStringLiteral("TPrinterPropertiesForm"), [&](QDialog *d) {
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Druckereigenschaften"));
            EXPECT_EQ(Control<QLabel>(d, "PrinterNameLabel")->text(), office);
            EXPECT_EQ(Control<QLabel>(d, "ModelLabel")->text(), QPrinterInfo::printerInfo(office).makeAndModel());
            auto *resolution = Control<QComboBox>(d, "ResolutionCombo");
            QStringList offered;
            for (int i = 0; i < resolution->count(); ++i) offered << resolution->itemText(i);
            EXPECT_EQ(offered, QStringList({QStringLiteral("150 dpi"), QStringLiteral("300 dpi"), QStringLiteral("600 dpi"),
                                            QStringLiteral("1200 dpi"), QStringLiteral("2400 dpi")}));
            EXPECT_EQ(resolution->currentText(), QStringLiteral("600 dpi")) << "the program's resolution";
            // Index 1 is "300 dpi" in the list checked just above, so an accepted properties
            // dialog must yield 300.
            resolution->setCurrentIndex(1);
            auto *duplex = Control<QComboBox>(d, "DuplexCombo");
            EXPECT_EQ(duplex->currentText(), QStringLiteral("Einseitig"));
            // The duplex choice is disabled for this queue, which is why expected.duplex is never
            // changed below.
            EXPECT_FALSE(duplex->isEnabled()) << "the PDF printer prints one side only";
            auto *colour = Control<QComboBox>(d, "ColorModeCombo");
            EXPECT_EQ(colour->currentText(), QStringLiteral("Farbe"));
            colour->setCurrentIndex(colour->findText(QStringLiteral("Graustufen")));
            return c.propertiesAnswer;
        });
        Control<QAction>(tab.get(), "PrintSetupBtn")->trigger();
        EXPECT_EQ(modal.pending(), 0);

        // Expected settings start from before. Set-up cancelled keeps everything. Set-up accepted
        // with properties cancelled changes printer, paper and orientation but keeps 600 dpi and
        // colour. Both accepted also gives 300 dpi and grayscale.
        PrinterSettings expected = before;
        if (c.setUpAnswer == QDialog::Accepted) {
            expected.printerName = office;
            expected.pageSize = QPageSize(QPageSize::A5);
            expected.orientation = QPageLayout::Landscape;
            if (c.propertiesAnswer == QDialog::Accepted) {
                expected.resolution = 300;
                expected.colorMode = QPrinter::GrayScale;
            }
        }
        const PrinterSettings after = ReadPrinterSettings(*printer);
        EXPECT_EQ(after.printerName.toStdString(), expected.printerName.toStdString());
        // isEquivalentTo compares the paper dimensions, so a size that is named differently but is
        // still A5 passes.
        EXPECT_TRUE(after.pageSize.isEquivalentTo(expected.pageSize)) << after.pageSize.name().toStdString();
        EXPECT_EQ(after.orientation, expected.orientation);
        EXPECT_EQ(after.resolution, expected.resolution);
        EXPECT_EQ(after.colorMode, expected.colorMode);
        EXPECT_EQ(after.duplex, expected.duplex);
        EXPECT_EQ(printer->outputFormat(), QPrinter::NativeFormat);
        // The preview shows the sheet as the printer now has it.
        const QSize preview = Control<QWidget>(tab.get(), "VPaint")->size();
        if (c.setUpAnswer == QDialog::Accepted)
            EXPECT_GT(preview.width(), preview.height());
        else
            EXPECT_EQ(preview, portraitPreview);
        ExpectNothingPrinted();
        tab.reset();
    }
}

// A printer with no queue that writes PDF into a file; the set-up must turn it into a native
// printer on the chosen queue.
TEST_F(PrinterSetupTest, AProgramPrinterThatWroteIntoAFileNowPrintsOnTheChosenPrinter)
{
    // When the program started without any printer, its printer writes PDF into no file.
    printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(dir.filePath(QStringLiteral("bogen.pdf")));
    MakeTab();
    ScriptedModal modal;
    modal.form(QStringLiteral("TPrinterSetupForm"), [&](QDialog *d) {
        auto *form = static_cast<TPrinterSetupForm *>(d);
        // With no queue of its own, the program's printer has no row, so the CUPS default (the
        // office queue) is preselected.
        EXPECT_EQ(Control<QTreeWidget>(form, "PrinterList")->currentItem(), PrinterRow(form, office)) << "the default printer";
        return int(QDialog::Accepted);
    });
    Control<QAction>(tab.get(), "PrintSetupBtn")->trigger();
    EXPECT_EQ(printer->printerName().toStdString(), office.toStdString());
    EXPECT_EQ(printer->outputFormat(), QPrinter::NativeFormat);
    // Switching to the native format must also clear the file name, and the check below proves the
    // PDF file was never written.
    EXPECT_EQ(printer->outputFileName().toStdString(), "");
    ExpectNothingPrinted();
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("bogen.pdf"))));
}

// Removes every queue of the print server and sets the server's own up again afterwards (the
// fixture sets up the others before each test).
class NoQueues {
public:
    // Removes every queue, including the server's own, for as long as the object lives.
    explicit NoQueues(PrivateCups &server) : server_(server)
    {
        for (const QString &q : server_.Queues()) server_.RemoveQueue(q);
    }
    // Only the server's own queue is restored; the office and store queues come back when the next
    // test's SetUp finds them missing.
    ~NoQueues() { server_.AddQueue(server_.Queue()); }
    // Copying is forbidden so that the destructor re-adds the queue exactly once.
    NoQueues(const NoQueues &) = delete;
    NoQueues &operator=(const NoQueues &) = delete;

private:
    PrivateCups &server_;
};

TEST_F(PrinterSetupTest, WithoutAnyPrinterAMessagePointsToThePdfExport)
{
    MakeTab();
    // The settings are read before the queues go, so the comparison at the end shows the message
    // path leaves the printer as it was.
    const PrinterSettings before = ReadPrinterSettings(*printer);
    const NoQueues none(*server);
    ASSERT_TRUE(QPrinterInfo::availablePrinterNames().isEmpty());
    ScriptedModal modal;
    // The message script checks text, title, icon and buttons and answers Ok; a differing text
    // would leave the script pending.
    modal.message(QStringLiteral("Es ist kein Drucker eingerichtet. Sie können die Bögen mit \"Als PDF speichern...\" "
                                 "als PDF-Datei ausgeben."),
                  QStringLiteral("Drucker einrichten"), QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok);
    Control<QAction>(tab.get(), "PrintSetupBtn")->trigger();
    EXPECT_EQ(ReadPrinterSettings(*printer), before);
}

// The shown main window on the print server's queue as the default printer.
class PrinterSetupWindow : public MainWindowTest {
protected:
    void SetUp() override
    {
        if (!server->Ok()) GTEST_SKIP() << "No real printer for this test: " << server->Failure().toStdString();
        // The server's queue is made the default before the main window is built, so the window's
        // printer starts on it, as the first check of the test asserts.
        server->Tool(QStringLiteral("lpadmin"), {QStringLiteral("-d"), server->Queue()});
        server->ClearOutput();
        MainWindowTest::SetUp();
        // The window is shown and waited on until exposed, so real key events can be delivered to
        // it.
        w->MarkStartupDone(); // no card type chooser
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    }
    PrivateCups *server = &PrintServer();
};

TEST_F(PrinterSetupWindow, CtrlEOpensTheProgramsOwnSetUpAndPrintsNothing)
{
    ASSERT_EQ(w->Printer().printerName(), server->Queue());
    ScriptedModal modal;
    // Starts as true so the final check also fails when the set-up form never appears. Inside the
    // script it is recomputed as whether any top-level QPrintDialog is open at that moment.
    bool printDialogSeen = true;
    modal.form(QStringLiteral("TPrinterSetupForm"), [&](QDialog *d) {
        EXPECT_TRUE(d->isVisible());
        printDialogSeen = false;
        for (QWidget *top : QApplication::topLevelWidgets()) printDialogSeen |= qobject_cast<QPrintDialog *>(top) != nullptr;
        auto *paper = Control<QComboBox>(d, "PaperSizeCombo");
        paper->setCurrentIndex(EntryStartingWith(paper, QStringLiteral("A5 (148 × 210 mm)")));
        return int(QDialog::Accepted);
    });
    QWindow *window = w->windowHandle();
    const QWidget *statusLine = Control<QWidget>(w.get(), "StatusLine");
    // Clicking the status line first puts the focus inside the main window, so the Ctrl+E
    // keystroke reaches its shortcut.
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, statusLine->mapTo(w.get(), statusLine->rect().center()));
    QTest::keyClick(window, Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(modal.pending(), 0) << "Ctrl+E showed the set-up";
    EXPECT_FALSE(printDialogSeen);
    // The A5 choice reached the window's printer, yet the checks that follow find no job and no
    // output file.
    EXPECT_TRUE(w->Printer().pageLayout().pageSize().isEquivalentTo(QPageSize(QPageSize::A5)));
    EXPECT_EQ(w->Printer().printerState(), QPrinter::Idle);
    EXPECT_FALSE(server->JobsQueued());
    EXPECT_TRUE(QDir(server->OutputFolder()).entryList(QDir::Files).isEmpty());
}

} // namespace
