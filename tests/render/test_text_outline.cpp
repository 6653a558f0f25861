// The outline's offsets, seen with a one-pixel "text": composed on bitmaps, repeated on other
// targets, both give exactly the (2g)^2 offsets off the axes.
#include "RenderFixtures.h"
#include "render/core/RenderOutline.h"

#include <QPainter>
#include <QPicture>

#include <gtest/gtest.h>

#include <set>

namespace {

using Points = std::set<std::pair<int, int>>;

Points Expected(QPoint at, int g)
{
    Points points;
    for (int i = -g; i <= g; ++i)
        for (int j = -g; j <= g; ++j)
            if (i != 0 && j != 0) points.insert({at.x() + i, at.y() + j});
    return points;
}

Points Drawn(const QImage &image, QRgb colour)
{
    Points points;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == colour) points.insert({x, y});
    return points;
}

// One opaque pixel at `at` in the pen's colour.
auto Dot(QPoint at)
{
    return [at](QPainter &painter, QPoint offset) { painter.fillRect(QRect(at + offset, QSize(1, 1)), painter.pen().color()); };
}

TEST(TextOutline, OffsetsOffTheAxesOnBitmapsAndOtherTargets)
{
    const QRgb red = qRgb(255, 0, 0);
    const QPoint at(20, 15);
    for (int g : {1, 2, 3}) {
        QImage composed = WhiteImage(40, 30);
        {
            QPainter painter(&composed);
            DrawTextOutline(painter, QRect(at, QSize(1, 1)), g, QColor(red), Dot(at));
        }
        EXPECT_EQ(Drawn(composed, red), Expected(at, g)) << "bitmap, g = " << g;

        QImage moved = WhiteImage(40, 30);
        {
            QPainter painter(&moved);
            painter.translate(3, -2);
            DrawTextOutline(painter, QRect(at, QSize(1, 1)), g, QColor(red), Dot(at));
        }
        EXPECT_EQ(Drawn(moved, red), Expected(at + QPoint(3, -2), g)) << "translated, g = " << g;

        // The writing itself lies outside the clip; the part of its outline inside still shows.
        QImage clipped = WhiteImage(40, 30);
        const QRect clip(21, 0, 19, 30);
        {
            QPainter painter(&clipped);
            painter.setClipRect(clip);
            DrawTextOutline(painter, QRect(at, QSize(1, 1)), g, QColor(red), Dot(at));
        }
        Points inside;
        for (const auto &p : Expected(at, g))
            if (clip.contains(p.first, p.second)) inside.insert(p);
        EXPECT_EQ(Drawn(clipped, red), inside) << "clipped, g = " << g;

        QPicture recording; // not a bitmap: the text is written once per offset
        {
            QPainter painter(&recording);
            DrawTextOutline(painter, QRect(at, QSize(1, 1)), g, QColor(red), Dot(at));
        }
        QImage replayed = WhiteImage(40, 30);
        {
            QPainter painter(&replayed);
            painter.drawPicture(0, 0, recording);
        }
        EXPECT_EQ(Drawn(replayed, red), Expected(at, g)) << "repeated, g = " << g;
    }
}

} // namespace
