// Fuzzes the PNG reader; small pictures it accepts are written again as PNG.
#include "Codecs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    DibRecord rec;
    if (!pictora::DecodePng(data, size, &rec)) return 0;
    if (int64_t(rec.Width) * rec.Height <= 65536) {
        std::vector<uint8_t> out;
        pictora::EncodePng(&rec, out);
    }
    deldib(&rec);
    return 0;
}
