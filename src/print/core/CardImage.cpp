#include "print/core/CardImage.h"

#include "document/core/CardDocument.h"
#include "document/core/Mapping.h"

#include <QPainter>

QSize CardImageSize(const CardDocument &doc, int dpi)
{
    return {TruncToInt32(static_cast<long double>(doc.EttType.Br) / MmPerInch * dpi),
            TruncToInt32(static_cast<long double>(doc.EttType.Ho) / MmPerInch * dpi)};
}

QImage RenderCardImage(CardDocument &doc, int dpi, const RenderContext &context)
{
    const QSize size = CardImageSize(doc, dpi);
    if (size.width() <= 0 || size.height() <= 0) return QImage();
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull()) return image;
    image.fill(Qt::white);
    const double ratio = doc.PrintRatio;
    doc.PrintRatio = double(dpi) / 20000.0;
    {
        DeviceDrawScope device;
        QPainter painter(&image);
        DrawVCart(doc, painter, size.width(), size.height(), size.width(), size.height(), doc.PrintRatio, false,
                  context);
    }
    doc.PrintRatio = ratio;
    return image;
}
