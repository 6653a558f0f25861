// The grid of view cells that opaque paint drawn later will cover.
#include "render/core/CoveredCells.h"

#include <algorithm>

namespace {

// Bits first..last (within one word, 0..63) set.
uint64_t Span(int first, int last)
{
    // Shifting 1 by 64 would be undefined, so a span reaching bit 63 takes the full word. For
    // first 2 and last 4, upper is 0b11111 and the mask clears bits 0..1, which gives 0b11100.
    const uint64_t upper = last >= 63 ? ~uint64_t(0) : (uint64_t(1) << (last + 1)) - 1;
    return upper & ~((uint64_t(1) << first) - 1);
}

// The first cell at or after pixel offset `from` (ceiling) and the last cell ending at or before
// `to` inclusive (floor), for cells of `size` pixels starting at offset 0.
int FirstWholeCell(int64_t from, int size) { return int(from <= 0 ? 0 : (from + size - 1) / size); }
// For cells of 4 pixels, a `to` of 7 gives 8 / 4 - 1 = 1, the cell for pixels 4..7. A `to` of 6
// gives 0, because cell 1 is not wholly inside. A negative `to` gives -1, so no cell is marked.
int LastWholeCell(int64_t to, int size) { return int(to < 0 ? -1 : (to + 1) / size - 1); }

} // namespace

CoveredCells::CoveredCells(const QRect &view) : view_(view)
{
    if (view.isEmpty()) return;
    // Counts are rounded up, so the last column or row may reach past the view. Cover marks such
    // an edge cell only when `solid` reaches all 4 of its pixels.
    columns_ = (view.width() + kCell - 1) / kCell;
    rows_ = (view.height() + kCell - 1) / kCell;
    words_ = (columns_ + 63) / 64;
    bits_.assign(size_t(rows_) * size_t(words_), 0);
}

void CoveredCells::SetColumns(int row, int first, int last)
{
    uint64_t *words = bits_.data() + size_t(row) * size_t(words_);
    // A run can cross word boundaries. For columns 60..70, word 0 gets bits 60..63 and word 1 gets
    // bits 0..6.
    for (int w = first / 64; w <= last / 64; ++w)
        words[w] |= Span(std::max(first, w * 64) - w * 64, std::min(last, w * 64 + 63) - w * 64);
}

bool CoveredCells::AllColumns(int row, int first, int last) const
{
    const uint64_t *words = bits_.data() + size_t(row) * size_t(words_);
    for (int w = first / 64; w <= last / 64; ++w) {
        const uint64_t span = Span(std::max(first, w * 64) - w * 64, std::min(last, w * 64 + 63) - w * 64);
        if ((words[w] & span) != span) return false;
    }
    return true;
}

void CoveredCells::Cover(const QRect &solid)
{
    // An empty view leaves rows_ at 0 and bits_ empty, so nothing can be marked.
    if (rows_ == 0 || solid.isEmpty()) return;
    const int64_t left = int64_t(solid.left()) - view_.left();
    const int64_t top = int64_t(solid.top()) - view_.top();
    const int64_t right = int64_t(solid.right()) - view_.left();
    const int64_t bottom = int64_t(solid.bottom()) - view_.top();
    const int c0 = FirstWholeCell(left, kCell);
    const int c1 = std::min(LastWholeCell(right, kCell), columns_ - 1);
    const int r0 = FirstWholeCell(top, kCell);
    const int r1 = std::min(LastWholeCell(bottom, kCell), rows_ - 1);
    // A solid narrower than a whole cell gives c0 > c1 and marks nothing. A solid starting past
    // the last row or column gives an empty range for the same reason.
    for (int r = r0; r <= r1 && c0 <= c1; ++r) SetColumns(r, c0, c1);
}

bool CoveredCells::Hides(const QRect &area) const
{
    // After the clip, offsets are non-negative and division floors. Every cell the area touches,
    // even partly, must therefore be covered.
    const QRect shown = area & view_;
    if (shown.isEmpty()) return true;
    const int c0 = (shown.left() - view_.left()) / kCell;
    const int c1 = (shown.right() - view_.left()) / kCell;
    const int r0 = (shown.top() - view_.top()) / kCell;
    const int r1 = (shown.bottom() - view_.top()) / kCell;
    for (int r = r0; r <= r1; ++r)
        if (!AllColumns(r, c0, c1)) return false;
    return true;
}
