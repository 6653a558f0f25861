// The printer calibration "options.dat": where the printable area lies inside the paper and how
// large a nominal 100 mm test square actually prints, four little-endian doubles (32 bytes).
#pragma once

#include <QByteArray>
#include <QString>

struct Calibration {
    double LinksEd = 0;   // mm from the paper's left edge to the printable area
    double ObenEd = 0;    // mm from the paper's top edge to the printable area
    double BreitEd = 100; // measured width of the 100 mm test square, mm
    double HochEd = 100;  // measured height of the 100 mm test square, mm
    bool operator==(const Calibration &) const = default;
};

inline constexpr int kCalibrationBytes = 32;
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
// defaults. The result is limited like the fields.
Calibration DecodeCalibration(const QByteArray &bytes);
QByteArray EncodeCalibration(const Calibration &c);

// False (c unchanged) when the file cannot be opened.
bool LoadCalibration(const QString &fileName, Calibration &c);
// Written whole or not at all; false when it could not be written, with the system's reason in
// error when given.
bool SaveCalibration(const QString &fileName, const Calibration &c, QString *error = nullptr);
