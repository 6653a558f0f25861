// Turning a decoded picture upright according to an EXIF/TIFF orientation value.
#include "Orientation.h"

#include <cmath>
#include <cstring>

namespace pictora {

namespace {

// Where displayed pixel (x, y) comes from in the stored w x h picture.
inline void SourceOf(int orientation, int x, int y, int w, int h, int &sx, int &sy)
{
    // Example for 6 with a stored 4x3 picture: the output is 3 wide and 4 tall, and displayed
    // (0,0) reads stored (0,2), the bottom-left pixel, which turns the picture clockwise. In cases
    // 5..8, x selects a source row and y a source column.
    switch (orientation) {
    case 2: sx = w - 1 - x; sy = y; break;
    case 3: sx = w - 1 - x; sy = h - 1 - y; break;
    case 4: sx = x; sy = h - 1 - y; break;
    case 5: sx = y; sy = x; break;
    case 6: sx = y; sy = h - 1 - x; break;
    case 7: sx = w - 1 - y; sy = h - 1 - x; break;
    case 8: sx = w - 1 - y; sy = x; break;
    // Orientation 1 and any other value map each pixel to itself.
    default: sx = x; sy = y; break;
    }
}

PictoraInfoHeader *Header(DibRecord *rec) { return static_cast<PictoraInfoHeader *>(rec->Info); }

} // namespace

bool ApplyOrientation(DibRecord *rec, int orientation)
{
    // Out-of-range orientations and empty records count as success, with nothing changed.
    if (orientation < 2 || orientation > 8 || !rec || !rec->Bits) return true;
    const int w = rec->Width, h = rec->Height, bpp = rec->BitCount;
    const bool swap = orientation >= 5;
    DibRecord out;
    // Cases 5..8 swap width and height; on failure the function returns before rec is touched.
    if (!AllocDib(&out, swap ? h : w, swap ? w : h, bpp)) return false;
    for (int i = 0; i < PaletteSize(rec); ++i) {
        const uint32_t c = PaletteColor(rec, i);
        SetPaletteColor(&out, i, uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16));
    }
    const PictoraInfoHeader *src = Header(rec);
    // Resolution follows the axes: when they swap, the new horizontal value is the stored vertical
    // one.
    Header(&out)->biXPelsPerMeter = swap ? src->biYPelsPerMeter : src->biXPelsPerMeter;
    Header(&out)->biYPelsPerMeter = swap ? src->biXPelsPerMeter : src->biYPelsPerMeter;

    // For 1- and 4-bit pictures bytes is 0, so pixels move one at a time through getpixel and
    // setpixel; 8 bits and up copy whole pixels.
    const int bytes = bpp / 8;
    for (int y = 0; y < out.Height; ++y) {
        uint8_t *dst = Row(&out, y);
        for (int x = 0; x < out.Width; ++x) {
            int sx, sy;
            SourceOf(orientation, x, y, w, h, sx, sy);
            if (bytes) std::memcpy(dst + std::ptrdiff_t(x) * bytes, Row(rec, sy) + std::ptrdiff_t(sx) * bytes, size_t(bytes));
            else setpixel(&out, x, y, getpixel(rec, sx, sy));
        }
    }
    // The source is released only after every pixel is copied.
    deldib(rec);
    *rec = out;
    return true;
}

void ReadExif(const uint8_t *data, size_t size, int &orientation, int &pixelsPerMeter)
{
    // Fourteen bytes cover the six-byte marker and the eight-byte TIFF header, so the byte-order
    // and offset reads stay in range.
    if (size < 14 || std::memcmp(data, "Exif\0\0", 6) != 0) return;
    const uint8_t *t = data + 6;
    const size_t n = size - 6;
    bool little;
    if (t[0] == 'I' && t[1] == 'I') little = true;
    else if (t[0] == 'M' && t[1] == 'M') little = false;
    else return;
    auto u16 = [&](size_t o) -> uint32_t {
        return little ? uint32_t(t[o] | (t[o + 1] << 8)) : uint32_t((t[o] << 8) | t[o + 1]);
    };
    auto u32 = [&](size_t o) -> uint32_t {
        return little ? (u16(o) | (u16(o + 2) << 16)) : ((u16(o) << 16) | u16(o + 2));
    };
    if (u16(2) != 42) return;
    // The offset counts from the TIFF header; a value below 8 would point into the header itself.
    const size_t ifd = u32(4);
    if (ifd < 8 || ifd > n || n - ifd < 2) return;
    const size_t entries = u16(ifd);
    double xres = 0;
    int unit = 2; // inches unless the directory says otherwise
    for (size_t i = 0; i < entries; ++i) {
        const size_t e = ifd + 2 + i * 12;
        // Stops at the first entry that would run past the block and keeps any values already
        // read.
        if (e > n || n - e < 12) break;
        const uint32_t tag = u16(e), type = u16(e + 2), count = u32(e + 4);
        // TIFF type 3 is SHORT, whose value sits in the entry's first value bytes; type 5 is
        // RATIONAL, whose field holds an offset to two 32-bit numbers.
        if (tag == 0x0112 && type == 3 && count >= 1) {
            const uint32_t v = u16(e + 8);
            if (v >= 1 && v <= 8) orientation = int(v);
        } else if (tag == 0x0128 && type == 3 && count >= 1) {
            unit = int(u16(e + 8));
        } else if (tag == 0x011A && type == 5 && count >= 1) {
            const size_t off = u32(e + 8);
            if (off <= n && n - off >= 8) {
                const uint32_t num = u32(off), den = u32(off + 4);
                if (den) xres = double(num) / double(den);
            }
        }
    }
    // Example: 72 per inch gives 72 / 0.0254 = 2834.6, rounded to 2835; 28 per centimetre gives
    // 2800. Only the horizontal resolution is read.
    if (xres > 0 && (unit == 2 || unit == 3)) {
        const double ppm = unit == 2 ? xres / 0.0254 : xres * 100.0;
        if (ppm >= 1 && ppm < 1e7) pixelsPerMeter = int(std::lround(ppm));
    }
}

void SetPixelsPerMeter(DibRecord *rec, double xPerMeter, double yPerMeter)
{
    if (!rec || !rec->Info) return;
    // Both values must lie from 1 up to 1e7; the negated form also rejects NaN, because every
    // comparison with NaN is false.
    if (!(xPerMeter >= 1 && xPerMeter < 1e7 && yPerMeter >= 1 && yPerMeter < 1e7)) return;
    Header(rec)->biXPelsPerMeter = int32_t(std::lround(xPerMeter));
    Header(rec)->biYPelsPerMeter = int32_t(std::lround(yPerMeter));
}

} // namespace pictora
