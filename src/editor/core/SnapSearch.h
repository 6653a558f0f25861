// Snapping while dragging: the lines an object may snap to (card edges and centre lines, guide
// lines, the edges and centres of the other objects, kept sorted for a quick search) and the
// grid, and the search for the nearest line within a tolerance. Card units throughout.
#pragma once

#include "editor/core/EditorDrag.h"
#include "editor/core/LayoutArrange.h"

#include <cstdint>
#include <optional>
#include <vector>

// What snapping looks at, as switched in the menu; all off until the user switches it on, so a
// drag goes exactly where the pointer takes it.
struct SnapOptions {
    bool grid = false;
    bool card = false;
    bool objects = false;
    double gridMm = 5.0; // the grid's spacing
};

// The lines of one drag, made once when it starts (the objects do not change meanwhile).
class SnapTargets {
public:
    // Vertical lines (x positions) and horizontal lines (y positions).
    void AddX(int64_t x) { xs_.push_back(x); }
    void AddY(int64_t y) { ys_.push_back(y); }
    // Both edges and the centre line of the rectangle, each way.
    void AddRect(const UnitRect &r);
    // Sorts the lines; call once after adding and before searching.
    void Finish();
    const std::vector<int64_t> &Xs() const { return xs_; }
    const std::vector<int64_t> &Ys() const { return ys_; }

private:
    std::vector<int64_t> xs_;
    std::vector<int64_t> ys_;
};

// The grid: lines every spacing units from the origin (the card's top-left corner).
struct SnapGrid {
    int64_t spacing = 0; // 0: none
    int64_t originX = 0;
    int64_t originY = 0;
};

// A snap on one axis: the moving edge goes by offset and then lies on line.
struct AxisSnap {
    int64_t offset = 0;
    int64_t line = 0;
};

// The nearest line (of lines, sorted, or of the grid) to any of the candidate positions,
// within tolerance (inclusive); the smallest distance wins, ties go to the earlier candidate.
std::optional<AxisSnap> NearestLine(const std::vector<int64_t> &lines, int64_t gridSpacing, int64_t gridOrigin,
                                    const std::vector<int64_t> &candidates, int64_t tolerance);

// Which edges of the box follow the pointer: the body drag moves all (left, centre and right
// are candidates), a handle only the edges it grabbed.
struct SnapResult {
    ObjectGeometry geometry;
    std::optional<int64_t> lineX; // the vertical guide line that holds, if any
    std::optional<int64_t> lineY;
};
SnapResult SnapGeometry(const ObjectGeometry &g, int32_t dragMode, const SnapTargets &targets, const SnapGrid &grid,
                        int64_t tolerance);
