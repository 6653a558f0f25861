// Half turns in place: row y and row ph - 1 - y trade places, each reversed. No second
// picture is needed, so a half turn never fails for want of memory.
#include "picture/Pictures.h"

#include "picture/DibView.h"
#include "picture/TurnRows.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// out[x] = in[pw - 1 - x] for pixels of B bytes. Three-byte pixels move as four bytes where
// the extra byte read stays inside the row and the extra byte written is overwritten next.
template <int B>
void Reversed(uint8_t *out, const uint8_t *in, int pw)
{
    const uint8_t *from = in + std::ptrdiff_t(pw - 1) * B;
    int x = 0;
    if constexpr (B == 3) {
        // Pixel 0 reads the row's last pixel, which has no byte after it.
        if (pw > 1) {
            std::memcpy(out, from, 3);
            ++x;
            from -= 3;
            for (; x < pw - 1; ++x, from -= 3) {
                uint32_t v;
                std::memcpy(&v, from, 4);
                std::memcpy(out + std::ptrdiff_t(x) * 3, &v, 4);
            }
        }
    }
    for (; x < pw; ++x, from -= B) std::memcpy(out + std::ptrdiff_t(x) * B, from, B);
}

template <int B>
void HalfTurnBytes(uint8_t *bits, int stride, int pw, int ph)
{
    std::vector<uint8_t> keep(size_t(pw) * B);
    auto row = [&](int y) { return bits + std::ptrdiff_t(y) * stride; };
    for (int y = 0; y < ph / 2; ++y) {
        ReportRows(2 * y, 2 * y + 2, ph);
        uint8_t *top = row(y);
        uint8_t *bottom = row(ph - 1 - y);
        std::memcpy(keep.data(), top, keep.size());
        Reversed<B>(top, bottom, pw);
        Reversed<B>(bottom, keep.data(), pw);
    }
    if (ph % 2) {
        ReportRows(ph - 1, ph, ph);
        uint8_t *middle = row(ph / 2);
        std::memcpy(keep.data(), middle, keep.size());
        Reversed<B>(middle, keep.data(), pw);
    }
}

// 1 and 4 bits per pixel: pixel (x, y) trades places with (pw - 1 - x, ph - 1 - y).
void HalfTurnIndexed(uint8_t *bits, int stride, int pw, int ph, int bpp)
{
    auto row = [&](int y) { return bits + std::ptrdiff_t(y) * stride; };
    for (int y = 0; y < (ph + 1) / 2; ++y) {
        const int mirror = ph - 1 - y;
        ReportRows(2 * y, std::min(ph, 2 * y + 2), ph);
        uint8_t *a = row(y);
        uint8_t *b = row(mirror);
        const int count = y == mirror ? pw / 2 : pw;
        for (int x = 0; x < count; ++x) {
            const uint32_t v = GetIndex(a, x, bpp);
            SetIndex(a, x, bpp, GetIndex(b, pw - 1 - x, bpp));
            SetIndex(b, pw - 1 - x, bpp, v);
        }
    }
}

} // namespace

void Rot180(DibRecord &rec)
{
    const DibView view = DibView::Of(rec);
    if (!view.Valid()) return;
    ReportProgress(0);
    switch (view.bpp) {
    case 8: HalfTurnBytes<1>(rec.Bits, view.stride, view.width, view.height); break;
    case 24: HalfTurnBytes<3>(rec.Bits, view.stride, view.width, view.height); break;
    case 32: HalfTurnBytes<4>(rec.Bits, view.stride, view.width, view.height); break;
    default: HalfTurnIndexed(rec.Bits, view.stride, view.width, view.height, view.bpp); break;
    }
    ReportProgress(0);
}
