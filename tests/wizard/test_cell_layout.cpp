// The cells of a template on the card: margin, thirds, the four row cases, gaps, the empty
// middle row; an image fitted into its cell; the font-size search.
#include "WizardTestUtil.h"

#include "wizard/core/CellLayout.h"
#include "wizard/core/FontFit.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

namespace {

// The expected margins match the card width in pixels times 5 over the width in millimetres,
// truncated: 231 × 5 / 85 = 13.6 gives 13, 453 × 5 / 85 = 26.6 gives 26, and 300 × 5 / 15 = 100.
// Exactly 15 mm on both sides still gets a margin, but 14.9 or 14.99 mm on either side gives 0, as
// does a zero width.
TEST(CellLayout, MarginIsFiveMillimetresOnCardsOfAtLeastFifteen)
{
    struct Case {
        int width;
        double br, ho;
        int margin;
    };
    for (const Case &c : {Case{231, 85, 55, 13}, Case{453, 85, 55, 26}, Case{300, 15, 15, 100}, Case{300, 14.9, 55, 0},
                          Case{300, 85, 14.99, 0}, Case{0, 85, 55, 0}}) {
        SCOPED_TRACE(testing::Message() << c.width << " px, " << c.br << " x " << c.ho << " mm");
        EXPECT_EQ(CellMargin(c.width, c.br, c.ho), c.margin);
    }
}

// One layout to check. rows is turned by GridFromRows into the column-first TplGrid, and only the
// listed cells are compared, each indexed column first as LayoutCells returns them.
struct CellCase {
    const char *what;
    CellEdges card;
    int margin;
    std::array<std::array<int32_t, 3>, 3> rows; // as the card shows them
    // Cells to check: column, row, expected edges.
    std::vector<std::tuple<int, int, CellEdges>> cells;
};

TEST(CellLayout, RowsSplitAndJoinAsTheirCellsAreUsed)
{
    const CellEdges card{0, 0, 300, 150};
    const CellEdges thumb{10, 20, 241, 170}; // a 231 x 150 thumbnail of an 85 x 55 mm card: m = 13
    // On the 300 × 150 card with no margin, the thirds are 100 wide and 50 high. A row with one
    // used cell gives that cell the whole width, and a row with left and right used but not centre
    // splits at 150. An empty middle row lets the rows above and below take 75 each. Unused cells
    // in a split row keep their third.
    const CellCase cases[] = {
        {"every cell used: thirds", card, 0, {{{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}},
         {{0, 0, {0, 0, 100, 50}}, {1, 1, {100, 50, 200, 100}}, {2, 2, {200, 100, 300, 150}}}},
        {"only left, then only centre", card, 0, {{{1, 0, 0}, {1, 1, 1}, {0, 1, 0}}},
         {{0, 0, {0, 0, 300, 50}}, {1, 0, {100, 0, 200, 50}}, {2, 0, {200, 0, 300, 50}}, {1, 2, {0, 100, 300, 150}}}},
        {"only right; left and right split at the middle; left and centre unchanged", card, 0,
         {{{0, 0, 1}, {1, 0, 1}, {1, 1, 0}}},
         {{2, 0, {0, 0, 300, 50}}, {0, 1, {0, 50, 150, 100}}, {2, 1, {150, 50, 300, 100}}, {0, 2, {0, 100, 100, 150}},
          {1, 2, {100, 100, 200, 150}}}},
        {"empty middle row shared half and half", card, 0, {{{1, 0, 0}, {0, 0, 0}, {0, 0, 1}}},
         {{0, 0, {0, 0, 300, 75}}, {1, 0, {100, 0, 200, 75}}, {2, 2, {0, 75, 300, 150}}, {1, 2, {100, 75, 200, 150}}}},
        {"margin, thirds truncated, gaps of m div 5", thumb, 13, {{{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}},
         {{0, 0, {23, 33, 89, 72}}, {1, 1, {91, 74, 157, 113}}, {2, 2, {159, 115, 226, 155}}}},
        {"margin, left and right split before the gaps", thumb, 13, {{{1, 1, 1}, {1, 0, 1}, {1, 1, 1}}},
         {{0, 1, {23, 74, 123, 113}}, {2, 1, {125, 74, 226, 113}}}},
        {"margin, empty middle row split after the gaps", thumb, 13, {{{1, 1, 1}, {0, 0, 0}, {1, 1, 1}}},
         {{1, 0, {91, 33, 157, 93}}, {1, 2, {91, 93, 157, 155}}, {2, 2, {159, 93, 226, 155}}}},
    };
    for (const CellCase &c : cases) {
        SCOPED_TRACE(c.what);
        // In the margin cases the grid starts at 23 × 33 (10 + 13, 20 + 13). Columns start 68
        // apart (205 div 3) at 23, 91 and 159, and rows start 41 apart at 33, 74 and 115. Each
        // cell stops two pixels (13 div 5) before the next, so cell 0,0 ends at 89 × 72. The
        // left-right split falls at 125, with the left cell ending at 123. The empty middle row
        // meets at 93, halfway between 72 and 115, with no gap.
        const CellGrid cells = LayoutCells(c.card, c.margin, GridFromRows(c.rows));
        for (const auto &[column, row, edges] : c.cells) {
            const CellEdges &got = cells[size_t(column)][size_t(row)];
            EXPECT_EQ(got, edges) << "cell " << column << "," << row << ": " << got.left << " " << got.top << " "
                                  << got.right << " " << got.bottom;
        }
    }
}

// In the 100 × 50 cell the image keeps its aspect at the largest size that fits: 200 × 50 becomes
// 100 × 25, 50 × 100 becomes 25 × 50, and 3 × 7 becomes 21 × 50 (3 × 50 / 7 = 21.4). Column and
// row place none, half or all of the spare space before the image. So 25 spare rows give tops 20,
// 32 and 45, and 75 spare columns give lefts 47 and 85.
TEST(CellLayout, ImageTakesItsLargestSizeAndMovesWithColumnAndRow)
{
    const CellEdges cell{10, 20, 109, 69}; // 100 x 50 pixels, edges included
    struct Case {
        int column, row, width, height;
        ImagePlace place;
    };
    const Case cases[] = {
        {0, 0, 200, 50, {10, 20, 100, 25}}, // wide: the whole width
        {1, 1, 200, 50, {10, 32, 100, 25}},
        {2, 2, 200, 50, {10, 45, 100, 25}},
        {1, 0, 50, 100, {47, 20, 25, 50}},  // tall: the whole height
        {2, 1, 50, 100, {85, 20, 25, 50}},
        {2, 2, 3, 7, {89, 20, 21, 50}},     // truncated sizes
        {0, 2, 100, 50, {10, 20, 100, 50}}, // exactly the cell
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " in column " << c.column << ", row " << c.row);
        const ImagePlace got = FitImageInCell(cell, c.column, c.row, c.width, c.height);
        EXPECT_EQ(got, c.place) << got.left << " " << got.top << " " << got.width << " " << got.height;
    }
    const ImagePlace none = FitImageInCell(cell, 1, 1, 0, 10);
    EXPECT_EQ(none.width, 0);
}

// Measures the text as the fitting is expected to: wrapped to width with the column's alignment,
// with the height left open by the zero-height rectangle. The text counts as fitting only if both
// sides fit.
bool Fits(const QString &text, int size, int width, int height, int column)
{
    const QRect r = QFontMetrics(TemplateFont(size))
                        .boundingRect(QRect(0, 0, width, 0), TemplateTextFlags(column), TemplateLines(text));
    return r.width() <= width && r.height() <= height;
}

TEST(FontFit, FindsTheLargestFittingSizeBelowTheStartAndStopsAtOne)
{
    // With room to spare, each start yields the size just below it. Text that fits at no size, or
    // a 0 × 0 box, bottoms out at 1 rather than 0.
    EXPECT_EQ(FitFontSize(QStringLiteral("A"), 1000, 1000, 0, kGalleryFontStart), 39);
    EXPECT_EQ(FitFontSize(QStringLiteral("A"), 1000, 1000, 2, kCardFontStart), 99);
    EXPECT_EQ(FitFontSize(QStringLiteral("Unzerbrechlicheswortohneende"), 5, 5, 0, kCardFontStart), 1);
    EXPECT_EQ(FitFontSize(QStringLiteral("x"), 0, 0, 1, kGalleryFontStart), 1);

    struct Case {
        const char *text;
        int width, height, column;
    };
    const Case cases[] = {
        {"[Titel] [Vorname] [Name]\r[Beruf]", 66, 39, 0},
        {"Erika Mustermann\rSchreinermeisterin", 200, 41, 1},
        {"Lindenstraße 5\r12345 Musterstadt\rTelefon 0123 456789", 66, 80, 2},
        {"Ein sehr langer Text, der umbrochen werden muss", 120, 120, 0},
    };
    FontFitCache cache;
    for (const Case &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        SCOPED_TRACE(c.text);
        for (int start : {kGalleryFontStart, kCardFontStart}) {
            const int size = FitFontSize(text, c.width, c.height, c.column, start);
            ASSERT_GE(size, 1);
            ASSERT_LT(size, start);
            // Size 1 is the floor and need not fit, so only larger results are checked. Every size
            // between the result and the start must then fail, which shows the search found the
            // largest fitting size and not just any one.
            if (size > 1) {
                EXPECT_TRUE(Fits(text, size, c.width, c.height, c.column));
            }
            for (int larger = size + 1; larger < start; ++larger)
                EXPECT_FALSE(Fits(text, larger, c.width, c.height, c.column)) << "size " << larger << " fits too";
            // The cache must agree with the uncached search, both on the first call and on a
            // repeat with the same text, box, column and start.
            EXPECT_EQ(cache.FitFontSize(text, c.width, c.height, c.column, start), size);
            EXPECT_EQ(cache.FitFontSize(text, c.width, c.height, c.column, start), size) << "remembered";
        }
    }
}

TEST(FontFit, TemplateFontIsPlainArialOfTheGivenPixelHeight)
{
    const QFont font = TemplateFont(27);
    EXPECT_EQ(font.family(), QStringLiteral("Arial"));
    EXPECT_EQ(font.pixelSize(), 27);
    EXPECT_EQ(font.weight(), QFont::Normal);
    EXPECT_FALSE(font.italic() || font.underline() || font.strikeOut());
    // Both \r and \r\n become \n for Qt's layout. The flags always wrap and align to the top, and
    // the column picks left, centre or right.
    EXPECT_EQ(TemplateLines(QStringLiteral("a\rb\r\nc")), QStringLiteral("a\nb\nc"));
    EXPECT_EQ(TemplateTextFlags(0), int(Qt::TextWordWrap | Qt::AlignTop | Qt::AlignLeft));
    EXPECT_EQ(TemplateTextFlags(1), int(Qt::TextWordWrap | Qt::AlignTop | Qt::AlignHCenter));
    EXPECT_EQ(TemplateTextFlags(2), int(Qt::TextWordWrap | Qt::AlignTop | Qt::AlignRight));
}

} // namespace
