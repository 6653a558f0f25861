// Card units (1/20000 inch) against pixels. Every conversion truncates toward zero.
#pragma once

#include <cstdint>

// 0 = screen mapping (editor, at Zoom / ScreenDiv), 1 = device mapping (PrintRatio).
extern int32_t DrawMode;
// Millimetres per inch: the base value and the value per axis (a print run sets the axes from
// the printer calibration and restores them afterwards).
extern double MmPerInch;
extern double MmPerInchX;
extern double MmPerInchY;

inline constexpr double kDefaultMmPerInch = 25.39995;
inline constexpr int32_t kUnitsPerInch = 20000;

// Truncates toward zero into int32; values beyond the range are clamped, NaN gives 0.
int32_t TruncToInt32(long double v);
// Card units per screen pixel at zoom 1: 20000 div the screen's pixels per inch.
double ScreenDivFor(int pixelsPerInch);
// Screen pixels of a card-unit length at the given zoom and divisor (editor surface size).
int32_t UnitsToScreen(int32_t units, double zoom, double screenDiv);
// Card units of a length of mm millimetres, times factor (3 for the pasteboard).
int32_t MmToUnits(double mm, double factor = 1.0);

// Sets the device mapping for one drawing pass and sets the screen mapping back afterwards,
// however the pass ends.
class DeviceDrawScope {
public:
    DeviceDrawScope() { DrawMode = 1; }
    ~DeviceDrawScope() { DrawMode = 0; }
    DeviceDrawScope(const DeviceDrawScope &) = delete;
    DeviceDrawScope &operator=(const DeviceDrawScope &) = delete;
};
