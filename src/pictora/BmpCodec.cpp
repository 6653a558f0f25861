// Windows and OS/2 bitmaps: "BM" files and headerless clipboard DIBs.
//
// Headers: OS/2 1.x core (12 bytes), OS/2 2.x (16..64 bytes), Windows 40/52/56/108/124 bytes.
// Depths 1/2/4/8 (palette), 16/24/32 (BI_RGB, BI_BITFIELDS, BI_ALPHABITFIELDS), RLE4, RLE8 and
// the OS/2 RLE24; embedded JPEG and PNG streams are handed to those readers. OS/2 Huffman
// (fax) bitmaps are refused.
//
// Results: 1/4/8-bit pictures stay palette pictures (2-bit ones become 4-bit with the same
// indices); 16/24/32-bit become 24 bits, or 32 bits when an alpha channel carries
// transparency (see DropMeaninglessAlpha). Undefined pixels of RLE pictures (skipped by
// delta or end-of-line codes) are palette index 0, or black for RLE24.
//
// Size limits: uncompressed pictures are only allocated when all their rows are in the file.
// RLE pictures may skip whole areas with a few bytes, so their size cannot be derived from
// the data; they are limited to 256 pixels per byte of file plus 2^20 pixels, which is far
// above what real RLE files need (a full run of 255 pixels costs two bytes) and keeps a tiny
// file from claiming a huge picture.
#include "Codecs.h"
#include "LegacyCodecUtil.h"

#include <bit>
#include <cstring>

namespace pictora {

namespace {

enum Compression : uint32_t {
    kRgb = 0, kRle8 = 1, kRle4 = 2, kBitfields = 3, kJpeg = 4, kPng = 5, kAlphaBitfields = 6,
    kRle24 = 100, kHuffman = 101 // OS/2 meanings of 4 and 3, told apart by header and depth
};

struct BmpInfo {
    uint32_t headerSize = 0;
    int64_t width = 0;
    int64_t height = 0; // rows, always positive
    bool topDown = false;
    int bpp = 0;
    uint32_t compression = kRgb;
    uint32_t sizeImage = 0;
    uint32_t clrUsed = 0;
    uint32_t masks[4] = {0, 0, 0, 0}; // red, green, blue, alpha
    bool masksFollowHeader = false;   // 40-byte header with bit fields: masks after it
    int entrySize = 4;                // colour-table entry size (3 for the core header)
};

bool KnownHeaderSize(uint32_t hs)
{
    return hs == 12 || (hs >= 16 && hs <= 64 && hs % 4 == 0) || hs == 108 || hs == 124;
}

uint32_t Le32(const uint8_t *p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24); }
uint16_t Le16(const uint8_t *p) { return uint16_t(p[0] | (p[1] << 8)); }

// Reads the info header at the reader's position and leaves the reader after it.
bool ParseInfo(ByteReader &r, BmpInfo &info)
{
    const size_t start = r.Pos();
    const uint32_t hs = r.U32LE();
    if (!r.Ok() || !KnownHeaderSize(hs) || r.Left() < hs - 4) return false;
    info.headerSize = hs;
    uint8_t h[124] = {};
    std::memcpy(h, r.Data() + start, hs);
    r.Seek(start + hs);
    if (hs == 12) {
        info.width = Le16(h + 4);
        info.height = Le16(h + 6);
        info.bpp = Le16(h + 10);
        info.entrySize = 3;
        return true;
    }
    const bool os2 = hs != 40 && hs != 52 && hs != 56 && hs <= 64;
    info.width = int32_t(Le32(h + 4));
    const int32_t height = int32_t(Le32(h + 8));
    if (height == INT32_MIN) return false;
    info.topDown = height < 0;
    info.height = height < 0 ? -int64_t(height) : height;
    info.bpp = Le16(h + 14);
    info.compression = Le32(h + 16);
    info.sizeImage = Le32(h + 20);
    info.clrUsed = Le32(h + 32);
    if (info.compression == kBitfields && (os2 || info.bpp == 1)) info.compression = kHuffman;
    else if (info.compression == kJpeg && info.bpp == 24) info.compression = kRle24;
    if (info.compression == kBitfields || info.compression == kAlphaBitfields) {
        if (hs == 40) {
            info.masksFollowHeader = true;
        } else if (hs >= 52) {
            for (int i = 0; i < 3; ++i) info.masks[i] = Le32(h + 40 + 4 * i);
            if (hs >= 56) info.masks[3] = Le32(h + 52);
        }
    }
    return true;
}

struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    uint32_t max = 0;
    std::vector<uint8_t> lut; // value -> byte, when the channel is at most 16 bits wide
};

void SetUpChannel(Channel &c, uint32_t mask)
{
    c.mask = mask;
    if (!mask) return;
    c.shift = std::countr_zero(mask);
    c.max = mask >> c.shift;
    if (c.max <= 0xFFFF) {
        c.lut.resize(c.max + 1);
        for (uint32_t v = 0; v <= c.max; ++v) c.lut[v] = ScaleToByte(v, c.max);
    }
}

inline uint8_t ChannelValue(const Channel &c, uint32_t px)
{
    if (!c.mask) return 0;
    const uint32_t v = (px & c.mask) >> c.shift;
    return c.lut.empty() ? ScaleToByte(v, c.max) : c.lut[v];
}

// 16- and 32-bit pixels through bit masks into 24 or 32 bits.
void ConvertMaskedRow(const uint8_t *src, uint8_t *dst, int width, int bpp, const Channel (&ch)[4], bool alpha)
{
    const int outStep = alpha ? 4 : 3;
    const bool plain32 = bpp == 32 && ch[0].mask == 0x00FF0000u && ch[1].mask == 0x0000FF00u && ch[2].mask == 0x000000FFu
        && (!alpha || ch[3].mask == 0xFF000000u);
    if (plain32) {
        for (int x = 0; x < width; ++x, src += 4, dst += outStep) {
            dst[0] = src[0];
            dst[1] = src[1];
            dst[2] = src[2];
            if (alpha) dst[3] = src[3];
        }
        return;
    }
    for (int x = 0; x < width; ++x, dst += outStep) {
        uint32_t px;
        if (bpp == 16) {
            px = Le16(src);
            src += 2;
        } else {
            px = Le32(src);
            src += 4;
        }
        dst[0] = ChannelValue(ch[2], px);
        dst[1] = ChannelValue(ch[1], px);
        dst[2] = ChannelValue(ch[0], px);
        if (alpha) dst[3] = ChannelValue(ch[3], px);
    }
}

bool DecodeUncompressed(ByteReader &r, const BmpInfo &info, DibRecord *rec, const std::vector<uint32_t> &table)
{
    const int w = int(info.width), h = int(info.height), bpp = info.bpp;
    const uint64_t srcStride = ((uint64_t(w) * bpp + 31) / 32) * 4;
    const uint64_t rowBytes = (uint64_t(w) * bpp + 7) / 8;
    if (r.Left() < srcStride * uint64_t(h - 1) + rowBytes) return false; // rows must all be there
    const uint8_t *pixels = r.Here();

    Channel ch[4];
    bool alpha = false;
    int outBpp = bpp;
    if (bpp == 2) outBpp = 4;
    if (bpp == 16 || bpp == 32) {
        uint32_t m[4] = {info.masks[0], info.masks[1], info.masks[2], info.masks[3]};
        if (info.compression == kRgb) {
            if (bpp == 16) { m[0] = 0x7C00; m[1] = 0x03E0; m[2] = 0x001F; m[3] = 0; }
            else { m[0] = 0x00FF0000; m[1] = 0x0000FF00; m[2] = 0x000000FF; m[3] = 0xFF000000; }
        }
        if (bpp == 16) for (uint32_t &x : m) x &= 0xFFFF;
        for (int i = 0; i < 4; ++i) SetUpChannel(ch[i], m[i]);
        alpha = m[3] != 0;
        outBpp = alpha ? 32 : 24;
    }
    if (!AllocDib(rec, w, h, outBpp)) return false;
    for (size_t i = 0; i < table.size() && int(i) < PaletteSize(rec); ++i)
        SetPaletteColor(rec, int(i), uint8_t(table[i]), uint8_t(table[i] >> 8), uint8_t(table[i] >> 16));

    ProgressRows progress(h);
    for (int y = 0; y < h; ++y) {
        progress.Row(y);
        const uint8_t *src = pixels + srcStride * uint64_t(info.topDown ? y : h - 1 - y);
        uint8_t *dst = Row(rec, y);
        switch (bpp) {
        case 1: case 4: case 8: case 24:
            std::memcpy(dst, src, rowBytes);
            break;
        case 2:
            for (int x = 0; x < w; ++x) OrIndex(dst, 4, x, uint8_t((src[x >> 2] >> (6 - 2 * (x & 3))) & 3));
            break;
        default:
            ConvertMaskedRow(src, dst, w, bpp, ch, alpha);
        }
    }
    return DropMeaninglessAlpha(rec);
}

// RLE4, RLE8 and RLE24: rows bottom-up; runs past the right edge are clipped.
bool DecodeRle(ByteReader &r, const BmpInfo &info, DibRecord *rec, const std::vector<uint32_t> &table)
{
    const int w = int(info.width), h = int(info.height);
    const int outBpp = info.compression == kRle4 ? 4 : (info.compression == kRle8 ? 8 : 24);
    if (uint64_t(w) * uint64_t(h) > 256 * uint64_t(r.Size()) + (1u << 20)) return false;
    if (!AllocDib(rec, w, h, outBpp)) return false;
    for (size_t i = 0; i < table.size() && int(i) < PaletteSize(rec); ++i)
        SetPaletteColor(rec, int(i), uint8_t(table[i]), uint8_t(table[i] >> 8), uint8_t(table[i] >> 16));

    ProgressRows progress(h);
    int64_t x = 0, y = 0;
    auto put = [&](uint32_t v) { // v: palette index, or B,G,R in bytes 0..2 for RLE24
        if (x < w) {
            uint8_t *row = Row(rec, int(h - 1 - y));
            if (outBpp == 24) {
                uint8_t *p = row + 3 * x;
                p[0] = uint8_t(v);
                p[1] = uint8_t(v >> 8);
                p[2] = uint8_t(v >> 16);
            } else if (outBpp == 8) {
                row[x] = uint8_t(v);
            } else {
                row[x >> 1] = uint8_t((x & 1) ? ((row[x >> 1] & 0xF0) | (v & 0x0F)) : ((row[x >> 1] & 0x0F) | (v << 4)));
            }
        }
        ++x;
    };
    while (y < h && r.Left() >= 2) {
        progress.Row(int(y));
        const uint8_t n = r.U8(), c = r.U8();
        if (n > 0) { // a run of n pixels
            uint32_t v = c;
            if (outBpp == 24) {
                if (r.Left() < 2) break;
                v = c | (uint32_t(r.U8()) << 8);
                v |= uint32_t(r.U8()) << 16;
            }
            for (int i = 0; i < n && x < w; ++i) put(outBpp == 4 ? ((i & 1) ? (v & 0x0F) : (v >> 4)) : v);
            continue;
        }
        if (c == 0) { // end of line
            x = 0;
            ++y;
        } else if (c == 1) { // end of picture
            break;
        } else if (c == 2) { // move right and up
            if (r.Left() < 2) break;
            x += r.U8();
            y += r.U8();
        } else { // c literal pixels, padded to an even byte count
            const size_t bytes = outBpp == 4 ? (c + 1) / 2 : (outBpp == 8 ? c : 3 * size_t(c));
            if (r.Left() < bytes) break;
            const uint8_t *p = r.Here();
            for (int i = 0; i < c; ++i) {
                if (outBpp == 24) put(p[3 * i] | (uint32_t(p[3 * i + 1]) << 8) | (uint32_t(p[3 * i + 2]) << 16));
                else if (outBpp == 8) put(p[i]);
                else put((i & 1) ? (p[i >> 1] & 0x0F) : (p[i >> 1] >> 4));
            }
            r.Skip(bytes);
            if (bytes & 1) r.Skip(std::min<size_t>(1, r.Left()));
        }
    }
    return true;
}

// The part shared by "BM" files and clipboard DIBs. r stands at the info header; pixelOffset is
// where the pixels start (from the file header) or 0 when they follow the colour table.
bool DecodeInfoAndPixels(ByteReader &r, size_t pixelOffset, DibRecord *rec)
{
    std::memset(rec, 0, sizeof(*rec));
    BmpInfo info;
    const size_t headerStart = r.Pos();
    if (!ParseInfo(r, info)) return false;
    if (info.width <= 0 || !SizeAllowed(info.width, info.height)) return false;

    switch (info.compression) {
    case kRgb:
        if (info.bpp != 1 && info.bpp != 2 && info.bpp != 4 && info.bpp != 8 && info.bpp != 16 && info.bpp != 24
            && info.bpp != 32)
            return false;
        break;
    case kBitfields: case kAlphaBitfields:
        if (info.bpp != 16 && info.bpp != 32) return false;
        break;
    case kRle8: if (info.bpp != 8 || info.topDown) return false; break;
    case kRle4: if (info.bpp != 4 || info.topDown) return false; break;
    case kRle24: if (info.topDown) return false; break;
    case kJpeg: case kPng: break;
    default: return false; // OS/2 Huffman and unknown methods
    }

    if (info.masksFollowHeader) {
        const int count = info.compression == kAlphaBitfields ? 4 : 3;
        for (int i = 0; i < count; ++i) info.masks[i] = r.U32LE();
        if (!r.Ok()) return false;
    }
    // Colour table: clrUsed entries (all of them for 0); a 12-byte header has no clrUsed.
    if (info.bpp <= 8 && info.clrUsed > 256) return false;
    uint64_t entries = info.clrUsed ? info.clrUsed : (info.bpp <= 8 ? (1u << info.bpp) : 0);
    const bool offsetUsable = pixelOffset >= headerStart + info.headerSize && pixelOffset < r.Size();
    if (info.bpp > 8 && offsetUsable) entries = 0; // an optional table we would only skip
    if (pixelOffset > r.Pos() && info.bpp <= 8) { // a table cut short by the pixel offset
        const uint64_t room = (pixelOffset - r.Pos()) / info.entrySize;
        if (room < entries) entries = room;
    }
    if (entries * info.entrySize > r.Left()) return false;
    std::vector<uint32_t> table;
    if (info.bpp <= 8) {
        const uint64_t used = entries < (1u << info.bpp) ? entries : (1u << info.bpp);
        for (uint64_t i = 0; i < used; ++i) {
            const uint8_t *q = r.Here() + i * info.entrySize;
            table.push_back(uint32_t(q[2]) | (uint32_t(q[1]) << 8) | (uint32_t(q[0]) << 16));
        }
    }
    r.Skip(size_t(entries) * info.entrySize);

    if (pixelOffset) {
        // Trust the file header unless it points into the info header or past the end.
        if (offsetUsable) r.Seek(pixelOffset);
    } else if (info.headerSize >= 52 && (info.compression == kBitfields || info.compression == kAlphaBitfields)) {
        // Some programs put the masks after a V4/V5 header as well; skip them when the data
        // size says so.
        const uint64_t stride = ((uint64_t(info.width) * info.bpp + 31) / 32) * 4;
        if (r.Left() == stride * uint64_t(info.height) + 12) r.Skip(12);
    }

    if (info.compression == kJpeg || info.compression == kPng) {
        size_t len = r.Left();
        if (info.sizeImage && info.sizeImage < len) len = info.sizeImage;
        return info.compression == kJpeg ? DecodeJpeg(r.Here(), len, rec) : DecodePng(r.Here(), len, rec);
    }
    const bool ok = (info.compression == kRle4 || info.compression == kRle8 || info.compression == kRle24)
        ? DecodeRle(r, info, rec, table)
        : DecodeUncompressed(r, info, rec, table);
    return ok || Fail(rec);
}

} // namespace

bool DecodeBmp(const uint8_t *data, size_t size, DibRecord *rec)
{
    std::memset(rec, 0, sizeof(*rec));
    ByteReader r(data, size);
    if (size < 14 + 12 || data[0] != 'B' || data[1] != 'M') return false;
    r.Skip(10);
    const uint32_t offBits = r.U32LE();
    return DecodeInfoAndPixels(r, offBits, rec);
}

bool DecodeDib(const uint8_t *data, size_t size, DibRecord *rec)
{
    std::memset(rec, 0, sizeof(*rec));
    ByteReader r(data, size);
    return DecodeInfoAndPixels(r, 0, rec);
}

} // namespace pictora
