// Outlined texts of a PDF of sheets as stroked text: each outline goes to Qt's writer as one
// writing in a marking colour, and the sheet assembly turns that writing into the text filled
// and stroked in the outline's colour and four thinner copies moved to the quarters of the
// outline's square: five text blocks where the plain way writes the text (2g)^2 times.
#pragma once

#include "print/pdf/QtPdfObjects.h"
#include "render/core/RenderOutline.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QColor>

#include <map>
#include <mutex>
#include <vector>

class PdfOutlineStrokes : public OutlineStrokes {
public:
    // Marking colours have 16 bits a channel, each halfway between two 8-bit values: no colour
    // of a card can be one. Equal outlines share their mark.
    QColor Mark(const QColor &colour, int g) override;

    // Reads the drawing of every page of `sources` (after all of them were drawn): true when
    // every mark handed out is there and each can be restroked. Otherwise the file must be
    // drawn anew without marks.
    bool Check(const std::vector<const QtPdfObjects *> &sources);
    // Whether the content stream `contents` of source `source` holds marked writings (after Check).
    bool Marks(size_t source, int contents) const;
    // A page's drawing with its marked writings turned into outlines; empty when one of them is
    // not as Qt writes it.
    QByteArray Restroked(QByteArrayView drawing) const
    {
        QByteArray out;
        return Restroke(drawing, &out, nullptr) ? out : QByteArray();
    }

    // No outline handed out, none checked: the pages are drawn anew without marks.
    void Forget();

    // The outlines handed out (for tests).
    int Outlines() const { return int(outlines_.size()); }

private:
    struct Outline {
        QRgb colour = 0;
        int g = 0;
    };
    // Writes the drawing restroked to `out` (when given; it only reads otherwise) and sets
    // `seen` (when given) for each mark found; false when a mark is not as Qt writes a text.
    bool Restroke(QByteArrayView drawing, QByteArray *out, std::vector<bool> *seen) const;
    // The outline a colour's three channels (0..1, as the file writes them) stand for, or -1.
    int OutlineOf(const double rgb[3]) const;

    mutable std::mutex mutex_;
    std::vector<Outline> outlines_;          // by mark
    std::map<std::pair<QRgb, int>, int> marks_;
    std::vector<std::vector<bool>> marked_; // by source and object number: contents with marks
};

// The drawing of a page's content stream `contents` of `file`, inflated; empty when it is not
// a deflated stream of known length.
QByteArray PdfPageDrawing(const QtPdfObjects &file, int contents);
