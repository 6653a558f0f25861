// The outline effect of a text: the text repeated at every offset (i, j) with -g <= i, j <= g,
// i != 0 and j != 0, in one colour.
#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>

#include <functional>

class QPainter;

// A PDF whose writer can draw an outline as the text stroked: on a PDF target the text is then
// written once in the colour Mark() hands out, and the writer turns that writing into the
// outline (the text stroked so that it covers the square of the offsets within a pixel). The writer must also cope with every writing so marked, or draw its file anew
// without marks.
class OutlineStrokes {
public:
    virtual ~OutlineStrokes() = default;
    // The colour standing for an outline of `colour` and radius g in device pixels; invalid
    // when the outline is to be written the plain way. Called from several threads at once.
    virtual QColor Mark(const QColor &colour, int g) = 0;
};

// drawAt(painter, offset) writes the text once, moved by offset, with the painter's pen.
// area holds everything one unmoved writing can cover (in painter coordinates).
//
// On screens and bitmaps the text is rasterised once and the outline is composed from that
// coverage: (2g)^2 writings in one colour cover a pixel with 1 - prod(1 - a) of the single
// coverages a, which separates into a pass along each axis. The result equals the repeated
// writing up to rounding, at a fraction of its cost. Other targets (printers, PDF) get the
// repeated writing itself.
//
// A composed outline is kept for a while (a few MiB in all), so that a view repainted unchanged
// takes it again: `identity` must name everything drawAt writes relative to area's corner apart
// from the painter's font (the text, its layout, its turn); empty: nothing is kept.
void DrawTextOutline(QPainter &painter, const QRect &area, int g, const QColor &colour,
                     const std::function<void(QPainter &, QPoint offset)> &drawAt, const QByteArray &identity = {}, OutlineStrokes *strokes = nullptr);
