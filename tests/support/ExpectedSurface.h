// The editor surface as it must look, built pixel by pixel without the editor: white
// pasteboard, the card's outline, a 5-pixel grey shadow, the card through the renderer and,
// when an object is selected, its frame and eight handles.
#pragma once

#include "document/core/CardDocument.h"
#include "document/core/Mapping.h"
#include "editor/core/EditorHit.h"
#include "render/core/CardRenderer.h"

#include <QImage>
#include <QPainter>

inline QImage ExpectedEditorSurface(CardDocument &doc, const RenderContext &context = RenderContext())
{
    const QSize size = doc.PasteboardPixels();
    const int pw = size.width();
    const int ph = size.height();
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    auto set = [&](int x, int y, QRgb c) {
        if (image.rect().contains(x, y)) image.setPixel(x, y, c);
    };
    for (int x = pw / 3; x < 2 * pw / 3; ++x) set(x, ph / 3, 0), set(x, 2 * ph / 3 - 1, 0);
    for (int y = ph / 3; y < 2 * ph / 3; ++y) set(pw / 3, y, 0), set(2 * pw / 3 - 1, y, 0);
    const QRgb grey = qRgb(128, 128, 128);
    for (int y = ph / 3 + 5; y < 2 * ph / 3 + 5; ++y)
        for (int x = 2 * pw / 3; x < 2 * pw / 3 + 5; ++x) set(x, y, grey);
    for (int y = 2 * ph / 3; y < 2 * ph / 3 + 5; ++y)
        for (int x = pw / 3 + 5; x < 2 * pw / 3 + 5; ++x) set(x, y, grey);
    {
        QPainter painter(&image);
        RenderContext screen = context;
        screen.mapping = CardMapping::Screen(doc.Zoom, doc.ScreenDiv);
        DrawVCart(doc, painter, pw, ph, 0, 0, doc.Zoom / doc.ScreenDiv, true, screen);
    }
    if (doc.SelObj < 1 || doc.SelObj > kMaxObjects) return image;
    // The frame without its right and bottom edge, then eight 6-pixel squares.
    const PixelBox b = ScreenBox(doc, doc.Obj(doc.SelObj));
    for (int x = b.X; x < b.X + b.W; ++x) set(x, b.Y, 0), set(x, b.Y + b.H - 1, 0);
    for (int y = b.Y; y < b.Y + b.H; ++y) set(b.X, y, 0), set(b.X + b.W - 1, y, 0);
    for (int mode = DragTopLeft; mode <= DragRight; ++mode) {
        const QPoint c = HandleCentre(b, mode);
        for (int y = c.y() - 3; y < c.y() + 3; ++y)
            for (int x = c.x() - 3; x < c.x() + 3; ++x) set(x, y, 0);
    }
    return image;
}
