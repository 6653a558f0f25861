// Progress reports while large pictures are read and written: 0 at the start, 100 at the end,
// rising in between, reported row by row rather than in a few jumps.
#include "LibraryCodecsTestUtil.h"

#include <QBuffer>
#include <QImageWriter>
#include <QTemporaryDir>

namespace {

using namespace libcodecs;

// At 1200 x 900 the picture has hundreds of rows, so reporting row by row gives far more steps
// than the minimums asked for below.
constexpr int kW = 1200, kH = 900;

// Keeps every percentage in the order it arrives; Report is the plain-function callback, and user
// is the Recorder it fills.
struct Recorder {
    std::vector<int> values;
    static void Report(void *user, int percent) { static_cast<Recorder *>(user)->values.push_back(percent); }
};

// The steps counted run up to and including the first 100, so values 0, 50, 100 make three steps;
// later values must stay in 0..100 but may repeat or fall.
void ExpectFullRun(const std::vector<int> &v, size_t minimumSteps)
{
    ASSERT_FALSE(v.empty());
    const auto hundred = std::find(v.begin(), v.end(), 100);
    ASSERT_NE(hundred, v.end()) << "never reached 100";
    EXPECT_EQ(v.front(), 0);
    EXPECT_TRUE(std::is_sorted(v.begin(), hundred + 1)) << "went backwards before 100";
    for (int p : v) EXPECT_TRUE(p >= 0 && p <= 100) << p;
    EXPECT_GE(size_t(hundred - v.begin()) + 1, minimumSteps);
}

void Smooth(Picture &pic)
{
    ASSERT_EQ(newdib(pic.get(), kW, kH, 24, nullptr, 0), 1);
    for (int y = 0; y < kH; ++y) {
        // Rows start Stride bytes apart, which may be more than 3 * kW.
        uint8_t *row = pic->Bits + size_t(y) * size_t(pic->Stride);
        // Each byte wraps at 256, so every channel forms a repeating gradient.
        for (int x = 0; x < kW; ++x) row[3 * x] = uint8_t(x), row[3 * x + 1] = uint8_t(y), row[3 * x + 2] = uint8_t(x ^ y);
    }
}

struct ProgressCase {
    const char *name;
    int saveCode; // 0: the file is made another way
};

class LargeFileProgress : public ::testing::TestWithParam<ProgressCase> {
protected:
    // Clears the callback so that no later code reports into a Recorder that no longer exists.
    void TearDown() override { SetDibProgressCallback(nullptr, nullptr); }
};

TEST_P(LargeFileProgress, DecodeAndEncodeReportZeroToHundred)
{
    Picture pic;
    Smooth(pic);
    QTemporaryDir dir;
    const QString path = dir.filePath("large");
    Recorder saving;
    // Setting the callback before saving keeps the encoder's reports apart from the decoder's.
    SetDibProgressCallback(&Recorder::Report, &saving);
    QByteArray bytes;
    const std::string name = GetParam().name;
    if (GetParam().saveCode) {
        ASSERT_EQ(SaveDib(pic.get(), path.toUtf8().constData(), GetParam().saveCode, nullptr), 1);
        ExpectFullRun(saving.values, 50);
        bytes = ReadAll(path);
    } else if (name == "PNM") {
        // A binary RGB header for kW x kH with maxval 255, then exactly kW * kH * 3 bytes of one
        // grey value.
        bytes = QByteArray("P6\n1200 900\n255\n") + QByteArray(kW * kH * 3, '\x7F');
    } else {
        // Noise, so that the file is large and arrives in many slices.
        QImage noise(kW, kH, QImage::Format_RGB32);
        uint32_t seed = 12345;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) noise.setPixel(x, y, (seed = seed * 1103515245u + 12345u) >> 8);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "webp");
        // Quality 100 makes Qt's writer lossless.
        writer.setQuality(name == "WebPLossless" ? 100 : 90);
        if (!writer.write(noise)) GTEST_SKIP() << "Qt cannot write WebP here";
        bytes = buffer.data();
    }
    Recorder reading;
    SetDibProgressCallback(&Recorder::Report, &reading);
    Picture back;
    ASSERT_TRUE(Decode(bytes, back));
    // Lossy WebP only has to reach 10 steps, while every other format must reach 50.
    ExpectFullRun(reading.values, name == "WebP" ? 10 : 50);
}

INSTANTIATE_TEST_SUITE_P(Formats, LargeFileProgress,
                         ::testing::Values(ProgressCase{"PNG", 14}, ProgressCase{"JPEG", 8}, ProgressCase{"GIF", 5},
                                           ProgressCase{"TIFF", 13}, ProgressCase{"PNM", 0}, ProgressCase{"WebP", 0},
                                           ProgressCase{"WebPLossless", 0}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
