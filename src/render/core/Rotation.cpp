// Quarter and half turns of pictures, working on rows and bytes directly: big photos turn in
// about the time it takes to copy them.
#include "render/core/Pictures.h"

#include "render/core/DibView.h"
#include "render/core/Progress.h"

#include <algorithm>
#include <cstring>

namespace {

enum class Turn { Left, Right, Half };

// Square tiles keep both the rows read and the rows written in the cache during a quarter turn.
constexpr int kTile = 32;

inline uint32_t GetIndex(const uint8_t *row, int x, int bpp)
{
    if (bpp == 1) return (row[x >> 3] >> (7 - (x & 7))) & 1u;
    return (x & 1) ? (row[x >> 1] & 0x0Fu) : (row[x >> 1] >> 4);
}

inline void SetIndex(uint8_t *row, int x, int bpp, uint32_t v)
{
    if (bpp == 1) {
        const uint8_t mask = uint8_t(0x80 >> (x & 7));
        row[x >> 3] = (v & 1) ? uint8_t(row[x >> 3] | mask) : uint8_t(row[x >> 3] & ~mask);
    } else if (x & 1) {
        row[x >> 1] = uint8_t((row[x >> 1] & 0xF0) | (v & 0x0F));
    } else {
        row[x >> 1] = uint8_t((row[x >> 1] & 0x0F) | ((v & 0x0F) << 4));
    }
}

// Reports the rows first..last-1 of a picture of `rows` rows, as the progress bar counts them.
void ReportRows(int first, int last, int rows)
{
    for (int y = first; y < last; ++y) ReportProgress(rows > 1 ? y * 100 / (rows - 1) : 0);
}

struct Target {
    uint8_t *bits;
    int stride;
    uint8_t *Row(int y) const { return bits + std::ptrdiff_t(y) * stride; }
};

// Quarter turn of whole-byte pixels (B bytes each), tile by tile.
template <int B>
void QuarterBytes(const DibView &src, const Target &dst, bool right)
{
    const int pw = src.width;
    const int ph = src.height;
    for (int y0 = 0; y0 < ph; y0 += kTile) {
        const int y1 = std::min(ph, y0 + kTile);
        ReportRows(y0, y1, ph);
        for (int x0 = 0; x0 < pw; x0 += kTile) {
            const int x1 = std::min(pw, x0 + kTile);
            for (int x = x0; x < x1; ++x) {
                // Source column x becomes destination row x (right) or pw - 1 - x (left).
                uint8_t *out = dst.Row(right ? x : pw - 1 - x);
                const uint8_t *in = src.Row(y0) + std::ptrdiff_t(x) * B;
                if (right) {
                    for (int y = y0; y < y1; ++y, in += src.stride) std::memcpy(out + std::ptrdiff_t(ph - 1 - y) * B, in, B);
                } else {
                    for (int y = y0; y < y1; ++y, in += src.stride) std::memcpy(out + std::ptrdiff_t(y) * B, in, B);
                }
            }
        }
    }
}

// Half turn of whole-byte pixels: each row reversed into its mirrored place.
template <int B>
void HalfBytes(const DibView &src, const Target &dst)
{
    const int pw = src.width;
    const int ph = src.height;
    for (int y = 0; y < ph; ++y) {
        ReportRows(y, y + 1, ph);
        const uint8_t *in = src.Row(y);
        uint8_t *out = dst.Row(ph - 1 - y) + std::ptrdiff_t(pw - 1) * B;
        for (int x = 0; x < pw; ++x, in += B, out -= B) std::memcpy(out, in, B);
    }
}

// Pictures of 1 and 4 bits per pixel, pixel by pixel on the rows.
void TurnIndexed(const DibView &src, const Target &dst, Turn turn)
{
    const int pw = src.width;
    const int ph = src.height;
    const int bpp = src.bpp;
    for (int y = 0; y < ph; ++y) {
        ReportRows(y, y + 1, ph);
        const uint8_t *in = src.Row(y);
        for (int x = 0; x < pw; ++x) {
            const uint32_t v = GetIndex(in, x, bpp);
            switch (turn) {
            case Turn::Left: SetIndex(dst.Row(pw - 1 - x), y, bpp, v); break;
            case Turn::Right: SetIndex(dst.Row(x), ph - 1 - y, bpp, v); break;
            case Turn::Half: SetIndex(dst.Row(ph - 1 - y), pw - 1 - x, bpp, v); break;
            }
        }
    }
}

void Copy(const DibView &src, const Target &dst, Turn turn)
{
    const bool right = turn == Turn::Right;
    switch (src.bpp) {
    case 8: turn == Turn::Half ? HalfBytes<1>(src, dst) : QuarterBytes<1>(src, dst, right); break;
    case 24: turn == Turn::Half ? HalfBytes<3>(src, dst) : QuarterBytes<3>(src, dst, right); break;
    case 32: turn == Turn::Half ? HalfBytes<4>(src, dst) : QuarterBytes<4>(src, dst, right); break;
    default: TurnIndexed(src, dst, turn); break;
    }
}

void TurnPicture(DibRecord &rec, Turn turn)
{
    const DibView view = DibView::Of(rec);
    if (!view.Valid()) return;
    const bool quarter = turn != Turn::Half;
    const bool indexed = view.bpp <= 8;
    DibRecord turned{};
    ReportProgress(0);
    if (!newdib(&turned, quarter ? view.height : view.width, quarter ? view.width : view.height, view.bpp,
                indexed ? rec.Info : nullptr, indexed ? (1 << view.bpp) : 0)
        || !turned.Bits) {
        // No memory for the turned picture: the record keeps the picture it has.
        if (turned.Info) deldib(&turned);
        ReportProgress(0);
        return;
    }
    Copy(view, Target{turned.Bits, turned.Stride}, turn);
    ReportProgress(0);
    deldib(&rec);
    rec = turned;
}

} // namespace

void RotLeft(DibRecord &rec) { TurnPicture(rec, Turn::Left); }
void RotRight(DibRecord &rec) { TurnPicture(rec, Turn::Right); }
void Rot180(DibRecord &rec) { TurnPicture(rec, Turn::Half); }
