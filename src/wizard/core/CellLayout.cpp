// Cells of a template layout and image fitting.
#include "wizard/core/CellLayout.h"

#include "document/core/Mapping.h"

int CellMargin(int widthPixels, double brMm, double hoMm)
{
    // The negated tests also send NaN sizes to 0.
    if (!(brMm >= 15) || !(hoMm >= 15)) return 0;
    // For example, 850 pixels over 85 mm gives 5 * 850 / 85 = 50.
    return TruncToInt32(5.0L * widthPixels / static_cast<long double>(brMm));
}

namespace {

// The edge at k thirds of the way from start to end (k = 0..3): start, start + L div 3,
// start + 2 * L div 3, end.
int Third(int start, int end, int k)
{
    // The last edge is end itself, so rounding never leaves a strip at the far side.
    if (k >= 3) return end;
    // Computed in 64 bits so the difference and k * length cannot overflow. With start 10 and end
    // 110, the edges are 10, 43, 76 and 110.
    const int64_t length = int64_t(end) - start;
    return int(start + k * length / 3);
}

} // namespace

CellGrid LayoutCells(const CellEdges &card, int m, const TplGrid &grid)
{
    const CellEdges area{card.left + m, card.top + m, card.right - m, card.bottom - m};
    CellGrid cells{};
    // Neighbouring cells share their edges here; the gap below is what later separates them.
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            cells[size_t(c)][size_t(r)] = CellEdges{Third(area.left, area.right, c), Third(area.top, area.bottom, r),
                                                    Third(area.left, area.right, c + 1),
                                                    Third(area.top, area.bottom, r + 1)};

    for (size_t r = 0; r < 3; ++r) {
        const bool left = grid[0][r] != 0;
        const bool centre = grid[1][r] != 0;
        const bool right = grid[2][r] != 0;
        CellEdges &l = cells[0][r];
        CellEdges &c = cells[1][r];
        CellEdges &rt = cells[2][r];
        // Only these four patterns change the row. Two neighbouring used cells, all three, or none
        // keep their thirds.
        if (left && !centre && !right) {
            l.right = rt.right;
        } else if (!left && centre && !right) {
            c.left = l.left;
            c.right = rt.right;
        } else if (!left && !centre && right) {
            rt.left = l.left;
        } else if (left && !centre && right) {
            // With a centre cell from 43 to 76, mid is 43 + 16 = 59.
            const int mid = c.left + (c.right - c.left) / 2;
            l.right = mid;
            rt.left = mid;
        }
    }

    // Applied after merging, so a merged cell loses the gap only once, at its far edge. For
    // example, m 50 gives 10.
    const int gap = m / 5;
    for (auto &column : cells)
        for (CellEdges &cell : column) {
            cell.right -= gap;
            cell.bottom -= gap;
        }

    if (grid[0][1] == 0 && grid[1][1] == 0 && grid[2][1] == 0) {
        const CellEdges &middle = cells[0][1];
        // The middle row's bottom already lacks the gap, so v lies at the middle of 43..66 = 54.
        // The rows above and below then meet at v with no gap between them.
        const int v = middle.top + (middle.bottom - middle.top) / 2;
        for (size_t c = 0; c < 3; ++c) {
            cells[c][0].bottom = v;
            cells[c][2].top = v;
        }
    }
    return cells;
}

ImagePlace FitImageInCell(const CellEdges &cell, int column, int row, int imageWidth, int imageHeight)
{
    // The zero-size place keeps the cell's corner as its position.
    if (imageWidth <= 0 || imageHeight <= 0) return ImagePlace{cell.left, cell.top, 0, 0};
    // Edges count inclusively, so the cell from 0 to 100 is 101 pixels wide.
    const int64_t cw = int64_t(cell.right) - cell.left + 1;
    const int64_t ch = int64_t(cell.bottom) - cell.top + 1;
    int64_t w = cw;
    // Full width is tried first; integer division truncates. For a 101 x 51 cell, a 200 x 100
    // image gets h 50 and keeps w 101. A 100 x 100 image gets h 101, too high, so it becomes 51 x
    // 51.
    int64_t h = imageHeight * cw / imageWidth;
    if (ch < h) {
        h = ch;
        w = imageWidth * ch / imageHeight;
    }
    int64_t left = cell.left;
    int64_t top = cell.top;
    // Column or row 0 keeps the cell's left or top edge.
    if (column == 1) left += (cw - w) / 2;
    if (column == 2) left += cw - w;
    if (row == 1) top += (ch - h) / 2;
    if (row == 2) top += ch - h;
    return ImagePlace{int(left), int(top), int(w), int(h)};
}
