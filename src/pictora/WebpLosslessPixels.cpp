// Colour cache, prefix-code groups and sub-images of lossless WebP.
#include "WebpLosslessPixels.h"

#include <algorithm>
#include <array>

namespace pictora::lossless {

namespace {

// Alphabet sizes of a group's codes: the green code covers 256 literals, 24 length prefixes and,
// with a cache, 1 << cacheBits cache slots; the distance code has 40 prefix symbols.
constexpr int kLiteralAlphabet = 256;
constexpr int kLengthCodes = 24;
constexpr int kDistanceCodes = 40;
// Widest colour cache ReadImageCodes accepts; 11 bits give 2048 slots.
constexpr int kMaxCacheBits = 11;
// The fewest bits a prefix code takes in the stream (a simple code of one 1-bit symbol).
constexpr uint64_t kLeastBitsPerCode = 4;

// The neighbourhood behind the first 120 distance codes: columns to the left, rows up.
constexpr std::array<std::array<int8_t, 2>, 120> kNearby = {{
    {0, 1},  {1, 0},  {1, 1},  {-1, 1}, {0, 2},  {2, 0},  {1, 2},  {-1, 2}, {2, 1},  {-2, 1}, {2, 2},  {-2, 2},
    {0, 3},  {3, 0},  {1, 3},  {-1, 3}, {3, 1},  {-3, 1}, {2, 3},  {-2, 3}, {3, 2},  {-3, 2}, {0, 4},  {4, 0},
    {1, 4},  {-1, 4}, {4, 1},  {-4, 1}, {3, 3},  {-3, 3}, {2, 4},  {-2, 4}, {4, 2},  {-4, 2}, {0, 5},  {3, 4},
    {-3, 4}, {4, 3},  {-4, 3}, {5, 0},  {1, 5},  {-1, 5}, {5, 1},  {-5, 1}, {2, 5},  {-2, 5}, {5, 2},  {-5, 2},
    {4, 4},  {-4, 4}, {3, 5},  {-3, 5}, {5, 3},  {-5, 3}, {0, 6},  {6, 0},  {1, 6},  {-1, 6}, {6, 1},  {-6, 1},
    {2, 6},  {-2, 6}, {6, 2},  {-6, 2}, {4, 5},  {-4, 5}, {5, 4},  {-5, 4}, {3, 6},  {-3, 6}, {6, 3},  {-6, 3},
    {0, 7},  {7, 0},  {1, 7},  {-1, 7}, {5, 5},  {-5, 5}, {7, 1},  {-7, 1}, {4, 6},  {-4, 6}, {6, 4},  {-6, 4},
    {2, 7},  {-2, 7}, {7, 2},  {-7, 2}, {3, 7},  {-3, 7}, {7, 3},  {-7, 3}, {5, 6},  {-5, 6}, {6, 5},  {-6, 5},
    {8, 0},  {4, 7},  {-4, 7}, {7, 4},  {-7, 4}, {8, 1},  {8, 2},  {6, 6},  {-6, 6}, {8, 3},  {5, 7},  {-5, 7},
    {7, 5},  {-7, 5}, {8, 4},  {6, 7},  {-6, 7}, {7, 6},  {-7, 6}, {8, 5},  {7, 7},  {-7, 7}, {8, 6},  {8, 7},
}};

// Number of blocks of side 1 << bits that cover n, rounded up: DivRoundUp(10, 2) = (10 + 3) >> 2 =
// 3.
int DivRoundUp(int n, int bits) { return (n + (1 << bits) - 1) >> bits; }

// Reads one group of five codes, appending their tables; the codes' places are set by Settle.
bool ReadGroup(LosslessBits &bits, int cacheBits, std::vector<CodeEntry> &tables, std::array<size_t, 5> &starts,
               std::array<uint8_t, 5> &rootBits)
{
    // With cacheBits 4 the green alphabet is 256 + 24 + 16 = 296 symbols; without a cache it is
    // 280.
    const int greenAlphabet = kLiteralAlphabet + kLengthCodes + (cacheBits ? 1 << cacheBits : 0);
    const int alphabets[kCodesPerGroup] = {greenAlphabet, kLiteralAlphabet, kLiteralAlphabet, kLiteralAlphabet,
                                           kDistanceCodes};
    for (int i = 0; i < kCodesPerGroup; ++i) {
        // Starts are kept as offsets, not pointers, because later appends to tables may move the
        // vector's storage.
        starts[size_t(i)] = tables.size();
        if (!ReadPrefixCode(bits, alphabets[i], tables, rootBits[size_t(i)])) return false;
    }
    return true;
}

} // namespace

uint64_t FarthestReference(int width)
{
    // Prefix symbol 39 has (39 - 2) >> 1 = 18 extra bits and offset 3 << 18, so PrefixValue gives
    // at most (3 << 18) + (2^18 - 1) + 1 = 1048576.
    const uint64_t farthestCode = (uint64_t(3) << 18) + ((uint64_t(1) << 18) - 1) + 1; // prefix 39, all extra bits set
    // The larger of the reach of the plain codes and the 7 * width + 8 bound for the nearby codes:
    // for width 100, max(1048456, 708) = 1048456.
    return std::max<uint64_t>(farthestCode - 120, 7 * uint64_t(width) + 8);
}

int64_t CodeToDistance(uint32_t code, int width)
{
    // Codes above 120 are plain scan-line distances offset by 120, so code 121 is distance 1.
    if (code > 120) return int64_t(code) - 120;
    const auto &near = kNearby[code - 1];
    // A nearby code's distance is its column offset plus rows times width; a result below 1 is
    // clamped to 1, the previous pixel. For example, {-1, 1} at width 1 gives 0, which is raised
    // to 1.
    return std::max<int64_t>(1, int64_t(near[0]) + int64_t(near[1]) * width);
}

bool ReadImageCodes(LosslessBits &bits, int width, int height, bool withGroups, ImageCodes &codes)
{
    // Starts from empty fields; after a failed read the struct may hold partly read data.
    codes = ImageCodes{};
    if (bits.Read(1)) {
        codes.cacheBits = int(bits.Read(4));
        // A cache flag followed by a width of 0 or more than 11 rejects the stream.
        if (codes.cacheBits < 1 || codes.cacheBits > kMaxCacheBits) return false;
    }
    // Without an entropy image there is one group, marked used and kept at slot 0.
    size_t groupCount = 1;
    std::vector<uint8_t> used(1, 1);
    std::vector<uint16_t> slotOfGroup(1, 0);
    if (withGroups && bits.Read(1)) {
        // The block side 1 << blockBits ranges from 4 (bits 2) to 512 (bits 9).
        codes.blockBits = int(bits.Read(3)) + 2;
        codes.blocksWide = DivRoundUp(width, codes.blockBits);
        const size_t blocks = size_t(codes.blocksWide) * size_t(DivRoundUp(height, codes.blockBits));
        codes.groupOfBlock.resize(blocks);
        uint16_t *groupOf = codes.groupOfBlock.data();
        if (!DecodeSubImage(bits, codes.blocksWide, DivRoundUp(height, codes.blockBits),
                            [&](const uint32_t *row, int y) {
                                for (int x = 0; x < codes.blocksWide; ++x)
                                    groupOf[size_t(y) * size_t(codes.blocksWide) + size_t(x)] = uint16_t(row[x] >> 8);
                            }))
            return false;
        // The highest index fixes the group count even when lower indices never occur: indices 0
        // and 5 mean six groups are read from the stream.
        const uint16_t highest = *std::max_element(groupOf, groupOf + blocks);
        groupCount = size_t(highest) + 1;
        // Every group costs bits, so the data bounds how many there can be.
        if (groupCount * kCodesPerGroup * kLeastBitsPerCode > bits.Left()) return false;
        used.assign(groupCount, 0);
        for (size_t i = 0; i < blocks; ++i) used[groupOf[i]] = 1;
        slotOfGroup.assign(groupCount, 0);
        // Used groups are renumbered densely in order, so groupOfBlock indexes codes.groups
        // directly: with 0 and 3 used, 0 stays 0 and 3 becomes 1.
        uint16_t slots = 0;
        for (size_t g = 0; g < groupCount; ++g)
            if (used[g]) slotOfGroup[g] = slots++;
        for (size_t i = 0; i < blocks; ++i) groupOf[i] = slotOfGroup[groupOf[i]];
    }
    // Tables only for the groups the image uses; the others are read and checked all the same.
    std::vector<std::array<size_t, 5>> starts;
    std::vector<std::array<uint8_t, 5>> rootBits;
    std::vector<CodeEntry> unused;
    for (size_t g = 0; g < groupCount; ++g) {
        std::array<size_t, 5> start{};
        std::array<uint8_t, 5> root{};
        unused.clear();
        // Unused groups go into a scratch vector, cleared before each group, so the reader still
        // moves past their bits.
        if (!ReadGroup(bits, codes.cacheBits, used[g] ? codes.tables : unused, start, root)) return false;
        if (used[g]) starts.push_back(start), rootBits.push_back(root);
    }
    codes.groups.resize(starts.size());
    for (size_t g = 0; g < starts.size(); ++g)
        for (size_t i = 0; i < kCodesPerGroup; ++i) {
            PrefixCode &code = codes.groups[g].codes[i];
            // Pointers are set only now, after every append to tables, since growth could have
            // moved the storage.
            code.table = codes.tables.data() + starts[g][i];
            code.rootBits = rootBits[g][i];
            code.rootMask = (1u << code.rootBits) - 1;
        }
    // Fails if any read ran past the end of the data.
    return !bits.Overrun();
}

} // namespace pictora::lossless
