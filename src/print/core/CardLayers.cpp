// Splitting a card into the layers an address changes and those it does not.
#include "print/core/CardLayers.h"

#include "document/core/ObjectKinds.h"
#include "address/core/Placeholders.h"

#include <algorithm>

namespace {

bool TakesPenFromBefore(const Tobs &obj)
{
    return obj.Kind == KindFigure && obj.Shape <= ShapeRoundRect && (obj.FillMode < 0 || obj.FillMode > 2);
}

} // namespace

bool ShowsAddress(const Tobs &obj)
{
    if (!IsKnownKind(obj.Kind) || !KindInfo(obj.Kind)->AddressText) return false;
    const QString &text = obj.Data;
    if (!text.contains(QLatin1Char('[')) && !text.contains(QLatin1Char('<'))) return false;
    for (const QString &name : AdrFieldNames)
        if (text.contains(QLatin1Char('[') + name + QLatin1Char(']'))
            || text.contains(QLatin1Char('<') + name + QLatin1Char('>')))
            return true;
    return false;
}

CardLayering LayerCard(const CardDocument &doc, CardSide side) { return LayerCard(doc.Face(side)); }

CardLayering LayerCard(const CardFace &face)
{
    CardLayering out;
    bool splittable = true;
    for (auto [slot, obj] : face.Objects()) {
        if (!IsKnownKind(obj.Kind)) continue;
        out.used.push_back(slot);
        splittable &= !TakesPenFromBefore(obj);
        const bool address = ShowsAddress(obj);
        out.perAddress |= address;
        if (out.layers.empty() || out.layers.back().perAddress != address) out.layers.push_back(CardLayer{address, false, {}});
        out.layers.back().objects.push_back(slot);
    }
    if (!out.perAddress || !splittable) {
        // The whole card in one layer.
        CardLayer whole{out.perAddress, true, out.used};
        out.layers.assign(1, whole);
        return out;
    }
    out.layers.front().background = true;
    // Objects without pictures between two that show the address join them: drawn again for
    // each address, they cost less than a layer of their own between the two (a form more per
    // card in a PDF), and the paint order stays as it was.
    for (size_t i = 1; i + 1 < out.layers.size();) {
        CardLayer &between = out.layers[i];
        const bool pictureFree = std::none_of(between.objects.begin(), between.objects.end(),
                                              [&](int slot) { return HasPictureFile(face.Obj(slot).Kind); });
        if (between.perAddress || !out.layers[i - 1].perAddress || !out.layers[i + 1].perAddress || !pictureFree) {
            ++i;
            continue;
        }
        std::vector<int> &joined = out.layers[i - 1].objects;
        joined.insert(joined.end(), between.objects.begin(), between.objects.end());
        joined.insert(joined.end(), out.layers[i + 1].objects.begin(), out.layers[i + 1].objects.end());
        out.layers.erase(out.layers.begin() + std::ptrdiff_t(i), out.layers.begin() + std::ptrdiff_t(i + 2));
    }
    return out;
}

void DrawCardLayer(const CardDocument &doc, QPainter &painter, const CardLayer &layer, int W, int H, int XOff, int YOff,
                   double Scale, const RenderContext &context)
{
    RenderContext part = context;
    part.onlySlots = &layer.objects;
    part.drawBackground = layer.background;
    DrawVCart(doc, painter, W, H, XOff, YOff, Scale, false, part);
}
