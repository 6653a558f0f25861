// The printer calibration "options.dat": where the printable area lies inside the paper and how
// large a nominal 100 mm test square actually prints, four little-endian doubles (32 bytes),
// then, only when it is not zero, the shift of the back side in two-sided runs (two doubles).
#pragma once

#include <QByteArray>
#include <QString>

struct Calibration {
    double LinksEd = 0;   // mm from the paper's left edge to the printable area
    double ObenEd = 0;    // mm from the paper's top edge to the printable area
    double BreitEd = 100; // measured width of the 100 mm test square, mm
    double HochEd = 100;  // measured height of the 100 mm test square, mm
    // Shift of everything printed on a back side, mm, right and down as the back is seen: how
    // far the front's cross shows through to the right of (below) the back's on the test sheet.
    double RueckXEd = 0;
    double RueckYEd = 0;
    bool operator==(const Calibration &) const = default;
};

inline constexpr int kCalibrationBytes = 32;
// With the back shift: a file of 32 bytes (or one whose shift is cut short) has none.
inline constexpr int kCalibrationWithBackBytes = 48;
inline constexpr double kBackShiftMin = -5;
inline constexpr double kBackShiftMax = 5;
inline constexpr double kOffsetMin = 0;
inline constexpr double kOffsetMax = 6;
inline constexpr double kSquareMin = 95;
inline constexpr double kSquareMax = 105;

// A value as its field holds it: not-a-number or infinite gives the default, anything else is
// limited to the range and kept with two decimals.
double LimitCalibrationValue(double value, double min, double max, double fallback);
// Every value limited as its field limits it.
Calibration LimitCalibration(const Calibration &c);

// The values of the file's bytes in file order; values the bytes do not hold whole keep their
// defaults, and the back shift counts only when both its values are there. The result is
// limited like the fields.
Calibration DecodeCalibration(const QByteArray &bytes);
// 32 bytes while the back shift is zero (as a program without two-sided printing writes),
// 48 bytes otherwise.
QByteArray EncodeCalibration(const Calibration &c);

// False (c unchanged) when the file cannot be opened.
bool LoadCalibration(const QString &fileName, Calibration &c);
// Written whole or not at all; false when it could not be written, with the system's reason in
// error when given.
bool SaveCalibration(const QString &fileName, const Calibration &c, QString *error = nullptr);
