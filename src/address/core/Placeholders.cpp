#include "address/core/Placeholders.h"

const std::array<QString, kAddressFieldCount> AdrFieldNames = {
    QStringLiteral("Titel"),
    QStringLiteral("Vorname"),
    QStringLiteral("Name"),
    QStringLiteral("Straße"),
    QStringLiteral("Postfach"),
    QStringLiteral("Postleitzahl"),
    QStringLiteral("Ort"),
    QStringLiteral("Telefon privat 1"),
    QStringLiteral("Telefon privat 2"),
    QStringLiteral("Mobil Telefon privat"),
    QStringLiteral("Fax privat"),
    QStringLiteral("E-Mail privat"),
    QStringLiteral("Homepage privat"),
    QStringLiteral("Titel Partner"),
    QStringLiteral("Partner Vorname"),
    QStringLiteral("Partner Name"),
    QStringLiteral("Beruf"),
    QStringLiteral("Firma"),
    QStringLiteral("Straße geschäftlich"),
    QStringLiteral("Postfach geschäftlich"),
    QStringLiteral("Postleitzahl geschäftlich"),
    QStringLiteral("Ort geschäftlich"),
    QStringLiteral("Telefon geschäftlich 1"),
    QStringLiteral("Telefon geschäftlich 2"),
    QStringLiteral("Mobil geschäftlich privat"),
    QStringLiteral("Fax geschäftlich"),
    QStringLiteral("E-Mail geschäftlich"),
    QStringLiteral("Homepage geschäftlich"),
    QStringLiteral("Firmenslogan"),
};

namespace {

// Replaces every occurrence of placeholder by insertion; when skipBlank is set, one blank
// right after an occurrence goes with it. The first search starts at the beginning of the
// text, each further one right after the text just inserted, so one pass over the text does.
void ReplaceAll(QString &text, const QString &placeholder, const QString &insertion, bool skipBlank)
{
    qsizetype at = text.indexOf(placeholder, 0, Qt::CaseSensitive);
    if (at < 0) return;
    const QStringView source(text);
    QString result;
    qsizetype length = text.size(); // of the text as it stands after each insertion
    qsizetype from = 0;
    for (; at >= 0; at = text.indexOf(placeholder, from, Qt::CaseSensitive)) {
        qsizetype end = at + placeholder.size();
        if (skipBlank && end < text.size() && text.at(end) == QLatin1Char(' ')) ++end;
        result += source.mid(from, at - from);
        const qsizetype grown = length - (end - at) + insertion.size();
        if (grown > length && grown > kMaxRepStrLength) {
            result += source.mid(at, end - at); // this one stays as typed
        } else {
            result += insertion;
            length = grown;
        }
        from = end;
    }
    result += source.mid(from);
    text = std::move(result);
}

// "<Name>" and "[Name]" of every field, made once: a print run fills thousands of texts.
struct FieldPlaceholders {
    QString label;
    QString value;
};
const std::array<FieldPlaceholders, kAddressFieldCount> &Placeholders()
{
    static const std::array<FieldPlaceholders, kAddressFieldCount> table = [] {
        std::array<FieldPlaceholders, kAddressFieldCount> t;
        for (size_t i = 0; i < t.size(); ++i) {
            t[i].label = QLatin1Char('<') + AdrFieldNames[i] + QLatin1Char('>');
            t[i].value = QLatin1Char('[') + AdrFieldNames[i] + QLatin1Char(']');
        }
        return t;
    }();
    return table;
}

} // namespace

QString GetRepStr(const QString &text, const AddressFields &fields)
{
    // Without '<' or '[' the text holds no placeholder, so nothing is inserted at all.
    if (!text.contains(QLatin1Char('[')) && !text.contains(QLatin1Char('<'))) return text;
    const auto &placeholders = Placeholders();
    QString result = text;
    for (size_t i = 0; i < size_t(kAddressFieldCount); ++i) {
        const QString &value = fields.values[i];
        const QString &label = fields.labels[i];
        // The label only shows beside a value; a blank after it goes when there is no label.
        ReplaceAll(result, placeholders[i].label, value.isEmpty() ? QString() : label, label.isEmpty());
        ReplaceAll(result, placeholders[i].value, value, value.isEmpty());
    }
    return result;
}
