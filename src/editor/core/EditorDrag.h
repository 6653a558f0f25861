// Drag arithmetic of the editor's mouse tools: moving and resizing the selected object (with
// mirroring past the opposite edge and the rule that keeps it reachable), scrolling with the
// hand, and the magnifier's zoom steps with the recentring on the pressed point.
#pragma once

#include <QPoint>
#include <QSize>

#include <cstdint>

// The stored geometry of an object in card units: top-left corner, width, height.
struct ObjectGeometry {
    int32_t x1 = 0;
    int32_t y1 = 0;
    int32_t x2 = 0;
    int32_t y2 = 0;
    bool operator==(const ObjectGeometry &) const = default;
};

// The screen mapping the editor works in: card units per pixel = screenDiv / zoom.
struct ViewScale {
    double zoom = 1.0;
    double screenDiv = 208;
    // Pixel p to card units, truncated.
    int32_t ToUnits(double p) const;
    // The last card unit a left or top edge may take on a surface of the given pixel length.
    int32_t LastUnit(int pixels) const;
};

// Applies a drag to pointer (px, py): dragX/dragY are the grab offsets, surface the surface's
// size in pixels. dragMode may change when the object is mirrored (1<->2, 3<->4, 7<->8 across,
// 1<->3, 2<->4, 5<->6 down).
void DragIt(ObjectGeometry &g, int32_t &dragMode, int px, int py, int dragX, int dragY, const ViewScale &view,
            QSize surface);

// Makes a resized object square (a QR code): the side is the larger of width and height, and
// the edges the drag mode does not move stay where they are.
void KeepSquare(ObjectGeometry &g, int32_t dragMode);

// Clamps a scroll position to 0 .. range - 1 (range: the scrolled content's length).
int ClampScroll(int position, int range);

// The hand: new scroll positions for a pointer at point after a press at hand.
QPoint HandScroll(QPoint scroll, QPoint hand, QPoint point, QSize range);

// The magnifier's steps: in divides by 1.5 while screenDiv > 50, out multiplies by 1.5 while
// screenDiv < 1000; otherwise the value stays.
double ZoomInStep(double screenDiv);
double ZoomOutStep(double screenDiv);

// The surface size at a zoom for a pasteboard of cardW x cardH card units.
QSize SurfaceSize(int32_t cardW, int32_t cardH, const ViewScale &view);

// Where the view scrolls after a zoom so that the card point under the press comes to the middle
// of a viewport of the given size: press is the surface point at the old scale.
QPoint RecentredScroll(QPoint press, const ViewScale &before, const ViewScale &after, QSize viewport, QSize surface);
