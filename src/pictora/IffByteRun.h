// ByteRun1, the run-length scheme of IFF pictures (the same as PackBits): a control byte n
// of 0..127 copies the next n + 1 bytes, -1..-127 repeats the next byte 1 - n times, -128 does
// nothing. Two bytes give at most 128, so data never grows by more than a factor of 64.
#pragma once

#include "DibInternal.h"

#include <cstdint>
#include <vector>

namespace pictora {

// Unpacks successive rows from one stream; runs may carry over from one row into the next.
class ByteRun1Reader {
public:
    ByteRun1Reader(ByteReader &r, bool packed) : r_(r), packed_(packed) {}
    // Fills n bytes; false when the data ends first.
    bool Fill(uint8_t *out, size_t n);
    // Drops what is left of a run that went past the last Fill (rows that must not share runs).
    void EndRow();

private:
    ByteReader &r_;
    bool packed_;
    size_t literalLeft_ = 0;
    size_t repeatLeft_ = 0;
    uint8_t repeatValue_ = 0;
};

// Appends the packed form of n bytes (one row of one plane; runs stay inside it).
void PackByteRun1(const uint8_t *p, size_t n, std::vector<uint8_t> &out);

} // namespace pictora
