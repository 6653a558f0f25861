// Two-sided printing: the mirror of the turn, the position behind a card, the page order.
#include "print/core/TwoSided.h"

SheetMirror MirrorOf(TurnMode mode, QSizeF paperMm)
{
    // A square sheet counts as portrait.
    const bool portrait = paperMm.width() <= paperMm.height();
    switch (mode) {
    case TurnMode::Off:
        return SheetMirror::None;
    case TurnMode::LongEdge:
    case TurnMode::Manual:
        // Example: A4 as 210 x 297 turned on the long edge gives LeftRight; as 297 x 210 it gives
        // TopBottom.
        return portrait ? SheetMirror::LeftRight : SheetMirror::TopBottom;
    case TurnMode::ShortEdge:
        return portrait ? SheetMirror::TopBottom : SheetMirror::LeftRight;
    }
    // Reached only for a value outside the enum's four.
    return SheetMirror::None;
}

QRectF BehindMm(const QRectF &front, QSizeF paperMm, SheetMirror mirror)
{
    QRectF r = front;
    // The new left edge is the paper width minus the front's right edge, and the width stays: a
    // front from 20 to 105 mm on 210 mm paper lies at 105 .. 190 behind.
    if (mirror == SheetMirror::LeftRight) r.moveLeft(paperMm.width() - front.right());
    // Likewise on the height; with None the front rectangle comes back unchanged.
    if (mirror == SheetMirror::TopBottom) r.moveTop(paperMm.height() - front.bottom());
    return r;
}

std::vector<RunPage> RunPages(int sheets, TurnMode mode)
{
    std::vector<RunPage> pages;
    // Example: 3 sheets give fronts 0, 1, 2, then backs 0, 1, 2.
    if (mode == TurnMode::Manual) {
        for (int s = 0; s < sheets; ++s) pages.push_back({s, false});
        for (int s = 0; s < sheets; ++s) pages.push_back({s, true});
        return pages;
    }
    for (int s = 0; s < sheets; ++s) {
        pages.push_back({s, false});
        // Duplex interleaves front 0, back 0, front 1, back 1; Off gives only fronts. Zero or
        // negative sheets give no pages.
        if (PrintsBacks(mode)) pages.push_back({s, true});
    }
    return pages;
}

std::vector<QPointF> RegisterCrossesMm(QSizeF paperMm)
{
    const double w = paperMm.width();
    const double h = paperMm.height();
    // The order is top left, top right, middle, bottom left, bottom right; a mirror on either axis
    // maps the set onto itself.
    return {QPointF(30, 30), QPointF(w - 30, 30), QPointF(w / 2, h / 2), QPointF(30, h - 30), QPointF(w - 30, h - 30)};
}

QString TurnModeLabel(TurnMode mode)
{
    switch (mode) {
    case TurnMode::Off:
        return QStringLiteral("Aus");
    case TurnMode::LongEdge:
        return QStringLiteral("Lange Kante");
    case TurnMode::ShortEdge:
        return QStringLiteral("Kurze Kante");
    case TurnMode::Manual:
        return QStringLiteral("Manuell");
    }
    // Empty for a value outside the enum.
    return {};
}

QString NoBackHint()
{
    return QStringLiteral("Die Karte hat keine Rückseite; die Rückseiten bleiben leer.");
}

QString ManualTurnHint()
{
    return QStringLiteral(
        "Zuerst werden alle Vorderseiten gedruckt, danach die Rückseiten. Nehmen Sie den Stapel der "
        "bedruckten Bogen, ohne ihn umzusortieren, wenden Sie ihn über die lange Kante und legen Sie ihn so "
        "wieder ein, dass der erste Bogen zuerst eingezogen und auf seiner leeren Seite bedruckt wird.");
}
