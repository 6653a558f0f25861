// Helpers shared by the readers and writers of the older formats (BMP, TGA, PCX, IFF).
#pragma once

#include "DibInternal.h"

#include <cstdint>
#include <vector>

namespace pictora {

// Scales a channel value 0..max to 0..255, rounding to the nearest step (max > 0).
inline uint8_t ScaleToByte(uint32_t v, uint32_t max)
{
    if (max == 255) return uint8_t(v);
    if (v >= max) return 255;
    return uint8_t((uint64_t(v) * 255 + max / 2) / max);
}

// Readers that decode into 32 bits call this last: when every alpha value is 255, or every one
// is 0 (files that leave the alpha bytes unset), the picture carries no transparency and is
// replaced by a 24-bit copy. Pictures of other depths are left alone. False only when the copy
// cannot be allocated (rec is then freed and zeroed).
bool DropMeaninglessAlpha(DibRecord *rec);

// Colours and 8-bit indices (w*h, top-down) for writers of palette-only formats:
// palette pictures keep their table and indices, 24/32-bit pictures of at most 256 colours get
// an exact table; pictures with more colours are reduced to 256 colours with libimagequant
// (dithered) when quantise is true, otherwise refused. Alpha is not kept.
bool IndexedCopy(const DibRecord *rec, bool quantise, std::vector<uint32_t> &colours,
                 std::vector<uint8_t> &indices);

// Pixel x of a 1/4/8-bit row as a palette index.
inline uint8_t IndexAt(const uint8_t *row, int bpp, int x)
{
    if (bpp == 8) return row[x];
    if (bpp == 4) return uint8_t((x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4));
    return uint8_t((row[x >> 3] >> (7 - (x & 7))) & 1);
}

// Stores a palette index into a 1/4/8-bit row whose bytes started out zero.
inline void OrIndex(uint8_t *row, int bpp, int x, uint8_t v)
{
    if (bpp == 8) row[x] = v;
    else if (bpp == 4) row[x >> 1] = uint8_t(row[x >> 1] | ((x & 1) ? (v & 0x0F) : (v << 4)));
    else if (v & 1) row[x >> 3] = uint8_t(row[x >> 3] | (0x80 >> (x & 7)));
}

// Frees whatever rec holds and zeroes it; returns false so readers can `return Fail(rec);`.
bool Fail(DibRecord *rec);

} // namespace pictora
