// Reading gLabels 3 template files into card types, and adding them to the catalogue.
#include "document/core/LabelTemplates.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <cmath>
#include <map>
#include <optional>

namespace {

// One <Template> as read: its names, and its single rectangular label with one layout, or the
// template it is equivalent to.
struct TemplateRecord {
    // The brand and part attributes name the record; equiv, when not empty, names another part of
    // the same brand whose label this template takes over instead of its own.
    QString brand, part, equiv;
    bool rectangle = false; // one <Label-rectangle> with exactly one <Layout>
    // Set by any label other than one rectangle: a second <Label-rectangle>, a rectangle whose
    // width or height does not read as a length, any other "Label-" element, or a layout with an
    // attribute that does not read; CardType rejects the record whenever it is set.
    bool otherShape = false;
    double width = 0, height = 0;
    // Origin and pitch in mm from the layout; a later layout overwrites them, but layouts then
    // counts above one and the record is rejected anyway.
    double x0 = 0, y0 = 0, dx = 0, dy = 0;
    int nx = 0, ny = 0;
    // Counts only the <Layout> elements inside a <Label-rectangle>; CardType needs exactly one.
    int layouts = 0;
};

// A missing attribute gives an empty string, which TemplateLengthMm rejects because its pattern
// needs at least one digit.
bool Length(const QXmlStreamAttributes &attributes, const char *name, double &mm)
{
    return TemplateLengthMm(attributes.value(QLatin1String(name)).toString(), mm);
}

// Accepts a trimmed whole number from 1 to 50, the range the editor's count fields allow; a
// missing attribute, text, or 0 gives false, even though count has already been written.
bool Count(const QXmlStreamAttributes &attributes, const char *name, int &count)
{
    bool ok = false;
    count = attributes.value(QLatin1String(name)).toString().trimmed().toInt(&ok);
    return ok && count >= 1 && count <= 50;
}

// Both ends are inclusive, so an 80 x 45 label still counts as a card.
bool InRange(double value, double low, double high) { return value >= low && value <= high; }

// Example: an 85 x 55 label with nx 2, ny 5, dx 95, dy 55 passes both size checks and the pitch
// check, giving AH 95, AV 55 and a name ending in "10 Karten je Bogen"; a 55 x 85 portrait label
// passes as well because the sides are compared longest against longest.
std::optional<TEttType> CardType(const TemplateRecord &label, const QString &brand, const QString &part)
{
    if (!label.rectangle || label.otherShape || label.layouts != 1) return std::nullopt;
    const double longSide = std::max(label.width, label.height);
    const double shortSide = std::min(label.width, label.height);
    if (!InRange(longSide, kCardLongSideMin, kCardLongSideMax) || !InRange(shortSide, kCardShortSideMin, kCardShortSideMax))
        return std::nullopt;
    // Cards across or down share a row or column only when the pitch leaves room for them.
    if ((label.nx > 1 && label.dx < label.width) || (label.ny > 1 && label.dy < label.height)) return std::nullopt;
    TEttType t;
    t.RL = label.x0;
    t.RO = label.y0;
    t.Br = label.width;
    t.Ho = label.height;
    // With a single card across, dx carries no distance between cards and may be 0, so the width
    // serves as the pitch and the pitch is never smaller than the card.
    t.AH = label.nx > 1 ? label.dx : label.width;
    t.AV = label.ny > 1 ? label.dy : label.height;
    t.AnzH = label.nx;
    t.AnzV = label.ny;
    // A template with neither brand nor part is skipped, because it leaves nothing but the count
    // to name the type by.
    if (brand.trimmed().isEmpty() && part.trimmed().isEmpty()) return std::nullopt;
    // The count is multiplied in 64 bits; each factor is at most 50 because Count limits it.
    t.Name = StarterTypeName(brand.simplified(), part.simplified(), int64_t(t.AnzH) * t.AnzV);
    return t;
}

// Simplifying makes runs of spaces compare equal, and because simplified text holds no newline,
// the newline separates brand from part without ambiguity.
QString Key(const QString &brand, const QString &part) { return brand.simplified() + QLatin1Char('\n') + part.simplified(); }

} // namespace

// The pattern takes an unsigned decimal with an optional exponent and an optional lowercase unit,
// with spaces around them; "1.5in" gives 38.1 mm and a bare "72" gives 25.4 mm as points, while a
// minus sign or "MM" does not match.
bool TemplateLengthMm(const QString &text, double &mm)
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*([0-9]*\\.?[0-9]+(?:[eE][-+]?[0-9]+)?)\\s*([a-z]*)\\s*$"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch()) return false;
    const double value = m.captured(1).toDouble();
    static const std::map<QString, double> mmPerUnit = {
        {QString(), 25.4 / 72}, {QStringLiteral("pt"), 25.4 / 72}, {QStringLiteral("in"), 25.4},
        {QStringLiteral("mm"), 1.0}, {QStringLiteral("cm"), 10.0}, {QStringLiteral("pc"), 25.4 / 6}};
    // Unit letters outside the table, such as "px", fail here; an exponent such as 1e400 reads as
    // infinity and fails the finiteness test.
    const auto unit = mmPerUnit.find(m.captured(2));
    if (unit == mmPerUnit.end() || !std::isfinite(value)) return false;
    mm = value * unit->second;
    // Sheets are at most a few metres wide; anything beyond is no length of a label sheet.
    return std::isfinite(mm) && mm <= 10000;
}

// The work takes two passes: the stream pass collects every finished <Template> in file order, and
// only then are equiv references resolved, so an equivalent may name a part that appears later in
// the file.
std::vector<TEttType> ReadLabelTemplates(const QByteArray &xml)
{
    std::vector<std::pair<QString, TemplateRecord>> records; // in file order, by brand and part
    QXmlStreamReader reader(xml);
    // Set only between a <Template> start and its end; elements outside any template fall into the
    // !current branch and are ignored.
    std::optional<TemplateRecord> current;
    // Limits <Layout> to one inside a rectangle, so a layout under another shape is not counted.
    bool inRectangle = false;
    bool done = false;
    while (!done && !reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            const QStringView name = reader.name();
            const QXmlStreamAttributes a = reader.attributes();
            if (name == QLatin1String("Template")) {
                // A <Template> starting before the previous one ended replaces that unfinished
                // record, which is then never stored.
                current = TemplateRecord();
                current->brand = a.value(QLatin1String("brand")).toString();
                current->part = a.value(QLatin1String("part")).toString();
                current->equiv = a.value(QLatin1String("equiv")).toString();
                inRectangle = false;
            } else if (!current) {
                break;
            } else if (name == QLatin1String("Label-rectangle")) {
                if (current->rectangle) current->otherShape = true; // a second label: no single card type
                current->rectangle = Length(a, "width", current->width) && Length(a, "height", current->height);
                if (!current->rectangle) current->otherShape = true;
                inRectangle = true;
            } else if (name.startsWith(QLatin1String("Label-"))) {
                current->otherShape = true;
            } else if (name == QLatin1String("Layout") && inRectangle) {
                ++current->layouts;
                // The chain stops at the first attribute that fails, so later values stay 0;
                // otherShape then rejects the record, so those values are never used.
                const bool ok = Count(a, "nx", current->nx) && Count(a, "ny", current->ny) && Length(a, "x0", current->x0)
                                && Length(a, "y0", current->y0) && Length(a, "dx", current->dx)
                                && Length(a, "dy", current->dy);
                if (!ok) current->otherShape = true;
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            if (reader.name() == QLatin1String("Label-rectangle")) inRectangle = false;
            // Every finished template is stored, usable or not, because an equivalent template may
            // need its label later.
            if (reader.name() == QLatin1String("Template") && current) {
                records.emplace_back(Key(current->brand, current->part), *current);
                current.reset();
            }
            break;
        // A malformed or cut-off document ends the loop; a template still open at that point is
        // lost, because only its end tag stores it.
        case QXmlStreamReader::Invalid:
            done = true; // the templates read whole so far count
            break;
        default:
            break;
        }
    }

    // The first non-equivalent record of each key wins. The pointers stay valid because records is
    // no longer changed.
    std::map<QString, const TemplateRecord *> byKey;
    for (const auto &[key, record] : records)
        if (record.equiv.isEmpty() && !byKey.count(key)) byKey[key] = &record;
    std::vector<TEttType> types;
    for (const auto &[key, record] : records) {
        const TemplateRecord *label = &record;
        // Only one level is resolved: an equiv that names a missing part, or a part that is itself
        // an equivalent and so is absent from byKey, gives no type.
        if (!record.equiv.isEmpty()) {
            // "equiv" names a part of the same brand whose label this one shares.
            const auto original = byKey.find(Key(record.brand, record.equiv));
            if (original == byKey.end()) continue;
            label = original->second;
        }
        // The geometry comes from the original label and the name from this record's own brand and
        // part, so an equivalent part becomes a type under its own number.
        if (const auto type = CardType(*label, record.brand, record.part)) types.push_back(*type);
    }
    return types;
}

// Example: "Avery" and "C32011" with 10 positions give a 12-character head and a 21-character
// suffix, 33 in all. A 40-character head would give 61 characters, so it is cut to 28, trimmed,
// and ended with "…", which makes at most 50.
QString StarterTypeName(const QString &brand, const QString &part, int64_t positions)
{
    const QString suffix = positions == 1 ? QStringLiteral(" – 1 Karte je Bogen")
                                          : QStringLiteral(" – %1 Karten je Bogen").arg(positions);
    QString head = (brand + QLatin1Char(' ') + part).trimmed();
    if (head.size() + suffix.size() > kEttNameMaxChars)
        head = head.left(std::max<qsizetype>(0, kEttNameMaxChars - suffix.size() - 1)).trimmed() + QStringLiteral("…");
    // LimitEttName still applies the record's byte limit on top of the character count.
    return LimitEttName(head + suffix);
}

// Only names are compared, so a same-named type with other measures counts as known and is not
// added.
bool HasEttType(const std::vector<TEttType> &catalogue, const TEttType &type)
{
    const QString name = type.Name.simplified();
    for (const TEttType &t : catalogue) {
        if (t.Name.simplified().compare(name, Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

// A folder is expanded one level only, taking every readable file in name order whatever its
// extension; a readable file that holds no templates adds nothing and does not count as unread.
TemplateImport ImportLabelTemplates(const QStringList &files, std::vector<TEttType> &catalogue)
{
    QStringList names;
    for (const QString &file : files) {
        if (QFileInfo(file).isDir()) {
            const QDir folder(file);
            for (const QString &entry : folder.entryList(QDir::Files | QDir::Readable, QDir::Name))
                names << folder.filePath(entry);
        } else {
            names << file;
        }
    }
    TemplateImport result;
    for (const QString &name : names) {
        QFile f(name);
        // The size is checked after opening, so a file that cannot be opened and one that is too
        // large both count as unread.
        if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxTemplateFileBytes) {
            ++result.unread;
            continue;
        }
        // Because the catalogue grows while this loop runs, a type repeated in a later file or
        // template of the same import counts as known.
        for (const TEttType &type : ReadLabelTemplates(f.readAll())) {
            if (HasEttType(catalogue, type)) {
                ++result.known;
                continue;
            }
            catalogue.push_back(type);
            ++result.added;
        }
    }
    return result;
}
