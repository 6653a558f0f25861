// An exact colour table for pictures of at most 256 distinct colours, for writers of formats
// that hold only palette pictures (RLE8 bitmaps, chunky LBM, GIF ...).
#pragma once

#include "DibInternal.h"

#include <cstdint>
#include <vector>

namespace pictora {

// Fills colours (0x00BBGGRR, at most 256 entries) and indices (width * height bytes, rows
// top-down, each an index into colours) so that colours[indices[y * width + x]] is the colour
// of pixel (x, y).
//   - 24- and 32-bit pictures: the distinct colours in order of first appearance (row by row
//     from the top); alpha is ignored. Returns false (and leaves both vectors empty) when the
//     picture has more than 256 colours.
//   - 1-, 4- and 8-bit pictures: the picture's own colour table, whole, and its indices
//     unchanged, so a table with duplicate entries keeps them.
// Returns false for an empty record.
bool BuildExactPalette(const DibRecord *rec, std::vector<uint32_t> &colours, std::vector<uint8_t> &indices);

} // namespace pictora
