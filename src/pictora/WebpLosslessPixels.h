// The entropy-coded pixels of lossless WebP: colour cache, prefix-code groups (one, or one a
// block through the entropy image) and the loop that turns literals, back-references and
// colour-cache codes into ARGB pixels, written into a window that may wrap around.
#pragma once

#include "WebpPrefixCode.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace pictora::lossless {

enum CodeRole { kGreen, kRed, kBlue, kAlpha, kDistance, kCodesPerGroup };

struct CodeGroup {
    PrefixCode codes[kCodesPerGroup];
};

struct ImageCodes {
    int cacheBits = 0;                 // 0: no colour cache
    int blockBits = 0;                 // 0: one group for the whole image
    int blocksWide = 0;
    std::vector<uint16_t> groupOfBlock; // the group (index into groups) of each block
    std::vector<CodeGroup> groups;
    std::vector<CodeEntry> tables;
};

// Reads the colour-cache info, for the picture itself (withGroups) the entropy image, and the
// prefix codes of a width x height image.
bool ReadImageCodes(LosslessBits &bits, int width, int height, bool withGroups, ImageCodes &codes);

// The farthest a back-reference can reach in an image of this width.
uint64_t FarthestReference(int width);

// Where decoded pixels wait while back-references can still reach them: the whole image when it
// is small, else the farthest reach (and the current row) rounded up to a power of two.
struct PixelWindow {
    std::vector<uint32_t> pixels;
    size_t mask = ~size_t(0); // slot of pixel i: i & mask

    PixelWindow(int width, int height)
    {
        const uint64_t total = uint64_t(width) * uint64_t(height);
        uint64_t size = 1;
        while (size < std::max<uint64_t>(FarthestReference(width) + 1, uint64_t(width))) size <<= 1;
        if (total > size) mask = size_t(size - 1);
        pixels.resize(size_t(std::min(total, size)));
    }
    // Copies row y of an image of this width out of the window.
    void CopyRow(int y, int width, uint32_t *out) const
    {
        const uint64_t start = uint64_t(y) * uint64_t(width);
        for (int x = 0; x < width; ++x) out[x] = pixels[(start + uint64_t(x)) & mask];
    }
};

// Scan-line distance of a distance code (1-based) in an image of this width.
int64_t CodeToDistance(uint32_t code, int width);

// A length or distance from its prefix symbol and the extra bits that follow it (needs 18
// buffered bits).
inline uint32_t PrefixValue(int symbol, LosslessBits &bits)
{
    if (symbol < 4) return uint32_t(symbol) + 1;
    const int extra = (symbol - 2) >> 1;
    const uint32_t offset = uint32_t(2 + (symbol & 1)) << extra;
    return offset + bits.Read(extra) + 1;
}

// Decodes the width x height pixels into window (slot i & mask holds pixel i; mask all ones for
// a window of the whole image), calling rowDone(y) as each row completes; false on invalid
// data or when rowDone returns false.
template <class RowDone>
bool DecodePixels(LosslessBits &stream, const ImageCodes &codes, int width, int height, uint32_t *window, size_t mask,
                  RowDone &&rowDone)
{
    // A local reader, which the compiler can keep in registers through the loop.
    LosslessBits bits = stream;
    const uint64_t total = uint64_t(width) * uint64_t(height);
    std::vector<uint32_t> cacheSlots(codes.cacheBits ? size_t(1) << codes.cacheBits : 0, 0);
    uint32_t *const cache = cacheSlots.data();
    const int cacheShift = 32 - codes.cacheBits;
    const bool cached = codes.cacheBits != 0;
    const int blockMask = codes.blockBits ? (1 << codes.blockBits) - 1 : -1;
    const auto groupAt = [&codes](int x, int y) {
        if (!codes.blockBits) return &codes.groups[0];
        return &codes.groups[codes.groupOfBlock[size_t(y >> codes.blockBits) * size_t(codes.blocksWide) +
                                                size_t(x >> codes.blockBits)]];
    };
    uint64_t pos = 0;
    int x = 0, y = 0;
    const CodeGroup *group = groupAt(0, 0);
    while (pos < total) {
        if ((x & blockMask) == 0) group = groupAt(x, y);
        bits.Fill();
        const int symbol = group->codes[kGreen].Read(bits);
        uint32_t length = 1;
        if (symbol < 256) {
            const uint32_t red = uint32_t(group->codes[kRed].Read(bits));
            const uint32_t blue = uint32_t(group->codes[kBlue].Read(bits));
            bits.Fill();
            const uint32_t alpha = uint32_t(group->codes[kAlpha].Read(bits));
            const uint32_t pixel = alpha << 24 | red << 16 | uint32_t(symbol) << 8 | blue;
            window[pos & mask] = pixel;
            if (cached) cache[(0x1e35a7bdu * pixel) >> cacheShift] = pixel;
        } else if (symbol < 256 + 24) {
            length = PrefixValue(symbol - 256, bits);
            bits.Fill();
            const int distanceSymbol = group->codes[kDistance].Read(bits);
            bits.Fill();
            const auto distance = uint64_t(CodeToDistance(PrefixValue(distanceSymbol, bits), width));
            if (distance > pos || length > total - pos) return false;
            for (uint64_t i = pos, end = pos + length; i < end; ++i) {
                const uint32_t pixel = window[(i - distance) & mask];
                window[i & mask] = pixel;
                if (cached) cache[(0x1e35a7bdu * pixel) >> cacheShift] = pixel;
            }
        } else {
            const uint32_t pixel = cache[symbol - 256 - 24];
            window[pos & mask] = pixel;
            cache[(0x1e35a7bdu * pixel) >> cacheShift] = pixel;
        }
        pos += length;
        // Rows completed by these pixels (a back-reference may complete several).
        x += int(length);
        while (x >= width) {
            x -= width;
            if (bits.Overrun() || !rowDone(y)) return false;
            ++y;
        }
        if (length > 1 && (x & blockMask) != 0) group = groupAt(x, y);
    }
    stream = bits;
    return !bits.Overrun();
}

// Decodes a sub-image (transform data, entropy image, colour table) of width x height, handing
// each row to rowDone(const uint32_t *row, int y) as it completes.
template <class RowDone>
bool DecodeSubImage(LosslessBits &bits, int width, int height, RowDone &&rowDone)
{
    ImageCodes codes;
    if (!ReadImageCodes(bits, width, height, false, codes)) return false;
    PixelWindow window(width, height);
    std::vector<uint32_t> row(static_cast<size_t>(width));
    return DecodePixels(bits, codes, width, height, window.pixels.data(), window.mask, [&](int y) {
        window.CopyRow(y, width, row.data());
        rowDone(static_cast<const uint32_t *>(row.data()), y);
        return true;
    });
}

} // namespace pictora::lossless
