// Small files that stand for huge pictures: hostile ones whose data cannot produce the picture
// they claim, and real ones that paint a huge picture from a few kilobytes.
#pragma once

#include <QByteArray>

namespace hugefiles {

// A JPEG frame of the given size whose only scan holds `noiseBytes` of random entropy-coded
// data (no marker in it), then the end-of-image marker.
QByteArray ProgressiveJpegOfNoise(int width, int height, int noiseBytes);
QByteArray BaselineJpegOfNoise(int width, int height, int noiseBytes);
// A real progressive JPEG (4:2:0) of one flat colour, made by Qt's writer.
QByteArray FlatProgressiveJpeg(int width, int height);

// A single-strip 8-bit RGB TIFF whose strip holds `junkBytes` of random bytes, stored as they are
// under the given compression (5 = LZW, 50000 = zstd).
QByteArray RgbTiffOfJunk(int width, int height, int compression, int junkBytes);
// A real single-strip 8-bit RGB TIFF of one flat colour under the given compression.
QByteArray FlatRgbTiff(int width, int height, int compression);
// Whether libtiff can write and read that compression here.
bool TiffCompressionAvailable(int compression);

// A lossy WebP of random pixels (`side` x `side`) whose frame header then claims the given size.
QByteArray LossyWebpClaiming(int side, int width, int height);
// A real lossy WebP of one flat colour.
QByteArray FlatLossyWebp(int width, int height);
// A lossless WebP whose few-byte stream paints one flat colour over width x height; its image
// chunk is padded to `chunkBytes` (libwebp reads the stream only).
QByteArray FlatLosslessWebp(int width, int height, bool alpha, int chunkBytes);
// The same with a bit a pixel, whose chunk of that many bytes holds 8 pixels a byte at most.
QByteArray LosslessWebpOfTooLittleData(int width, int height, int chunkBytes);

// The same with block data for every transform and meta codes, all in blocks of 4 x 4 pixels: the
// sub-images a lossless decoder keeps are then as large as they get.
QByteArray LosslessWebpOfBlockData(int width, int height, bool alpha, int chunkBytes);

// A flat picture (all zero) of the given depth as the library saves it in the format of
// SaveDib's formatCode (11: RLE8 BMP, 12: RLE Targa, 10: PCX, 9: PBM IFF, 6: ILBM IFF).
QByteArray FlatPictureSaved(int width, int height, int bpp, int formatCode);

// A 1-bit palette PNG (black, and white made transparent by tRNS) of the given size, all black.
QByteArray TransparentOneBitPng(int width, int height);

// A GIF of one flat colour whose image leaves the logical screen's last row uncovered, written by
// the library's own GIF writer (an 8-bit picture of index 0, the screen then made a row taller).
QByteArray FlatGifWithUncoveredRow(int width, int height);

} // namespace hugefiles
