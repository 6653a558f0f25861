/*
 * Converts between card units and pixels. The factories build a CardMapping for either a screen or
 * a device, and Pixels and Scale choose their formula by target. The free functions perform the
 * truncating, clamping conversions that both targets and the editor share.
 */
#include "document/core/Mapping.h"

#include <cmath>
#include <limits>

CardMapping CardMapping::Screen(double zoom, double screenDiv)
{
    CardMapping m;
    m.target = Target::Screen;
    m.zoom = zoom;
    m.screenDiv = screenDiv;
    return m;
}

CardMapping CardMapping::Device(double dpi, double mmPerInchX, double mmPerInchY)
{
    // Example: 600 dpi gives 0.03 pixels per unit, so one inch of 20000 units becomes 600 pixels.
    CardMapping m = DevicePixelsPerUnit(dpi / 20000.0);
    m.mmPerInchX = mmPerInchX;
    m.mmPerInchY = mmPerInchY;
    return m;
}

CardMapping CardMapping::DevicePixelsPerUnit(double pixelsPerUnit)
{
    CardMapping m;
    m.target = Target::Device;
    m.pixelsPerUnit = pixelsPerUnit;
    return m;
}

int32_t CardMapping::Pixels(int32_t units) const
{
    // The product is formed in long double and then clamped, so huge extents cannot overflow
    // int32.
    if (target == Target::Device) return TruncToInt32(static_cast<long double>(units) * pixelsPerUnit);
    return UnitsToScreen(units, zoom, screenDiv);
}

double CardMapping::Scale() const { return target == Target::Device ? pixelsPerUnit : zoom / screenDiv; }

int32_t TruncToInt32(long double v)
{
    // A value is truncated before the range test, so -0.7 gives 0 and values at or beyond the
    // limits give the limit.
    if (std::isnan(v)) return 0;
    v = std::trunc(v);
    if (v >= static_cast<long double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (v <= static_cast<long double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

double ScreenDivFor(int pixelsPerInch)
{
    // A pixel density of zero or less falls back to 96.
    if (pixelsPerInch <= 0) pixelsPerInch = 96;
    // Integer division: 20000 / 96 is 208, the default screenDiv.
    return double(kUnitsPerInch / pixelsPerInch);
}

int32_t UnitsToScreen(int32_t units, double zoom, double screenDiv)
{
    // Guards both a zero divisor and a zero zoom, which give 0 instead of infinity.
    if (screenDiv == 0) return 0;
    return TruncToInt32(static_cast<long double>(units) * zoom / screenDiv);
}

int32_t ScreenToUnits(int32_t pixels, double zoom, double screenDiv)
{
    if (zoom == 0) return 0;
    return TruncToInt32(static_cast<long double>(pixels) / zoom * screenDiv);
}

int32_t MmToUnits(double mm, double factor)
{
    // Example: 90 mm gives 90 x 20000 / 25.39995, about 70866.28, which truncates to 70866 units.
    return TruncToInt32(static_cast<long double>(factor) * mm * 20000.0L / static_cast<long double>(kDefaultMmPerInch));
}
