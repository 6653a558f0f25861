// A card document drawn with the device mapping at one pixel per card unit, so that object
// coordinates are target pixels.
#pragma once

#include "RenderFixtures.h"
#include "document/core/CardDocument.h"
#include "document/core/Mapping.h"
#include "render/core/CardRenderer.h"

#include <QPainter>

#include <gtest/gtest.h>

class CardFixture : public ::testing::Test {
protected:
    // The context of every drawing here: one device pixel per card unit.
    static RenderContext Device(RenderContext context = RenderContext())
    {
        context.mapping = CardMapping::DevicePixelsPerUnit(1.0);
        return context;
    }

    Tobs &Add(int slot, int kind, int x, int y, int width, int height)
    {
        Tobs &o = doc.Obj(slot);
        o.Kind = kind;
        o.x1 = x;
        o.y1 = y;
        o.x2 = width;
        o.y2 = height;
        return o;
    }
    Tobs &Figure(int slot, int shape, int fillMode, QRect r, uint32_t color, uint32_t color2 = 0)
    {
        Tobs &o = Add(slot, KindFigure, r.x(), r.y(), r.width(), r.height());
        o.Shape = shape;
        o.FillMode = fillMode;
        o.Color = color;
        o.Color2 = color2;
        o.LineWidth = 0;
        return o;
    }
    Tobs &Text(int slot, QRect r, const QString &text, int fontSize)
    {
        Tobs &o = Add(slot, KindText, r.x(), r.y(), r.width(), r.height());
        o.Data = text;
        o.FontName = QStringLiteral("Arial");
        o.FontSize = fontSize;
        o.Color = 0;
        return o;
    }
    // The picture goes over to the object (released with the document).
    Tobs &Image(int slot, QRect r, Picture &picture)
    {
        Tobs &o = Add(slot, KindImage, r.x(), r.y(), r.width(), r.height());
        o.Dib() = picture.Release();
        return o;
    }

    // The whole target is the editing area (nothing clipped, no offsets).
    QImage RenderPasteboard(QSize size, double scale, const RenderContext &context = RenderContext(),
                            QRgb paper = qRgb(255, 255, 255))
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(paper);
        QPainter painter(&image);
        DrawVCart(doc, painter, size.width(), size.height(), 0, 0, scale, true, Device(context));
        return image;
    }
    // A card of w x h pixels drawn as a device draws it, clipped to the card, placed at
    // (left, top) of a target of the given size.
    QImage RenderCard(int w, int h, QSize target, QPoint cardAt, double scale = 0.03)
    {
        QImage image = WhiteImage(target.width(), target.height());
        QPainter painter(&image);
        DrawVCart(doc, painter, w, h, w - cardAt.x(), h - cardAt.y(), scale, false, Device());
        return image;
    }

    CardDocument doc;
};

// Paints the expected stretch of a picture into dst of image, the way the renderer must:
// destination pixel (j, i) shows source pixel (pw * j / dst.width, ph * i / dst.height).
inline void PaintExpectedStretch(QImage &image, const QRect &dst, int pw, int ph,
                                 const std::function<QRgb(int, int)> &colourAt)
{
    const QRect area = dst & image.rect();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            image.setPixel(x, y, colourAt(pw * (x - dst.x()) / dst.width(), ph * (y - dst.y()) / dst.height()));
}

// Reports the first differing pixel, if any.
inline ::testing::AssertionResult SameImage(const QImage &actual, const QImage &expected)
{
    if (actual.size() != expected.size()) return ::testing::AssertionFailure() << "sizes differ";
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x)
            if ((actual.pixel(x, y) | 0xFF000000u) != (expected.pixel(x, y) | 0xFF000000u))
                return ::testing::AssertionFailure() << "first difference at " << x << "," << y << ": " << std::hex
                                                     << actual.pixel(x, y) << " instead of " << expected.pixel(x, y);
    return ::testing::AssertionSuccess();
}

// The same within `tolerance` levels per channel (where coverage is composed instead of
// blended step by step, results differ by rounding).
inline ::testing::AssertionResult SimilarImage(const QImage &actual, const QImage &expected, int tolerance)
{
    if (actual.size() != expected.size()) return ::testing::AssertionFailure() << "sizes differ";
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x) {
            const QRgb a = actual.pixel(x, y);
            const QRgb e = expected.pixel(x, y);
            if (std::abs(qRed(a) - qRed(e)) > tolerance || std::abs(qGreen(a) - qGreen(e)) > tolerance
                || std::abs(qBlue(a) - qBlue(e)) > tolerance)
                return ::testing::AssertionFailure() << "first difference at " << x << "," << y << ": " << std::hex
                                                     << a << " instead of " << e;
        }
    return ::testing::AssertionSuccess();
}
