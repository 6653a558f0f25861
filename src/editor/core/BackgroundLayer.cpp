// Keeping the background picture at the view's scale.
#include "editor/core/BackgroundLayer.h"

#include "picture/DibView.h"

#include <QHash>
#include <QPainter>

#include <vector>

namespace {

// Layers beyond this many pixels are not kept.
constexpr qint64 kMaxLayerPixels = qint64(16) << 20;
// Pictures up to this size are hashed whole; larger ones by a sample of their rows.
constexpr qint64 kHashedWhole = qint64(8) << 20;

// A hash of the picture's pixels, so that a new picture at the address of a freed one is not
// taken for it.
size_t ContentHash(const DibView &view)
{
    const size_t rowBytes = size_t(view.stride);
    const qint64 total = qint64(view.stride) * view.height;
    const int step = total <= kHashedWhole ? 1 : int(total / kHashedWhole) + 1;
    size_t hash = 0;
    for (int y = 0; y < view.height; y += step) hash = qHashBits(view.Row(y), rowBytes, hash);
    return hash;
}

} // namespace

bool BackgroundLayer::Draw(QPainter &target, const CardDocument &doc, int W, int H, int xOff, int yOff,
                           const RenderContext &context)
{
    // Every layout of the picture stays within the card (the centred larger one is clipped to
    // it); a pixel around it for the rounding of its edges.
    const QRect area = QRect(QPoint(W / 3, H / 3), QPoint(2 * W / 3, 2 * H / 3)).adjusted(-2, -2, 2, 2);
    if (qint64(area.width()) * area.height() > kMaxLayerPixels) return false;
    const CardFace &face = doc.Face(context.side);
    const DibView view = DibView::Of(face.BkDib);
    Key key{W, H, context.mapping.zoom, context.mapping.screenDiv, context.side, face.BkMode, view.bits, view.width,
            view.height, view.bpp, view.Valid() ? ContentHash(view) : 0};
    if (!(key == key_) || layer_.isNull()) {
        layer_ = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
        if (layer_.isNull()) return false;
        layer_.fill(Qt::transparent);
        static const std::vector<int> noObjects;
        RenderContext backgroundOnly = context;
        backgroundOnly.onlySlots = &noObjects;
        backgroundOnly.drawBackground = true;
        QPainter painter(&layer_);
        DrawVCart(doc, painter, W, H, area.x(), area.y(), context.mapping.Scale(), true, backgroundOnly);
        key_ = key;
        area_ = area;
    }
    target.drawImage(area_.topLeft() - QPoint(xOff, yOff), layer_);
    return true;
}
