// Quarter turns of pictures into a new picture, working on rows and bytes directly rather than
// pixel by pixel through the library.
#include "render/core/Pictures.h"

#include "render/core/DibView.h"
#include "render/core/TurnRows.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include <sys/mman.h>

namespace {

// Tiles keep both the rows read and the rows written in the cache during a quarter turn.
constexpr int kTileRows = 32;
constexpr int kTileCols = 64;

struct Target {
    uint8_t *bits;
    int stride;
    uint8_t *Row(int y) const { return bits + std::ptrdiff_t(y) * stride; }
};

// One pixel of B bytes. A three-byte pixel moves as four bytes when `wide`: the extra byte
// lands on the next pixel of the destination row, which is written afterwards.
template <int B, bool Wide>
inline void MovePixel(uint8_t *out, const uint8_t *in)
{
    if constexpr (B == 3 && Wide) {
        uint32_t v;
        std::memcpy(&v, in, 4);
        std::memcpy(out, &v, 4);
    } else {
        std::memcpy(out, in, B);
    }
}

// Source rows [from, to) of column x, walked downwards (left turn) or upwards (right turn),
// into destination row `out`. Either way the destination columns ascend: row y goes to
// column y (left) or ph - 1 - y (right).
template <int B, bool Wide>
inline void MoveColumn(const DibView &src, uint8_t *out, int x, int from, int to, bool right)
{
    if (from >= to) return;
    if (right) {
        const uint8_t *in = src.Row(to - 1) + std::ptrdiff_t(x) * B;
        uint8_t *o = out + std::ptrdiff_t(src.height - to) * B;
        for (int y = to - 1; y >= from; --y, in -= src.stride, o += B) MovePixel<B, Wide>(o, in);
    } else {
        const uint8_t *in = src.Row(from) + std::ptrdiff_t(x) * B;
        uint8_t *o = out + std::ptrdiff_t(from) * B;
        for (int y = from; y < to; ++y, in += src.stride, o += B) MovePixel<B, Wide>(o, in);
    }
}

// Quarter turn of whole-byte pixels (B bytes each), tile by tile, so that both the source rows
// read and the destination rows written stay in the cache. Every destination row is written
// from its start to its end: a left turn takes the source tiles from the top down, a right
// turn from the bottom up, and each tile walks its rows the same way. So a four-byte move
// only ever spills into the next column, which is written right after; only the picture's
// last destination column moves narrowly. The progress bar counts the source rows done.
template <int B>
void QuarterBytes(const DibView &src, const Target &dst, bool right)
{
    const int pw = src.width;
    const int ph = src.height;
    const int tiles = (ph + kTileRows - 1) / kTileRows;
    const int lastColumnRow = right ? 0 : ph - 1; // the source row landing in the last column
    int done = 0;
    for (int k = 0; k < tiles; ++k) {
        const int tile = right ? tiles - 1 - k : k;
        const int y0 = tile * kTileRows;
        const int y1 = std::min(ph, y0 + kTileRows);
        ReportRows(done, done + (y1 - y0), ph);
        done += y1 - y0;
        const bool narrowRow = lastColumnRow >= y0 && lastColumnRow < y1;
        for (int x0 = 0; x0 < pw; x0 += kTileCols) {
            const int x1 = std::min(pw, x0 + kTileCols);
            for (int x = x0; x < x1; ++x) {
                // Source column x becomes destination row x (right) or pw - 1 - x (left).
                uint8_t *out = dst.Row(right ? x : pw - 1 - x);
                // Reading four bytes of the last source column could leave the pixels.
                if (B != 3 || x + 1 == pw) {
                    MoveColumn<B, false>(src, out, x, y0, y1, right);
                } else if (!narrowRow) {
                    MoveColumn<B, true>(src, out, x, y0, y1, right);
                } else if (right) { // row 0 comes last
                    MoveColumn<B, true>(src, out, x, 1, y1, true);
                    MoveColumn<B, false>(src, out, x, 0, 1, true);
                } else {
                    MoveColumn<B, true>(src, out, x, y0, ph - 1, false);
                    MoveColumn<B, false>(src, out, x, ph - 1, ph, false);
                }
            }
        }
    }
}

// Pictures of 1 and 4 bits per pixel, pixel by pixel on the rows.
void TurnIndexed(const DibView &src, const Target &dst, bool right)
{
    const int pw = src.width;
    const int ph = src.height;
    const int bpp = src.bpp;
    for (int y = 0; y < ph; ++y) {
        ReportRows(y, y + 1, ph);
        const uint8_t *in = src.Row(y);
        for (int x = 0; x < pw; ++x) {
            const uint32_t v = GetIndex(in, x, bpp);
            if (right)
                SetIndex(dst.Row(x), ph - 1 - y, bpp, v);
            else
                SetIndex(dst.Row(pw - 1 - x), y, bpp, v);
        }
    }
}

// Asks the system to back a big new picture with large pages before its first write: a
// photo of 70 MB otherwise takes some eighteen thousand page faults.
void PreferLargePages(uint8_t *bits, size_t bytes)
{
#ifdef MADV_HUGEPAGE
    constexpr uintptr_t kLarge = uintptr_t(2) << 20;
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(bits) + kLarge - 1) & ~(kLarge - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(bits) + bytes) & ~(kLarge - 1);
    if (end > begin) madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)bits;
    (void)bytes;
#endif
}

void Copy(const DibView &src, const Target &dst, bool right)
{
    switch (src.bpp) {
    case 8: QuarterBytes<1>(src, dst, right); break;
    case 24: QuarterBytes<3>(src, dst, right); break;
    case 32: QuarterBytes<4>(src, dst, right); break;
    default: TurnIndexed(src, dst, right); break;
    }
}

void QuarterTurn(DibRecord &rec, bool right)
{
    const DibView view = DibView::Of(rec);
    if (!view.Valid()) return;
    const bool indexed = view.bpp <= 8;
    DibRecord turned{};
    ReportProgress(0);
    if (!newdib(&turned, view.height, view.width, view.bpp, indexed ? rec.Info : nullptr,
                indexed ? (1 << view.bpp) : 0)
        || !turned.Bits) {
        // No memory for the turned picture: the record keeps the picture it has.
        if (turned.Info) deldib(&turned);
        ReportProgress(0);
        return;
    }
    PreferLargePages(turned.Bits, size_t(turned.Stride) * size_t(view.width));
    Copy(view, Target{turned.Bits, turned.Stride}, right);
    ReportProgress(0);
    deldib(&rec);
    rec = turned;
}

} // namespace

void RotLeft(DibRecord &rec) { QuarterTurn(rec, false); }
void RotRight(DibRecord &rec) { QuarterTurn(rec, true); }
