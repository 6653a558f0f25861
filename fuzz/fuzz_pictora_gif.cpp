// Fuzzes the GIF reader (giflib and the wide-code LZW path); small pictures it accepts are
// written again as GIF, which runs the exact-table and quantising writers.
#include "Codecs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    DibRecord rec;
    if (!pictora::DecodeGif(data, size, &rec)) return 0;
    if (int64_t(rec.Width) * rec.Height <= 16384) {
        std::vector<uint8_t> out;
        pictora::EncodeGif(&rec, out);
    }
    deldib(&rec);
    return 0;
}
