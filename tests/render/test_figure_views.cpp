// Figures seen through a small view at a deep zoom: what the renderer leaves out (the far parts
// of huge outlines, figures hidden beneath later ones) must not change a pixel of the view.
#include "CardFixture.h"

#include <QPicture>

#include <random>
#include <string>

namespace {

// The view onto a drawing of the pasteboard: through the renderer straight onto a raster target
// of the view's size.
QImage DrawnInView(const CardDocument &doc, QSize board, QRect view, double scale,
                   QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver)
{
    QImage image = WhiteImage(view.width(), view.height());
    QPainter painter(&image);
    painter.setCompositionMode(mode);
    RenderContext context;
    context.mapping = CardMapping::DevicePixelsPerUnit(1.0);
    DrawVCart(doc, painter, board.width(), board.height(), view.x(), view.y(), scale, true, context);
    return image;
}

// The same view of the whole drawing: recorded as a picture (a target on which everything may
// show, so nothing is left out), played back onto the view.
QImage DrawnWhole(const CardDocument &doc, QSize board, QRect view, double scale)
{
    QPicture picture;
    {
        QPainter recorder(&picture);
        RenderContext context;
        context.mapping = CardMapping::DevicePixelsPerUnit(1.0);
        DrawVCart(doc, recorder, board.width(), board.height(), view.x(), view.y(), scale, true, context);
    }
    QImage image = WhiteImage(view.width(), view.height());
    QPainter painter(&image);
    picture.play(&painter);
    return image;
}

// Pixels where the two differ by more than an edge moved by one pixel: a pixel counts as moved
// when each image has the other's colour within one pixel of it.
int Differences(const QImage &a, const QImage &b)
{
    auto near = [](const QImage &image, int x, int y, QRgb colour) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (image.rect().contains(x + dx, y + dy) && image.pixel(x + dx, y + dy) == colour) return true;
        return false;
    };
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb pa = a.pixel(x, y);
            const QRgb pb = b.pixel(x, y);
            if (pa != pb && !(near(b, x, y, pa) && near(a, x, y, pb)) && count++ == 0)
                ADD_FAILURE() << "first difference at " << x << "," << y;
        }
    return count;
}

int Ink(const QImage &image) { return image.width() * image.height() - CountColour(image, qRgb(255, 255, 255)); }

struct HugeFigure {
    const char *name;
    int shape;
    int fillMode;
    int lineWidth; // 0: one pixel; 3: about fourteen pixels at the scale below
};

// Views (160 x 120) onto a figure of 6000 x 4000 pixels at (1000, 800): across its left edge,
// across its top, at its top left corner, deep inside it, outside it next to its right edge.
const QRect kViews[] = {{920, 2700, 160, 120}, {3900, 740, 160, 120}, {1180, 1000, 160, 120},
                        {3920, 2740, 160, 120}, {7010, 2700, 160, 120}};

class HugeFigures : public CardFixture, public ::testing::WithParamInterface<HugeFigure> {};

TEST_P(HugeFigures, AViewShowsWhatTheWholeDrawingShows)
{
    const HugeFigure c = GetParam();
    Figure(1, c.shape, c.fillMode, {1000, 800, 6000, 4000}, 0x0000FF, 0xA06000).LineWidth = c.lineWidth;
    // A flat one of the same kind (with a wider pen: Qt's quick way for thin ellipses puts
    // pixels of very flat ones beyond their box) whose upper and lower edge both cross the view
    // deep inside the first, and a thick line through them.
    Figure(2, c.shape, c.fillMode, {1000, 2760, 6000, 60}, 0x00C0C0, 0x202020).LineWidth = std::max(c.lineWidth, 1);
    Figure(3, ShapeLineDown, 0, {900, 700, 6200, 4200}, 0x008000).LineWidth = 2;
    const QSize board(9000, 6000);
    int inked = 0;
    for (const QRect &view : kViews) {
        SCOPED_TRACE(std::to_string(view.x()) + "," + std::to_string(view.y()));
        const QImage part = DrawnInView(doc, board, view, 0.03);
        const QImage whole = DrawnWhole(doc, board, view, 0.03);
        EXPECT_EQ(Differences(part, whole), 0);
        inked += Ink(whole) > 0;
    }
    EXPECT_GE(inked, 3); // the views do show the figure (the circle ends left of the last)
}

INSTANTIATE_TEST_SUITE_P(
    ShapesFillsAndPens, HugeFigures,
    ::testing::Values(HugeFigure{"ellipseFilledThick", ShapeEllipse, 0, 3}, HugeFigure{"ellipseOutlineThick", ShapeEllipse, 1, 3},
                      HugeFigure{"ellipseBothThick", ShapeEllipse, 2, 3}, HugeFigure{"ellipseBothThin", ShapeEllipse, 2, 0},
                      HugeFigure{"circleOutlineThick", ShapeCircle, 1, 2}, HugeFigure{"roundedFilledThick", ShapeRoundRect, 0, 3},
                      HugeFigure{"roundedOutlineThick", ShapeRoundRect, 1, 3}, HugeFigure{"roundedBothThin", ShapeRoundRect, 2, 0},
                      HugeFigure{"roundedSquareBoth", ShapeRoundSquare, 2, 1}, HugeFigure{"rectangleBothThick", ShapeRectangle, 2, 3},
                      HugeFigure{"rectangleOutlineThin", ShapeRectangle, 1, 0}),
    [](const auto &info) { return std::string(info.param.name); });

// Figures somewhat larger than the view, drawn whole onto a target that holds all of them, and
// seen through views inside them, beside them and across their edges: the same pixels exactly.
TEST_F(CardFixture, AViewInsideOrBesideAFigureShowsItExactly)
{
    const QSize board(800, 600);
    for (int shape : {ShapeEllipse, ShapeRoundRect}) {
        for (int fillMode : {0, 1, 2}) {
            SCOPED_TRACE(std::to_string(shape) + "/" + std::to_string(fillMode));
            Figure(1, shape, fillMode, {200, 150, 400, 300}, 0x0000FF, 0xA06000).LineWidth = 3;
            QImage whole = WhiteImage(board.width(), board.height());
            {
                QPainter painter(&whole);
                RenderContext context;
                context.mapping = CardMapping::DevicePixelsPerUnit(1.0);
                DrawVCart(doc, painter, board.width(), board.height(), 0, 0, 0.03, true, context);
            }
            for (const QRect &view : {QRect(320, 240, 160, 120), QRect(20, 10, 150, 100), QRect(150, 200, 160, 120)})
                EXPECT_TRUE(SameImage(DrawnInView(doc, board, view, 0.03), whole.copy(view)));
        }
    }
}

// Many small figures heaped on each other, most of them wholly beneath later filled ones: the
// view is the same pixel for pixel as a drawing of them all. Opaque colours look the same
// painted over or replacing what lies beneath; painted replacing it, nothing can be taken as
// hidden, so every figure is drawn.
TEST_F(CardFixture, FiguresBeneathLaterFilledOnesLeaveTheViewAsItIs)
{
    std::mt19937 random(11);
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    for (int slot = 1; slot <= 3000; ++slot) {
        Tobs &f = Figure(slot, pick(10), pick(4), {pick(600), pick(400), 5 + pick(120), 5 + pick(90)},
                         uint32_t(random()) & 0xFFFFFF, uint32_t(random()) & 0xFFFFFF);
        f.LineWidth = pick(3);
    }
    const QSize board(800, 600);
    for (const QRect &view : {QRect(100, 80, 300, 200), QRect(0, 0, 800, 600), QRect(550, 350, 200, 150)}) {
        SCOPED_TRACE(std::to_string(view.x()) + "," + std::to_string(view.y()));
        EXPECT_TRUE(SameImage(DrawnInView(doc, board, view, 0.03),
                              DrawnInView(doc, board, view, 0.03, QPainter::CompositionMode_Source)));
    }
}

} // namespace
