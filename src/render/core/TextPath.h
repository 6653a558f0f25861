// The outline of whatever a drawing routine writes (texts, with their underlines), as one path.
#pragma once

#include <QPainterPath>

#include <functional>

class QPainter;

// Runs draw on a painter that draws nothing but collects the shapes it would fill: every text
// as its glyphs' outline, rectangles, polygons and paths filled with a brush, lines and stroked
// shapes as their stroke. The path is in the painter's coordinates (draw's own transformations
// applied); `like` lends its font, pen and render hints and its device's resolution.
QPainterPath CollectTextPath(const QPainter &like, const std::function<void(QPainter &)> &draw);
