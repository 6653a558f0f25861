// Marked writings of outlined texts found in Qt's page drawings and turned into stroked text.
#include "print/pdf/PdfOutlineStrokes.h"
#include "print/pdf/StoredDeflate.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// Marks per channel: 16-bit values 257 v + 128, v = 0..254.
constexpr int kLevels = 255;

// A channel of a mark (0..254) from its value as written (0..1); -1 when it is no mark's.
int MarkLevel(double value)
{
    const double scaled = value * 65535.0;
    const double nearest = std::round(scaled);
    if (!(std::abs(scaled - nearest) < 0.05) || nearest < 0 || nearest > 65535) return -1;
    const int wide = int(nearest);
    return wide % 257 == 128 ? wide / 257 : -1;
}

QByteArray Channel(int value)
{
    QByteArray text = QByteArray::number(value / 255.0, 'f', 6);
    while (text.endsWith('0')) text.chop(1);
    if (text.endsWith('.')) text.chop(1);
    return text;
}

QByteArray ColourNumbers(QRgb colour)
{
    return Channel(qRed(colour)) + ' ' + Channel(qGreen(colour)) + ' ' + Channel(qBlue(colour));
}

// A line that sets a colour ("/CSp cs 0.1 0.2 0.3 scn", "0.1 0.2 0.3 SCN"): the tokens before
// the numbers, the numbers and the operator; false for any other line.
struct ColourLine {
    std::vector<QByteArrayView> prefix;
    double rgb[3] = {0, 0, 0};
    QByteArrayView op;
};

bool ReadColourLine(QByteArrayView line, ColourLine &out)
{
    if (!line.endsWith(" scn") && !line.endsWith(" SCN")) return false;
    std::vector<QByteArrayView> &tokens = out.prefix;
    tokens.clear();
    for (qsizetype at = 0; at < line.size();) {
        while (at < line.size() && line[at] == ' ') ++at;
        qsizetype end = at;
        while (end < line.size() && line[end] != ' ') ++end;
        if (end > at) tokens.push_back(line.sliced(at, end - at));
        at = end;
    }
    if (tokens.size() < 4) return false;
    const size_t first = tokens.size() - 4;
    for (size_t c = 0; c < 3; ++c) {
        const QByteArrayView token = tokens[first + c];
        const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), out.rgb[c]);
        if (error != std::errc() || end != token.data() + token.size()) return false;
    }
    out.op = tokens.back();
    tokens.resize(first);
    return true;
}

} // namespace

QColor PdfOutlineStrokes::Mark(const QColor &colour, int g)
{
    if (g < 1 || !colour.isValid()) return {};
    std::lock_guard<std::mutex> lock(mutex_);
    const std::pair<QRgb, int> key(colour.rgb(), g);
    auto found = marks_.find(key);
    if (found == marks_.end()) {
        if (outlines_.size() >= size_t(kLevels) * kLevels * kLevels) return {};
        found = marks_.emplace(key, int(outlines_.size())).first;
        outlines_.push_back({colour.rgb(), g});
    }
    const int k = found->second;
    auto wide = [](int level) { return quint16(257 * level + 128); };
    return QColor::fromRgba64(wide(k % kLevels), wide(k / kLevels % kLevels), wide(k / (kLevels * kLevels)));
}

int PdfOutlineStrokes::OutlineOf(const double rgb[3]) const
{
    int k = 0;
    int weight = 1;
    for (int c = 0; c < 3; ++c) {
        const int level = MarkLevel(rgb[c]);
        if (level < 0) return -1;
        k += level * weight;
        weight *= kLevels;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    return k < int(outlines_.size()) ? k : -1;
}

bool PdfOutlineStrokes::Restroke(QByteArrayView drawing, QByteArray *out, std::vector<bool> *seen) const
{
    // Qt writes a text as "q", its colour ("/CSp cs r g b scn"), "/GSa gs", "BT", the text's
    // operators, "ET", "Q", each on a line of its own; a pen before it sets the stroking colour.
    std::vector<QByteArrayView> lines;
    for (qsizetype start = 0; start < drawing.size();) {
        qsizetype end = drawing.indexOf('\n', start);
        if (end < 0) end = drawing.size() - 1;
        lines.push_back(drawing.sliced(start, end - start + 1));
        start = end + 1;
    }
    auto bare = [](QByteArrayView line) { return line.endsWith('\n') ? line.chopped(1) : line; };
    if (out) out->reserve(drawing.size() * 3);
    ColourLine colour;
    for (size_t i = 0; i < lines.size(); ++i) {
        const int k = ReadColourLine(bare(lines[i]), colour) ? OutlineOf(colour.rgb) : -1;
        if (k < 0) {
            if (out) *out += lines[i];
            continue;
        }
        if (seen) (*seen)[size_t(k)] = true;
        const Outline outline = [&] {
            std::lock_guard<std::mutex> lock(mutex_);
            return outlines_[size_t(k)];
        }();
        const QByteArray numbers = ColourNumbers(outline.colour);
        if (colour.op == "SCN") {
            // The pen's colour: nothing of the text strokes with it, but no mark stays behind.
            if (!out) continue;
            for (const QByteArrayView token : colour.prefix) *out += token.toByteArray() + ' ';
            *out += numbers + " SCN\n";
            continue;
        }
        // The writing itself: "q" before, "/GSa gs" and "BT" after, then the text up to "ET" and "Q".
        if (colour.prefix.size() != 2 || colour.prefix[1] != "cs" || i == 0 || bare(lines[i - 1]) != QByteArrayView("q")
            || i + 2 >= lines.size() || bare(lines[i + 1]) != QByteArrayView("/GSa gs")
            || bare(lines[i + 2]) != QByteArrayView("BT"))
            return false;
        const size_t first = i + 3;
        size_t end = first;
        for (; end < lines.size() && bare(lines[end]) != QByteArrayView("ET"); ++end) {
            const QByteArrayView line = bare(lines[end]);
            if (line == QByteArrayView("BT") || line.endsWith(" Tr") || line.contains(" Tr ")) return false;
        }
        if (end == first || end + 1 >= lines.size() || bare(lines[end + 1]) != QByteArrayView("Q")) return false;
        i = end; // the "Q" line follows as it is
        if (!out) continue;
        const qsizetype from = lines[first].data() - drawing.data();
        const QByteArrayView text = drawing.sliced(from, lines[end].data() - drawing.data() - from);
        const QByteArray space = colour.prefix[0].toByteArray();
        const int g = outline.g;
        // The outline covers the text moved anywhere in the square [-g, g]^2. The text filled
        // and stroked to 2g with round joins covers it moved anywhere in the circle of radius
        // g; four copies filled and stroked to g about the quarters' centres (+-g/2, +-g/2)
        // cover the rest of the square but for slivers of g/5 at its corners.
        *out += space + " cs " + numbers + " scn\n" + space + " CS " + numbers + " SCN\n/GSa gs\n"
            + QByteArray::number(2 * g) + " w 1 j 1 J\nBT\n2 Tr\n";
        *out += text;
        *out += "ET\n";
        const QByteArray half = QByteArray::number(g / 2.0);
        for (const char *quarter : {"-1 -1", "1 -1", "-1 1", "1 1"}) {
            *out += "q 1 0 0 1 " + QByteArray(quarter).replace("1", half) + " cm " + QByteArray::number(g) + " w\nBT\n";
            *out += text;
            *out += "ET\nQ\n";
        }
    }
    return true;
}

bool PdfOutlineStrokes::Check(const std::vector<const QtPdfObjects *> &sources)
{
    std::vector<bool> seen(outlines_.size(), false);
    marked_.assign(sources.size(), {});
    if (outlines_.empty()) return true;
    for (size_t s = 0; s < sources.size(); ++s) {
        const QtPdfObjects &file = *sources[s];
        marked_[s].assign(size_t(file.Size()), false);
        for (const QtPdfObjects::Page &page : file.Pages()) {
            const QByteArray drawing = PdfPageDrawing(file, page.contents);
            if (drawing.isEmpty()) return false;
            std::vector<bool> here(outlines_.size(), false);
            if (!Restroke(drawing, nullptr, &here)) return false;
            if (std::find(here.begin(), here.end(), true) == here.end()) continue;
            marked_[s][size_t(page.contents)] = true;
            for (size_t k = 0; k < here.size(); ++k) seen[k] = seen[k] || here[k];
        }
    }
    return std::find(seen.begin(), seen.end(), false) == seen.end();
}

void PdfOutlineStrokes::Forget()
{
    const std::lock_guard lock(mutex_);
    outlines_.clear();
    marks_.clear();
    marked_.clear();
}

bool PdfOutlineStrokes::Marks(size_t source, int contents) const
{
    return source < marked_.size() && contents >= 0 && size_t(contents) < marked_[source].size()
        && marked_[source][size_t(contents)];
}

QByteArray PdfPageDrawing(const QtPdfObjects &file, int contents)
{
    const QByteArrayView object = file.Object(contents);
    const int lengthObject = PdfReference(PdfDictionaryValue(object, "/Length"));
    if (lengthObject <= 0 || lengthObject >= file.Size()) return {};
    const qint64 length = PdfInteger(file.Object(lengthObject));
    const QByteArrayView data = length > 0 ? PdfStreamData(object, length) : QByteArrayView();
    if (data.isEmpty() || PdfDictionaryValue(object, "/Filter").trimmed() != QByteArrayView("/FlateDecode")) return {};
    // Stored data are as long as the drawing, compressed ones a few times shorter.
    return PdfInflated(data, DeflateBeginsStored(data) ? data.size() : std::min<qint64>(data.size() * 8, 1 << 24));
}
