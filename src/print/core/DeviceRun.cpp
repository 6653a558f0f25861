// A print run on a printer or PDF writer, sheet after sheet.
#include "print/core/DeviceRun.h"

#include "document/core/Mapping.h"

#include <QPagedPaintDevice>
#include <QPainter>

// A measured 100 mm gives exactly the default. A measured 101 mm gives 101 × 25.39995 / 100 ≈
// 25.654 mm per inch.
double CalibratedMmPerInch(double measuredMm) { return measuredMm * kDefaultMmPerInch / 100; }

RunCount CountRun(const TEttType &format, const CardRun &run)
{
    const int64_t positions = PositionsPerSheet(format);
    // A format without positions or an empty run counts zero sheets and zero cards.
    if (positions < 1 || run.fields.Copies < 1) return RunCount{};
    return RunCount{PageCount(run.fields, positions), run.fields.Copies};
}

CardMapping DeviceMapping(const DeviceScale &scale)
{
    return CardMapping::Device(scale.dpiX, scale.mmPerInchX, scale.mmPerInchY);
}

CardDrawer RenderEachCard(const CardDocument &doc, const CardRun &run, const RenderContext &context,
                          const DeviceScale &scale)
{
    RenderContext device = context;
    device.mapping = DeviceMapping(scale);
    // doc and run are captured by reference, so both must outlive the returned drawer. The context
    // with its device mapping is copied in.
    return [&doc, &run, device](QPainter &painter, const PlacedCard &card) {
        RenderContext forCard = device;
        // The optional lives until DrawVCart returns, so the address pointer in forCard is only
        // valid for this one call.
        const std::optional<AddressFields> address = run.AddressAt(card.position.index);
        forCard.address = address ? &*address : nullptr;
        forCard.side = card.back ? CardSide::Back : CardSide::Front;
        const int w = card.rect.width();
        const int h = card.rect.height();
        // The offsets are the card size minus its corner, as the header describes; Scale is the
        // device mapping's pixels per card unit.
        DrawVCart(doc, painter, w, h, w - card.rect.x(), h - card.rect.y(), forCard.mapping.Scale(), false, forCard);
    };
}

bool DrawRunOnDevice(const CardDocument &doc, QPainter &painter, QPagedPaintDevice &device, const CardRun &run,
                     const DeviceScale &scale, const CardDrawer &drawCard, RunSides sides)
{
    const RunCount count = CountRun(doc.EttType, run);
    const int traces = run.cuttingLines ? kPrintedCuttingLineTraces : 0;
    const SheetMirror mirror = MirrorOf(run.turn, scale.paperMm);
    bool firstCard = true;
    for (const RunPage &page : RunPages(count.sheets, run.turn)) {
        // With Fronts or Backs selected, pages of the other side are skipped before any layout or
        // page break.
        if ((sides == RunSides::Fronts && page.back) || (sides == RunSides::Backs && !page.back)) continue;
        const std::vector<PlacedCard> fronts = LayOutSheet(doc.EttType, run.fields, page.sheet, scale);
        // A sheet with no run positions adds no page.
        if (fronts.empty()) continue;
        // Only between sheets: the first card never starts a page, even at a sheet's first position.
        if (!firstCard && !device.newPage()) return false;
        firstCard = false;
        if (!page.back) DrawSheet(painter, fronts, drawCard, traces);
        else if (doc.HasBack())
            DrawSheet(painter, LayOutBackSheet(doc.EttType, run.fields, page.sheet, scale, mirror), drawCard, 0);
    }
    return true;
}
