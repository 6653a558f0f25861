// Imposition as pure functions: position numbering, pages, the run check, millimetres to
// device pixels, the sheet layout on real sheets and the preview's zoom steps and box size.
#include "PrintTestUtil.h"

#include "print/core/Imposition.h"
#include "print/core/PreviewScale.h"
#include "print/core/SheetDraw.h"

#include <QPainter>

#include <vector>

namespace {

TEttType Format(int across, int down)
{
    TEttType t;
    t.AnzH = across;
    t.AnzV = down;
    return t;
}

std::vector<int> Indices(const std::vector<SheetPosition> &positions)
{
    std::vector<int> out;
    for (const SheetPosition &p : positions) out.push_back(p.index);
    return out;
}

} // namespace

TEST(Imposition, PositionsFillASheetRowByRowThenTheNextSheet)
{
    const TEttType t = Format(2, 5);
    struct Case {
        int index, sheet, column, row;
    };
    for (const Case &c : {Case{0, 0, 0, 0}, Case{1, 0, 1, 0}, Case{2, 0, 0, 1}, Case{9, 0, 1, 4}, Case{10, 1, 0, 0},
                          Case{13, 1, 1, 1}, Case{25, 2, 1, 2}}) {
        const SheetPosition p = PositionOf(t, c.index);
        EXPECT_EQ(p, (SheetPosition{c.index, c.sheet, c.column, c.row})) << "index " << c.index;
    }
    // Three across: the column wraps at AnzH, not at AnzV.
    EXPECT_EQ(PositionOf(Format(3, 2), 4), (SheetPosition{4, 0, 1, 1}));
    EXPECT_EQ(PositionOf(Format(3, 2), 7), (SheetPosition{7, 1, 1, 0}));
}

TEST(Imposition, RunsCoverTheirIndicesAndPagesFollow)
{
    struct Case {
        int across, down, used, copies;
        std::vector<std::vector<int>> sheets; // indices per sheet
        int pages;
    };
    const Case cases[] = {
        // 1 x 1: every copy on a sheet of its own.
        {1, 1, 0, 3, {{0}, {1}, {2}}, 3},
        // N = 10, Used 3, Copies 10: sheet 1 carries 3..9, sheet 2 carries 10..12.
        {2, 5, 3, 10, {{3, 4, 5, 6, 7, 8, 9}, {10, 11, 12}}, 2},
        // N = 10, Used 9, Copies 1: the last position of sheet 1.
        {2, 5, 9, 1, {{9}}, 1},
        // Used 0, Copies 1: one card at the first position.
        {2, 5, 0, 1, {{0}}, 1},
        // Used N - 1, Copies 2: one card on each sheet.
        {2, 5, 9, 2, {{9}, {10}}, 2},
        // Exactly two full sheets.
        {2, 5, 0, 20, {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {10, 11, 12, 13, 14, 15, 16, 17, 18, 19}}, 2},
    };
    for (const Case &c : cases) {
        const TEttType t = Format(c.across, c.down);
        const RunFields run{c.used, c.copies, 1};
        SCOPED_TRACE(testing::Message() << c.across << "x" << c.down << " used " << c.used << " copies " << c.copies);
        EXPECT_EQ(PageCount(run, PositionsPerSheet(t)), c.pages);
        std::vector<int> all;
        for (size_t s = 0; s < c.sheets.size(); ++s) {
            EXPECT_EQ(Indices(PositionsOnSheet(t, run, int(s))), c.sheets[s]) << "sheet " << s;
            all.insert(all.end(), c.sheets[s].begin(), c.sheets[s].end());
        }
        EXPECT_TRUE(PositionsOnSheet(t, run, int(c.sheets.size())).empty());
        EXPECT_EQ(Indices(RunPositions(t, run)), all);
    }
}

TEST(Imposition, RunCheckCorrectsUsedAndLowersShownOnly)
{
    struct Case {
        int across, down;
        RunFields in;
        bool correctUsed;
        RunFields out;
    };
    const Case cases[] = {
        {1, 1, {5, 4, 1}, true, {0, 4, 1}},     // 1 x 1: Used forced to 0
        {2, 5, {12, 1, 1}, true, {9, 1, 1}},    // Used 12 on 10 positions gives 9
        {2, 5, {9, 1, 1}, true, {9, 1, 1}},     // N - 1 stays
        {2, 5, {12, 1, 1}, false, {12, 1, 1}},  // a change of Copies or Shown leaves Used
        {50, 50, {100, 1, 1}, true, {100, 1, 1}}, // 2500 positions: only the field stops Used
        {2, 5, {0, 15, 3}, true, {0, 15, 2}},   // Shown 3 of 2 pages becomes 2
        {2, 5, {0, 25, 2}, true, {0, 25, 2}},   // more pages never raise Shown
        {2, 5, {3, 10, 5}, false, {3, 10, 2}},  // pages = (3 + 10 - 1) div 10 + 1
        {0, 5, {7, 3, 4}, true, {0, 3, 1}},     // a format without positions: nothing to skip
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.across << "x" << c.down << " used " << c.in.Used << " copies "
                                        << c.in.Copies << " shown " << c.in.Shown);
        const RunFields out = CheckRun(c.in, PositionsPerSheet(Format(c.across, c.down)), c.correctUsed);
        EXPECT_EQ(out.Used, c.out.Used);
        EXPECT_EQ(out.Copies, c.out.Copies);
        EXPECT_EQ(out.Shown, c.out.Shown);
    }
}

TEST(Imposition, DamagedCountsGiveNoPositionsInsteadOfADivisionByZero)
{
    for (const TEttType &t : {Format(0, 5), Format(2, 0), Format(-2, -5), Format(INT32_MIN, -1)}) {
        EXPECT_EQ(PositionsPerSheet(t), 0);
        EXPECT_TRUE(RunPositions(t, RunFields{0, 10, 1}).empty());
        EXPECT_EQ(PageCount(RunFields{0, 10, 1}, PositionsPerSheet(t)), 1);
    }
    // Huge counts: one sheet holds the whole run, nothing overflows.
    const TEttType huge = Format(INT32_MAX, INT32_MAX);
    EXPECT_EQ(PositionsPerSheet(huge), int64_t(INT32_MAX) * INT32_MAX);
    EXPECT_EQ(Indices(PositionsOnSheet(huge, RunFields{100, 3, 1}, 0)), (std::vector<int>{100, 101, 102}));
    EXPECT_TRUE(PositionsOnSheet(huge, RunFields{100, 3, 1}, 1000).empty());
}

TEST(Imposition, PositionsInMillimetresAndDevicePixels)
{
    TEttType t = Format(2, 5);
    t.RL = 15;
    t.RO = 13.5;
    t.AH = 95;
    t.AV = 54;
    t.Br = 85;
    t.Ho = 54;
    EXPECT_EQ(PositionRectMm(t, 1, 3), QRectF(110, 175.5, 85, 54));
    struct Case {
        double margin, pitch;
        int index, dpi;
        int32_t pixels;
    };
    for (const Case &c : {
             Case{15, 95, 0, 35, 20},     // 15 / 25.39995 x 35 = 20.67
             Case{15, 95, 1, 35, 151},    // + 95 / 25.39995 x 35 = 130.91 -> 151.58
             Case{13.5, 54, 4, 600, 5421}, // 318.90 + 5102.37 = 5421.27
             Case{0, 25.39995, 2, 600, 1200},
             Case{-3.5, 10, 0, 600, -82}, // a negative margin truncates toward zero
             Case{1e300, 1, 0, 600, INT32_MAX},
         })
        EXPECT_EQ(PositionPixels(c.margin, c.pitch, c.index, 25.39995, c.dpi), c.pixels)
            << c.margin << " + " << c.pitch << " x " << c.index << " at " << c.dpi;
    EXPECT_EQ(LengthPixels(100, 25.39995, 600), 2362);
    EXPECT_EQ(LengthPixels(85, 25.39995, 35), 117);
    EXPECT_EQ(LengthPixels(std::nan(""), 25.39995, 35), 0);
}

TEST(SheetLayout, RealSheetsPlaceEveryCardOfTheShownSheet)
{
    for (const auto &[brand, part] : {std::pair{"Avery", "C32011-10"}, std::pair{"Avery", "8414"},
                                      std::pair{"Russian", "A4 5x9"}, std::pair{"Sattleford", "VM-6200"}}) {
        const TEttType t = CardstockRow(QString::fromUtf8(brand), QString::fromUtf8(part)).type;
        SCOPED_TRACE(t.Name.toStdString());
        const int n = t.AnzH * t.AnzV;
        const RunFields run{2, n + 1, 2}; // sheet 1 from its third position, sheet 2 three cards
        DeviceScale scale;
        scale.dpiX = scale.dpiY = 35;
        const std::vector<PlacedCard> first = LayOutSheet(t, run, 0, scale);
        const std::vector<PlacedCard> second = LayOutSheet(t, run, 1, scale);
        ASSERT_EQ(int(first.size()), n - 2);
        ASSERT_EQ(second.size(), 3u);
        for (const PlacedCard &card : first) {
            EXPECT_EQ(card.rect.topLeft(), ExpectedCorner(t, card.position.column, card.position.row, 35));
            EXPECT_EQ(card.rect.size(), ExpectedCardSize(t, 35));
        }
        EXPECT_EQ(first.front().position, PositionOf(t, 2));
        EXPECT_EQ(second.front().rect.topLeft(), ExpectedCorner(t, 0, 0, 35));
    }
}

TEST(SheetLayout, CalibrationShiftsAndScalesEachAxisOnItsOwn)
{
    const TEttType t = CardstockRow(QStringLiteral("Avery"), QStringLiteral("C32011-10")).type;
    DeviceScale scale;
    scale.dpiX = scale.dpiY = 600;
    scale.mmPerInchX = 102 * 25.39995 / 100; // the test square printed 102 mm wide
    scale.shiftLeftMm = 3.5;
    scale.shiftTopMm = 20; // more than RO: the first row starts above the printable area
    const std::vector<PlacedCard> cards = LayOutSheet(t, RunFields{0, 2, 1}, 0, scale);
    ASSERT_EQ(cards.size(), 2u);
    // x = Trunc((15 - 3.5) / 25.908 x 600 + 95 / 25.908 x 600 x c), width Trunc(85 / 25.908 x 600).
    EXPECT_EQ(cards[0].rect, QRect(266, -153, 1968, 1275));
    EXPECT_EQ(cards[1].rect.x(), 2466);
}

TEST(SheetDrawing, EachCardIsDrawnThenOutlinedWithDots)
{
    TEttType t = Format(2, 1);
    t.RL = 2.54;
    t.RO = 2.54;
    t.Br = t.AH = 25.39995;
    t.Ho = t.AV = 12.7;
    DeviceScale scale;
    scale.dpiX = scale.dpiY = 100;
    const std::vector<PlacedCard> cards = LayOutSheet(t, RunFields{0, 2, 1}, 0, scale);
    ASSERT_EQ(cards.size(), 2u);
    for (int traces : {0, 1, 2}) {
        QImage image(260, 80, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        std::vector<int> drawn;
        DrawSheet(painter, cards, [&](QPainter &p, const PlacedCard &card) {
            drawn.push_back(card.position.index);
            p.fillRect(card.rect, QColor(0, 128, 0));
        }, traces);
        painter.end();
        EXPECT_EQ(drawn, (std::vector<int>{0, 1}));
        // The outline of the first card runs over its top edge from (10, 10) to (110, 10).
        int black = 0;
        for (int x = 10; x <= 110; ++x) black += image.pixel(x, 10) == qRgb(0, 0, 0);
        if (traces == 0) {
            EXPECT_EQ(black, 0);
        } else {
            EXPECT_GT(black, 20);
            EXPECT_LT(black, 70) << "a dotted line leaves gaps";
            // The gaps are white even over the card; the bottom edge lies just below the card.
            int white = 0;
            for (int x = 11; x < 110; ++x) white += image.pixel(x, 10) == qRgb(255, 255, 255);
            EXPECT_GT(white, 20);
            EXPECT_NE(InkBounds(image, QRect(0, 60, 260, 1), qRgb(255, 255, 255)), QRect());
        }
    }
}

TEST(PreviewScale, ZoomStepsAndTheirLimits)
{
    std::vector<int> up{35};
    for (int i = 0; i < 6; ++i) up.push_back(ZoomedIn(up.back()));
    EXPECT_EQ(up, (std::vector<int>{35, 52, 78, 117, 175, 262, 262}));
    std::vector<int> down{35};
    for (int i = 0; i < 3; ++i) down.push_back(ZoomedOut(down.back()));
    EXPECT_EQ(down, (std::vector<int>{35, 23, 15, 15}));
    EXPECT_EQ(ZoomedIn(15), 22);
    EXPECT_EQ(ZoomedIn(199), 298);
    EXPECT_EQ(ZoomedIn(200), 200); // 300 is refused
}

TEST(PreviewScale, BoxIsThePageThroughAnIntegerRatioOfAtLeastOne)
{
    struct Case {
        QSize page;
        int dpiX, dpiY, preview;
        QSize box;
    };
    for (const Case &c : {
             Case{{4961, 7016}, 600, 600, 35, {291, 412}}, // A4 at 600 dpi: ratio 17
             Case{{4961, 7016}, 600, 600, 262, {2480, 3508}}, // ratio 2
             Case{{1654, 2338}, 200, 200, 262, {1654, 2338}}, // ratio 0 becomes 1
             Case{{4961, 3508}, 600, 300, 35, {291, 438}}, // each axis its own ratio (17, 8)
         })
        EXPECT_EQ(PreviewBoxSize(c.page, c.dpiX, c.dpiY, c.preview), c.box)
            << c.page.width() << "x" << c.page.height() << " at " << c.dpiX << "/" << c.dpiY << " -> " << c.preview;
}
