// Truevision Targa: colour-mapped, true-colour (15/16/24/32 bits) and grey pictures, plain
// or run-length encoded, from any of the four corners, with or without the version 2 footer.
//
// Results: colour-mapped and 8-bit grey pictures become 8-bit palette pictures; 15/16/24-bit
// ones 24 bits. Alpha (the 16-bit attribute bit, the fourth byte of 32-bit pixels or colour
// map entries, the second byte of 16-bit grey) makes a 32-bit picture when it is declared and
// its values actually vary (see DropMeaninglessAlpha). Declared means: the extension area's
// attribute type says alpha (it overrides the header either way); without an extension area,
// 32-bit values always count and 16-bit ones when the header gives attribute bits.
//
// Size limits: plain pictures must be wholly in the file; a run-length packet of 1 + b bytes
// gives at most 128 pixels, so RLE pictures may not have more than 128 pixels for every
// 1 + b bytes of data. Data ending before the last pixel makes the file unreadable.
//
// Writing: RLE (types 9 and 10), rows top-down, packets never cross rows, version 2 footer.
// Palette pictures are written colour-mapped with 8-bit indices and a 24-bit map of 2, 16 or
// 256 entries; 24-bit pictures as 24 bits; 32-bit ones as 32 bits with 8 attribute bits.
#include "Codecs.h"
#include "LegacyCodecUtil.h"

#include <algorithm>
#include <cstring>

namespace pictora {

namespace {

constexpr char kFooterSignature[] = "TRUEVISION-XFILE."; // followed by a zero byte

struct TgaHeader {
    uint8_t idLength, mapType, imageType;
    uint16_t mapFirst, mapLength;
    uint8_t mapBits;
    uint16_t width, height;
    uint8_t depth, descriptor;
};

// 0x00BBGGRR plus alpha in bits 24..31 from a 15/16/24/32-bit little-endian colour. Five-bit
// channels are widened by repeating their top bits; a set attribute bit of a 16-bit colour
// marks the pixel transparent (as GIMP and Pillow read it).
uint32_t ColourFromBytes(const uint8_t *p, int bits)
{
    if (bits == 15 || bits == 16) {
        const uint32_t v = uint32_t(p[0] | (p[1] << 8));
        auto widen = [](uint32_t c) { return (c << 3) | (c >> 2); };
        const uint32_t r = widen((v >> 10) & 31), g = widen((v >> 5) & 31), b = widen(v & 31);
        return r | (g << 8) | (b << 16) | ((v & 0x8000) ? 0 : 0xFF000000u);
    }
    const uint32_t a = bits == 32 ? p[3] : 255;
    return uint32_t(p[2]) | (uint32_t(p[1]) << 8) | (uint32_t(p[0]) << 16) | (a << 24);
}

// Whether values of the given size (16 or 32 bits) carry alpha: the extension area's attribute
// type decides when there is one; otherwise 32-bit values always do (many writers leave the
// attribute bits at 0), 16-bit ones only when the header declares attribute bits.
bool AlphaDeclared(const uint8_t *data, size_t size, const TgaHeader &h, int bits)
{
    if (size >= 18 + 26 && std::memcmp(data + size - 18, kFooterSignature, 18) == 0) {
        ByteReader f(data + size - 26, 4);
        const uint32_t ext = f.U32LE();
        if (ext >= 18 && uint64_t(ext) + 495 <= size - 26) {
            ByteReader e(data + ext, 495);
            if (e.U16LE() == 495) return data[ext + 494] == 3 || data[ext + 494] == 4;
        }
    }
    return bits == 32 || (h.descriptor & 0x0F) != 0;
}

// Hands out the stored pixels row by row, expanding run-length packets (which may run on
// from one row into the next).
class RowReader {
public:
    RowReader(ByteReader &r, bool rle, int pixelBytes) : r_(r), rle_(rle), b_(size_t(pixelBytes)) {}
    // Fills n pixels; false when the data ends first.
    bool Fill(uint8_t *out, size_t n)
    {
        if (!rle_) return r_.Bytes(out, n * b_);
        while (n > 0) {
            if (repeat_ == 0 && literal_ == 0) {
                const uint8_t packet = r_.U8();
                if (!r_.Ok()) return false;
                if (packet & 0x80) {
                    if (!r_.Bytes(value_, b_)) return false;
                    repeat_ = (packet & 0x7F) + 1u;
                } else {
                    literal_ = packet + 1u;
                }
            }
            if (repeat_) {
                const size_t k = std::min(repeat_, n);
                for (size_t i = 0; i < k; ++i, out += b_) std::memcpy(out, value_, b_);
                repeat_ -= k;
                n -= k;
            } else {
                const size_t k = std::min(literal_, n);
                if (!r_.Bytes(out, k * b_)) return false;
                out += k * b_;
                literal_ -= k;
                n -= k;
            }
        }
        return true;
    }

private:
    ByteReader &r_;
    bool rle_;
    size_t b_;
    size_t repeat_ = 0, literal_ = 0;
    uint8_t value_[4] = {};
};

// Converts one row of stored pixels (left to right) into the picture's row.
void ConvertRow(const uint8_t *in, uint8_t *out, int w, int bits, int type, int outBpp, bool alpha, const uint32_t *map)
{
    if (outBpp == 8) { // indices or grey levels: the first byte of each pixel
        const int step = (bits + 7) / 8;
        for (int x = 0; x < w; ++x) out[x] = in[size_t(x) * step];
        return;
    }
    if (bits == 24 && outBpp == 24) { // stored as blue, green, red already
        std::memcpy(out, in, size_t(w) * 3);
        return;
    }
    const int outStep = outBpp / 8;
    for (int x = 0; x < w; ++x, out += outStep) {
        uint32_t c;
        if (type == 1) {
            c = map[in[x]];
        } else if (type == 3) {
            c = in[2 * x] * 0x010101u | (uint32_t(in[2 * x + 1]) << 24);
        } else if (bits == 24) {
            out[0] = in[3 * x];
            out[1] = in[3 * x + 1];
            out[2] = in[3 * x + 2];
            if (outStep == 4) out[3] = 255;
            continue;
        } else if (bits == 32) {
            std::memcpy(out, in + 4 * x, 3);
            if (outStep == 4) out[3] = alpha ? in[4 * x + 3] : 255;
            continue;
        } else {
            c = ColourFromBytes(in + 2 * x, bits);
        }
        out[0] = uint8_t(c >> 16);
        out[1] = uint8_t(c >> 8);
        out[2] = uint8_t(c);
        if (outStep == 4) out[3] = alpha ? uint8_t(c >> 24) : 255;
    }
}

bool ReadHeader(ByteReader &r, TgaHeader &h)
{
    h.idLength = r.U8();
    h.mapType = r.U8();
    h.imageType = r.U8();
    h.mapFirst = r.U16LE();
    h.mapLength = r.U16LE();
    h.mapBits = r.U8();
    r.Skip(4); // x and y origin on screen
    h.width = r.U16LE();
    h.height = r.U16LE();
    h.depth = r.U8();
    h.descriptor = r.U8();
    if (!r.Ok() || h.mapType > 1) return false;
    const int type = h.imageType & ~8;
    if ((h.imageType & 8) && type == 0) return false;
    if (type == 1) {
        if (h.mapType != 1 || h.depth != 8 || h.mapLength == 0) return false;
        if (h.mapBits != 15 && h.mapBits != 16 && h.mapBits != 24 && h.mapBits != 32) return false;
    } else if (type == 2) {
        if (h.depth != 15 && h.depth != 16 && h.depth != 24 && h.depth != 32) return false;
    } else if (type == 3) {
        if (h.depth != 8 && h.depth != 16) return false;
    } else {
        return false;
    }
    if (h.mapType == 1 && (h.mapBits == 0 || h.mapBits > 32)) return false;
    return SizeAllowed(h.width, h.height);
}

} // namespace

bool DecodeTga(const uint8_t *data, size_t size, DibRecord *rec)
{
    std::memset(rec, 0, sizeof(*rec));
    ByteReader r(data, size);
    TgaHeader h;
    if (!ReadHeader(r, h) || !r.Skip(h.idLength)) return false;
    const int type = h.imageType & 7;
    const bool rle = h.imageType & 8;

    // The colour map: entries from mapFirst on; other indices stay opaque black.
    uint32_t map[256];
    for (uint32_t &c : map) c = 0xFF000000u;
    bool mapAlpha = false;
    if (h.mapType == 1) {
        const int entryBytes = (h.mapBits + 7) / 8;
        if (r.Left() < size_t(h.mapLength) * entryBytes) return false;
        for (int i = 0; i < h.mapLength; ++i) {
            const int index = h.mapFirst + i;
            if (type == 1 && index < 256) {
                map[index] = ColourFromBytes(r.Here(), h.mapBits);
                if (h.mapBits == 15 || h.mapBits == 24) map[index] |= 0xFF000000u;
            }
            r.Skip(entryBytes);
        }
        mapAlpha = type == 1 && (h.mapBits == 16 || h.mapBits == 32) && AlphaDeclared(data, size, h, h.mapBits);
    }

    // Depth of the result.
    bool alpha = false;
    int outBpp = 24;
    if (type == 1) {
        outBpp = mapAlpha ? 32 : 8;
        alpha = mapAlpha;
    } else if (type == 3) {
        alpha = h.depth == 16 && AlphaDeclared(data, size, h, 16);
        outBpp = alpha ? 32 : 8;
    } else if ((h.depth == 16 || h.depth == 32) && AlphaDeclared(data, size, h, h.depth)) {
        alpha = true;
        outBpp = 32;
    }

    const int pixelBytes = (h.depth + 7) / 8;
    const uint64_t pixels = uint64_t(h.width) * h.height;
    if (!rle && r.Left() < pixels * pixelBytes) return false;
    if (rle && pixels > 128 * (r.Left() / (1 + pixelBytes) + 1)) return false;
    if (!AllocDib(rec, h.width, h.height, outBpp)) return false;
    if (outBpp == 8) {
        for (int i = 0; i < 256; ++i) {
            const uint32_t c = type == 1 ? map[i] : uint32_t(i) * 0x010101u;
            SetPaletteColor(rec, i, uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16));
        }
    }

    RowReader rows(r, rle, pixelBytes);
    std::vector<uint8_t> line(size_t(h.width) * pixelBytes);
    const bool rightToLeft = h.descriptor & 0x10, topDown = h.descriptor & 0x20;
    const int step = outBpp / 8;
    ProgressRows progress(h.height);
    for (int row = 0; row < h.height; ++row) {
        progress.Row(row);
        if (!rows.Fill(line.data(), h.width)) return Fail(rec);
        uint8_t *out = Row(rec, topDown ? row : h.height - 1 - row);
        ConvertRow(line.data(), out, h.width, h.depth, type, outBpp, alpha, map);
        if (rightToLeft)
            for (int a = 0, b = h.width - 1; a < b; ++a, --b) std::swap_ranges(out + a * step, out + (a + 1) * step, out + b * step);
    }
    return DropMeaninglessAlpha(rec);
}

namespace {

// Appends the run-length packets of one row of pixels of b bytes each.
void EncodeTgaRow(const uint8_t *px, int w, int b, std::vector<uint8_t> &out)
{
    auto same = [&](int i, int j) { return std::memcmp(px + size_t(i) * b, px + size_t(j) * b, size_t(b)) == 0; };
    int i = 0;
    while (i < w) {
        int run = 1;
        while (i + run < w && run < 128 && same(i, i + run)) ++run;
        if (run >= 2) {
            out.push_back(uint8_t(0x80 | (run - 1)));
            out.insert(out.end(), px + size_t(i) * b, px + size_t(i + 1) * b);
            i += run;
            continue;
        }
        int j = i + 1; // literal packet up to the next pair of equal pixels
        while (j < w && j - i < 128 && !(j + 1 < w && same(j, j + 1))) ++j;
        out.push_back(uint8_t(j - i - 1));
        out.insert(out.end(), px + size_t(i) * b, px + size_t(j) * b);
        i = j;
    }
}

} // namespace

bool EncodeTga(const DibRecord *rec, std::vector<uint8_t> &out)
{
    if (!rec || !rec->Bits || !rec->Info || rec->Width <= 0 || rec->Height <= 0) return false;
    const int w = rec->Width, h = rec->Height, bpp = rec->BitCount;
    if (w > 65535 || h > 65535) return false;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return false;
    const bool mapped = bpp <= 8;
    const int mapLength = mapped ? (1 << bpp) : 0;

    PutU8(out, 0);                      // no image ID
    PutU8(out, mapped ? 1 : 0);         // colour map present
    PutU8(out, mapped ? 9 : 10);        // RLE colour-mapped / RLE true colour
    PutU16LE(out, 0);                   // first map entry
    PutU16LE(out, uint16_t(mapLength)); // map entries
    PutU8(out, mapped ? 24 : 0);        // bits per map entry
    PutU16LE(out, 0);                   // x origin
    PutU16LE(out, 0);                   // y origin
    PutU16LE(out, uint16_t(w));
    PutU16LE(out, uint16_t(h));
    PutU8(out, uint8_t(mapped ? 8 : bpp));
    PutU8(out, uint8_t(0x20 | (bpp == 32 ? 8 : 0))); // top-down rows, attribute bits
    for (int i = 0; i < mapLength; ++i) {
        const uint32_t c = PaletteColor(rec, i);
        PutU8(out, uint8_t(c >> 16));
        PutU8(out, uint8_t(c >> 8));
        PutU8(out, uint8_t(c));
    }
    std::vector<uint8_t> indices(mapped ? size_t(w) : 0);
    ProgressRows progress(h);
    for (int y = 0; y < h; ++y) {
        progress.Row(y);
        const uint8_t *row = Row(rec, y);
        if (mapped) {
            for (int x = 0; x < w; ++x) indices[x] = IndexAt(row, bpp, x);
            EncodeTgaRow(indices.data(), w, 1, out);
        } else {
            EncodeTgaRow(row, w, bpp / 8, out);
        }
    }
    PutU32LE(out, 0); // no extension area
    PutU32LE(out, 0); // no developer directory
    out.insert(out.end(), kFooterSignature, kFooterSignature + 18);
    return true;
}

} // namespace pictora
