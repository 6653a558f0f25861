// Checks on dialogs shown as real windows: controls wholly inside, and a box's pixels in a grab.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QWidget>

#include <initializer_list>
#include <ios>

// Every control is visible and lies wholly inside window.
inline void ExpectWhollyInside(const QWidget *window, std::initializer_list<const QWidget *> controls)
{
    for (const QWidget *control : controls) {
        EXPECT_TRUE(control->isVisible()) << qPrintable(control->objectName());
        EXPECT_TRUE(window->rect().contains(QRect(control->mapTo(window, QPoint(0, 0)), control->size())))
            << qPrintable(control->objectName());
    }
}

// Pixels (colour only) where the grab of a window, read from origin on, differs from expected,
// a bare bitmap of what a box there must show; the first difference is reported.
inline int GrabDifferences(const QImage &grab, const QImage &expected, QPoint origin)
{
    int differences = 0;
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x) {
            const QRgb seen = grab.pixel(origin.x() + x, origin.y() + y) & 0xffffff;
            const QRgb wanted = expected.pixel(x, y) & 0xffffff;
            if (seen != wanted && differences++ == 0)
                ADD_FAILURE() << "first difference at box pixel " << x << "," << y << ": " << std::hex << seen
                              << " instead of " << wanted;
        }
    return differences;
}

// The same for box as window shows it now.
inline int BoxDifferences(QWidget *window, const QWidget *box, const QImage &expected)
{
    return GrabDifferences(window->grab().toImage(), expected, box->mapTo(window, QPoint(0, 0)));
}
