// What a decode costs at its peak, measured in a child process (pictora_peak, built without the
// sanitizers): files whose data cannot produce the picture they claim are refused within a
// fixed allowance, and real huge pictures take at most a quarter more than the picture itself
// plus that allowance.
#include "HugePictureFiles.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>

namespace {

// Row buffers, codec state, the file's bytes as the codecs copy them: everything but the picture.
constexpr uint64_t kAllowance = 32u << 20;

struct PeakCase {
    const char *name;
    std::function<QByteArray()> make;
    bool decodes;
    int bpp;       // depth of the decoded picture (decoding cases)
    double factor; // the peak may reach factor x the picture's bytes plus the allowance,
    double extraPerPixel = 0; // plus this many bytes per pixel that the codec library keeps
};

void PrintTo(const PeakCase &c, std::ostream *os) { *os << c.name; }

struct Peak {
    bool ran = false;
    int decoded = 0, width = 0, height = 0, bpp = 0, stride = 0;
    uint64_t heap = 0, rss = 0;
};

Peak MeasureDecode(const QByteArray &file)
{
    Peak peak;
    QTemporaryDir dir;
    QFile out(dir.filePath("picture"));
    if (!out.open(QIODevice::WriteOnly) || out.write(file) != file.size()) return peak;
    out.close();
    QProcess child;
    child.start(QStringLiteral(KS_PICTORA_PEAK), {out.fileName()});
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) return peak;
    const QString report = QString::fromUtf8(child.readAllStandardOutput());
    const QRegularExpression pattern(QStringLiteral(
        R"(decoded (\d) width (\d+) height (\d+) bpp (\d+) stride (\d+) heap (\d+) rss (-?\d+))"));
    const QRegularExpressionMatch m = pattern.match(report);
    if (!m.hasMatch()) return peak;
    peak.ran = true;
    peak.decoded = m.captured(1).toInt();
    peak.width = m.captured(2).toInt();
    peak.height = m.captured(3).toInt();
    peak.bpp = m.captured(4).toInt();
    peak.stride = m.captured(5).toInt();
    peak.heap = m.captured(6).toULongLong();
    peak.rss = uint64_t(std::max<qlonglong>(0, m.captured(7).toLongLong()));
    return peak;
}

class DecodePeak : public ::testing::TestWithParam<PeakCase> {};

TEST_P(DecodePeak, StaysWithinTheBound)
{
    const PeakCase &c = GetParam();
    const QByteArray file = c.make();
    if (file.isEmpty()) GTEST_SKIP() << "this system cannot make the file (codec not built in)";
    ASSERT_LT(file.size(), 1 << 20) << "a small file";
    const Peak peak = MeasureDecode(file);
    ASSERT_TRUE(peak.ran);
    ASSERT_EQ(peak.decoded, c.decodes ? 1 : 0);
    uint64_t bound = kAllowance;
    if (c.decodes) {
        EXPECT_EQ(peak.bpp, c.bpp);
        bound += uint64_t(c.factor * double(uint64_t(peak.stride) * uint64_t(peak.height)));
        bound += uint64_t(c.extraPerPixel * double(uint64_t(peak.width) * uint64_t(peak.height)));
    }
    std::printf("  %s: picture %llu MB, heap at its peak %llu MB, resident growth %llu MB, bound %llu MB\n", c.name,
                (unsigned long long)(uint64_t(peak.stride) * uint64_t(peak.height) / 1000000),
                (unsigned long long)(peak.heap / 1000000), (unsigned long long)(peak.rss / 1000000),
                (unsigned long long)(bound / 1000000));
    EXPECT_LE(peak.heap, bound) << "heap at its peak, MB: " << peak.heap / 1000000;
    EXPECT_LE(peak.rss, bound) << "resident growth, MB: " << peak.rss / 1000000;
}

using namespace hugefiles;

INSTANTIATE_TEST_SUITE_P(
    HugeClaims, DecodePeak,
    ::testing::Values(
        PeakCase{"ProgressiveJpegOfNoise", [] { return ProgressiveJpegOfNoise(16000, 16000, 262144); }, false, 0, 0},
        PeakCase{"BaselineJpegOfNoise", [] { return BaselineJpegOfNoise(16000, 16000, 262144); }, false, 0, 0},
        PeakCase{"LzwTiffOfJunk", [] { return RgbTiffOfJunk(12000, 12000, 5, 200000); }, false, 0, 0},
        PeakCase{"ZstdTiffOfJunk",
                 [] { return TiffCompressionAvailable(50000) ? RgbTiffOfJunk(12000, 12000, 50000, 200000) : QByteArray(); },
                 false, 0, 0},
        PeakCase{"LossyWebpClaimingMore", [] { return LossyWebpClaiming(256, 16383, 16383); }, false, 0, 0},
        PeakCase{"LosslessWebpOfTooLittleData", [] { return LosslessWebpOfTooLittleData(16383, 16383, 65536); }, false, 0, 0},
        PeakCase{"FlatZstdTiff",
                 [] { return TiffCompressionAvailable(50000) ? FlatRgbTiff(12000, 12000, 50000) : QByteArray(); }, true,
                 24, 1.25},
        PeakCase{"FlatLzwTiff", [] { return FlatRgbTiff(6000, 6000, 5); }, true, 24, 1.25},
        PeakCase{"FlatLossyWebp", [] { return FlatLossyWebp(4096, 4096); }, true, 24, 1.25},
        // A progressive JPEG is gathered in libjpeg's coefficients (2 bytes a sample, 3 bytes a
        // pixel at 4:2:0) before the first row comes out; beyond a quarter of the picture they
        // go to a temporary file.
        PeakCase{"FlatProgressiveJpeg", [] { return FlatProgressiveJpeg(6000, 6000); }, true, 24, 1.25},
        // Lossless pixels pass through a window as long as the farthest back-reference.
        PeakCase{"FlatLosslessWebp", [] { return FlatLosslessWebp(16383, 16383, false, 65536); }, true, 24, 1.25},
        PeakCase{"FlatLosslessWebpWithAlpha", [] { return FlatLosslessWebp(16383, 16383, true, 65536); }, true, 32, 1.25},
        PeakCase{"LosslessWebpOfBlockData", [] { return LosslessWebpOfBlockData(16383, 16383, false, 65536); }, true, 24,
                 1.25},
        // The library's own run-length codecs, decoded straight into the picture.
        PeakCase{"FlatRle8Bmp", [] { return FlatPictureSaved(8000, 8000, 8, 11); }, true, 8, 1.25},
        PeakCase{"FlatRleTarga", [] { return FlatPictureSaved(5000, 5000, 24, 12); }, true, 24, 1.25},
        PeakCase{"FlatPcx", [] { return FlatPictureSaved(4000, 4000, 8, 10); }, true, 8, 1.25},
        PeakCase{"FlatChunkyIff", [] { return FlatPictureSaved(7000, 7000, 8, 9); }, true, 8, 1.25},
        PeakCase{"TransparentOneBitPng", [] { return TransparentOneBitPng(16384, 16384); }, true, 1, 1.25},
        // Painted straight into the 8-bit result with one bit a pixel for what was painted.
        PeakCase{"FlatGifWithUncoveredRow", [] { return FlatGifWithUncoveredRow(8000, 8000); }, true, 8, 1.25}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
