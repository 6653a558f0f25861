// Turns the byte stream of SANE frames into a picture: 1-bit line art, 8-bit grey (also from
// 16-bit samples) or 24-bit colour (from one RGB frame or three single-colour frames).
#pragma once

#include "Pictora.h"

#include <sane/sane.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace scanlet {

class ScanAssembler {
public:
    enum class Kind { None, Mono1, Grey8, Colour24 };

    // Checks the parameters of the next frame. False when they cannot make a picture
    // (unknown format or depth, no pixels, too large, frames that do not fit together).
    bool BeginFrame(const SANE_Parameters &params);
    // Bytes of the current frame, in any portions. Returns false once the picture would grow
    // beyond the image library's limits (the rest is dropped).
    bool Feed(const uint8_t *data, size_t size);
    // Bytes the current frame is expected to bring (0 when the device does not know its lines).
    uint64_t FrameBytes() const;
    // Full rows received so far (of the colour frame being filled, for three-pass scans).
    int Rows() const { return rows_; }
    Kind PictureKind() const { return kind_; }
    int Width() const { return width_; }

    // The rows received so far as a new picture; false (rec empty) when there are none.
    bool TakePicture(DibRecord &rec);

private:
    void ConvertLine();
    uint8_t *RowForLine(int line);

    Kind kind_ = Kind::None;
    SANE_Parameters params_{};
    int width_ = 0;
    int outRowBytes_ = 0;
    int rows_ = 0;      // rows stored
    int lineInFrame_ = 0;
    bool tooLarge_ = false;
    std::vector<uint8_t> line_; // the line being received
    size_t lineFill_ = 0;
    std::vector<uint8_t> pixels_; // converted rows, outRowBytes_ each, top-down
};

} // namespace scanlet
