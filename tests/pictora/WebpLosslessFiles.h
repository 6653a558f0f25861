// Lossless WebP files for the decoder tests: pictures of several kinds encoded by libwebp's own
// encoder, libwebp's decoding of them as the reference, and a bit writer for hand-made streams.
#pragma once

#include "Pictora.h"

#include <QByteArray>

#include <cstdint>
#include <vector>

namespace webpfiles {

enum class Kind { Flat, Gradient, Photo, Noise, Palette, RepeatedNoise };

struct PictureSpec {
    Kind kind;
    int width, height;
    bool alpha;          // varying alpha, else opaque
    int colours = 0;     // Palette: this many distinct colours; RepeatedNoise: rows repeat after this many
};

// ARGB pixels (0xAARRGGBB), row by row, made from a fixed seed.
std::vector<uint32_t> MakePixels(const PictureSpec &spec);

struct EncodeOptions {
    int method = 4;
    float quality = 75;
    bool exact = false;
    int nearLossless = 100; // 100: off
};

// A lossless WebP file (RIFF + VP8L) made by libwebp; empty when it fails.
QByteArray EncodeLossless(const std::vector<uint32_t> &argb, int width, int height, const EncodeOptions &options);

// The same VP8L stream in the extended container (VP8X, with its alpha flag, then VP8L); with
// alphaChunk an ALPH chunk of raw opaque alpha right before the VP8L chunk, which a lossless
// picture should not have and readers pass over.
QByteArray InExtendedContainer(const QByteArray &plainFile, bool alphaChunk = false);

// libwebp's reading of a file: its size, whether it has alpha, and BGRA bytes; ok false when it
// refuses the file.
struct Reference {
    bool ok = false;
    int width = 0, height = 0;
    bool alpha = false;
    std::vector<uint8_t> bgra;
};
Reference DecodeWithLibwebp(const QByteArray &file);

// Compares a decoded picture with libwebp's reading: empty when they agree on depth and every
// pixel, else a description of the first difference.
std::string Disagreement(const DibRecord &rec, const Reference &ref);

// Writes a VP8L bitstream, least significant bit first.
class StreamWriter {
public:
    void Put(uint32_t value, int bits);
    // A prefix code's bit string, first bit first (as the canonical code reads it).
    void PutCode(uint32_t code, int length);
    // The five-byte header of a width x height stream.
    void Header(int width, int height, bool alpha, int version = 0);
    // A simple prefix code of one symbol (bits 1 or 8) or two symbols.
    void SimpleCode(int symbol);
    void SimpleCode(int first, int second);
    // A normal prefix code with the given lengths (each 0..15), the lengths coded in 4 bits each.
    void NormalCode(const std::vector<int> &lengths);
    QByteArray Bytes() const;
    // The stream in a RIFF container as a plain VP8L chunk.
    QByteArray File() const;

private:
    QByteArray bytes_;
    uint64_t acc_ = 0;
    int bits_ = 0;
};

} // namespace webpfiles
