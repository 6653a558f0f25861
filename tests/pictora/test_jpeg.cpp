// JPEG reading and writing: agreement with Qt's reader, grey and colour depths, EXIF
// orientations, resolution, damaged and oversized files, quality and JFIF output.
#include "LibraryCodecsTestUtil.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>

#include <map>

namespace {

using namespace libcodecs;

QImage QtDecode(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer, "jpeg");
    reader.setAutoTransform(true);
    return reader.read();
}

std::vector<std::string> JpegInputs()
{
    std::vector<std::string> out = Inputs("jpg"), jif = Inputs("jif");
    out.insert(out.end(), jif.begin(), jif.end());
    return out;
}

class JpegAgainstQt : public ::testing::TestWithParam<std::string> {};

// Both use libjpeg-turbo with the same settings, so colours agree to rounding; orientation,
// colour order, CMYK inversion and grey tables must agree exactly in effect.
TEST_P(JpegAgainstQt, SamePicture)
{
    const QByteArray bytes = ReadAll(TestImagesDir() + "/" + Q(GetParam()));
    const QImage qt = QtDecode(bytes);
    Picture pic;
    const bool ok = Decode(bytes, pic);
    if (qt.isNull()) GTEST_SKIP() << "Qt cannot read it either";
    if (!ok) GTEST_SKIP() << "refused (see the reference tests for which files may be)";
    const Difference d = Compare(ToImage(pic.rec), qt, false);
    EXPECT_TRUE(d.sameSize) << pic->Width << "x" << pic->Height << " vs " << qt.width() << "x" << qt.height();
    EXPECT_LE(d.mean, 0.5) << d;
    EXPECT_LE(d.max, 4) << d;
}

INSTANTIATE_TEST_SUITE_P(ThirdParty, JpegAgainstQt, ::testing::ValuesIn(JpegInputs()),
                         [](const auto &info) { return TestName(info.param); });

// A progressive picture whose coefficients outgrow the memory a decode may take keeps most of
// them in a temporary file: the picture comes out as Qt, which keeps them all in memory, decodes it.
TEST(JpegDecode, AProgressivePictureBeyondItsMemoryDecodesThroughTheBackingStore)
{
    QImage pattern(5000, 4000, QImage::Format_RGB32);
    for (int y = 0; y < pattern.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(pattern.scanLine(y));
        for (int x = 0; x < pattern.width(); ++x) line[x] = qRgb((x * 7) ^ (y * 3), (x + y) / 40, (x * y) >> 9);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    ASSERT_TRUE(writer.write(pattern));
    Picture pic;
    ASSERT_TRUE(Decode(bytes, pic));
    const Difference d = Compare(ToImage(pic.rec), QtDecode(bytes), false);
    EXPECT_TRUE(d.sameSize);
    EXPECT_LE(d.mean, 0.5) << d;
    EXPECT_LE(d.max, 4) << d;
}

TEST(JpegDecode, GreyFilesBecomeGreyPalettePictures)
{
    for (const QString file : {"jpg/pillow-hopper_gray.jpg", "jif/serenity-grayscale_mcu.jpg", "jpg/pillow-icc-after-SOF.jpg"}) {
        SCOPED_TRACE(file.toStdString());
        Picture pic;
        ASSERT_TRUE(Decode(ReadAll(TestImagesDir() + "/" + file), pic));
        ASSERT_EQ(pic.Bpp(), 8);
        for (uint32_t i = 0; i < 256; ++i) ASSERT_EQ(TableColour(pic.rec, i), i * 0x010101u);
    }
    Picture colour;
    ASSERT_TRUE(Decode(ReadAll(TestImagesDir() + "/jpg/pillow-hopper.jpg"), colour));
    EXPECT_EQ(colour.Bpp(), 24);
}

// An EXIF block (big-endian) holding only the orientation, inserted after the SOI marker.
QByteArray WithOrientation(const QByteArray &jpeg, int orientation)
{
    QByteArray exif("Exif\0\0MM\0*\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01", 24);
    exif.append(char(0)).append(char(orientation)).append(QByteArray(2, 0)); // value, padded
    exif.append(QByteArray(4, 0));                                          // no next directory
    QByteArray segment("\xFF\xE1", 2);
    const int length = int(exif.size()) + 2;
    segment.append(char(length >> 8)).append(char(length & 0xFF)).append(exif);
    return jpeg.left(2) + segment + jpeg.mid(2);
}

class JpegOrientation : public ::testing::TestWithParam<int> {};

// The same entropy data under every orientation: our turned picture equals Qt's.
TEST_P(JpegOrientation, TurnedAsQtTurnsIt)
{
    const QByteArray plain = ReadAll(TestImagesDir() + "/jif/serenity-rgb24.jpg"); // 127 x 64, no EXIF
    const QByteArray turned = WithOrientation(plain, GetParam());
    Picture pic;
    ASSERT_TRUE(Decode(turned, pic));
    const QImage qt = QtDecode(turned);
    ASSERT_FALSE(qt.isNull());
    const bool swapped = GetParam() >= 5;
    EXPECT_EQ(pic->Width, swapped ? 64 : 127);
    EXPECT_EQ(pic->Height, swapped ? 127 : 64);
    const Difference d = Compare(ToImage(pic.rec), qt, false);
    EXPECT_TRUE(d.sameSize);
    EXPECT_LE(d.max, 4) << d;
}

INSTANTIATE_TEST_SUITE_P(AllEight, JpegOrientation, ::testing::Range(1, 9));

TEST(JpegDecode, ResolutionFromJfifOrExif)
{
    struct Case {
        const char *file;
        int xPerMeter, yPerMeter;
    };
    const Case cases[] = {
        {"jpg/pillow-exif-200dpcm.jpg", 20000, 20000},  // EXIF, centimetres
        {"jpg/pillow-photoshop-200dpi.jpg", 7874, 7874}, // EXIF, inches
        {"jpg/pillow-jfif_unit_cm.jpg", 100, 200},       // JFIF, dots per centimetre
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        Picture pic;
        ASSERT_TRUE(Decode(ReadAll(TestImagesDir() + "/" + c.file), pic));
        EXPECT_NEAR(pic.Header()->biXPelsPerMeter, c.xPerMeter, 1);
        EXPECT_NEAR(pic.Header()->biYPelsPerMeter, c.yPerMeter, 1);
    }
}

// Offset of the first SOFn marker's height field.
qsizetype SofSizeOffset(const QByteArray &jpeg)
{
    for (qsizetype i = 2; i + 9 < jpeg.size(); ++i)
        if (uchar(jpeg[i]) == 0xFF && (uchar(jpeg[i + 1]) == 0xC0 || uchar(jpeg[i + 1]) == 0xC2)) return i + 5;
    return -1;
}

TEST(JpegDecode, DamagedOrOversizedFilesAreRefused)
{
    const QByteArray good = ReadAll(TestImagesDir() + "/jpg/pillow-hopper.jpg");
    ASSERT_FALSE(good.isEmpty());
    Picture pic;
    // Only the end marker missing: the picture is complete.
    EXPECT_TRUE(Decode(good.left(good.size() - 2), pic));
    deldib(pic.get());
    // The data ends half way: refused rather than half grey.
    EXPECT_FALSE(Decode(good.left(good.size() / 2), pic));
    EXPECT_EQ(pic->Bits, nullptr);
    // A header claiming 16000 x 16000 pixels in a few kilobytes.
    QByteArray huge = good;
    const qsizetype at = SofSizeOffset(huge);
    ASSERT_GT(at, 0);
    for (int i = 0; i < 2; ++i) huge[at + 2 * i] = char(16000 >> 8), huge[at + 2 * i + 1] = char(16000 & 0xFF);
    EXPECT_FALSE(Decode(huge, pic));
    // Garbage after the start marker.
    EXPECT_FALSE(Decode(QByteArray("\xFF\xD8\xFF\xE0\x00\x10garbage-garbage", 21), pic));
}

class JpegSave : public ::testing::Test {
protected:
    void TearDown() override { SetJPEGQual(75); }

    // A smooth 96 x 64 colour picture.
    static void Smooth(Picture &pic)
    {
        ASSERT_EQ(newdib(pic.get(), 96, 64, 24, nullptr, 0), 1);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 96; ++x)
                setpixel(pic.get(), x, y, uint32_t(x * 255 / 95) | (uint32_t(y * 255 / 63) << 8) | (uint32_t((x + y) * 255 / 158) << 16));
    }
    QByteArray Save(const DibRecord *rec, int code)
    {
        const QString path = dir.filePath(QString("out-%1.jpg").arg(counter++));
        if (SaveDib(rec, path.toUtf8().constData(), code, nullptr) != 1) return {};
        return ReadAll(path);
    }
    QTemporaryDir dir;
    int counter = 0;
};

TEST_F(JpegSave, QualityControlsSizeAndFidelity)
{
    Picture src;
    Smooth(src);
    SetJPEGQual(10);
    const QByteArray low = Save(src.get(), 8);
    SetJPEGQual(95);
    const QByteArray high = Save(src.get(), 8);
    ASSERT_FALSE(low.isEmpty());
    ASSERT_FALSE(high.isEmpty());
    EXPECT_LT(low.size(), high.size());
    Picture lowPic, highPic;
    ASSERT_TRUE(Decode(low, lowPic));
    ASSERT_TRUE(Decode(high, highPic));
    const QImage original = ToImage(src.rec);
    const Difference dl = Compare(ToImage(lowPic.rec), original, false), dh = Compare(ToImage(highPic.rec), original, false);
    EXPECT_LT(dh.mean, dl.mean);
    EXPECT_LE(dh.mean, 1.5) << dh;
    // Out-of-range qualities are clamped, not refused.
    for (const int q : {0, -5, 101, 1000}) {
        SetJPEGQual(q);
        EXPECT_FALSE(Save(src.get(), 8).isEmpty()) << q;
    }
}

TEST_F(JpegSave, JifAndJpgAreJfifFiles)
{
    Picture src;
    Smooth(src);
    for (const int code : {7, 8}) {
        const QByteArray bytes = Save(src.get(), code);
        ASSERT_GT(bytes.size(), 20);
        EXPECT_EQ(bytes.left(4), QByteArray("\xFF\xD8\xFF\xE0", 4));
        EXPECT_EQ(bytes.mid(6, 5), QByteArray("JFIF\0", 5));
    }
}

TEST_F(JpegSave, GreyPalettePicturesAreWrittenAsGreyAndResolutionIsKept)
{
    Picture grey;
    ASSERT_EQ(newdib(grey.get(), 40, 30, 8, nullptr, 0), 1); // grey ramp table
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) setpixel(grey.get(), x, y, uint32_t(x * 6));
    auto *h = static_cast<PictoraInfoHeader *>(grey->Info);
    h->biXPelsPerMeter = h->biYPelsPerMeter = 11811; // 300 dpi
    SetJPEGQual(100);
    const QByteArray bytes = Save(grey.get(), 8);
    const qsizetype sof = SofSizeOffset(bytes);
    ASSERT_GT(sof, 0);
    EXPECT_EQ(int(bytes[sof + 4]), 1) << "one component";
    Picture back;
    ASSERT_TRUE(Decode(bytes, back));
    EXPECT_EQ(back.Bpp(), 8);
    EXPECT_NEAR(back.Header()->biXPelsPerMeter, 11811, 20);
    const Difference d = Compare(ToImage(back.rec), ToImage(grey.rec), false);
    EXPECT_LE(d.max, 3) << d;
}

} // namespace
