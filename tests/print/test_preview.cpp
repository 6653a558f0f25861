// The sheet preview at 35 dpi on a 600 dpi PDF printer with real sheets: card corners where the
// sheet's millimetres put them, used positions white, dotted cutting lines only when switched
// on, one card rendering per paint, zoom, page size changes, and the shown window.
#include "PrintTestUtil.h"

#include <QCheckBox>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTest>

namespace {

// The top-left pixel of the blue corner block near `expected` (within 3 pixels), or (-99, -99).
QPoint BlueCornerNear(const QImage &image, QPoint expected)
{
    QRect found;
    // The 7 by 7 window around `expected` is searched; pixels outside the image are skipped. Alpha
    // is forced to full before the comparison, so a blue pixel matches whatever alpha the image
    // format stores. Every match is added to `found` as a one-pixel rectangle.
    for (int y = expected.y() - 3; y <= expected.y() + 3; ++y)
        for (int x = expected.x() - 3; x <= expected.x() + 3; ++x)
            if (image.rect().contains(x, y) && (image.pixel(x, y) | 0xFF000000u) == kCornerBlue) found |= QRect(x, y, 1, 1);
    // The top-left of the united rectangle has the smallest x and the smallest y among all
    // matches, which may come from different pixels. (-99, -99) lies far from any corner, so the
    // callers' one-pixel checks fail when nothing blue is found.
    return found.isNull() ? QPoint(-99, -99) : found.topLeft();
}

bool AllWhite(const QImage &image, const QRect &area)
{
    // InkBounds is given white as the paper colour, and the area counts as all white when it
    // reports a null rectangle.
    return InkBounds(image, area, qRgb(255, 255, 255)).isNull();
}

// The preview as it must look: white, the reference card stamped at each run position of the
// sheet.
QImage ExpectedSheet(QSize box, const TEttType &t, const QImage &card, int used, int copies, int sheet)
{
    QImage expected(box, QImage::Format_RGB32);
    expected.fill(Qt::white);
    QPainter painter(&expected);
    // n is the number of positions on one sheet, so sheet k holds run indices k·n up to (k+1)·n −
    // 1.
    const int n = t.AnzH * t.AnzV;
    // Only run indices inside both [used, used + copies) and this sheet's range are stamped. With
    // 10 positions per sheet, used 3 and copies 10, sheet 0 gets indices 3 to 9 and sheet 1 gets
    // indices 10 to 12.
    for (int i = std::max(used, sheet * n); i < std::min(used + copies, (sheet + 1) * n); ++i)
        painter.drawImage(ExpectedCorner(t, i % t.AnzH, i / t.AnzH % t.AnzV, 35), card);
    return expected;
}

class PreviewTest : public PrintTabTest {
protected:
    // Takes the paper and the label format from a cardstock row. The tests call it before MakeTab,
    // so the new tab starts with that sheet.
    void UseSheet(const char *brand, const char *part)
    {
        const CardstockSheet sheet = CardstockRow(QString::fromUtf8(brand), QString::fromUtf8(part));
        printer->setPageSize(sheet.paper);
        UseFormat(sheet.type);
    }
    static QSize PaperBox(const QPageSize &paper)
    {
        // The page is measured at the printer's 600 dpi and shrunk by the integer ratio 600 / 35 =
        // 17. For example, a width of 4961 pixels gives 291.
        const QSize pixels = paper.sizePixels(600);
        return QSize(pixels.width() / 17, pixels.height() / 17);
    }
};

TEST_F(PreviewTest, RealSheetsShowEveryRunCardWhereItsMillimetresPutIt)
{
    // Two real sheets are run through the same checks, and SCOPED_TRACE names the sheet in each
    // failure.
    for (const auto &[brand, part] : {std::pair{"Avery", "C32011-10"}, std::pair{"Avery", "5371"}}) {
        SCOPED_TRACE(std::string(brand) + " " + part);
        UseSheet(brand, part);
        const TEttType &t = doc.EttType;
        MakeTab();
        // Three positions are already used, and ten copies follow them, starting at position 3.
        Control<QSpinBox>(tab.get(), "UsedED")->setValue(3);
        Control<QSpinBox>(tab.get(), "KopiesED")->setValue(10);
        // The paint widget is sized to the paper at 35 dpi before any paint.
        EXPECT_EQ(Control<QWidget>(tab.get(), "VPaint")->size(), PaperBox(printer->pageLayout().pageSize()));

        // The card is rendered once and then stamped at each position, so the counter rises by
        // exactly one however many cards appear.
        const int rendersBefore = tab->CardRenders();
        const QImage sheet = PaintPreview();
        ASSERT_FALSE(sheet.isNull());
        EXPECT_EQ(tab->CardRenders(), rendersBefore + 1) << "one rendering for all cards";
        const QSize cardSize = ExpectedCardSize(t, 35);
        for (int i = 0; i < t.AnzH * t.AnzV; ++i) {
            // Here the row needs no modulo, because i stays below AnzH·AnzV.
            const QPoint corner = ExpectedCorner(t, i % t.AnzH, i / t.AnzH, 35);
            if (i < 3) {
                EXPECT_TRUE(AllWhite(sheet, QRect(corner, cardSize))) << "used position " << i;
                continue;
            }
            // Each run card's blue corner must lie within one pixel of the position worked out
            // from the sheet's millimetres.
            const QPoint blue = BlueCornerNear(sheet, corner);
            EXPECT_LE(std::abs(blue.x() - corner.x()), 1) << "position " << i;
            EXPECT_LE(std::abs(blue.y() - corner.y()), 1) << "position " << i;
        }
        EXPECT_EQ(CountColour(sheet, qRgb(0, 0, 0)), 0) << "no cutting lines while switched off";
        // Beyond the corner checks, the whole image must match the reference card stamped pixel
        // for pixel on white.
        EXPECT_TRUE(SameImage(sheet, ExpectedSheet(sheet.size(), t, ReferenceCard(35), 3, 10, 0)));

        // Sheet 2 carries the last three cards from its first position on.
        Control<QSpinBox>(tab.get(), "PageEd")->setValue(2);
        const QImage second = PaintPreview();
        EXPECT_TRUE(SameImage(second, ExpectedSheet(second.size(), t, ReferenceCard(35), 3, 10, 1)));
    }
}

TEST_F(PreviewTest, CuttingLinesAreDottedAroundRunCardsOnlyWhenSwitchedOn)
{
    // The right edge of each outline is checked for dots. This only works where white paper lies
    // there, not the next card.
    UseSheet("Avery", "8414"); // gaps between the columns: the right line lies on white paper
    const TEttType &t = doc.EttType;
    MakeTab();
    Control<QSpinBox>(tab.get(), "UsedED")->setValue(2);
    // click() toggles the box, and the assertion confirms that it really ended up checked.
    Control<QCheckBox>(tab.get(), "SchneidBtn")->click();
    ASSERT_TRUE(Control<QCheckBox>(tab.get(), "SchneidBtn")->isChecked());
    const QImage sheet = PaintPreview();
    ASSERT_FALSE(sheet.isNull());
    const QSize size = ExpectedCardSize(t, 35);
    for (int i = 0; i < t.AnzH * t.AnzV; ++i) {
        const QPoint c = ExpectedCorner(t, i % t.AnzH, i / t.AnzH, 35);
        int black = 0;
        int white = 0;
        // The top edge is scanned from the corner to one past the card's width. Black pixels count
        // as line, and white pixels count as gaps between dots.
        for (int x = c.x(); x <= c.x() + size.width(); ++x) {
            black += sheet.pixel(x, c.y()) == qRgb(0, 0, 0);
            white += sheet.pixel(x, c.y()) == qRgb(255, 255, 255);
        }
        int rightBlack = 0;
        // The right edge lies at x = corner + width, one column past the card, so the card's own
        // pixels are not counted.
        for (int y = c.y(); y <= c.y() + size.height(); ++y) rightBlack += sheet.pixel(c.x() + size.width(), y) == qRgb(0, 0, 0);
        if (i < 2) {
            EXPECT_EQ(black + rightBlack, 0) << "a used position has no outline, position " << i;
        } else {
            // Both black and white must each exceed a fifth of the edge, which rules out both a
            // missing line and a solid one.
            EXPECT_GT(black, size.width() / 5) << "position " << i;
            EXPECT_GT(white, size.width() / 5) << "dots, not a solid line, position " << i;
            EXPECT_GT(rightBlack, size.height() / 5) << "position " << i;
            // The right edge must be black for between a fifth and four fifths of its height. With
            // a height of 100, that is between 21 and 79 pixels.
            EXPECT_LT(rightBlack, size.height() * 4 / 5) << "position " << i;
        }
    }
    // A second click switches the lines off again, and no black pixel may remain anywhere.
    Control<QCheckBox>(tab.get(), "SchneidBtn")->click();
    EXPECT_EQ(CountColour(PaintPreview(), qRgb(0, 0, 0)), 0);
}

TEST_F(PreviewTest, ZoomStepsResizeThePageAndStopAtTheirLimits)
{
    MakeTab();
    // The full page at 600 dpi is the size that each zoom level divides by its integer ratio.
    const QSize page = printer->pageLayout().fullRectPixels(600).size();
    std::vector<int> seen;
    for (int i = 0; i < 6; ++i) {
        Control<QPushButton>(tab.get(), "ZoominBtn")->click();
        seen.push_back(tab->PreviewResolution());
        // The ratio is an integer division. For example, 52 dpi gives 11, 117 gives 5 and 262
        // gives 2.
        const int ratio = 600 / tab->PreviewResolution();
        EXPECT_EQ(Control<QWidget>(tab.get(), "VPaint")->size(), QSize(page.width() / ratio, page.height() / ratio)) << tab->PreviewResolution();
    }
    // Each expected value is the previous one times 1.5, truncated: 35 → 52 → 78 → 117 → 175 →
    // 262. The sixth click stays at 262.
    EXPECT_EQ(seen, (std::vector<int>{52, 78, 117, 175, 262, 262}));
    // At 262 dpi the card is stamped at 262 pixels per inch.
    const QImage zoomed = PaintPreview();
    // The card stamped at column 1, row 2 proves that paints use the zoomed resolution, not 35
    // dpi.
    const QPoint corner = ExpectedCorner(doc.EttType, 1, 2, 262);
    const QPoint blue = BlueCornerNear(zoomed, corner);
    EXPECT_LE(std::abs(blue.x() - corner.x()), 1) << "card at column 1, row 2";
    EXPECT_LE(std::abs(blue.y() - corner.y()), 1) << "card at column 1, row 2";

    // The steps down do not retrace the steps up: 262 -> 174 -> 116 -> 77 -> 51 -> 34.
    for (int i = 0; i < 5; ++i) Control<QPushButton>(tab.get(), "ZoomOutBtn")->click();
    EXPECT_EQ(tab->PreviewResolution(), 34);
    // A fresh tab starts over, so the steps down from 35 are independent of the earlier clicks.
    MakeTab();
    ASSERT_EQ(tab->PreviewResolution(), 35) << "a new tab starts at 35 dpi";
    std::vector<int> down;
    for (int i = 0; i < 3; ++i) {
        Control<QPushButton>(tab.get(), "ZoomOutBtn")->click();
        down.push_back(tab->PreviewResolution());
    }
    // Steps down multiply by 2/3 and truncate: 35 → 23 → 15. The third click stays at 15.
    EXPECT_EQ(down, (std::vector<int>{23, 15, 15}));
    Control<QPushButton>(tab.get(), "ZoominBtn")->click();
    // From 15, one step up gives 15 × 1.5 = 22.5, truncated to 22, not the 23 that preceded it.
    EXPECT_EQ(tab->PreviewResolution(), 22);
}

TEST_F(PreviewTest, FirstPaintAfterAPageSizeChangeOnlyResizes)
{
    MakeTab();
    const QSize a4 = Control<QWidget>(tab.get(), "VPaint")->size();
    ASSERT_FALSE(PaintPreview().isNull());
    const int renders = tab->CardRenders();

    // The paper is changed on the printer directly, not through the tab, so the tab only notices
    // it at its next paint.
    printer->setPageSize(QPageSize(QPageSize::A5));
    // A null image means that paint drew nothing. It only resized the widget, and it rendered no
    // card.
    EXPECT_TRUE(PaintPreview().isNull()) << "the first paint only resizes";
    EXPECT_EQ(tab->CardRenders(), renders);
    EXPECT_EQ(Control<QWidget>(tab.get(), "VPaint")->size(), PaperBox(QPageSize(QPageSize::A5)));
    EXPECT_NE(Control<QWidget>(tab.get(), "VPaint")->size(), a4);
    // The next paint draws the A5 sheet at the new box size and renders exactly one card.
    const QImage a5 = PaintPreview();
    ASSERT_FALSE(a5.isNull());
    EXPECT_EQ(a5.size(), PaperBox(QPageSize(QPageSize::A5)));
    EXPECT_EQ(tab->CardRenders(), renders + 1);

    // A paint entered while the preview draws (here from the address the run asks for) draws
    // nothing at all and renders no card.
    int nestedPaints = 0;
    bool nestedDrew = false;
    whenAddressAsked = [&] {
        // The counter lets only the first call paint. Further address requests, including any from
        // the nested paint itself, do nothing.
        if (nestedPaints++ == 0) nestedDrew = !PaintPreview().isNull();
    };
    EXPECT_FALSE(PaintPreview().isNull());
    whenAddressAsked = nullptr;
    // The hook was reached, so the nested paint really did happen during the outer one.
    EXPECT_GT(nestedPaints, 0);
    EXPECT_FALSE(nestedDrew);
    // Two renders since the count was taken: one for the A5 paint and one for this outer paint.
    EXPECT_EQ(tab->CardRenders(), renders + 2) << "only the outer paint rendered the card";
}

TEST_F(PreviewTest, UnequalResolutionsAreReportedOncePerPrinterAndThePreviewIsDrawn)
{
    // This printer reports unequal horizontal and vertical resolutions, so the tab should warn
    // once with the scripted message.
    printer = std::make_unique<UnevenPrinter>(QPrinter::HighResolution);
    SetUpPreviewPrinter(*printer, dir.filePath(QStringLiteral("uneven.pdf")), 600, QPageSize(QPageSize::A4));
    ScriptedModal modal;
    modal.message(QStringLiteral("Diese Meldung dürfte nie erscheinen. Das Programm kann mit diesem Drucker "
                                 "wahrscheinlich nicht korrekt drucken."),
                  QStringLiteral("Fehler"), QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok);
    MakeTab();
    // Each axis through its own ratio: 600 div 35 = 17 across, 300 div 35 = 8 down.
    const QSize page = printer->pageLayout().fullRectPixels(600).size();
    // The height is first halved to rows at 300 dpi and then divided by 8. For example, 7016 rows
    // become 3508 and then 438.
    EXPECT_EQ(Control<QWidget>(tab.get(), "VPaint")->size(), QSize(page.width() / 17, page.height() / 2 / 8));
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(PaintPreview().isNull());
        // Events are processed between paints so that any queued warning would show up and be
        // counted.
        QCoreApplication::processEvents();
    }
    // One message for the tab's creation and all three paints together.
    EXPECT_EQ(modal.messages.size(), 1u);
}

TEST_F(PreviewTest, ShownWindowShowsTheCardAsTheRendererDrawsItOnEveryPosition)
{
    // The address gives field 1 the value Erika, which the [Vorname] text on slot 3 shows when the
    // card is rendered.
    address = std::make_unique<AddressFields>();
    address->values[1] = QStringLiteral("Erika");
    Tobs &text = doc.Obj(3);
    text.Kind = KindText;
    text.x1 = doc.CardW / 3 + doc.CardW / 12;
    text.y1 = doc.CardH / 3 + doc.CardH / 6;
    text.x2 = doc.CardW / 4;
    text.y2 = doc.CardH / 8;
    text.Data = QStringLiteral("[Vorname]");
    text.FontName = QStringLiteral("Arial");
    text.FontSize = 40;
    text.Color = 0x008000;
    MakeTab();
    Control<QSpinBox>(tab.get(), "UsedED")->setValue(1);
    Control<QSpinBox>(tab.get(), "KopiesED")->setValue(5);
    // The window is large enough that the whole 35 dpi page fits without scrolling.
    tab->resize(900, 700);
    tab->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tab.get()));
    // The test waits until a real paint has rendered a card, so the grab shows a drawn preview.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tab->CardRenders() > 0; }, 5000));

    // The grab is converted to RGB32 so that it compares with ExpectedSheet's format.
    const QImage shot = tab->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The box is the paint widget's rectangle in the tab's coordinates, which is the area of the
    // grab holding the page.
    const QRect box(Control<QWidget>(tab.get(), "VPaint")->mapTo(tab.get(), QPoint(0, 0)), Control<QWidget>(tab.get(), "VPaint")->size());
    ASSERT_TRUE(shot.rect().contains(box)) << "the whole page is visible in the window";
    const QImage card = ReferenceCard(35);
    // A blank card would make the comparison pass trivially, so it must contain some non-white
    // pixel.
    ASSERT_LT(CountColour(card, qRgb(255, 255, 255)), card.width() * card.height()) << "the card shows something";
    EXPECT_TRUE(SameImage(shot.copy(box), ExpectedSheet(box.size(), doc.EttType, card, 1, 5, 0)));

    // A change of the run repaints the shown preview by itself.
    const int renders = tab->CardRenders();
    Control<QSpinBox>(tab.get(), "KopiesED")->setValue(7);
    // No paint is requested here: the change of copies alone must trigger a new rendering.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tab->CardRenders() > renders; }, 5000));
    EXPECT_TRUE(SameImage(tab->grab().toImage().convertToFormat(QImage::Format_RGB32).copy(box),
                          ExpectedSheet(box.size(), doc.EttType, card, 1, 7, 0)));
}

} // namespace
