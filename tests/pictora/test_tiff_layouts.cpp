// TIFF pictures in every layout the reader takes straight into the picture: strips and tiles,
// samples contiguous or in separate planes, 8 and 16 bits, min-is-white grey and associated
// alpha, each written by libtiff and read back pixel for pixel.
#include "LibraryCodecsTestUtil.h"

#include <QTemporaryDir>

#include <tiffio.h>

namespace {

using namespace libcodecs;

// Neither size is a multiple of 16 or of 5, so the last tiles and the last strip (23 = 4 * 5 + 3
// rows) are partial.
constexpr int kWidth = 37, kHeight = 23;

struct Layout {
    const char *name;
    bool tiled, separate;
    int bits;         // per sample: 8 or 16
    bool grey;        // min-is-white grey, else RGB
    // Alpha 1 and 2 select the ExtraSamples value written below; 0 writes no extra sample.
    int alpha;        // 0 none, 1 unassociated, 2 associated
};

// Lets googletest print a Layout by its name in failure messages.
void PrintTo(const Layout &l, std::ostream *os) { *os << l.name; }

// Wraps modulo 256 through the uint8_t cast, so channels vary across the whole range.
uint8_t Sample(int x, int y, int c) { return uint8_t(x * 7 + y * 13 + c * 50); }
// Opaque on every third diagonal, otherwise 60 + 4x, at most 204 for x = 36. Alpha is never 0, so
// associated colours can be divided back.
uint8_t Alpha(int x, int y) { return uint8_t((x + y) % 3 == 0 ? 255 : 60 + x * 4); }

// Returns the file's bytes, or an empty array if libtiff fails. The file must be read before the
// function returns, because the temporary folder is removed then.
QByteArray WriteTiff(const Layout &l)
{
    const int colours = l.grey ? 1 : 3, spp = colours + (l.alpha ? 1 : 0);
    QTemporaryDir dir;
    const QByteArray path = dir.filePath("t.tif").toUtf8();
    TIFF *tif = TIFFOpen(path.constData(), "w");
    if (!tif) return {};
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(kWidth));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(kHeight));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(l.bits));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(spp));
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, l.separate ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, l.grey ? PHOTOMETRIC_MINISWHITE : PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    if (l.alpha) {
        const uint16_t extra[1] = {uint16_t(l.alpha == 2 ? EXTRASAMPLE_ASSOCALPHA : EXTRASAMPLE_UNASSALPHA)};
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, uint16_t(1), extra);
    }
    if (l.tiled) {
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, uint32_t(16));
        TIFFSetField(tif, TIFFTAG_TILELENGTH, uint32_t(16));
    } else {
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(5));
    }
    // The stored value of sample s of pixel (x, y), as 8 bits.
    auto stored = [&](int x, int y, int s) {
        if (s == colours) return Alpha(x, y);
        const uint8_t v = l.grey ? uint8_t(255 - Sample(x, y, 0)) : Sample(x, y, s);
        return l.alpha == 2 ? uint8_t((v * Alpha(x, y) + 127) / 255) : v;
    };
    const int bytes = l.bits / 8;
    // Separate planes write each sample in its own pass with one sample per pixel; contiguous data
    // writes one pass holding every sample.
    const int planes = l.separate ? spp : 1, perPixel = l.separate ? 1 : spp;
    bool ok = true;
    if (l.tiled) {
        // TIFFTileSize gives the bytes of one full 16 x 16 tile. It is zeroed per tile so the area
        // beyond the image is written as zeros.
        std::vector<uint8_t> tile(size_t(TIFFTileSize(tif)));
        for (int p = 0; p < planes; ++p)
            for (int y0 = 0; y0 < kHeight; y0 += 16)
                for (int x0 = 0; x0 < kWidth; x0 += 16) {
                    std::fill(tile.begin(), tile.end(), 0);
                    for (int y = y0; y < std::min(kHeight, y0 + 16); ++y)
                        for (int x = x0; x < std::min(kWidth, x0 + 16); ++x)
                            for (int s = 0; s < perPixel; ++s) {
                                const uint8_t v = stored(x, y, l.separate ? p : s);
                                // Tile rows are always 16 pixels wide, even for the partial tiles
                                // at the right edge.
                                uint8_t *at = tile.data() + (size_t((y - y0) * 16 + (x - x0)) * perPixel + s) * bytes;
                                if (bytes == 2) {
                                    // v * 257 maps 0..255 onto 0..65535 exactly (255 * 257 =
                                    // 65535). It is copied in native byte order, which is the
                                    // order libtiff expects from the caller.
                                    const uint16_t wide = uint16_t(v * 257);
                                    std::memcpy(at, &wide, 2);
                                } else {
                                    *at = v;
                                }
                            }
                    // TIFFWriteTile returns -1 on error. ok stays false after the first failure
                    // and stops further writes.
                    ok = ok && TIFFWriteTile(tif, tile.data(), uint32_t(x0), uint32_t(y0), 0, uint16_t(p)) >= 0;
                }
    } else {
        std::vector<uint8_t> line(size_t(TIFFScanlineSize(tif)));
        for (int p = 0; p < planes; ++p)
            for (int y = 0; y < kHeight; ++y) {
                for (int x = 0; x < kWidth; ++x)
                    for (int s = 0; s < perPixel; ++s) {
                        const uint8_t v = stored(x, y, l.separate ? p : s);
                        uint8_t *at = line.data() + (size_t(x) * perPixel + s) * bytes;
                        if (bytes == 2) {
                            const uint16_t wide = uint16_t(v * 257);
                            std::memcpy(at, &wide, 2);
                        } else {
                            *at = v;
                        }
                    }
                // The plane argument selects the sample plane when planes are separate; it is 0
                // otherwise.
                ok = ok && TIFFWriteScanline(tif, line.data(), uint32_t(y), uint16_t(p)) >= 0;
            }
    }
    // Closing writes out the directory before the file is read.
    TIFFClose(tif);
    return ok ? ReadAll(dir.filePath("t.tif")) : QByteArray();
}

class TiffLayouts : public ::testing::TestWithParam<Layout> {};

TEST_P(TiffLayouts, ReadPixelForPixel)
{
    const Layout &l = GetParam();
    const QByteArray file = WriteTiff(l);
    ASSERT_FALSE(file.isEmpty());
    Picture pic;
    ASSERT_TRUE(Decode(file, pic));
    ASSERT_EQ(pic->Width, kWidth);
    ASSERT_EQ(pic->Height, kHeight);
    EXPECT_EQ(pic.Bpp(), l.alpha ? 32 : (l.grey ? 8 : 24));
    // Premultiplying with rounding and dividing back can move a colour by a few steps, so
    // associated alpha gets a tolerance of 3.
    const int tolerance = l.alpha == 2 ? 3 : 0; // premultiplied and back
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const QRgb got = PixelRgb(pic.rec, x, y);
            const int a = l.alpha ? Alpha(x, y) : 255;
            ASSERT_EQ(qAlpha(got), a) << x << "," << y;
            // Grey files must read back with all three channels equal to the uninverted Sample(x,
            // y, 0).
            const int want[3] = {Sample(x, y, 0), Sample(x, y, l.grey ? 0 : 1), Sample(x, y, l.grey ? 0 : 2)};
            const int have[3] = {qRed(got), qGreen(got), qBlue(got)};
            for (int c = 0; c < 3; ++c) ASSERT_LE(std::abs(have[c] - want[c]), tolerance) << x << "," << y << " sample " << c;
        }
}

INSTANTIATE_TEST_SUITE_P(
    Direct, TiffLayouts,
    ::testing::Values(Layout{"RgbStrips", false, false, 8, false, 0}, Layout{"RgbSeparateStrips", false, true, 8, false, 0},
                      Layout{"RgbTiles", true, false, 8, false, 0}, Layout{"RgbSeparateTiles", true, true, 8, false, 0},
                      Layout{"Rgb16AssociatedSeparateStrips", false, true, 16, false, 2},
                      Layout{"Rgb16AssociatedTiles", true, false, 16, false, 2},
                      Layout{"RgbUnassociatedSeparateStrips", false, true, 8, false, 1},
                      Layout{"WhiteGreyAlphaSeparateStrips", false, true, 8, true, 1},
                      Layout{"WhiteGrey16Strips", false, false, 16, true, 0},
                      Layout{"WhiteGreyAlphaTiles", true, false, 8, true, 1},
                      Layout{"WhiteGreySeparateStrips", false, true, 8, true, 0}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
