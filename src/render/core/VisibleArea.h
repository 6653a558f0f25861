// What part of a painter's coordinate space can still show on its target.
#pragma once

#include <QRect>

#include <optional>

class QPainter;

// On a raster target (image, pixmap, widget) drawn through at most a translation: the
// device's rectangle within the current clip, in painter coordinates. None for other targets
// or transformations, where everything may show.
std::optional<QRect> VisibleArea(const QPainter &painter);
