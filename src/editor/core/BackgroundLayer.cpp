// Keeping the background picture at the view's scale.
#include "editor/core/BackgroundLayer.h"

#include "picture/DibView.h"

#include <QHash>
#include <QPainter>

#include <optional>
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

// The rectangle of a layer's pixels that are not transparent, when every pixel in it is opaque
// (empty when the layer is wholly transparent).
std::optional<QRect> OpaqueRectangle(const QImage &layer)
{
    int top = -1;
    int bottom = -1;
    int left = layer.width();
    int right = -1;
    for (int y = 0; y < layer.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(layer.constScanLine(y));
        int first = 0;
        while (first < layer.width() && qAlpha(row[first]) == 0) ++first;
        if (first == layer.width()) continue;
        int last = layer.width() - 1;
        while (qAlpha(row[last]) == 0) --last;
        if (top < 0) top = y;
        else if (bottom != y - 1 || first != left || last != right) return std::nullopt; // not one rectangle
        left = first;
        right = last;
        bottom = y;
        for (int x = first; x <= last; ++x)
            if (qAlpha(row[x]) != 255) return std::nullopt;
    }
    if (top < 0) return QRect();
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace

bool BackgroundLayer::Draw(QPainter &target, const CardDocument &doc, int W, int H, int xOff, int yOff,
                           const RenderContext &context)
{
    if (!Prepare(doc, W, H, context)) return false;
    Paint(target, xOff, yOff);
    return true;
}

bool BackgroundLayer::Prepare(const CardDocument &doc, int W, int H, const RenderContext &context)
{
    // Every layout of the picture stays within the card (the centred larger one is clipped to
    // it); a pixel around it for the rounding of its edges.
    const QRect area = QRect(QPoint(W / 3, H / 3), QPoint(2 * W / 3, 2 * H / 3)).adjusted(-2, -2, 2, 2);
    if (qint64(area.width()) * area.height() > kMaxLayerPixels) return false;
    const CardFace &face = doc.Face(context.side);
    const DibView view = DibView::Of(face.BkDib);
    Key key{W, H, context.mapping.zoom, context.mapping.screenDiv, context.side, face.BkMode, view.bits, view.width,
            view.height, view.bpp, view.Valid() ? ContentHash(view) : 0};
    if (made_ && key == key_) return true;
    made_ = false;
    opaque_ = QImage();
    layer_ = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
    if (layer_.isNull()) return false;
    layer_.fill(Qt::transparent);
    static const std::vector<int> noObjects;
    RenderContext backgroundOnly = context;
    backgroundOnly.onlySlots = &noObjects;
    backgroundOnly.drawBackground = true;
    {
        QPainter painter(&layer_);
        DrawVCart(doc, painter, W, H, area.x(), area.y(), context.mapping.Scale(), true, backgroundOnly);
    }
    key_ = key;
    area_ = area;
    made_ = true;
    // A picture that covers its rectangle wholly (the usual case) is kept without alpha: it is
    // then copied onto the view instead of blended, pixel for pixel the same.
    if (const std::optional<QRect> opaque = OpaqueRectangle(layer_)) {
        if (!opaque->isEmpty()) opaque_ = layer_.copy(*opaque).convertToFormat(QImage::Format_RGB32);
        layer_ = QImage(); // none at all for a face without a background
        area_ = QRect(area.topLeft() + opaque->topLeft(), opaque->size());
    }
    return true;
}

void BackgroundLayer::Paint(QPainter &target, int xOff, int yOff) const
{
    const QImage &shown = opaque_.isNull() ? layer_ : opaque_;
    if (!shown.isNull()) target.drawImage(area_.topLeft() - QPoint(xOff, yOff), shown);
}
