// DrawVCart: the one card renderer, for the editor, the printer, the preview and the export.
#pragma once

#include "address/core/Placeholders.h"
#include "document/core/CardDocument.h"

#include <vector>

class QPainter;

struct RenderContext {
    // The current address for placeholders; null when there is none (placeholders are then
    // drawn as typed).
    const AddressFields *address = nullptr;
    int screenDpi = 96;      // the screen's horizontal pixels per inch
    int fontDialogPpi = 96;  // pixels per inch of the font dialog's font
    // A part of the card only (a card drawn in layers): these slots in this order instead of
    // all of them, and the background only when drawBackground is set.
    const std::vector<int> *onlySlots = nullptr;
    bool drawBackground = true;
};

// Paints background and objects. Pasteboard true: W, H are the whole editing area, the card
// its middle third, nothing clipped. Pasteboard false: W, H are the card's size on the
// target, everything clipped to the card at (W - XOff, H - YOff).
void DrawVCart(CardDocument &doc, QPainter &canvas, int W, int H, int XOff, int YOff, double Scale, bool Pasteboard,
               const RenderContext &context = RenderContext());
