// The pieces of one card drawing pass: background, figures, texts, images and QR codes.
#pragma once

#include "render/core/CardRenderer.h"

#include <QBrush>
#include <QColor>
#include <QPen>
#include <QRect>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

class QPainter;

// Positions and sizes from a damaged or extreme card are bounded so that a target's edges
// still fit an int; no target is anywhere near as large.
inline constexpr int64_t kFarPixels = int64_t(1) << 29;
inline int BoundedPixels(int64_t v) { return int(std::clamp(v, -kFarPixels, kFarPixels)); }

// What one call of DrawVCart shares between its objects. Pen and brush behave like a canvas
// that keeps them from one figure to the next: a figure with an unknown fill mode draws with
// what the figure before it left.
struct RenderPass {
    RenderPass(const CardDocument &d, QPainter &p, int x, int y, double s, const RenderContext &c)
        : doc(d), painter(p), xOff(x), yOff(y), scale(s), context(c)
    {
    }

    const CardDocument &doc;
    QPainter &painter;
    int xOff;
    int yOff;
    double scale;
    const RenderContext &context;
    // What of the target can still show, in painter coordinates (none: all of it may); an
    // object wholly outside it need not be drawn.
    std::optional<QRect> visible;
    // Figures wholly hidden beneath opaque figures drawn after them, sorted (made when the first
    // figure is drawn, only where `visible` is known).
    std::optional<std::vector<const Tobs *>> hiddenFigures;

    // Whether a drawing within `box`, grown by `reach` pixels each way, can show.
    bool Shows(const QRect &box, int reach) const
    {
        return !visible || box.adjusted(-reach, -reach, reach, reach).intersects(*visible);
    }

    // An object's position and extent in target pixels.
    int32_t Pixels(int32_t units) const { return context.mapping.Pixels(units); }

    QColor penColor;
    int penWidth = 1;
    QColor brushColor;
    bool brushHollow = false;

    // Hands the pen and brush above to the painter (only when they changed).
    void ApplyPenAndBrush();

private:
    bool applied_ = false;
    QPen appliedPen_;
    QBrush appliedBrush_;
};

// The background picture of the face drawn (context.side) in the layout of its BkMode; card is
// the card rectangle (right and bottom exclusive), w and h the renderer's W and H.
void DrawBackground(RenderPass &pass, const QRect &card, bool pasteboard, int w, int h);
void DrawFigure(RenderPass &pass, const Tobs &obj);
void DrawTextObject(RenderPass &pass, const Tobs &obj);
void DrawImageObject(RenderPass &pass, const Tobs &obj);
void DrawQrCode(RenderPass &pass, const Tobs &obj);
