// Figures: circles, ellipses, squares, rectangles, rounded ones and lines.
#include "document/core/Mapping.h"
#include "render/core/Colors.h"
#include "render/core/CoveredCells.h"
#include "render/core/RenderParts.h"
#include "render/core/VisiblePath.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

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

// Where a figure lies in target pixels and what its pen reaches.
struct FigureGeometry {
    enum class Form { None, Ellipse, Rectangle, Rounded, Line };
    Form form = Form::None;
    QRect box;             // ellipse and rectangles
    QPoint from;           // line
    QPoint to;             // line
    double cornerX = 0;    // rounded: the radii of the corners
    double cornerY = 0;
    int reach = 0;         // pixels the pen paints beyond box or line

    // The pixels the drawing may touch, apart from `reach`.
    QRect Bounds() const { return form == Form::Line ? QRect(from, to).normalized() : box; }
    QRect Extent() const { return Bounds().adjusted(-reach, -reach, reach, reach); }
    // Rectangles the brush paints for certain (none for lines).
    std::vector<QRect> Solid() const
    {
        switch (form) {
        case Form::Rectangle: return {box.adjusted(2, 2, -2, -2)};
        case Form::Ellipse: {
            // Three rectangles inside the ellipse, corners on it (at 20, 45 and 70 degrees), two
            // pixels in for the rounding.
            const QRectF r(box);
            const QPointF c = r.center();
            std::vector<QRect> inside;
            for (double degrees : {20.0, 45.0, 70.0}) {
                const double radians = degrees * M_PI / 180;
                const double halfW = r.width() / 2 * std::cos(radians) - 2;
                const double halfH = r.height() / 2 * std::sin(radians) - 2;
                if (halfW > 0 && halfH > 0)
                    inside.emplace_back(QPoint(int(std::ceil(c.x() - halfW)), int(std::ceil(c.y() - halfH))),
                                        QPoint(int(std::floor(c.x() + halfW)), int(std::floor(c.y() + halfH))));
            }
            return inside;
        }
        case Form::Rounded: {
            const int cx = int(std::ceil(cornerX)) + 2;
            const int cy = int(std::ceil(cornerY)) + 2;
            return {box.adjusted(cx, 2, -cx, -2), box.adjusted(2, cy, -2, -cy)};
        }
        default: return {};
        }
    }
};

FigureGeometry GeometryOf(const RenderPass &pass, const Tobs &obj, int penWidth)
{
    using Form = FigureGeometry::Form;
    FigureGeometry g;
    const int64_t wd = pass.Pixels(obj.x2);
    const int64_t ht = pass.Pixels(obj.y2);
    const int64_t x = int64_t(pass.Pixels(obj.x1)) - pass.xOff;
    const int64_t y = int64_t(pass.Pixels(obj.y1)) - pass.yOff;
    const int64_t d = std::min(wd, ht);
    // The pen reaches half its width beyond the outline, a round end as far; a pixel more for
    // the rounding of the edges.
    g.reach = penWidth / 2 + 2;
    auto boxed = [&](Form form, std::optional<QRect> box) {
        if (!box) return;
        g.form = form;
        g.box = *box;
    };
    auto line = [&](int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
        g.form = Form::Line;
        g.from = QPoint(BoundedPixels(x1), BoundedPixels(y1));
        g.to = QPoint(BoundedPixels(x2), BoundedPixels(y2));
    };
    // The corner ellipse is a third of the object's full width and height, also for the
    // rounded square.
    g.cornerX = double(std::abs(wd / 3)) / 2.0;
    g.cornerY = double(std::abs(ht / 3)) / 2.0;
    switch (obj.Shape) {
    case ShapeCircle: boxed(Form::Ellipse, FigureBox(x, y, x + d, y + d)); break;
    case ShapeEllipse: boxed(Form::Ellipse, FigureBox(x, y, x + wd, y + ht)); break;
    case ShapeSquare: boxed(Form::Rectangle, FigureBox(x, y, x + d, y + d)); break;
    case ShapeRectangle: boxed(Form::Rectangle, FigureBox(x, y, x + wd, y + ht)); break;
    case ShapeRoundSquare: boxed(Form::Rounded, FigureBox(x, y, x + d, y + d)); break;
    case ShapeRoundRect: boxed(Form::Rounded, FigureBox(x, y, x + wd, y + ht)); break;
    case ShapeLineH: line(x, y, x + wd, y); break;
    case ShapeLineV: line(x, y, x, y + ht); break;
    case ShapeLineUp: line(x, y + ht, x + wd, y); break;
    case ShapeLineDown: line(x, y, x + wd, y + ht); break;
    default: break;
    }
    return g;
}

// The figures of the pass that opaque figures drawn after them hide wholly: walking the drawing
// order backwards, a figure whose pixels in view all lie under the solid insides of the
// figures already met needs no drawing.
std::vector<const Tobs *> HiddenFigures(const RenderPass &pass)
{
    std::vector<const Tobs *> hidden;
    const QPainter &painter = pass.painter;
    if (!pass.visible || painter.opacity() < 1.0 || painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return hidden;
    const CardFace &face = pass.doc.Face(pass.context.side);
    std::vector<const Tobs *> order;
    if (pass.context.onlySlots) {
        for (int slot : *pass.context.onlySlots)
            if (slot >= 1 && slot <= kMaxObjects) order.push_back(&face.Obj(slot));
    } else {
        for (auto [slot, obj] : face.Objects()) order.push_back(&obj);
    }
    CoveredCells covered(*pass.visible);
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const Tobs &obj = **it;
        if (obj.Kind != KindFigure) continue;
        const FigureGeometry g =
            GeometryOf(pass, obj, FigurePenWidth(pass.scale, obj.LineWidth, pass.context.mapping.mmPerInchX));
        if (g.form == FigureGeometry::Form::None) continue;
        if (covered.Hides(g.Extent())) {
            hidden.push_back(&obj);
            continue;
        }
        // Filled ("Ausgefüllt", "Gefüllt und Umrandung"): the brush is opaque.
        if (obj.Shape <= ShapeRoundRect && (obj.FillMode == 0 || obj.FillMode == 2))
            for (const QRect &solid : g.Solid()) covered.Cover(solid);
    }
    std::sort(hidden.begin(), hidden.end());
    return hidden;
}

// The outline Qt's own engine builds for a rounded rectangle (quarter ellipses as cubic curves).
QPainterPath RoundedOutline(const QRectF &r, double rx, double ry)
{
    constexpr double k = 1 - 0.5522847498; // where the curves' control points lie
    rx = std::min(rx, r.width() / 2);
    ry = std::min(ry, r.height() / 2);
    const double x1 = r.left(), x2 = r.right(), y1 = r.top(), y2 = r.bottom();
    QPainterPath p;
    p.moveTo(x1 + rx, y1);
    p.lineTo(x2 - rx, y1);
    p.cubicTo(x2 - k * rx, y1, x2, y1 + k * ry, x2, y1 + ry);
    p.lineTo(x2, y2 - ry);
    p.cubicTo(x2, y2 - k * ry, x2 - k * rx, y2, x2 - rx, y2);
    p.lineTo(x1 + rx, y2);
    p.cubicTo(x1 + k * rx, y2, x1, y2 - k * ry, x1, y2 - ry);
    p.lineTo(x1, y1 + ry);
    p.cubicTo(x1, y1 + k * ry, x1 + k * rx, y1, x1 + rx, y1);
    p.closeSubpath();
    return p;
}

// An ellipse or rounded rectangle reaching far beyond what shows is drawn from the part of its
// outline near the visible area only: a huge outline would otherwise be flattened and stroked
// whole. One that reaches beyond the visible area less far is drawn so only when its outline
// stays away from it (the area lies inside or beside the figure), when the part is exactly the
// same. False when the figure is drawn as it is.
bool DrawNearPart(RenderPass &pass, const FigureGeometry &g)
{
    using Form = FigureGeometry::Form;
    if (!pass.visible) return false;
    const QRect view = *pass.visible;
    const QRect extent = g.Extent();
    if (view.contains(extent)) return false;
    const int margin = std::max(view.width(), view.height());
    const bool huge = !view.adjusted(-margin, -margin, margin, margin).contains(extent);
    QPainterPath outline;
    if (g.form == Form::Ellipse && pass.penWidth > 1) {
        outline.addEllipse(QRectF(g.box)); // thinner pens take Qt's own quick way for ellipses
    } else if (g.form == Form::Rounded && g.cornerX > 0 && g.cornerY > 0) {
        outline = RoundedOutline(QRectF(g.box), g.cornerX, g.cornerY);
    } else {
        return false;
    }
    const QRectF area(view);
    const double reach = g.reach + 1;
    const QRectF strokeArea = area.adjusted(-reach, -reach, reach, reach);
    if (!huge && ComesNear(outline, strokeArea)) return false;
    QPainter &painter = pass.painter;
    if (!pass.brushHollow) painter.fillPath(FillNear(outline, area.adjusted(-2, -2, 2, 2)), painter.brush());
    painter.strokePath(StrokeNear(outline, strokeArea), painter.pen());
    return true;
}

bool Hidden(RenderPass &pass, const Tobs &obj)
{
    if (!pass.visible) return false;
    if (!pass.hiddenFigures) pass.hiddenFigures = HiddenFigures(pass);
    return std::binary_search(pass.hiddenFigures->begin(), pass.hiddenFigures->end(), &obj);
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

    const FigureGeometry g = GeometryOf(pass, obj, pass.penWidth);
    if (g.form != FigureGeometry::Form::None && pass.Shows(g.Bounds(), g.reach) && !Hidden(pass, obj) &&
        !DrawNearPart(pass, g)) {
        QPainter &painter = pass.painter;
        switch (g.form) {
        case FigureGeometry::Form::Ellipse: painter.drawEllipse(g.box); break;
        case FigureGeometry::Form::Rectangle: painter.drawRect(g.box); break;
        case FigureGeometry::Form::Rounded: painter.drawRoundedRect(QRectF(g.box), g.cornerX, g.cornerY); break;
        case FigureGeometry::Form::Line: painter.drawLine(g.from, g.to); break;
        default: break;
        }
    }
    pass.penWidth = 1;
    pass.brushHollow = false;
}
