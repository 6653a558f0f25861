// Writing sheets of cards placed as form XObjects.
#include "print/pdf/PdfSheetAssembly.h"

#include "print/pdf/PdfImagePacking.h"
#include "print/pdf/PdfOutlineStrokes.h"
#include "print/pdf/PdfPictures.h"
#include "print/pdf/StoredDeflate.h"

#include <QIODevice>
#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

namespace {

// Writes a coordinate with four decimals, then trims trailing zeros and a bare point: 12.5 gives
// "12.5000" and then "12.5", 3.0 gives "3", and -0.00001 gives "-0.0000", which trims to "-0" and
// comes out as "0".
QByteArray Number(double v)
{
    QByteArray text = QByteArray::number(v, 'f', 4);
    while (text.endsWith('0')) text.chop(1);
    if (text.endsWith('.')) text.chop(1);
    return text == "-0" ? QByteArray("0") : text;
}

// The form made of source page `page`: its content stream object.
QByteArray FormName(int object) { return "/Fo" + QByteArray::number(object); }

} // namespace

// A value ("14 0 R", "<< /F1 3 0 R >>") with its references moved up by `base`.
QByteArray Shifted(const QByteArray &value, int base)
{
    // With no offset the value comes back untouched, and PdfRenumbered is not run.
    if (base == 0) return value;
    // PdfRenumbered only takes text that opens with an object header, so a header numbered 0 is
    // put in front and cut off again after it is shifted. With base 10, "14 0 R" becomes "0 0 obj
    // 14 0 R", then "10 0 obj 24 0 R", then "24 0 R".
    const QByteArray header = "0 0 obj ";
    const QByteArray shifted = PdfRenumbered(header + value, base);
    const QByteArray shiftedHeader = QByteArray::number(base) + " 0 obj ";
    // An empty result means renumbering failed; WriteSharedResources gives up on sharing when it
    // sees one.
    return shifted.startsWith(shiftedHeader) ? shifted.sliced(shiftedHeader.size()) : QByteArray();
}

PdfSheetAssembly::PdfSheetAssembly(QIODevice &out, const QtPdfObjects &source, const PdfPictures *pictures)
    : PdfSheetAssembly(out, std::vector<const QtPdfObjects *>{&source}, pictures)
{
}

// Each source is registered in the order given, so the second source's objects are numbered after
// all of the first's.
PdfSheetAssembly::PdfSheetAssembly(QIODevice &out, std::vector<const QtPdfObjects *> sources,
                                   const PdfPictures *pictures)
    : out_(out), pictures_(pictures)
{
    for (const QtPdfObjects *source : sources) Register(source);
}

// base is the count of object numbers taken so far. A first source of Size 40 gets base 0 and
// fills offsets_ to 40; a second of Size 25 gets base 40 and fills it to 65, so its object 3 is
// written as 43. Every new number stays -1 (free) until its object is written.
void PdfSheetAssembly::Register(const QtPdfObjects *source)
{
    // Its objects are numbered after everything numbered so far.
    const int base = int(offsets_.size());
    sources_.push_back(source);
    bases_.push_back(base);
    // Pages join one global list, and each remembers its source's index and base so AddSheet can
    // find its form's final number.
    for (const QtPdfObjects::Page &page : source->Pages()) pages_.push_back({int(bases_.size()) - 1, base, &page});
    offsets_.resize(size_t(base + source->Size()), -1);
    // states_ and strokes_ stay parallel to sources_, with one entry for each source.
    states_.emplace_back();
    strokes_.emplace_back();
}

void PdfSheetAssembly::RestrokeOutlines(const PdfOutlineStrokes *strokes)
{
    // Each source registered so far gets its own position as the index into the strokes, matching
    // the order in which they were checked.
    for (size_t k = 0; k < strokes_.size(); ++k) strokes_[k] = {strokes, k};
}

bool PdfSheetAssembly::AddSource(const QtPdfObjects &source, const PdfOutlineStrokes *strokes)
{
    Register(&source);
    // A source added later has index 0, as its strokes were checked over it alone; it is written
    // at once, so the page tree number from Begin already exists.
    strokes_.back() = {strokes, 0};
    return WriteSource(sources_.size() - 1);
}

bool PdfSheetAssembly::HasMarks(size_t source, int contents) const
{
    const SourceStrokes &s = strokes_[source];
    // Without a strokes object nothing counts as marked, and Restroked returns the drawing as it
    // was given.
    return s.strokes && s.strokes->Marks(s.index, contents);
}

QByteArray PdfSheetAssembly::Restroked(size_t source, int contents, QByteArray drawing) const
{
    return HasMarks(source, contents) ? strokes_[source].strokes->Restroked(drawing) : drawing;
}

// New objects take numbers after every source's numbers; they stay free until StartObject records
// where they begin.
int PdfSheetAssembly::NewObject()
{
    offsets_.push_back(-1);
    return int(offsets_.size()) - 1;
}

void PdfSheetAssembly::StartObject(int number)
{
    // The offset is taken before the header is written, so the cross-reference entry points at "N
    // 0 obj".
    offsets_[size_t(number)] = position_;
    Write(QByteArray::number(number) + " 0 obj\n");
}

void PdfSheetAssembly::Write(QByteArrayView bytes)
{
    // Once a write has failed, later writes are skipped and ok_ stays false, so every caller
    // reports the failure.
    if (!ok_ || bytes.isEmpty()) return;
    const qint64 written = out_.write(bytes.data(), bytes.size());
    ok_ = written == bytes.size();
    position_ += bytes.size();
}

// Joins the resource dictionaries of all of source k's pages into one object. It returns 0 when a
// page's resources are already dropped, when two pages give different values for one kind or name,
// when a kind is a dictionary on one page and not on another, when a resources object is also a
// page's contents, or when a value cannot be renumbered. Only on success are the pages' own
// resource objects dropped and the joined object written.
int PdfSheetAssembly::WriteSharedResources(size_t k, std::vector<bool> &dropped)
{
    const QtPdfObjects &source = *sources_[k];
    const int base = bases_[k];
    // Kind of resource ("/Font") -> name ("/F7") -> value ("7 0 R"); kinds whose value is no
    // dictionary (a procedure set) must be the same on every page.
    std::map<QByteArray, std::map<QByteArray, QByteArray>> joined;
    std::map<QByteArray, QByteArray> plain;
    std::set<int> seen;
    for (const QtPdfObjects::Page &p : source.Pages()) {
        if (dropped[size_t(p.resources)]) return 0;
        // Pages that share one resources object are read once.
        if (!seen.insert(p.resources).second) continue;
        for (const auto &[kind, names] : PdfDictionaryEntries(source.Object(p.resources))) {
            const QByteArray kindKey(kind.data(), kind.size());
            const QByteArray namesText = QByteArray(names.data(), names.size()).trimmed();
            // A value that is not a dictionary, such as a procedure set array, must be the same
            // text on every page that has it.
            if (!namesText.startsWith("<<")) {
                const auto found = plain.find(kindKey);
                if (joined.count(kindKey) || (found != plain.end() && found->second != namesText)) return 0;
                plain.emplace(kindKey, namesText);
                continue;
            }
            if (plain.count(kindKey)) return 0;
            auto &kindNames = joined[kindKey];
            // PdfDictionaryEntries only reads a dictionary that follows "N G obj", so the inline
            // dictionary is given a dummy header.
            const QByteArray asObject = "0 0 obj " + namesText; // read as if it opened an object
            for (const auto &[name, value] : PdfDictionaryEntries(asObject)) {
                const QByteArray key(name.data(), name.size());
                const QByteArray text = QByteArray(value.data(), value.size()).trimmed();
                const auto found = kindNames.find(key);
                // If one page has /F7 as "7 0 R" and another has /F7 as "9 0 R", the two cannot be
                // joined and sharing is abandoned.
                if (found != kindNames.end() && found->second != text) return 0;
                kindNames.emplace(key, text);
            }
        }
    }
    // A resources object that is also some page's contents must not be dropped, or that page's
    // drawing would be lost.
    for (const QtPdfObjects::Page &p : source.Pages())
        if (seen.count(p.contents)) return 0;
    // Plain kinds come first, then the joined dictionaries, each in key order because they come
    // from std::map.
    std::vector<std::pair<QByteArray, QByteArray>> resources;
    for (const auto &[kind, value] : plain) resources.emplace_back(kind, Shifted(value, base));
    for (const auto &[kind, names] : joined) {
        QByteArray text = "<<";
        for (const auto &[name, value] : names) text += ' ' + name + ' ' + value;
        resources.emplace_back(kind, Shifted(text + " >>", base));
    }
    QByteArray text = "<<\n";
    for (const auto &[kind, value] : resources) {
        if (value.isEmpty()) return 0;
        text += kind + ' ' + value + '\n';
    }
    text += ">>";
    // These renumbered entries are kept so that AddSheet can give a sheet with inlined drawing the
    // same names.
    states_[k].resources = std::move(resources);
    // The pages' own resource objects are no longer written; every form of this source refers to
    // the shared one instead.
    for (int n : seen) dropped[size_t(n)] = true;
    const int shared = NewObject();
    StartObject(shared);
    Write(text + "\nendobj\n");
    return shared;
}

bool PdfSheetAssembly::Begin()
{
    // The second line is a comment of bytes above 127, which marks the file as binary.
    Write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    for (size_t k = 0; k < sources_.size(); ++k)
        if (!WriteSource(k)) return false;
    // The page tree's number is reserved now so that each sheet can name it as /Parent; Finish
    // writes it.
    pageTree_ = NewObject();
    return ok_;
}

bool PdfSheetAssembly::WriteSource(size_t k)
{
    const QtPdfObjects &source = *sources_[k];
    const int base = bases_[k];
    SourceState &state = states_[k];
    // The source's own page tree and pages are replaced by the sheets.
    std::vector<bool> dropped(size_t(source.Size()), false);
    // The catalogue and page tree are replaced by the sheets' own, which Finish writes.
    dropped[size_t(source.Catalog())] = dropped[size_t(source.PageTree())] = true;
    if (base > 0 && source.Info()) dropped[size_t(source.Info())] = true; // the first source's describes the file
    // Maps a content stream's object number to the page that draws it, so the writing loop knows
    // which objects become forms.
    std::vector<const QtPdfObjects::Page *> formOf(size_t(source.Size()), nullptr);
    for (const QtPdfObjects::Page &p : source.Pages()) {
        dropped[size_t(p.object)] = true;
        if (p.annots) dropped[size_t(p.annots)] = true;
        formOf[size_t(p.contents)] = &p;
    }
    // Forms get their length written into their dictionary; the objects that held it go.
    std::vector<qint64> formLength(size_t(source.Size()), -1); // by object number: a page's stream length
    // When a page's /Length is a reference to an integer object, its value is carried into the
    // form's dictionary and that object is dropped. This happens only when the stream can really
    // be cut at that length, and never when the length object is itself a page's contents.
    for (const QtPdfObjects::Page &p : source.Pages()) {
        const QByteArrayView contents = source.Object(p.contents);
        const int lengthObject = PdfReference(PdfDictionaryValue(contents, "/Length"));
        if (lengthObject <= 0 || lengthObject >= source.Size() || formOf[size_t(lengthObject)]) continue;
        const qint64 length = PdfInteger(source.Object(lengthObject));
        if (length <= 0 || PdfStreamData(contents, length).isEmpty()) continue;
        formLength[size_t(p.contents)] = length;
        dropped[size_t(lengthObject)] = true;
    }
    const int sharedResources = WriteSharedResources(k, dropped);
    state.sharedResources = sharedResources;
    // Inlined pages are not written as forms; they need the shared resources and a length. A
    // page with much drawing stays a form: inflating and compressing it again would cost more
    // than sharing its compression gains. Stored pages cost no inflating, and are compressed
    // again either way.
    constexpr qint64 kMostInlinedBytes = 768;
    // A page is inlined only when shared resources exist and its stream is short enough: 768 bytes
    // when compressed, 16384 bytes when it begins with a stored deflate block. A compressed stream
    // of 2000 bytes stays a form, while a stored one of 2000 bytes is inlined. A page that does
    // not qualify has its flag cleared, so AddSheet draws it with Do.
    constexpr qint64 kMostInlinedStoredBytes = 16384;
    for (size_t g = 0; g < pages_.size(); ++g) {
        if (pages_[g].source != int(k) || !Inlined(int(g))) continue;
        const int contents = pages_[g].page->contents;
        const qint64 length = formLength[size_t(contents)];
        const bool stored = length > 0 && DeflateBeginsStored(PdfStreamData(source.Object(contents), length));
        if (sharedResources && length > 0 && length <= (stored ? kMostInlinedStoredBytes : kMostInlinedBytes))
            dropped[size_t(contents)] = true;
        else inline_[g] = false;
    }
    // Numbering starts at 1 because object 0 is never a real object.
    for (int n = 1; n < source.Size(); ++n) {
        const QByteArrayView original = source.Object(n);
        if (original.isEmpty() || dropped[size_t(n)]) continue;
        const QtPdfObjects::Page *page = formOf[size_t(n)];
        QByteArray replaced;
        if (!page) {
            // Other objects try the picture replacement first, then a repacked image, then a
            // stream compressed anew; the first non-empty result is used, and otherwise the
            // original bytes are.
            replaced = pictures_ ? pictures_->Replacement(n, original, source) : QByteArray();
            if (replaced.isEmpty()) replaced = RepackImageObject(n, original, source);
            if (replaced.isEmpty()) replaced = CompressedStoredStream(n, original, source);
        }
        QByteArrayView object = replaced.isEmpty() ? original : QByteArrayView(replaced);
        QByteArray renumbered;
        // The first source keeps its numbers. A later one is renumbered by its base, and a failure
        // there stops the whole output.
        if (base > 0) {
            renumbered = PdfRenumbered(object, base);
            if (renumbered.isEmpty()) {
                ok_ = false;
                return false;
            }
            object = renumbered;
        }
        offsets_[size_t(base + n)] = position_;
        if (!page) {
            Write(object);
            continue;
        }
        // A content stream becomes a form: its dictionary gains type, box and resources.
        const QRectF box = page->mediaBox;
        // The form's box is the page's media box; its resources are the shared object when there
        // is one, else the page's own dictionary under its shifted number.
        const QByteArray formEntries = "\n/Type /XObject\n/Subtype /Form\n/BBox [" + Number(box.left()) + ' '
            + Number(box.top()) + ' ' + Number(box.right()) + ' ' + Number(box.bottom()) + "]\n/Resources "
            + QByteArray::number(sharedResources ? sharedResources : base + page->resources) + " 0 R";
        // When the length was resolved above, the dictionary is rebuilt from its entries with a
        // direct /Length.
        if (const qint64 length = formLength[size_t(n)]; length > 0) {
            // Drawings with outlines to stroke, and stored ones, are compressed anew.
            QByteArray restroked;
            // A drawing with marked outlines is decoded and restroked, and a failed restroke stops
            // the output.
            if (HasMarks(k, n)) {
                restroked = Restroked(k, n, PdfPageDrawing(source, n));
                if (restroked.isEmpty()) {
                    ok_ = false;
                    return false;
                }
            } else if (DeflateBeginsStored(PdfStreamData(original, length))) {
                restroked = PdfPageDrawing(source, n);
            }
            if (!restroked.isEmpty()) restroked = qCompress(restroked, 6).sliced(4); // without Qt's length prefix
            // Every entry of the original dictionary except /Length is carried over, with its
            // references shifted.
            QByteArray head = QByteArray::number(base + n) + " 0 obj\n<<" + formEntries;
            for (const auto &[key, value] : PdfDictionaryEntries(original))
                if (key != QByteArrayView("/Length"))
                    head += '\n' + QByteArray(key.data(), key.size()) + ' '
                        + Shifted(QByteArray(value.data(), value.size()).trimmed(), base);
            // The new length is that of the recompressed data, or the original length when the
            // data is copied as it stands.
            Write(head + "\n/Length " + QByteArray::number(restroked.isEmpty() ? length : restroked.size())
                  + "\n>>\nstream\n");
            Write(restroked.isEmpty() ? PdfStreamData(original, length) : QByteArrayView(restroked));
            Write("\nendstream\nendobj\n");
            continue;
        }
        // Without a resolved length, the form entries go straight after the "<<" of the renumbered
        // object, and the rest is copied unchanged.
        const qsizetype open = PdfDictionaryStart(object);
        if (open < 0) {
            ok_ = false;
            return false;
        }
        Write(object.first(open + 2));
        Write(formEntries);
        Write(object.sliced(open + 2));
    }
    return ok_;
}

// Decodes the page's drawing, restrokes any marked outlines, and wraps it in q ... Q with the
// media box as a clipping path. A box of 0 0 180 252 gives "q 0 0 180 252 re W n ... Q ". The
// result is empty when the drawing cannot be decoded or restroked.
QByteArray PdfSheetAssembly::InlineContent(const SourcePage &form) const
{
    QByteArray drawing = PdfPageDrawing(*sources_[size_t(form.source)], form.page->contents);
    drawing = Restroked(size_t(form.source), form.page->contents, std::move(drawing));
    if (drawing.isEmpty()) return {};
    // A form draws only inside its box.
    const QRectF box = form.page->mediaBox;
    return "q " + Number(box.left()) + ' ' + Number(box.top()) + ' ' + Number(box.width()) + ' ' + Number(box.height())
        + " re W n\n" + drawing + "\nQ ";
}

// Each card becomes "q 1 0 0 1 x y cm ... Q", which moves the origin to the card and draws its
// forms with Do or copies its inlined drawing. The stream object is written first and then the
// page object that refers to it.
bool PdfSheetAssembly::AddSheet(QSizeF pagePoints, const std::vector<Placement> &cards)
{
    QByteArray content;
    std::set<int> used;
    int inlineSource = -1;
    for (const Placement &card : cards) {
        QByteArray forms;
        double height = -1; // of the first form's page: its page matrix puts its top at that height
        for (int f : card.forms) {
            // Form indices outside the global page list are skipped.
            if (f < 0 || size_t(f) >= pages_.size()) continue;
            const SourcePage &form = pages_[size_t(f)];
            if (height < 0) height = form.page->mediaBox.height();
            if (Inlined(f)) {
                const QByteArray drawing = InlineContent(form);
                // All inlined drawings on one sheet must come from one source, because the page
                // carries only that source's resource names. An unreadable drawing or a second
                // source fails the whole sheet.
                if (drawing.isEmpty() || (inlineSource >= 0 && inlineSource != form.source)) {
                    ok_ = false;
                    return false;
                }
                inlineSource = form.source;
                forms += drawing;
                continue;
            }
            const int contents = form.base + form.page->contents;
            used.insert(contents);
            forms += FormName(contents) + " Do ";
        }
        // A card with no usable forms writes nothing.
        if (forms.isEmpty()) continue;
        // PDF places its origin at the bottom left, so the card's bottom edge lies at the sheet
        // height minus corner y minus the form height. A sheet 842 points high, with a corner at y
        // 100 and a form 252 points high, gives 490.
        content += "q 1 0 0 1 " + Number(card.corner.x()) + ' ' + Number(pagePoints.height() - card.corner.y() - height)
            + " cm " + forms + "Q\n";
    }
    // zlib data without Qt's length prefix; level 3 packs the repeated text operators almost as
    // tightly as 6 in half the time.
    const QByteArray packed = qCompress(content, 3).sliced(4);
    const int stream = NewObject();
    StartObject(stream);
    Write("<<\n/Length " + QByteArray::number(packed.size()) + "\n/Filter /FlateDecode\n>>\nstream\n");
    Write(packed);
    Write("\nendstream\nendobj\n");

    const int page = NewObject();
    StartObject(page);
    QByteArray xobjects;
    // Each form is named "/Fo" followed by its final object number; because used is a set, every
    // form is listed once.
    for (int form : used) xobjects += ' ' + FormName(form) + ' ' + QByteArray::number(form) + " 0 R";
    // The inlined drawing names the resources of its source; the forms join its pictures.
    QByteArray resources;
    bool xobjectsPlaced = false;
    if (inlineSource >= 0) {
        for (const auto &[kind, value] : states_[size_t(inlineSource)].resources) {
            // The inlined source's /XObject dictionary loses its closing ">>" so that the forms'
            // entries can be added to it before it is closed again.
            if (kind == "/XObject" && value.endsWith(">>")) {
                resources += kind + ' ' + value.chopped(2) + xobjects + " >>\n";
                xobjectsPlaced = true;
            } else {
                resources += kind + ' ' + value + '\n';
            }
        }
    }
    // Otherwise the forms get an /XObject dictionary of their own, which is empty when the sheet
    // used no forms.
    if (!xobjectsPlaced) resources += "/XObject <<" + xobjects + " >>\n";
    Write("<<\n/Type /Page\n/Parent " + QByteArray::number(pageTree_) + " 0 R\n/MediaBox [0 0 "
          + Number(pagePoints.width()) + ' ' + Number(pagePoints.height()) + "]\n/Resources <<\n" + resources
          + ">>\n/Contents " + QByteArray::number(stream) + " 0 R\n>>\nendobj\n");
    // The page numbers are kept for the /Kids array that Finish writes.
    sheetObjects_.push_back(page);
    return ok_;
}

bool PdfSheetAssembly::Finish()
{
    // The page tree is written under the number that Begin reserved.
    StartObject(pageTree_);
    Write("<<\n/Type /Pages\n/Count " + QByteArray::number(qsizetype(sheetObjects_.size())) + "\n/Kids [");
    QByteArray kids;
    for (size_t i = 0; i < sheetObjects_.size(); ++i) {
        kids += QByteArray::number(sheetObjects_[i]) + " 0 R";
        // References are written eight to a line.
        kids += (i % 8 == 7) ? '\n' : ' ';
        // Long lists are written out in chunks, so memory stays bounded however many sheets there
        // are.
        if (kids.size() > 65536) {
            Write(kids);
            kids.clear();
        }
    }
    Write(kids + "]\n>>\nendobj\n");
    const int catalog = NewObject();
    StartObject(catalog);
    Write("<<\n/Type /Catalog\n/Pages " + QByteArray::number(pageTree_) + " 0 R\n>>\nendobj\n");

    // Numbers the source used for what the sheets replaced are free.
    const qint64 table = position_;
    const int size = int(offsets_.size());
    Write("xref\n0 " + QByteArray::number(size) + '\n');
    std::vector<int> free;
    // Numbers that were never written, such as the dropped pages, catalogue and resources, become
    // free entries.
    for (int n = 1; n < size; ++n)
        if (offsets_[size_t(n)] < 0) free.push_back(n);
    QByteArray entries;
    // Each cross-reference entry is exactly 20 bytes: a ten-digit value, a five-digit generation,
    // the kind, and CR LF. snprintf also writes a closing NUL, which is not appended.
    auto entry = [&](qint64 value, int generation, char kind) {
        char line[21];
        std::snprintf(line, sizeof line, "%010lld %05d %c\r\n", static_cast<long long>(value), generation, kind);
        entries.append(line, 20);
        if (entries.size() > 65536) {
            Write(entries);
            entries.clear();
        }
    };
    // Entry 0 heads the free list with generation 65535 and points at the first free number.
    entry(free.empty() ? 0 : free.front(), 65535, 'f');
    size_t nextFree = 1;
    for (int n = 1; n < size; ++n) {
        if (offsets_[size_t(n)] >= 0) {
            entry(offsets_[size_t(n)], 0, 'n');
        } else {
            // Each free entry links to the next free number, and the last links back to 0. With
            // free numbers 5 and 9, entry 0 points to 5, entry 5 to 9, and entry 9 to 0.
            entry(nextFree < free.size() ? free[nextFree] : 0, 1, 'f');
            ++nextFree;
        }
    }
    Write(entries);
    QByteArray trailer = "trailer\n<<\n/Size " + QByteArray::number(size) + "\n/Root " + QByteArray::number(catalog) + " 0 R\n";
    // Only the first source's /Info is kept, and only if it was written; that source's base of 0
    // leaves its number unchanged.
    const int info = sources_.empty() ? 0 : sources_.front()->Info();
    if (info && offsets_[size_t(info)] >= 0) trailer += "/Info " + QByteArray::number(info) + " 0 R\n";
    Write(trailer + ">>\nstartxref\n" + QByteArray::number(table) + "\n%%EOF\n");
    return ok_;
}
