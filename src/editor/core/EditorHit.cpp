/*
 * Maps objects from card units to surface pixels and decides what a press on the surface grabs.
 * ScreenBox gives the box that GrabAt searches through HandleCentre and HitRect. The mode and
 * offsets it returns are what DragIt and CursorForDragMode take. TopmostObjectAt finds the
 * frontmost object under a point.
 */
#include "editor/core/EditorHit.h"

#include "document/core/CardDocument.h"
#include "document/core/Mapping.h"

bool HitRect(int px, int py, int left, int top, int right, int bottom)
{
    return left <= px && px <= right && top <= py && py <= bottom;
}

PixelBox ScreenBox(const CardDocument &doc, const Tobs &object)
{
    return {UnitsToScreen(object.x1, doc.Zoom, doc.ScreenDiv), UnitsToScreen(object.y1, doc.Zoom, doc.ScreenDiv),
            UnitsToScreen(object.x2, doc.Zoom, doc.ScreenDiv), UnitsToScreen(object.y2, doc.Zoom, doc.ScreenDiv)};
}

QPoint HandleCentre(const PixelBox &b, int mode)
{
    switch (mode) {
    case DragTopLeft: return {b.X, b.Y};
    case DragTopRight: return {b.X + b.W, b.Y};
    case DragBottomLeft: return {b.X, b.Y + b.H};
    case DragBottomRight: return {b.X + b.W, b.Y + b.H};
    case DragTop: return {b.X + b.W / 2, b.Y};
    case DragBottom: return {b.X + b.W / 2, b.Y + b.H};
    case DragLeft: return {b.X, b.Y + b.H / 2};
    case DragRight: return {b.X + b.W, b.Y + b.H / 2};
    // Any mode outside 1..8 falls back to the top-left corner.
    default: return {b.X, b.Y};
    }
}

DragGrab GrabAt(const PixelBox &b, int px, int py)
{
    // Handles are tried in order 1..8. Where a corner's 7-pixel box overlaps an edge middle's on a
    // small object, the corner wins.
    for (int mode = DragTopLeft; mode <= DragRight; ++mode) {
        const QPoint c = HandleCentre(b, mode);
        if (!HitRect(px, py, c.x() - kHandleReach, c.y() - kHandleReach, c.x() + kHandleReach, c.y() + kHandleReach))
            continue;
        // Edge middles grab only across their edge.
        const bool grabsX = mode != DragTop && mode != DragBottom;
        const bool grabsY = mode != DragLeft && mode != DragRight;
        // The offset along an edge middle is 0, since DragIt uses only the coordinate across that
        // edge.
        return {mode, grabsX ? px - c.x() : 0, grabsY ? py - c.y() : 0};
    }
    // The body offset is measured from the top-left corner. DragIt sets that corner to the pointer
    // minus the offset, so the object moves without jumping.
    if (HitRect(px, py, b.X, b.Y, b.X + b.W, b.Y + b.H)) return {DragBody, px - b.X, py - b.Y};
    return {};
}

int CursorForDragMode(int32_t mode)
{
    if (mode >= DragTopLeft && mode <= DragRight) return mode;
    return mode == DragBody ? CursorGrab : CursorArrow;
}

int TopmostObjectAt(const CardDocument &doc, int px, int py)
{
    // Objects come frontmost first, so the first box hit is the top one.
    for (auto [slot, o] : doc.Face().ObjectsFrontFirst()) {
        const PixelBox b = ScreenBox(doc, o);
        if (HitRect(px, py, b.X, b.Y, b.X + b.W, b.Y + b.H)) return slot;
    }
    return 0;
}
