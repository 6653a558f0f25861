#include "render/core/CardRenderer.h"

#include "document/core/ObjectKinds.h"
#include "render/core/DibDraw.h"
#include "picture/DibView.h"
#include "render/core/RenderParts.h"
#include "render/core/VisibleArea.h"

#include <QPainter>

#include <algorithm>
#include <array>

namespace {

// How each kind of object is drawn, in the order of the kinds' table.
struct KindDrawer {
    TobsKind Kind;
    void (*Draw)(RenderPass &pass, const Tobs &obj);
};
constexpr std::array<KindDrawer, kObjectKindCount> kKindDrawers{{
    {KindFigure, DrawFigure},
    {KindText, DrawTextObject},
    {KindImage, DrawImageObject},
    {KindQrCode, DrawQrCode},
}};
static_assert(CoversEveryKind(kKindDrawers), "every object kind needs a drawing");

int ClampToInt(int64_t v) { return int(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// The whole background picture drawn at an origin with the size handed to DrawDib.
void Place(RenderPass &pass, int64_t x, int64_t y, int64_t width, int64_t height)
{
    const DibRecord &dib = pass.doc.Face(pass.context.side).BkDib;
    int pw = 0;
    int ph = 0;
    if (!DibHeaderSize(dib, pw, ph)) return;
    DrawDib(pass.painter, ClampToInt(x), ClampToInt(y), ClampToInt(width), ClampToInt(height), dib, 0, 0, pw, ph, false,
            pass.context.devicePictures);
}

// The first tile offset (a multiple of step) whose tile of step pixels reaches offset `from`.
int64_t FirstTile(int64_t from, int64_t step)
{
    if (step <= 0 || from <= 0) return 0;
    return from / step * step;
}

} // namespace

void RenderPass::ApplyPenAndBrush()
{
    const bool wide = penWidth > 1;
    // A one-pixel pen leaves out a line's last pixel; wider pens have round ends and joins.
    const QPen pen(penColor, penWidth, Qt::SolidLine, wide ? Qt::RoundCap : Qt::FlatCap,
                   wide ? Qt::RoundJoin : Qt::MiterJoin);
    const QBrush brush = brushHollow ? QBrush(Qt::NoBrush) : QBrush(brushColor, Qt::SolidPattern);
    if (!applied_ || pen != appliedPen_) painter.setPen(pen);
    if (!applied_ || brush != appliedBrush_) painter.setBrush(brush);
    appliedPen_ = pen;
    appliedBrush_ = brush;
    applied_ = true;
}

void DrawBackground(RenderPass &pass, const QRect &card, bool pasteboard, int w, int h)
{
    const DibRecord &dib = pass.doc.Face(pass.context.side).BkDib;
    const int mode = pass.doc.Face(pass.context.side).BkMode;
    int pictureWidth = 0;
    int pictureHeight = 0;
    if (mode < 0 || mode > 3 || !dib.Bits || !DibHeaderSize(dib, pictureWidth, pictureHeight)) return;
    const int64_t pw = pictureWidth;
    const int64_t ph = pictureHeight;
    const int64_t left = card.left();
    const int64_t top = card.top();
    const int64_t cw = int64_t(card.width()) + 1; // Right - Left + 1
    const int64_t ch = int64_t(card.height()) + 1;
    const int64_t t = ph * cw / pw;

    QPainter &painter = pass.painter;
    const bool clipped = mode == 3 || (mode == 2 && pasteboard);
    if (clipped) {
        painter.save();
        painter.setClipRect(card, Qt::IntersectClip);
    }
    switch (mode) {
    case 0: // "Angepasst an Karte"
        Place(pass, left, top, cw, ch);
        break;
    case 1: // "Zentriert kleiner"
        if (t < ch) {
            Place(pass, left, top + (ch - t) / 2, cw - 1, t - 1);
        } else {
            const int64_t width = pw * ch / ph;
            Place(pass, left + (cw - width) / 2, top, width - 1, ch - 1);
        }
        break;
    case 2: // "Zentriert größer"
        if (t > ch) {
            Place(pass, left, top + (ch - t) / 2, cw - 1, t - 1);
        } else {
            const int64_t width = pw * ch / ph;
            Place(pass, left + (cw - width) / 2, top, width - 1, ch - 1);
        }
        break;
    case 3: { // "Nebeneinander (Kacheln)": one column or one row of tiles
        // Tiles that cannot reach the visible part of the card are clipped away anyway; they are
        // skipped, so a huge pasteboard with thin tiles does not mean billions of calls.
        const QRect shown = VisibleArea(painter).value_or(card) & card;
        if (shown.isEmpty()) break;
        if (t < ch) {
            const int64_t step = t - 1;
            for (int64_t s = FirstTile(shown.top() - top, step); step > 0 && s < h && top + s <= shown.bottom(); s += step)
                Place(pass, left, top + s, cw - 1, t - 1);
        } else {
            const int64_t tw = pw * ch / ph;
            const int64_t step = tw - 1;
            for (int64_t s = FirstTile(shown.left() - left, step); step > 0 && s < w && left + s <= shown.right(); s += step)
                Place(pass, left + s, top, tw - 1, ch - 1);
        }
        break;
    }
    }
    if (clipped) painter.restore();
}

void DrawVCart(const CardDocument &doc, QPainter &canvas, int W, int H, int XOff, int YOff, double Scale,
               bool Pasteboard, const RenderContext &context)
{
    canvas.save();
    canvas.setBackgroundMode(Qt::TransparentMode);

    const int64_t w = W;
    const int64_t h = H;
    QRect card;
    if (Pasteboard)
        card = QRect(QPoint(ClampToInt(w / 3 - XOff), ClampToInt(h / 3 - YOff)),
                     QPoint(ClampToInt(2 * w / 3 - XOff) - 1, ClampToInt(2 * h / 3 - YOff) - 1));
    else
        card = QRect(QPoint(ClampToInt(w - XOff), ClampToInt(h - YOff)),
                     QPoint(ClampToInt(2 * w - XOff) - 1, ClampToInt(2 * h - YOff) - 1));
    if (!Pasteboard) canvas.setClipRect(card, Qt::IntersectClip);

    // Pen white and solid; the brush colour is what the caller's canvas holds, white on a
    // canvas that has none yet (as on a fresh bitmap).
    RenderPass pass(doc, canvas, XOff, YOff, Scale, context);
    pass.visible = VisibleArea(canvas);
    pass.penColor = QColor(Qt::white);
    pass.brushColor = canvas.brush().style() == Qt::NoBrush ? QColor(Qt::white) : canvas.brush().color();
    pass.brushHollow = false;
    if (context.drawBackground) DrawBackground(pass, card, Pasteboard, W, H);
    auto draw = [&pass](const Tobs &obj) {
        if (IsKnownKind(obj.Kind)) kKindDrawers[KindIndex(obj.Kind)].Draw(pass, obj);
    };
    const CardFace &face = doc.Face(context.side);
    if (context.onlySlots) {
        for (int slot : *context.onlySlots)
            if (slot >= 1 && slot <= kMaxObjects) draw(face.Obj(slot));
    } else {
        for (auto [slot, obj] : face.Objects()) draw(obj);
    }
    canvas.restore();
}
