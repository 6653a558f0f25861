// Layout arithmetic for several objects at once: the set of selected slots, which objects a
// selection frame catches, aligning, distributing, centring and nudging geometries. All in
// card units; nothing here touches a widget or the document's history.
#pragma once

#include "editor/core/EditorDrag.h"

#include <cstdint>
#include <vector>

class CardFace;

// A rectangle by its edges in card units; right and bottom are the far edges (x1 + x2).
struct UnitRect {
    int64_t left = 0;
    int64_t top = 0;
    int64_t right = 0;
    int64_t bottom = 0;
    int64_t CentreX() const { return (left + right) / 2; }
    int64_t CentreY() const { return (top + bottom) / 2; }
    bool operator==(const UnitRect &) const = default;
};

// The edges of a geometry (a negative extent counts from the other side).
UnitRect EdgesOf(const ObjectGeometry &g);
// The smallest rectangle around all geometries; empty input gives an empty rectangle.
UnitRect BoundsOf(const std::vector<ObjectGeometry> &geometries);
// The rectangle of two corners in either order.
UnitRect RectOfCorners(int64_t ax, int64_t ay, int64_t bx, int64_t by);

// The selected slots, ascending and without repeats. The editor's single selection (SelObj)
// is one of them whenever there are several.
class SelectionSet {
public:
    const std::vector<int> &Slots() const { return slots_; }
    bool Contains(int slot) const;
    bool Empty() const { return slots_.empty(); }
    size_t Size() const { return slots_.size(); }
    void Clear() { slots_.clear(); }
    void Add(int slot);
    void Remove(int slot);
    // Adds the slot when it is not in the set, removes it when it is; true when it is in now.
    bool Toggle(int slot);
    // Replaces the set (any order, repeats and slots 0 dropped).
    void Assign(std::vector<int> chosen);

private:
    std::vector<int> slots_;
};

// The slots (ascending) of the face's objects lying wholly inside the frame.
std::vector<int> SlotsInFrame(const CardFace &face, const UnitRect &frame);

enum class AlignEdge { Left, Centre, Right, Top, Middle, Bottom };

// The geometries moved so that the given edge or centre line of each lies on that of the
// reference (the bounds of several objects, or the card for one).
std::vector<ObjectGeometry> Aligned(const std::vector<ObjectGeometry> &geometries, AlignEdge edge,
                                    const UnitRect &reference);

// Equal gaps between neighbours across (horizontal) or down: the first and last object (by
// their left or top edge) stay, the others move in between. Fewer than three stay as they are.
// The result keeps the order of the input.
std::vector<ObjectGeometry> Distributed(const std::vector<ObjectGeometry> &geometries, bool horizontal);

// The geometries moved together so that their bounds are centred on the card.
std::vector<ObjectGeometry> CentredOn(const std::vector<ObjectGeometry> &geometries, const UnitRect &card);

// The geometries moved by (dx, dy) card units.
std::vector<ObjectGeometry> Moved(const std::vector<ObjectGeometry> &geometries, int32_t dx, int32_t dy);

// The keys' steps: 1 mm, and 0.1 mm with Shift, in card units.
int32_t NudgeStep(bool fine);
