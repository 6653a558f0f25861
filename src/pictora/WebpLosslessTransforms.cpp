// Row-by-row inverse transforms of lossless WebP.
#include "WebpLosslessTransforms.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace pictora::lossless {

namespace {

inline uint32_t AddPixels(uint32_t a, uint32_t b)
{
    // Adds two ARGB pixels channel by channel modulo 256. Alpha and green are summed together, and
    // red and blue together, under masks that leave a gap above each byte, so a carry is dropped
    // instead of spilling into the next channel: 0x000000ff + 0x00000001 gives 0.
    return (((a & 0xff00ff00u) + (b & 0xff00ff00u)) & 0xff00ff00u) | (((a & 0x00ff00ffu) + (b & 0x00ff00ffu)) & 0x00ff00ffu);
}

// Per-channel floor average without overflow: the common bits plus half the differing bits. The
// mask drops each byte's low bit before the shift so that bit cannot fall into the byte below; 3
// and 0 give 1.
inline uint32_t Average2(uint32_t a, uint32_t b) { return (((a ^ b) & 0xfefefefeu) >> 1) + (a & b); }

inline int Channel(uint32_t p, int shift) { return int((p >> shift) & 0xff); }

// Sums over all four channels how far left and top each lie from the estimate left + top -
// topLeft, and returns the closer one; a tie returns top.
inline uint32_t Select(uint32_t left, uint32_t top, uint32_t topLeft)
{
    int toLeft = 0, toTop = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int estimate = Channel(left, shift) + Channel(top, shift) - Channel(topLeft, shift);
        toLeft += std::abs(estimate - Channel(left, shift));
        toTop += std::abs(estimate - Channel(top, shift));
    }
    return toLeft < toTop ? left : top;
}

inline int Clamp255(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

// Per channel, a + b - c clamped to 0..255: 200, 100 and 50 give 250; 200, 100 and 10 give 255.
inline uint32_t ClampAddSubtractFull(uint32_t a, uint32_t b, uint32_t c)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8)
        out |= uint32_t(Clamp255(Channel(a, shift) + Channel(b, shift) - Channel(c, shift))) << shift;
    return out;
}

// Per channel, a + (a - b) / 2 clamped; the division truncates toward zero, so a = 10 and b = 13
// give 10 + (-3) / 2 = 9.
inline uint32_t ClampAddSubtractHalf(uint32_t a, uint32_t b)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int ca = Channel(a, shift), cb = Channel(b, shift);
        out |= uint32_t(Clamp255(ca + (ca - cb) / 2)) << shift;
    }
    return out;
}

template <int Mode> inline uint32_t Predict(uint32_t left, const uint32_t *above)
{
    const uint32_t top = above[0], topLeft = above[-1], topRight = above[1];
    if constexpr (Mode == 1) return left;
    else if constexpr (Mode == 2) return top;
    else if constexpr (Mode == 3) return topRight;
    else if constexpr (Mode == 4) return topLeft;
    else if constexpr (Mode == 5) return Average2(Average2(left, topRight), top);
    else if constexpr (Mode == 6) return Average2(left, topLeft);
    else if constexpr (Mode == 7) return Average2(left, top);
    else if constexpr (Mode == 8) return Average2(topLeft, top);
    else if constexpr (Mode == 9) return Average2(top, topRight);
    else if constexpr (Mode == 10) return Average2(Average2(left, topLeft), Average2(top, topRight));
    else if constexpr (Mode == 11) return Select(left, top, topLeft);
    else if constexpr (Mode == 12) return ClampAddSubtractFull(left, top, topLeft);
    else if constexpr (Mode == 13) return ClampAddSubtractHalf(Average2(left, top), topLeft);
    else return 0xff000000u; // 0, and the unassigned 14 and 15
}

// Pixels x .. end - 1 of a row (x >= 1) in one mode; above has the row's first pixel after its
// end, the top right of the row's last pixel.
template <int Mode> void PredictSpan(uint32_t *row, const uint32_t *above, int x, int end)
{
    // Each residual adds its prediction; row[x - 1] has already been restored, so the left
    // neighbour is an output pixel, not a coded one.
    for (; x < end; ++x) row[x] = AddPixels(row[x], Predict<Mode>(row[x - 1], above + x));
}

using SpanFunction = void (*)(uint32_t *, const uint32_t *, int, int);
// Indexed by the block's mode masked to 4 bits, so every mode byte picks one of these 16 spans.
constexpr SpanFunction kSpans[16] = {
    PredictSpan<0>,  PredictSpan<1>,  PredictSpan<2>,  PredictSpan<3>, PredictSpan<4>,  PredictSpan<5>,
    PredictSpan<6>,  PredictSpan<7>,  PredictSpan<8>,  PredictSpan<9>, PredictSpan<10>, PredictSpan<11>,
    PredictSpan<12>, PredictSpan<13>, PredictSpan<14>, PredictSpan<15>,
};

void InvertPredictor(Transform &t, uint32_t *row, int y)
{
    const int w = t.width;
    uint32_t *above = t.previous.data();
    // The first row has nothing above: pixel 0 is predicted as opaque black and every other pixel
    // from its left neighbour, whatever the block modes say.
    if (y == 0) {
        row[0] = AddPixels(row[0], 0xff000000u);
        for (int x = 1; x < w; ++x) row[x] = AddPixels(row[x], row[x - 1]);
    } else {
        // In later rows pixel 0 is always predicted from the pixel above it.
        row[0] = AddPixels(row[0], above[0]);
        // The last pixel of a row takes the row's first pixel as its top right.
        above[w] = row[0];
        // Mode row for this pixel row; with blockBits 2, rows 0 to 3 share one row of modes.
        const uint8_t *modes = t.modes.data() + size_t(y >> t.blockBits) * size_t(t.blocksWide);
        for (int x = 1; x < w;) {
            // A span ends at the next block boundary or at the row's end: with blockBits 2 and x =
            // 1, end = 4, covering pixels 1 to 3 of the first block.
            const int end = std::min(w, ((x >> t.blockBits) + 1) << t.blockBits);
            kSpans[modes[x >> t.blockBits] & 15](row, above, x, end);
            x = end;
        }
    }
    // The restored row becomes the row above for the next call, so rows must be inverted in order
    // from y = 0.
    std::memcpy(above, row, size_t(w) * sizeof(uint32_t));
}

// Signed factor times signed colour, shifted right by 5: factor 32 and colour 10 give 320 >> 5 =
// 10.
inline int ColourDelta(int8_t factor, int8_t colour) { return (int(factor) * int(colour)) >> 5; }

void InvertCrossColour(const Transform &t, uint32_t *row, int y)
{
    const uint32_t *elements = t.elements.data() + size_t(y >> t.blockBits) * size_t(t.blocksWide);
    for (int x = 0; x < t.width;) {
        const uint32_t e = elements[x >> t.blockBits];
        // An element holds green-to-red in byte 0, green-to-blue in byte 1 and red-to-blue in byte
        // 2, each read as a signed value.
        const auto greenToRed = int8_t(e & 0xff), greenToBlue = int8_t((e >> 8) & 0xff), redToBlue = int8_t((e >> 16) & 0xff);
        for (const int end = std::min(t.width, ((x >> t.blockBits) + 1) << t.blockBits); x < end; ++x) {
            const uint32_t p = row[x];
            const auto green = int8_t((p >> 8) & 0xff);
            // Red is restored first because the red-to-blue term uses the restored red, not the
            // coded one; each sum wraps to 8 bits.
            const int red = (int((p >> 16) & 0xff) + ColourDelta(greenToRed, green)) & 0xff;
            const int blue = (int(p & 0xff) + ColourDelta(greenToBlue, green) + ColourDelta(redToBlue, int8_t(red))) & 0xff;
            row[x] = (p & 0xff00ff00u) | uint32_t(red) << 16 | uint32_t(blue);
        }
    }
}

void InvertSubtractGreen(const Transform &t, uint32_t *row)
{
    for (int x = 0; x < t.width; ++x) {
        const uint32_t p = row[x];
        const uint32_t green = (p >> 8) & 0xff;
        // Adds green to red and to blue modulo 256; the masks cut the carries, and alpha and green
        // pass through unchanged.
        row[x] = (p & 0xff00ff00u) | ((p + (green << 16)) & 0x00ff0000u) | ((p + green) & 0xffu);
    }
}

void InvertColourIndexing(const Transform &t, uint32_t *row)
{
    const uint32_t *colours = t.elements.data();
    const int pack = t.packBits;
    // packBits 1, 2 and 3 give 4, 2 and 1 bits per index; 0 gives a whole green byte per pixel.
    const int bitsPerIndex = 8 >> pack;
    const uint32_t indexMask = (1u << bitsPerIndex) - 1;
    // From the right, so that each coded pixel is read before its place is written.
    for (int x = t.width - 1; x >= 0; --x) {
        const uint32_t green = (row[x >> pack] >> 8) & 0xff;
        // Lower bits hold the earlier pixels: with packBits 1, x = 5 reads bits 4 to 7 of the
        // green byte of coded pixel 2.
        const uint32_t index = (green >> ((x & ((1 << pack) - 1)) * bitsPerIndex)) & indexMask;
        row[x] = colours[index];
    }
}

} // namespace

// A predictor transform also rewrites its stored previous row, which is why t is not const.
void InvertRow(Transform &t, uint32_t *row, int y)
{
    switch (t.kind) {
    case TransformKind::Predictor: InvertPredictor(t, row, y); break;
    case TransformKind::CrossColour: InvertCrossColour(t, row, y); break;
    case TransformKind::SubtractGreen: InvertSubtractGreen(t, row); break;
    case TransformKind::ColourIndexing: InvertColourIndexing(t, row); break;
    }
}

} // namespace pictora::lossless
