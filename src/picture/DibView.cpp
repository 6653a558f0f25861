/*
 * Turns a bitmap record, held as a header plus separate pixel bits, into QImages of any part of it
 * at any scale. DibView::Of checks the header's size, bit depth and row stride, and for 1, 4 and 8
 * bits copies the colour table into view.table, premultiplied. SampleStretched maps each
 * destination column and row to a source column and row by rounding down. It reuses the previous
 * output row when two rows map to the same source row, and it converts each row through SampleRow,
 * where an active key turns matching pixels fully transparent. DibRectToImage is the unscaled case
 * of SampleStretched.
 */
#include "picture/DibView.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Any other depth makes Of return an empty view.
bool DrawableDepth(int bpp) { return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 24 || bpp == 32; }

// Palette index of pixel x in a row of 1 or 4 bits per pixel.
inline uint32_t SubByteIndex(const uint8_t *row, int x, int bpp)
{
    // 1-bit rows keep the leftmost pixel in the high bit, so x = 3 is bit 4 of byte 0; 4-bit rows
    // keep even pixels in the high nibble.
    if (bpp == 1) return (row[x >> 3] >> (7 - (x & 7))) & 1u;
    return (x & 1) ? (row[x >> 1] & 0x0Fu) : (row[x >> 1] >> 4);
}

// Source bytes are blue, green, red and alpha; the result is premultiplied to match
// Format_ARGB32_Premultiplied.
inline QRgb Premultiplied(const uint8_t *bgra)
{
    return qPremultiply(qRgba(bgra[2], bgra[1], bgra[0], bgra[3]));
}

// The raw key value of a 24- or 32-bit pixel: 0x00BBGGRR (colour bytes only).
inline uint32_t ColourBytes(const uint8_t *bgr)
{
    return uint32_t(bgr[2]) | (uint32_t(bgr[1]) << 8) | (uint32_t(bgr[0]) << 16);
}

// One destination row from one source row through the column table (source columns).
void SampleRow(const DibView &view, const uint8_t *srcRow, const int *cols, int count, const DibKey &key,
               QRgb *out)
{
    const bool keyed = key.active;
    switch (view.bpp) {
    case 24:
        for (int j = 0; j < count; ++j) {
            const uint8_t *p = srcRow + std::ptrdiff_t(cols[j]) * 3;
            // Keyed 24-bit pixels become 0, transparent black; the others are opaque, since the
            // data has no alpha.
            if (keyed && ColourBytes(p) == key.value)
                out[j] = 0;
            else
                out[j] = 0xFF000000u | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
        }
        break;
    case 32:
        for (int j = 0; j < count; ++j) {
            const uint8_t *p = srcRow + std::ptrdiff_t(cols[j]) * 4;
            // The key compares colour bytes only, so a keyed colour is cut whatever its alpha.
            out[j] = (keyed && ColourBytes(p) == key.value) ? 0 : Premultiplied(p);
        }
        break;
    case 8:
        for (int j = 0; j < count; ++j) {
            const uint32_t index = srcRow[cols[j]];
            // At 8 bits and below the key is compared with the palette index, not the colour.
            out[j] = (keyed && index == key.value) ? 0 : view.table[index];
        }
        break;
    // Covers 1 and 4 bits, the only other depths Of accepts.
    default:
        for (int j = 0; j < count; ++j) {
            const uint32_t index = SubByteIndex(srcRow, cols[j], view.bpp);
            out[j] = (keyed && index == key.value) ? 0 : view.table[index];
        }
        break;
    }
}

} // namespace

bool DibHeaderSize(const DibRecord &rec, int &width, int &height)
{
    width = height = 0;
    if (!rec.Info) return false;
    PictoraInfoHeader header;
    std::memcpy(&header, rec.Info, sizeof(header));
    const int64_t w = header.biWidth;
    // A negative biHeight, which marks top-down rows in the DIB format, gives the same size as a
    // positive one.
    const int64_t h = header.biHeight < 0 ? -int64_t(header.biHeight) : int64_t(header.biHeight);
    // Both sides must lie between 1 and PICTORA_MAX_SIDE; on failure width and height stay 0.
    if (w <= 0 || h <= 0 || w > PICTORA_MAX_SIDE || h > PICTORA_MAX_SIDE) return false;
    width = int(w);
    height = int(h);
    return true;
}

DibView DibView::Of(const DibRecord &rec)
{
    DibView view;
    int width = 0;
    int height = 0;
    if (!rec.Bits || !DibHeaderSize(rec, width, height)) return view;
    PictoraInfoHeader header;
    std::memcpy(&header, rec.Info, sizeof(header));
    const int bpp = header.biBitCount;
    if (!DrawableDepth(bpp)) return view;
    // Rows are padded to 4 bytes: width 10 at 24 bits needs (240 + 31) / 32 * 4 = 32 bytes. A
    // larger stride is accepted; a smaller one is refused.
    const int64_t minStride = (int64_t(width) * bpp + 31) / 32 * 4;
    if (rec.Stride < minStride) return view;
    if (bpp <= 8) {
        // The colour table starts biSize bytes into the header, which must lie between the basic
        // header's size and 124.
        if (header.biSize < sizeof(PictoraInfoHeader) || header.biSize > 124) return view;
        const int full = 1 << bpp;
        // A biClrUsed from 1 to full - 1 limits the entries read, and 0 or anything larger reads
        // all of them: at 8 bits, biClrUsed 16 reads 16 entries.
        const int used = header.biClrUsed > 0 && header.biClrUsed < uint32_t(full) ? int(header.biClrUsed) : full;
        const auto *table = static_cast<const uint8_t *>(rec.Info) + header.biSize;
        for (int i = 0; i < used; ++i) {
            PictoraRgbQuad q;
            std::memcpy(&q, table + std::ptrdiff_t(i) * sizeof(q), sizeof(q));
            // The reserved byte is the entry's transparency (0 in every plain table).
            view.table[size_t(i)] = qPremultiply(qRgba(q.rgbRed, q.rgbGreen, q.rgbBlue, 255 - q.rgbReserved));
            view.tableAlpha = view.tableAlpha || q.rgbReserved != 0;
        }
        // Indices past the table read as opaque black, so every byte value has a defined entry.
        for (int i = used; i < 256; ++i) view.table[size_t(i)] = qRgb(0, 0, 0);
    }
    view.bits = rec.Bits;
    view.width = width;
    view.height = height;
    view.bpp = bpp;
    view.stride = rec.Stride;
    return view;
}

uint32_t DibView::Raw(int x, int y) const
{
    const uint8_t *row = Row(y);
    switch (bpp) {
    case 24: return ColourBytes(row + std::ptrdiff_t(x) * 3);
    case 32: {
        const uint8_t *p = row + std::ptrdiff_t(x) * 4;
        return ColourBytes(p) | (uint32_t(p[3]) << 24);
    }
    case 8: return row[x];
    default: return SubByteIndex(row, x, bpp);
    }
}

QImage SampleStretched(const DibView &view, const QRect &src, QSize dstSize, const QRect &wanted, const DibKey &key)
{
    // An empty size, an invalid view or a source not wholly inside the bitmap gives a null QImage.
    if (!view.Valid() || dstSize.isEmpty() || src.isEmpty()) return QImage();
    if (!QRect(0, 0, view.width, view.height).contains(src)) return QImage();
    // Only the wanted part of the destination is produced, clipped to dstSize; its pixels sample
    // the same places as in the full stretched image.
    const QRect part = wanted & QRect(QPoint(0, 0), dstSize);
    if (part.isEmpty()) return QImage();
    // An alpha format is used whenever a pixel could be transparent: an active key, 32-bit data or
    // a table entry with a non-zero reserved byte.
    const bool alpha = key.active || view.bpp == 32 || view.tableAlpha;
    QImage image(part.size(), alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (image.isNull()) return image;

    std::vector<int> cols(size_t(part.width()));
    for (int j = 0; j < part.width(); ++j)
        cols[size_t(j)] = src.x() + int(int64_t(src.width()) * (part.x() + j) / dstSize.width());

    int previous = -1;
    for (int i = 0; i < part.height(); ++i) {
        const int sourceRow = src.y() + int(int64_t(src.height()) * (part.y() + i) / dstSize.height());
        auto *out = reinterpret_cast<QRgb *>(image.scanLine(i));
        // When consecutive output rows come from the same source row, as when enlarging, the row
        // just made is copied instead of sampled again.
        if (sourceRow == previous) {
            std::memcpy(out, image.constScanLine(i - 1), size_t(part.width()) * sizeof(QRgb));
            continue;
        }
        SampleRow(view, view.Row(sourceRow), cols.data(), part.width(), key, out);
        previous = sourceRow;
    }
    return image;
}

QImage DibRectToImage(const DibView &view, const QRect &src)
{
    // Same-size sampling, so every source pixel maps to itself.
    return SampleStretched(view, src, src.size(), QRect(QPoint(0, 0), src.size()));
}
