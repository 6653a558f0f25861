// The millimetre scale of the editor's two rulers: which millimetre values get a tick, how
// long each tick is and where it stands on the ruler.
#pragma once

#include <vector>

// The labelled step in millimetres for g millimetres per 50-pixel slot: 1, 5, 10, 20, 40 or 100.
int RulerStep(double g);

struct RulerTick {
    int k = 0;        // tick index; a multiple of 10 is a labelled major tick
    int value = 0;    // whole millimetres (several minor ticks may share one)
    int position = 0; // pixel along the ruler
    bool major() const { return k % 10 == 0; }
    bool odd() const { return (k & 1) != 0; } // longer minor tick
};

// Ticks of a ruler of `length` pixels whose scale starts `start` pixels in (20 for the top ruler
// beside the corner, 0 for the left one) and ends `end` pixels before its far end (21 or 1),
// over a pasteboard of `pasteboard` pixels (three cards) scrolled by `scroll`, for a card of
// cardMm millimetres. Ticks before the scale's start are left out when skipBefore is set.
struct RulerGeometry {
    int length = 0;
    int start = 0;
    int end = 0;
    int pasteboard = 0;
    int scroll = 0;
    double cardMm = 0;
    bool skipBefore = false;
    bool operator==(const RulerGeometry &) const = default;
};
std::vector<RulerTick> RulerTicks(const RulerGeometry &ruler);

// The two rulers of the editor, 20 pixels thick.
RulerGeometry TopRuler(int width, int pasteboardWidth, int scroll, double cardWidthMm);
RulerGeometry LeftRuler(int height, int pasteboardHeight, int scroll, double cardHeightMm);
