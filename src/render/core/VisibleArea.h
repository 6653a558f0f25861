// What part of a painter's coordinate space can still show on its target.
#pragma once

#include <QRect>

#include <optional>

class QPainter;

// On a raster target (image, pixmap, widget, also a widget at an offset inside its window)
// drawn through at most a translation: the device's rectangle within the current clip, in
// painter coordinates. None for other targets (printer, PDF) or transformations, where
// everything may show.
std::optional<QRect> VisibleArea(const QPainter &painter);
