// Netpbm files (reading only): P1/P4 bitmaps become 1-bit pictures (white, black), P2/P5 grey
// maps 8-bit pictures with a grey table, P3/P6 colour maps 24 bits, and P7 (PAM) according to
// its tuple type: BLACKANDWHITE 1 bit, GRAYSCALE 8 bits, RGB 24 bits, the _ALPHA types 32 bits.
// Samples up to a maximum value of 65535 are scaled to 8 bits; values above the maximum count
// as the maximum. Only the first picture of a file is read.
//
// Limits: the file must hold all samples before anything is allocated: binary rasters byte for
// byte, plain (ASCII) rasters at least one character per P1 pixel and two per other sample.
#include "Codecs.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace pictora {

namespace {

bool IsSpace(uint8_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

class Parser {
public:
    Parser(const uint8_t *d, size_t n) : d_(d), n_(n) {}
    size_t Pos() const { return pos_; }
    size_t Left() const { return n_ - pos_; }
    const uint8_t *Here() const { return d_ + pos_; }
    void Advance(size_t k) { pos_ += k < Left() ? k : Left(); }

    void SkipSpace()
    {
        while (pos_ < n_) {
            if (d_[pos_] == '#') {
                while (pos_ < n_ && d_[pos_] != '\n' && d_[pos_] != '\r') ++pos_;
            } else if (IsSpace(d_[pos_])) {
                ++pos_;
            } else {
                break;
            }
        }
    }
    // A decimal number after optional white space and comments; false without digits or
    // beyond 10^9.
    bool Number(uint32_t &v)
    {
        SkipSpace();
        v = 0;
        size_t digits = 0;
        while (pos_ < n_ && d_[pos_] >= '0' && d_[pos_] <= '9') {
            if (++digits > 9) return false;
            v = v * 10 + uint32_t(d_[pos_++] - '0');
        }
        return digits > 0;
    }
    // A plain bitmap pixel: one '0' or '1', separators optional.
    bool Bit(uint32_t &v)
    {
        SkipSpace();
        if (pos_ >= n_ || (d_[pos_] != '0' && d_[pos_] != '1')) return false;
        v = uint32_t(d_[pos_++] - '0');
        return true;
    }
    // One PAM header line, without its line end; false at the end of the data.
    bool Line(std::string &line)
    {
        if (pos_ >= n_) return false;
        const size_t start = pos_;
        while (pos_ < n_ && d_[pos_] != '\n') ++pos_;
        line.assign(reinterpret_cast<const char *>(d_ + start), pos_ - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (pos_ < n_) ++pos_;
        return true;
    }

private:
    const uint8_t *d_;
    size_t n_;
    size_t pos_ = 0;
};

enum class Kind { Bits, Grey, Rgb, GreyAlpha, RgbAlpha };

struct Format {
    uint32_t w = 0, h = 0, maxval = 0, depth = 0;
    Kind kind = Kind::Grey;
    bool plain = false;
    bool pbm = false;       // P1/P4: 1 = black; PAM BLACKANDWHITE: 1 = white
};

bool ParsePamHeader(Parser &p, Format &f)
{
    std::string line, tupleType;
    bool end = false;
    while (!end && p.Line(line)) {
        if (line.empty() || line[0] == '#') continue;
        const size_t keyEnd = std::min(line.find_first_of(" \t"), line.size());
        const std::string key = line.substr(0, keyEnd);
        const size_t valueStart = std::min(line.find_first_not_of(" \t", keyEnd), line.size());
        const size_t valueEnd = line.find_last_not_of(" \t") + 1;
        const std::string value = valueEnd > valueStart ? line.substr(valueStart, valueEnd - valueStart) : std::string();
        auto number = [&](uint32_t &out) {
            if (value.empty() || value.size() > 9 || value.find_first_not_of("0123456789") != std::string::npos) return false;
            out = uint32_t(std::stoul(value));
            return true;
        };
        if (key == "ENDHDR") end = true;
        else if (key == "WIDTH") { if (!number(f.w)) return false; }
        else if (key == "HEIGHT") { if (!number(f.h)) return false; }
        else if (key == "DEPTH") { if (!number(f.depth)) return false; }
        else if (key == "MAXVAL") { if (!number(f.maxval)) return false; }
        else if (key == "TUPLTYPE") { if (tupleType.empty()) tupleType = value; }
        else return false;
    }
    if (!end) return false;
    struct Known { const char *name; uint32_t depth; Kind kind; };
    static const Known kKnown[] = {{"BLACKANDWHITE", 1, Kind::Bits}, {"GRAYSCALE", 1, Kind::Grey}, {"RGB", 3, Kind::Rgb},
                                   {"BLACKANDWHITE_ALPHA", 2, Kind::GreyAlpha}, {"GRAYSCALE_ALPHA", 2, Kind::GreyAlpha},
                                   {"RGB_ALPHA", 4, Kind::RgbAlpha}};
    bool found = false;
    for (const Known &k : kKnown) {
        if (tupleType == k.name) {
            if (f.depth != k.depth) return false;
            f.kind = k.kind;
            found = true;
        }
    }
    if (!found) { // unknown or missing tuple type: go by the depth
        static const Kind kByDepth[] = {Kind::Grey, Kind::GreyAlpha, Kind::Rgb, Kind::RgbAlpha};
        if (f.depth < 1 || f.depth > 4) return false;
        f.kind = kByDepth[f.depth - 1];
    }
    if (f.kind == Kind::Bits && f.maxval != 1) return false;
    return true;
}

bool ParseHeader(Parser &p, Format &f)
{
    if (p.Left() < 3 || p.Here()[0] != 'P') return false;
    const int type = p.Here()[1] - '0';
    p.Advance(2);
    if (type == 7) {
        if (p.Left() == 0 || !IsSpace(p.Here()[0])) return false;
        return ParsePamHeader(p, f);
    }
    if (type < 1 || type > 6) return false;
    f.plain = type <= 3;
    f.pbm = type == 1 || type == 4;
    f.kind = f.pbm ? Kind::Bits : ((type == 2 || type == 5) ? Kind::Grey : Kind::Rgb);
    f.depth = f.kind == Kind::Rgb ? 3 : 1;
    if (!p.Number(f.w) || !p.Number(f.h)) return false;
    if (f.pbm) f.maxval = 1;
    else if (!p.Number(f.maxval)) return false;
    if (f.plain) return true;
    // Exactly one white-space character separates the header from a binary raster.
    if (p.Left() == 0 || !IsSpace(p.Here()[0])) return false;
    p.Advance(1);
    return true;
}

inline uint8_t Scale(uint32_t v, uint32_t maxval)
{
    if (v >= maxval) return 255;
    return maxval == 255 ? uint8_t(v) : uint8_t((v * 255 + maxval / 2) / maxval);
}

} // namespace

bool DecodePnm(const uint8_t *data, size_t size, DibRecord *rec)
{
    std::memset(rec, 0, sizeof(*rec));
    if (!data) return false;
    Parser p(data, size);
    Format f;
    if (!ParseHeader(p, f)) return false;
    if (!SizeAllowed(f.w, f.h) || f.maxval < 1 || f.maxval > 65535) return false;

    const uint64_t pixels = uint64_t(f.w) * f.h, samples = pixels * f.depth;
    const bool wide = f.maxval > 255;
    const bool packedBits = f.pbm && !f.plain; // P4
    uint64_t needed;
    if (packedBits) needed = uint64_t((f.w + 7) / 8) * f.h;
    else if (!f.plain) needed = samples * (wide ? 2 : 1);
    else if (f.pbm) needed = pixels;
    else needed = samples * 2 - 1;
    if (needed > p.Left()) return false;

    const int bpp = f.kind == Kind::Bits ? 1 : f.kind == Kind::Grey ? 8 : f.kind == Kind::Rgb ? 24 : 32;
    if (!AllocDib(rec, int(f.w), int(f.h), bpp)) return false;
    if (bpp == 1) {
        // Bitmaps keep their bits: P1/P4 store 1 for black, PAM stores 1 for white.
        SetPaletteColor(rec, 0, f.pbm ? 255 : 0, f.pbm ? 255 : 0, f.pbm ? 255 : 0);
        SetPaletteColor(rec, 1, f.pbm ? 0 : 255, f.pbm ? 0 : 255, f.pbm ? 0 : 255);
    } else if (bpp == 8) {
        for (int i = 0; i < 256; ++i) SetPaletteColor(rec, i, uint8_t(i), uint8_t(i), uint8_t(i));
    }

    auto next = [&](uint32_t &v) -> bool {
        if (f.plain) return f.pbm ? p.Bit(v) : p.Number(v);
        const uint8_t *b = p.Here();
        v = wide ? (uint32_t(b[0]) << 8) | b[1] : b[0];
        p.Advance(wide ? 2 : 1);
        return true;
    };
    ProgressRows progress(int(f.h));
    const int w = int(f.w);
    for (int y = 0; y < int(f.h); ++y) {
        uint8_t *row = Row(rec, y);
        if (packedBits) {
            const size_t bytes = (f.w + 7) / 8;
            std::memcpy(row, p.Here(), bytes);
            if (f.w % 8) row[bytes - 1] &= uint8_t(0xFF00 >> (f.w % 8));
            p.Advance(bytes);
        } else if (!f.plain && f.maxval == 255 && (f.kind == Kind::Grey || f.kind == Kind::Rgb)) {
            // The common binary files: bytes as they are, colours reordered.
            const uint8_t *s = p.Here();
            if (f.kind == Kind::Grey) {
                std::memcpy(row, s, size_t(w));
            } else {
                for (int x = 0; x < w; ++x, s += 3) row[3 * x] = s[2], row[3 * x + 1] = s[1], row[3 * x + 2] = s[0];
            }
            p.Advance(size_t(w) * f.depth);
        } else {
            for (int x = 0; x < w; ++x) {
                uint32_t s[4] = {0, 0, 0, 0};
                for (uint32_t c = 0; c < f.depth; ++c)
                    if (!next(s[c])) {
                        deldib(rec);
                        std::memset(rec, 0, sizeof(*rec));
                        return false;
                    }
                switch (f.kind) {
                case Kind::Bits:
                    if (s[0] >= 1) row[x >> 3] |= uint8_t(0x80 >> (x & 7));
                    break;
                case Kind::Grey: row[x] = Scale(s[0], f.maxval); break;
                case Kind::Rgb:
                    row[3 * x] = Scale(s[2], f.maxval), row[3 * x + 1] = Scale(s[1], f.maxval), row[3 * x + 2] = Scale(s[0], f.maxval);
                    break;
                case Kind::GreyAlpha:
                    row[4 * x] = row[4 * x + 1] = row[4 * x + 2] = Scale(s[0], f.maxval);
                    row[4 * x + 3] = Scale(s[1], f.maxval);
                    break;
                case Kind::RgbAlpha:
                    row[4 * x] = Scale(s[2], f.maxval), row[4 * x + 1] = Scale(s[1], f.maxval), row[4 * x + 2] = Scale(s[0], f.maxval);
                    row[4 * x + 3] = Scale(s[3], f.maxval);
                    break;
                }
            }
        }
        progress.Row(y);
    }
    return true;
}

} // namespace pictora
