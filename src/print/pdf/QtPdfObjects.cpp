// Reading the structure of a PDF file written by Qt's PDF writer.
#include "print/pdf/QtPdfObjects.h"

#include <QtEndian>

#include <algorithm>
#include <cctype>

namespace {

// NUL counts as white space here, so a Peek past the end reads as white.
bool IsWhite(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0'; }
// Delimiters end names, numbers and keywords.
bool IsDelimiter(char c)
{
    return IsWhite(c) || c == '/' || c == '[' || c == ']' || c == '<' || c == '>' || c == '(' || c == ')' || c == '%';
}

// Parsing over one byte range; every read is bounds-checked.
class Scanner {
public:
    // A cursor over a view of bytes; Peek past the end returns '\0' instead of reading out of
    // bounds.
    explicit Scanner(QByteArrayView s, qsizetype at = 0) : s_(s), i_(at) {}
    qsizetype Pos() const { return i_; }
    bool AtEnd() const { return i_ >= s_.size(); }
    char Peek(qsizetype ahead = 0) const { return i_ + ahead < s_.size() ? s_[i_ + ahead] : '\0'; }

    // A comment, from '%' to the end of its line, is skipped like white space.
    void SkipWhite()
    {
        while (!AtEnd()) {
            if (IsWhite(Peek())) {
                ++i_;
            } else if (Peek() == '%') {
                while (!AtEnd() && Peek() != '\n' && Peek() != '\r') ++i_;
            } else {
                return;
            }
        }
    }
    // The cursor moves only when the whole word matches; otherwise it stays where it was.
    bool Literal(QByteArrayView word)
    {
        if (s_.size() - i_ < word.size() || s_.sliced(i_, word.size()) != word) return false;
        i_ += word.size();
        return true;
    }
    // A run of digits (at most 18) as a number; false when there is none.
    bool Number(qint64 &out)
    {
        qsizetype j = i_;
        qint64 v = 0;
        while (j < s_.size() && j - i_ < 18 && std::isdigit(static_cast<unsigned char>(s_[j]))) v = v * 10 + (s_[j++] - '0');
        // Fails when there is no digit, or when a 19th digit follows, so the value never overflows
        // qint64 and is never silently cut short.
        if (j == i_ || (j < s_.size() && std::isdigit(static_cast<unsigned char>(s_[j])))) return false;
        i_ = j;
        out = v;
        return true;
    }
    // Skips one value (name, number, reference, string, array or dictionary); false when the
    // bytes do not hold one.
    bool SkipValue(int depth = 0)
    {
        SkipWhite();
        if (AtEnd() || depth > 64) return false;
        const char c = Peek();
        if (c == '/') {
            ++i_;
            while (!AtEnd() && !IsDelimiter(Peek())) ++i_;
            return true;
        }
        // Keys and values are both skipped as values until the closing ">>".
        if (c == '<' && Peek(1) == '<') {
            i_ += 2;
            for (;;) {
                SkipWhite();
                if (Literal(">>")) return true;
                if (!SkipValue(depth + 1)) return false;
            }
        }
        if (c == '<') {
            while (!AtEnd() && Peek() != '>') ++i_;
            return Literal(">");
        }
        if (c == '[') {
            ++i_;
            for (;;) {
                SkipWhite();
                if (Literal("]")) return true;
                if (!SkipValue(depth + 1)) return false;
            }
        }
        // Parentheses are counted so that nested ones balance, and a backslash skips the byte
        // after it. A string that never closes fails.
        if (c == '(') {
            int open = 0;
            while (!AtEnd()) {
                const char d = s_[i_++];
                if (d == '\\') {
                    ++i_;
                } else if (d == '(') {
                    ++open;
                } else if (d == ')' && --open == 0) {
                    return true;
                }
            }
            return false;
        }
        // A closing bracket where a value should start means there is no value.
        if (c == ']' || c == '>' || c == ')') return false;
        // A number, or a reference "N G R", or a keyword.
        const qsizetype start = i_;
        while (!AtEnd() && !IsDelimiter(Peek())) ++i_;
        if (i_ == start) return false;
        // Looks ahead for "G R" so that "14 0 R" is taken as one value. Otherwise only the first
        // token is consumed, so "[14 0]" holds two values.
        const qsizetype afterFirst = i_;
        Scanner ahead(s_, i_);
        qint64 generation = 0;
        ahead.SkipWhite();
        if (ahead.Number(generation)) {
            ahead.SkipWhite();
            if (ahead.Literal("R") && (ahead.AtEnd() || IsDelimiter(ahead.Peek()))) {
                i_ = ahead.Pos();
                return true;
            }
        }
        i_ = afterFirst;
        return true;
    }

private:
    QByteArrayView s_;
    qsizetype i_;
};

// Where the dictionary that opens an object starts ("<<" after "N G obj"), or -1.
qsizetype DictionaryStart(QByteArrayView object)
{
    // Succeeds only for the header "N G obj" followed by "<<", and returns the position of "<<".
    Scanner s(object);
    qint64 n = 0;
    s.SkipWhite();
    if (!s.Number(n)) return -1;
    s.SkipWhite();
    if (!s.Number(n)) return -1;
    s.SkipWhite();
    if (!s.Literal("obj")) return -1;
    s.SkipWhite();
    return s.Peek() == '<' && s.Peek(1) == '<' ? s.Pos() : -1;
}

} // namespace

qsizetype PdfDictionaryStart(QByteArrayView object) { return DictionaryStart(object); }

// Returns each key with the raw text of its value, as views into object; nested dictionaries and
// arrays stay as text. The result is empty for a malformed dictionary, a key that is not a name,
// or more than 4096 entries.
std::vector<std::pair<QByteArrayView, QByteArrayView>> PdfDictionaryEntries(QByteArrayView object)
{
    std::vector<std::pair<QByteArrayView, QByteArrayView>> entries;
    const qsizetype start = DictionaryStart(object);
    if (start < 0) return {};
    Scanner s(object, start + 2);
    for (int n = 0; n < 4096; ++n) {
        s.SkipWhite();
        if (s.Literal(">>")) return entries;
        const qsizetype keyStart = s.Pos();
        if (s.Peek() != '/' || !s.SkipValue()) return {};
        const QByteArrayView name = object.sliced(keyStart, s.Pos() - keyStart);
        s.SkipWhite();
        const qsizetype valueStart = s.Pos();
        if (!s.SkipValue()) return {};
        entries.emplace_back(name, object.sliced(valueStart, s.Pos() - valueStart));
    }
    return {};
}

QByteArrayView PdfDictionaryValue(QByteArrayView object, QByteArrayView key)
{
    // The first entry with that key wins, and an absent key gives an empty view.
    for (const auto &[name, value] : PdfDictionaryEntries(object))
        if (name == key) return value;
    return {};
}

// Skips the dictionary and the keyword "stream", then takes length bytes after its line end. The
// result is empty when any step fails or the data would run past the object.
QByteArrayView PdfStreamData(QByteArrayView object, qint64 length)
{
    const qsizetype start = DictionaryStart(object);
    if (start < 0 || length < 0) return {};
    Scanner s(object, start);
    if (!s.SkipValue()) return {};
    s.SkipWhite();
    // The keyword's own line end is "\r\n" or "\n" and not part of the data.
    if (!s.Literal("stream")) return {};
    qsizetype data = s.Pos();
    // With "stream\r\n" the data begins after the "\n"; a bare "\r" is not accepted.
    if (data < object.size() && object[data] == '\r') ++data;
    if (data >= object.size() || object[data] != '\n') return {};
    ++data;
    if (length > object.size() - data) return {};
    return object.sliced(data, qsizetype(length));
}

QByteArrayView PdfStreamDataOf(QByteArrayView object, const QtPdfObjects &file)
{
    const QByteArrayView length = PdfDictionaryValue(object, "/Length");
    qint64 bytes = PdfInteger(length);
    // An indirect length such as "14 0 R" makes PdfInteger return -1; the integer is then read
    // from object 14.
    if (bytes < 0) {
        const int lengthObject = PdfReference(length);
        if (lengthObject <= 0 || lengthObject >= file.Size()) return {};
        bytes = PdfInteger(file.Object(lengthObject));
    }
    return PdfStreamData(object, bytes);
}

QByteArray PdfInflated(QByteArrayView zlib, qint64 expected)
{
    if (zlib.isEmpty()) return {};
    // Qt's inflation wants the size it expects in front.
    QByteArray packed(4, Qt::Uninitialized);
    // qUncompress reads a four-byte big-endian size first, so the expected size is clamped to
    // between 1 and 0x7FFFFFFF and put in front.
    qToBigEndian<quint32>(quint32(std::clamp<qint64>(expected, 1, 0x7FFFFFFF)), packed.data());
    packed.append(zlib.data(), zlib.size());
    return qUncompress(packed);
}

// Accepts a bare integer or a whole object such as "12 0 obj 345 endobj", which gives 345.
// Anything else gives -1, including negative and real numbers and references.
qint64 PdfInteger(QByteArrayView value)
{
    Scanner s(value);
    s.SkipWhite();
    // The content of an object of its own: skip "N G obj".
    Scanner header = s;
    qint64 ignored = 0;
    if (header.Number(ignored)) {
        header.SkipWhite();
        if (header.Number(ignored)) {
            header.SkipWhite();
            if (header.Literal("obj")) {
                s = header;
                s.SkipWhite();
            }
        }
    }
    qint64 number = 0;
    if (!s.Number(number)) return -1;
    s.SkipWhite();
    if (!s.AtEnd() && !s.Literal("endobj")) return -1;
    return number;
}

// Accepts only "N 0 R" with nothing after it and N between 1 and 2^28 - 1; anything else gives 0.
int PdfReference(QByteArrayView value)
{
    Scanner s(value);
    qint64 number = 0;
    qint64 generation = 0;
    s.SkipWhite();
    if (!s.Number(number)) return 0;
    s.SkipWhite();
    if (!s.Number(generation) || generation != 0) return 0;
    s.SkipWhite();
    if (!s.Literal("R")) return 0;
    s.SkipWhite();
    return s.AtEnd() && number > 0 && number < (1 << 28) ? int(number) : 0;
}

// Any element that is not a reference, or any text after the "]", makes the whole result empty.
std::vector<int> PdfReferenceArray(QByteArrayView value)
{
    std::vector<int> out;
    Scanner s(value);
    s.SkipWhite();
    if (!s.Literal("[")) return {};
    for (;;) {
        s.SkipWhite();
        if (s.Literal("]")) break;
        const qsizetype start = s.Pos();
        if (!s.SkipValue()) return {};
        const int reference = PdfReference(value.sliced(start, s.Pos() - start));
        if (reference == 0) return {};
        out.push_back(reference);
    }
    s.SkipWhite();
    return s.AtEnd() ? out : std::vector<int>();
}

// Adds offset to the object's own number and to every "N G R", leaving strings, hex strings,
// comments and stream data untouched. With an offset of 40, "3 0 obj << /Font 7 0 R /W 12 >>"
// becomes "43 0 obj << /Font 47 0 R /W 12 >>". The result is empty when the text does not open
// with a header.
QByteArray PdfRenumbered(QByteArrayView object, int offset)
{
    // What may hold references ends where a stream's data begins.
    qsizetype textEnd = object.size();
    // Only the text before "stream" is scanned, because stream data may contain bytes that merely
    // look like references.
    if (const qsizetype start = DictionaryStart(object); start >= 0) {
        Scanner s(object, start);
        if (s.SkipValue()) {
            s.SkipWhite();
            const qsizetype keyword = s.Pos();
            if (s.Literal("stream")) textEnd = keyword;
        }
    }
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    QByteArray out;
    out.reserve(object.size() + 16);
    qsizetype i = 0;
    bool header = true; // the first number is the object's own
    while (i < textEnd) {
        const char c = object[i];
        if (c == '(') { // a string, copied as it is
            const qsizetype from = i;
            int open = 0;
            while (i < textEnd) {
                const char d = object[i++];
                if (d == '\\') ++i;
                else if (d == '(') ++open;
                else if (d == ')' && --open == 0) break;
            }
            // A string that never closes is copied up to the end of the text.
            i = std::min(i, textEnd);
            out.append(object.sliced(from, i - from));
            continue;
        }
        if (c == '%') { // a comment up to the line end
            const qsizetype from = i;
            while (i < textEnd && object[i] != '\n' && object[i] != '\r') ++i;
            out.append(object.sliced(from, i - from));
            continue;
        }
        if (c == '<' && (i + 1 >= textEnd || object[i + 1] != '<')) { // a hex string
            const qsizetype from = i;
            while (i < textEnd && object[i] != '>') ++i;
            i = std::min(i + 1, textEnd);
            out.append(object.sliced(from, i - from));
            continue;
        }
        // "<<" and ">>" are copied as a whole, so the second '<' is not mistaken for the start of
        // a hex string.
        if (c == '<' || c == '>') { // a dictionary's brackets
            const qsizetype n = i + 1 < textEnd && object[i + 1] == c ? 2 : 1;
            out.append(object.sliced(i, n));
            i += n;
            continue;
        }
        // A digit starts a number only after a delimiter, so the 7 in /F7 stays part of the name.
        const bool tokenStart = i == 0 || IsDelimiter(object[i - 1]);
        if (!isDigit(c) || !tokenStart) {
            out.append(c);
            ++i;
            continue;
        }
        Scanner s(object.first(textEnd), i);
        qint64 number = 0;
        // A token such as "1.5" is copied whole, because its number is followed by a character
        // that is not a delimiter.
        if (!s.Number(number) || (!s.AtEnd() && !IsDelimiter(s.Peek()))) { // part of a real number or a name
            while (i < textEnd && !IsDelimiter(object[i])) out.append(object[i++]);
            continue;
        }
        const qsizetype afterNumber = s.Pos();
        qint64 generation = 0;
        s.SkipWhite();
        bool shifted = false;
        if (s.Number(generation)) {
            s.SkipWhite();
            // The first number must be followed by "G obj"; every later one counts only when
            // followed by "G R".
            shifted = header ? s.Literal("obj") : s.Literal("R");
            shifted = shifted && (s.AtEnd() || IsDelimiter(s.Peek()));
        }
        if (header && !shifted) return {};
        header = false;
        if (shifted) out.append(QByteArray::number(number + offset));
        else out.append(object.sliced(i, afterNumber - i));
        i = afterNumber;
    }
    out.append(object.sliced(textEnd));
    return out;
}

// Reads four numbers, each between -1e6 and 1e6, as two corners. "[0 0 612 792]" gives a 612 by
// 792 rectangle at the origin; any other shape gives an empty rectangle.
QRectF PdfRectangle(QByteArrayView value)
{
    Scanner s(value);
    s.SkipWhite();
    if (!s.Literal("[")) return {};
    double v[4];
    for (double &d : v) {
        s.SkipWhite();
        const qsizetype start = s.Pos();
        if (!s.SkipValue()) return {};
        bool ok = false;
        d = QByteArray(value.sliced(start, s.Pos() - start).data(), s.Pos() - start).toDouble(&ok);
        if (!ok || d < -1e6 || d > 1e6) return {};
    }
    s.SkipWhite();
    if (!s.Literal("]")) return {};
    return QRectF(QPointF(v[0], v[1]), QPointF(v[2], v[3]));
}

// Finds "startxref" in the last 1024 bytes, then reads the cross-reference table and the trailer.
// It measures each object, checks each header, and reads the catalogue, the page tree and its
// pages. Any unexpected structure returns false, as does a tree without pages.
bool QtPdfObjects::Read(QByteArrayView bytes)
{
    *this = QtPdfObjects();
    bytes_ = bytes;
    // "startxref N" near the end.
    const qsizetype tail = std::max<qsizetype>(0, bytes.size() - 1024);
    const qsizetype mark = QByteArrayView(bytes).sliced(tail).lastIndexOf(QByteArrayView("startxref"));
    if (mark < 0) return false;
    // The 9 skips the word "startxref".
    Scanner s(bytes, tail + mark + 9);
    qint64 xref = 0;
    s.SkipWhite();
    if (!s.Number(xref) || xref >= bytes.size()) return false;

    // One or more subsections of 20-byte entries.
    Scanner x(bytes, xref);
    if (!x.Literal("xref")) return false;
    for (;;) {
        x.SkipWhite();
        qint64 first = 0;
        qint64 count = 0;
        const qsizetype at = x.Pos();
        if (!x.Number(first)) {
            x = Scanner(bytes, at);
            break;
        }
        x.SkipWhite();
        // Every entry takes 20 bytes, so a subsection that claims more entries than the file could
        // hold is rejected.
        if (!x.Number(count) || first + count > bytes.size() / 20 + 1) return false;
        x.SkipWhite();
        if (size_t(first + count) > offsets_.size()) offsets_.resize(size_t(first + count), -1);
        for (qint64 n = first; n < first + count; ++n) {
            const qsizetype entry = x.Pos();
            qint64 offset = 0;
            qint64 generation = 0;
            if (bytes.size() - entry < 20 || !x.Number(offset) || !x.Literal(" ") || !x.Number(generation) || !x.Literal(" "))
                return false;
            const char kind = x.Peek();
            // In-use entries must point before the table. Free entries, and entry 0, are ignored.
            if (kind == 'n' && n > 0) {
                if (offset <= 0 || offset >= xref) return false;
                offsets_[size_t(n)] = offset;
            } else if (kind != 'f' && kind != 'n') {
                return false;
            }
            // The next entry always starts 20 bytes on, whatever line end the entry used.
            x = Scanner(bytes, entry + 20);
        }
    }
    if (!x.Literal("trailer")) return false;
    // The trailer's text runs up to "startxref".
    const QByteArrayView trailer = bytes.sliced(x.Pos(), tail + mark - x.Pos());
    // The trailer is a dictionary of its own; read it as if it opened an object.
    const QByteArray asObject = QByteArray("0 0 obj ") + QByteArray(trailer.data(), trailer.size());

    // Each object runs to the next one (or to the table).
    std::vector<qint64> sorted;
    for (qint64 o : offsets_)
        if (o > 0) sorted.push_back(o);
    std::sort(sorted.begin(), sorted.end());
    // Two objects at the same offset could not be told apart, so the file is rejected.
    if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) return false;
    ends_.assign(offsets_.size(), -1);
    for (size_t n = 0; n < offsets_.size(); ++n) {
        if (offsets_[n] <= 0) continue;
        const auto next = std::upper_bound(sorted.begin(), sorted.end(), offsets_[n]);
        // An object runs up to the next object's start, or up to the table for the last one.
        ends_[n] = next == sorted.end() ? xref : *next;
        const QByteArrayView object = Object(int(n));
        Scanner o(object);
        qint64 number = -1;
        qint64 generation = -1;
        o.SkipWhite();
        // Every object must begin with its own number and generation 0.
        if (!o.Number(number) || number != qint64(n)) return false;
        o.SkipWhite();
        if (!o.Number(generation) || generation != 0) return false;
        o.SkipWhite();
        if (!o.Literal("obj")) return false;
    }

    auto objectIn = [this](int n) { return n > 0 && n < Size() && offsets_[size_t(n)] > 0; };
    catalog_ = PdfReference(PdfDictionaryValue(asObject, "/Root"));
    info_ = PdfReference(PdfDictionaryValue(asObject, "/Info"));
    // /Info is optional and is dropped when it is not a known object; /Root is required.
    if (!objectIn(info_)) info_ = 0;
    if (!objectIn(catalog_)) return false;
    pageTree_ = PdfReference(PdfDictionaryValue(Object(catalog_), "/Pages"));
    if (!objectIn(pageTree_)) return false;
    // Only the kids listed directly in the root page tree are read. A nested page tree has the
    // type /Pages rather than /Page, so it fails.
    for (int kid : PdfReferenceArray(PdfDictionaryValue(Object(pageTree_), "/Kids"))) {
        if (!objectIn(kid)) return false;
        const QByteArrayView page = Object(kid);
        if (PdfDictionaryValue(page, "/Type") != QByteArrayView("/Page")) return false;
        Page p;
        p.object = kid;
        p.contents = PdfReference(PdfDictionaryValue(page, "/Contents"));
        p.resources = PdfReference(PdfDictionaryValue(page, "/Resources"));
        p.annots = PdfReference(PdfDictionaryValue(page, "/Annots"));
        p.mediaBox = PdfRectangle(PdfDictionaryValue(page, "/MediaBox"));
        // Each page needs its contents and resources as references, a non-empty media box, and
        // contents that open with a dictionary.
        if (!objectIn(p.contents) || !objectIn(p.resources) || (p.annots && !objectIn(p.annots)) || p.mediaBox.isEmpty()
            || DictionaryStart(Object(p.contents)) < 0)
            return false;
        pages_.push_back(p);
    }
    return !pages_.empty();
}

QByteArrayView QtPdfObjects::Object(int number) const
{
    // Unknown or unused numbers give an empty view. A known object runs from its header to the
    // next object, including "endobj".
    if (number <= 0 || number >= Size() || offsets_[size_t(number)] <= 0 || ends_[size_t(number)] <= 0) return {};
    return bytes_.sliced(offsets_[size_t(number)], ends_[size_t(number)] - offsets_[size_t(number)]);
}
