/*
 * Renders a card document into a white-backed RGB32 image whose pixel size comes from the card's
 * millimetre size at the given resolution. The caller's context is copied, and its mapping is
 * replaced by the device mapping for that resolution before drawing.
 */
#include "print/core/CardImage.h"

#include "document/core/CardDocument.h"
#include "document/core/Mapping.h"

#include <QPainter>

QSize CardImageSize(const CardDocument &doc, int dpi)
{
    // Each axis is divided in long double before truncation. Example: Br 85.6 mm at 96 dpi gives
    // 85.6 / 25.39995 × 96 ≈ 323.5, so 323 pixels.
    return {TruncToInt32(static_cast<long double>(doc.EttType.Br) / kDefaultMmPerInch * dpi),
            TruncToInt32(static_cast<long double>(doc.EttType.Ho) / kDefaultMmPerInch * dpi)};
}

QImage RenderCardImage(const CardDocument &doc, int dpi, const RenderContext &baseContext)
{
    const QSize size = CardImageSize(doc, dpi);
    // A card with zero or negative size yields a null image instead of a painter on nothing.
    if (size.width() <= 0 || size.height() <= 0) return QImage();
    QImage image(size, QImage::Format_RGB32);
    // Allocation of a very large image can fail; the null image is handed back undrawn.
    if (image.isNull()) return image;
    image.fill(Qt::white);
    RenderContext context = baseContext;
    context.mapping = CardMapping::Device(dpi);
    QPainter painter(&image);
    // The size is passed both as W, H and as XOff, YOff, which is what RenderEachCard's w - x, h -
    // y gives for a card at the origin.
    DrawVCart(doc, painter, size.width(), size.height(), size.width(), size.height(), context.mapping.Scale(), false,
              context);
    painter.end();
    return image;
}
