// Makers of the small files that stand for huge pictures (see HugePictureFiles.h).
#include "HugePictureFiles.h"
#include "LibraryCodecsTestUtil.h"
#include "WebpLosslessFiles.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>

#include <tiffio.h>
#include <webp/encode.h>

#include <random>
#include <vector>

namespace hugefiles {

namespace {

QByteArray Noise(int bytes, uint32_t seed)
{
    std::mt19937 random(seed);
    QByteArray out(bytes, '\0');
    for (char &c : out) c = char(random() % 255); // never 0xFF, so no marker appears
    return out;
}

// The file up to the end of its first start-of-scan header, with every frame header changed to
// the given size.
QByteArray JpegHeadersWithSize(QByteArray j, int width, int height)
{
    for (int i = 2; i + 9 < j.size();) {
        const uchar m = uchar(j[i + 1]);
        const int length = (uchar(j[i + 2]) << 8) | uchar(j[i + 3]);
        if (m >= 0xC0 && m <= 0xC3) {
            j[i + 5] = char(height >> 8), j[i + 6] = char(height), j[i + 7] = char(width >> 8), j[i + 8] = char(width);
        }
        if (m == 0xDA) return j.left(i + 2 + length);
        i += 2 + length;
    }
    return {};
}

QByteArray LittleEndian(uint32_t v, int bytes)
{
    QByteArray b;
    for (int i = 0; i < bytes; ++i) b.append(char(v >> (8 * i)));
    return b;
}

QByteArray RiffWebp(const char *fourcc, const QByteArray &chunk)
{
    QByteArray body = QByteArray("WEBP") + QByteArray(fourcc, 4) + LittleEndian(uint32_t(chunk.size()), 4) + chunk;
    if (chunk.size() & 1) body.append('\0');
    return QByteArray("RIFF") + LittleEndian(uint32_t(body.size()), 4) + body;
}

// A TIFF written by libtiff into a temporary file; fill writes the strip.
template <typename Fill> QByteArray WriteTiff(int width, int height, int compression, Fill fill)
{
    QTemporaryDir dir;
    const QByteArray path = dir.filePath("t.tif").toUtf8();
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
    TIFF *tif = TIFFOpen(path.constData(), "w");
    if (!tif) return {};
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(width));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(height));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(3));
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, uint16_t(compression));
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(height));
    const bool ok = fill(tif);
    TIFFClose(tif);
    return ok ? libcodecs::ReadAll(dir.filePath("t.tif")) : QByteArray();
}

} // namespace

QByteArray ProgressiveJpegOfNoise(int width, int height, int noiseBytes)
{
    const QByteArray cat = libcodecs::ReadAll(TestImagesDir() + "/jpg/imagers-progressive-cat.jpg");
    return JpegHeadersWithSize(cat, width, height) + Noise(noiseBytes, 1) + QByteArray("\xFF\xD9", 2);
}

QByteArray BaselineJpegOfNoise(int width, int height, int noiseBytes)
{
    QImage small(16, 16, QImage::Format_RGB32);
    small.fill(Qt::darkCyan);
    QByteArray file;
    QBuffer buffer(&file);
    buffer.open(QIODevice::WriteOnly);
    if (!small.save(&buffer, "JPG", 90)) return {};
    return JpegHeadersWithSize(file, width, height) + Noise(noiseBytes, 2) + QByteArray("\xFF\xD9", 2);
}

QByteArray FlatProgressiveJpeg(int width, int height)
{
    QImage flat(width, height, QImage::Format_RGB32);
    if (flat.isNull()) return {};
    flat.fill(QColor(0x20, 0x90, 0xE0));
    QByteArray file;
    QBuffer buffer(&file);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    return writer.write(flat) ? file : QByteArray();
}

bool TiffCompressionAvailable(int compression) { return TIFFIsCODECConfigured(uint16_t(compression)) != 0; }

QByteArray RgbTiffOfJunk(int width, int height, int compression, int junkBytes)
{
    const QByteArray junk = Noise(junkBytes, 3);
    return WriteTiff(width, height, compression, [&](TIFF *tif) {
        return TIFFWriteRawStrip(tif, 0, const_cast<char *>(junk.constData()), junk.size()) == junk.size();
    });
}

QByteArray FlatRgbTiff(int width, int height, int compression)
{
    return WriteTiff(width, height, compression, [&](TIFF *tif) {
        std::vector<uint8_t> row(size_t(width) * 3);
        for (size_t i = 0; i < row.size(); i += 3) row[i] = 0x20, row[i + 1] = 0x90, row[i + 2] = 0xE0;
        for (int y = 0; y < height; ++y)
            if (TIFFWriteScanline(tif, row.data(), uint32_t(y), 0) < 0) return false;
        return true;
    });
}

QByteArray LossyWebpClaiming(int side, int width, int height)
{
    const QByteArray pixels = Noise(side * side * 3, 4);
    uint8_t *out = nullptr;
    const size_t size = WebPEncodeBGR(reinterpret_cast<const uint8_t *>(pixels.constData()), side, side, side * 3, 100, &out);
    QByteArray file(reinterpret_cast<const char *>(out), qsizetype(size));
    WebPFree(out);
    // The simple format: RIFF header, "VP8 " chunk header, 3-byte frame tag, start code, sizes.
    if (file.size() < 30 || file.mid(12, 4) != "VP8 ") return {};
    file[26] = char(width & 0xFF), file[27] = char((width >> 8) & 0x3F);
    file[28] = char(height & 0xFF), file[29] = char((height >> 8) & 0x3F);
    return file;
}

QByteArray FlatLossyWebp(int width, int height)
{
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 3, 0x60);
    uint8_t *out = nullptr;
    const size_t size = WebPEncodeBGR(pixels.data(), width, height, width * 3, 50, &out);
    QByteArray file(reinterpret_cast<const char *>(out), qsizetype(size));
    WebPFree(out);
    return file;
}

namespace {

// The lossless bitstream: size and alpha, no transform, no colour cache, no meta codes, then
// five prefix codes of one symbol each (green 0x80, red 0x20, blue 0xE0, alpha 0xFF, distance
// 0); one-symbol codes cost no bits per pixel. With two greens (0x80, 0x81) each pixel costs a
// bit.
QByteArray LosslessWebpOfSimpleCodes(int width, int height, bool alpha, int chunkBytes, bool twoGreens)
{
    webpfiles::StreamWriter w;
    w.Header(width, height, alpha);
    w.Put(0, 1); // no transform
    w.Put(0, 1); // no colour cache
    w.Put(0, 1); // no meta prefix codes
    if (twoGreens) w.SimpleCode(0x80, 0x81);
    else w.SimpleCode(0x80);
    w.SimpleCode(0x20), w.SimpleCode(0xE0), w.SimpleCode(0xFF), w.SimpleCode(0);
    const QByteArray stream = w.Bytes();
    return RiffWebp("VP8L", stream + QByteArray(chunkBytes - stream.size(), '\0'));
}

} // namespace

QByteArray FlatLosslessWebp(int width, int height, bool alpha, int chunkBytes)
{
    return LosslessWebpOfSimpleCodes(width, height, alpha, chunkBytes, false);
}

QByteArray LosslessWebpOfTooLittleData(int width, int height, int chunkBytes)
{
    return LosslessWebpOfSimpleCodes(width, height, false, chunkBytes, true);
}

QByteArray LosslessWebpOfBlockData(int width, int height, bool alpha, int chunkBytes)
{
    // As above, with every kind of block data at its finest (blocks of 4 x 4 pixels): predictor
    // modes (11, select), cross-colour elements, subtract green, and an entropy image naming
    // group 0; each a sub-image of one-symbol codes, so no bits a pixel anywhere.
    webpfiles::StreamWriter w;
    auto group = [&](int green, int red, int blue, int alphaSymbol) {
        w.SimpleCode(green), w.SimpleCode(red), w.SimpleCode(blue), w.SimpleCode(alphaSymbol), w.SimpleCode(0);
    };
    w.Header(width, height, alpha);
    w.Put(1, 1), w.Put(0, 2), w.Put(0, 3), w.Put(0, 1); // predictor, blocks of 4, no colour cache
    group(11, 0, 0, 0);
    w.Put(1, 1), w.Put(1, 2), w.Put(0, 3), w.Put(0, 1); // cross colour
    group(0x10, 0x20, 0x30, 0xFF);
    w.Put(1, 1), w.Put(2, 2);                           // subtract green
    w.Put(0, 1);                                        // no more transforms
    w.Put(0, 1);                                        // no colour cache
    w.Put(1, 1), w.Put(0, 3), w.Put(0, 1), group(0, 0, 0, 0); // entropy image: all group 0
    group(0x80, 0x20, 0xE0, 0xFF);
    const QByteArray stream = w.Bytes();
    return RiffWebp("VP8L", stream + QByteArray(chunkBytes - stream.size(), '\0'));
}

QByteArray FlatPictureSaved(int width, int height, int bpp, int formatCode)
{
    DibRecord rec{};
    if (newdib(&rec, width, height, bpp, nullptr, 0) != 1) return {};
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("flat"));
    const bool saved = SaveDib(&rec, path.toUtf8().constData(), formatCode, nullptr) == 1;
    deldib(&rec);
    return saved ? libcodecs::ReadAll(path) : QByteArray();
}

QByteArray FlatGifWithUncoveredRow(int width, int height)
{
    DibRecord rec{};
    if (newdib(&rec, width, height - 1, 8, nullptr, 0) != 1) return {};
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("flat.gif"));
    const bool saved = SaveDib(&rec, path.toUtf8().constData(), 5, nullptr) == 1;
    deldib(&rec);
    QByteArray gif = saved ? libcodecs::ReadAll(path) : QByteArray();
    if (gif.size() < 13) return {};
    gif[8] = char(height & 0xFF); // the logical screen's height
    gif[9] = char(height >> 8);
    return gif;
}

QByteArray TransparentOneBitPng(int width, int height)
{
    const int rowBytes = (width + 7) / 8 + 1;
    const QByteArray raw(qsizetype(rowBytes) * height, '\0'); // filter 0, index 0 everywhere
    return libcodecs::PngSignatureAndHeader(uint32_t(width), uint32_t(height), 1, 3)
        + libcodecs::PngChunk("PLTE", QByteArray("\x00\x00\x00\xFF\xFF\xFF", 6))
        + libcodecs::PngChunk("tRNS", QByteArray("\xFF\x00", 2)) + libcodecs::PngChunk("IDAT", qCompress(raw, 9).mid(4))
        + libcodecs::PngChunk("IEND", {});
}

} // namespace hugefiles
