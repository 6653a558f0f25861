// Writing addresses as vCard 4.0.
#include "address/core/LogoFiles.h"
#include "address/core/VCardAddresses.h"

#include <QStringList>

namespace {

constexpr int kFoldAt = 75; // bytes per line, line break not counted

// Each part is escaped, separators included, before the parts are joined with ";", so a ";" inside
// a value does not create a new part.
QString Parts(std::initializer_list<QString> parts)
{
    QStringList escaped;
    for (const QString &part : parts) escaped.append(VCardEscaped(part));
    return escaped.join(QLatin1Char(';'));
}

// One content line, folded: no line longer than kFoldAt bytes, never inside a UTF-8 character;
// each continuation starts with a blank.
void AppendLine(QByteArray &out, const QString &line)
{
    const QByteArray bytes = line.toUtf8();
    qsizetype start = 0;
    bool firstPart = true;
    // A do-while loop, so an empty line still writes one line ending.
    do {
        // The first piece may take 75 bytes and each continuation 74 plus its leading blank, so no
        // physical line exceeds 75 bytes.
        const qsizetype room = firstPart ? kFoldAt : kFoldAt - 1;
        qsizetype end = std::min(bytes.size(), start + room);
        while (end < bytes.size() && end > start + 1 && (uchar(bytes[end]) & 0xC0) == 0x80) --end;
        if (!firstPart) out += ' ';
        out += bytes.mid(start, end - start);
        out += "\r\n";
        start = end;
        firstPart = false;
    } while (start < bytes.size());
}

QString Filled(std::initializer_list<QString> parts)
{
    QStringList filled;
    for (const QString &part : parts)
        if (!part.trimmed().isEmpty()) filled.append(part.trimmed());
    return filled.join(QLatin1Char(' '));
}

void AppendAddress(QByteArray &out, const AddressRecord &a, const QByteArray &photo)
{
    auto field = [&a](int fieldNo) -> const QString & { return a[size_t(fieldNo - 1)]; };
    auto add = [&out](const QString &line) { AppendLine(out, line); };
    add(QStringLiteral("BEGIN:VCARD"));
    add(QStringLiteral("VERSION:4.0"));
    // FN is the title, first name and name joined. When all three are blank the organisation
    // stands in, so an address with only a company still has an FN.
    QString formatted = Filled({field(1), field(2), field(3)});
    if (formatted.isEmpty()) formatted = field(18);
    add(QStringLiteral("FN:") + VCardEscaped(formatted));
    // N is family name; given name; additional (empty); prefix; suffix (empty). ReadVCards reads
    // these back as fields 3, 2 and 1.
    add(QStringLiteral("N:") + Parts({field(3), field(2), QString(), field(1), QString()}));
    if (!field(18).isEmpty()) add(QStringLiteral("ORG:") + VCardEscaped(field(18)));
    if (!field(17).isEmpty()) add(QStringLiteral("TITLE:") + VCardEscaped(field(17)));
    // Postal addresses: street, post office box, postal code and locality from field `street` on.
    for (const auto &[type, street] : {std::pair{"home", 4}, std::pair{"work", 19}}) {
        const QString &pobox = field(street + 1), &code = field(street + 2), &locality = field(street + 3);
        // A side whose four postal fields are all empty writes no ADR.
        if (field(street).isEmpty() && pobox.isEmpty() && code.isEmpty() && locality.isEmpty()) continue;
        // The ADR parts are box; extended (empty); street; locality; region (empty); code; country
        // (empty), the order PlacePostal reads back.
        add(QStringLiteral("ADR;TYPE=%1:").arg(QLatin1String(type))
            + Parts({pobox, QString(), field(street), locality, QString(), code, QString()}));
    }
    struct Phone {
        int fieldNo;
        const char *types;
        const char *pref;
    };
    // PREF=1 and PREF=2 put the two voice numbers back into their places on reading. VALUE=text
    // keeps a number that starts with "tel:" from being cut.
    const Phone phones[] = {{8, "home,voice", ";PREF=1"}, {9, "home,voice", ";PREF=2"}, {10, "home,cell", ""},
                            {11, "home,fax", ""},         {23, "work,voice", ";PREF=1"}, {24, "work,voice", ";PREF=2"},
                            {25, "work,cell", ""},        {26, "work,fax", ""}};
    for (const Phone &phone : phones) {
        if (field(phone.fieldNo).isEmpty()) continue;
        add(QStringLiteral("TEL;VALUE=text;TYPE=%1%2:").arg(QLatin1String(phone.types), QLatin1String(phone.pref))
            + VCardEscaped(field(phone.fieldNo)));
    }
    if (!field(12).isEmpty()) add(QStringLiteral("EMAIL;TYPE=home:") + VCardEscaped(field(12)));
    if (!field(27).isEmpty()) add(QStringLiteral("EMAIL;TYPE=work:") + VCardEscaped(field(27)));
    // URLs keep their commas and semicolons unescaped.
    if (!field(13).isEmpty()) add(QStringLiteral("URL;TYPE=home:") + VCardEscaped(field(13), false));
    if (!field(28).isEmpty()) add(QStringLiteral("URL;TYPE=work:") + VCardEscaped(field(28), false));
    // The partner goes out twice: as a RELATED text name, and as X-KARTENSETZER-PARTNER, which
    // ReadVCards prefers, so the split into title, first name and name survives.
    if (!field(14).isEmpty() || !field(15).isEmpty() || !field(16).isEmpty()) {
        add(QStringLiteral("RELATED;VALUE=text;TYPE=spouse:") + VCardEscaped(Filled({field(14), field(15), field(16)})));
        add(QStringLiteral("X-KARTENSETZER-PARTNER:") + Parts({field(16), field(15), QString(), field(14), QString()}));
    }
    if (!field(29).isEmpty()) add(QStringLiteral("X-KARTENSETZER-SLOGAN:") + VCardEscaped(field(29)));
    // Only a picture with a known media type is embedded, as a data URI that AppendLine folds over
    // many lines.
    const QString mediaType = PictureMediaType(photo);
    if (!mediaType.isEmpty())
        add(QStringLiteral("PHOTO:data:") + mediaType + QStringLiteral(";base64,") + QString::fromLatin1(photo.toBase64()));
    add(QStringLiteral("END:VCARD"));
}

} // namespace

QString VCardEscaped(const QString &text, bool escapeSeparators)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // "\r\n", a lone "\r" and a lone "\n" each become one "\n" escape.
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) ++i;
            out += QStringLiteral("\\n");
        } else if (c == QLatin1Char('\\') || (escapeSeparators && (c == QLatin1Char(',') || c == QLatin1Char(';')))) {
            out += QLatin1Char('\\');
            out += c;
        } else {
            out += c;
        }
    }
    return out;
}

QByteArray VCardsFromAddresses(const std::vector<AddressRecord> &addresses, const std::vector<QByteArray> &photos)
{
    QByteArray out;
    // A missing photo entry counts as no picture, so photos may be shorter than addresses.
    for (size_t i = 0; i < addresses.size(); ++i)
        AppendAddress(out, addresses[i], i < photos.size() ? photos[i] : QByteArray());
    return out;
}
