// The starter catalogue: card types made from a table of real business-card sheets.
#include "print/core/StarterCatalogue.h"

#include <QHash>
#include <QList>

#include <algorithm>
#include <cmath>

namespace {

// Lengths closer than this are the same length (the table has six decimals).
constexpr double kSameMm = 0.01;
// Cards larger than their pitch by less than this are taken as exactly the pitch.
constexpr double kOverlapMm = 0.1;
// The card type editor's limits: counts 1..50, margins and sizes up to 3000 (horizontal) and
// 1000 (vertical) millimetres, gaps from 0.
constexpr int kMaxCount = 50;
constexpr double kMaxAcrossMm = 3000;
constexpr double kMaxDownMm = 1000;

struct Layout {
    double width = 0, height = 0, x0 = 0, y0 = 0, dx = 0, dy = 0;
    int across = 0, down = 0;
};

struct Product {
    QString brand, part;
    std::vector<Layout> layouts;
};

bool Same(double a, double b) { return std::fabs(a - b) < kSameMm; }

// Column indices by header name; -1 when a column is missing.
struct Columns {
    int brand = -1, part = -1, width = -1, height = -1, across = -1, down = -1, x0 = -1, y0 = -1, dx = -1, dy = -1;

    explicit Columns(const QList<QByteArray> &header)
    {
        const std::pair<const char *, int *> names[] = {
            {"brand", &brand}, {"part", &part}, {"card width mm", &width}, {"card height mm", &height},
            {"cards across", &across}, {"cards down", &down}, {"left margin mm (x0)", &x0},
            {"top margin mm (y0)", &y0}, {"horizontal pitch mm (dx)", &dx}, {"vertical pitch mm (dy)", &dy}};
        for (int i = 0; i < header.size(); ++i)
            for (const auto &[name, index] : names)
                if (header[i].trimmed() == name) *index = i;
    }
    bool Complete() const
    {
        return std::min({brand, part, width, height, across, down, x0, y0, dx, dy}) >= 0;
    }
};

// One data row; false when a number cannot be read.
bool ReadRow(const QList<QByteArray> &cells, const Columns &c, Product &product, Layout &layout)
{
    const int needed = std::max({c.brand, c.part, c.width, c.height, c.across, c.down, c.x0, c.y0, c.dx, c.dy});
    if (cells.size() <= needed) return false;
    bool ok = true;
    auto number = [&](int column) {
        bool good = false;
        const double v = cells[column].trimmed().toDouble(&good);
        ok = ok && good && std::isfinite(v);
        return v;
    };
    auto count = [&](int column) {
        bool good = false;
        const int v = cells[column].trimmed().toInt(&good);
        ok = ok && good;
        return v;
    };
    product.brand = QString::fromUtf8(cells[c.brand].trimmed());
    product.part = QString::fromUtf8(cells[c.part].trimmed());
    layout = Layout{number(c.width), number(c.height), number(c.x0), number(c.y0), number(c.dx), number(c.dy),
                    count(c.across), count(c.down)};
    return ok;
}

// The distinct values of a set of coordinates, ascending.
std::vector<double> Distinct(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    std::vector<double> out;
    for (double v : values)
        if (out.empty() || !Same(out.back(), v)) out.push_back(v);
    return out;
}

// Whether the values are evenly spaced; the spacing goes to pitch (fallback for one value).
bool EvenlySpaced(const std::vector<double> &values, double fallback, double &pitch)
{
    if (values.size() < 2) {
        pitch = fallback;
        return true;
    }
    pitch = (values.back() - values.front()) / double(values.size() - 1);
    for (size_t i = 1; i < values.size(); ++i)
        if (!Same(values[i] - values[i - 1], pitch)) return false;
    return true;
}

// The sheet as one card type; an empty reason on success.
QString SheetType(const Product &product, TEttType &type)
{
    const Layout &first = product.layouts.front();
    for (const Layout &l : product.layouts) {
        if (!Same(l.width, first.width) || !Same(l.height, first.height)) return QStringLiteral("layouts of different card sizes");
        if (l.across < 1 || l.down < 1 || l.across > kMaxCount || l.down > kMaxCount)
            return QStringLiteral("more than %1 cards across or down").arg(kMaxCount);
    }
    type.Br = first.width;
    type.Ho = first.height;
    if (product.layouts.size() == 1) {
        type.RL = first.x0;
        type.RO = first.y0;
        type.AH = first.dx;
        type.AV = first.dy;
        type.AnzH = first.across;
        type.AnzV = first.down;
    } else {
        // Several layouts: their cards together must form one regular grid (layouts that repeat
        // the same positions, for the other side of the sheet, add nothing).
        std::vector<std::pair<double, double>> corners;
        for (const Layout &l : product.layouts)
            for (int i = 0; i < l.across; ++i)
                for (int j = 0; j < l.down; ++j) {
                    const std::pair<double, double> corner(l.x0 + l.dx * i, l.y0 + l.dy * j);
                    const bool known = std::any_of(corners.begin(), corners.end(), [&](const auto &c) {
                        return Same(c.first, corner.first) && Same(c.second, corner.second);
                    });
                    if (!known) corners.push_back(corner);
                }
        std::vector<double> xs, ys;
        for (const auto &c : corners) {
            xs.push_back(c.first);
            ys.push_back(c.second);
        }
        xs = Distinct(xs);
        ys = Distinct(ys);
        if (xs.size() * ys.size() != corners.size() || !EvenlySpaced(xs, first.dx, type.AH)
            || !EvenlySpaced(ys, first.dy, type.AV))
            return QStringLiteral("layouts that form no regular grid");
        if (xs.size() > size_t(kMaxCount) || ys.size() > size_t(kMaxCount))
            return QStringLiteral("more than %1 cards across or down").arg(kMaxCount);
        type.RL = xs.front();
        type.RO = ys.front();
        type.AnzH = int32_t(xs.size());
        type.AnzV = int32_t(ys.size());
    }
    // A card a hair larger than its pitch is a measurement rounded apart (Zweckform 32010: 54 mm
    // cards at a pitch of 2 1/8 inch); cards cannot overlap on a sheet, so the card is the pitch.
    if (type.AnzH > 1 && type.Br > type.AH && type.Br - type.AH < kOverlapMm) type.Br = type.AH;
    if (type.AnzV > 1 && type.Ho > type.AV && type.Ho - type.AV < kOverlapMm) type.Ho = type.AV;
    // With one card across (down) the pitch is never used; the editor shows it as a gap from 0.
    if (type.AnzH == 1) type.AH = std::max(type.AH, type.Br);
    if (type.AnzV == 1) type.AV = std::max(type.AV, type.Ho);
    if (int64_t(type.AnzH) * type.AnzV > kStarterMaxPositions)
        return QStringLiteral("more than %1 positions").arg(kStarterMaxPositions);
    const bool fits = type.Br > 0 && type.Ho > 0 && type.Br <= kMaxAcrossMm && type.Ho <= kMaxDownMm && type.RL >= 0
        && type.RO >= 0 && type.RL <= kMaxAcrossMm && type.RO <= kMaxDownMm && type.AH >= type.Br
        && type.AV >= type.Ho && type.AH - type.Br <= kMaxAcrossMm && type.AV - type.Ho <= kMaxDownMm;
    if (!fits) return QStringLiteral("lengths outside what a card type holds");
    type.Name = StarterTypeName(product.brand, product.part, int64_t(type.AnzH) * type.AnzV);
    return QString();
}

// Compares part numbers as people read them: runs of digits by their value.
bool NaturalLess(const QString &a, const QString &b)
{
    int i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            int ei = i, ej = j;
            while (ei < a.size() && a[ei].isDigit()) ++ei;
            while (ej < b.size() && b[ej].isDigit()) ++ej;
            QString na = a.mid(i, ei - i), nb = b.mid(j, ej - j);
            while (na.size() > 1 && na.front() == QLatin1Char('0')) na.remove(0, 1);
            while (nb.size() > 1 && nb.front() == QLatin1Char('0')) nb.remove(0, 1);
            if (na.size() != nb.size()) return na.size() < nb.size();
            if (na != nb) return na < nb;
            i = ei;
            j = ej;
            continue;
        }
        const QChar ca = a[i].toCaseFolded(), cb = b[j].toCaseFolded();
        if (ca != cb) return ca < cb;
        ++i;
        ++j;
    }
    return a.size() - i < b.size() - j;
}

} // namespace

StarterCatalogue StarterCatalogueFromCsv(const QByteArray &csv)
{
    StarterCatalogue out;
    QList<QByteArray> lines = csv.split('\n');
    while (!lines.isEmpty() && lines.front().trimmed().isEmpty()) lines.removeFirst();
    if (lines.isEmpty()) {
        out.problems << QStringLiteral("the table is empty");
        return out;
    }
    const Columns columns(lines.takeFirst().split(','));
    if (!columns.Complete()) {
        out.problems << QStringLiteral("the header lacks a needed column");
        return out;
    }
    std::vector<Product> products;
    QHash<QString, size_t> byKey;
    int lineNumber = 1;
    for (const QByteArray &line : lines) {
        ++lineNumber;
        if (line.trimmed().isEmpty()) continue;
        Product row;
        Layout layout;
        if (!ReadRow(line.split(','), columns, row, layout)) {
            out.problems << QStringLiteral("line %1 cannot be read").arg(lineNumber);
            continue;
        }
        const QString key = row.brand + QChar(0) + row.part;
        auto found = byKey.constFind(key);
        if (found == byKey.constEnd()) {
            byKey.insert(key, products.size());
            row.layouts.push_back(layout);
            products.push_back(row);
        } else {
            products[*found].layouts.push_back(layout);
        }
    }
    std::stable_sort(products.begin(), products.end(), [](const Product &a, const Product &b) {
        const int brand = a.brand.compare(b.brand, Qt::CaseInsensitive);
        return brand != 0 ? brand < 0 : NaturalLess(a.part, b.part);
    });
    for (const Product &p : products) {
        TEttType type;
        const QString reason = SheetType(p, type);
        if (reason.isEmpty()) out.types.push_back(type);
        else out.leftOut << p.brand + QLatin1Char(' ') + p.part + QStringLiteral(": ") + reason;
    }
    return out;
}
