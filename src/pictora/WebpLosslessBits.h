// The bit reader of the lossless WebP decoder: least significant bit first, reads past the end
// give zeros and are noticed afterwards (Overrun), so the hot loops need no check per read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace pictora::lossless {

class LosslessBits {
public:
    LosslessBits(const uint8_t *data, size_t size) : data_(data), size_(size) { Fill(); }

    // Makes sure at least 56 bits are buffered (zeros once the data has ended).
    void Fill()
    {
        if (count_ >= 56) return;
        if (pos_ + 8 <= size_) {
            uint64_t word = 0;
            for (int i = 7; i >= 0; --i) word = word << 8 | data_[pos_ + size_t(i)];
            value_ |= word << count_;
            const int bytes = (63 - count_) >> 3;
            pos_ += size_t(bytes);
            count_ += bytes * 8;
            return;
        }
        while (count_ <= 56) {
            const uint64_t byte = pos_ < size_ ? data_[pos_] : 0;
            value_ |= byte << count_;
            ++pos_;
            count_ += 8;
        }
    }
    // The next buffered bits, lowest first (call Fill first when fewer than needed may be left).
    uint32_t Peek() const { return uint32_t(value_); }
    void Skip(int n)
    {
        value_ >>= n;
        count_ -= n;
    }
    // Reads n bits (0..24) as an integer, first bit lowest.
    uint32_t Read(int n)
    {
        if (count_ < n) Fill();
        const uint32_t v = uint32_t(value_) & ((uint32_t(1) << n) - 1);
        Skip(n);
        return v;
    }
    // Whether more bits were taken than the data holds.
    bool Overrun() const { return Consumed() > uint64_t(size_) * 8; }
    // Bits not yet taken.
    uint64_t Left() const { return Overrun() ? 0 : uint64_t(size_) * 8 - Consumed(); }

private:
    uint64_t Consumed() const { return uint64_t(pos_) * 8 - uint64_t(count_); }

    const uint8_t *data_;
    size_t size_;
    size_t pos_ = 0;
    uint64_t value_ = 0;
    int count_ = 0;
};

} // namespace pictora::lossless
