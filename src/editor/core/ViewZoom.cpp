/*
 * Each zoom command yields a new screen divisor, clamped to the magnifier's range.
 * ScrollKeepingPoint converts the pointer's surface pixel into card units at the old scale and
 * back into pixels at the new scale. That new pixel position becomes the scroll position that
 * keeps the same point under the pointer.
 */
#include "editor/core/ViewZoom.h"

#include "document/core/Mapping.h"

#include <algorithm>

double ClampScreenDiv(double screenDiv) { return std::clamp(screenDiv, kMinScreenDiv, kMaxScreenDiv); }

double FitScreenDiv(int32_t cardW, int32_t cardH, QSize viewport, double zoom)
{
    // An empty viewport falls back to a divisor of 208.
    if (viewport.width() <= 0 || viewport.height() <= 0) return ClampScreenDiv(208);
    const double across = double(cardW) / (viewport.width() * 0.9);
    const double down = double(cardH) / (viewport.height() * 0.9);
    // Example: a card of 2000 x 1000 units in a 400 x 400 viewport gives across = 5.56 and down =
    // 2.78, so 5.56 times zoom is used.
    return ClampScreenDiv(std::max(across, down) * zoom);
}

// A dpi of zero or less is treated as 96.
double RealSizeScreenDiv(int dpi, double zoom) { return ClampScreenDiv(ScreenDivFor(dpi > 0 ? dpi : 96) * zoom); }

double WheelScreenDiv(double screenDiv, int angleDelta)
{
    if (angleDelta > 0) return ClampScreenDiv(ZoomInStep(screenDiv));
    if (angleDelta < 0) return ClampScreenDiv(ZoomOutStep(screenDiv));
    return screenDiv;
}

QPoint ScrollKeepingPoint(QPoint pointer, QPoint scroll, const ViewScale &before, const ViewScale &after, QSize surface)
{
    auto toUnits = [&](int p) { return static_cast<long double>(p) * before.screenDiv / before.zoom; };
    auto toPixels = [&](long double u) { return TruncToInt32(u * after.zoom / after.screenDiv); };
    // scroll + pointer is the pointer's pixel on the surface; subtracting the pointer again gives
    // the new scroll.
    const int x = toPixels(toUnits(scroll.x() + pointer.x())) - pointer.x();
    const int y = toPixels(toUnits(scroll.y() + pointer.y())) - pointer.y();
    return {ClampScroll(x, surface.width()), ClampScroll(y, surface.height())};
}
