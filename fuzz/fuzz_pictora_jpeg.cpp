// Fuzzes the JPEG reader; small pictures it accepts are written again, which runs the writer
// on every kind of picture the reader produces (grey palette, colour, turned).
#include "Codecs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    DibRecord rec;
    if (!pictora::DecodeJpeg(data, size, &rec)) return 0;
    if (int64_t(rec.Width) * rec.Height <= 65536) {
        std::vector<uint8_t> out;
        pictora::EncodeJpeg(&rec, out, 50);
    }
    deldib(&rec);
    return 0;
}
