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
// text, each further one right after the text just inserted.
void ReplaceAll(QString &text, const QString &placeholder, const QString &insertion, bool skipBlank)
{
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = text.indexOf(placeholder, from, Qt::CaseSensitive);
        if (at < 0) return;
        qsizetype end = at + placeholder.size();
        if (skipBlank && end < text.size() && text.at(end) == QLatin1Char(' ')) ++end;
        const qsizetype grown = text.size() - (end - at) + insertion.size();
        if (grown > text.size() && grown > kMaxRepStrLength) {
            from = end; // this one stays as typed
            continue;
        }
        text.replace(at, end - at, insertion);
        from = at + insertion.size();
    }
}

} // namespace

QString GetRepStr(const QString &text, const AddressFields &fields)
{
    QString result = text;
    for (size_t i = 0; i < size_t(kAddressFieldCount); ++i) {
        const QString &name = AdrFieldNames[i];
        const QString &value = fields.values[i];
        const QString &label = fields.labels[i];
        // The label only shows beside a value; a blank after it goes when there is no label.
        ReplaceAll(result, QLatin1Char('<') + name + QLatin1Char('>'), value.isEmpty() ? QString() : label,
                   label.isEmpty());
        ReplaceAll(result, QLatin1Char('[') + name + QLatin1Char(']'), value, value.isEmpty());
    }
    return result;
}
