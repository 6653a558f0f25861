// Outlines of figures much larger than what can show, cut down to the part near a rectangle, so
// that flattening and stroking them costs as much as their visible part.
#pragma once

#include <QPainterPath>
#include <QRectF>

// A fill of the result paints the same pixels inside `area` as a fill of `path` (closed
// subpaths of lines and cubic curves): the pieces of the outline far from `area` are replaced by
// straight lines.
QPainterPath FillNear(const QPainterPath &path, const QRectF &area);

// The pieces of `path` that come within `area`, as open subpaths whose ends lie outside it: a
// stroke of them shows inside `area`, shrunk by the pen's reach, what a stroke of `path` shows.
QPainterPath StrokeNear(const QPainterPath &path, const QRectF &area);

// Whether any part of `path` comes within `area`.
bool ComesNear(const QPainterPath &path, const QRectF &area);
