// A print run on a printer or PDF writer, sheet after sheet.
#include "print/core/DeviceRun.h"

#include "document/core/Mapping.h"

#include <QPagedPaintDevice>
#include <QPainter>

PrintRunScope::PrintRunScope(double mmPerInchX, double mmPerInchY)
{
    MmPerInchX = mmPerInchX;
    MmPerInchY = mmPerInchY;
}

PrintRunScope::~PrintRunScope()
{
    DrawMode = 0;
    MmPerInchX = MmPerInch;
    MmPerInchY = MmPerInch;
}

double CalibratedMmPerInch(double measuredMm) { return measuredMm * kDefaultMmPerInch / 100; }

RunCount CountRun(const TEttType &format, const CardRun &run)
{
    const int64_t positions = PositionsPerSheet(format);
    if (positions < 1 || run.fields.Copies < 1) return RunCount{};
    return RunCount{PageCount(run.fields, positions), run.fields.Copies};
}

CardDrawer RenderEachCard(CardDocument &doc, const CardRun &run, const RenderContext &context)
{
    return [&doc, &run, context](QPainter &painter, const PlacedCard &card) {
        RenderContext forCard = context;
        forCard.address = run.AddressAt(card.position.index);
        const int w = card.rect.width();
        const int h = card.rect.height();
        DrawVCart(doc, painter, w, h, w - card.rect.x(), h - card.rect.y(), doc.PrintRatio, false, forCard);
    };
}

bool DrawRunOnDevice(CardDocument &doc, QPainter &painter, QPagedPaintDevice &device, const CardRun &run,
                     const DeviceScale &scale, const CardDrawer &drawCard)
{
    doc.PrintRatio = scale.dpiX / 20000.0;
    DrawMode = 1;
    const RunCount count = CountRun(doc.EttType, run);
    const int traces = run.cuttingLines ? kPrintedCuttingLineTraces : 0;
    bool firstCard = true;
    for (int sheet = 0; sheet < count.sheets; ++sheet) {
        const std::vector<PlacedCard> cards = LayOutSheet(doc.EttType, run.fields, sheet, scale);
        if (cards.empty()) continue;
        // Only between sheets: the first card never starts a page, even at a sheet's first position.
        if (!firstCard && !device.newPage()) return false;
        firstCard = false;
        DrawSheet(painter, cards, drawCard, traces);
    }
    return true;
}
