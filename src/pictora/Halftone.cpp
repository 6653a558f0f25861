// Halftoned 8-bit copies for displays of 256 colours or less.
//
// The colour table is fixed: entries 0..215 are the 6 x 6 x 6 colour cube (index
// 36 r + 6 g + b, levels 0, 51, ..., 255), entries 216..255 forty greys that fall between the
// cube's six, so greys are shown in 46 even steps. Colour pixels are dithered per channel over
// the cube's levels, grey pixels (r = g = b) over the 46 greys, both with an 8 x 8 ordered
// (Bayer) matrix, so the result is stable from one call to the next and has no error trails.
// Transparent pixels of 32-bit pictures are composed onto white first.
#include "Codecs.h"

#include <cstring>

namespace pictora {

namespace {

constexpr int kGreySteps = 45; // 46 grey levels: g * 255 / 45

// The Bayer matrix, thresholds 0..63.
constexpr uint8_t kBayer[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26}, {12, 44, 4, 36, 14, 46, 6, 38},
    {60, 28, 52, 20, 62, 30, 54, 22}, {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37},  {63, 31, 55, 23, 61, 29, 53, 21}};

// Table index of grey level g (0..45): the cube's greys sit at every ninth level.
int GreyIndex(int g)
{
    if (g % 9 == 0) return (g / 9) * 43; // 36 r + 6 g + b with r = g = b
    return 216 + g - g / 9 - 1;
}

// Level (0..steps) for value v (0..255) with threshold t (0..63): rounds up with probability
// equal to the fraction left over.
inline int Dither(int v, int steps, int t)
{
    const int scaled = v * steps;
    const int level = scaled / 255, rest = scaled % 255;
    return level + (rest * 128 > (2 * t + 1) * 255 ? 1 : 0);
}

void SetHalftoneTable(DibRecord *out)
{
    for (int i = 0; i < 216; ++i)
        SetPaletteColor(out, i, uint8_t(i / 36 * 51), uint8_t(i / 6 % 6 * 51), uint8_t(i % 6 * 51));
    for (int g = 0; g <= kGreySteps; ++g) {
        const uint8_t v = uint8_t((g * 255 + kGreySteps / 2) / kGreySteps);
        if (g % 9) SetPaletteColor(out, GreyIndex(g), v, v, v);
    }
}

// Colour of source pixel (x, y) as r, g, b, composed onto white when transparent.
inline void SourceColour(const DibRecord *src, const uint32_t *table, int x, int y, int &r, int &g, int &b)
{
    const uint8_t *row = Row(src, y);
    switch (src->BitCount) {
    case 24: {
        const uint8_t *p = row + 3 * std::ptrdiff_t(x);
        r = p[2], g = p[1], b = p[0];
        return;
    }
    case 32: {
        const uint8_t *p = row + 4 * std::ptrdiff_t(x);
        const int a = p[3];
        r = (p[2] * a + 255 * (255 - a) + 127) / 255;
        g = (p[1] * a + 255 * (255 - a) + 127) / 255;
        b = (p[0] * a + 255 * (255 - a) + 127) / 255;
        return;
    }
    default: {
        const uint32_t c = table[getpixel(src, x, y) & 0xFF];
        r = int(c & 0xFF), g = int((c >> 8) & 0xFF), b = int((c >> 16) & 0xFF);
        return;
    }
    }
}

bool Halftone(DibRecord *out, const DibRecord *src, int width, int height)
{
    if (out == src) return false; // clearing out would lose the source
    if (out) std::memset(out, 0, sizeof(*out));
    if (!out || !src || !src->Bits || !src->Info || src->Width <= 0 || src->Height <= 0) return false;
    const int bpp = src->BitCount;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return false;
    if (!AllocDib(out, width, height, 8)) return false;
    SetHalftoneTable(out);
    const auto *header = static_cast<const PictoraInfoHeader *>(src->Info);
    auto *outHeader = static_cast<PictoraInfoHeader *>(out->Info);
    if (width == src->Width && height == src->Height) {
        outHeader->biXPelsPerMeter = header->biXPelsPerMeter;
        outHeader->biYPelsPerMeter = header->biYPelsPerMeter;
    }
    uint32_t table[256] = {};
    for (int i = 0; i < PaletteSize(src); ++i) table[i] = PaletteColor(src, i);

    ProgressRows progress(height);
    for (int y = 0; y < height; ++y) {
        // Nearest neighbour: the source pixel under the centre of the target pixel.
        const int sy = int((2 * int64_t(y) + 1) * src->Height / (2 * int64_t(height)));
        uint8_t *dst = Row(out, y);
        for (int x = 0; x < width; ++x) {
            const int sx = int((2 * int64_t(x) + 1) * src->Width / (2 * int64_t(width)));
            int r, g, b;
            SourceColour(src, table, sx, sy, r, g, b);
            const int t = kBayer[y & 7][x & 7];
            if (r == g && g == b) dst[x] = uint8_t(GreyIndex(Dither(r, kGreySteps, t)));
            else dst[x] = uint8_t(36 * Dither(r, 5, t) + 6 * Dither(g, 5, t) + Dither(b, 5, t));
        }
        progress.Row(y);
    }
    return true;
}

} // namespace

} // namespace pictora

extern "C" {

PICTORA_API int DIBHalftoneDIB(DibRecord *out, const DibRecord *src)
{
    if (!src) {
        if (out) std::memset(out, 0, sizeof(*out));
        return 0;
    }
    if (out == src) return 0;
    return pictora::Halftone(out, src, src->Width, src->Height) ? 1 : 0;
}

PICTORA_API int DIBHalftoneDIBXY(DibRecord *out, const DibRecord *src, int width, int height)
{
    return pictora::Halftone(out, src, width, height) ? 1 : 0;
}

} // extern "C"
