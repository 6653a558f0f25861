// Direct read access to a picture's rows, and nearest-neighbour sampling into a QImage.
#pragma once

#include "Pictora.h"

#include <QImage>
#include <QRect>

#include <array>
#include <cstddef>
#include <cstdint>

// The geometry and colour table of a picture, checked once so that the pixel loops need no
// library call per pixel.
struct DibView {
    const uint8_t *bits = nullptr; // null: no usable picture
    int width = 0;
    int height = 0;
    int bpp = 0;
    int stride = 0;
    std::array<QRgb, 256> table{}; // colour table (1, 4 and 8 bits), premultiplied
    bool tableAlpha = false;       // some entry of the table is not opaque

    // An empty view when the record holds no picture, or its header does not describe a
    // depth this program draws (1, 4, 8, 24, 32 bits) or does not fit its rows.
    static DibView Of(const DibRecord &rec);
    bool Valid() const { return bits != nullptr; }
    const uint8_t *Row(int y) const { return bits + std::ptrdiff_t(y) * stride; }
    // The raw value of one pixel as getpixel gives it: palette index, 0x00BBGGRR or
    // 0xAABBGGRR. x and y must lie inside the picture.
    uint32_t Raw(int x, int y) const;
};

// Width and height from the picture's header; false when there is no header or it names no
// size within the library's limits.
bool DibHeaderSize(const DibRecord &rec, int &width, int &height);

// Pixels left out of a drawing: those whose raw value equals value. For 32-bit pictures only
// the colour bytes are compared (the key is a colour, the alpha byte is not part of it).
struct DibKey {
    bool active = false;
    uint32_t value = 0;
};

// Builds the part `part` (in destination pixels, relative to the destination's top-left) of
// the source rectangle src stretched to dstSize: destination column j shows source column
// src.x + src.width * j / dstSize.width, row i source row src.y + src.height * i / dstSize.height
// (integer divisions), so pixels are repeated or dropped, never blended. src must lie inside
// the picture. The result is RGB32, or ARGB32_Premultiplied when the picture carries alpha (32 bits, or transparent table entries) or
// a key is given (key pixels become fully transparent). A null image when memory runs out.
QImage SampleStretched(const DibView &view, const QRect &src, QSize dstSize, const QRect &part,
                       const DibKey &key = DibKey());

// The source rectangle src of the picture as an image of the same size (no stretching).
QImage DibRectToImage(const DibView &view, const QRect &src);
