// ByteRun1 packing and unpacking for the IFF reader and writers.
#include "IffByteRun.h"

#include <algorithm>
#include <cstring>

namespace pictora {

// Plain streams are copied as they are. Packed ones keep the unfinished literal or repeat count
// between calls, so a run begun in one row finishes in the next.
bool ByteRun1Reader::Fill(uint8_t *out, size_t n)
{
    if (!packed_) return r_.Bytes(out, n);
    size_t i = 0;
    while (i < n) {
        if (literalLeft_) {
            // Capping k at the bytes left means a literal that the stream cuts short ends in a
            // false return instead of reading past the data.
            const size_t k = std::min({literalLeft_, n - i, r_.Left()});
            if (k == 0) return false;
            std::memcpy(out + i, r_.Here(), k);
            r_.Skip(k);
            i += k;
            literalLeft_ -= k;
        } else if (repeatLeft_) {
            const size_t k = std::min(repeatLeft_, n - i);
            std::memset(out + i, repeatValue_, k);
            i += k;
            repeatLeft_ -= k;
        } else {
            if (r_.Left() == 0) return false;
            const int8_t c = int8_t(r_.U8());
            if (c >= 0) {
                literalLeft_ = size_t(c) + 1;
            } else if (c != -128) {
                if (r_.Left() == 0) return false;
                // For example, c = -3 repeats the next byte 1 - (-3) = 4 times; c = -128 sets no
                // count, so the next loop turn reads a fresh control byte.
                repeatLeft_ = size_t(1 - c);
                repeatValue_ = r_.U8();
            }
        }
    }
    return true;
}

void ByteRun1Reader::EndRow()
{
    // The repeat byte was already consumed, so only unread literal bytes remain to skip.
    r_.Skip(std::min(literalLeft_, r_.Left()));
    literalLeft_ = 0;
    repeatLeft_ = 0;
}

void PackByteRun1(const uint8_t *p, size_t n, std::vector<uint8_t> &out)
{
    size_t i = 0;
    while (i < n) {
        size_t run = 1;
        while (i + run < n && run < 128 && p[i + run] == p[i]) ++run;
        // Two equal bytes become a run only at the row's end; elsewhere they stay inside a
        // literal.
        if (run >= 3 || (run == 2 && i + run == n)) {
            // For example, run 3 gives 254 (-2, repeat 3) and run 128 gives 129 (-127).
            out.push_back(uint8_t(257 - run));
            out.push_back(p[i]);
            i += run;
            continue;
        }
        // Literal bytes up to the next run of three.
        size_t j = i;
        while (j < n && j - i < 128) {
            if (j + 2 < n && p[j] == p[j + 1] && p[j] == p[j + 2]) break;
            ++j;
        }
        if (j == i) j = i + 1;
        // At most 128 bytes are copied, so the control byte stays within 0..127.
        out.push_back(uint8_t(j - i - 1));
        out.insert(out.end(), p + i, p + j);
        i = j;
    }
}

} // namespace pictora
