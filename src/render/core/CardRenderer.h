// DrawVCart: the one card renderer, for the editor, the printer, the preview and the export.
#pragma once

#include "address/core/Placeholders.h"
#include "document/core/CardDocument.h"
#include "document/core/Mapping.h"

#include <vector>

class DevicePictures;
class OutlineStrokes;
class QPainter;

// Everything one drawing pass needs besides the document; the renderer keeps no state of its
// own between passes, so passes on several threads at once do not meet.
struct RenderContext {
    // Card units to target pixels; functions that draw for a device of their own (the print
    // run, the PDF sheets, the picture export) set it themselves.
    CardMapping mapping;
    // The current address for placeholders; null when there is none (placeholders are then
    // drawn as typed).
    const AddressFields *address = nullptr;
    int screenDpi = 96;      // the screen's horizontal pixels per inch
    int fontDialogPpi = 96;  // pixels per inch of the font dialog's font
    // A part of the card only (a card drawn in layers): these slots in this order instead of
    // all of them, and the background only when drawBackground is set.
    const std::vector<int> *onlySlots = nullptr;
    bool drawBackground = true;
    // Pictures handed to a printer or PDF file once for the whole run (null: each time anew).
    DevicePictures *devicePictures = nullptr;
    // A PDF writer that draws outlined texts as stroked text (null: the outline is drawn here).
    OutlineStrokes *outlineStrokes = nullptr;
    // The face drawn. The front unless a caller asks for the back: the editor draws the face it
    // shows, whatever else draws the card (print, preview, export, batch) draws the front. The
    // back's placeholders take the same address as the front's.
    CardSide side = CardSide::Front;
};

// Paints background and objects of context.side. Pasteboard true: W, H are the whole editing area, the card
// its middle third, nothing clipped. Pasteboard false: W, H are the card's size on the
// target, everything clipped to the card at (W - XOff, H - YOff). Object positions and sizes
// go through context.mapping; Scale sizes fonts, pens and effects. The document is only read:
// an image with automatic transparency is keyed by its bottom-left pixel, not by what it stores.
void DrawVCart(const CardDocument &doc, QPainter &canvas, int W, int H, int XOff, int YOff, double Scale,
               bool Pasteboard, const RenderContext &context);
