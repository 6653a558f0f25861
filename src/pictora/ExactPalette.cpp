// An exact colour table for pictures of at most 256 distinct colours.
#include "ExactPalette.h"

#include <array>

namespace pictora {

namespace {

// Open-addressing set of up to 257 colours: 1024 slots keep probe chains short.
class ColourIndex {
public:
    // Empty slots need a marker other than 0, since 0 is a valid colour index.
    ColourIndex() { slots_.fill(kEmpty); }
    // Index of colour c, adding it when new; -1 once more than 256 colours were seen.
    int Find(uint32_t c, std::vector<uint32_t> &colours)
    {
        // The multiplicative hash keeps the top 10 bits, giving a slot 0..1023; with at most 256
        // stored colours, at most a quarter of the slots fill, so probing always ends at an empty
        // slot.
        uint32_t h = (c * 0x9E3779B1u) >> 22;
        for (;;) {
            const uint32_t s = slots_[h];
            if (s == kEmpty) break;
            if (colours[s] == c) return int(s);
            h = (h + 1) & 1023u;
        }
        // A 257th distinct colour is refused, and no slot is written for it.
        if (colours.size() >= 256) return -1;
        slots_[h] = uint32_t(colours.size());
        colours.push_back(c);
        return int(colours.size() - 1);
    }
private:
    static constexpr uint32_t kEmpty = 0xFFFFFFFFu;
    std::array<uint32_t, 1024> slots_;
};

} // namespace

// For 1/4/8 bits, copies the whole table and unpacks one index per pixel. For 24/32 bits, lists
// distinct colours in first-seen order, ignoring the fourth byte; on the 257th colour it returns
// false with both outputs empty.
bool BuildExactPalette(const DibRecord *rec, std::vector<uint32_t> &colours, std::vector<uint8_t> &indices)
{
    colours.clear();
    indices.clear();
    if (!rec || !rec->Bits || !rec->Info || rec->Width <= 0 || rec->Height <= 0) return false;
    const int w = rec->Width, h = rec->Height, bpp = rec->BitCount;
    indices.resize(size_t(w) * size_t(h));
    if (bpp <= 8) {
        const int n = PaletteSize(rec);
        if (n == 0) { indices.clear(); return false; }
        for (int i = 0; i < n; ++i) colours.push_back(PaletteColor(rec, i));
        for (int y = 0; y < h; ++y) {
            const uint8_t *row = Row(rec, y);
            uint8_t *out = indices.data() + size_t(y) * size_t(w);
            for (int x = 0; x < w; ++x) {
                if (bpp == 8) out[x] = row[x];
                else if (bpp == 4) out[x] = uint8_t((x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4));
                else out[x] = uint8_t((row[x >> 3] >> (7 - (x & 7))) & 1);
            }
        }
        return true;
    }
    if (bpp != 24 && bpp != 32) { indices.clear(); return false; }
    const int step = bpp / 8;
    ColourIndex index;
    // Runs of one colour reuse the last index without hashing; lastIndex starts at -1 so the first
    // pixel is always looked up, even if it is black.
    uint32_t lastColour = 0;
    int lastIndex = -1;
    for (int y = 0; y < h; ++y) {
        const uint8_t *p = Row(rec, y);
        uint8_t *out = indices.data() + size_t(y) * size_t(w);
        for (int x = 0; x < w; ++x, p += step) {
            // Packs the stored B,G,R bytes as 0x00BBGGRR, the same layout PaletteColor returns, so
            // both branches fill colours alike.
            const uint32_t c = uint32_t(p[2]) | (uint32_t(p[1]) << 8) | (uint32_t(p[0]) << 16);
            if (lastIndex < 0 || c != lastColour) {
                lastIndex = index.Find(c, colours);
                if (lastIndex < 0) {
                    colours.clear();
                    indices.clear();
                    return false;
                }
                lastColour = c;
            }
            out[x] = uint8_t(lastIndex);
        }
    }
    return true;
}

} // namespace pictora
