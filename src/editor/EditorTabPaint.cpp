// Painting the Editor tab: the visible part of the surface (white pasteboard, card outline,
// drop shadow, the card through the renderer, the selection marks) and the two rulers.
#include "editor/EditorTab.h"

#include "document/core/CardDocument.h"
#include "document/core/Mapping.h"
#include "editor/EditorSurface.h"
#include "editor/core/EditorHit.h"
#include "editor/core/RulerTicks.h"
#include "render/core/CardRenderer.h"

#include <QPainter>
#include <QPen>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

namespace {

// A rectangle given by its edges, the right and bottom edge excluded.
QRect Edges(int left, int top, int right, int bottom) { return QRect(left, top, right - left, bottom - top); }

// A geometry on the surface at the document's zoom, mapped like ScreenBox maps an object.
PixelBox GeometryBox(const CardDocument &doc, const ObjectGeometry &g)
{
    return {UnitsToScreen(g.x1, doc.Zoom, doc.ScreenDiv), UnitsToScreen(g.y1, doc.Zoom, doc.ScreenDiv),
            UnitsToScreen(g.x2, doc.Zoom, doc.ScreenDiv), UnitsToScreen(g.y2, doc.Zoom, doc.ScreenDiv)};
}

QFont RulerFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(6);
    return font;
}

} // namespace

QRect EditorTab::VisibleSurface() const
{
    const QRect viewport(scrollView_->horizontalScrollBar()->value(), scrollView_->verticalScrollBar()->value(),
                         scrollView_->viewport()->width(), scrollView_->viewport()->height());
    return viewport & surface_->rect();
}

void EditorTab::RenderVisible(QPainter &buffer, const QRect &visible)
{
    const int h = visible.x();
    const int v = visible.y();
    const int pw = surface_->width();
    const int ph = surface_->height();
    const QScopedValueRollback<bool> rendering(rendering_, true);
    AddressFields fields;
    RenderContext context;
    context.mapping = CardMapping::Screen(doc_.Zoom, doc_.ScreenDiv);
    context.address = context_.currentAddress ? context_.currentAddress(fields) : nullptr;
    context.screenDpi = context_.screenDpi;
    context.fontDialogPpi = context_.screenDpi;
    context.side = doc_.ShownSide();
    const bool layered = background_.Prepare(doc_, pw, ph, context);
    context.drawBackground = !layered;
    // The pasteboard, the card's outline and its shadow, unless the background picture hides
    // all of the view (as at a deep zoom).
    if (!layered || !background_.OpaqueArea().contains(visible)) {
        buffer.fillRect(QRect(QPoint(0, 0), visible.size()), Qt::white);
        buffer.setPen(Qt::black);
        buffer.setBrush(Qt::NoBrush);
        buffer.drawRect(Edges(pw / 3 - h, ph / 3 - v, 2 * pw / 3 - h, 2 * ph / 3 - v).adjusted(0, 0, -1, -1));
        const QColor grey(128, 128, 128);
        buffer.fillRect(Edges(2 * pw / 3 - h, ph / 3 + 5 - v, 2 * pw / 3 + 5 - h, 2 * ph / 3 + 5 - v), grey);
        buffer.fillRect(Edges(pw / 3 + 5 - h, 2 * ph / 3 - v, 2 * pw / 3 + 5 - h, 2 * ph / 3 + 5 - v), grey);
    }
    buffer.setPen(Qt::black);
    buffer.setBrush(Qt::NoBrush);
    if (layered) background_.Paint(buffer, h, v);
    DrawVCart(doc_, buffer, pw, ph, h, v, context.mapping.Scale(), true, context);
}

void EditorTab::PaintSurface(QPainter &painter, const QRect &dirty)
{
    if (rendering_) return;
    CheckAllPanelOptions();
    bool cached = false;
    if (!NoPaint) {
        if (centerPending_) QTimer::singleShot(0, this, [this] { CenterView(); });
        const QRect visible = VisibleSurface();
        // While an object is dragged only its frame moves: the card drawn last stays. Otherwise
        // the card is drawn straight onto the surface.
        const bool dragging = MouseMode == 1 || MouseMode == 3;
        cached = dragging && cacheValid_ && cacheRect_ == visible;
        if (!cached && !visible.isEmpty() && !dragging) {
            cacheValid_ = false;
            painter.save();
            painter.setClipRect(visible & dirty, Qt::IntersectClip);
            painter.translate(visible.topLeft());
            RenderVisible(painter, visible);
            painter.restore();
            if (!visible.contains(dirty)) {
                const QRegion rest = QRegion(dirty) - QRegion(visible);
                for (const QRect &r : rest) painter.fillRect(r, Qt::white);
            }
        } else if (!cached && !visible.isEmpty()) {
            // The buffer is kept across repaints; only a new size makes a new one.
            if (cache_.size() != visible.size()) cache_ = QImage(visible.size(), QImage::Format_RGB32);
            cacheRect_ = visible;
            cacheValid_ = true;
            QPainter buffer(&cache_);
            RenderVisible(buffer, visible);
        }
        if (cacheValid_) {
            painter.drawImage(cacheRect_.topLeft(), cache_);
            // Whatever the cache does not cover (a view larger than the surface) is white.
            if (!cacheRect_.contains(dirty)) {
                const QRegion rest = QRegion(dirty) - QRegion(cacheRect_);
                for (const QRect &r : rest) painter.fillRect(r, Qt::white);
            }
        }
        PaintGridAndGuides(painter, dirty);
        markrec(painter, 0, 0);
        if (MouseMode == 3) {
            painter.save();
            painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(QRect(frameFrom_, frameTo_).normalized());
            painter.restore();
        }
    }
    // A drag moves only the frame: scroll, zoom and format, which the rulers show, stay.
    if ((MouseMode == 1 || MouseMode == 3) && cached) return;
    TRuler->update();
    LRuler->update();
}

void EditorTab::markrec(QPainter &canvas, int dx, int dy) const
{
    if (doc_.SelObj <= 0 || doc_.SelObj > kMaxObjects) return;
    const std::vector<int> chosen = MouseMode == 1 ? dragSlots_ : SelectedSlots();
    const ObjectGeometry primary = SelectedGeometry();
    canvas.save();
    canvas.setPen(Qt::black);
    canvas.setBrush(Qt::NoBrush);
    auto frame = [&](const PixelBox &b) {
        // Like the card outline: the right and bottom edge excluded.
        canvas.drawRect(Edges(b.X - dx, b.Y - dy, b.X + b.W - dx, b.Y + b.H - dy).normalized().adjusted(0, 0, -1, -1));
    };
    if (chosen.size() > 1) {
        // Several: each object's frame (moved along in a drag), no handles.
        for (const ObjectGeometry &g : MouseMode == 1 ? DraggedGeometries() : SelectedGeometries())
            frame(GeometryBox(doc_, g));
        canvas.restore();
        return;
    }
    const PixelBox b = GeometryBox(doc_, primary);
    frame(b);
    if (MouseMode == 0) {
        for (int mode = DragTopLeft; mode <= DragRight; ++mode) {
            const QPoint c = HandleCentre(b, mode) - QPoint(dx, dy);
            canvas.fillRect(Edges(c.x() - kHandleReach, c.y() - kHandleReach, c.x() + kHandleReach, c.y() + kHandleReach),
                            Qt::black);
        }
    }
    canvas.restore();
}

ObjectGeometry EditorTab::SelectedGeometry() const
{
    if (MouseMode == 1) return dragGeometry_;
    const Tobs &o = doc_.Obj(doc_.SelObj);
    return {o.x1, o.y1, o.x2, o.y2};
}

std::vector<ObjectGeometry> EditorTab::DraggedGeometries() const
{
    if (dragSlots_.size() <= 1) return {dragGeometry_};
    const auto at = size_t(std::find(dragSlots_.begin(), dragSlots_.end(), doc_.SelObj) - dragSlots_.begin());
    if (at >= dragStart_.size()) return dragStart_;
    return Moved(dragStart_, dragGeometry_.x1 - dragStart_[at].x1, dragGeometry_.y1 - dragStart_[at].y1);
}

QRegion EditorTab::DragRegion() const
{
    QRegion region;
    for (const ObjectGeometry &g : DraggedGeometries()) {
        const PixelBox b = GeometryBox(doc_, g);
        region += QRect(QPoint(b.X, b.Y), QPoint(b.X + b.W, b.Y + b.H))
                      .normalized()
                      .adjusted(-kHandleReach, -kHandleReach, kHandleReach + 1, kHandleReach + 1);
    }
    auto px = [this](int64_t units) {
        return UnitsToScreen(TruncToInt32(static_cast<long double>(units)), doc_.Zoom, doc_.ScreenDiv);
    };
    if (snapLineX_) region += QRect(px(*snapLineX_) - 1, 0, 3, surface_->height());
    if (snapLineY_) region += QRect(0, px(*snapLineY_) - 1, surface_->width(), 3);
    return region;
}

void EditorTab::PaintTopRuler(QPainter &painter)
{
    const int w = TRuler->width();
    const int h = TRuler->height();
    const RulerGeometry ruler =
        TopRuler(w, surface_->width(), scrollView_->horizontalScrollBar()->value(), doc_.EttType.Br);
    if (topRuler_.image.size() == QSize(w, h) && topRuler_.geometry == ruler) {
        painter.drawImage(0, 0, topRuler_.image);
        return;
    }
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setPen(Qt::black);
    p.drawPolyline(QPolygon({QPoint(0, 0), QPoint(w - 1, 0), QPoint(w - 1, h - 1), QPoint(0, h - 1), QPoint(0, 0)}));
    p.drawLine(19, h - 1, 19, 0);
    p.setFont(RulerFont());
    for (const RulerTick &t : RulerTicks(ruler)) {
        if (t.major()) {
            p.drawLine(t.position, 0, t.position, h - 1);
            p.drawText(QRect(t.position, 1, 40, h), Qt::AlignLeft | Qt::AlignTop, QString::number(t.value));
        } else {
            p.drawLine(t.position, t.odd() ? h - 1 - h / 3 : h + 2 - h / 3, t.position, h - 1);
        }
    }
    p.end();
    painter.drawImage(0, 0, image);
    topRuler_ = {image, ruler};
}

void EditorTab::PaintLeftRuler(QPainter &painter)
{
    const int w = LRuler->width();
    const int h = LRuler->height();
    const RulerGeometry ruler =
        LeftRuler(h, surface_->height(), scrollView_->verticalScrollBar()->value(), doc_.EttType.Ho);
    if (leftRuler_.image.size() == QSize(w, h) && leftRuler_.geometry == ruler) {
        painter.drawImage(0, 0, leftRuler_.image);
        return;
    }
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setPen(Qt::black);
    p.drawPolyline(QPolygon({QPoint(w - 1, 0), QPoint(w - 1, h - 1), QPoint(0, h - 1), QPoint(0, -1)}));
    p.setFont(RulerFont());
    for (const RulerTick &t : RulerTicks(ruler)) {
        if (t.major()) {
            p.drawLine(0, t.position, w - 1, t.position);
            p.drawText(QRect(1, t.position, w, 40), Qt::AlignLeft | Qt::AlignTop, QString::number(t.value));
        } else {
            p.drawLine(t.odd() ? w - w / 3 - 1 : w - w / 3 + 2, t.position, w - 1, t.position);
        }
    }
    p.end();
    painter.drawImage(0, 0, image);
    leftRuler_ = {image, ruler};
}
