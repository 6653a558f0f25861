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
// The front is exported, whichever face the editor shows. A card with a back then offers the
// back too, in a file beside it: the name with "-Rueckseite" before the extension (an existing
// one is replaced only after the overwrite question).
void EMailBtnClick(QWidget *parent, CardDocument &doc, QPrinter *printer, const RenderContext &context);
// "karte.png" -> "karte-Rueckseite.png".
QString BackExportName(const QString &frontName);
