/*
 * Reads getpixel at y = height - 1, the bottom-left pixel, masking off the alpha byte for 32-bit
 * pictures.
 */
#include "picture/TransparentKey.h"

#include "picture/DibView.h"

std::optional<int32_t> AutoTransparentKey(const DibRecord &picture)
{
    const DibView view = DibView::Of(picture);
    if (!view.Valid()) return std::nullopt;
    uint32_t raw = getpixel(&picture, 0, view.height - 1);
    if (view.bpp == 32) raw &= 0x00FFFFFFu;
    return int32_t(raw);
}
