// The editor's zoom commands beside the magnifier: the whole card in the view, real size on
// this screen, and the mouse wheel zooming around the pointer, all within the magnifier's limits.
#pragma once

#include "editor/core/EditorDrag.h"

#include <QPoint>
#include <QSize>

#include <cstdint>

// The divisors the magnifier can reach: it divides by 1.5 while above 50 and multiplies by 1.5
// while below 1000.
inline constexpr double kMinScreenDiv = 50.0 / 1.5;
inline constexpr double kMaxScreenDiv = 1000.0 * 1.5;
double ClampScreenDiv(double screenDiv);

// "Ganze Karte": the divisor at which a card of cardW x cardH units fills nine tenths of the
// viewport (the tighter axis decides).
double FitScreenDiv(int32_t cardW, int32_t cardH, QSize viewport, double zoom);
// "100 %": a card millimetre is a millimetre on a screen of dpi pixels per inch.
double RealSizeScreenDiv(int dpi, double zoom);
// One wheel notch: in (up) or out (down) by the magnifier's step.
double WheelScreenDiv(double screenDiv, int angleDelta);
// The scroll position after a zoom that keeps the card point under the pointer where it is:
// pointer in viewport pixels, scroll before, the surface size after.
QPoint ScrollKeepingPoint(QPoint pointer, QPoint scroll, const ViewScale &before, const ViewScale &after,
                          QSize surface);
