/*
 * Holds the preset contents a code starts from and fills a content's placeholders for one address,
 * line by line, dropping lines whose placeholders are all empty. It then encodes the resulting
 * text with libqrencode into a QrMatrix of dark and light modules. QrTextFor produces the text
 * that EncodeQr takes.
 */
#include "render/core/QrCode.h"

#include "address/core/VCardAddresses.h"

#include <QStringList>

#include <qrencode.h>

#include <memory>

// Entry 0 is the vCard that DefaultQrContent returns. The last entry has empty content.
const std::array<QrPreset, 5> kQrPresets{{
    {"Visitenkarte (vCard)", "BEGIN:VCARD\n"
                             "VERSION:3.0\n"
                             "N:[Name];[Vorname];;[Titel];\n"
                             "FN:[Titel] [Vorname] [Name]\n"
                             "ORG:[Firma]\n"
                             "TITLE:[Beruf]\n"
                             "ADR;TYPE=WORK:;;[Straße geschäftlich];[Ort geschäftlich];;[Postleitzahl geschäftlich];\n"
                             "TEL;TYPE=WORK,VOICE:[Telefon geschäftlich 1]\n"
                             "TEL;TYPE=WORK,VOICE:[Telefon geschäftlich 2]\n"
                             "TEL;TYPE=CELL:[Mobil geschäftlich privat]\n"
                             "TEL;TYPE=WORK,FAX:[Fax geschäftlich]\n"
                             "EMAIL;TYPE=INTERNET:[E-Mail geschäftlich]\n"
                             "URL:[Homepage geschäftlich]\n"
                             "END:VCARD"},
    {"Webadresse", "[Homepage geschäftlich]"},
    {"E-Mail", "mailto:[E-Mail geschäftlich]"},
    {"Telefon", "tel:[Telefon geschäftlich 1]"},
    {"Freier Text", ""},
}};

QString DefaultQrContent() { return QString::fromUtf8(kQrPresets[0].Content); }

namespace {

// Whether the line holds a placeholder, and whether one of those has a value.
struct LineFields {
    bool any = false;
    bool filled = false;
};
LineFields FieldsOf(const QString &line, const AddressFields &address)
{
    LineFields f;
    // A line with neither bracket character holds no placeholder and is kept as it is.
    if (!line.contains(QLatin1Char('[')) && !line.contains(QLatin1Char('<'))) return f;
    for (size_t i = 0; i < AdrFieldNames.size(); ++i) {
        const QString &name = AdrFieldNames[i];
        // The [Name] and <Name> forms both count. values[i] belongs to AdrFieldNames[i].
        if (line.contains(QLatin1Char('[') + name + QLatin1Char(']'))
            || line.contains(QLatin1Char('<') + name + QLatin1Char('>'))) {
            f.any = true;
            // One value is enough to keep the line. "TEL;TYPE=CELL:[Mobil geschäftlich privat]"
            // with an empty mobile number is dropped. A line with one filled and one empty
            // placeholder is kept.
            f.filled |= !address.values[i].isEmpty();
        }
    }
    return f;
}

struct QrCodeFree {
    void operator()(QRcode *code) const { QRcode_free(code); }
};
struct QrInputFree {
    void operator()(QRinput *input) const { QRinput_free(input); }
};

} // namespace

QString QrTextFor(const QString &content, const AddressFields *address)
{
    if (!address) return content;
    const bool vcard = content.startsWith(QLatin1String("BEGIN:VCARD"), Qt::CaseInsensitive);
    // Values are escaped in a copy, because FieldsOf tests emptiness on the raw values.
    AddressFields fields = *address;
    if (vcard)
        for (QString &value : fields.values) value = VCardEscaped(value);
    QString normalised = content;
    // "\r\n" is replaced before a lone "\r", so that "a\r\nb" becomes one line end and not two.
    normalised.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normalised.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList kept;
    for (const QString &line : normalised.split(QLatin1Char('\n'))) {
        const LineFields f = FieldsOf(line, *address);
        if (f.any && !f.filled) continue;
        QString filled = GetRepStr(line, fields);
        if (vcard) {
            while (filled.endsWith(QLatin1Char(' '))) filled.chop(1);
        }
        kept.append(filled);
    }
    return kept.join(vcard ? QStringLiteral("\r\n") : QStringLiteral("\n"));
}

std::optional<QrMatrix> EncodeQr(const QString &text, int32_t level)
{
    static constexpr QRecLevel kLevels[kQrLevelCount] = {QR_ECLEVEL_L, QR_ECLEVEL_M, QR_ECLEVEL_Q, QR_ECLEVEL_H};
    // The level indexes kLevels, so any value outside 0..3 gives no code.
    if (level < 0 || level >= kQrLevelCount) return std::nullopt;
    const QByteArray bytes = text.toUtf8();
    // Version 40 holds at most 2953 bytes; longer texts are not handed to the encoder at all.
    if (bytes.isEmpty() || bytes.size() > kQrMaxBytes) return std::nullopt;
    // The bytes are marked as UTF-8 (ECI 26), so that readers do not take umlauts for another
    // character set.
    std::unique_ptr<QRinput, QrInputFree> input(QRinput_new2(0, kLevels[level]));
    // Version 0 lets the encoder pick the smallest version that fits. The ECI header has to come
    // before the 8-bit data it describes.
    if (!input || QRinput_appendECIheader(input.get(), 26) != 0
        || QRinput_append(input.get(), QR_MODE_8, int(bytes.size()),
                          reinterpret_cast<const unsigned char *>(bytes.constData())) != 0)
        return std::nullopt;
    std::unique_ptr<QRcode, QrCodeFree> code(QRcode_encodeInput(input.get()));
    if (!code || code->width <= 0) return std::nullopt;
    QrMatrix m;
    m.width = code->width;
    m.dark.resize(size_t(m.width) * size_t(m.width));
    // Only bit 0 of each byte marks a dark module. The other bits carry libqrencode's own module
    // information.
    for (size_t i = 0; i < m.dark.size(); ++i) m.dark[i] = code->data[i] & 1;
    return m;
}
