// Which parts of a view are certain to be painted over: a grid of small cells, each marked once
// an opaque rectangle covers it wholly.
#pragma once

#include <QRect>

#include <cstdint>
#include <vector>

class CoveredCells {
public:
    explicit CoveredCells(const QRect &view);

    // Marks the cells that lie wholly inside `solid` (painter coordinates, as the view).
    void Cover(const QRect &solid);
    // Whether every pixel of `area` within the view lies in a covered cell (true when `area`
    // misses the view).
    bool Hides(const QRect &area) const;

private:
    static constexpr int kCell = 4; // pixels a side
    QRect view_;
    int columns_ = 0;
    int rows_ = 0;
    int words_ = 0; // per row
    std::vector<uint64_t> bits_;

    // Sets or tests the bits of columns first..last in row `row`.
    void SetColumns(int row, int first, int last);
    bool AllColumns(int row, int first, int last) const;
};
