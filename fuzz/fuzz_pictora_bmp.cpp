// Fuzzes the bitmap reader: the same bytes as a "BM" file and as a headerless clipboard DIB.
#include "Codecs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    DibRecord rec;
    if (pictora::DecodeBmp(data, size, &rec)) deldib(&rec);
    if (pictora::DecodeDib(data, size, &rec)) deldib(&rec);
    return 0;
}
