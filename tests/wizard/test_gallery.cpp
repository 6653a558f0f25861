// The gallery: thumbnail size, columns, rows and surface; the hit test with inclusive edges;
// painting only what shows; a golden image of three thumbnails.
#include "GoldenImage.h"
#include "WizardTestUtil.h"

#include "wizard/core/FontFit.h"
#include "wizard/core/Gallery.h"
#include "wizard/core/TemplateState.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

TEST(GalleryGeometry, ThumbnailsColumnsRowsAndSurface)
{
    struct Case {
        double br, ho;
        int client, count;
        int thumbWidth, columns, rows;
        QSize surface;
    };
    const Case cases[] = {
        {85, 55, 1000, 100, 231, 4, 26, {974, 4170}},
        {55, 85, 500, 9, 97, 4, 3, {438, 490}},
        {85, 55, 100, 0, 231, 1, 1, {251, 170}}, // too narrow for one: still one column
        {85, 55, 974, 8, 231, 4, 3, {974, 490}}, // a full last row still adds one
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.br << "x" << c.ho << " in " << c.client << ", " << c.count);
        const GalleryGeometry g = GalleryLayout(c.br, c.ho, c.client, c.count);
        EXPECT_EQ(g.thumbWidth, c.thumbWidth);
        EXPECT_EQ(g.columns, c.columns);
        EXPECT_EQ(g.rows, c.rows);
        EXPECT_EQ(g.surface, c.surface);
    }
    // With four columns, index 5 is column 1, row 1. Its left is 10 + 241 = 251 and its top is 10
    // + 160 = 170, and its right and bottom edges lie 231 and 150 further on.
    const CellEdges fifth = ThumbnailEdges(GalleryLayout(85, 55, 1000, 100), 5);
    EXPECT_EQ(fifth, (CellEdges{251, 170, 482, 320}));
}

TEST(GalleryGeometry, HitTestIncludesAllFourEdges)
{
    const GalleryGeometry g = GalleryLayout(85, 55, 1000, 6); // 231 wide, four columns
    struct Case {
        QPoint point;
        int hit;
    };
    // 251,170 and 482,320 are the corners of thumbnail 5, and one pixel beyond either misses.
    // 250,170 and 246,100 fall in the gap between columns. 492,170 is where a seventh thumbnail
    // would begin.
    const Case cases[] = {
        {{251, 170}, 5}, {{482, 320}, 5}, {{483, 320}, -1}, {{482, 321}, -1}, {{250, 170}, -1},
        {{10, 10}, 0},   {{241, 160}, 0}, {{246, 100}, -1}, {{492, 170}, -1}, // thumbnail 6 does not exist
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x() << "," << c.point.y());
        EXPECT_EQ(GalleryHit(g, 6, c.point), c.hit);
    }
}

// The picture keeps its aspect, covers the whole thumbnail and is centred, so the overflow can go
// negative. 100 × 100 scaled to 232 wide overhangs by 81 rows, 40 of them above: 10 − 40 = −30.
TEST(GalleryGeometry, CoverRectCentresAndCropsTheBackground)
{
    const CellEdges thumb{10, 10, 241, 160}; // 232 x 151 with both edges
    EXPECT_EQ(CoverRect(thumb, 1200, 750), QRect(6, 10, 241, 151)); // wider: full height, offset (232 - 241) div 2
    EXPECT_EQ(CoverRect(thumb, 100, 100), QRect(10, -30, 232, 232));   // squarer: full width
}

// Three layouts of three elements (two texts, an image) on an 85 x 55 mm card, the second
// selected, over a background picture.
class GalleryPicture : public ::testing::Test {
protected:
    // Element numbers start at 1, and each grid cell holds the number of its element or 0. So
    // layout 0 has the name top left, the free text bottom centre and the image bottom right. A
    // client width of 3 × 241 + 10 = 733 gives exactly three columns.
    void SetUp() override
    {
        state.ElemCount = 3;
        state.TplElem[1] = TplElement{ElemTextLine, QStringLiteral("[Vorname] [Name]\r[Beruf]"), {}};
        state.TplElem[2] = TplElement{ElemTextPlain, QStringLiteral("Freier Text Zeile 1"), {}};
        state.TplElem[3] = TplElement{ElemImage, QStringLiteral("mark.bmp"),
                                      DibOf(TwoColourImage(60, 40, qRgb(0, 160, 60), qRgb(200, 0, 160)))};
        state.TplCount = 3;
        state.TplLayout[0] = GridFromRows({{{1, 0, 0}, {0, 0, 0}, {0, 2, 3}}});
        state.TplLayout[1] = GridFromRows({{{3, 0, 1}, {0, 2, 0}, {0, 0, 0}}});
        state.TplLayout[2] = GridFromRows({{{0, 0, 0}, {1, 0, 3}, {2, 0, 0}}});
        state.TplSel = 1;
        QImage sky(300, 120, QImage::Format_RGB32);
        for (int y = 0; y < sky.height(); ++y)
            for (int x = 0; x < sky.width(); ++x) sky.setPixel(x, y, qRgb(150 + y / 2, 190 + y / 3, 250 - x / 20));
        state.TplBkDib = DibOf(sky);
        state.TplBkPresent = true;
        scene.geometry = GalleryLayout(85, 55, 733, 3); // three columns
        scene.brMm = 85;
        scene.hoMm = 55;
        scene.address = &address;
    }
    // Paints the given window onto a flat grey surface and keeps in painted the number
    // PaintGallery returns.
    QImage Paint(const QRect &visible)
    {
        QImage image(scene.geometry.surface, QImage::Format_RGB32);
        image.fill(qRgb(0xef, 0xef, 0xef));
        QPainter painter(&image);
        painted = PaintGallery(painter, state, scene, visible);
        return image;
    }
    // Where the texts of the thumbnails go.
    std::vector<QRect> TextCells() const
    {
        std::vector<QRect> areas;
        for (int i = 0; i < state.TplCount; ++i) {
            const CellEdges t = ThumbnailEdges(scene.geometry, i);
            // Lays out the cells as for a card, with the margin taken from the thumbnail's own
            // width. It keeps only cells holding element 1 or 2, the two texts, grown by a pixel
            // on every side. QRect from two points includes both of them, just like CellEdges.
            const CellGrid cells = LayoutCells(t, CellMargin(t.right - t.left, 85, 55), state.TplLayout[size_t(i)]);
            for (int c = 0; c < 3; ++c)
                for (int r = 0; r < 3; ++r) {
                    const int32_t e = state.TplLayout[size_t(i)][size_t(c)][size_t(r)];
                    const CellEdges &cell = cells[size_t(c)][size_t(r)];
                    if (e == 1 || e == 2)
                        areas.push_back(QRect(QPoint(cell.left, cell.top), QPoint(cell.right, cell.bottom)).adjusted(-1, -1, 1, 1));
                }
        }
        return areas;
    }

    TemplateState state;
    GalleryScene scene;
    AddressFields address = AddressWith({{"Vorname", "Erika"}, {"Name", "Mustermann"}, {"Beruf", "Tischlerin"}});
    int painted = 0;
};

TEST_F(GalleryPicture, MatchesTheGoldenImage)
{
    const QImage image = Paint(QRect(QPoint(0, 0), scene.geometry.surface));
    // All three thumbnails lie inside the painted window, so all three must be drawn.
    EXPECT_EQ(painted, 3);
    ExpectMatchesGolden(image, "gallery_three.png", TextCells());
}

TEST_F(GalleryPicture, SelectionFrameAndWhiteCardsArePixelExact)
{
    state.ReleaseBackground(); // without a background the cards are white with a black outline
    state.TplCount = 2;
    const QImage image = Paint(QRect(QPoint(0, 0), scene.geometry.surface));
    const CellEdges first = ThumbnailEdges(scene.geometry, 0);
    const CellEdges second = ThumbnailEdges(scene.geometry, 1);
    const QRgb black = qRgb(0, 0, 0), white = qRgb(255, 255, 255), red = qRgb(255, 0, 0), ground = qRgb(0xef, 0xef, 0xef);
    struct Probe {
        int x, y;
        QRgb colour;
    };
    // The unselected card's outline runs from left to right − 1 and from top to bottom − 1. The
    // selected card has a red band from 4 pixels outside its left and top to 3 pixels beyond its
    // right and bottom. That band is edged in black at −5 and +4.
    const Probe probes[] = {
        {first.left, first.top, black},           {first.right - 1, first.bottom - 1, black},
        {first.right, first.bottom, ground},      {first.left + 3, first.top + 3, white},
        {first.left - 1, first.top - 1, ground},  // not selected: no frame
        {second.left - 5, second.top - 5, black}, {second.left - 4, second.top - 4, red},
        {second.right + 3, second.bottom + 3, red}, {second.right + 4, second.bottom + 4, black},
        {second.right + 5, second.bottom + 5, ground}, {second.left, second.top, black},
    };
    for (const Probe &p : probes) EXPECT_EQ(image.pixel(p.x, p.y), p.colour) << p.x << "," << p.y;
    // The image element of layout 0 sits in the bottom-right cell, at its bottom-right corner.
    const CellGrid cells = LayoutCells(first, CellMargin(first.right - first.left, 85, 55), state.TplLayout[0]);
    // Cell 2,2 is the last column and row, so the 60 × 40 image is pushed to the cell's right and
    // bottom. Its top-left pixel carries the left colour of TwoColourImage and its bottom-right
    // pixel the right colour.
    const ImagePlace place = FitImageInCell(cells[2][2], 2, 2, 60, 40);
    EXPECT_EQ(image.pixel(place.left, place.top), qRgb(0, 160, 60));
    EXPECT_EQ(image.pixel(place.left + place.width - 1, place.top + place.height - 1), qRgb(200, 0, 160));
    EXPECT_EQ(place.left + place.width - 1, cells[2][2].right);
}

TEST_F(GalleryPicture, PaintsOnlyTheThumbnailsThatShow)
{
    state.TplCount = 100;
    // Layouts 3 to 99 copy 0 to 2, so every thumbnail has a grid to draw.
    for (int i = 3; i < 100; ++i) state.TplLayout[size_t(i)] = state.TplLayout[size_t(i % 3)];
    scene.geometry = GalleryLayout(85, 55, 1000, 100); // four columns, rows 160 apart
    // The window from y 400 to 699 meets row 2 (330 to 480), row 3 (490 to 640) and row 4 (650 to
    // 800), but not row 1 (170 to 320). Three rows of four give 12. Index 7 ends row 1 and stays
    // grey, while index 8 starts row 2 and is painted.
    const QImage image = Paint(QRect(0, 400, 974, 300));   // rows 2, 3 and 4 meet it
    EXPECT_EQ(painted, 12);
    const CellEdges hidden = ThumbnailEdges(scene.geometry, 7); // row 1
    EXPECT_EQ(image.pixel(hidden.left + 50, hidden.top + 50), qRgb(0xef, 0xef, 0xef));
    const CellEdges shown = ThumbnailEdges(scene.geometry, 8); // row 2
    EXPECT_NE(image.pixel(shown.left + 50, shown.top + 50), qRgb(0xef, 0xef, 0xef));
}

} // namespace
