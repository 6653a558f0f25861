// Fuzzes the WebP and Netpbm readers; small pictures either accepts are also halftoned, at
// their size and scaled.
#include "Codecs.h"

namespace {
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
        Halftone(rec);
        deldib(&rec);
    }
    if (pictora::DecodePnm(data, size, &rec)) {
        Halftone(rec);
        deldib(&rec);
    }
    return 0;
}
