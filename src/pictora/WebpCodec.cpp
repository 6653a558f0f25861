// Placeholder until the codec is written.
#include "Codecs.h"

#include <cstring>

namespace pictora {

bool DecodeWebp(const uint8_t *, size_t, DibRecord *rec) { std::memset(rec, 0, sizeof(*rec)); return false; }

} // namespace pictora
