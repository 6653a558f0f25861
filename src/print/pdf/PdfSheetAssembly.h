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

class PdfOutlineStrokes;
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

    // Pages (by their index among all sources' pages) whose drawing goes straight into the
    // content of the sheets that show them instead of into a form of its own: right for a page
    // used on few cards (one address's card), as the sheets' content is compressed as a whole;
    // a page with much drawing stays a form all the same.
    // The pages one sheet takes in must all come from the same source. Set before Begin().
    void InlinePages(std::vector<bool> inlined) { inline_ = std::move(inlined); }

    // Outlined texts marked in the sources' drawings, turned into stroked text where they are
    // written (checked beforehand over the sources given so far; null: none). Must outlive the
    // assembly. Set before Begin().
    void RestrokeOutlines(const PdfOutlineStrokes *strokes);

    // Writes the header and the source's objects, its pages turned into forms.
    bool Begin();
    // After Begin(): one more file whose pages count after all others' (a merge's cards drawn
    // part by part), written at once. Only the first source must outlive the assembly; a later
    // one may go once the sheets that show its pages are added.
    // `strokes` (checked over this source alone, or null) restrokes its marked outlines.
    bool AddSource(const QtPdfObjects &source, const PdfOutlineStrokes *strokes = nullptr);
    // One sheet of the given size in points.
    bool AddSheet(QSizeF pagePoints, const std::vector<Placement> &cards);
    // The page tree, the catalogue and the cross-reference table; false when anything could not
    // be written.
    bool Finish();

    int Sheets() const { return int(sheetObjects_.size()); }

private:
    struct SourcePage {
        int source = 0;
        int base = 0; // added to the source's object numbers
        const QtPdfObjects::Page *page = nullptr;
    };
    struct SourceState {
        int sharedResources = 0; // the object, 0: none (each form keeps its page's)
        std::vector<std::pair<QByteArray, QByteArray>> resources; // kind ("/Font") and value, renumbered
    };
    void Register(const QtPdfObjects *source);
    int NewObject();
    bool WriteSource(size_t k);
    // One resource dictionary for every form of a source, made of what its pages name (their
    // names are unique in the file); 0 when the pages' dictionaries cannot be joined.
    int WriteSharedResources(size_t k, std::vector<bool> &dropped);
    bool Inlined(int page) const { return size_t(page) < inline_.size() && inline_[size_t(page)]; }
    // The drawing of an inlined page, as the form would draw it; empty when it cannot be read.
    QByteArray InlineContent(const SourcePage &form) const;
    void StartObject(int number);
    void Write(QByteArrayView bytes);

    QIODevice &out_;
    std::vector<const QtPdfObjects *> sources_;
    std::vector<int> bases_;
    std::vector<SourcePage> pages_; // every source's pages, one source after the other
    std::vector<SourceState> states_;
    std::vector<bool> inline_;
    const PdfPictures *pictures_;
    struct SourceStrokes {
        const PdfOutlineStrokes *strokes = nullptr;
        size_t index = 0; // the source's place among those the strokes were checked over
    };
    std::vector<SourceStrokes> strokes_; // by source
    // The drawing with its marked outlines restroked; the drawing as it is when it has none,
    // empty when one cannot be restroked.
    QByteArray Restroked(size_t source, int contents, QByteArray drawing) const;
    bool HasMarks(size_t source, int contents) const;
    std::vector<qint64> offsets_; // by object number; -1: free
    std::vector<int> sheetObjects_;
    int pageTree_ = 0;
    qint64 position_ = 0;
    bool ok_ = true;
};
