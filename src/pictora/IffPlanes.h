// Converting between interleaved bit-planes (leftmost pixel in the top bit) and chunky bytes,
// eight pixels at a time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace pictora {

namespace iffplanes {
// Byte k of kSpread[b] is bit 7 - k of b.
constexpr std::array<uint64_t, 256> MakeSpread()
{
    std::array<uint64_t, 256> t{};
    for (int b = 0; b < 256; ++b)
        for (int k = 0; k < 8; ++k)
            if ((b >> (7 - k)) & 1) t[size_t(b)] |= uint64_t(1) << (8 * k);
    return t;
}
inline constexpr std::array<uint64_t, 256> kSpread = MakeSpread();
} // namespace iffplanes

// Up to eight planes (planes[i] = first byte of plane i) into one chunky byte per pixel, plane
// i giving bit i. out must have room for bytesPerPlane * 8 bytes.
inline void PlanesToChunky(const uint8_t *const *planes, int count, size_t bytesPerPlane, uint8_t *out)
{
    for (size_t j = 0; j < bytesPerPlane; ++j, out += 8) {
        uint64_t acc = 0;
        for (int i = 0; i < count; ++i) acc |= iffplanes::kSpread[planes[i][j]] << i;
        for (int k = 0; k < 8; ++k) out[k] = uint8_t(acc >> (8 * k));
    }
}

// Bit `bit` of each chunky byte into one plane. in must hold bytesPerPlane * 8 bytes.
inline void ChunkyToPlane(const uint8_t *in, int bit, size_t bytesPerPlane, uint8_t *plane)
{
    for (size_t j = 0; j < bytesPerPlane; ++j, in += 8) {
        uint64_t v = 0;
        for (int k = 0; k < 8; ++k) v |= uint64_t(in[k]) << (8 * k);
        // Gathers bit 0 of each byte, byte k landing in bit 7 - k of the top byte.
        plane[j] = uint8_t((((v >> bit) & 0x0101010101010101u) * 0x8040201008040201u) >> 56);
    }
}

} // namespace pictora
