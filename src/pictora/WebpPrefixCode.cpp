// Reading and building the canonical prefix codes of lossless WebP.
#include "WebpPrefixCode.h"

#include <algorithm>
#include <array>

namespace pictora::lossless {

namespace {

constexpr int kCodeLengthCodes = 19;
// Order in which the code-length-code lengths appear in the stream; codes not given keep length 0.
constexpr std::array<uint8_t, kCodeLengthCodes> kCodeLengthOrder = {17, 18, 0, 1, 2,  3,  4,  5,  16, 6,
                                                                    7,  8,  9, 10, 11, 12, 13, 14, 15};
// First-level table widths: 7 bits for the code-length code, 8 for the others; longer codes go to
// second-level tables.
constexpr int kCodeLengthRootBits = 7;
constexpr int kRootBits = 8;

// Reverses the low length bits: Reversed(0b011, 3) = 0b110. PrefixCode::Read looks up the lowest
// peeked bits, so slots are indexed by reversed canonical codes.
uint32_t Reversed(uint32_t code, int length)
{
    uint32_t out = 0;
    for (int i = 0; i < length; ++i, code >>= 1) out = out << 1 | (code & 1);
    return out;
}

} // namespace

bool BuildPrefixTable(const uint8_t *lengths, int count, int maxRootBits, std::vector<CodeEntry> &tables,
                      uint8_t &rootBits)
{
    // Counts the codes of each length, keeps the last used symbol (the only one when used is 1)
    // and finds the longest length.
    std::array<int, kMaxCodeLength + 1> perLength{};
    int used = 0, single = 0, maxLength = 0;
    for (int s = 0; s < count; ++s) {
        if (!lengths[s]) continue;
        ++perLength[lengths[s]];
        ++used;
        single = s;
        maxLength = std::max<int>(maxLength, lengths[s]);
    }
    if (used == 0) return false;
    // A single symbol gets a one-entry table of 0 bits; a rootBits of 0 makes Read's mask 0, so
    // every lookup hits that entry and consumes nothing.
    if (used == 1) {
        rootBits = 0;
        tables.push_back(CodeEntry{uint16_t(single), 0, 0});
        return true;
    }
    // The code must fill its space exactly: no more codes than fit, no unused code.
    int64_t room = 1;
    // room counts the free codes at each length. Lengths {1, 2, 2} leave 1 and then 0, a complete
    // code; {1, 1, 2} goes negative at length 2.
    for (int len = 1; len <= kMaxCodeLength; ++len) {
        room = room * 2 - perLength[len];
        if (room < 0) return false;
    }
    if (room != 0) return false;

    // The first level is no wider than the longest code, so a code of lengths up to 5 gets a
    // 32-slot table.
    const int root = std::min(maxRootBits, maxLength);
    const uint32_t rootSize = 1u << root;
    std::array<uint32_t, kMaxCodeLength + 2> next{};
    // next[len] becomes the first canonical code of each length: lengths {1, 2, 2} give codes 0,
    // 10 and 11.
    for (int len = 1; len <= kMaxCodeLength; ++len) next[len + 1] = (next[len] + uint32_t(perLength[len])) << 1;
    std::vector<uint16_t> code(static_cast<size_t>(count));
    for (int s = 0; s < count; ++s)
        if (lengths[s]) code[size_t(s)] = uint16_t(Reversed(next[lengths[s]]++, lengths[s]));

    // Second-level widths: the longest code below each first-level slot.
    std::vector<uint8_t> subBits(rootSize, 0);
    for (int s = 0; s < count; ++s)
        if (lengths[s] > root) {
            // A first-level slot shared by long codes gets a second-level table wide enough for
            // the longest of them.
            uint8_t &b = subBits[code[size_t(s)] & (rootSize - 1)];
            b = std::max<uint8_t>(b, uint8_t(lengths[s] - root));
        }
    const size_t start = tables.size();
    size_t size = rootSize;
    std::vector<uint32_t> subStart(rootSize, 0);
    // Second-level tables follow the first level in slot order; subStart holds offsets from the
    // table's start, which is what Read adds to table.
    for (uint32_t r = 0; r < rootSize; ++r)
        if (subBits[r]) subStart[r] = uint32_t(size), size += size_t(1) << subBits[r];
    tables.resize(start + size, CodeEntry{0, 0, 0});
    CodeEntry *t = tables.data() + start;
    for (uint32_t r = 0; r < rootSize; ++r)
        if (subBits[r]) t[r] = CodeEntry{uint16_t(subStart[r]), uint8_t(root), subBits[r]};
    for (int s = 0; s < count; ++s) {
        const int len = lengths[s];
        if (!len) continue;
        const uint32_t c = code[size_t(s)];
        if (len <= root) {
            // A short code fills every slot whose low len bits equal it: a 2-bit code in an 8-bit
            // root fills 64 slots, every fourth one.
            for (uint32_t i = c; i < rootSize; i += 1u << len) t[i] = CodeEntry{uint16_t(s), uint8_t(len), 0};
        } else {
            const uint32_t r = c & (rootSize - 1);
            const int rest = len - root;
            CodeEntry *sub = t + subStart[r];
            // In the sub-table, slots whose low rest bits match the code beyond its root bits hold
            // the symbol; bits counts only those rest bits, since Read has already skipped the
            // root.
            for (uint32_t i = c >> root; i < (1u << subBits[r]); i += 1u << rest)
                sub[i] = CodeEntry{uint16_t(s), uint8_t(rest), 0};
        }
    }
    rootBits = uint8_t(root);
    return true;
}

bool ReadPrefixCode(LosslessBits &bits, int alphabet, std::vector<CodeEntry> &tables, uint8_t &rootBits)
{
    // Symbols of a simple code beyond a small alphabet are as good as unused.
    std::vector<uint8_t> lengths(size_t(std::max(alphabet, 256)), 0);
    // A simple code has one or two symbols of length 1: the first symbol takes 1 or 8 bits, the
    // second always 8.
    if (bits.Read(1)) {
        const int symbols = int(bits.Read(1)) + 1;
        const int firstBits = bits.Read(1) ? 8 : 1;
        lengths[bits.Read(firstBits)] = 1;
        if (symbols == 2) lengths[bits.Read(8)] = 1;
    } else {
        std::array<uint8_t, kCodeLengthCodes> codeLengthLengths{};
        // Then 4 to 19 code-length-code lengths of 3 bits each, in kCodeLengthOrder.
        const int given = int(bits.Read(4)) + 4;
        for (int i = 0; i < given; ++i) codeLengthLengths[kCodeLengthOrder[size_t(i)]] = uint8_t(bits.Read(3));
        std::vector<CodeEntry> lengthTable;
        PrefixCode lengthCode;
        if (!BuildPrefixTable(codeLengthLengths.data(), kCodeLengthCodes, kCodeLengthRootBits, lengthTable,
                              lengthCode.rootBits))
            return false;
        // lengthTable is local, so lengthCode is valid only within this call.
        lengthCode.table = lengthTable.data();
        lengthCode.rootMask = (1u << lengthCode.rootBits) - 1;
        // An optional cap on how many length codes are read: width 2, 4, 6 or 8 bits; width bits 1
        // give width 4 and a limit of up to 17.
        int limit = alphabet;
        if (bits.Read(1)) {
            const int width = 2 + 2 * int(bits.Read(3));
            limit = 2 + int(bits.Read(width));
            if (limit > alphabet) return false;
        }
        int symbol = 0;
        // Repeat code 16 copies the last non-zero length, which is 8 before any has been read.
        uint8_t previous = 8;
        // Every code read counts against limit, repeats included; symbols not reached keep length
        // 0.
        while (symbol < alphabet && limit-- > 0) {
            bits.Fill();
            const int c = lengthCode.Read(bits);
            if (c < 16) {
                lengths[size_t(symbol++)] = uint8_t(c);
                if (c) previous = uint8_t(c);
                continue;
            }
            // 16 repeats the previous length 3 to 6 times, 17 writes 3 to 10 zeros and 18 writes
            // 11 to 138 zeros.
            const int repeat = c == 16 ? 3 + int(bits.Read(2)) : c == 17 ? 3 + int(bits.Read(3)) : 11 + int(bits.Read(7));
            // A repeat running past the alphabet rejects the code.
            if (symbol + repeat > alphabet) return false;
            std::fill_n(lengths.begin() + symbol, repeat, c == 16 ? previous : uint8_t(0));
            symbol += repeat;
        }
    }
    if (bits.Overrun()) return false;
    return BuildPrefixTable(lengths.data(), alphabet, kRootBits, tables, rootBits);
}

} // namespace pictora::lossless
