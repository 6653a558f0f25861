// Our own decoder of lossless WebP (VP8L) bitstreams, in bounded memory: the coded pixels pass
// through a window as long as the farthest back-reference, rows are turned out as they complete.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pictora {

class ProgressRows;

// Decodes the VP8L bitstream data (the chunk's payload) of a width x height picture into rows
// of stride bytes from bits, row 0 first: BGRA with straight alpha when withAlpha, else BGR.
// False on data that is no complete valid stream of that size (the rows may then be partly
// written). Without bits (and progress) it only checks that the data hold every row.
bool DecodeLosslessWebp(const uint8_t *data, size_t size, int width, int height, bool withAlpha, uint8_t *bits,
                        ptrdiff_t stride, ProgressRows *progress);

} // namespace pictora
