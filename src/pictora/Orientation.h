// Turning a decoded picture upright according to an EXIF/TIFF orientation value.
#pragma once

#include "DibInternal.h"

namespace pictora {

// Orientation values as EXIF and TIFF define them (where row 0 and column 0 of the stored
// picture are shown): 1 top-left (as stored), 2 mirrored, 3 turned 180 degrees, 4 flipped
// upside down, 5 transposed, 6 turned 90 degrees clockwise, 7 transversed, 8 turned 90
// degrees anticlockwise. Replaces *rec by the upright picture (width and height swap for
// 5..8). Values outside 2..8 leave the picture alone. False (rec untouched) when memory for
// the turned copy is lacking.
bool ApplyOrientation(DibRecord *rec, int orientation);

// Reads the orientation (tag 0x0112) and the resolution (tags 0x011A and 0x0128) from the
// first directory of an EXIF block ("Exif\0\0" followed by a TIFF header). Missing or
// malformed values leave the outputs unchanged. pixelsPerMeter is set only when both a
// horizontal resolution and its unit (inch or centimetre) are present.
void ReadExif(const uint8_t *data, size_t size, int &orientation, int &pixelsPerMeter);

// Stores a resolution in the picture header (both directions), ignoring absurd values.
void SetPixelsPerMeter(DibRecord *rec, double xPerMeter, double yPerMeter);

} // namespace pictora
