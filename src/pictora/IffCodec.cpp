// Amiga IFF pictures: FORM ILBM (interleaved bit-planes), FORM PBM (chunky bytes, Deluxe Paint
// "LBM") and FORM ACBM (contiguous bit-planes), alone or as the first picture of a CAT or LIST.
//
// ILBM: 1..8 planes with a CMAP, extra half-bright (CAMG 0x80, 64 colours), hold-and-modify
// (CAMG 0x800, HAM6 and HAM8 and the rare 5/7-plane forms), 24- and 32-plane "deep" pictures
// (8 bits of red, green, blue and alpha, lowest plane first); ByteRun1 or uncompressed; the
// mask plane of masking type 1 is skipped, a transparent colour (type 2) is ignored. Line-by-
// line palette changes (an uncompressed PCHG chunk) are applied. PBM: packed rows hold exactly
// the width (a run reaching past it is cut off, which also covers writers that pad), plain
// rows are padded to an even length.
//
// Results: 1 plane -> 1-bit picture, 2..4 -> 4-bit, 5..8 (and EHB) -> 8-bit with the CMAP
// colours (a grey ramp without CMAP); HAM, deep and palette-changing pictures -> 24 bits (32 for
// deep pictures whose alpha carries transparency). HAM modifiers widen 4-bit values by
// repetition (v * 17) and 6-bit values by v * 255 / 63 rounded down; a row starts from colour 0.
//
// Size limits: plain bodies must hold every row; ByteRun1 data grows at most 64-fold, so a
// packed body must be at least 1/64 of the unpacked size. A body that ends early makes the
// file unreadable.
#include "Codecs.h"
#include "IffByteRun.h"
#include "IffPlanes.h"
#include "LegacyCodecUtil.h"

#include <algorithm>
#include <cstring>

namespace pictora {

namespace {

struct Span {
    const uint8_t *data = nullptr;
    size_t size = 0;
};

struct IffPicture {
    enum Kind { Ilbm, Pbm, Acbm } kind = Ilbm;
    bool haveHeader = false;
    int width = 0, height = 0, planes = 0, masking = 0, compression = 0;
    uint32_t camg = 0;
    std::vector<uint32_t> cmap; // 0x00BBGGRR
    Span body, pchg;
};

uint32_t Rgb(uint8_t r, uint8_t g, uint8_t b) { return uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16); }

bool Is(const uint8_t *id, const char *name) { return std::memcmp(id, name, 4) == 0; }

// Reads the chunks of a FORM whose type (ILBM, PBM, ACBM) the reader has just passed.
bool ReadForm(ByteReader r, IffPicture &pic)
{
    while (r.Left() >= 8) {
        uint8_t id[4];
        r.Bytes(id, 4);
        const uint32_t len = r.U32BE();
        const Span c{r.Here(), std::min<size_t>(len, r.Left())};
        if (Is(id, "BMHD") && c.size >= 20) {
            ByteReader h(c.data, c.size);
            pic.width = h.U16BE();
            pic.height = h.U16BE();
            h.Skip(4); // position
            pic.planes = h.U8();
            pic.masking = h.U8();
            pic.compression = h.U8();
            pic.haveHeader = true;
        } else if (Is(id, "CMAP")) {
            pic.cmap.clear();
            for (size_t i = 0; i + 3 <= c.size && i < 3 * 256; i += 3) pic.cmap.push_back(Rgb(c.data[i], c.data[i + 1], c.data[i + 2]));
        } else if (Is(id, "CAMG") && c.size >= 4) {
            pic.camg = ByteReader(c.data, 4).U32BE();
        } else if (Is(id, "PCHG")) {
            pic.pchg = c;
        } else if ((Is(id, "BODY") && pic.kind != IffPicture::Acbm) || (Is(id, "ABIT") && pic.kind == IffPicture::Acbm)) {
            if (!pic.body.data) pic.body = c;
        }
        if (len > r.Left() || !r.Skip(len + (len & 1))) break;
    }
    return pic.haveHeader && pic.body.data;
}

// Finds the first picture FORM in the file, inside a CAT or LIST if need be.
bool FindPicture(ByteReader r, IffPicture &pic, int depth)
{
    while (r.Left() >= 12) {
        uint8_t id[4] = {}, type[4] = {};
        r.Bytes(id, 4);
        const uint32_t len = r.U32BE();
        const size_t avail = std::min<size_t>(len, r.Left());
        ByteReader inner(r.Here(), avail);
        inner.Bytes(type, 4);
        if (Is(id, "FORM")) {
            if (Is(type, "ILBM") || Is(type, "PBM ") || Is(type, "ACBM")) {
                pic.kind = Is(type, "ILBM") ? IffPicture::Ilbm : (Is(type, "PBM ") ? IffPicture::Pbm : IffPicture::Acbm);
                ByteReader chunks(inner.Here(), inner.Left());
                return ReadForm(chunks, pic);
            }
        } else if ((Is(id, "CAT ") || Is(id, "LIST")) && depth < 4) {
            if (FindPicture(ByteReader(inner.Here(), inner.Left()), pic, depth + 1)) return true;
        } else if (depth == 0) {
            return false; // not an IFF file
        }
        if (len > r.Left() || !r.Skip(len + (len & 1))) break;
    }
    return false;
}

// Palette changes of a PCHG chunk: from row `row` on, register `reg` has colour `rgb`.
struct PaletteChange {
    int row;
    int reg;
    uint32_t rgb;
};

std::vector<PaletteChange> ReadPaletteChanges(const Span &s)
{
    std::vector<PaletteChange> changes;
    ByteReader r(s.data, s.size);
    const uint16_t compression = r.U16BE(), flags = r.U16BE();
    const int16_t startLine = int16_t(r.U16BE());
    const uint16_t lineCount = r.U16BE();
    r.Skip(12); // changed lines, register range, maximum and total change counts
    if (!r.Ok() || compression != 0 || !(flags & 3)) return changes; // packed tables are not read
    std::vector<uint32_t> mask((lineCount + 31) / 32);
    for (uint32_t &m : mask) m = r.U32BE();
    for (int line = 0; line < lineCount && r.Ok(); ++line) {
        if (!((mask[line / 32] >> (31 - line % 32)) & 1)) continue;
        const int row = startLine + line;
        if (flags & 1) { // 12-bit colours for registers 0..31
            const int low = r.U8(), high = r.U8();
            for (int i = 0; i < low + high && r.Ok(); ++i) {
                const uint16_t v = r.U16BE();
                const int reg = (v >> 12) + (i < low ? 0 : 16);
                changes.push_back({row, reg, Rgb(uint8_t(((v >> 8) & 15) * 17), uint8_t(((v >> 4) & 15) * 17), uint8_t((v & 15) * 17))});
            }
        } else { // 8-bit colours: register, alpha, red, blue, green
            const int count = r.U16BE();
            for (int i = 0; i < count && r.Ok(); ++i) {
                const int reg = r.U16BE();
                r.U8();
                const uint8_t red = r.U8(), blue = r.U8(), green = r.U8();
                if (r.Ok() && reg < 256) changes.push_back({row, reg, Rgb(red, green, blue)});
            }
        }
    }
    if (!r.Ok()) changes.clear(); // a damaged table: keep the CMAP colours throughout
    return changes;
}

// Supplies rows as chunky bytes: group g holds planes 8g..8g+7 of each pixel (one group for
// palette and HAM pictures, red, green, blue and alpha groups for deep ones).
class RowSource {
public:
    RowSource(const IffPicture &pic, ByteReader &body)
        : pic_(pic), body_(body), stream_(body, pic.compression == 1), planeBytes_(((pic.width + 15) / 16) * 2)
    {
        const int stored = pic.planes + (pic.masking == 1 ? 1 : 0);
        // Chunky rows: packed ones hold exactly the width (a run past it is cut off), plain ones
        // are padded to an even length.
        if (pic.kind == IffPicture::Pbm) line_.resize(size_t(pic.width) + (pic.compression ? 0 : pic.width & 1));
        else line_.resize(planeBytes_ * stored);
        for (int g = 0; g < (pic.planes + 7) / 8; ++g) groups_[g].resize(planeBytes_ * 8);
    }
    // Bytes the picture needs unpacked.
    uint64_t Needed() const
    {
        if (pic_.kind == IffPicture::Acbm) return uint64_t(planeBytes_) * pic_.planes * pic_.height;
        return uint64_t(line_.size()) * pic_.height;
    }
    const uint8_t *Group(int g) const { return pic_.kind == IffPicture::Pbm ? line_.data() : groups_[g].data(); }
    bool Next(int y)
    {
        if (pic_.kind == IffPicture::Pbm) {
            if (!stream_.Fill(line_.data(), line_.size())) return false;
            stream_.EndRow();
            return true;
        }
        if (pic_.kind == IffPicture::Acbm) { // plane p of row y lies at (p * height + y) rows
            for (int p = 0; p < pic_.planes; ++p)
                std::memcpy(line_.data() + size_t(p) * planeBytes_,
                            body_.Data() + (size_t(p) * pic_.height + y) * planeBytes_, planeBytes_);
        } else if (!stream_.Fill(line_.data(), line_.size())) {
            return false;
        }
        const uint8_t *planes[8];
        for (int g = 0; g * 8 < pic_.planes; ++g) {
            const int count = std::min(8, pic_.planes - 8 * g);
            for (int i = 0; i < count; ++i) planes[i] = line_.data() + size_t(8 * g + i) * planeBytes_;
            PlanesToChunky(planes, count, planeBytes_, groups_[g].data());
        }
        return true;
    }

private:
    const IffPicture &pic_;
    ByteReader &body_;
    ByteRun1Reader stream_;
    size_t planeBytes_;
    std::vector<uint8_t> line_;
    std::vector<uint8_t> groups_[4];
};

// The colour a HAM modifier of `bits` bits sets a channel to.
uint8_t HamChannel(uint32_t v, int bits) { return uint8_t(v * 255 / ((1u << bits) - 1)); }

bool DecodePicture(const IffPicture &pic, DibRecord *rec)
{
    const int w = pic.width, h = pic.height, planes = pic.planes;
    if (!SizeAllowed(w, h) || pic.compression > 1) return false;
    const bool ham = pic.kind != IffPicture::Pbm && (pic.camg & 0x800) && planes >= 5 && planes <= 8;
    const bool ehb = !ham && (pic.camg & 0x80) && planes == 6;
    const bool deep = planes == 24 || planes == 32;
    if (pic.kind == IffPicture::Pbm ? (planes < 1 || planes > 8) : !(deep || (planes >= 1 && planes <= 8))) return false;
    if (pic.kind == IffPicture::Acbm && (pic.compression != 0 || pic.masking == 1)) return false;

    ByteReader body(pic.body.data, pic.body.size);
    RowSource rows(pic, body);
    const uint64_t needed = rows.Needed();
    if (pic.compression == 1 ? needed > 64 * uint64_t(body.Size()) : needed > body.Size()) return false;

    // Colour registers: the CMAP (a grey ramp without one), then the half-bright copies.
    const int colours = deep ? 0 : (pic.kind == IffPicture::Pbm ? 256 : (ham ? (1 << (planes <= 6 ? 4 : 6)) : 1 << planes));
    std::vector<uint32_t> regs(256, 0);
    for (int i = 0; i < colours; ++i) {
        if (!pic.cmap.empty()) regs[i] = size_t(i) < pic.cmap.size() ? pic.cmap[i] : 0;
        else regs[i] = uint32_t(colours > 1 ? i * 255 / (colours - 1) : 0) * 0x010101u;
    }
    const std::vector<PaletteChange> changes = (deep || !pic.pchg.data) ? std::vector<PaletteChange>() : ReadPaletteChanges(pic.pchg);
    auto halfBright = [&] {
        for (int i = 0; i < 32; ++i) regs[32 + i] = (regs[i] >> 1) & 0x7F7F7Fu;
    };
    if (ehb) halfBright();

    const bool rgb = ham || deep || !changes.empty();
    int outBpp = planes == 1 ? 1 : (planes <= 4 ? 4 : 8);
    if (pic.kind == IffPicture::Pbm) outBpp = 8;
    if (rgb) outBpp = planes == 32 ? 32 : 24;
    if (!AllocDib(rec, w, h, outBpp)) return false;
    if (outBpp <= 8)
        for (int i = 0; i < PaletteSize(rec); ++i) SetPaletteColor(rec, i, uint8_t(regs[i]), uint8_t(regs[i] >> 8), uint8_t(regs[i] >> 16));

    const int hamBits = planes - 2 >= 6 ? planes - 2 : 4;
    size_t nextChange = 0;
    ProgressRows progress(h);
    for (int y = 0; y < h; ++y) {
        progress.Row(y);
        if (!rows.Next(y)) return Fail(rec);
        const uint8_t *index = rows.Group(0);
        bool changed = false;
        for (; nextChange < changes.size() && changes[nextChange].row <= y; ++nextChange) {
            regs[changes[nextChange].reg] = changes[nextChange].rgb;
            changed = true;
        }
        if (changed && ehb) halfBright();
        uint8_t *out = Row(rec, y);
        if (outBpp <= 8) {
            if (outBpp == 8) std::memcpy(out, index, size_t(w));
            else for (int x = 0; x < w; ++x) OrIndex(out, outBpp, x, index[x]);
        } else if (deep) {
            const int step = outBpp / 8;
            const uint8_t *red = rows.Group(0), *green = rows.Group(1), *blue = rows.Group(2), *alpha = rows.Group(3);
            for (int x = 0; x < w; ++x, out += step) {
                out[0] = blue[x];
                out[1] = green[x];
                out[2] = red[x];
                if (step == 4) out[3] = alpha[x];
            }
        } else {
            uint32_t c = regs[0];
            for (int x = 0; x < w; ++x, out += 3) {
                const uint32_t v = index[x];
                if (!ham) {
                    c = regs[v & 0xFF];
                } else {
                    const uint32_t value = v & ((1u << hamBits) - 1), control = (v >> hamBits) & 3;
                    const uint32_t ch = HamChannel(value, hamBits);
                    if (control == 0) c = regs[value];
                    else if (control == 1) c = (c & 0x00FFFFu) | (ch << 16); // blue
                    else if (control == 2) c = (c & 0xFFFF00u) | ch;         // red
                    else c = (c & 0xFF00FFu) | (ch << 8);                    // green
                }
                out[0] = uint8_t(c >> 16);
                out[1] = uint8_t(c >> 8);
                out[2] = uint8_t(c);
            }
        }
    }
    return DropMeaninglessAlpha(rec);
}

} // namespace

bool DecodeIff(const uint8_t *data, size_t size, DibRecord *rec)
{
    std::memset(rec, 0, sizeof(*rec));
    IffPicture pic;
    if (!FindPicture(ByteReader(data, size), pic, 0)) return false;
    return DecodePicture(pic, rec) || Fail(rec);
}

} // namespace pictora
