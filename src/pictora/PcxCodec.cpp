// ZSoft Paintbrush (PCX).
//
// Reading: 1 bit with 1..4 planes (2..16 colours from the header palette), 2 and 4 bits with one
// plane (header palette), 8 bits with one plane (the 256-colour palette after the data, or a
// grey ramp without one), 8 bits with 3 planes (RGB) or 4 planes (RGBA). One-plane 1-bit
// pictures take their two colours from the header only where it holds a real palette; they are
// black and white (as other PCX readers show them) in version 3 files ("no palette"), when
// both colours are the same, and when the header holds CGA register values instead of colours:
// programs of the CGA era store the background and palette select in its first and fourth
// bytes and leave the rest zero (an all-zero header is the same case). Header palettes of
// version 3 files, or all black ones, mean the standard EGA colours for 2..16 colours. Bytes
// per line may be odd; runs may cross line ends.
//
// Results: 1 bit -> 1-bit picture; 2..4 bits or planes -> 4-bit; 8-bit -> 8-bit palette; RGB ->
// 24 bits; RGBA -> 32 bits when the alpha plane carries transparency (DropMeaninglessAlpha).
//
// Size limits: a run of two bytes gives at most 63 bytes, so a run-length picture may not
// decode to more than 32 bytes for every byte of data; plain pictures must be wholly present.
// A file ending before its last line is refused.
//
// Writing: version 5, run-length encoded, runs never cross a plane line, even bytes per line.
// 1-bit: one plane, both colours in the header followed by the EGA colours 2..15, so that no
// table reads back as CGA register values (a white/black table is written as black/white with
// the bits inverted, so readers that assume black and white show it right); 4-bit: four
// 1-bit planes with the header palette; 8-bit: one plane plus the 256-colour palette; 24 and
// 32 bits: three 8-bit planes (alpha is dropped).
#include "Codecs.h"
#include "LegacyCodecUtil.h"

#include <cstring>

namespace pictora {

namespace {

const uint8_t kEgaColours[16][3] = {
    {0, 0, 0},       {0, 0, 170},   {0, 170, 0},   {0, 170, 170},   {170, 0, 0},     {170, 0, 170},
    {170, 85, 0},    {170, 170, 170}, {85, 85, 85}, {85, 85, 255},  {85, 255, 85},   {85, 255, 255},
    {255, 85, 85},   {255, 85, 255}, {255, 255, 85}, {255, 255, 255}};

// Decodes the byte stream of the picture line by line, runs carrying over line ends.
class PcxStream {
public:
    PcxStream(ByteReader &r, bool rle) : r_(r), rle_(rle) {}
    bool Fill(uint8_t *line, size_t n)
    {
        if (!rle_) return r_.Bytes(line, n);
        size_t i = 0;
        while (i < n) {
            if (runLeft_ == 0) {
                if (r_.Left() == 0) return false;
                const uint8_t b = r_.U8();
                if ((b & 0xC0) == 0xC0) {
                    if (r_.Left() == 0) return false;
                    runLeft_ = b & 0x3F;
                    runValue_ = r_.U8();
                } else {
                    runLeft_ = 1;
                    runValue_ = b;
                }
                continue;
            }
            const size_t k = std::min<size_t>(runLeft_, n - i);
            std::memset(line + i, runValue_, k);
            i += k;
            runLeft_ -= int(k);
        }
        return true;
    }

private:
    ByteReader &r_;
    bool rle_;
    int runLeft_ = 0;
    uint8_t runValue_ = 0;
};

// Whether the header palette of a one-plane 1-bit picture gives its two colours (see above).
bool HeaderHoldsTwoColours(const uint8_t *pal, int version)
{
    if (version == 3 || std::memcmp(pal, pal + 3, 3) == 0) return false;
    for (int i = 0; i < 48; ++i)
        if (i != 0 && i != 3 && pal[i] != 0) return true;
    return false; // at most the CGA background and palette bytes are set
}

void SetHeaderPalette(DibRecord *rec, const uint8_t *pal, int version, int colours)
{
    bool allZero = true;
    for (int i = 0; i < 48; ++i) allZero &= pal[i] == 0;
    for (int i = 0; i < colours; ++i) {
        const uint8_t *c = (version == 3 || allZero) ? kEgaColours[i] : pal + 3 * i;
        SetPaletteColor(rec, i, c[0], c[1], c[2]);
    }
}

} // namespace

bool DecodePcx(const uint8_t *data, size_t size, DibRecord *rec)
{
    std::memset(rec, 0, sizeof(*rec));
    ByteReader r(data, size);
    uint8_t head[128];
    if (!r.Bytes(head, sizeof head) || head[0] != 0x0A || head[2] > 1) return false;
    const int version = head[1], bits = head[3], planes = head[65];
    const bool rle = head[2] == 1;
    auto u16 = [&](int at) { return int(head[at] | (head[at + 1] << 8)); };
    const int w = u16(8) - u16(4) + 1, h = u16(10) - u16(6) + 1, bpl = u16(66);
    if (w <= 0 || h <= 0 || !SizeAllowed(w, h)) return false;

    int outBpp;
    if (bits == 1 && planes == 1) outBpp = 1;
    else if ((bits == 1 && planes <= 4) || ((bits == 2 || bits == 4) && planes == 1)) outBpp = 4;
    else if (bits == 8 && planes == 1) outBpp = 8;
    else if (bits == 8 && planes == 3) outBpp = 24;
    else if (bits == 8 && planes == 4) outBpp = 32;
    else return false;
    if (planes == 0 || int64_t(bpl) * 8 < int64_t(w) * bits) return false;

    const size_t lineBytes = size_t(bpl) * planes;
    const uint64_t total = uint64_t(lineBytes) * uint64_t(h);
    if (rle ? total > 32 * uint64_t(r.Left()) : total > r.Left()) return false;
    if (!AllocDib(rec, w, h, outBpp)) return false;

    if (outBpp == 1) {
        const uint8_t *p = head + 16;
        if (HeaderHoldsTwoColours(p, version)) {
            SetPaletteColor(rec, 0, p[0], p[1], p[2]);
            SetPaletteColor(rec, 1, p[3], p[4], p[5]);
        } else {
            SetPaletteColor(rec, 0, 0, 0, 0);
            SetPaletteColor(rec, 1, 255, 255, 255);
        }
    } else if (outBpp == 4) {
        SetHeaderPalette(rec, head + 16, version, 16);
    } else if (outBpp == 8) {
        const bool vga = size >= 128 + 769 && data[size - 769] == 0x0C;
        for (int i = 0; i < 256; ++i) {
            if (vga) {
                const uint8_t *c = data + size - 768 + 3 * i;
                SetPaletteColor(rec, i, c[0], c[1], c[2]);
            } else {
                SetPaletteColor(rec, i, uint8_t(i), uint8_t(i), uint8_t(i));
            }
        }
    }

    std::vector<uint8_t> line(lineBytes);
    PcxStream stream(r, rle);
    ProgressRows progress(h);
    for (int y = 0; y < h; ++y) {
        progress.Row(y);
        if (!stream.Fill(line.data(), lineBytes)) return Fail(rec);
        uint8_t *out = Row(rec, y);
        const uint8_t *l = line.data();
        if (planes == 1 && bits != 2) {
            std::memcpy(out, l, (size_t(w) * bits + 7) / 8);
        } else if (bits == 2) {
            for (int x = 0; x < w; ++x) OrIndex(out, 4, x, uint8_t((l[x >> 2] >> (6 - 2 * (x & 3))) & 3));
        } else if (bits == 1) {
            for (int x = 0; x < w; ++x) {
                uint8_t v = 0;
                for (int p = 0; p < planes; ++p) v = uint8_t(v | (((l[p * bpl + (x >> 3)] >> (7 - (x & 7))) & 1) << p));
                OrIndex(out, 4, x, v);
            }
        } else {
            const int step = outBpp / 8;
            for (int x = 0; x < w; ++x, out += step) {
                out[0] = l[2 * bpl + x];
                out[1] = l[bpl + x];
                out[2] = l[x];
                if (step == 4) out[3] = l[3 * bpl + x];
            }
        }
    }
    return DropMeaninglessAlpha(rec);
}

namespace {

void EncodePlaneLine(const uint8_t *p, int n, std::vector<uint8_t> &out)
{
    int i = 0;
    while (i < n) {
        int run = 1;
        while (i + run < n && run < 63 && p[i + run] == p[i]) ++run;
        if (run > 1 || (p[i] & 0xC0) == 0xC0) out.push_back(uint8_t(0xC0 | run));
        out.push_back(p[i]);
        i += run;
    }
}

} // namespace

bool EncodePcx(const DibRecord *rec, std::vector<uint8_t> &out)
{
    if (!rec || !rec->Bits || !rec->Info || rec->Width <= 0 || rec->Height <= 0) return false;
    const int w = rec->Width, h = rec->Height, bpp = rec->BitCount;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return false;
    const int bits = bpp == 1 || bpp == 4 ? 1 : 8;
    const int planes = bpp == 4 ? 4 : (bpp >= 24 ? 3 : 1);
    const int bpl = int(((int64_t(w) * bits + 7) / 8 + 1) & ~int64_t(1));
    if (bpl > 0xFFFF) return false;

    // A white/black table goes out as black/white with inverted bits.
    const bool invert = bpp == 1 && PaletteColor(rec, 0) == 0xFFFFFFu && PaletteColor(rec, 1) == 0;

    const auto *info = static_cast<const PictoraInfoHeader *>(rec->Info);
    const uint16_t dpi = uint16_t(info->biXPelsPerMeter > 0 ? (int64_t(info->biXPelsPerMeter) * 254 + 5000) / 10000 : 96);
    uint8_t head[128] = {};
    head[0] = 0x0A;
    head[1] = 5;
    head[2] = 1;
    head[3] = uint8_t(bits);
    auto put16 = [&](int at, int v) { head[at] = uint8_t(v); head[at + 1] = uint8_t(v >> 8); };
    put16(8, w - 1);
    put16(10, h - 1);
    put16(12, dpi);
    put16(14, dpi);
    if (bpp <= 4) {
        for (int i = 0; i < (1 << bpp); ++i) {
            const uint32_t c = invert ? (i ? 0xFFFFFFu : 0) : PaletteColor(rec, i);
            head[16 + 3 * i] = uint8_t(c);
            head[17 + 3 * i] = uint8_t(c >> 8);
            head[18 + 3 * i] = uint8_t(c >> 16);
        }
        if (bpp == 1) std::memcpy(head + 22, kEgaColours[2], 42);
    }
    head[65] = uint8_t(planes);
    put16(66, bpl);
    put16(68, 1);
    out.insert(out.end(), head, head + 128);

    std::vector<uint8_t> line(size_t(bpl) * planes);
    ProgressRows progress(h);
    for (int y = 0; y < h; ++y) {
        progress.Row(y);
        std::fill(line.begin(), line.end(), 0);
        const uint8_t *row = Row(rec, y);
        if (bpp == 1 || bpp == 8) {
            std::memcpy(line.data(), row, (size_t(w) * bpp + 7) / 8);
            if (invert)
                for (int i = 0; i < (w + 7) / 8; ++i) line[i] = uint8_t(~line[i]);
            if (bpp == 1 && (w & 7)) line[(w - 1) / 8] &= uint8_t(0xFF00 >> (w & 7));
        } else if (bpp == 4) {
            for (int x = 0; x < w; ++x) {
                const uint8_t v = IndexAt(row, 4, x);
                for (int p = 0; p < 4; ++p)
                    if (v & (1 << p)) line[size_t(p) * bpl + (x >> 3)] |= uint8_t(0x80 >> (x & 7));
            }
        } else {
            const int step = bpp / 8;
            for (int x = 0; x < w; ++x) {
                line[x] = row[step * x + 2];
                line[size_t(bpl) + x] = row[step * x + 1];
                line[2 * size_t(bpl) + x] = row[step * x];
            }
        }
        for (int p = 0; p < planes; ++p) EncodePlaneLine(line.data() + size_t(p) * bpl, bpl, out);
    }
    if (bpp == 8) {
        out.push_back(0x0C);
        for (int i = 0; i < 256; ++i) {
            const uint32_t c = PaletteColor(rec, i);
            out.push_back(uint8_t(c));
            out.push_back(uint8_t(c >> 8));
            out.push_back(uint8_t(c >> 16));
        }
    }
    return true;
}

} // namespace pictora
