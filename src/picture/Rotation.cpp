// Quarter turns of pictures into a new picture, working on rows and bytes directly rather than
// pixel by pixel through the library: a 70 MB photo turns in a few times the time a plain copy
// of its bytes takes.
#include "picture/Pictures.h"

#include "picture/DibView.h"
#include "picture/TurnRows.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include <vector>

#include <sys/mman.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// A tile of source rows and columns: its source rows and its turned copy fit the first-level
// cache together.
constexpr int kTileRows = 128;
constexpr int kTileCols = 32;

struct Target {
    uint8_t *bits;
    int stride;
    uint8_t *Row(int y) const { return bits + std::ptrdiff_t(y) * stride; }
};

// One pixel of B bytes. A three-byte pixel moves as four bytes when Wide: the extra byte
// lands where the next pixel (or the staging row's spare room) follows.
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

// Source rows [y0, y1) of column x into one staging row, in destination order: a left turn
// puts row y at position y - y0, a right turn at y1 - 1 - y. Positions ascend as written.
template <int B, bool Wide>
inline void StageColumn(const DibView &src, uint8_t *stage, int x, int y0, int y1, bool right)
{
    if (right) {
        // Source rows in ascending order, like the left turn (the memory system follows
        // ascending addresses best); staging positions then descend.
        const uint8_t *in = src.Row(y0) + std::ptrdiff_t(x) * B;
        uint8_t *out = stage + std::ptrdiff_t(y1 - 1 - y0) * B;
        for (int y = y0; y < y1; ++y, in += src.stride, out -= B) {
            if constexpr (B == 3 && Wide && std::endian::native == std::endian::little) {
                // Four bytes ending with this pixel: the spare byte lands on the pixel written
                // next (or the staging row's spare room in front).
                uint32_t v;
                std::memcpy(&v, in, 4);
                v <<= 8;
                std::memcpy(out - 1, &v, 4);
            } else {
                MovePixel<B, false>(out, in);
            }
        }
    } else {
        const uint8_t *in = src.Row(y0) + std::ptrdiff_t(x) * B;
        for (int y = y0; y < y1; ++y, in += src.stride, stage += B) MovePixel<B, Wide>(stage, in);
    }
}

// Writes n bytes to the destination past the caches where it can: the turned picture is
// written once and not read again here, so its lines need not be fetched first.
inline void WriteThrough(uint8_t *out, const uint8_t *from, int n)
{
#if defined(__SSE2__)
    int head = int((16 - (reinterpret_cast<uintptr_t>(out) & 15)) & 15);
    head = std::min(head, n);
    std::memcpy(out, from, size_t(head));
    int k = head;
    for (; k + 16 <= n; k += 16)
        _mm_stream_si128(reinterpret_cast<__m128i *>(out + k), _mm_loadu_si128(reinterpret_cast<const __m128i *>(from + k)));
    std::memcpy(out + k, from + k, size_t(n - k));
#else
    std::memcpy(out, from, size_t(n));
#endif
}

// Quarter turn of whole-byte pixels (B bytes each), tile by tile: a tile of source rows and
// columns is turned into staging rows that stay in the cache, and each staging row then goes
// to its destination row in one run.
template <int B>
void QuarterBytes(const DibView &src, const Target &dst, bool right)
{
    const int pw = src.width;
    const int ph = src.height;
    // Each staging row has spare room after it and, from the row before, in front of it, for
    // the spill of four-byte moves; the first row gets its room in front from kFront.
    constexpr size_t kFront = 16;
    const size_t stageStride = size_t(kTileRows) * B + 16;
    std::vector<uint8_t> stageBuffer(kFront + stageStride * kTileCols);
    uint8_t *const stage = stageBuffer.data() + kFront;
    for (int y0 = 0; y0 < ph; y0 += kTileRows) {
        const int y1 = std::min(ph, y0 + kTileRows);
        ReportRows(y0, y1, ph);
        const int bytes = (y1 - y0) * B;
        // Destination columns of this tile: y0..y1-1 (left) or ph-y1..ph-1-y0 (right).
        const std::ptrdiff_t column = std::ptrdiff_t(right ? ph - y1 : y0) * B;
        for (int x0 = 0; x0 < pw; x0 += kTileCols) {
            const int x1 = std::min(pw, x0 + kTileCols);
            // The next tile's source bytes: one run in each of many rows, too many for the
            // hardware to foresee.
            if (x1 < pw) {
                const int ahead = std::min(pw, x1 + kTileCols) - x1;
                for (int y = y0; y < y1; ++y) {
                    const uint8_t *next = src.Row(y) + std::ptrdiff_t(x1) * B;
                    for (int k = 0; k < ahead * B; k += 64) __builtin_prefetch(next + k);
                }
            }
            for (int x = x0; x < x1; ++x) {
                uint8_t *row = &stage[size_t(x - x0) * stageStride];
                // Reading four bytes of the last source column could leave the pixels.
                if (B == 3 && x + 1 < pw)
                    StageColumn<B, true>(src, row, x, y0, y1, right);
                else
                    StageColumn<B, false>(src, row, x, y0, y1, right);
            }
            // Source column x becomes destination row x (right) or pw - 1 - x (left).
            for (int x = x0; x < x1; ++x)
                WriteThrough(dst.Row(right ? x : pw - 1 - x) + column, &stage[size_t(x - x0) * stageStride], bytes);
        }
    }
#if defined(__SSE2__)
    _mm_sfence(); // the streamed rows are complete before anyone reads the picture
#endif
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

// Has the system supply the new picture's memory in one sweep before the turn streams into
// it (page by page during the turn, each fresh page would first land in the cache).
void TouchPages(uint8_t *bits, size_t bytes)
{
    constexpr size_t kPage = 4096;
    for (size_t at = 0; at < bytes; at += kPage) bits[at] = 0;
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
    TouchPages(turned.Bits, size_t(turned.Stride) * size_t(view.width));
    Copy(view, Target{turned.Bits, turned.Stride}, right);
    ReportProgress(0);
    deldib(&rec);
    rec = turned;
}

} // namespace

void RotLeft(DibRecord &rec) { QuarterTurn(rec, false); }
void RotRight(DibRecord &rec) { QuarterTurn(rec, true); }
