// Fuzzes the IFF reader (ILBM, PBM, ACBM, CAT and LIST containers).
#include "Codecs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    DibRecord rec;
    if (pictora::DecodeIff(data, size, &rec)) deldib(&rec);
    return 0;
}
