// "eMail Export": the card saved as a picture file at 96 pixels per inch in any of the image
// library's save formats.
#pragma once

#include "render/core/CardRenderer.h"

class CardDocument;
class QPrinter;
class QWidget;

inline constexpr int kExportDpi = 96;

// Renders the card, asks for the file (the extension of the chosen type is added to a bare
// name; an existing file is replaced only after a question) and saves it with format code =
// filter index + 2. A failed save shows "Fehler: Datei konnte nicht gespeichert werden!".
void EMailBtnClick(QWidget *parent, CardDocument &doc, QPrinter *printer, const RenderContext &context);
