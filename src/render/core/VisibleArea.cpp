#include "render/core/VisibleArea.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>

std::optional<QRect> VisibleArea(const QPainter &painter)
{
    const QPaintEngine *engine = painter.paintEngine();
    const QPaintDevice *device = painter.device();
    if (!engine || !device || engine->type() != QPaintEngine::Raster) return std::nullopt;
    const QTransform &toDevice = painter.deviceTransform();
    if (toDevice.type() > QTransform::TxTranslate) return std::nullopt;
    QRect area = toDevice.inverted().mapRect(QRect(0, 0, device->width(), device->height()));
    if (painter.hasClipping()) area &= painter.clipBoundingRect().toAlignedRect();
    return area;
}
