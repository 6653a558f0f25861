// The sheet preview's resolution steps and the size of its paint box.
#include "print/core/PreviewScale.h"

#include <algorithm>

int ZoomedIn(int previewDpi)
{
    const int p = previewDpi * 3 / 2;
    return p < 300 ? p : previewDpi;
}

int ZoomedOut(int previewDpi)
{
    const int p = previewDpi * 2 / 3;
    return p > 10 ? p : previewDpi;
}

QSize PreviewBoxSize(QSize pagePixels, int dpiX, int dpiY, int previewDpi)
{
    const int perPixelX = std::max(1, dpiX / std::max(1, previewDpi));
    const int perPixelY = std::max(1, dpiY / std::max(1, previewDpi));
    return QSize(std::max(0, pagePixels.width()) / perPixelX, std::max(0, pagePixels.height()) / perPixelY);
}
