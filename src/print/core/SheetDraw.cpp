// Laying out one sheet in device pixels and drawing its cards with their cutting lines.
#include "print/core/SheetDraw.h"

#include "render/core/DibDraw.h"

#include <QPainter>
#include <QPolygon>

#include <algorithm>

namespace {

// Corners may be negative, for a card pushed off the page by a shift, but stay within
// ±kMaxSheetCoordinate.
int ClampCoordinate(int32_t v) { return std::clamp<int32_t>(v, -kMaxSheetCoordinate, kMaxSheetCoordinate); }
// Lengths cannot go negative.
int ClampLength(int32_t v) { return std::clamp<int32_t>(v, 0, kMaxSheetCoordinate); }

} // namespace

std::vector<PlacedCard> LayOutSheet(const TEttType &t, const RunFields &run, int sheet, const DeviceScale &scale)
{
    // Width and height are computed once and are the same for every card on the sheet.
    const int width = ClampLength(LengthPixels(t.Br, scale.mmPerInchX, scale.dpiX));
    const int height = ClampLength(LengthPixels(t.Ho, scale.mmPerInchY, scale.dpiY));
    std::vector<PlacedCard> cards;
    for (const SheetPosition &p : PositionsOnSheet(t, run, sheet)) {
        // The shift is taken off the margin, so a positive shift moves cards left. Example: RL 10,
        // shift 2, AH 90, column 1 at 300 dpi: 8 / 25.39995 × 300 + 90 / 25.39995 × 300 ≈ 94.49 +
        // 1062.99, giving 1157.
        const int x = ClampCoordinate(
            PositionPixels(t.RL - scale.shiftLeftMm, t.AH, p.column, scale.mmPerInchX, scale.dpiX));
        const int y = ClampCoordinate(
            PositionPixels(t.RO - scale.shiftTopMm, t.AV, p.row, scale.mmPerInchY, scale.dpiY));
        cards.push_back(PlacedCard{p, QRect(x, y, width, height)});
    }
    return cards;
}

std::vector<PlacedCard> LayOutBackSheet(const TEttType &t, const RunFields &run, int sheet, const DeviceScale &scale,
                                        SheetMirror mirror)
{
    // The back sheet reuses the front layout, so its cards, sizes and order match the fronts and
    // only the corners move.
    std::vector<PlacedCard> cards = LayOutSheet(t, run, sheet, scale);
    for (PlacedCard &card : cards) {
        card.back = true;
        const QRectF front = PositionRectMm(t, card.position.column, card.position.row);
        const QRectF behind = BehindMm(front, scale.paperMm, mirror);
        // A corner is recomputed only when mirroring moves it or a back shift is set. Otherwise
        // the front's pixel corner, computed with pitch and index, is kept unchanged. The
        // recomputation puts the whole millimetre position into the margin argument.
        if (behind.left() != front.left() || scale.backShiftXMm != 0)
            card.rect.moveLeft(ClampCoordinate(PositionPixels(behind.left() - scale.shiftLeftMm + scale.backShiftXMm, 0, 0,
                                                              scale.mmPerInchX, scale.dpiX)));
        if (behind.top() != front.top() || scale.backShiftYMm != 0)
            card.rect.moveTop(ClampCoordinate(PositionPixels(behind.top() - scale.shiftTopMm + scale.backShiftYMm, 0, 0,
                                                             scale.mmPerInchY, scale.dpiY)));
    }
    return cards;
}

void DrawSheet(QPainter &painter, const std::vector<PlacedCard> &cards, const CardDrawer &drawCard,
               int cuttingLineTraces)
{
    for (const PlacedCard &card : cards) {
        // A null drawer leaves only the cutting lines.
        if (drawCard) drawCard(painter, card);
        if (cuttingLineTraces > 0) DrawCuttingLines(painter, card.rect, cuttingLineTraces);
    }
}

CardDrawer StampPicture(const DibRecord &picture)
{
    return [&picture](QPainter &painter, const PlacedCard &card) {
        const QRect &r = card.rect;
        DrawDib(painter, r.x(), r.y(), r.width(), r.height(), picture, 0, 0, r.width(), r.height());
    };
}

void DrawCuttingLines(QPainter &painter, const QRect &card, int traces)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Width 0 makes a cosmetic pen one device pixel wide at any scale.
    QPen dotted(Qt::black, 0, Qt::DotLine, Qt::FlatCap, Qt::MiterJoin);
    painter.setPen(dotted);
    painter.setBrush(Qt::white);
    // The gaps between the dots are filled with the background colour.
    painter.setBackgroundMode(Qt::OpaqueMode);
    painter.setBackground(Qt::white);
    const int left = card.x();
    const int top = card.y();
    // right and bottom are x + width and y + height, one past QRect::right() and bottom(), so the
    // outline encloses the card's full size.
    const int right = card.x() + card.width();
    const int bottom = card.y() + card.height();
    const QPolygon outline({QPoint(left, top), QPoint(right, top), QPoint(right, bottom), QPoint(left, bottom),
                            QPoint(left, top)});
    // Tracing the same outline several times darkens it on paper; DrawRunOnDevice asks for
    // kPrintedCuttingLineTraces traces.
    for (int i = 0; i < traces; ++i) painter.drawPolyline(outline);
    painter.restore();
}

void DrawRegisterCrosses(QPainter &painter, const DeviceScale &scale, bool back)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The pen is 0.2 mm wide at the device resolution, and never thinner than one pixel.
    painter.setPen(QPen(Qt::black, std::max(1, LengthPixels(0.2, scale.mmPerInchX, scale.dpiX))));
    // Cross positions are in paper millimetres and shifted like the cards, so the crosses keep
    // their place relative to the cards.
    auto x = [&](double mm) { return PositionPixels(mm - scale.shiftLeftMm, 0, 0, scale.mmPerInchX, scale.dpiX); };
    auto y = [&](double mm) { return PositionPixels(mm - scale.shiftTopMm, 0, 0, scale.mmPerInchY, scale.dpiY); };
    // The arm is half the cross size on each side of the centre.
    const double arm = kRegisterCrossMm / 2;
    for (const QPointF &c : RegisterCrossesMm(scale.paperMm)) {
        painter.drawLine(x(c.x() - arm), y(c.y()), x(c.x() + arm), y(c.y()));
        painter.drawLine(x(c.x()), y(c.y() - arm), x(c.x()), y(c.y() + arm));
        // Only back pages get the scale ticks.
        if (!back) continue;
        for (int mm = -int(arm); mm <= int(arm); ++mm) {
            // There is a tick at every whole millimetre along both arms, 1.5 mm long each side at
            // every fifth and 0.75 mm otherwise. Example: with a 10 mm arm, the ticks run from -10
            // to 10, and the long ones fall at -10, -5, 0, 5 and 10.
            const double tick = mm % 5 == 0 ? 1.5 : 0.75;
            painter.drawLine(x(c.x() + mm), y(c.y() - tick), x(c.x() + mm), y(c.y() + tick));
            painter.drawLine(x(c.x() - tick), y(c.y() + mm), x(c.x() + tick), y(c.y() + mm));
        }
    }
    painter.restore();
}
