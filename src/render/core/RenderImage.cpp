// Image objects: pictures with kept aspect and a transparent colour.
#include "render/core/DibDraw.h"
#include "picture/DibView.h"
#include "render/core/RenderParts.h"
#include "picture/TransparentKey.h"

#include <algorithm>

namespace {

// The key a transparent image leaves out, as raw pixel value; negative = none.
int64_t TransparentKey(const Tobs &obj, const DibView &view)
{
    // Automatic: the bottom-left pixel, taken from the picture on every pass (what the object
    // stores may be older than its picture).
    if (obj.AutoTransp) return AutoTransparentKey(obj.Dib()).value_or(-1);
    const int64_t key = obj.LineWidth;
    if (key < 0 || view.bpp > 8) return key;
    // A palette picture compares indices: the colour becomes the first entry that has it.
    const int entries = 1 << view.bpp;
    for (int i = 0; i < entries; ++i) {
        const PictoraPaletteEntry &e = obj.Dib().Palette.palPalEntry[i];
        const uint32_t colour = uint32_t(e.peRed) | (uint32_t(e.peGreen) << 8) | (uint32_t(e.peBlue) << 16);
        if (colour == (uint32_t(key) & 0x00FFFFFFu)) return i;
    }
    return key;
}

} // namespace

void DrawImageObject(RenderPass &pass, const Tobs &obj)
{
    const DibView view = DibView::Of(obj.Dib());
    if (!view.Valid()) return; // no picture (for example a missing file): nothing to draw
    const int64_t pw = view.width;
    const int64_t ph = view.height;
    int64_t w = pass.Pixels(obj.x2);
    int64_t h = pass.Pixels(obj.y2);
    if (obj.KeepAspect) {
        // The top-left corner stays; the picture is not centred.
        const int64_t t = ph * w / pw;
        if (t < h)
            h = t;
        else
            w = pw * h / ph;
    }
    const int x = BoundedPixels(int64_t(pass.Pixels(obj.x1)) - pass.xOff);
    const int y = BoundedPixels(int64_t(pass.Pixels(obj.y1)) - pass.yOff);
    const int width = BoundedPixels(w - 1);
    const int height = BoundedPixels(h - 1);
    if (!obj.Transparent) {
        DrawDib(pass.painter, x, y, width, height, obj.Dib(), 0, 0, int(pw), int(ph), false,
                pass.context.devicePictures);
        return;
    }
    // Key-coloured pixels are not drawn at all, so whatever lies below shows through, on
    // printers as on screens.
    const int64_t key = TransparentKey(obj, view);
    DrawDibTransparent(pass.painter, x, y, width, height, obj.Dib(), key, pass.context.devicePictures);
}
