/*
 * Turns pointer positions into object geometry and scroll positions for the editor's mouse tools.
 * ViewScale converts surface pixels to card units at screenDiv / zoom units per pixel. DragIt uses
 * it to apply a handle or body drag, taking the mode and grab offsets that GrabAt yields, and
 * KeepSquare squares a resized geometry. The hand and the magnifier work only on scroll positions
 * and screenDiv, and RecentredScroll brings the pressed point to the viewport's middle after a
 * zoom step. Every scroll position returned here passes ClampScroll.
 */
#include "editor/core/EditorDrag.h"

#include "editor/core/EditorHit.h"
#include "document/core/Mapping.h"

#include <algorithm>
#include <utility>

int32_t ViewScale::ToUnits(double p) const
{
    // A zoom of 0 gives unit 0 instead of dividing by zero. At zoom 1 and screenDiv 208, pixel 10
    // gives 2080 units.
    if (zoom == 0) return 0;
    return TruncToInt32(static_cast<long double>(p) / zoom * screenDiv);
}

int32_t ViewScale::LastUnit(int pixels) const
{
    // The -1 keeps an edge on the surface's last pixel: 500 pixels at zoom 1 and screenDiv 208
    // give 103999, one unit short of the surface's far end.
    if (zoom == 0) return 0;
    return TruncToInt32(static_cast<long double>(pixels) / zoom * screenDiv - 1);
}

namespace {

int32_t MirroredAcross(int32_t mode)
{
    switch (mode) {
    case DragTopLeft: return DragTopRight;
    case DragTopRight: return DragTopLeft;
    case DragBottomLeft: return DragBottomRight;
    case DragBottomRight: return DragBottomLeft;
    case DragLeft: return DragRight;
    case DragRight: return DragLeft;
    default: return mode;
    }
}

int32_t MirroredDown(int32_t mode)
{
    switch (mode) {
    case DragTopLeft: return DragBottomLeft;
    case DragBottomLeft: return DragTopLeft;
    case DragTopRight: return DragBottomRight;
    case DragBottomRight: return DragTopRight;
    case DragTop: return DragBottom;
    case DragBottom: return DragTop;
    default: return mode;
    }
}

} // namespace

void DragIt(ObjectGeometry &g, int32_t &dragMode, int px, int py, int dragX, int dragY, const ViewScale &view,
            QSize surface)
{
    // The pointer minus the grab offset, so mx, my is where the grabbed edge or corner should be,
    // or the top-left corner for the body.
    const int32_t mx = view.ToUnits(double(px) - dragX);
    const int32_t my = view.ToUnits(double(py) - dragY);
    // Sums in 64 bits: a far drag must not wrap around.
    int64_t x1 = g.x1, y1 = g.y1, x2 = g.x2, y2 = g.y2;
    // Each resize keeps the opposite edge fixed by moving x1 and adjusting x2 by the same amount.
    // With x1 = 100, x2 = 50 and the left edge dragged to mx = 120, x2 becomes 30 and the right
    // edge stays at 150.
    switch (dragMode) {
    case DragTopLeft: x2 += x1 - mx; y2 += y1 - my; x1 = mx; y1 = my; break;
    case DragTopRight: x2 = mx - x1; y2 += y1 - my; y1 = my; break;
    case DragBottomLeft: x2 += x1 - mx; x1 = mx; y2 = my - y1; break;
    case DragBottomRight: x2 = mx - x1; y2 = my - y1; break;
    case DragTop: y2 += y1 - my; y1 = my; break;
    case DragBottom: y2 = my - y1; break;
    case DragLeft: x2 += x1 - mx; x1 = mx; break;
    case DragRight: x2 = mx - x1; break;
    case DragBody: x1 = mx; y1 = my; break;
    default: return;
    }
    // Dragged past the opposite edge, the extent turns positive again and the mode swaps to the
    // mirrored handle, so further motion keeps dragging the edge under the pointer. The right
    // handle of x1 = 100 dragged to mx = 80 gives x2 = -20, which becomes 20 with x1 = 80 and mode
    // DragLeft, so the old left edge 100 is now the right edge.
    if (x2 < 0) {
        x2 = -x2;
        x1 -= x2;
        dragMode = MirroredAcross(dragMode);
    }
    if (y2 < 0) {
        y2 = -y2;
        y1 -= y2;
        dragMode = MirroredDown(dragMode);
    }
    // Reachable: the far edge stays right of / below the surface's origin, the near edge on it.
    if (x1 + x2 < 0) x1 = -x2;
    if (y1 + y2 < 0) y1 = -y2;
    // The near edge is capped at the surface's last unit, so an object cannot be dragged off to
    // the right or bottom.
    const int64_t maxX = view.LastUnit(surface.width());
    const int64_t maxY = view.LastUnit(surface.height());
    x1 = std::min(x1, maxX);
    y1 = std::min(y1, maxY);
    g = {TruncToInt32(x1), TruncToInt32(y1), TruncToInt32(x2), TruncToInt32(y2)};
}

// std::clamp needs low <= high, and max(0, range - 1) keeps a range of 0 or less at position 0.
int ClampScroll(int position, int range) { return std::clamp(position, 0, std::max(0, range - 1)); }

QPoint HandScroll(QPoint scroll, QPoint hand, QPoint point, QSize range)
{
    // The content follows the hand: a pointer 10 pixels right of the press scrolls 10 pixels left.
    return {ClampScroll(scroll.x() + hand.x() - point.x(), range.width()),
            ClampScroll(scroll.y() + hand.y() - point.y(), range.height())};
}

// A smaller screenDiv means fewer units per pixel, which zooms in. From 208 the steps in are
// 138.7, 92.4, 61.6 and 41.1, then they stop. The steps out are 312, 468, 702 and 1053, then they
// stop. Each limit is passed by one step.
double ZoomInStep(double screenDiv) { return screenDiv > 50 ? screenDiv / 1.5 : screenDiv; }
double ZoomOutStep(double screenDiv) { return screenDiv < 1000 ? screenDiv * 1.5 : screenDiv; }

QSize SurfaceSize(int32_t cardW, int32_t cardH, const ViewScale &view)
{
    return {UnitsToScreen(cardW, view.zoom, view.screenDiv), UnitsToScreen(cardH, view.zoom, view.screenDiv)};
}

QPoint RecentredScroll(QPoint press, const ViewScale &before, const ViewScale &after, QSize viewport, QSize surface)
{
    // The press is turned into card units at the old scale and back into pixels at the new one.
    // Half the viewport is then subtracted so that point lands in the middle.
    auto toUnits = [&](int p) { return TruncToInt32(static_cast<long double>(p) * before.screenDiv / before.zoom); };
    const int32_t mx = toUnits(press.x());
    const int32_t my = toUnits(press.y());
    const int sx = UnitsToScreen(mx, after.zoom, after.screenDiv) - viewport.width() / 2;
    const int sy = UnitsToScreen(my, after.zoom, after.screenDiv) - viewport.height() / 2;
    return {ClampScroll(sx, surface.width()), ClampScroll(sy, surface.height())};
}

void KeepSquare(ObjectGeometry &g, int32_t dragMode)
{
    if (dragMode < DragTopLeft || dragMode > DragRight) return; // a move keeps the size
    // With a TopLeft drag of x1 = 10, x2 = 30 and y2 = 50, the side is 50 and x1 becomes -10. The
    // right edge stays at 40 and the bottom edge stays where it was.
    const int32_t side = std::max(g.x2, g.y2);
    // The left (top) edge moves only when the drag holds it; otherwise the right (bottom) one.
    const bool movesLeft = dragMode == DragTopLeft || dragMode == DragBottomLeft || dragMode == DragLeft;
    const bool movesTop = dragMode == DragTopLeft || dragMode == DragTopRight || dragMode == DragTop;
    if (movesLeft) g.x1 += g.x2 - side;
    if (movesTop) g.y1 += g.y2 - side;
    g.x2 = side;
    g.y2 = side;
}
