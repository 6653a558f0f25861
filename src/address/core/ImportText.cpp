// Encodings of imported address files and the wording of their problems.
#include "address/core/ImportText.h"

#include "document/core/AnsiText.h"

#include <QStringDecoder>
#include <QStringList>

namespace {

// UTF-8 when the bytes are valid UTF-8 (result in *text), false otherwise.
bool DecodeValidUtf8(const QByteArray &bytes, QString *text)
{
    // Stateless decoding takes the whole input in one call. Any invalid sequence sets hasError,
    // and *text is then left as it was.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString decoded = decoder.decode(bytes);
    if (decoder.hasError()) return false;
    *text = std::move(decoded);
    return true;
}

// The first choice is strict UTF-8. Bytes that fail it are read by FromAnsi and reported as
// Windows-1252. A null encoding pointer just skips the report.
QString Utf8OrAnsi(const QByteArray &bytes, TextEncoding *encoding)
{
    QString text;
    if (DecodeValidUtf8(bytes, &text)) {
        if (encoding) *encoding = TextEncoding::Utf8;
        return text;
    }
    if (encoding) *encoding = TextEncoding::Windows1252;
    return FromAnsi(bytes);
}

} // namespace

QString ProblemLine(const ImportProblem &problem)
{
    // The line number fills %1 first and the problem text goes in last, so a '%' inside the text
    // is never taken as a placeholder.
    return QStringLiteral("Zeile %1: %2").arg(problem.line).arg(problem.text);
}

// Both UTF-16 byte orders share one name. A value outside the enum gives an empty string.
QString EncodingName(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8: return QStringLiteral("UTF-8");
    case TextEncoding::Utf8Bom: return QStringLiteral("UTF-8 mit BOM");
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE: return QStringLiteral("UTF-16");
    case TextEncoding::Windows1252: return QStringLiteral("Windows-1252");
    }
    return QString();
}

// The UTF-8 mark (3 bytes) is tested before the two 2-byte UTF-16 marks. Without a mark the result
// is Utf8 with a length of 0, so callers must look at markLength to tell "no mark" from a UTF-8
// mark.
TextEncoding EncodingOfMark(const QByteArray &bytes, int *markLength)
{
    *markLength = 0;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        *markLength = 3;
        return TextEncoding::Utf8Bom;
    }
    if (bytes.startsWith("\xFF\xFE")) {
        *markLength = 2;
        return TextEncoding::Utf16LE;
    }
    if (bytes.startsWith("\xFE\xFF")) {
        *markLength = 2;
        return TextEncoding::Utf16BE;
    }
    return TextEncoding::Utf8;
}

QString DecodeImportText(const QByteArray &bytes, TextEncoding *encoding)
{
    int markLength = 0;
    const TextEncoding marked = EncodingOfMark(bytes, &markLength);
    // Without a mark the strict UTF-8 test decides. With a mark, the encoding it names is reported
    // even if the body then holds invalid sequences.
    if (markLength == 0) return Utf8OrAnsi(bytes, encoding);
    if (encoding) *encoding = marked;
    const QByteArray body = bytes.mid(markLength);
    const auto converter = marked == TextEncoding::Utf16LE   ? QStringConverter::Utf16LE
                           : marked == TextEncoding::Utf16BE ? QStringConverter::Utf16BE
                                                             : QStringConverter::Utf8;
    // Invalid sequences after a mark become replacement characters: the mark was explicit.
    QStringDecoder decoder(converter, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(body);
    // A surrogate without its partner is no character; it could not be written out again.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ++i;
        else if (c.isSurrogate()) text[i] = QChar::ReplacementCharacter;
    }
    return text;
}

QString DecodeCharset(const QByteArray &bytes, const QByteArray &charset)
{
    // The name is compared trimmed and in lower case, so " UTF-8" matches "utf-8".
    const QByteArray name = charset.trimmed().toLower();
    if (name.isEmpty() || name == "utf-8" || name == "utf8") return Utf8OrAnsi(bytes, nullptr);
    // Files that say Latin-1 are in practice written by Windows programs: Windows-1252 is its
    // superset for everything printable.
    static const char *const kWestern[] = {"windows-1252", "cp1252", "iso-8859-1", "iso8859-1", "latin1",
                                           "latin-1", "us-ascii", "ascii", "ansi_x3.4-1968"};
    for (const char *western : kWestern)
        if (name == western) return FromAnsi(bytes);
    // isValid is false when Qt does not know the name. Both that case and a decoding error end in
    // the UTF-8 or Windows-1252 guess below.
    QStringDecoder decoder(name.constData(), QStringConverter::Flag::Stateless);
    if (decoder.isValid()) {
        QString text = decoder.decode(bytes);
        if (!decoder.hasError()) return text;
    }
    return Utf8OrAnsi(bytes, nullptr);
}

QString NormalizeLineBreaks(const QString &value)
{
    // A value with no line breaks is returned unchanged without copying.
    if (!value.contains(QLatin1Char('\r')) && !value.contains(QLatin1Char('\n'))) return value;
    QString out;
    out.reserve(value.size() + 8);
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // A "\r\n" pair is taken as one break by stepping past its '\n'. For example "a\n\rb"
            // gives "a\r\n\r\nb", since the '\n' and the lone '\r' are two separate breaks.
            if (c == QLatin1Char('\r') && i + 1 < value.size() && value.at(i + 1) == QLatin1Char('\n')) ++i;
            out += QStringLiteral("\r\n");
        } else {
            out += c;
        }
    }
    return out;
}

bool IsEmptyAddress(const AddressRecord &address)
{
    for (const QString &field : address)
        if (!field.trimmed().isEmpty()) return false;
    return true;
}

QString ImportSummaryText(int taken, int skippedEmpty, int bad, bool cards)
{
    // The singular is used only for exactly 1, so 0 reads "0 Adressen übernommen". The same rule
    // picks between unit and units below.
    QString text = taken == 1 ? QStringLiteral("1 Adresse übernommen") : QStringLiteral("%1 Adressen übernommen").arg(taken);
    const QString unit = cards ? QStringLiteral("Karte") : QStringLiteral("Zeile");
    const QString units = cards ? QStringLiteral("Karten") : QStringLiteral("Zeilen");
    if (skippedEmpty > 0)
        text += QStringLiteral(", %1 leere %2 übersprungen").arg(skippedEmpty).arg(skippedEmpty == 1 ? unit : units);
    if (bad > 0)
        text += QStringLiteral(", %1 fehlerhafte %2 nicht übernommen").arg(bad).arg(bad == 1 ? unit : units);
    return text;
}

QString ProblemListText(const std::vector<ImportProblem> &problems, int maxLines)
{
    QStringList lines;
    for (const ImportProblem &problem : problems) {
        // Once maxLines lines are listed, one closing line counts the rest. With 12 problems and
        // maxLines 10 it reads "… und 2 weitere". With exactly maxLines problems no such line
        // appears, and an empty list gives an empty string.
        if (lines.size() >= maxLines) {
            lines.append(QStringLiteral("… und %1 weitere").arg(qsizetype(problems.size()) - maxLines));
            break;
        }
        lines.append(ProblemLine(problem));
    }
    return lines.join(QLatin1Char('\n'));
}
