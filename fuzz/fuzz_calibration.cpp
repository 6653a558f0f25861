// "options.dat" from any bytes: never a crash; every value is finite and inside its field's
// range, and what is written back reads the same again.
#include "print/core/Calibration.h"

#include <QByteArray>

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

bool Within(double v, double min, double max) { return std::isfinite(v) && v >= min && v <= max; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const Calibration c = DecodeCalibration(bytes);
    if (!Within(c.LinksEd, kOffsetMin, kOffsetMax) || !Within(c.ObenEd, kOffsetMin, kOffsetMax)
        || !Within(c.BreitEd, kSquareMin, kSquareMax) || !Within(c.HochEd, kSquareMin, kSquareMax)
        || !Within(c.RueckXEd, kBackShiftMin, kBackShiftMax) || !Within(c.RueckYEd, kBackShiftMin, kBackShiftMax))
        __builtin_trap();
    const QByteArray written = EncodeCalibration(c);
    // Without a back shift the file keeps the size it always had.
    const bool shifted = c.RueckXEd != 0 || c.RueckYEd != 0;
    if (written.size() != (shifted ? kCalibrationWithBackBytes : kCalibrationBytes)) __builtin_trap();
    if (!(DecodeCalibration(written) == c)) __builtin_trap();
    return 0;
}
