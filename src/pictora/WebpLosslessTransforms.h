// The inverse transforms of lossless WebP, applied one row at a time as rows come out of the
// entropy decoder: predictor, cross colour, subtract green and colour indexing.
#pragma once

#include <cstdint>
#include <vector>

namespace pictora::lossless {

enum class TransformKind { Predictor = 0, CrossColour = 1, SubtractGreen = 2, ColourIndexing = 3 };

struct Transform {
    TransformKind kind = TransformKind::SubtractGreen;
    int width = 0;        // the row width this transform turns out
    int blockBits = 0;    // predictor, cross colour: blocks of 1 << blockBits pixels a side
    int blocksWide = 0;   // ... and that many a row
    int packBits = 0;     // colour indexing: 1 << packBits pixels share a coded pixel
    std::vector<uint8_t> modes;      // predictor: one mode a block
    std::vector<uint32_t> elements;  // cross colour: one element a block; colour indexing: 256 colours
    std::vector<uint32_t> previous;  // predictor: the row above as this transform turned it out, and one more
};

// Undoes the transform on row y in place; row holds the coded row and room for t.width pixels.
void InvertRow(Transform &t, uint32_t *row, int y);

} // namespace pictora::lossless
