// Fuzzes the TIFF reader (direct and RGBA paths); small pictures it accepts are written again
// as TIFF.
#include "Codecs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    DibRecord rec;
    if (!pictora::DecodeTiff(data, size, &rec)) return 0;
    if (int64_t(rec.Width) * rec.Height <= 65536) {
        std::vector<uint8_t> out;
        pictora::EncodeTiff(&rec, out);
    }
    deldib(&rec);
    return 0;
}
