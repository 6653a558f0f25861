/*
 * Turns a ruler's pixel geometry into millimetre ticks. The visible scale is mapped onto the
 * millimetre range it shows, and RulerStep picks a labelled step so that about one label falls in
 * each 50-pixel slot. Every tenth of that step then gets a tick. TopRuler and LeftRuler supply the
 * fixed geometry of the two rulers.
 */
#include "editor/core/RulerTicks.h"

#include "document/core/Mapping.h"

#include <algorithm>
#include <cmath>

int RulerStep(double g)
{
    // g is millimetres per slot; for example g = 12 falls through to a step of 10.
    if (g < 2.5) return 1;
    if (g < 7.5) return 5;
    if (g < 15) return 10;
    if (g < 30) return 20;
    if (g < 70) return 40;
    return 100;
}

std::vector<RulerTick> RulerTicks(const RulerGeometry &r)
{
    std::vector<RulerTick> ticks;
    // The pasteboard holds three cards and the middle one is the card, so the card starts `card`
    // pixels in. Example: pasteboard 300, scroll 100, length 120, start 20, end 1 and cardMm 50
    // give first = 0, last = 49.5 and scale = 99.
    const int card = r.pasteboard / 3;
    const int scale = r.length - r.start - r.end; // pixels the scale spans
    if (card <= 0 || scale <= 0) return ticks;
    // Extended precision, so a tick that falls on a whole pixel is not cut one pixel short.
    const long double first = static_cast<long double>(r.scroll - card) * r.cardMm / card;
    const long double last = static_cast<long double>(r.length + r.scroll - r.start - r.end - card) * r.cardMm / card;
    if (!(last > first)) return ticks;
    // A ruler too short for one 50-pixel slot still counts as one.
    const int slots = std::max(1, scale / 50);
    const int step = RulerStep(double((last - first) / slots));
    // With that example, slots = 1 and step = 40, so k runs from -10 to 20. The extra step at each
    // end covers truncation toward zero.
    const int kFirst = 10 * TruncToInt32(first / step - 1);
    const int kLast = 10 * TruncToInt32(last / step + 1);
    ticks.reserve(size_t(std::max(0, kLast - kFirst + 1)));
    for (int k = kFirst; k <= kLast; ++k) {
        const int value = TruncToInt32(static_cast<long double>(k) * step / 10);
        const int offset = TruncToInt32(static_cast<long double>(scale) * (value - first) / (last - first));
        // Only the top ruler sets skipBefore, because its corner takes the first 20 pixels.
        if (r.skipBefore && offset < 0) continue;
        ticks.push_back({k, value, offset + r.start});
    }
    return ticks;
}

RulerGeometry TopRuler(int width, int pasteboardWidth, int scroll, double cardWidthMm)
{
    return {width, 20, 1, pasteboardWidth, scroll, cardWidthMm, true};
}

RulerGeometry LeftRuler(int height, int pasteboardHeight, int scroll, double cardHeightMm)
{
    return {height, 0, 1, pasteboardHeight, scroll, cardHeightMm, false};
}
