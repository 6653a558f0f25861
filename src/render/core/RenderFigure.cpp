// Figures: circles, ellipses, squares, rectangles, rounded ones and lines.
#include "document/core/Mapping.h"
#include "render/core/Colors.h"
#include "render/core/RenderParts.h"

#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace {

// The box of a canvas figure given by its corners (left, top) and (right, bottom), right and
// bottom edges excluded as on every canvas of this program: a one-pixel outline runs along
// left..right-1 and top..bottom-1. None when the figure covers no pixel.
std::optional<QRect> FigureBox(int64_t left, int64_t top, int64_t right, int64_t bottom)
{
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    if (right == left || bottom == top) return std::nullopt;
    left = BoundedPixels(left);
    top = BoundedPixels(top);
    right = std::clamp(right, left + 1, kFarPixels + 1);
    bottom = std::clamp(bottom, top + 1, kFarPixels + 1);
    return QRect(int(left), int(top), int(right - left - 1), int(bottom - top - 1));
}

// Pen width of a figure in target pixels: LineWidth in steps of 0.2 mm, never under one pixel.
int FigurePenWidth(double scale, int32_t lineWidth, double mmPerInchX)
{
    const int32_t width = TruncToInt32(static_cast<long double>(scale) * lineWidth * 0.2L * 20000.0L / mmPerInchX);
    return std::max(1, width);
}

} // namespace

void DrawFigure(RenderPass &pass, const Tobs &obj)
{
    const int shape = obj.Shape;
    pass.brushHollow = false; // every figure starts with a solid brush
    if (shape > ShapeRoundRect) {
        pass.penColor = ColorFromRef(obj.Color);
        pass.brushColor = ColorFromRef(obj.Color);
    } else {
        switch (obj.FillMode) {
        case 0: // "Ausgefüllt"
            pass.penColor = ColorFromRef(obj.Color);
            pass.brushColor = ColorFromRef(obj.Color);
            pass.brushHollow = false;
            break;
        case 1: // "Nur Umrandung"
            pass.penColor = ColorFromRef(obj.Color2);
            pass.brushHollow = true;
            break;
        case 2: // "Gefüllt und Umrandung"
            pass.penColor = ColorFromRef(obj.Color2);
            pass.brushColor = ColorFromRef(obj.Color);
            pass.brushHollow = false;
            break;
        default: break; // pen and brush stay as the figure before left them
        }
    }
    pass.penWidth = FigurePenWidth(pass.scale, obj.LineWidth, pass.context.mapping.mmPerInchX);
    pass.ApplyPenAndBrush();

    QPainter &painter = pass.painter;
    const int64_t wd = pass.Pixels(obj.x2);
    const int64_t ht = pass.Pixels(obj.y2);
    const int64_t x = int64_t(pass.Pixels(obj.x1)) - pass.xOff;
    const int64_t y = int64_t(pass.Pixels(obj.y1)) - pass.yOff;
    const int64_t d = std::min(wd, ht);
    // The pen reaches half its width beyond the outline, a round end as far; a pixel more for
    // the rounding of the edges.
    const int reach = pass.penWidth / 2 + 2;
    auto line = [&](int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
        const QPoint from(BoundedPixels(x1), BoundedPixels(y1));
        const QPoint to(BoundedPixels(x2), BoundedPixels(y2));
        if (pass.Shows(QRect(from, to).normalized(), reach)) painter.drawLine(from, to);
    };
    auto ellipse = [&](const std::optional<QRect> &box) {
        if (box && pass.Shows(*box, reach)) painter.drawEllipse(*box);
    };
    auto rectangle = [&](const std::optional<QRect> &box) {
        if (box && pass.Shows(*box, reach)) painter.drawRect(*box);
    };
    auto rounded = [&](const std::optional<QRect> &box) {
        // The corner ellipse is a third of the object's full width and height, also for the
        // rounded square.
        if (box && pass.Shows(*box, reach))
            painter.drawRoundedRect(QRectF(*box), double(std::abs(wd / 3)) / 2.0, double(std::abs(ht / 3)) / 2.0);
    };
    switch (shape) {
    case ShapeCircle: ellipse(FigureBox(x, y, x + d, y + d)); break;
    case ShapeEllipse: ellipse(FigureBox(x, y, x + wd, y + ht)); break;
    case ShapeSquare: rectangle(FigureBox(x, y, x + d, y + d)); break;
    case ShapeRectangle: rectangle(FigureBox(x, y, x + wd, y + ht)); break;
    case ShapeRoundSquare: rounded(FigureBox(x, y, x + d, y + d)); break;
    case ShapeRoundRect: rounded(FigureBox(x, y, x + wd, y + ht)); break;
    case ShapeLineH: line(x, y, x + wd, y); break;
    case ShapeLineV: line(x, y, x, y + ht); break;
    case ShapeLineUp: line(x, y + ht, x + wd, y); break;
    case ShapeLineDown: line(x, y, x + wd, y + ht); break;
    default: break;
    }
    pass.penWidth = 1;
    pass.brushHollow = false;
}
