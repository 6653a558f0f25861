// Pictures in memory: allocation, release and pixel access.
#include "DibInternal.h"

#include <cstdlib>
#include <cstring>

namespace pictora {

namespace {
// Returns the header at the start of the block that AllocDib allocates.
PictoraInfoHeader *Header(const DibRecord *rec) { return static_cast<PictoraInfoHeader *>(rec->Info); }
// Assumes the colour table starts right after the fixed-size header struct, which is how AllocDib
// lays out the block; it does not consult biSize.
PictoraRgbQuad *Table(const DibRecord *rec)
{
    return reinterpret_cast<PictoraRgbQuad *>(static_cast<uint8_t *>(rec->Info) + sizeof(PictoraInfoHeader));
}
bool ValidDepth(int bpp) { return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 24 || bpp == 32; }
} // namespace

// Both sides are checked as positive and within the per-side limit before they are multiplied, and
// the product is taken in 64 bits.
bool SizeAllowed(int64_t width, int64_t height)
{
    return width > 0 && height > 0 && width <= PICTORA_MAX_SIDE && height <= PICTORA_MAX_SIDE
        && uint64_t(width) * uint64_t(height) <= PICTORA_MAX_PIXELS;
}

// Reads the depth from the header rather than from rec->BitCount, so 1, 4 and 8 bits give 2, 16
// and 256 entries and 24 or 32 bits give 0.
int PaletteSize(const DibRecord *rec)
{
    if (!rec || !rec->Info) return 0;
    int bpp = Header(rec)->biBitCount;
    return bpp <= 8 ? (1 << bpp) : 0;
}

bool AllocDib(DibRecord *rec, int width, int height, int bpp)
{
    // Zeroing comes before any check so that every failure path leaves rec all zero; buffers rec
    // pointed to before are not freed here.
    std::memset(rec, 0, sizeof(*rec));
    if (!ValidDepth(bpp) || !SizeAllowed(width, height)) return false;
    const int colours = bpp <= 8 ? (1 << bpp) : 0;
    // Rows are padded to whole 32-bit words, e.g. width 10 at 24 bits is (240 + 31) / 32 = 8
    // words, so 32 bytes; width 3 at 4 bits is 12 bits, which rounds up to 4 bytes.
    const int64_t stride = ((int64_t(width) * bpp + 31) / 32) * 4;
    const size_t infoSize = sizeof(PictoraInfoHeader) + size_t(colours) * sizeof(PictoraRgbQuad);
    // calloc leaves every table entry black with a zero reserved byte, which PaletteAlpha reads as
    // fully opaque, and every pixel at index 0 or black.
    void *info = std::calloc(1, infoSize);
    uint8_t *bits = static_cast<uint8_t *>(std::calloc(size_t(stride) * size_t(height), 1));
    if (!info || !bits) {
        std::free(info);
        std::free(bits);
        return false;
    }
    auto *h = static_cast<PictoraInfoHeader *>(info);
    h->biSize = sizeof(PictoraInfoHeader);
    h->biWidth = width;
    // A negative height marks top-down rows, so Row(rec, 0) is the top row.
    h->biHeight = -height;
    h->biPlanes = 1;
    h->biBitCount = uint16_t(bpp);
    h->biCompression = 0;
    h->biSizeImage = uint32_t(stride * height);
    h->biXPelsPerMeter = 3780;
    h->biYPelsPerMeter = 3780;
    h->biClrUsed = uint32_t(colours);
    rec->Info = info;
    rec->Bits = bits;
    rec->Stride = int32_t(stride);
    rec->HasPalette = colours ? 1 : 0;
    rec->Palette.palVersion = 0x300;
    rec->Palette.palNumEntries = uint16_t(colours);
    rec->Width = width;
    rec->Height = height;
    rec->BitCount = bpp;
    return true;
}

bool NarrowToRgb(DibRecord *rec)
{
    if (!rec || !rec->Bits || !rec->Info || rec->BitCount != 32) return false;
    // The new stride is never larger than the old one, so row y at the new stride starts at or
    // before row y at the old stride.
    const int64_t stride = ((int64_t(rec->Width) * 24 + 31) / 32) * 4;
    for (int y = 0; y < rec->Height; ++y) { // each byte moves to the same place or before it
        const uint8_t *in = Row(rec, y);
        uint8_t *out = rec->Bits + std::ptrdiff_t(y) * stride;
        for (int x = 0; x < rec->Width; ++x, in += 4, out += 3) {
            // The three bytes go into locals before any write, because from the second pixel on,
            // the output overlaps the input; at x = 1, out[1] is byte 4, which is in[0].
            const uint8_t b = in[0], g = in[1], r = in[2];
            out[0] = b, out[1] = g, out[2] = r;
        }
    }
    const size_t bytes = size_t(stride) * size_t(rec->Height);
    // If the shrink fails, the larger block is kept, and it remains valid because the narrowed
    // pixels occupy its front.
    if (auto *smaller = static_cast<uint8_t *>(std::realloc(rec->Bits, bytes))) rec->Bits = smaller;
    auto *h = static_cast<PictoraInfoHeader *>(rec->Info);
    h->biBitCount = 24;
    h->biSizeImage = uint32_t(bytes);
    rec->Stride = int32_t(stride);
    rec->BitCount = 24;
    return true;
}

// Indices outside the table are ignored. The reserved byte is reset to 0, so setting a colour also
// makes that entry opaque again.
void SetPaletteColor(DibRecord *rec, int index, uint8_t r, uint8_t g, uint8_t b)
{
    if (index < 0 || index >= PaletteSize(rec)) return;
    PictoraRgbQuad &q = Table(rec)[index];
    q.rgbRed = r;
    q.rgbGreen = g;
    q.rgbBlue = b;
    q.rgbReserved = 0;
    PictoraPaletteEntry &e = rec->Palette.palPalEntry[index];
    e.peRed = r;
    e.peGreen = g;
    e.peBlue = b;
    e.peFlags = 0;
}

void SetPaletteAlpha(DibRecord *rec, int index, uint8_t alpha)
{
    if (index < 0 || index >= PaletteSize(rec)) return;
    // Stores transparency rather than alpha so that a zero-filled table means opaque, e.g. alpha
    // 255 is stored as 0 and alpha 0 as 255.
    Table(rec)[index].rgbReserved = uint8_t(255 - alpha);
}

uint8_t PaletteAlpha(const DibRecord *rec, int index)
{
    if (index < 0 || index >= PaletteSize(rec)) return 255;
    return uint8_t(255 - Table(rec)[index].rgbReserved);
}

uint32_t PaletteColor(const DibRecord *rec, int index)
{
    if (index < 0 || index >= PaletteSize(rec)) return 0;
    const PictoraRgbQuad &q = Table(rec)[index];
    // Red goes in the low byte, e.g. red 0x12, green 0x34, blue 0x56 gives 0x00563412.
    return uint32_t(q.rgbRed) | (uint32_t(q.rgbGreen) << 8) | (uint32_t(q.rgbBlue) << 16);
}

// On a short read this clears ok_, moves to the end so later reads fail too, and returns 0;
// callers can check Ok() once after several reads.
uint8_t ByteReader::U8()
{
    if (Left() < 1) { ok_ = false; pos_ = size_; return 0; }
    return data_[pos_++];
}
uint16_t ByteReader::U16LE()
{
    if (Left() < 2) { ok_ = false; pos_ = size_; return 0; }
    // Little-endian, e.g. bytes 0x34 0x12 give 0x1234.
    uint16_t v = uint16_t(data_[pos_] | (data_[pos_ + 1] << 8));
    pos_ += 2;
    return v;
}
uint32_t ByteReader::U32LE()
{
    if (Left() < 4) { ok_ = false; pos_ = size_; return 0; }
    uint32_t v = uint32_t(data_[pos_]) | (uint32_t(data_[pos_ + 1]) << 8) | (uint32_t(data_[pos_ + 2]) << 16)
        | (uint32_t(data_[pos_ + 3]) << 24);
    pos_ += 4;
    return v;
}
uint16_t ByteReader::U16BE()
{
    if (Left() < 2) { ok_ = false; pos_ = size_; return 0; }
    uint16_t v = uint16_t((data_[pos_] << 8) | data_[pos_ + 1]);
    pos_ += 2;
    return v;
}
uint32_t ByteReader::U32BE()
{
    if (Left() < 4) { ok_ = false; pos_ = size_; return 0; }
    uint32_t v = (uint32_t(data_[pos_]) << 24) | (uint32_t(data_[pos_ + 1]) << 16) | (uint32_t(data_[pos_ + 2]) << 8)
        | uint32_t(data_[pos_ + 3]);
    pos_ += 4;
    return v;
}
// On failure nothing is copied into out.
bool ByteReader::Bytes(void *out, size_t n)
{
    if (Left() < n) { ok_ = false; pos_ = size_; return false; }
    std::memcpy(out, data_ + pos_, n);
    pos_ += n;
    return true;
}

} // namespace pictora

using namespace pictora;

extern "C" {

// Returns 1 on success and 0 on failure. Indexed pictures first get a grey ramp; then up to
// min(colours, table size) entries are copied from colourSource, whose table starts biSize bytes
// in (or after a default header when biSize is 0). Entries beyond the copied ones keep the ramp,
// e.g. 200 given colours of 256 leave entries 200..255 grey.
PICTORA_API int newdib(DibRecord *rec, int width, int height, int bpp, const void *colourSource, int colours)
{
    if (!rec) return 0;
    if (!AllocDib(rec, width, height, bpp)) return 0;
    const int size = PaletteSize(rec);
    if (size == 0) return 1;
    for (int i = 0; i < size; ++i) { // grey ramp as the default table
        // Ramp steps of 255 / (size - 1): 0 and 255 for 2 entries, multiples of 17 for 16 entries.
        uint8_t v = uint8_t(size > 1 ? i * 255 / (size - 1) : 0);
        SetPaletteColor(rec, i, v, v, v);
    }
    if (colourSource && colours > 0) {
        const auto *src = static_cast<const PictoraInfoHeader *>(colourSource);
        const auto *table = reinterpret_cast<const PictoraRgbQuad *>(
            static_cast<const uint8_t *>(colourSource) + (src->biSize ? src->biSize : sizeof(PictoraInfoHeader)));
        const int n = colours < size ? colours : size;
        for (int i = 0; i < n; ++i) {
            SetPaletteColor(rec, i, table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue);
            // Passing 255 - rgbReserved makes SetPaletteAlpha store the source's reserved byte
            // unchanged.
            SetPaletteAlpha(rec, i, uint8_t(255 - table[i].rgbReserved));
        }
    }
    return 1;
}

// Buffers are freed and every field is zeroed, so calling deldib again on the same record only
// frees null pointers.
PICTORA_API void deldib(DibRecord *rec)
{
    if (!rec) return;
    std::free(rec->Bits);
    std::free(rec->Info);
    rec->Bits = nullptr;
    rec->Info = nullptr;
    rec->Stride = 0;
    rec->HasPalette = 0;
    rec->Palette.palNumEntries = 0;
    rec->PalHandle = nullptr;
    rec->Width = rec->Height = rec->BitCount = 0;
}

// Yields the index for 1/4/8 bits, 0x00BBGGRR for 24 bits, and the same with the fourth stored
// byte in bits 24..31 for 32 bits. Out-of-range coordinates also yield 0.
PICTORA_API uint32_t getpixel(const DibRecord *rec, int x, int y)
{
    if (!rec || !rec->Bits || x < 0 || y < 0 || x >= rec->Width || y >= rec->Height) return 0;
    const uint8_t *row = Row(rec, y);
    switch (rec->BitCount) {
    // The most significant bit is the leftmost pixel, e.g. x = 10 reads byte 1, bit 5.
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1u;
    case 4: return (x & 1) ? (row[x >> 1] & 0x0Fu) : (row[x >> 1] >> 4);
    case 8: return row[x];
    case 24: {
        const uint8_t *p = row + 3 * std::ptrdiff_t(x);
        return uint32_t(p[2]) | (uint32_t(p[1]) << 8) | (uint32_t(p[0]) << 16);
    }
    case 32: {
        const uint8_t *p = row + 4 * std::ptrdiff_t(x);
        return uint32_t(p[2]) | (uint32_t(p[1]) << 8) | (uint32_t(p[0]) << 16) | (uint32_t(p[3]) << 24);
    }
    }
    return 0;
}

// Takes values in the same layout getpixel returns; 1-bit pictures use only bit 0, 4-bit only the
// low nibble, 8-bit only the low byte.
PICTORA_API void setpixel(DibRecord *rec, int x, int y, uint32_t v)
{
    if (!rec || !rec->Bits || x < 0 || y < 0 || x >= rec->Width || y >= rec->Height) return;
    uint8_t *row = Row(rec, y);
    switch (rec->BitCount) {
    case 1: {
        const uint8_t mask = uint8_t(0x80 >> (x & 7));
        row[x >> 3] = (v & 1) ? (row[x >> 3] | mask) : (row[x >> 3] & ~mask);
        break;
    }
    case 4:
        if (x & 1) row[x >> 1] = uint8_t((row[x >> 1] & 0xF0) | (v & 0x0F));
        else row[x >> 1] = uint8_t((row[x >> 1] & 0x0F) | ((v & 0x0F) << 4));
        break;
    case 8: row[x] = uint8_t(v); break;
    case 24: {
        uint8_t *p = row + 3 * std::ptrdiff_t(x);
        p[0] = uint8_t(v >> 16);
        p[1] = uint8_t(v >> 8);
        p[2] = uint8_t(v);
        break;
    }
    case 32: {
        uint8_t *p = row + 4 * std::ptrdiff_t(x);
        p[0] = uint8_t(v >> 16);
        p[1] = uint8_t(v >> 8);
        p[2] = uint8_t(v);
        p[3] = uint8_t(v >> 24);
        break;
    }
    }
}

} // extern "C"
