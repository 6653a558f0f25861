// Figures: the ten shapes, the three fill modes, pen widths and the card's clipping.
#include "CardFixture.h"

#include <string>

namespace {

constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kBlue = 0xFF0000;
constexpr uint32_t kGreen = 0x00A000;
const QRgb kWhite = qRgb(255, 255, 255);

struct BoxCase {
    const char *name;
    int shape;
    int fillMode;
    QRect object;
    QRect box;   // pixels the figure covers: right and bottom edges excluded
    bool border; // an outline in Color2 around the box
    bool filled; // the inside in Color
};

class Boxes : public CardFixture, public ::testing::WithParamInterface<BoxCase> {};

// Squares and rectangles are exact: outline on the box's outermost pixels, fill inside.
TEST_P(Boxes, SquaresAndRectanglesCoverTheirBoxExactly)
{
    const BoxCase c = GetParam();
    Figure(1, c.shape, c.fillMode, c.object, kRed, kBlue);
    const QImage actual = RenderPasteboard({60, 50}, 0.0048);
    QImage expected = WhiteImage(60, 50);
    for (int y = c.box.top(); y <= c.box.bottom(); ++y)
        for (int x = c.box.left(); x <= c.box.right(); ++x) {
            const bool edge = x == c.box.left() || x == c.box.right() || y == c.box.top() || y == c.box.bottom();
            if (edge) expected.setPixel(x, y, c.border ? RgbOf(kBlue) : RgbOf(kRed));
            else if (c.filled) expected.setPixel(x, y, RgbOf(kRed));
        }
    EXPECT_TRUE(SameImage(actual, expected));
}

INSTANTIATE_TEST_SUITE_P(
    ShapesAndFillModes, Boxes,
    ::testing::Values(BoxCase{"rectangleFilled", ShapeRectangle, 0, {10, 10, 20, 12}, {10, 10, 20, 12}, false, true},
                      BoxCase{"rectangleOutline", ShapeRectangle, 1, {10, 10, 20, 12}, {10, 10, 20, 12}, true, false},
                      BoxCase{"rectangleBoth", ShapeRectangle, 2, {10, 10, 20, 12}, {10, 10, 20, 12}, true, true},
                      BoxCase{"squareUsesSmallerSide", ShapeSquare, 2, {10, 10, 20, 12}, {10, 10, 12, 12}, true, true},
                      BoxCase{"squareTall", ShapeSquare, 0, {5, 8, 9, 30}, {5, 8, 9, 9}, false, true}),
    [](const auto &info) { return std::string(info.param.name); });

struct LineCase {
    const char *name;
    int shape;
    QRect object;
    std::vector<QPoint> (*pixels)(QRect);
};

class Lines : public CardFixture, public ::testing::WithParamInterface<LineCase> {};

// A one-pixel line runs from its first point up to, not including, its last.
TEST_P(Lines, OnePixelLinesLeaveOutTheirLastPoint)
{
    const LineCase c = GetParam();
    Figure(1, c.shape, 1, c.object, kGreen, kBlue); // fill mode and outline colour do not apply
    const QImage actual = RenderPasteboard({60, 50}, 0.0048);
    QImage expected = WhiteImage(60, 50);
    for (const QPoint &p : c.pixels(c.object)) expected.setPixel(p, RgbOf(kGreen));
    EXPECT_TRUE(SameImage(actual, expected));
}

std::vector<QPoint> Run(QPoint from, QPoint step, int count)
{
    std::vector<QPoint> out;
    for (int k = 0; k < count; ++k) out.push_back(from + step * k);
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    FourLines, Lines,
    ::testing::Values(
        LineCase{"horizontal", ShapeLineH, {10, 10, 20, 12}, [](QRect r) { return Run(r.topLeft(), {1, 0}, r.width()); }},
        LineCase{"vertical", ShapeLineV, {10, 10, 20, 12}, [](QRect r) { return Run(r.topLeft(), {0, 1}, r.height()); }},
        LineCase{"rising", ShapeLineUp, {10, 10, 15, 15},
                 [](QRect r) { return Run({r.x(), r.y() + r.height()}, {1, -1}, r.width()); }},
        LineCase{"falling", ShapeLineDown, {10, 10, 15, 15}, [](QRect r) { return Run(r.topLeft(), {1, 1}, r.width()); }}),
    [](const auto &info) { return std::string(info.param.name); });

// Round shapes: the box is exact, corners stay free, the inside follows the fill mode.
TEST_F(CardFixture, CirclesAndEllipsesFillTheirBox)
{
    struct Case {
        int shape, fillMode;
        QRect box;
    };
    for (const Case c : {Case{ShapeCircle, 0, {10, 10, 12, 12}}, Case{ShapeCircle, 1, {10, 10, 12, 12}},
                         Case{ShapeEllipse, 2, {10, 10, 20, 12}}, Case{ShapeEllipse, 1, {10, 10, 20, 12}}}) {
        doc.clearall();
        Figure(1, c.shape, c.fillMode, {10, 10, 20, 12}, kRed, kBlue);
        const QImage image = RenderPasteboard({60, 50}, 0.0048);
        SCOPED_TRACE(testing::Message() << "shape " << c.shape << " fill " << c.fillMode);
        EXPECT_EQ(InkBounds(image), c.box);
        EXPECT_EQ(image.pixel(c.box.topLeft()), kWhite);
        EXPECT_EQ(image.pixel(c.box.bottomRight()), kWhite);
        EXPECT_EQ(image.pixel(c.box.center()), c.fillMode == 1 ? kWhite : RgbOf(kRed));
        EXPECT_EQ(image.pixel(c.box.left(), c.box.center().y()), c.fillMode == 0 ? RgbOf(kRed) : RgbOf(kBlue));
    }
}

// The corner ellipse is a third of the full width by a third of the full height, also for the
// rounded square whose side is the smaller of the two: 60 x 30 gives a 30 x 30 square with
// corners 20 wide and 10 high.
TEST_F(CardFixture, RoundedCornersUseAThirdOfTheFullSize)
{
    Figure(1, ShapeRoundSquare, 0, {10, 10, 60, 30}, kRed);
    QImage image = RenderPasteboard({100, 80}, 0.0048);
    EXPECT_EQ(InkBounds(image), QRect(10, 10, 30, 30));
    EXPECT_EQ(image.pixel(13, 10), kWhite) << "corner 20 wide";
    EXPECT_EQ(image.pixel(22, 10), RgbOf(kRed)) << "straight top edge beyond the corner";
    EXPECT_EQ(image.pixel(10, 16), RgbOf(kRed)) << "corner only 10 high";

    doc.clearall();
    Figure(1, ShapeRoundRect, 0, {10, 10, 60, 30}, kRed);
    image = RenderPasteboard({100, 80}, 0.0048);
    EXPECT_EQ(InkBounds(image), QRect(10, 10, 60, 30));
    EXPECT_EQ(image.pixel(13, 10), kWhite);
    EXPECT_EQ(image.pixel(10, 16), RgbOf(kRed));
    EXPECT_EQ(image.pixel(66, 39), kWhite);
}

struct WidthCase {
    double scale;
    int lineWidth;
    int pixels; // Trunc(scale * LineWidth * 0.2 * 20000 / 25.39995), at least 1
};

class PenWidths : public CardFixture, public ::testing::WithParamInterface<WidthCase> {};

TEST_P(PenWidths, LineWidthInStepsOfAFifthMillimetreAtTheScale)
{
    const WidthCase c = GetParam();
    Figure(1, ShapeLineH, 0, {20, 50, 100, 0}, kBlue).LineWidth = c.lineWidth;
    const QImage image = RenderPasteboard({140, 100}, c.scale);
    int thickness = 0;
    for (int y = 0; y < image.height(); ++y) thickness += image.pixel(70, y) == RgbOf(kBlue);
    EXPECT_EQ(thickness, c.pixels);
}

// 600 dpi and 96 dpi: the same line keeps its physical width, each truncated on its own.
INSTANTIATE_TEST_SUITE_P(TwoScales, PenWidths,
                         ::testing::Values(WidthCase{0.03, 5, 23}, WidthCase{0.0048, 5, 3}, WidthCase{0.03, 1, 4},
                                           WidthCase{0.0048, 1, 1}, WidthCase{0.03, 0, 1}, WidthCase{0.0048, 0, 1}));

// A fill mode outside 0..2 draws with the pen and brush colours the figure before left, the
// brush always solid; the very first figure finds a white pen and a white brush.
TEST_F(CardFixture, UnknownFillModeKeepsThePreviousPenAndBrush)
{
    Figure(1, ShapeRectangle, 7, {10, 10, 20, 12}, kGreen, kGreen);
    Figure(2, ShapeRectangle, 2, {40, 10, 10, 10}, kRed, kBlue);
    Figure(3, ShapeRectangle, 7, {10, 30, 20, 12}, kGreen, kGreen);
    Figure(4, ShapeRectangle, 1, {40, 30, 10, 10}, kGreen, kBlue);
    Figure(5, ShapeRectangle, 7, {10, 45, 20, 4}, kGreen, kGreen);
    const QImage image = RenderPasteboard({60, 50}, 0.0048, RenderContext(), qRgb(128, 128, 128));
    EXPECT_EQ(image.pixel(10, 10), kWhite) << "white pen of a fresh pass";
    EXPECT_EQ(image.pixel(15, 15), kWhite) << "solid white brush of a fresh canvas";
    EXPECT_EQ(image.pixel(10, 30), RgbOf(kBlue)) << "outline colour of slot 2";
    EXPECT_EQ(image.pixel(15, 35), RgbOf(kRed)) << "fill colour of slot 2";
    EXPECT_EQ(image.pixel(45, 35), qRgb(128, 128, 128)) << "slot 4 is outline only";
    EXPECT_EQ(image.pixel(15, 47), RgbOf(kRed)) << "after a hollow figure the brush is solid again";
}

// On paper the card's edge cuts every object; in the editor objects reach beyond the card.
TEST_F(CardFixture, DeviceDrawingClipsObjectsToTheCard)
{
    // Card 40 x 30 at (5, 7) of the page; pasteboard coordinates put its corner at (40, 30).
    Figure(1, ShapeRectangle, 0, {30, 20, 100, 100}, kRed);
    const QImage page = RenderCard(40, 30, {60, 50}, {5, 7});
    EXPECT_EQ(InkBounds(page), QRect(5, 7, 40, 30));

    const QImage editor = RenderPasteboard({120, 90}, 0.0048);
    EXPECT_EQ(InkBounds(editor), QRect(30, 20, 90, 70));
}

// Shapes of a damaged card far beyond the target: nothing shows on the card, nothing overflows.
TEST_F(CardFixture, FiguresFarOutsideTheTargetDrawNothing)
{
    for (int shape = ShapeCircle; shape <= ShapeRoundRect; ++shape) {
        Tobs &o = Figure(shape + 1, shape, 2, {0, 0, 1, 1}, 0x0000FF, 0xFF0000);
        o.x1 = INT32_MAX - 5;
        o.y1 = INT32_MIN;
        o.x2 = INT32_MAX;
        o.y2 = INT32_MAX;
    }
    EXPECT_TRUE(InkBounds(RenderCard(50, 50, {200, 200}, {20, 20}, 1.0)).isNull());
    EXPECT_TRUE(InkBounds(RenderPasteboard({100, 100}, 0.03)).isNull());
}

TEST_F(CardFixture, LinesAndTextsFarOutsideTheTargetDrawNothing)
{
    int slot = 1;
    for (int shape = ShapeLineH; shape <= ShapeLineDown; ++shape) {
        Tobs &o = Figure(slot++, shape, 0, {0, 0, 1, 1}, 0x0000FF);
        o.x1 = INT32_MAX - 5;
        o.y1 = INT32_MIN;
        o.x2 = INT32_MAX;
        o.y2 = INT32_MAX;
    }
    for (int rotation = 0; rotation <= 3; ++rotation) {
        Tobs &t = Text(slot++, {0, 0, 1, 1}, QStringLiteral("weit weg"), 10);
        t.Rotation = rotation;
        t.Shadow = true;
        t.Outline = true;
        t.x1 = INT32_MAX - 3;
        t.y1 = INT32_MAX - 3;
        t.x2 = INT32_MAX;
        t.y2 = INT32_MAX;
    }
    EXPECT_TRUE(InkBounds(RenderCard(50, 50, {200, 200}, {20, 20}, 1.0)).isNull());
    EXPECT_TRUE(InkBounds(RenderPasteboard({100, 100}, 0.03)).isNull());
}

} // namespace
