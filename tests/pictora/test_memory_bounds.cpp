// Small files that claim huge things are refused before the memory is taken: PNG chunks that
// claim gigabytes, GIF screens far larger than their images can fill, pictures that only bytes
// after their data could justify. Sound files of the same shapes still read with the right
// pixels.
#include "AllocationProbe.h"
#include "LibraryCodecsTestUtil.h"

#include <QTemporaryDir>

namespace {

using namespace libcodecs;

constexpr size_t kFewKilobytesJustify = 1u << 20; // far below what the files claim

// A 2 x 1 grey PNG (values 0x20, 0xE0) with the given chunks between header and pixels.
QByteArray GreyPng(const QByteArray &chunksBeforePixels)
{
    const QByteArray raw("\x00\x20\xE0", 3);                  // filter byte, two samples
    const QByteArray zlib = qCompress(raw).mid(4);             // without Qt's length prefix
    return PngSignatureAndHeader(2, 1, 8, 0) + chunksBeforePixels + PngChunk("IDAT", zlib) + PngChunk("IEND", {});
}

struct ClaimCase {
    const char *type;
    int64_t claimed; // the chunk's length field; the file holds 3000 bytes of it
};

void PrintTo(const ClaimCase &c, std::ostream *os) { *os << c.type << " claiming " << c.claimed; }

class PngChunkClaimingMore : public ::testing::TestWithParam<ClaimCase> {};

TEST_P(PngChunkClaimingMore, IsRefusedWithoutTakingTheMemory)
{
    const QByteArray body = QByteArray("Comment\0", 8) + QByteArray(3000, 'x');
    const QByteArray file = PngSignatureAndHeader(1, 1, 8, 0) + PngChunk(GetParam().type, body, GetParam().claimed);
    Picture pic;
    allocprobe::Allocations used;
    bool decoded = true;
    const bool measured = allocprobe::Measure([&] { decoded = Decode(file, pic); }, used);
    EXPECT_FALSE(decoded);
    EXPECT_EQ(pic->Bits, nullptr);
    if (!measured) GTEST_SKIP() << "allocations can only be measured under AddressSanitizer";
    EXPECT_LT(used.largest, kFewKilobytesJustify);
    EXPECT_LT(used.total, kFewKilobytesJustify);
}

INSTANTIATE_TEST_SUITE_P(
    Png, PngChunkClaimingMore,
    ::testing::Values(ClaimCase{"tEXt", 0x7FFFFF00}, ClaimCase{"zTXt", 0x7FFFFF00}, ClaimCase{"iTXt", 0x7FFFFF00},
                      ClaimCase{"iCCP", 0x7FFFFF00}, ClaimCase{"sPLT", 0x7FFFFF00}, ClaimCase{"tEXt", 40000},
                      ClaimCase{"abCd", 0x7FFFFF00}),
    [](const auto &info) { return std::string(info.param.type) + "_" + std::to_string(info.param.claimed); });

// Text and other chunks that the reader passes over unread do not disturb the picture.
TEST(PngSkippedChunks, LeaveThePictureAsItIs)
{
    const QByteArray chunks = PngChunk("tEXt", QByteArray("Title\0Karte", 11))
        + PngChunk("zTXt", QByteArray("Comment\0\0", 9) + qCompress(QByteArray(5000, 'k')).mid(4))
        + PngChunk("iTXt", QByteArray("Author\0\0\0de\0\0Jemand", 19)) + PngChunk("pHYs", QByteArray("\0\0\x0E\xC4\0\0\x0E\xC4\x01", 9));
    Picture pic;
    ASSERT_TRUE(Decode(GreyPng(chunks), pic));
    EXPECT_EQ(PixelRgb(pic.rec, 0, 0), qRgb(0x20, 0x20, 0x20));
    EXPECT_EQ(PixelRgb(pic.rec, 1, 0), qRgb(0xE0, 0xE0, 0xE0));
    EXPECT_EQ(pic.Header()->biXPelsPerMeter, 3780); // pHYs is still read
}

// 8-bit pictures whose 256 colours are all different, saved as GIF by the library itself.
class GifScreens : public ::testing::Test {
protected:
    QByteArray SavedGif(int w, int h, bool noise)
    {
        Picture src;
        EXPECT_EQ(newdib(src.get(), w, h, 8, nullptr, 0), 1);
        auto *t = reinterpret_cast<PictoraRgbQuad *>(static_cast<uint8_t *>(src->Info) + 40);
        for (int i = 0; i < 256; ++i) t[i] = PictoraRgbQuad{uint8_t(i * 7), uint8_t(255 - i), uint8_t(i), 0};
        uint32_t seed = 12345;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                seed = seed * 1103515245u + 12345u;
                setpixel(src.get(), x, y, noise ? (seed >> 16) & 0xFF : 77);
            }
        source.assign(size_t(w) * size_t(h), 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) source[size_t(y) * w + x] = PixelRgb(src.rec, x, y);
        const QString path = dir.filePath("s.gif");
        EXPECT_EQ(SaveDib(src.get(), path.toUtf8().constData(), 5, nullptr), 1);
        return ReadAll(path);
    }
    QRgb Source(int w, int x, int y) const { return source[size_t(y) * w + x]; }
    QTemporaryDir dir;
    std::vector<QRgb> source;
};

// A sliver of 2561 x 16 noisy pixels (some 50 kB of data) on logical screens of growing
// height: a screen beyond 1 Mi pixels is read as long as it is at most 1 Mi pixels plus 16 times
// what the image paints, and a larger one is refused before any screen is allocated.
TEST_F(GifScreens, ASliverOnAHugeScreenIsRefusedBeforeTheScreenIsTaken)
{
    const int w = 2561, sliver = 16;
    const QByteArray file = SavedGif(w, sliver, true);
    ASSERT_GT(file.size(), 30000);
    for (const int screenHeight : {sliver, 400, 665, 666, 63233}) {
        SCOPED_TRACE(screenHeight);
        QByteArray patched = file;
        patched[8] = char(screenHeight & 0xFF);
        patched[9] = char(screenHeight >> 8);
        Picture pic;
        allocprobe::Allocations used;
        bool decoded = false;
        const bool measured = allocprobe::Measure([&] { decoded = Decode(patched, pic); }, used);
        const bool fits = uint64_t(w) * uint64_t(screenHeight) <= (1u << 20) + 16 * uint64_t(w) * sliver;
        ASSERT_EQ(decoded, fits);
        if (!decoded) {
            EXPECT_EQ(pic->Bits, nullptr);
            if (measured) {
                EXPECT_LT(used.largest, kFewKilobytesJustify);
            }
            continue;
        }
        ASSERT_EQ(pic->Height, screenHeight);
        for (int y = 0; y < screenHeight; y += (y < sliver ? 1 : 37))
            for (int x = 0; x < w; x += (y < sliver ? 1 : 97)) {
                if (y < sliver) ASSERT_EQ(PixelRgb(pic.rec, x, y), Source(w, x, y)) << x << "," << y;
                else ASSERT_EQ(qAlpha(PixelRgb(pic.rec, x, y)), 0) << x << "," << y; // uncovered screen
            }
    }
}

// A screen well beyond 1 Mi pixels that its image fills with very compressible data is read.
TEST_F(GifScreens, AHugeScreenItsImageFillsIsRead)
{
    const int w = 3000, h = 1000;
    const QByteArray file = SavedGif(w, h, false); // a few kilobytes
    Picture pic;
    ASSERT_TRUE(Decode(file, pic));
    ASSERT_EQ(pic->Width, w);
    ASSERT_EQ(pic->Height, h);
    for (int y = 0; y < h; y += 7)
        for (int x = 0; x < w; x += 11) ASSERT_EQ(PixelRgb(pic.rec, x, y), Source(w, x, y)) << x << "," << y;
}

// Files whose header claims a big picture that only the bytes after the picture's data (or a
// coding that allowed more per byte) could have justified. Each must be refused before the
// picture is allocated.
struct ClaimFile {
    const char *name;
    QByteArray bytes;
};

void PrintTo(const ClaimFile &c, std::ostream *os) { *os << c.name; }

QByteArray LittleEndian(uint32_t v, int bytes)
{
    QByteArray b;
    for (int i = 0; i < bytes; ++i) b.append(char(v >> (8 * i)));
    return b;
}

const QByteArray kPadding(100000, '\0');

// The test JPEG with its frame header changed to the given marker and size.
QByteArray PatchedJpeg(uint8_t frameMarker, int w, int h)
{
    QByteArray j = ReadAll(TestImagesDir() + "/jpg/imagers-progressive-cat.jpg");
    for (int i = 2; i + 9 < j.size();) {
        const uchar m = uchar(j[i + 1]);
        if (m == 0xC2) {
            j[i + 1] = char(frameMarker);
            j[i + 5] = char(h >> 8), j[i + 6] = char(h), j[i + 7] = char(w >> 8), j[i + 8] = char(w);
            return j;
        }
        i += 2 + ((uchar(j[i + 2]) << 8) | uchar(j[i + 3]));
    }
    return {};
}

// 8000 x 8000 grey, with a few bytes of pixel data and then 100 kB that no decoder reads.
QByteArray PaddedPng()
{
    return PngSignatureAndHeader(8000, 8000, 8, 0) + PngChunk("IDAT", qCompress(QByteArray(16, 0)).mid(4))
        + PngChunk("IEND", {}) + kPadding;
}

QByteArray PaddedWebp()
{
    // A lossless bitstream header: signature, 14-bit width - 1 and height - 1, no alpha, version 0.
    const uint32_t bits = (8000 - 1) | (uint32_t(8000 - 1) << 14);
    const QByteArray vp8l = QByteArray("\x2F", 1) + LittleEndian(bits, 4) + QByteArray(11, '\x55');
    const QByteArray body = QByteArray("WEBPVP8L", 8) + LittleEndian(uint32_t(vp8l.size()), 4) + vp8l;
    return QByteArray("RIFF", 4) + LittleEndian(uint32_t(body.size()), 4) + body + kPadding;
}

// An 8000 x 8000 8-bit grey TIFF in one strip of the given bytes, then what follows the strip.
QByteArray GreyTiff(uint16_t compression, int stripBytes, const QByteArray &after)
{
    const uint16_t kShort = 3, kLong = 4;
    const struct { uint16_t tag, type; uint32_t value; } entries[] = {
        {256, kLong, 8000}, {257, kLong, 8000}, {258, kShort, 8}, {259, kShort, compression}, {262, kShort, 1},
        {273, kLong, 8 + 2 + 9 * 12 + 4}, {277, kShort, 1}, {278, kLong, 8000}, {279, kLong, uint32_t(stripBytes)}};
    QByteArray t = QByteArray("II*\0", 4) + LittleEndian(8, 4) + LittleEndian(9, 2);
    for (const auto &e : entries) t += LittleEndian(e.tag, 2) + LittleEndian(e.type, 2) + LittleEndian(1, 4) + LittleEndian(e.value, 4);
    return t + LittleEndian(0, 4) + QByteArray(stripBytes, '\x80') + after;
}

class ClaimBeyondTheData : public ::testing::TestWithParam<ClaimFile> {};

TEST_P(ClaimBeyondTheData, IsRefusedBeforeThePictureIsAllocated)
{
    ASSERT_FALSE(GetParam().bytes.isEmpty());
    Picture pic;
    allocprobe::Allocations used;
    bool decoded = true;
    const bool measured = allocprobe::Measure([&] { decoded = Decode(GetParam().bytes, pic); }, used);
    EXPECT_FALSE(decoded);
    EXPECT_EQ(pic->Bits, nullptr);
    if (!measured) GTEST_SKIP() << "allocations can only be measured under AddressSanitizer";
    EXPECT_LT(used.largest, kFewKilobytesJustify);
}

INSTANTIATE_TEST_SUITE_P(
    AllLibraryCodecs, ClaimBeyondTheData,
    ::testing::Values(ClaimFile{"JpegPaddedAfterItsEnd", PatchedJpeg(0xC2, 8000, 8000) + kPadding},
                      ClaimFile{"JpegArithmeticCoding", PatchedJpeg(0xCA, 10000, 10000)},
                      ClaimFile{"PngPaddedAfterItsEnd", PaddedPng()}, ClaimFile{"WebpPaddedAfterItsContainer", PaddedWebp()},
                      ClaimFile{"TiffPaddedAfterItsStrip", GreyTiff(5 /* LZW */, 10, kPadding)},
                      ClaimFile{"TiffFaxCodingOnGrey", GreyTiff(4 /* CCITT group 4 */, 10000, {})},
                      ClaimFile{"TiffUnknownCoding", GreyTiff(40000, 10000, {})}),
    [](const auto &info) { return std::string(info.param.name); });

// The same test JPEG at its own size still reads, padding or not.
TEST(ClaimWithinTheData, ReadsAsBefore)
{
    const QByteArray original = ReadAll(TestImagesDir() + "/jpg/imagers-progressive-cat.jpg");
    Picture plain, padded;
    ASSERT_TRUE(Decode(original, plain));
    ASSERT_TRUE(Decode(original + kPadding, padded));
    EXPECT_EQ(Compare(ToImage(plain.rec), ToImage(padded.rec), false).max, 0);
}

} // namespace
