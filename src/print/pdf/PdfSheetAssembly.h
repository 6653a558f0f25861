// Writes a PDF of sheets whose cards are pages of another PDF written by Qt, each reused as a
// form XObject: a card drawn once is placed on every position that shows it, so its text and
// figures stay vector and its pictures are stored once, however many cards there are. Pages
// are written as they come; what stays in memory is a few numbers per page.
#pragma once

#include "print/pdf/QtPdfObjects.h"

#include <QByteArray>
#include <QPointF>
#include <QSizeF>

#include <vector>

class PdfPictures;
class QIODevice;

class PdfSheetAssembly {
public:
    // One card on a sheet: the forms (indices of the source's pages) drawn one over the other,
    // their page's top-left corner put at `corner` (points from the sheet's top-left corner).
    struct Placement {
        QPointF corner;
        std::vector<int> forms;
    };

    // source: the file whose pages become the forms; pictures: what takes the place of the
    // stand-ins drawn into it (null: none). Both must outlive the assembly.
    PdfSheetAssembly(QIODevice &out, const QtPdfObjects &source, const PdfPictures *pictures = nullptr);
    // Forms from several files drawn side by side: their pages count one after the other (the
    // first file's, then the second's, ...), their objects are numbered after each other.
    PdfSheetAssembly(QIODevice &out, std::vector<const QtPdfObjects *> sources, const PdfPictures *pictures = nullptr);

    // Writes the header and the source's objects, its pages turned into forms.
    bool Begin();
    // One sheet of the given size in points.
    bool AddSheet(QSizeF pagePoints, const std::vector<Placement> &cards);
    // The page tree, the catalogue and the cross-reference table; false when anything could not
    // be written.
    bool Finish();

    int Sheets() const { return int(sheetObjects_.size()); }

private:
    struct SourcePage {
        int base = 0; // added to the source's object numbers
        const QtPdfObjects::Page *page = nullptr;
    };
    int NewObject();
    bool WriteSource(const QtPdfObjects &source, int base);
    // One resource dictionary for every form of a source, made of what its pages name (their
    // names are unique in the file); 0 when the pages' dictionaries cannot be joined.
    int WriteSharedResources(const QtPdfObjects &source, int base, std::vector<bool> &dropped);
    void StartObject(int number);
    void Write(QByteArrayView bytes);

    QIODevice &out_;
    std::vector<const QtPdfObjects *> sources_;
    std::vector<int> bases_;
    std::vector<SourcePage> pages_; // every source's pages, one source after the other
    const PdfPictures *pictures_;
    std::vector<qint64> offsets_; // by object number; -1: free
    std::vector<int> sheetObjects_;
    int pageTree_ = 0;
    qint64 position_ = 0;
    bool ok_ = true;
};
