#include "document/core/Mapping.h"

#include <cmath>
#include <limits>

int32_t DrawMode = 0;
double MmPerInch = kDefaultMmPerInch;
double MmPerInchX = kDefaultMmPerInch;
double MmPerInchY = kDefaultMmPerInch;

int32_t TruncToInt32(long double v)
{
    if (std::isnan(v)) return 0;
    v = std::trunc(v);
    if (v >= static_cast<long double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (v <= static_cast<long double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

double ScreenDivFor(int pixelsPerInch)
{
    if (pixelsPerInch <= 0) pixelsPerInch = 96;
    return double(kUnitsPerInch / pixelsPerInch);
}

int32_t UnitsToScreen(int32_t units, double zoom, double screenDiv)
{
    if (screenDiv == 0) return 0;
    return TruncToInt32(static_cast<long double>(units) * zoom / screenDiv);
}

int32_t MmToUnits(double mm, double factor)
{
    return TruncToInt32(static_cast<long double>(factor) * mm * 20000.0L / static_cast<long double>(MmPerInch));
}
