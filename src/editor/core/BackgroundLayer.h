// The card's background picture drawn once at the view's scale and reused while only the
// objects, the marks or the scrolled part of the surface change.
#pragma once

#include "render/core/CardRenderer.h"

#include <QImage>
#include <QRect>

#include <cstdint>

class BackgroundLayer {
public:
    // Draws the background of doc's face context.side as DrawVCart on a pasteboard of W x H draws it, onto `target`
    // that shows the surface from (xOff, yOff): from the layer made for this background, size
    // and mapping, made anew when one of them changed. False when the layer would be too large
    // (nothing drawn: the caller draws the background itself).
    bool Draw(QPainter &target, const CardDocument &doc, int W, int H, int xOff, int yOff,
              const RenderContext &context);

    // The two halves of Draw: Prepare makes the layer when needed (false when it would be too
    // large), Paint draws the prepared layer.
    bool Prepare(const CardDocument &doc, int W, int H, const RenderContext &context);
    void Paint(QPainter &target, int xOff, int yOff) const;
    // Where the prepared layer paints every pixel opaquely, on the surface (empty when nowhere):
    // whatever lies beneath it there need not be drawn.
    QRect OpaqueArea() const { return opaque_.isNull() ? QRect() : QRect(area_.topLeft(), opaque_.size()); }

private:
    struct Key {
        int w = 0;
        int h = 0;
        double zoom = 0;
        double screenDiv = 0;
        CardSide side = CardSide::Front;
        int mode = -1;
        const void *bits = nullptr;
        int width = 0;
        int height = 0;
        int bpp = 0;
        size_t content = 0;
        bool operator==(const Key &) const = default;
    };
    Key key_;
    QImage layer_;  // transparent where the background leaves the pasteboard white
    QImage opaque_; // or, when the picture covers a rectangle wholly, just that rectangle (without alpha)
    bool made_ = false; // the layer (or none, for no background) fits key_
    QRect area_;    // where the layer lies on the surface (its top left corner: the opaque one's)
};
