// Cards the benchmarks draw (a typical business card, a card full of figures) and the fastest
// repetition as their statistic. A bench takes what it needs; the rest is inline and costs nothing.
#pragma once

#include "document/core/CardDocument.h"
#include "document/core/Mapping.h"

#include <algorithm>
#include <random>
#include <vector>

namespace {

// The machine is shared: the fastest repetition is the figure least disturbed by others.
inline double Fastest(const std::vector<double> &v) { return *std::min_element(v.begin(), v.end()); }

// Card units from millimetres on the card (the card's corner sits at a third of the pasteboard).
struct CardPlace {
    const CardDocument &doc;
    int32_t X(double mm) const { return doc.CardW / 3 + MmToUnits(mm); }
    int32_t Y(double mm) const { return doc.CardH / 3 + MmToUnits(mm); }
};

inline Tobs &Place(CardDocument &doc, int slot, int kind, double x, double y, double w, double h)
{
    const CardPlace at{doc};
    Tobs &o = doc.Obj(slot);
    o.Kind = kind;
    o.x1 = at.X(x);
    o.y1 = at.Y(y);
    o.x2 = MmToUnits(w);
    o.y2 = MmToUnits(h);
    return o;
}

inline DibRecord Photo(int width, int height)
{
    DibRecord rec{};
    newdib(&rec, width, height, 24, nullptr, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) setpixel(&rec, x, y, uint32_t((x * 3) & 0xFF) | uint32_t((y * 5) & 0xFF) << 8 | 0x400000u);
    return rec;
}

inline Tobs &AddText(CardDocument &doc, int slot, double x, double y, double w, double h, const char *text, int size)
{
    Tobs &t = Place(doc, slot, KindText, x, y, w, h);
    t.Data = QString::fromUtf8(text);
    t.FontName = QStringLiteral("Arial");
    t.FontSize = size;
    t.Color = 0x202020;
    return t;
}

// Background photo, three figures, five texts with shadow or outline, one transparent logo.
inline void TypicalCard(CardDocument &doc)
{
    doc.ComputeCardSize();
    doc.Face().BkDib = Photo(600, 400);
    doc.Face().BkMode = 0;
    Tobs &frame = Place(doc, 1, KindFigure, 3, 3, 84, 49);
    frame.Shape = ShapeRoundRect;
    frame.FillMode = 1;
    frame.Color2 = 0x804000;
    frame.LineWidth = 3;
    Tobs &dot = Place(doc, 2, KindFigure, 70, 8, 12, 12);
    dot.Shape = ShapeCircle;
    dot.FillMode = 2;
    dot.Color = 0x00C0FF;
    dot.Color2 = 0x000080;
    dot.LineWidth = 1;
    Tobs &rule = Place(doc, 3, KindFigure, 8, 26, 60, 0);
    rule.Shape = ShapeLineH;
    rule.Color = 0x404040;
    rule.LineWidth = 2;
    AddText(doc, 4, 8, 12, 60, 10, "Dr. Max Mustermann", 16).Outline = true;
    AddText(doc, 5, 8, 20, 60, 6, "Geschäftsführer", 10).Shadow = true;
    AddText(doc, 6, 8, 29, 50, 14, "Musterstraße 12\r12345 Musterstadt", 8).Shadow = true;
    AddText(doc, 7, 8, 43, 50, 8, "Tel. 0123 456789\rinfo@example.com", 8).Outline = true;
    Tobs &slogan = AddText(doc, 8, 84, 22, 4, 28, "Seit 1999", 8);
    slogan.Rotation = 3;
    slogan.Shadow = true;
    Tobs &logo = Place(doc, 9, KindImage, 62, 30, 22, 11);
    logo.Dib() = Photo(200, 100);
    logo.Transparent = true;
    logo.AutoTransp = true;
    logo.KeepAspect = true;
}

inline void ManyFigures(CardDocument &doc)
{
    doc.ComputeCardSize();
    std::mt19937 random(7);
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    for (int slot = 1; slot <= kMaxObjects; ++slot) {
        Tobs &f = Place(doc, slot, KindFigure, pick(80), pick(48), 1 + pick(9), 1 + pick(6));
        f.Shape = pick(10);
        f.FillMode = pick(3);
        f.Color = uint32_t(random()) & 0xFFFFFF;
        f.Color2 = uint32_t(random()) & 0xFFFFFF;
        f.LineWidth = pick(3);
    }
}

} // namespace
