// Reading and writing the printer calibration "options.dat".
#include "print/core/Calibration.h"

#include "document/core/BinaryIO.h"

#include <QFile>

#include <algorithm>
#include <cmath>

double LimitCalibrationValue(double value, double min, double max, double fallback)
{
    // Not-a-number and infinities are caught first, since clamping and rounding cannot turn them
    // into a value inside the range.
    if (!std::isfinite(value)) return fallback;
    // 5.678 with range 0..6 gives 567.8, rounded to 568, so 5.68. 7.2 becomes 6.
    return std::round(std::clamp(value, min, max) * 100.0) / 100.0;
}

Calibration LimitCalibration(const Calibration &c)
{
    // A default Calibration supplies the fallbacks: 0 for the offsets and the back shift, 100 for
    // the square.
    const Calibration defaults;
    Calibration out;
    out.LinksEd = LimitCalibrationValue(c.LinksEd, kOffsetMin, kOffsetMax, defaults.LinksEd);
    out.ObenEd = LimitCalibrationValue(c.ObenEd, kOffsetMin, kOffsetMax, defaults.ObenEd);
    out.BreitEd = LimitCalibrationValue(c.BreitEd, kSquareMin, kSquareMax, defaults.BreitEd);
    out.HochEd = LimitCalibrationValue(c.HochEd, kSquareMin, kSquareMax, defaults.HochEd);
    out.RueckXEd = LimitCalibrationValue(c.RueckXEd, kBackShiftMin, kBackShiftMax, defaults.RueckXEd);
    out.RueckYEd = LimitCalibrationValue(c.RueckYEd, kBackShiftMin, kBackShiftMax, defaults.RueckYEd);
    return out;
}

Calibration DecodeCalibration(const QByteArray &bytes)
{
    Calibration c;
    BinaryReader r(bytes);
    for (double *field : {&c.LinksEd, &c.ObenEd, &c.BreitEd, &c.HochEd}) {
        // Stops at the first value without a whole 8 bytes: a 20-byte file sets LinksEd and
        // ObenEd, and the rest keep their defaults.
        if (r.Left() < 8) break;
        *field = r.F64();
    }
    // Reached with at least 48 bytes, so the loop has read all four values and these reads take
    // bytes 32 to 47. A 40-byte file gets no back shift.
    if (bytes.size() >= kCalibrationWithBackBytes) {
        c.RueckXEd = r.F64();
        c.RueckYEd = r.F64();
    }
    return LimitCalibration(c);
}

QByteArray EncodeCalibration(const Calibration &c)
{
    BinaryWriter w;
    w.F64(c.LinksEd);
    w.F64(c.ObenEd);
    w.F64(c.BreitEd);
    w.F64(c.HochEd);
    // Either value being non-zero writes both. A shift of zero on both axes keeps the 32-byte
    // file.
    if (c.RueckXEd != 0 || c.RueckYEd != 0) {
        w.F64(c.RueckXEd);
        w.F64(c.RueckYEd);
    }
    return w.Bytes();
}

bool LoadCalibration(const QString &fileName, Calibration &c)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) return false;
    // Only the first 48 bytes can matter.
    c = DecodeCalibration(f.read(kCalibrationWithBackBytes));
    // True even for a short or empty file, whose missing values keep their defaults.
    return true;
}

bool SaveCalibration(const QString &fileName, const Calibration &c, QString *error)
{
    return WriteWholeFile(fileName, EncodeCalibration(c), error);
}
