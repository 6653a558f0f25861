// Lossless WebP: header and transforms, then the picture's pixels through a window as long as
// the farthest back-reference can reach, each row undone and written out as soon as it is complete.
#include "WebpLossless.h"

#include "DibInternal.h"
#include "WebpLosslessPixels.h"
#include "WebpLosslessTransforms.h"

#include <algorithm>
#include <cstring>

namespace pictora {

using namespace lossless;

namespace {

constexpr uint8_t kSignature = 0x2f;
constexpr int kMaxTransforms = 4;

int DivRoundUp(int n, int bits) { return (n + (1 << bits) - 1) >> bits; }

// Reads the data of a transform of t.kind; width is the coded width so far and becomes the
// width after this transform (smaller for bundled colour indices).
bool ReadTransform(LosslessBits &bits, int &width, int height, Transform &t)
{
    t.width = width;
    switch (t.kind) {
    case TransformKind::Predictor:
        t.blockBits = int(bits.Read(3)) + 2;
        t.blocksWide = DivRoundUp(width, t.blockBits);
        t.modes.resize(size_t(t.blocksWide) * size_t(DivRoundUp(height, t.blockBits)));
        t.previous.assign(size_t(width) + 1, 0);
        return DecodeSubImage(bits, t.blocksWide, DivRoundUp(height, t.blockBits), [&](const uint32_t *row, int y) {
            uint8_t *modes = t.modes.data() + size_t(y) * size_t(t.blocksWide);
            for (int x = 0; x < t.blocksWide; ++x) modes[x] = uint8_t((row[x] >> 8) & 0x0f);
        });
    case TransformKind::CrossColour:
        t.blockBits = int(bits.Read(3)) + 2;
        t.blocksWide = DivRoundUp(width, t.blockBits);
        t.elements.resize(size_t(t.blocksWide) * size_t(DivRoundUp(height, t.blockBits)));
        return DecodeSubImage(bits, t.blocksWide, DivRoundUp(height, t.blockBits), [&](const uint32_t *row, int y) {
            std::copy(row, row + t.blocksWide, t.elements.begin() + ptrdiff_t(y) * t.blocksWide);
        });
    case TransformKind::SubtractGreen:
        return true;
    case TransformKind::ColourIndexing: {
        const int colours = int(bits.Read(8)) + 1;
        std::vector<uint32_t> data(static_cast<size_t>(colours));
        if (!DecodeSubImage(bits, colours, 1, [&](const uint32_t *row, int) { std::copy(row, row + colours, data.begin()); }))
            return false;
        // Stored as differences to the previous colour, channel by channel; indices beyond
        // the table give transparent black.
        t.elements.assign(256, 0);
        t.elements[0] = data[0];
        for (int i = 1; i < colours; ++i) {
            const uint32_t a = t.elements[size_t(i) - 1], b = data[size_t(i)];
            t.elements[size_t(i)] = (((a & 0xff00ff00u) + (b & 0xff00ff00u)) & 0xff00ff00u) |
                                    (((a & 0x00ff00ffu) + (b & 0x00ff00ffu)) & 0x00ff00ffu);
        }
        t.packBits = colours <= 2 ? 3 : colours <= 4 ? 2 : colours <= 16 ? 1 : 0;
        width = DivRoundUp(width, t.packBits);
        return true;
    }
    }
    return false;
}

void WriteRow(const uint32_t *argb, int width, bool withAlpha, uint8_t *out)
{
    if (withAlpha) {
        for (int x = 0; x < width; ++x, out += 4) {
            const uint32_t p = argb[x];
            out[0] = uint8_t(p), out[1] = uint8_t(p >> 8), out[2] = uint8_t(p >> 16), out[3] = uint8_t(p >> 24);
        }
    } else {
        for (int x = 0; x < width; ++x, out += 3) {
            const uint32_t p = argb[x];
            out[0] = uint8_t(p), out[1] = uint8_t(p >> 8), out[2] = uint8_t(p >> 16);
        }
    }
}

} // namespace

bool DecodeLosslessWebp(const uint8_t *data, size_t size, int width, int height, bool withAlpha, uint8_t *bits,
                        ptrdiff_t stride, ProgressRows *progress)
{
    if (!data || size < 5 || data[0] != kSignature || width < 1 || height < 1) return false;
    LosslessBits in(data + 1, size - 1);
    if (int(in.Read(14)) + 1 != width || int(in.Read(14)) + 1 != height) return false;
    in.Read(1); // alpha hint: the container's features decide
    if (in.Read(3) != 0) return false;

    Transform transforms[kMaxTransforms];
    int transformCount = 0;
    unsigned seen = 0;
    int codedWidth = width;
    while (in.Read(1)) {
        // Each kind at most once, so there are at most four.
        const auto kind = TransformKind(in.Read(2));
        if (seen & (1u << int(kind))) return false;
        seen |= 1u << int(kind);
        Transform &t = transforms[transformCount++];
        t.kind = kind;
        if (!ReadTransform(in, codedWidth, height, t)) return false;
    }
    ImageCodes codes;
    if (!ReadImageCodes(in, codedWidth, height, true, codes)) return false;

    // The window holds every pixel a back-reference can still reach, and the current row.
    PixelWindow window(codedWidth, height);
    std::vector<uint32_t> row(static_cast<size_t>(width));

    auto rowDone = [&](int y) {
        if (!bits) return true; // checking only: undoing the transforms cannot fail
        window.CopyRow(y, codedWidth, row.data());
        for (int i = transformCount - 1; i >= 0; --i) InvertRow(transforms[i], row.data(), y);
        WriteRow(row.data(), width, withAlpha, bits + ptrdiff_t(y) * stride);
        if (progress) progress->Row(y);
        return true;
    };
    return DecodePixels(in, codes, codedWidth, height, window.pixels.data(), window.mask, rowDone);
}

} // namespace pictora
