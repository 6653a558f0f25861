// Card units (1/20000 inch) against pixels. Every conversion truncates toward zero.
#pragma once

#include <cstdint>

inline constexpr double kDefaultMmPerInch = 25.39995;
inline constexpr int32_t kUnitsPerInch = 20000;

// How one drawing pass turns card units into pixels of its target. A screen maps at the
// document's zoom (Trunc(v x zoom / screenDiv)); a device (printer, PDF, picture export,
// sheet preview) at a fixed number of pixels per card unit (Trunc(v x pixelsPerUnit)). The
// fixed physical lengths a card draws with (line width, shadow offset, outline) use the
// millimetres per inch of each axis: the calibrated values during a print run, else the
// default. A value, so that passes of any number at once never disturb each other.
struct CardMapping {
    enum class Target { Screen, Device };

    Target target = Target::Screen;
    double zoom = 1.0;
    double screenDiv = 208;    // card units per screen pixel at zoom 1
    double pixelsPerUnit = 0;  // device pixels per card unit (the device's dpi / 20000)
    double mmPerInchX = kDefaultMmPerInch;
    double mmPerInchY = kDefaultMmPerInch;

    static CardMapping Screen(double zoom, double screenDiv);
    // A device of dpi pixels per inch, optionally calibrated per axis.
    static CardMapping Device(double dpi, double mmPerInchX = kDefaultMmPerInch,
                              double mmPerInchY = kDefaultMmPerInch);
    // A device given by its pixels per card unit directly.
    static CardMapping DevicePixelsPerUnit(double pixelsPerUnit);

    // A position or extent in card units as target pixels.
    int32_t Pixels(int32_t units) const;
    // Target pixels per card unit: the scale texts, pens and effects are drawn at.
    double Scale() const;
};

// Truncates toward zero into int32; values beyond the range are clamped, NaN gives 0.
int32_t TruncToInt32(long double v);
// Card units per screen pixel at zoom 1: 20000 div the screen's pixels per inch.
double ScreenDivFor(int pixelsPerInch);
// Screen pixels of a card-unit length at the given zoom and divisor (editor surface size).
int32_t UnitsToScreen(int32_t units, double zoom, double screenDiv);
// Card units of a screen-pixel length at the given zoom and divisor: Trunc(p / zoom x screenDiv).
int32_t ScreenToUnits(int32_t pixels, double zoom, double screenDiv);
// Card units of a length of mm millimetres, times factor (3 for the pasteboard).
int32_t MmToUnits(double mm, double factor = 1.0);
