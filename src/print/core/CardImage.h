// The card alone as a picture at a given resolution, drawn as devices draw it (the image
// export for e-mail uses 96 pixels per inch).
#pragma once

#include "render/core/CardRenderer.h"

#include <QImage>

class CardDocument;

// The card's size in pixels at dpi: Trunc(Br / 25.39995 × dpi) by Trunc(Ho / 25.39995 × dpi).
QSize CardImageSize(const CardDocument &doc, int dpi);
// The card rendered white-backed at dpi, with the device mapping of that resolution (whatever
// mapping the context holds).
QImage RenderCardImage(const CardDocument &doc, int dpi, const RenderContext &context = RenderContext());
