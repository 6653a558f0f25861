// "Beidseitig" on the print tab: its choices, the hint for a card without a back, the pages of
// the printer and of "Als PDF speichern..." in the turn's order, the manual turn's two jobs
// with the hint in between, and the preview of either side of the sheet.
#include "PdfPages.h"
#include "PrintTestUtil.h"

#include "print/core/TwoSided.h"

#include <QComboBox>
#include <QFileInfo>

namespace {

class TwoSidedTabTest : public PrintTabTest {
protected:
    // A back that is blue all over (beyond the card's edges, so the card's clip draws them).
    void AddBack()
    {
        const int cardW = doc.CardW / 3;
        const int cardH = doc.CardH / 3;
        Tobs &o = doc.Face(CardSide::Back).Obj(1);
        o.Kind = KindFigure;
        o.Shape = ShapeRectangle;
        o.FillMode = 0;
        o.LineWidth = 0;
        o.Color = o.Color2 = 0xFF0000;
        o.x1 = cardW - cardW / 10;
        o.y1 = cardH - cardH / 10;
        o.x2 = cardW + cardW / 5;
        o.y2 = cardH + cardH / 5;
    }
    void ChooseTurn(TurnMode mode) { Control<QComboBox>(tab.get(), "BeidseitigCombo")->setCurrentIndex(int(mode)); }
    QString SaveThroughTab(const QString &name, ScriptedModal &modal)
    {
        const QString file = dir.filePath(name);
        modal.saveFile([&](FileRequest &) { return file; });
        Control<QPushButton>(tab.get(), "PdfBtn")->click();
        return file;
    }
    // The centre of the back of position (column, row) on an A4 sheet turned on the long edge,
    // in pixels of `dpi`.
    QPoint BackCentre(int column, int row, int dpi) const
    {
        const QRectF behind = BehindMm(PositionRectMm(doc.EttType, column, row), QSizeF(210, 297), SheetMirror::LeftRight);
        return (behind.center() / 25.39995 * dpi).toPoint();
    }
};

} // namespace

TEST_F(TwoSidedTabTest, ChoicesAndThePreviewsSideChoice)
{
    MakeTab();
    auto *turn = Control<QComboBox>(tab.get(), "BeidseitigCombo");
    ASSERT_NE(turn, nullptr);
    QStringList items;
    for (int i = 0; i < turn->count(); ++i) items << turn->itemText(i);
    EXPECT_EQ(items, (QStringList{"Aus", "Lange Kante", "Kurze Kante", "Manuell"}));
    EXPECT_EQ(turn->currentIndex(), 0);
    auto *side = Control<QComboBox>(tab.get(), "PreviewSideCombo");
    ASSERT_NE(side, nullptr);
    EXPECT_FALSE(side->isEnabled()) << "a one-sided run has no back to show";
    ChooseTurn(TurnMode::ShortEdge);
    EXPECT_TRUE(side->isEnabled());
    EXPECT_EQ(tab->CurrentRun().turn, TurnMode::ShortEdge);
}

TEST_F(TwoSidedTabTest, PrinterAndPdfPutTheBackOfEverySheetAfterItsFront)
{
    AddBack();
    MakeTab();
    Control<QSpinBox>(tab.get(), "UsedED")->setValue(1);
    Control<QSpinBox>(tab.get(), "KopiesED")->setValue(12); // positions 1 .. 12: two sheets
    ChooseTurn(TurnMode::LongEdge);
    QString pdf;
    {
        ScriptedModal modal;
        pdf = SaveThroughTab(QStringLiteral("bogen.pdf"), modal);
    }
    const QString printed = dir.filePath(QStringLiteral("drucker.pdf"));
    printer->setOutputFileName(printed);
    {
        ScriptedModal nothingModal;
        tab->PrintClick();
    }
    EXPECT_EQ(printer->duplex(), QPrinter::DuplexNone) << "the set-up stays as it was";
    ASSERT_EQ(PdfPageCount(pdf), 4);
    ASSERT_EQ(PdfPageCount(printed), 4);
    for (int page = 1; page <= 4; ++page) {
        const QImage fromPdf = PdfPageGrey(pdf, page);
        const QImage fromPrinter = PdfPageGrey(printed, page);
        // Backs are blue all over, fronts only in their corner: the back pages are those with
        // blue at the centre of every card's back, and there the printer's job and the PDF
        // put each back within a pixel of each other.
        const bool back = page % 2 == 0;
        const int first = page <= 2 ? 1 : 10;
        const int last = page <= 2 ? 9 : 12;
        for (int index = first; index <= last; ++index) {
            const int column = index % 2;
            const int row = (index % 10) / 2;
            const QPoint centre = BackCentre(column, row, 600);
            const int grey = fromPdf.pixelColor(centre).value();
            if (!back) {
                EXPECT_GT(grey, kGreyBlue + 10) << "page " << page << " card " << index;
                continue;
            }
            EXPECT_NEAR(grey, kGreyBlue, 2) << "page " << page << " card " << index;
            const QRect window = QRect(centre, QSize(1, 1)).adjusted(-1300, -800, 1300, 800);
            const QRect inPdf = GreyBox(fromPdf, window, kGreyBlue - 4, kGreyBlue + 4);
            const QRect inPrinter = GreyBox(fromPrinter, window, kGreyBlue - 4, kGreyBlue + 4);
            EXPECT_LE((inPdf.topLeft() - inPrinter.topLeft()).manhattanLength(), 1) << "page " << page << " card " << index;
            EXPECT_LE((inPdf.bottomRight() - inPrinter.bottomRight()).manhattanLength(), 1) << "page " << page << " card " << index;
        }
    }
}

TEST_F(TwoSidedTabTest, ManualTurnPrintsTheFrontsThenAsksForTheStackThenTheBacks)
{
    AddBack();
    MakeTab();
    Control<QSpinBox>(tab.get(), "KopiesED")->setValue(12);
    ChooseTurn(TurnMode::Manual);
    const QString fronts = dir.filePath(QStringLiteral("vorne.pdf"));
    const QString backs = dir.filePath(QStringLiteral("hinten.pdf"));
    printer->setOutputFileName(fronts);
    {
        ScriptedModal modal;
        modal.anyMessage([&](const MessageRequest &m) {
            EXPECT_TRUE(m.text.startsWith(ManualTurnHint())) << m.text.toStdString();
            EXPECT_EQ(m.buttons, QMessageBox::Ok | QMessageBox::Cancel);
            // The fronts' job has ended when the user is asked to put the stack back in.
            EXPECT_EQ(PdfPageCount(fronts), 2);
            printer->setOutputFileName(backs);
            return QMessageBox::Ok;
        });
        tab->PrintClick();
    }
    ASSERT_EQ(PdfPageCount(backs), 2);
    for (int page = 1; page <= 2; ++page) {
        EXPECT_GT(PdfPageGrey(fronts, page).pixelColor(BackCentre(0, 0, 600)).value(), kGreyBlue + 10) << page;
        EXPECT_NEAR(PdfPageGrey(backs, page).pixelColor(BackCentre(0, 0, 600)).value(), kGreyBlue, 2) << page;
    }
    // Cancelled at the hint: no backs.
    QFile::remove(backs);
    printer->setOutputFileName(fronts);
    {
        ScriptedModal modal;
        modal.anyMessage([&](const MessageRequest &) {
            printer->setOutputFileName(backs);
            return QMessageBox::Cancel;
        });
        tab->PrintClick();
    }
    EXPECT_FALSE(QFileInfo::exists(backs));
}

TEST_F(TwoSidedTabTest, CardWithoutBackIsHintedAndPrintsEmptyBacksOrNothingWhenCancelled)
{
    MakeTab();
    ChooseTurn(TurnMode::LongEdge);
    for (QMessageBox::StandardButton answer : {QMessageBox::Cancel, QMessageBox::Ok}) {
        const QString pdf = dir.filePath(QStringLiteral("ohne.pdf"));
        ScriptedModal modal;
        modal.message(NoBackHint(), QStringLiteral("Beidseitig"), QMessageBox::Information,
                      QMessageBox::Ok | QMessageBox::Cancel, answer);
        if (answer == QMessageBox::Ok) modal.saveFile([&](FileRequest &) { return pdf; });
        Control<QPushButton>(tab.get(), "PdfBtn")->click();
        if (answer == QMessageBox::Cancel) {
            EXPECT_FALSE(QFileInfo::exists(pdf));
            continue;
        }
        ASSERT_EQ(PdfPageCount(pdf), 2);
        const QImage back = PdfPageGrey(pdf, 2);
        EXPECT_TRUE(GreyBox(back, back.rect(), 0, 250).isNull()) << "the back page stays empty";
    }
}

TEST_F(TwoSidedTabTest, PreviewShowsEitherSideOfTheSheet)
{
    AddBack();
    MakeTab();
    Control<QSpinBox>(tab.get(), "KopiesED")->setValue(3);
    ChooseTurn(TurnMode::LongEdge);
    const int dpi = tab->PreviewResolution();
    Control<QComboBox>(tab.get(), "PreviewSideCombo")->setCurrentIndex(1);
    QImage back = PaintPreview();
    if (back.isNull()) back = PaintPreview();
    ASSERT_FALSE(back.isNull());
    for (int index = 0; index < 4; ++index) {
        const QPoint centre = BackCentre(index % 2, index / 2, dpi);
        EXPECT_EQ(back.pixel(centre), index < 3 ? kCornerBlue : qRgb(255, 255, 255)) << index;
    }
    Control<QComboBox>(tab.get(), "PreviewSideCombo")->setCurrentIndex(0);
    const QImage front = PaintPreview();
    ASSERT_FALSE(front.isNull());
    // The front's top-left corner block sits at the front's corner; the back shows nothing of
    // the front's red.
    EXPECT_EQ(front.pixel(ExpectedCorner(doc.EttType, 0, 0, dpi) + QPoint(2, 2)), kCornerBlue);
    EXPECT_NE(front.pixel(BackCentre(0, 0, dpi)), kCornerBlue);
    int red = 0;
    for (int y = 0; y < back.height(); ++y)
        for (int x = 0; x < back.width(); ++x) red += back.pixel(x, y) == kCardRed;
    EXPECT_EQ(red, 0);
}
