// Fuzzes the PCX reader.
#include "Codecs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    DibRecord rec;
    if (pictora::DecodePcx(data, size, &rec)) deldib(&rec);
    return 0;
}
