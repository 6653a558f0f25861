// "Drucken" on a PDF printer of 600 dpi with a printable area inside the paper: every card where
// the printing arithmetic puts it, page breaks only between sheets, cutting lines on request;
// a run with the current address draws what a per-card DrawVCart draws; printers that refuse or
// fail, the message about unequal resolutions, and the state after a run.
#include "PrintedRuns.h"

#include "picture/ImageFiles.h"

#include <QAction>
#include <QSignalSpy>
#include <QSpinBox>

namespace {

// Fixture that sends the inherited printer into a PDF file in the test folder, so that a run's
// output can be read back and measured.
class PrintRunTest : public PrintTabTest {
protected:
    // A PDF printer like a real one: 600 dpi, the origin at the corner of its printable area.
    void UsePdfPrinter(const QString &name)
    {
        // Kept so that the tests can read the run back after printing.
        pdf = dir.filePath(name);
        printer->setOutputFileName(pdf);
        // Without full page the painter's origin is the printable area's corner, not the paper's,
        // which is why the checks are given PrintableCorner() as the offset of every card.
        printer->setFullPage(false);
    }
    // The printable area's corner in page pixels at 600 dpi.
    QPointF PrintableCorner() const { return printer->pageLayout().paintRect(QPageLayout::Point).topLeft() * 600 / 72; }

    // Empty until UsePdfPrinter is called.
    QString pdf;
};

TEST_F(PrintRunTest, EveryCardLandsWhereTheFormulaPutsIt)
{
    // Each case sets up its own format, marked document, tab and printer, so no case inherits the
    // previous one's fields.
    for (const PrintedRunCase &c : kPrintedRunCases) {
        UseFormat(CaseFormat(c));
        MarkCardCorners(doc);
        MakeTab();
        UsePdfPrinter(QStringLiteral("lauf.pdf"));
        SetUpCase(*tab, *printer, c);
        // All cases write the same file name, so removing it first makes sure the check reads this
        // case's output and not the previous case's file.
        QFile::remove(pdf);
        // No dialog is scripted, because a run that succeeds is not expected to show any.
        ScriptedModal nothingModal;
        Control<QAction>(tab.get(), "PrintBtn")->trigger();
        EXPECT_EQ(printer->docName(), QStringLiteral("Kartensetzer Visitenkarte"));
        // 600 is the printer's resolution; the corner shifts every expected card by the printable
        // area's offset.
        CheckPrintedRun(pdf, c, PrintableCorner(), 600);
    }
}

TEST_F(PrintRunTest, CurrentAddressRunDrawsWhatTheRendererDrawsPerCard)
{
    // The first-name text is filled from this address, so the reference drawing below must be
    // given the same object through context.address.
    address = std::make_unique<AddressFields>();
    address->values[1] = QStringLiteral("Erika");
    Tobs &text = PlaceFirstNameText(doc, 14);
    text.Outline = true;
    text.Color2 = 0x00A000;
    // A picture on the card as well, so that the comparison also covers image drawing and not only
    // text.
    Tobs &picture = doc.Obj(4);
    picture.Kind = KindImage;
    picture.x1 = doc.CardW / 3 + doc.CardW / 6;
    picture.y1 = doc.CardH / 3 + doc.CardH / 12;
    picture.x2 = doc.CardW / 8;
    picture.y2 = doc.CardH / 8;
    QImage pattern(40, 30, QImage::Format_RGB32);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) pattern.setPixel(x, y, RgbOf(PatternColour(x, y)));
    ImageToDib(pattern, picture.Dib());
    MakeTab();
    UsePdfPrinter(QStringLiteral("programm.pdf"));
    // With 7 positions used and 5 copies the run fills positions 7 to 11, the same ones the
    // reference loop walks.
    Control<QSpinBox>(tab.get(), "UsedED")->setValue(7);
    Control<QSpinBox>(tab.get(), "KopiesED")->setValue(5);
    // The reference subtracts the first two values from RL and RO and uses the last two as the
    // percentage of an inch, e.g. 101 gives 101 * 25.39995 / 100 ≈ 25.654 mm per 600 pixels
    // across.
    Control<TKalForm>(tab.get(), "TKalForm")->SetValues(Calibration{1, 2, 101, 99});
    {
        ScriptedModal nothingModal;
        tab->PrintClick();
    }

    // The same run, drawn here step by step as printing is described.
    QPrinter reference(QPrinter::HighResolution);
    SetUpPreviewPrinter(reference, dir.filePath(QStringLiteral("schritte.pdf")), 600, QPageSize(QPageSize::A4));
    reference.setFullPage(false);
    {
        const TEttType &t = doc.EttType;
        const double mmX = 101 * 25.39995 / 100;
        const double mmY = 99 * 25.39995 / 100;
        QPainter painter(&reference);
        RenderContext context;
        context.mapping = CardMapping::Device(600, mmX, mmY);
        context.address = address.get();
        // One card per position: i runs from the 7 used positions to 7 + 5 - 1 = 11.
        for (int i = 7; i <= 11; ++i) {
            // A new sheet starts when i crosses a multiple of ten; here that is only at i = 10, so
            // 7 to 9 fill page one and 10 and 11 page two. The i != 7 guard keeps a run that
            // starts on a multiple of ten from beginning with an empty page.
            if (i / 10 != (i - 1) / 10 && i != 7) reference.newPage();
            // Two columns and five rows per sheet, e.g. i = 7 is column 1, row 3, and i = 10 is
            // column 0, row 0.
            const int column = i % 2;
            const int row = i / 2 % 5;
            // Millimetres become pixels through the calibrated inch: (RL - 1) / mmX * 600 for the
            // margin, plus one horizontal pitch per column; truncation, not rounding, as in the
            // formula being checked.
            const int x = int(std::trunc((t.RL - 1) / mmX * 600 + t.AH / mmX * 600 * column));
            const int y = int(std::trunc((t.RO - 2) / mmY * 600 + t.AV / mmY * 600 * row));
            const int w = int(std::trunc(t.Br / mmX * 600));
            const int h = int(std::trunc(t.Ho / mmY * 600));
            DrawVCart(doc, painter, w, h, w - x, h - y, 600 / 20000.0, false, context);
        }
        // Ending the painter finishes the PDF before its pages are read.
        painter.end();
    }
    // Both files must have exactly the two sheets worked out above before their pages are
    // compared.
    ASSERT_EQ(PdfPageCount(pdf), 2);
    ASSERT_EQ(PdfPageCount(reference.outputFileName()), 2);
    for (int page = 1; page <= 2; ++page) {
        const QImage printed = PdfPageGrey(pdf, page);
        EXPECT_TRUE(SameImage(printed, PdfPageGrey(reference.outputFileName(), page))) << "page " << page;
        // A grey level below 250 somewhere on the page shows that the two pages are not equal
        // merely because both are blank.
        EXPECT_FALSE(GreyBox(printed, printed.rect(), 0, 250).isNull()) << "page " << page << " shows cards";
    }
}

// A printer that refuses every new page.
class PageRefusingPrinter : public QPrinter {
public:
    using QPrinter::QPrinter;
    // Refuses every call and counts them, so a test can tell whether a run reached a second sheet.
    bool newPage() override
    {
        ++pagesAsked;
        return false;
    }
    int pagesAsked = 0;
};

// Each case builds a fresh tab around a fresh refusing printer and expects one critical message
// and one repaint signal.
TEST_F(PrintRunTest, RefusingPrintersAreReported)
{
    struct Case {
        const char *name;
        bool midRun;
        const char *message;
    };
    // A file in folders that do not exist fails before any page; a writable file with 15 copies
    // needs a second sheet, and the refused newPage ends the run there.
    const Case cases[] = {
        {"output cannot be written", false, " hat den Druckauftrag nicht angenommen. Es wurde nichts gedruckt."},
        {"second sheet refused", true, " hat den Druckauftrag abgebrochen. Die Karten wurden nicht vollständig gedruckt."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto *refusing = new PageRefusingPrinter(QPrinter::HighResolution);
        // The fixture owns the printer from here on; refusing is only kept to read pagesAsked.
        printer.reset(refusing);
        const QString target = c.midRun ? dir.filePath(QStringLiteral("teil.pdf"))
                                        : dir.filePath(QStringLiteral("fehlt/ordner/nie.pdf"));
        SetUpPreviewPrinter(*printer, target, 600, QPageSize(QPageSize::A4));
        MakeTab();
        Control<QSpinBox>(tab.get(), "KopiesED")->setValue(15);
        Control<TKalForm>(tab.get(), "TKalForm")->SetValues(Calibration{0, 0, 102, 98});
        QSignalSpy printed(tab.get(), &PrintTab::runPrinted);
        {
            ScriptedModal modal;
            // Every message must be a critical "Fehler" that begins with "Der Drucker" and ends
            // with the case's sentence.
            modal.anyMessage([&](const MessageRequest &m) {
                EXPECT_EQ(m.caption, QStringLiteral("Fehler"));
                EXPECT_EQ(m.icon, QMessageBox::Critical);
                EXPECT_TRUE(m.text.startsWith(QStringLiteral("Der Drucker"))) << m.text.toStdString();
                EXPECT_TRUE(m.text.endsWith(QString::fromUtf8(c.message))) << m.text.toStdString();
                return QMessageBox::Ok;
            });
            tab->PrintClick();
        }
        if (c.midRun) {
            EXPECT_EQ(refusing->pagesAsked, 1) << "the run stops at the refused page";
        } else {
            EXPECT_EQ(refusing->pagesAsked, 0);
            EXPECT_FALSE(QFileInfo::exists(target));
        }
        EXPECT_EQ(printed.count(), 1) << "the editor view is repainted";
        // The tab is dropped before the loop replaces the printer it was made with.
        tab.reset();
    }
}

TEST_F(PrintRunTest, UnequalResolutionsAreReportedAndTheRunIsPrintedAnyway)
{
    // A printer whose resolution is reported as unequal, expected to produce the same information
    // message once for the preview and once for the run.
    printer = std::make_unique<UnevenPrinter>(QPrinter::HighResolution);
    SetUpPreviewPrinter(*printer, dir.filePath(QStringLiteral("uneben.pdf")), 600, QPageSize(QPageSize::A4));
    const QString text = QStringLiteral("Diese Meldung dürfte nie erscheinen. Das Programm kann mit diesem Drucker "
                                        "wahrscheinlich nicht korrekt drucken.");
    ScriptedModal modal;
    // The preview reports this printer once; the run reports it again and prints.
    for (int i = 0; i < 2; ++i)
        modal.message(text, QStringLiteral("Fehler"), QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok);
    MakeTab();
    // Letting events run lets the tab show the first message before the count is checked.
    QCoreApplication::processEvents();
    ASSERT_EQ(modal.messages.size(), 1u);
    // 12 copies need two sheets, so the run is expected to print two pages despite the message.
    Control<QSpinBox>(tab.get(), "KopiesED")->setValue(12);
    tab->PrintClick();
    EXPECT_EQ(modal.messages.size(), 2u);
    EXPECT_EQ(PdfPageCount(printer->outputFileName()), 2);
}

TEST_F(PrintRunTest, EditorViewIsTheSameBeforeAndAfterARun)
{
    MakeTab();
    UsePdfPrinter(QStringLiteral("ansicht.pdf"));
    // A non-default calibration and zoom, so that any mapping the run leaves behind would change
    // the view.
    Control<TKalForm>(tab.get(), "TKalForm")->SetValues(Calibration{3, 3, 104, 96});
    doc.Zoom = 1.5;
    // Draws the editor's screen view straight from the document, so the two calls compare what the
    // document looks like before and after printing.
    auto editorView = [&] {
        const QSize size = doc.PasteboardPixels();
        QImage view(size, QImage::Format_RGB32);
        view.fill(Qt::white);
        QPainter painter(&view);
        RenderContext context;
        context.mapping = CardMapping::Screen(doc.Zoom, doc.ScreenDiv);
        DrawVCart(doc, painter, size.width(), size.height(), 0, 0, doc.Zoom / doc.ScreenDiv, true, context);
        return view;
    };
    const QImage before = editorView();
    QSignalSpy printed(tab.get(), &PrintTab::runPrinted);
    {
        ScriptedModal nothingModal;
        tab->PrintClick();
    }
    EXPECT_EQ(printed.count(), 1);
    EXPECT_TRUE(SameImage(editorView(), before));
    // The default of 10 copies fits on a single sheet.
    EXPECT_EQ(PdfPageCount(pdf), 1);
}

} // namespace
