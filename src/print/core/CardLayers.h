// A card split into layers by what the address changes: a run of many addresses draws the
// layers no address changes once, and only the others once per address.
#pragma once

#include "render/core/CardRenderer.h"

#include <vector>

class QPainter;

struct CardLayer {
    bool perAddress = false; // holds texts with placeholders of the address fields
    bool background = false; // the background picture is drawn in this layer
    std::vector<int> objects; // slots in paint order
};

struct CardLayering {
    std::vector<CardLayer> layers; // in paint order; drawn one over the other they give the card
    std::vector<int> used;         // every slot that holds an object, in paint order
    bool perAddress = false;       // some layer changes with the address
};

// A text object with a placeholder "[Feld]" or "<Feld>" of one of the 29 address fields.
bool ShowsAddress(const Tobs &obj);

// The layers of one face of the card (the front unless asked otherwise): runs of objects that
// show an address and runs that do not, the background with the first; a run without pictures
// between two that show the address is joined to them. One layer when nothing shows an address, or when a split would
// change the card (a figure of unknown fill mode takes pen and brush from the figure before it).
CardLayering LayerCard(const CardDocument &doc, CardSide side = CardSide::Front);
// The same for one face of the card.
CardLayering LayerCard(const CardFace &face);

// Draws only the layer's objects (and the background when it is the layer's) through DrawVCart
// with W, H, XOff, YOff, Scale and Pasteboard false.
void DrawCardLayer(const CardDocument &doc, QPainter &painter, const CardLayer &layer, int W, int H, int XOff, int YOff,
                   double Scale, const RenderContext &context);
