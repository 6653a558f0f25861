// The outline effect of a text: the text repeated at every offset (i, j) with -g <= i, j <= g,
// i != 0 and j != 0, in one colour.
#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>

#include <functional>

class QPainter;

// drawAt(painter, offset) writes the text once, moved by offset, with the painter's pen.
// area holds everything one unmoved writing can cover (in painter coordinates).
//
// On screens and bitmaps the text is rasterised once and the outline is composed from that
// coverage: (2g)^2 writings in one colour cover a pixel with 1 - prod(1 - a) of the single
// coverages a, which separates into a pass along each axis. The result equals the repeated
// writing up to rounding, at a fraction of its cost. Vector targets (printers, PDF) get one
// path: the writing's outline stroked to the width 2g and filled with copies at the corners
// (+-g, +-g), which covers what the repeated writing covers within a pixel and keeps the text
// itself in the file once; a radius of 1 (four writings) stays written.
void DrawTextOutline(QPainter &painter, const QRect &area, int g, const QColor &colour,
                     const std::function<void(QPainter &, QPoint offset)> &drawAt);

// The outline as the writing repeated at every offset, with the painter's pen in `colour`: the
// look the other ways match, and the way for a bitmap layer too large to compose.
void DrawTextOutlineRepeated(QPainter &painter, int g, const QColor &colour,
                             const std::function<void(QPainter &, QPoint offset)> &drawAt);
