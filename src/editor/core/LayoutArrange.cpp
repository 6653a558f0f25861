/*
 * Geometry arithmetic on several objects, worked in 64-bit card units with results clamped back
 * into the stored 32-bit fields. EdgesOf turns each corner-and-extent geometry into an ordered
 * rectangle, which BoundsOf, SlotsInFrame and the arranging functions compare. Aligned,
 * Distributed, CentredOn and Moved return new geometries in input order. They move only the
 * top-left corner, through Shifted, so sizes are kept. SelectionSet keeps its slots sorted, unique
 * and positive, which its binary searches rely on.
 */
#include "editor/core/LayoutArrange.h"

#include "document/core/CardFace.h"
#include "document/core/Mapping.h"

#include <algorithm>
#include <numeric>

UnitRect EdgesOf(const ObjectGeometry &g)
{
    // The far edge is summed in 64 bits so that x1 + x2 near the int32 limits does not wrap.
    // RectOfCorners orders the corners, so a negative extent still gives left <= right.
    return RectOfCorners(g.x1, g.y1, int64_t(g.x1) + g.x2, int64_t(g.y1) + g.y2);
}

UnitRect RectOfCorners(int64_t ax, int64_t ay, int64_t bx, int64_t by)
{
    return {std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by)};
}

UnitRect BoundsOf(const std::vector<ObjectGeometry> &geometries)
{
    if (geometries.empty()) return {};
    UnitRect all = EdgesOf(geometries.front());
    // Starting from the first rectangle rather than from zeros keeps the origin out of the bounds.
    // The first rectangle is then folded in once more without effect.
    for (const ObjectGeometry &g : geometries) {
        const UnitRect r = EdgesOf(g);
        all = {std::min(all.left, r.left), std::min(all.top, r.top), std::max(all.right, r.right),
               std::max(all.bottom, r.bottom)};
    }
    return all;
}

bool SelectionSet::Contains(int slot) const { return std::binary_search(slots_.begin(), slots_.end(), slot); }

void SelectionSet::Add(int slot)
{
    // Slots 0 and below are never stored, which is why Toggle reports Contains afterwards rather
    // than true.
    if (slot <= 0) return;
    // Inserting at the lower bound keeps slots_ sorted and skips a slot already present.
    const auto at = std::lower_bound(slots_.begin(), slots_.end(), slot);
    if (at == slots_.end() || *at != slot) slots_.insert(at, slot);
}

void SelectionSet::Remove(int slot)
{
    const auto at = std::lower_bound(slots_.begin(), slots_.end(), slot);
    if (at != slots_.end() && *at == slot) slots_.erase(at);
}

bool SelectionSet::Toggle(int slot)
{
    if (Contains(slot)) {
        Remove(slot);
        return false;
    }
    Add(slot);
    return Contains(slot);
}

void SelectionSet::Assign(std::vector<int> chosen)
{
    std::erase_if(chosen, [](int s) { return s <= 0; });
    std::sort(chosen.begin(), chosen.end());
    chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
    slots_ = std::move(chosen);
}

std::vector<int> SlotsInFrame(const CardFace &face, const UnitRect &frame)
{
    std::vector<int> caught;
    for (auto [slot, o] : face.Objects()) {
        const UnitRect r = EdgesOf({o.x1, o.y1, o.x2, o.y2});
        // The test is wholly inside with inclusive edges: an object touching the frame's edge is
        // caught, and one crossing it is not.
        if (r.left >= frame.left && r.right <= frame.right && r.top >= frame.top && r.bottom <= frame.bottom)
            caught.push_back(slot);
    }
    return caught;
}

namespace {

int32_t Clamped(int64_t v) { return TruncToInt32(static_cast<long double>(v)); }

// g moved by (dx, dy), clamped to the stored range.
ObjectGeometry Shifted(ObjectGeometry g, int64_t dx, int64_t dy)
{
    // Only the corner moves, and the extent stays.
    g.x1 = Clamped(g.x1 + dx);
    g.y1 = Clamped(g.y1 + dy);
    return g;
}

} // namespace

std::vector<ObjectGeometry> Aligned(const std::vector<ObjectGeometry> &geometries, AlignEdge edge,
                                    const UnitRect &reference)
{
    std::vector<ObjectGeometry> out;
    out.reserve(geometries.size());
    for (const ObjectGeometry &g : geometries) {
        const UnitRect r = EdgesOf(g);
        int64_t dx = 0, dy = 0;
        switch (edge) {
        case AlignEdge::Left: dx = reference.left - r.left; break;
        // Centres are halved in integers. A reference of 0..100 has centre 50 and an object at
        // 10..40 has 25, so dx = 25 moves the object to 35..65.
        case AlignEdge::Centre: dx = reference.CentreX() - r.CentreX(); break;
        case AlignEdge::Right: dx = reference.right - r.right; break;
        case AlignEdge::Top: dy = reference.top - r.top; break;
        case AlignEdge::Middle: dy = reference.CentreY() - r.CentreY(); break;
        case AlignEdge::Bottom: dy = reference.bottom - r.bottom; break;
        }
        out.push_back(Shifted(g, dx, dy));
    }
    return out;
}

std::vector<ObjectGeometry> Distributed(const std::vector<ObjectGeometry> &geometries, bool horizontal)
{
    std::vector<ObjectGeometry> out = geometries;
    const size_t n = geometries.size();
    if (n < 3) return out;
    auto nearEdge = [&](size_t i) { const UnitRect r = EdgesOf(geometries[i]); return horizontal ? r.left : r.top; };
    auto extent = [&](size_t i) {
        const UnitRect r = EdgesOf(geometries[i]);
        return horizontal ? r.right - r.left : r.bottom - r.top;
    };
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), size_t(0));
    // The sort is stable, so objects with the same near edge keep their input order.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return nearEdge(a) < nearEdge(b); });
    const size_t first = order.front();
    const size_t last = order.back();
    // The span runs from the first object's near edge to the last one's far edge. The free space
    // is the span minus all extents and is negative when objects overlap.
    const int64_t span = nearEdge(last) + extent(last) - nearEdge(first);
    int64_t used = 0;
    for (size_t i = 0; i < n; ++i) used += extent(i);
    const int64_t gaps = int64_t(n) - 1;
    const int64_t freeSpace = span - used;
    // The k-th gap ends at k / (n - 1) of the free space: the remainder spreads over the gaps.
    int64_t objectsBefore = extent(first);
    for (size_t k = 1; k + 1 < n; ++k) {
        const size_t i = order[k];
        // Take objects across at 0 (width 10), 20 (width 10) and 100 (width 20). The span is 120,
        // used is 40 and free is 80, so the middle target is 0 + 10 + 80 * 1 / 2 = 50, a shift of
        // 30. With a free space of 81, the first gap gets 40 and the last gets 41.
        const int64_t target = nearEdge(first) + objectsBefore + freeSpace * int64_t(k) / gaps;
        const int64_t shift = target - nearEdge(i);
        out[i] = horizontal ? Shifted(geometries[i], shift, 0) : Shifted(geometries[i], 0, shift);
        objectsBefore += extent(i);
    }
    return out;
}

std::vector<ObjectGeometry> CentredOn(const std::vector<ObjectGeometry> &geometries, const UnitRect &card)
{
    const UnitRect all = BoundsOf(geometries);
    // The offset is the card centre minus the bounds centre, clamped to int32 before Moved applies
    // it to every geometry.
    return Moved(geometries, Clamped(card.CentreX() - all.CentreX()), Clamped(card.CentreY() - all.CentreY()));
}

std::vector<ObjectGeometry> Moved(const std::vector<ObjectGeometry> &geometries, int32_t dx, int32_t dy)
{
    std::vector<ObjectGeometry> out;
    out.reserve(geometries.size());
    for (const ObjectGeometry &g : geometries) out.push_back(Shifted(g, dx, dy));
    return out;
}

// Both steps go through MmToUnits, so a nudge follows the card-unit scale and not screen pixels.
int32_t NudgeStep(bool fine) { return fine ? MmToUnits(0.1) : MmToUnits(1); }
