// Pictures from any bytes, as the image library decodes them, through everything the renderer
// does with a picture: stretched and cut drawing, transparent drawing, quarter and half turns.
// Never a crash or a read outside the rows, whatever depth, width or padding the picture has.
#include "Pictora.h"
#include "render/core/DibDraw.h"
#include "picture/Pictures.h"

#include <QImage>
#include <QPainter>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    DibRecord dib{};
    if (!OpenDibMemory(&dib, data, size) || !dib.Bits) {
        if (dib.Info) deldib(&dib);
        return 0;
    }
    const auto *header = static_cast<const PictoraInfoHeader *>(dib.Info);
    const int w = header->biWidth;
    const int h = std::abs(header->biHeight);
    QImage target(64, 48, QImage::Format_RGB32);
    target.fill(Qt::white);
    {
        QPainter painter(&target);
        DrawDib(painter, 3, 2, 37, 29, dib, 0, 0, w, h);
        DrawDib(painter, -5, -7, 90, 70, dib, -w / 3, h / 4, w, h); // cut on every side
        DrawDib(painter, 10, 10, 5, 3, dib, w - 1, h - 1, 1, 1);
        DrawDibTransparent(painter, 0, 0, 63, 47, dib, getpixel(&dib, 0, h - 1));
    }
    if (int64_t(w) * h <= (int64_t(1) << 20)) {
        RotRight(dib);
        RotLeft(dib);
        Rot180(dib);
        RotLeft(dib);
    }
    deldib(&dib);
    return 0;
}
