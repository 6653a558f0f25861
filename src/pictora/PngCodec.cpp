// Placeholder until the codec is written.
#include "Codecs.h"

#include <cstring>

namespace pictora {

bool DecodePng(const uint8_t *, size_t, DibRecord *rec) { std::memset(rec, 0, sizeof(*rec)); return false; }
bool EncodePng(const DibRecord *, std::vector<uint8_t> &) { return false; }

} // namespace pictora
