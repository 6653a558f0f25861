// Placeholder until halftoning is written.
#include "Codecs.h"

#include <cstring>

extern "C" {
PICTORA_API int DIBHalftoneDIB(DibRecord *out, const DibRecord *) { if (out) std::memset(out, 0, sizeof(*out)); return 0; }
PICTORA_API int DIBHalftoneDIBXY(DibRecord *out, const DibRecord *, int, int) { if (out) std::memset(out, 0, sizeof(*out)); return 0; }
}
