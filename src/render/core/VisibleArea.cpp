#include "render/core/VisibleArea.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>

std::optional<QRect> VisibleArea(const QPainter &painter)
{
    const QPaintEngine *engine = painter.paintEngine();
    const QPaintDevice *device = painter.device();
    if (!engine || !device || engine->type() != QPaintEngine::Raster) return std::nullopt;
    // The device's size is in its own coordinates. On a widget the painter also carries the
    // widget's offset inside its window (it paints into the window's backing store), which
    // deviceTransform() includes and the widget's size does not: map through the painter's
    // own transformation only.
    const QTransform toDevice = painter.combinedTransform();
    if (toDevice.type() > QTransform::TxTranslate) return std::nullopt;
    QRect area = toDevice.inverted().mapRect(QRect(0, 0, device->width(), device->height()));
    if (painter.hasClipping()) area &= painter.clipBoundingRect().toAlignedRect();
    return area;
}
