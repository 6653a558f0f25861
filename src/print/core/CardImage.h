// The card alone as a picture at a given resolution, drawn as devices draw it (the image
// export for e-mail uses 96 pixels per inch).
#pragma once

#include "render/core/CardRenderer.h"

#include <QImage>

class CardDocument;

// The card's size in pixels at dpi: Trunc(Br / MmPerInch × dpi) by Trunc(Ho / MmPerInch × dpi).
QSize CardImageSize(const CardDocument &doc, int dpi);
// The card rendered white-backed at dpi. The document's drawing mode and PrintRatio are as they
// were afterwards.
QImage RenderCardImage(CardDocument &doc, int dpi, const RenderContext &context = RenderContext());
