// The selected template built as real card objects: texts with their placeholders, images
// and the background picture.
#pragma once

#include "address/core/Placeholders.h"

#include <QString>

#include <functional>

class CardDocument;
class TemplateState;

struct TemplateTarget {
    int screenDpi = 96;                     // the screen's horizontal pixels per inch
    QString progPath;                       // where bare picture names are found
    const AddressFields *address = nullptr; // the texts are fitted as this address fills them
    // Told of each picture that could not be loaded (its file name as stored); the work goes on.
    std::function<void(const QString &fileName)> pictureFailed;
};

// The message shown for a picture that cannot be loaded.
QString PictureFailedMessage(const QString &fileName);

// Resets zoom to 1 and the screen divisor to 20000 div dpi, then puts the elements of the
// selected layout onto the card it is given (an empty card of the format the template is for,
// not the one being edited), cell by cell, column by column:
// a text object per text element with the largest font size from 99 down that fits its cell,
// aligned like its column; an image object per image element, fitted into its cell; then the
// wizard's background picture, centred and enlarged. Objects take the lowest free slots.
// Returns false, changing nothing, when no layout is selected.
bool RenderTemplate(CardDocument &doc, const TemplateState &state, const TemplateTarget &target);
