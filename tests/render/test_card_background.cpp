// The card background in its four layouts, with the clipping each one gets.
#include "CardFixture.h"
#include "render/core/DibDraw.h"

#include <QPdfWriter>
#include <QTemporaryDir>

#include <string>

namespace {

struct BackgroundCase {
    const char *name;
    QSize picture;
    int mode;
    bool pasteboard;
    QSize target;
    QPoint cardAt;           // device drawing: where the card's corner lands
    std::vector<QRect> dsts; // where the picture is stretched to, in drawing order
    QRect clip;              // what may show (null: everything)
};

class Background : public CardFixture, public ::testing::WithParamInterface<BackgroundCase> {};

// A 40 x 30 card: the layouts work with cw = 41 and ch = 31 (right minus left plus one).
TEST_P(Background, LayoutPlacesAndClipsThePicture)
{
    const BackgroundCase c = GetParam();
    Picture picture(c.picture.width(), c.picture.height(), 24);
    picture.Fill(PatternColour);
    doc.Face().BkDib = picture.Release();
    doc.Face().BkMode = c.mode;

    const QImage actual = c.pasteboard ? RenderPasteboard(c.target, 0.03) : RenderCard(40, 30, c.target, c.cardAt);

    QImage expected = WhiteImage(c.target.width(), c.target.height());
    const int pw = c.picture.width();
    const int ph = c.picture.height();
    for (const QRect &dst : c.dsts)
        PaintExpectedStretch(expected, dst, pw, ph, [](int x, int y) { return RgbOf(PatternColour(x, y)); });
    if (!c.clip.isNull())
        for (int y = 0; y < expected.height(); ++y)
            for (int x = 0; x < expected.width(); ++x)
                if (!c.clip.contains(x, y)) expected.setPixel(x, y, qRgb(255, 255, 255));
    EXPECT_TRUE(SameImage(actual, expected));
}

// Wide picture 4 x 2: t = 2 * 41 / 4 = 20. Tall picture 2 x 4: t = 82, width 2 * 31 / 4 = 15.
// On the pasteboard (120 x 90) the card is (40, 30)..(80, 60).
INSTANTIATE_TEST_SUITE_P(
    Layouts, Background,
    ::testing::Values(
        BackgroundCase{"fitted", {4, 2}, 0, false, {40, 30}, {0, 0}, {{0, 0, 41, 31}}, {0, 0, 40, 30}},
        BackgroundCase{"smallerWide", {4, 2}, 1, false, {40, 30}, {0, 0}, {{0, 5, 40, 19}}, {0, 0, 40, 30}},
        BackgroundCase{"smallerTall", {2, 4}, 1, false, {40, 30}, {0, 0}, {{13, 0, 14, 30}}, {0, 0, 40, 30}},
        BackgroundCase{"largerWide", {4, 2}, 2, false, {40, 30}, {0, 0}, {{-10, 0, 61, 30}}, {0, 0, 40, 30}},
        BackgroundCase{"largerTall", {2, 4}, 2, false, {40, 30}, {0, 0}, {{0, -25, 40, 81}}, {0, 0, 40, 30}},
        BackgroundCase{"tilesDown", {4, 2}, 3, false, {40, 30}, {0, 0}, {{0, 0, 40, 19}, {0, 19, 40, 19}}, {0, 0, 40, 30}},
        BackgroundCase{"tilesAcross", {2, 4}, 3, false, {40, 30}, {0, 0},
                       {{0, 0, 14, 30}, {14, 0, 14, 30}, {28, 0, 14, 30}}, {0, 0, 40, 30}},
        // A card placed on a bigger page is cut at its edges, also when tiled.
        BackgroundCase{"placedFitted", {4, 2}, 0, false, {60, 50}, {5, 7}, {{5, 7, 41, 31}}, {5, 7, 40, 30}},
        BackgroundCase{"placedTiles", {2, 4}, 3, false, {60, 50}, {5, 7},
                       {{5, 7, 14, 30}, {19, 7, 14, 30}, {33, 7, 14, 30}}, {5, 7, 40, 30}},
        // On the pasteboard only the larger and the tiled layouts are cut at the card.
        BackgroundCase{"pasteboardFitted", {4, 2}, 0, true, {120, 90}, {}, {{40, 30, 41, 31}}, {}},
        BackgroundCase{"pasteboardLarger", {2, 4}, 2, true, {120, 90}, {}, {{40, 5, 40, 81}}, {40, 30, 40, 30}},
        BackgroundCase{"pasteboardTiles", {2, 4}, 3, true, {120, 90}, {},
                       {{40, 30, 14, 30}, {54, 30, 14, 30}, {68, 30, 14, 30}, {82, 30, 14, 30}, {96, 30, 14, 30},
                        {110, 30, 14, 30}},
                       {40, 30, 40, 30}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(CardFixture, NoBackgroundWithoutPictureOrOutsideTheFourLayouts)
{
    for (int mode : {-1, 4, 7}) {
        Picture picture(4, 2, 24);
        picture.Fill(PatternColour);
        doc.Face().ReleaseBackground();
        doc.Face().BkDib = picture.Release();
        doc.Face().BkMode = mode;
        EXPECT_TRUE(InkBounds(RenderCard(40, 30, {40, 30}, {0, 0})).isNull()) << "mode " << mode;
    }
    doc.Face().ReleaseBackground();
    for (int mode = 0; mode <= 3; ++mode) {
        doc.Face().BkMode = mode;
        EXPECT_TRUE(InkBounds(RenderCard(40, 30, {40, 30}, {0, 0})).isNull()) << "mode " << mode;
    }
}

// A picture only one pixel high at the card's width makes tiles of no height: drawing ends.
TEST_F(CardFixture, DegenerateTilesEnd)
{
    Picture picture(200, 1, 24);
    picture.Fill(PatternColour);
    doc.Face().BkDib = picture.Release();
    doc.Face().BkMode = 3;
    EXPECT_TRUE(InkBounds(RenderCard(40, 30, {40, 30}, {0, 0})).isNull());
}

// Tiles one pixel high on a pasteboard of extreme height (from a damaged card file): the part
// in view is tiled as always, and the pass ends.
TEST_F(CardFixture, ThinTilesOnAHugePasteboardShowInView)
{
    Picture picture(20, 1, 24); // t = 1 * 41 / 20 = 2: tiles of 40 x 1
    picture.Fill(PatternColour);
    doc.Face().BkDib = picture.Release();
    doc.Face().BkMode = 3;
    const int h = INT32_MAX;
    QImage actual = WhiteImage(120, 90);
    {
        QPainter painter(&actual);
        DrawVCart(doc, painter, 120, h, 0, h / 3 - 30, 0.03, true, Device()); // card corner at (40, 30)
    }
    QImage expected = WhiteImage(120, 90);
    for (int y = 30; y < 90; ++y)
        PaintExpectedStretch(expected, {40, y, 40, 1}, 20, 1, [](int x, int y) { return RgbOf(PatternColour(x, y)); });
    EXPECT_TRUE(SameImage(actual, expected));
}

// A picture no printer takes makes the blit report from inside the pass, once.
TEST_F(CardFixture, APictureNoPrinterTakesIsReportedFromThePass)
{
    Picture picture(4, 2, 24);
    doc.Face().BkDib = picture.Release();
    static_cast<PictoraInfoHeader *>(doc.Face().BkDib.Info)->biBitCount = 16;
    doc.Face().BkMode = 0;
    int reports = 0;
    SetDrawDibMessageSink([&](const QString &) { ++reports; });
    QTemporaryDir dir;
    QPdfWriter pdf(dir.filePath(QStringLiteral("card.pdf")));
    {
        QPainter painter(&pdf);
        DrawVCart(doc, painter, 400, 300, 400, 300, 0.03, false, Device());
    }
    SetDrawDibMessageSink(nullptr);
    static_cast<PictoraInfoHeader *>(doc.Face().BkDib.Info)->biBitCount = 24;
    EXPECT_EQ(reports, 1);
}

} // namespace
