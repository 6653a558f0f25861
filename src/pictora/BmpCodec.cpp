// Placeholder until the codec is written.
#include "Codecs.h"

#include <cstring>

namespace pictora {

bool DecodeBmp(const uint8_t *, size_t, DibRecord *rec) { std::memset(rec, 0, sizeof(*rec)); return false; }
bool DecodeDib(const uint8_t *, size_t, DibRecord *rec) { std::memset(rec, 0, sizeof(*rec)); return false; }
bool EncodeBmp(const DibRecord *, std::vector<uint8_t> &) { return false; }
bool EncodeDib(const DibRecord *, std::vector<uint8_t> &) { return false; }
bool EncodeRle(const DibRecord *, std::vector<uint8_t> &) { return false; }

} // namespace pictora
