// Turns the byte stream of SANE frames into a picture (see ScanAssembler.h).
#include "ScanAssembler.h"

#include <algorithm>
#include <cstring>

namespace scanlet {

namespace {

// True for the three frame types of a three-pass scan; BeginFrame uses it both to classify a frame
// and to decide whether a later frame may join the picture.
bool IsSingleColour(SANE_Frame format)
{
    return format == SANE_FRAME_RED || format == SANE_FRAME_GREEN || format == SANE_FRAME_BLUE;
}

// Offset of a single-colour frame's channel in a blue, green, red pixel.
int ChannelOffset(SANE_Frame format)
{
    // Any other format falls to 0 (blue), but ConvertLine calls this only for single-colour
    // frames.
    switch (format) {
    case SANE_FRAME_RED: return 2;
    case SANE_FRAME_GREEN: return 1;
    default: return 0;
    }
}

// Sample number `index` of a line as 8 bits. 16-bit samples are in the machine's byte order;
// a 1-bit sample is full intensity when set.
uint8_t Sample(const uint8_t *line, int depth, size_t index)
{
    switch (depth) {
    // Bits are read most significant first: sample 10 is bit 7 - (10 & 7) = 5 of byte 10 >> 3 = 1.
    case 1: return ((line[index >> 3] >> (7 - (index & 7))) & 1u) ? 255 : 0;
    case 16: {
        uint16_t value;
        std::memcpy(&value, line + 2 * index, sizeof value);
        // Keeping the high byte scales 0..65535 to 0..255, e.g. 0x1234 becomes 0x12.
        return uint8_t(value >> 8);
    }
    default: return line[index];
    }
}

// The longest padding a device may add to a line beyond its pixels.
constexpr uint64_t kMaxLinePadding = 1u << 20;

} // namespace

bool ScanAssembler::BeginFrame(const SANE_Parameters &p)
{
    const bool rgb = p.format == SANE_FRAME_RGB;
    if (p.format != SANE_FRAME_GRAY && !rgb && !IsSingleColour(p.format)) return false;
    if (p.depth != 1 && p.depth != 8 && p.depth != 16) return false;
    if (p.pixels_per_line <= 0 || p.pixels_per_line > PICTORA_MAX_SIDE) return false;
    // SANE gives -1 lines when the device does not know the height; 0 and other negatives are
    // refused. With an unknown height the pixel limit cannot be checked here, so RowForLine checks
    // it as rows arrive.
    if (p.lines == 0 || p.lines < -1 || p.lines > PICTORA_MAX_SIDE) return false;
    if (p.lines > 0 && uint64_t(p.pixels_per_line) * uint64_t(p.lines) > PICTORA_MAX_PIXELS) return false;
    // Bytes of pixel data per line, rounded up: 100 RGB pixels at 16 bits give (4800 + 7) / 8 =
    // 600; 10 line-art pixels give (10 + 7) / 8 = 2.
    const uint64_t needed = (uint64_t(p.pixels_per_line) * (rgb ? 3 : 1) * uint64_t(p.depth) + 7) / 8;
    if (p.bytes_per_line <= 0 || uint64_t(p.bytes_per_line) < needed ||
        uint64_t(p.bytes_per_line) > needed + kMaxLinePadding)
        return false;

    // Colour24 covers both an RGB frame and single-colour frames.
    Kind kind = Kind::Colour24;
    if (p.format == SANE_FRAME_GRAY) kind = p.depth == 1 ? Kind::Mono1 : Kind::Grey8;
    // params_ still holds the previous frame here, so a second frame is accepted only when both it
    // and the first are single-colour and of the same width; depth and line count may differ.
    if (kind_ != Kind::None) {
        // Only the colours of a three-pass scan come in several frames.
        if (!IsSingleColour(p.format) || !IsSingleColour(params_.format) || p.pixels_per_line != width_)
            return false;
    } else {
        kind_ = kind;
        width_ = p.pixels_per_line;
        // For width 10: 2 bytes for line art, 10 for grey, 30 for colour.
        outRowBytes_ = kind == Kind::Mono1 ? (width_ + 7) / 8 : kind == Kind::Grey8 ? width_ : 3 * width_;
    }
    params_ = p;
    lineInFrame_ = 0;
    line_.assign(size_t(p.bytes_per_line), 0);
    lineFill_ = 0;
    return true;
}

uint64_t ScanAssembler::FrameBytes() const
{
    // 0 also covers the unknown height (-1).
    return params_.lines > 0 ? uint64_t(params_.lines) * uint64_t(params_.bytes_per_line) : 0;
}

bool ScanAssembler::Feed(const uint8_t *data, size_t size)
{
    // Before a frame was accepted, data is dropped and true returned; once tooLarge_ is set, every
    // call returns false.
    if (kind_ == Kind::None || tooLarge_) return !tooLarge_;
    while (size > 0) {
        // Copies only up to the end of the current line, so one call may finish several lines and
        // one line may arrive over several calls; a trailing partial line is never converted.
        const size_t take = std::min(size, line_.size() - lineFill_);
        std::memcpy(line_.data() + lineFill_, data, take);
        lineFill_ += take;
        data += take;
        size -= take;
        if (lineFill_ == line_.size()) {
            ConvertLine();
            if (tooLarge_) return false;
            lineFill_ = 0;
            ++lineInFrame_;
        }
    }
    return true;
}

// Grows the picture lazily to line + 1 zero-filled rows, which lets scans of unknown height work;
// existing rows are kept, so the second and third colour frames reuse them. Hitting a limit sets
// tooLarge_, which makes Feed stop.
uint8_t *ScanAssembler::RowForLine(int line)
{
    if (line >= rows_) {
        const int wanted = line + 1;
        if (wanted > PICTORA_MAX_SIDE || uint64_t(width_) * uint64_t(wanted) > PICTORA_MAX_PIXELS) {
            tooLarge_ = true;
            return nullptr;
        }
        pixels_.resize(size_t(wanted) * size_t(outRowBytes_), 0);
        rows_ = wanted;
    }
    return pixels_.data() + size_t(line) * size_t(outRowBytes_);
}

void ScanAssembler::ConvertLine()
{
    // Null only when the limit was hit; the line is then dropped.
    uint8_t *out = RowForLine(lineInFrame_);
    if (!out) return;
    const uint8_t *in = line_.data();
    const int depth = params_.depth;
    switch (kind_) {
    case Kind::Mono1:
        // SANE line art: a set bit is black. Here index 0 is black, 1 white.
        for (int i = 0; i < outRowBytes_; ++i) out[i] = uint8_t(~in[i]);
        break;
    case Kind::Grey8:
        for (int x = 0; x < width_; ++x) out[x] = Sample(in, depth, size_t(x));
        break;
    case Kind::Colour24:
        if (params_.format == SANE_FRAME_RGB) {
            for (int x = 0; x < width_; ++x) {
                // The RGB input order is written reversed: the first (red) sample goes to offset 2
                // of the blue, green, red pixel.
                const size_t first = 3 * size_t(x);
                out[3 * x + 2] = Sample(in, depth, first);
                out[3 * x + 1] = Sample(in, depth, first + 1);
                out[3 * x + 0] = Sample(in, depth, first + 2);
            }
        } else {
            const int offset = ChannelOffset(params_.format);
            // Only this frame's channel is written; the other two keep what earlier frames or the
            // zero fill left.
            for (int x = 0; x < width_; ++x) out[3 * x + offset] = Sample(in, depth, size_t(x));
        }
        break;
    case Kind::None:
        break;
    }
}

bool ScanAssembler::TakePicture(DibRecord &rec)
{
    // rec is reset first so every false return leaves it empty.
    rec = DibRecord{};
    if (rows_ == 0 || kind_ == Kind::None) return false;
    const int bits = kind_ == Kind::Mono1 ? 1 : kind_ == Kind::Grey8 ? 8 : 24;
    // The palette sizes 2 and 256 match the line-art and grey pictures; colour gets 0.
    const int colours = kind_ == Kind::Mono1 ? 2 : kind_ == Kind::Grey8 ? 256 : 0;
    if (!newdib(&rec, width_, rows_, bits, nullptr, colours) || !rec.Bits) {
        deldib(&rec);
        rec = DibRecord{};
        return false;
    }
    // Rows are copied one at a time because the target advances by rec.Stride, not by
    // outRowBytes_.
    for (int y = 0; y < rows_; ++y)
        std::memcpy(rec.Bits + std::ptrdiff_t(y) * rec.Stride, pixels_.data() + size_t(y) * size_t(outRowBytes_),
                    size_t(outRowBytes_));
    // Releasing the buffer and setting rows_ to 0 makes a second call return false.
    pixels_ = std::vector<uint8_t>();
    rows_ = 0;
    return true;
}

} // namespace scanlet
