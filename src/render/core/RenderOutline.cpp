#include "render/core/RenderOutline.h"

#include "render/core/VisibleArea.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <list>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace {

// Layers larger than this are written the plain way.
constexpr qint64 kMaxLayerPixels = qint64(4) << 20;

void DrawRepeated(QPainter &painter, int g, const QColor &colour,
                  const std::function<void(QPainter &, QPoint)> &drawAt)
{
    painter.setPen(colour);
    for (int i = -g; i <= g; ++i)
        for (int j = -g; j <= g; ++j)
            if (i != 0 && j != 0) drawAt(painter, QPoint(i, j));
}

// Whether the outline can be composed: a raster target reached through whole-pixel shifts,
// and a layer of reasonable size.
bool ComposedOnTarget(const QPainter &painter, const QRect &area, int g)
{
    const QTransform &toDevice = painter.deviceTransform();
    // The layer is laid on whole pixels; a fractional shift would move the glyphs' edges.
    if (toDevice.dx() != std::floor(toDevice.dx()) || toDevice.dy() != std::floor(toDevice.dy())) return false;
    const qint64 w = qint64(area.width()) + 2 * g;
    const qint64 h = qint64(area.height()) + 2 * g;
    return area.width() > 0 && area.height() > 0 && w * h <= kMaxLayerPixels;
}

// The share of a pixel left uncovered by every moved writing: the product of (1 - a) over the
// offsets, first along the columns, then along the rows. Offsets on the axes are left out.
std::vector<float> Uncovered(const QImage &coverage, int g)
{
    const int w = coverage.width();
    const int h = coverage.height();
    const int ow = w + 2 * g;
    const int oh = h + 2 * g;
    std::vector<float> free(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(coverage.constScanLine(y));
        for (int x = 0; x < w; ++x) free[size_t(y) * size_t(w) + size_t(x)] = 1.0f - float(qAlpha(line[x])) / 255.0f;
    }
    // Output row oy is mask row oy - g - j for each vertical offset j.
    std::vector<float> columns(size_t(w) * size_t(oh), 1.0f);
    for (int oy = 0; oy < oh; ++oy) {
        float *out = &columns[size_t(oy) * size_t(w)];
        for (int j = -g; j <= g; ++j) {
            const int my = oy - g - j;
            if (j == 0 || my < 0 || my >= h) continue;
            const float *in = &free[size_t(my) * size_t(w)];
            for (int x = 0; x < w; ++x) out[x] *= in[x];
        }
    }
    std::vector<float> result(size_t(ow) * size_t(oh), 1.0f);
    for (int oy = 0; oy < oh; ++oy) {
        const float *in = &columns[size_t(oy) * size_t(w)];
        float *out = &result[size_t(oy) * size_t(ow)];
        for (int i = -g; i <= g; ++i) {
            if (i == 0) continue;
            // Output column ox reads mask column ox - g - i.
            const int shift = g + i;
            for (int x = 0; x < w; ++x) out[x + shift] *= in[x];
        }
    }
    return result;
}

// Composed outlines by what they show, the most recently used first; drawing threads share it.
class ComposedOutlines {
public:
    QImage Find(const QByteArray &key)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto found = index_.find(key);
        if (found == index_.end()) return {};
        entries_.splice(entries_.begin(), entries_, found->second);
        return found->second->second;
    }
    void Keep(const QByteArray &key, const QImage &image)
    {
        const qint64 bytes = image.sizeInBytes();
        if (bytes > kBudget / 4) return;
        std::lock_guard<std::mutex> lock(mutex_);
        if (index_.count(key)) return;
        entries_.emplace_front(key, image);
        index_.emplace(key, entries_.begin());
        bytes_ += bytes;
        while (bytes_ > kBudget && !entries_.empty()) {
            bytes_ -= entries_.back().second.sizeInBytes();
            index_.erase(entries_.back().first);
            entries_.pop_back();
        }
    }

private:
    static constexpr qint64 kBudget = qint64(24) << 20;
    std::mutex mutex_;
    std::list<std::pair<QByteArray, QImage>> entries_;
    std::unordered_map<QByteArray, std::list<std::pair<QByteArray, QImage>>::iterator> index_;
    qint64 bytes_ = 0;
};

ComposedOutlines &Composed()
{
    static ComposedOutlines outlines;
    return outlines;
}

QByteArray OutlineKey(const QByteArray &identity, const QPainter &painter, const QRect &whole, const QRect &area, int g,
                      const QColor &colour)
{
    QByteArray key = identity;
    key += '\0' + painter.font().key().toUtf8() + '\0';
    const int numbers[] = {area.left() - whole.left(), area.top() - whole.top(), area.width(), area.height(), g,
                           int(colour.rgba()), int(painter.renderHints())};
    key.append(reinterpret_cast<const char *>(numbers), sizeof numbers);
    return key;
}

// Whether the writing goes to a PDF in whole pixels, turned by quarter turns at most, in a
// solid colour and without lines of its own (an underline or a strike-out is drawn as a stroked
// line, which the stroked text would not outline): the PDF can then outline it itself.
bool StrokedInFile(const QPainter &painter, const QColor &colour)
{
    const QPaintEngine *engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Pdf || colour.alpha() != 255) return false;
    if (painter.font().underline() || painter.font().strikeOut() || painter.font().overline()) return false;
    const QTransform &t = painter.worldTransform();
    auto unit = [](qreal v) { return v == 0 || v == 1 || v == -1; };
    return t.type() <= QTransform::TxRotate && unit(t.m11()) && unit(t.m12()) && unit(t.m21()) && unit(t.m22())
        && std::abs(t.m11() * t.m22() - t.m12() * t.m21()) == 1;
}

} // namespace

void DrawTextOutline(QPainter &painter, const QRect &whole, int g, const QColor &colour,
                     const std::function<void(QPainter &, QPoint offset)> &drawAt, const QByteArray &identity,
                     OutlineStrokes *strokes)
{
    // Only what lies within g of the visible area can reach it.
    const std::optional<QRect> visible = VisibleArea(painter);
    const QRect area = visible ? whole & visible->adjusted(-g, -g, g, g) : whole;
    if (area.isEmpty()) return;
    // A radius of one is four writings, fewer than the stroked outline's blocks.
    if (!visible && g > 1 && strokes && StrokedInFile(painter, colour)) {
        const QColor mark = strokes->Mark(colour, g);
        if (mark.isValid()) {
            painter.setPen(mark);
            drawAt(painter, QPoint());
            return;
        }
    }
    if (!visible || !ComposedOnTarget(painter, area, g)) {
        DrawRepeated(painter, g, colour, drawAt);
        return;
    }
    const QByteArray key = identity.isEmpty() ? QByteArray() : OutlineKey(identity, painter, whole, area, g, colour);
    if (!key.isEmpty()) {
        const QImage kept = Composed().Find(key);
        if (!kept.isNull()) {
            painter.drawImage(area.topLeft() - QPoint(g, g), kept);
            return;
        }
    }
    QImage layer(area.size(), QImage::Format_ARGB32_Premultiplied);
    if (layer.isNull()) {
        DrawRepeated(painter, g, colour, drawAt);
        return;
    }
    layer.fill(Qt::transparent);
    {
        QPainter text(&layer);
        text.setFont(painter.font());
        text.setPen(Qt::black);
        text.setRenderHints(painter.renderHints());
        drawAt(text, -area.topLeft());
    }
    const std::vector<float> uncovered = Uncovered(layer, g);
    const int ow = area.width() + 2 * g;
    const int oh = area.height() + 2 * g;
    QImage outline(ow, oh, QImage::Format_ARGB32_Premultiplied);
    if (outline.isNull()) {
        DrawRepeated(painter, g, colour, drawAt);
        return;
    }
    const QRgb opaque = colour.rgb();
    for (int y = 0; y < oh; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(outline.scanLine(y));
        const float *u = &uncovered[size_t(y) * size_t(ow)];
        for (int x = 0; x < ow; ++x) {
            const int alpha = int((1.0f - u[x]) * 255.0f + 0.5f); // rounded; the value is never negative
            line[x] = alpha == 0 ? 0 : qPremultiply(qRgba(qRed(opaque), qGreen(opaque), qBlue(opaque), alpha));
        }
    }
    painter.drawImage(area.topLeft() - QPoint(g, g), outline);
    if (!key.isEmpty()) Composed().Keep(key, outline);
}
