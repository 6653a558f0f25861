/*
 * Collects the lines a drag may snap to, one sorted list per axis. For a dragged box, it tests
 * each moving edge against the nearest listed line and the nearest grid line. The box moves by the
 * smallest offset that lies within the tolerance. SnapTargets::Finish must run before any search,
 * because NearestLine binary-searches the lists. SnapGeometry handles x and y independently, picks
 * the candidate edges from the drag mode, and reports the line that held on each axis.
 */
#include "editor/core/SnapSearch.h"

#include "document/core/Mapping.h"
#include "editor/core/EditorHit.h"

#include <algorithm>
#include <cstdlib>

void SnapTargets::AddRect(const UnitRect &r)
{
    xs_.insert(xs_.end(), {r.left, r.CentreX(), r.right});
    ys_.insert(ys_.end(), {r.top, r.CentreY(), r.bottom});
}

void SnapTargets::Finish()
{
    for (std::vector<int64_t> *lines : {&xs_, &ys_}) {
        std::sort(lines->begin(), lines->end());
        // Removes duplicates, such as two objects sharing an edge, after sorting.
        lines->erase(std::unique(lines->begin(), lines->end()), lines->end());
    }
}

namespace {

// The grid line nearest to v (ties to the lower one).
int64_t NearestGridLine(int64_t v, int64_t spacing, int64_t origin)
{
    const int64_t rel = v - origin;
    // Example: rel = -7 and spacing = 5 give -7 / 5 = -1, so below = -5. That is above rel, so
    // below becomes -10 and above becomes -5. The distances are 3 and 2, so the result is origin -
    // 5.
    int64_t below = rel / spacing * spacing;
    if (below > rel) below -= spacing; // division truncates toward zero
    const int64_t above = below + spacing;
    // The <= sends an exact midpoint to the lower line.
    return origin + (rel - below <= above - rel ? below : above);
}

} // namespace

std::optional<AxisSnap> NearestLine(const std::vector<int64_t> &lines, int64_t gridSpacing, int64_t gridOrigin,
                                    const std::vector<int64_t> &candidates, int64_t tolerance)
{
    std::optional<AxisSnap> best;
    auto consider = [&](int64_t candidate, int64_t line) {
        const int64_t distance = std::llabs(line - candidate);
        if (distance > tolerance) return;
        // Distance equals |offset|, and the strict < lets an earlier candidate keep a tie.
        if (!best || distance < std::llabs(best->offset)) best = AxisSnap{line - candidate, line};
    };
    for (const int64_t c : candidates) {
        // lower_bound finds the first line at or after c, so the only lines that can be nearest
        // are that one and the one before it.
        const auto at = std::lower_bound(lines.begin(), lines.end(), c);
        if (at != lines.end()) consider(c, *at);
        if (at != lines.begin()) consider(c, *std::prev(at));
        if (gridSpacing > 0) consider(c, NearestGridLine(c, gridSpacing, gridOrigin));
    }
    return best;
}

namespace {

// Which of the near edge, centre and far edge of an axis follow the drag.
struct MovingEdges {
    bool nearEdge = false;
    bool centre = false;
    bool farEdge = false;
};

MovingEdges AcrossFor(int32_t mode)
{
    switch (mode) {
    case DragBody: return {true, true, true};
    case DragTopLeft: case DragBottomLeft: case DragLeft: return {true, false, false};
    case DragTopRight: case DragBottomRight: case DragRight: return {false, false, true};
    default: return {};
    }
}

MovingEdges DownFor(int32_t mode)
{
    switch (mode) {
    case DragBody: return {true, true, true};
    case DragTopLeft: case DragTopRight: case DragTop: return {true, false, false};
    case DragBottomLeft: case DragBottomRight: case DragBottom: return {false, false, true};
    default: return {};
    }
}

// Snaps one axis: pos and extent are the stored corner and extent (extent >= 0).
std::optional<int64_t> SnapAxis(int32_t &pos, int32_t &extent, MovingEdges edges, const std::vector<int64_t> &lines,
                                int64_t spacing, int64_t origin, int64_t tolerance)
{
    std::vector<int64_t> candidates;
    const int64_t nearEdge = pos, farEdge = int64_t(pos) + extent;
    if (edges.nearEdge) candidates.push_back(nearEdge);
    // Integer division rounds the centre toward zero.
    if (edges.centre) candidates.push_back((nearEdge + farEdge) / 2);
    if (edges.farEdge) candidates.push_back(farEdge);
    // An unknown drag mode moves no edge, so that axis is not snapped.
    if (candidates.empty()) return std::nullopt;
    const std::optional<AxisSnap> snap = NearestLine(lines, spacing, origin, candidates, tolerance);
    if (!snap) return std::nullopt;
    // When the whole box moves, only the corner shifts and the extent is kept.
    if (edges.centre || (edges.nearEdge && edges.farEdge)) {
        pos = TruncToInt32(static_cast<long double>(pos + snap->offset));
    } else if (edges.nearEdge) {
        // The near edge moves, the far edge stays; an edge never snaps past the other one.
        if (snap->offset > extent) return std::nullopt;
        pos = TruncToInt32(static_cast<long double>(pos + snap->offset));
        extent = TruncToInt32(static_cast<long double>(extent - snap->offset));
    } else {
        // A negative result would put the far edge before the near edge.
        if (extent + snap->offset < 0) return std::nullopt;
        extent = TruncToInt32(static_cast<long double>(extent + snap->offset));
    }
    return snap->line;
}

} // namespace

SnapResult SnapGeometry(const ObjectGeometry &g, int32_t dragMode, const SnapTargets &targets, const SnapGrid &grid,
                        int64_t tolerance)
{
    // The result starts as a copy of g, so an axis that does not snap keeps its geometry
    // unchanged.
    SnapResult result{g, std::nullopt, std::nullopt};
    ObjectGeometry &s = result.geometry;
    // x2 and y2 are passed as the extent of their axis.
    result.lineX = SnapAxis(s.x1, s.x2, AcrossFor(dragMode), targets.Xs(), grid.spacing, grid.originX, tolerance);
    result.lineY = SnapAxis(s.y1, s.y2, DownFor(dragMode), targets.Ys(), grid.spacing, grid.originY, tolerance);
    return result;
}
