// A paint device that turns what is drawn on it into one path instead of pixels.
#include "render/core/TextPath.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPathStroker>

namespace {

// Paints nothing: every shape a painter hands over is added to the public path, mapped through the
// painter's current transformation into device coordinates.
class PathEngine : public QPaintEngine {
public:
    // Claiming every feature tells QPainter not to emulate any, so shapes, pens and
    // transformations reach this engine as given.
    PathEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    // Only the transformation, pen and brush are kept; the rest of the painter's state is not used
    // here.
    void updateState(const QPaintEngineState &state) override
    {
        const QPaintEngine::DirtyFlags dirty = state.state();
        if (dirty & QPaintEngine::DirtyTransform) transform_ = state.transform();
        if (dirty & QPaintEngine::DirtyPen) pen_ = state.pen();
        if (dirty & QPaintEngine::DirtyBrush) brush_ = state.brush();
    }

    // Text becomes its glyphs' outline whatever the pen or brush, so text drawn without a brush
    // still lands in the path.
    void drawTextItem(const QPointF &at, const QTextItem &item) override
    {
        QPainterPath glyphs;
        glyphs.addText(at, item.font(), item.text());
        path.addPath(transform_.map(glyphs));
    }

    // One shape can add both its filled outline and its stroke. The stroke is built before
    // mapping, so a scaling transformation scales the pen width too.
    void drawPath(const QPainterPath &shape) override
    {
        if (brush_.style() != Qt::NoBrush) path.addPath(transform_.map(shape));
        if (pen_.style() != Qt::NoPen) {
            QPainterPathStroker stroker(pen_);
            path.addPath(transform_.map(stroker.createStroke(shape)));
        }
    }

    void drawRects(const QRectF *rects, int count) override
    {
        QPainterPath shape;
        for (int i = 0; i < count; ++i) shape.addRect(rects[i]);
        drawPath(shape);
    }

    void drawLines(const QLineF *lines, int count) override
    {
        QPainterPath shape;
        for (int i = 0; i < count; ++i) {
            shape.moveTo(lines[i].p1());
            shape.lineTo(lines[i].p2());
        }
        const QBrush brush = brush_;
        // The brush is cleared and then restored, so lines add only their stroke and later fills
        // keep the painter's brush.
        brush_ = Qt::NoBrush; // a line has no inside
        drawPath(shape);
        brush_ = brush;
    }

    void drawPolygon(const QPointF *points, int count, PolygonDrawMode mode) override
    {
        QPainterPath shape;
        shape.addPolygon(QPolygonF(QList<QPointF>(points, points + count)));
        // Polyline mode stays open and unfilled; the other modes close the polygon and fill it
        // with their own rule.
        if (mode != PolylineMode) shape.closeSubpath();
        shape.setFillRule(mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
        const QBrush brush = brush_;
        if (mode == PolylineMode) brush_ = Qt::NoBrush;
        drawPath(shape);
        brush_ = brush;
    }

    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}

    // Grows across every draw call; it is read once the painter has ended.
    QPainterPath path;

private:
    QTransform transform_;
    QPen pen_;
    QBrush brush_;
};

// A huge surface keeps shapes from being clipped. Its resolution comes from the borrowed device,
// so fonts resolve to the same pixel sizes; at 96 dpi the width is 16777216 × 254 / 960 = 4438971
// mm.
class PathDevice : public QPaintDevice {
public:
    explicit PathDevice(const QPaintDevice *like)
        : dpiX_(like ? like->logicalDpiX() : 96), dpiY_(like ? like->logicalDpiY() : 96)
    {
    }

    QPaintEngine *paintEngine() const override { return &engine; }

    // Mutable because paintEngine() is const yet must hand out this engine.
    mutable PathEngine engine;

protected:
    int metric(PaintDeviceMetric which) const override
    {
        switch (which) {
        case PdmWidth:
        case PdmHeight:
            return 1 << 24;
        case PdmWidthMM:
        case PdmHeightMM:
            return int((qint64(1) << 24) * 254 / (10 * dpiX_));
        case PdmDpiX:
        case PdmPhysicalDpiX:
            return dpiX_;
        case PdmDpiY:
        case PdmPhysicalDpiY:
            return dpiY_;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        }
        return 0;
    }

private:
    int dpiX_;
    int dpiY_;
};

} // namespace

QPainterPath CollectTextPath(const QPainter &like, const std::function<void(QPainter &)> &draw)
{
    PathDevice device(like.device());
    {
        // This painter ends at the closing brace, before the path is read below.
        QPainter painter(&device);
        painter.setFont(like.font());
        painter.setPen(like.pen());
        painter.setRenderHints(like.renderHints());
        draw(painter);
    }
    QPainterPath path = device.engine.path;
    // Winding fill makes overlapping glyphs and strokes fill as their union instead of cancelling
    // out.
    path.setFillRule(Qt::WindingFill);
    return path;
}
