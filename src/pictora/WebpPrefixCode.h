// Prefix codes of the lossless WebP decoder: reading a code's lengths from the stream, building
// its two-level lookup table (refusing lengths that form no complete code) and decoding symbols.
#pragma once

#include "WebpLosslessBits.h"

#include <vector>

namespace pictora::lossless {

// One slot of a lookup table: a symbol and the bits its code takes, or (sub > 0) the place of a
// second-level table of sub bits, for codes longer than the first level.
struct CodeEntry {
    uint16_t value;
    uint8_t bits;
    uint8_t sub;
};

struct PrefixCode {
    const CodeEntry *table = nullptr;
    uint32_t rootMask = 0;
    uint8_t rootBits = 0;

    // Needs 15 buffered bits (LosslessBits::Fill).
    int Read(LosslessBits &bits) const
    {
        uint32_t peek = bits.Peek();
        const CodeEntry *e = table + (peek & rootMask);
        if (e->sub) {
            bits.Skip(rootBits);
            peek >>= rootBits;
            e = table + e->value + (peek & ((1u << e->sub) - 1));
        }
        bits.Skip(e->bits);
        return e->value;
    }
};

constexpr int kMaxCodeLength = 15;

// Appends to tables the lookup table of the code with these lengths (0: symbol unused) and
// returns its first-level width in rootBits; false when the lengths form no code (none used,
// over-subscribed or incomplete). A single used symbol is a code of no bits.
bool BuildPrefixTable(const uint8_t *lengths, int count, int maxRootBits, std::vector<CodeEntry> &tables,
                      uint8_t &rootBits);

// Reads one prefix code of the given alphabet from the stream and appends its table; false on
// data that is no valid code.
bool ReadPrefixCode(LosslessBits &bits, int alphabet, std::vector<CodeEntry> &tables, uint8_t &rootBits);

} // namespace pictora::lossless
