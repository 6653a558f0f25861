// WebP (reading only): lossy and lossless still pictures in their RIFF container (bare
// bitstreams, which libwebp would take too, are no files of this format); with alpha they
// become 32 bits (straight alpha), without 24 bits. Animated files are refused (libwebp's
// still-picture decoder does not read them). libwebp reads the container's features and decodes
// lossy pictures, writing straight into the picture as it is fed the file in slices, so that
// progress can be reported row by row; lossless (VP8L) pictures go through our own decoder
// (WebpLossless.cpp), which also writes rows straight into the picture as they complete.
//
// Limits: besides the library-wide size limits, a file may not claim more than 16 Mi pixels
// plus 4096 per byte of its image data (the VP8, VP8L and ALPH chunks, as far as the container
// and the file hold them): both codings can describe a flat area in almost no bytes, so the
// bound is generous for real pictures and only stops small files claiming huge ones. A lossy
// picture beyond 16 MiB is first decoded scaled down to 16 x 16 pixels (libwebp scales a few rows
// at a time), so that data that cannot produce it is refused before the picture is allocated.
// A lossless picture beyond 16 MiB is first decoded without keeping its rows, for the same
// reason. It costs a window of at most 2 Mi coded pixels (the farthest a back-reference
// reaches) and the transforms' block data beside ours, never a second full picture.
#include "Codecs.h"
#include "WebpLossless.h"

#include <algorithm>
#include <cstring>

#include <webp/decode.h>

namespace pictora {

namespace {
constexpr uint64_t kBasePixels = 16u << 20;
constexpr uint64_t kPixelsPerByte = 4096;
constexpr size_t kSlice = 16 * 1024;
// Lossy pictures of more bytes are only allocated after a first pass over the data.
constexpr uint64_t kFirstPassFrom = 16u << 20;
constexpr int kFirstPassSide = 16;

// Decodes the whole file to a picture of at most kFirstPassSide pixels a side (libwebp scales
// row by row, so this takes a few rows of macroblocks, not the picture): true when the data
// holds every row the header claims.
bool DecodesScaledDown(const uint8_t *data, size_t size, int w, int h)
{
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) return false;
    config.options.use_scaling = 1;
    config.options.scaled_width = std::min(w, kFirstPassSide);
    config.options.scaled_height = std::min(h, kFirstPassSide);
    config.output.colorspace = MODE_BGRA;
    const bool ok = WebPDecode(data, size, &config) == VP8_STATUS_OK;
    WebPFreeDecBuffer(&config.output);
    return ok;
}

// Calls visit(chunk, payload, length) for each chunk of a RIFF container, the length cut to what
// the container and the file hold, until visit returns false.
template <class Visit> void ForEachChunk(const uint8_t *data, size_t size, Visit &&visit)
{
    const uint64_t riff = uint64_t(data[4]) | uint64_t(data[5]) << 8 | uint64_t(data[6]) << 16 | uint64_t(data[7]) << 24;
    const uint64_t end = std::min<uint64_t>(size, riff + 8);
    for (uint64_t pos = 12; pos + 8 <= end;) {
        const uint8_t *chunk = data + pos;
        const uint64_t length = uint64_t(chunk[4]) | uint64_t(chunk[5]) << 8 | uint64_t(chunk[6]) << 16 | uint64_t(chunk[7]) << 24;
        pos += 8;
        if (!visit(chunk, data + pos, size_t(std::min(length, end - pos)))) return;
        pos += length + (length & 1);
    }
}

bool IsChunk(const uint8_t *chunk, const char *fourcc) { return std::memcmp(chunk, fourcc, 4) == 0; }

// Bytes of image data in a RIFF container: the VP8, VP8L and ALPH chunks.
uint64_t ImageDataBytes(const uint8_t *data, size_t size)
{
    uint64_t total = 0;
    ForEachChunk(data, size, [&](const uint8_t *chunk, const uint8_t *, size_t length) {
        if (IsChunk(chunk, "VP8 ") || IsChunk(chunk, "VP8L") || IsChunk(chunk, "ALPH")) total += length;
        return true;
    });
    return total;
}

// The payload of the VP8L chunk; null when the image is no lossless bitstream. An ALPH chunk
// before it is passed over: a lossless picture should have none, its alpha is in the bitstream.
const uint8_t *LosslessPayload(const uint8_t *data, size_t size, size_t &length)
{
    const uint8_t *found = nullptr;
    ForEachChunk(data, size, [&](const uint8_t *chunk, const uint8_t *payload, size_t chunkLength) {
        if (IsChunk(chunk, "VP8L")) found = payload, length = chunkLength;
        return !IsChunk(chunk, "VP8L") && !IsChunk(chunk, "VP8 ");
    });
    return found;
}

// Lossless pictures go through our own decoder, straight into the picture.
bool DecodeLosslessInto(const uint8_t *data, size_t size, DibRecord *rec, bool alpha)
{
    size_t length = 0;
    const uint8_t *payload = LosslessPayload(data, size, length);
    if (!payload) return false;
    ProgressRows progress(rec->Height);
    progress.Row(0);
    return DecodeLosslessWebp(payload, length, rec->Width, rec->Height, alpha, rec->Bits, rec->Stride, &progress);
}

// Whether the lossless data hold every row of the picture, decoded without keeping a row.
bool LosslessDataHoldsPicture(const uint8_t *data, size_t size, int w, int h, bool alpha)
{
    size_t length = 0;
    const uint8_t *payload = LosslessPayload(data, size, length);
    return payload && DecodeLosslessWebp(payload, length, w, h, alpha, nullptr, 0, nullptr);
}

} // namespace

bool DecodeWebp(const uint8_t *data, size_t size, DibRecord *rec)
{
    std::memset(rec, 0, sizeof(*rec));
    if (!data || size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WEBP", 4) != 0) return false;
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(data, size, &features) != VP8_STATUS_OK) return false;
    if (features.has_animation) return false;
    const int w = features.width, h = features.height;
    if (!SizeAllowed(w, h) || uint64_t(w) * uint64_t(h) > kBasePixels + kPixelsPerByte * ImageDataBytes(data, size))
        return false;
    const bool alpha = features.has_alpha != 0;
    // A large picture is only allocated once a first pass has decoded all of its data.
    const uint64_t pictureBytes = uint64_t(w) * uint64_t(h) * (alpha ? 4 : 3);
    if (pictureBytes > kFirstPassFrom) {
        if (features.format == 1 && !DecodesScaledDown(data, size, w, h)) return false;
        if (features.format == 2 && !LosslessDataHoldsPicture(data, size, w, h, alpha)) return false;
    }
    if (!AllocDib(rec, w, h, alpha ? 32 : 24)) return false;

    if (features.format == 2) {
        if (DecodeLosslessInto(data, size, rec, alpha)) return true;
        deldib(rec);
        std::memset(rec, 0, sizeof(*rec));
        return false;
    }

    WebPIDecoder *dec = WebPINewRGB(alpha ? MODE_BGRA : MODE_BGR, rec->Bits, size_t(rec->Stride) * size_t(h), rec->Stride);
    bool ok = dec != nullptr;
    if (ok) {
        ProgressRows progress(h);
        progress.Row(0);
        VP8StatusCode status = VP8_STATUS_SUSPENDED;
        for (size_t fed = 0; status == VP8_STATUS_SUSPENDED && fed < size;) {
            fed = std::min(size, fed + kSlice);
            status = WebPIUpdate(dec, data, fed);
            int lastRow = 0;
            if (WebPIDecGetRGB(dec, &lastRow, nullptr, nullptr, nullptr) && lastRow > 0) progress.Row(lastRow - 1);
        }
        ok = status == VP8_STATUS_OK;
        WebPIDelete(dec);
    }
    if (!ok) {
        deldib(rec);
        std::memset(rec, 0, sizeof(*rec));
    }
    return ok;
}

} // namespace pictora
