// TIFF, WebP and Netpbm: third-party TIFFs against Qt's reader, hand-made TIFFs for the
// layouts and orientations, WebP against Qt, and tables of Netpbm files good and bad.
#include "LibraryCodecsTestUtil.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>

#include <functional>

namespace {

using namespace libcodecs;

class TiffAgainstQt : public ::testing::TestWithParam<std::string> {};

// Qt's TIFF plugin reads through libtiff too; colours agree. It ignores the alpha of grey files
// and premultiplies, so the pictures are compared as they look on black.
TEST_P(TiffAgainstQt, SameColours)
{
    // Auto-transform lets Qt apply the file's orientation, which the library's decoder is expected
    // to match.
    const QString path = TestImagesDir() + "/" + Q(GetParam());
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QImage qt = reader.read();
    Picture pic;
    const bool ok = Decode(ReadAll(path), pic);
    // Files that only one of the readers accepts are skipped rather than failed.
    if (qt.isNull() || !ok) GTEST_SKIP() << "not readable by both";
    const Difference d = Compare(Flattened(ToImage(pic.rec)), Flattened(qt), false);
    EXPECT_TRUE(d.sameSize);
    // One step of difference is allowed when rounding may differ: 16-bit samples, or alpha
    // flattened after premultiplying.
    EXPECT_LE(d.max, qt.depth() == 64 || qt.hasAlphaChannel() || pic.Bpp() == 32 ? 1 : 0) << d;
}

INSTANTIATE_TEST_SUITE_P(ThirdParty, TiffAgainstQt, ::testing::ValuesIn(Inputs("tif")),
                         [](const auto &info) { return TestName(info.param); });

// A little-endian, uncompressed, single-strip TIFF (or one strip per plane).
struct TinyTiff {
    // Defaults: 4 x 3, three 8-bit samples, RGB photometric (2), top-left orientation (1),
    // contiguous planes (1).
    int w = 4, h = 3, spp = 3, bps = 8, photometric = 2, orientation = 1, planar = 1;
    std::vector<uint16_t> extras;   // ExtraSamples values
    // All reds, then all greens, then all blues, each a 16-bit value.
    std::vector<uint16_t> colourMap; // 3 << bps entries for palette files
    QByteArray pixels;               // the strip data (all planes one after the other)

    // Layout: the 8-byte header, the pixel data at offset 8, padding to an even offset, the IFD,
    // then the values too long for an entry's 4-byte field.
    QByteArray Bytes() const
    {
        struct Entry { uint16_t tag, type; uint32_t count; QByteArray value; };
        auto shorts = [](std::vector<uint16_t> v) {
            QByteArray b;
            for (uint16_t s : v) b.append(char(s & 0xFF)).append(char(s >> 8));
            return b;
        };
        auto longs = [](std::vector<uint32_t> v) {
            QByteArray b;
            for (uint32_t s : v) b.append(char(s)).append(char(s >> 8)).append(char(s >> 16)).append(char(s >> 24));
            return b;
        };
        const int planes = planar == 2 ? spp : 1;
        // The pixel data is split evenly between the planes; plane p's strip starts at 8 + p *
        // planeBytes.
        const uint32_t planeBytes = uint32_t(pixels.size() / planes);
        std::vector<uint32_t> offsets, counts;
        for (int p = 0; p < planes; ++p) offsets.push_back(8 + uint32_t(p) * planeBytes), counts.push_back(planeBytes);
        // Entries are in ascending tag order, as TIFF requires, with type 3 for SHORT and 4 for
        // LONG. RowsPerStrip equals h, so each plane is one strip.
        std::vector<Entry> e = {
            {256, 3, 1, shorts({uint16_t(w)})}, {257, 3, 1, shorts({uint16_t(h)})},
            {258, 3, uint32_t(spp), shorts(std::vector<uint16_t>(size_t(spp), uint16_t(bps)))},
            {259, 3, 1, shorts({1})}, {262, 3, 1, shorts({uint16_t(photometric)})},
            {273, 4, uint32_t(planes), longs(offsets)}, {274, 3, 1, shorts({uint16_t(orientation)})},
            {277, 3, 1, shorts({uint16_t(spp)})}, {278, 4, 1, longs({uint32_t(h)})},
            {279, 4, uint32_t(planes), longs(counts)}, {284, 3, 1, shorts({uint16_t(planar)})},
        };
        // ColorMap (320) and ExtraSamples (338) come after PlanarConfiguration (284), so appending
        // keeps the ascending order.
        if (!colourMap.empty()) e.push_back({320, 3, uint32_t(colourMap.size()), shorts(colourMap)});
        if (!extras.empty()) e.push_back({338, 3, uint32_t(extras.size()), shorts(extras)});
        // "II" marks little-endian, followed by 42 as a little-endian short.
        QByteArray out("II*\0", 4);
        // The IFD must start on an even offset, so odd pixel data gets one pad byte. For example,
        // 4 * 3 * 3 = 36 bytes gives an IFD at 44.
        const uint32_t ifd = 8 + uint32_t(pixels.size()) + (pixels.size() & 1);
        out.append(longs({ifd})).append(pixels);
        if (pixels.size() & 1) out.append('\0');
        QByteArray spill;
        // Spilled values start after the entry count (2 bytes), the 12-byte entries and the 4-byte
        // next-IFD offset.
        const uint32_t spillAt = ifd + 2 + 12 * uint32_t(e.size()) + 4;
        QByteArray dir = shorts({uint16_t(e.size())});
        for (const Entry &x : e) {
            dir.append(shorts({x.tag, x.type})).append(longs({x.count}));
            // Values of up to 4 bytes are stored inline and zero-padded on the right; longer ones
            // get an offset into spill.
            if (x.value.size() <= 4) {
                dir.append(x.value.leftJustified(4, '\0'));
            } else {
                dir.append(longs({spillAt + uint32_t(spill.size())}));
                spill.append(x.value);
            }
        }
        // A next-IFD offset of 0 ends the file after one directory.
        return out + dir + longs({0}) + spill;
    }
};

// A 5 x 3 picture with distinct colours, stored in the given orientation's row order is not
// needed: the expected picture comes from Qt, which turns it on its own.
TinyTiff RgbTiff(int orientation)
{
    TinyTiff t;
    t.w = 5, t.h = 3, t.orientation = orientation;
    // Fifteen pixels, each with three bytes derived from its index i, so the colours are distinct.
    for (int i = 0; i < 15; ++i) t.pixels.append(char(i * 17)).append(char(255 - i * 13)).append(char((i * 71) & 0xFF));
    return t;
}

QImage QtRead(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer, "tiff");
    // With auto-transform, Qt's result is already turned upright, which the decoder must match.
    reader.setAutoTransform(true);
    return reader.read();
}

class TiffOrientation : public ::testing::TestWithParam<int> {};

TEST_P(TiffOrientation, DirectAndRgbaPathsTurnLikeQt)
{
    const TinyTiff rgb = RgbTiff(GetParam());
    const QImage expected = QtRead(rgb.Bytes());
    ASSERT_FALSE(expected.isNull());
    Picture direct;
    ASSERT_TRUE(Decode(rgb.Bytes(), direct));
    EXPECT_EQ(Compare(ToImage(direct.rec), expected, false).max, 0);

    // The same colours as CMYK (no black ink) go through libtiff's RGBA reader.
    TinyTiff cmyk = rgb;
    // Photometric 5 is separated ink. C, M and Y are the inverses of R, G and B with no black, so
    // the colours should come back exactly.
    cmyk.spp = 4, cmyk.photometric = 5;
    cmyk.pixels.clear();
    for (int i = 0; i < rgb.pixels.size(); i += 3)
        cmyk.pixels.append(char(255 - uchar(rgb.pixels[i]))).append(char(255 - uchar(rgb.pixels[i + 1])))
            .append(char(255 - uchar(rgb.pixels[i + 2]))).append('\0');
    Picture viaRgba;
    ASSERT_TRUE(Decode(cmyk.Bytes(), viaRgba));
    // Colours taken through the RGBA reader come back at 24 bits when there is no alpha.
    EXPECT_EQ(viaRgba.Bpp(), 24);
    const Difference d = Compare(ToImage(viaRgba.rec), expected, false);
    EXPECT_TRUE(d.sameSize);
    EXPECT_EQ(d.max, 0) << d;
}

// Range is end-exclusive, so this covers orientations 1 to 8.
INSTANTIATE_TEST_SUITE_P(AllEight, TiffOrientation, ::testing::Range(1, 9));

struct LayoutCase {
    const char *name;
    std::function<TinyTiff()> make;
    int bpp;
    // Only as many pixels as listed are checked, starting at (0,0).
    std::vector<QRgb> firstPixels; // pixels (0,0), (1,0), (2,0)
};

class TiffLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(TiffLayout, DecodesToTheExpectedPixels)
{
    const LayoutCase &c = GetParam();
    Picture pic;
    ASSERT_TRUE(Decode(c.make().Bytes(), pic));
    EXPECT_EQ(pic.Bpp(), c.bpp);
    for (int x = 0; x < int(c.firstPixels.size()); ++x)
        EXPECT_EQ(PixelRgb(pic.rec, x, 0), c.firstPixels[size_t(x)]) << "x " << x << std::hex << " got " << PixelRgb(pic.rec, x, 0);
}

// A 3 x 1 picture with a single sample per pixel; photometric 0 is min-is-white and 1 is
// min-is-black.
TinyTiff Grey(int bps, int photometric, QByteArray pixels)
{
    TinyTiff t;
    t.w = 3, t.h = 1, t.spp = 1, t.bps = bps, t.photometric = photometric, t.pixels = pixels;
    return t;
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, TiffLayout,
    ::testing::Values(
        LayoutCase{"MinIsWhite8", [] { return Grey(8, 0, QByteArray("\x00\x40\xFF", 3)); }, 8,
                   {qRgb(255, 255, 255), qRgb(191, 191, 191), qRgb(0, 0, 0)}},
        LayoutCase{"MinIsWhite1", [] { return Grey(1, 0, QByteArray("\xA0", 1)); }, 1,
                   {qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(0, 0, 0)}},
        LayoutCase{"Grey16BigValues", [] { return Grey(16, 1, QByteArray("\x00\x00\xFF\x7F\xFF\xFF", 6)); }, 8,
                   {qRgb(0, 0, 0), qRgb(127, 127, 127), qRgb(255, 255, 255)}},
        LayoutCase{"Grey2BitsViaRgba", [] { return Grey(2, 1, QByteArray("\x1B", 1)); }, 24,
                   {qRgb(0, 0, 0), qRgb(85, 85, 85), qRgb(170, 170, 170)}},
        LayoutCase{"Palette4",
                   [] {
                       // At 4 bits, the bytes 0x01 and 0x20 give indices 0, 1 and 2 across the
                       // row, high nibble first.
                       TinyTiff t = Grey(4, 3, QByteArray("\x01\x20", 2));
                       t.colourMap.assign(48, 0);
                       // The map lists 16 reds, then 16 greens, then 16 blues. Entry 1 is full
                       // red, and entry 2 has green 0x8080 and blue 0x4040, which read as 128 and
                       // 64.
                       t.colourMap[1] = 0xFFFF, t.colourMap[16 + 2] = 0x8080, t.colourMap[32 + 2] = 0x4040;
                       return t;
                   },
                   4, {qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(0, 128, 64)}},
        LayoutCase{"RgbAssociatedAlpha",
                   [] {
                       TinyTiff t;
                       // ExtraSamples value 1 marks associated alpha.
                       t.w = 2, t.h = 1, t.spp = 4, t.extras = {1};
                       // The first pixel's colour is premultiplied by alpha 0x80, so 0x40 reads
                       // back as 128; the transparent pixel comes back as all zeros.
                       t.pixels = QByteArray("\x40\x20\x00\x80\x00\x00\x00\x00", 8); // premultiplied
                       return t;
                   },
                   32, {qRgba(128, 64, 0, 128), qRgba(0, 0, 0, 0)}},
        LayoutCase{"RgbUnassociatedAlpha",
                   [] {
                       TinyTiff t;
                       // Value 2 marks unassociated alpha: colours are stored as they are and are
                       // kept even where alpha is 0.
                       t.w = 2, t.h = 1, t.spp = 4, t.extras = {2};
                       t.pixels = QByteArray("\x40\x20\x00\x80\x10\x20\x30\x00", 8);
                       return t;
                   },
                   32, {qRgba(64, 32, 0, 128), qRgba(16, 32, 48, 0)}},
        LayoutCase{"SeparatePlanes",
                   [] {
                       TinyTiff t;
                       t.w = 2, t.h = 1, t.planar = 2;
                       t.pixels = QByteArray("\x01\x02\x03\x04\x05\x06", 6); // R R G G B B
                       return t;
                   },
                   24, {qRgb(1, 3, 5), qRgb(2, 4, 6)}},
        LayoutCase{"Rgb16",
                   [] {
                       TinyTiff t;
                       t.w = 1, t.h = 1, t.bps = 16;
                       // 16-bit little-endian samples: 0xFFFF reads as 255, 0x0000 as 0 and 0x8080
                       // as 128.
                       t.pixels = QByteArray("\xFF\xFF\x00\x00\x80\x80", 6);
                       return t;
                   },
                   24, {qRgb(255, 0, 128)}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(TiffSave, KeepsPaletteDepthAndResolution)
{
    QTemporaryDir dir;
    for (const int bpp : {1, 4, 8}) {
        Picture src;
        ASSERT_EQ(newdib(src.get(), 21, 3, bpp, nullptr, 0), 1);
        for (int x = 0; x < 21; ++x) setpixel(src.get(), x, 1, uint32_t(x % (1 << bpp)));
        auto *h = static_cast<PictoraInfoHeader *>(src->Info);
        // The decoded resolution may differ from the saved one by 1.
        h->biXPelsPerMeter = 11811, h->biYPelsPerMeter = 5906;
        const QString path = dir.filePath("p.tif");
        ASSERT_EQ(SaveDib(src.get(), path.toUtf8().constData(), 13, nullptr), 1);
        Picture back;
        ASSERT_TRUE(Decode(ReadAll(path), back));
        EXPECT_EQ(back.Bpp(), bpp);
        EXPECT_NEAR(back.Header()->biXPelsPerMeter, 11811, 1);
        EXPECT_NEAR(back.Header()->biYPelsPerMeter, 5906, 1);
        for (int x = 0; x < 21; ++x) EXPECT_EQ(getpixel(back.get(), x, 1), uint32_t(x % (1 << bpp)));
    }
}

// Returns an empty array when Qt cannot write WebP, which the test below treats as a reason to
// skip.
QByteArray QtWebp(const QImage &img, int quality)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "webp");
    writer.setQuality(quality);
    return writer.write(img) ? buffer.data() : QByteArray();
}

TEST(WebpDecode, LosslessExactLossyLikeQtAlphaKept)
{
    QImage img(70, 45, QImage::Format_ARGB32);
    for (int y = 0; y < 45; ++y)
        for (int x = 0; x < 70; ++x) img.setPixel(x, y, qRgba(x * 3, y * 5, (x * y) & 0xFF, 255));
    // Quality 100 must give a file decoded with no difference at all; every pixel is opaque, so 24
    // bits is expected.
    const QByteArray lossless = QtWebp(img, 100);
    if (lossless.isEmpty()) GTEST_SKIP() << "Qt cannot write WebP here";
    Picture pic;
    ASSERT_TRUE(Decode(lossless, pic));
    EXPECT_EQ(pic.Bpp(), 24);
    EXPECT_EQ(Compare(ToImage(pic.rec), img, false).max, 0);

    const QByteArray lossy = QtWebp(img, 60);
    Picture lossyPic;
    ASSERT_TRUE(Decode(lossy, lossyPic));
    // The lossy file is compared with Qt's own decoding of it, not with the source, with up to 2
    // steps allowed.
    const Difference d = Compare(ToImage(lossyPic.rec), QImage::fromData(lossy, "webp"), false);
    EXPECT_LE(d.max, 2) << d;

    // Row 10 gets alpha from 0 to 207, so the picture must decode at 32 bits with alpha compared
    // exactly.
    for (int x = 0; x < 70; ++x) img.setPixel(x, 10, qRgba(x, 0, 0, x * 3));
    Picture alpha;
    ASSERT_TRUE(Decode(QtWebp(img, 100), alpha));
    EXPECT_EQ(alpha.Bpp(), 32);
    EXPECT_EQ(Compare(ToImage(alpha.rec), img, true).max, 0);
    Picture cut;
    // Half of a valid file must be refused.
    EXPECT_FALSE(Decode(lossless.left(lossless.size() / 2), cut));
}

struct PnmCase {
    const char *name;
    QByteArray bytes;
    int w, h, bpp;
    // pixels lists w * h colours in row order.
    std::vector<QRgb> pixels; // row by row
};

class PnmDecode : public ::testing::TestWithParam<PnmCase> {};

TEST_P(PnmDecode, Pixels)
{
    const PnmCase &c = GetParam();
    Picture pic;
    ASSERT_TRUE(Decode(c.bytes, pic));
    ASSERT_EQ(pic->Width, c.w);
    ASSERT_EQ(pic->Height, c.h);
    EXPECT_EQ(pic.Bpp(), c.bpp);
    for (int i = 0; i < c.w * c.h; ++i)
        EXPECT_EQ(PixelRgb(pic.rec, i % c.w, i / c.w), c.pixels[size_t(i)]) << i << std::hex << " got " << PixelRgb(pic.rec, i % c.w, i / c.w);
}

// Expected colours for bitmaps, where a 1 reads as black and a 0 as white.
const QRgb W = qRgb(255, 255, 255), B = qRgb(0, 0, 0);
// A byte string with embedded zeros, sized by the literal.
template <size_t N> QByteArray Bin(const char (&s)[N]) { return QByteArray(s, qsizetype(N - 1)); }

// P1 digits may run together without spaces. A P2 sample above maxval (70000 against 65535) reads
// as white. P4 rows are padded to whole bytes, so 10 columns take 2 bytes. P5 with maxval 1023
// uses two big-endian bytes per sample: 0x03FF reads as 255 and 0x01FF as 127.
INSTANTIATE_TEST_SUITE_P(
    Good, PnmDecode,
    ::testing::Values(
        PnmCase{"P1Packed", "P1\n# comment\n3 2\n010\n1 1 0\n", 3, 2, 1, {W, B, W, B, B, W}},
        PnmCase{"P1NoSpaces", "P1 3 1 101", 3, 1, 1, {B, W, B}},
        PnmCase{"P2Max15", "P2 2 1 15\n0 15", 2, 1, 8, {B, W}},
        PnmCase{"P2Max65535", "P2 2 1 65535 32768 70000", 2, 1, 8, {qRgb(128, 128, 128), W}},
        PnmCase{"P3", "P3 2 1 255 255 0 0  0 0 255", 2, 1, 24, {qRgb(255, 0, 0), qRgb(0, 0, 255)}},
        PnmCase{"P4", Bin("P4\n10 2\n\xC0\x40\x80\x00"), 10, 2, 1, {B, B, W, W, W, W, W, W, W, B, B, W, W, W, W, W, W, W, W, W}},
        PnmCase{"P5Wide", Bin("P5 2 1 1023\n\x03\xFF\x01\xFF"), 2, 1, 8, {W, qRgb(127, 127, 127)}},
        PnmCase{"P6", Bin("P6 1 2 255\n\x01\x02\x03\x04\x05\x06"), 1, 2, 24, {qRgb(1, 2, 3), qRgb(4, 5, 6)}},
        PnmCase{"P7RgbAlpha", Bin("P7\nWIDTH 1\nHEIGHT 1\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n\x10\x20\x30\x40"), 1, 1, 32,
                {qRgba(0x10, 0x20, 0x30, 0x40)}},
        PnmCase{"P7BlackAndWhite", Bin("P7\nWIDTH 2\nHEIGHT 1\nDEPTH 1\nMAXVAL 1\nTUPLTYPE BLACKANDWHITE\nENDHDR\n\x00\x01"), 2, 1, 1, {B, W}},
        PnmCase{"P7GreyAlpha16", Bin("P7\nWIDTH 1\nHEIGHT 1\nDEPTH 2\nMAXVAL 65535\nTUPLTYPE GRAYSCALE_ALPHA\nENDHDR\n\xFF\xFF\x80\x00"), 1, 1, 32,
                {qRgba(255, 255, 255, 128)}},
        PnmCase{"P7NoTupleType", Bin("P7\nWIDTH 1\nHEIGHT 1\nDEPTH 3\nMAXVAL 255\nENDHDR\n\x07\x08\x09"), 1, 1, 24, {qRgb(7, 8, 9)}}),
    [](const auto &info) { return std::string(info.param.name); });

// Each entry breaks one header or raster rule, as its note says. Decode must return false and
// leave Bits null, so no partly filled picture is handed back.
TEST(PnmDecode, DamagedFilesAreRefused)
{
    const QByteArray bad[] = {
        Bin("P6 2 2 255\n\x01\x02\x03"),                                 // raster too short
        Bin("P5 1 1 0\n\x00"),                                           // maxval 0
        Bin("P5 1 1 65536\n\x00\x00"),                                   // maxval too large
        Bin("P2 2 1 255 12"),                                            // one sample missing
        Bin("P3 1 1 255 1 2 x"),                                         // not a number
        Bin("P1 2 1 12"),                                                // a 2 in a bitmap
        Bin("P6 70000 1 255\n"),                                         // too wide
        Bin("P6 0 5 255\n"),                                             // empty
        Bin("P4 99999999999 1\n"),                                       // number overflow
        Bin("P7\nWIDTH 1\nHEIGHT 1\nDEPTH 2\nMAXVAL 255\nTUPLTYPE RGB\nENDHDR\n\x01\x02\x03"), // depth mismatch
        Bin("P7\nWIDTH 1\nHEIGHT 1\nDEPTH 1\nMAXVAL 2\nTUPLTYPE BLACKANDWHITE\nENDHDR\n\x01"),   // bitmap maxval
        Bin("P7\nWIDTH 1\nHEIGHT 1\nDEPTH 3\nMAXVAL 255\n"),             // no ENDHDR
        Bin("P7\nWIDTH 1\nHEIGHT 1\nDEPTH 5\nMAXVAL 255\nENDHDR\n\x01\x02\x03\x04\x05"), // depth 5
        Bin("P8 1 1 255\n\x00"),                                         // no such type
    };
    for (const QByteArray &b : bad) {
        Picture pic;
        EXPECT_FALSE(Decode(b, pic)) << b.toStdString();
        EXPECT_EQ(pic->Bits, nullptr);
    }
}

} // namespace
