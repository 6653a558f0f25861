// Fuzzes the WebP and Netpbm readers; small pictures either accepts are also halftoned, at
// their size and scaled. A lossless WebP picture that both our decoder and libwebp's accept
// must come out of both with the same pixels.
#include "Codecs.h"

#include <webp/decode.h>

#include <cstdlib>

namespace {
// Small lossless pictures as libwebp decodes them, pixel by pixel.
void HoldAgainstLibwebp(const uint8_t *data, size_t size, const DibRecord &rec)
{
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(data, size, &features) != VP8_STATUS_OK || features.format != 2) return;
    if (int64_t(rec.Width) * rec.Height > (1 << 22)) return;
    int w = 0, h = 0;
    uint8_t *theirs = WebPDecodeBGRA(data, size, &w, &h);
    if (!theirs) return;
    const int channels = features.has_alpha ? 4 : 3;
    if (w != rec.Width || h != rec.Height) std::abort();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < channels; ++c)
                if (rec.Bits[ptrdiff_t(y) * rec.Stride + x * channels + c] != theirs[(size_t(y) * size_t(w) + size_t(x)) * 4 + size_t(c)])
                    std::abort();
    WebPFree(theirs);
}

void Halftone(const DibRecord &rec)
{
    if (int64_t(rec.Width) * rec.Height > 65536) return;
    DibRecord out;
    if (DIBHalftoneDIB(&out, &rec)) deldib(&out);
    if (DIBHalftoneDIBXY(&out, &rec, rec.Width / 2 + 1, rec.Height * 2)) deldib(&out);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    DibRecord rec;
    if (pictora::DecodeWebp(data, size, &rec)) {
        HoldAgainstLibwebp(data, size, rec);
        Halftone(rec);
        deldib(&rec);
    }
    if (pictora::DecodePnm(data, size, &rec)) {
        Halftone(rec);
        deldib(&rec);
    }
    return 0;
}
