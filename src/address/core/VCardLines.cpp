// vCard content lines: splitting, unfolding, parameters and value decoding.
#include "address/core/VCardLines.h"

#include "address/core/ImportText.h"

#include <algorithm>

namespace {

// The name and parameters of a line: what stands before its first ":" outside quotes.
QByteArray HeadOf(QByteArrayView line)
{
    // A quote toggles the state, so a colon inside a quoted parameter value does not end the head.
    // A line with no colon outside quotes is returned whole, upper-cased.
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == '"') quoted = !quoted;
        if (line[i] == ':' && !quoted) return line.first(i).toByteArray().toUpper();
    }
    return line.toByteArray().toUpper();
}

// A plain substring test on the upper-cased head: "BASE64" anywhere, or ENCODING=B followed by ";"
// or at the very end. ENCODING=BINARY passes neither of the last two tests.
bool IsBase64Head(const QByteArray &head)
{
    return head.contains("BASE64") || head.contains("ENCODING=B;") || head.endsWith("ENCODING=B");
}

// A line that holds nothing but base64 (2.1 writers that do not indent picture data).
bool IsBase64Run(QByteArrayView line)
{
    // An empty line is not a run, so a blank line still ends a picture value; "=" is allowed for
    // the padding at the end of the data.
    if (line.isEmpty()) return false;
    for (const char c : line)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/'
              || c == '='))
            return false;
    return true;
}

QByteArray Unquoted(QByteArray value)
{
    value = value.trimmed();
    // Only a pair of quotes around the whole trimmed value is removed; a single quote stays as it
    // is.
    if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"')) value = value.mid(1, value.size() - 2);
    return value;
}

void TakeParameter(VCardProperty &p, const QByteArray &key, const QByteArray &rawValue, bool hasValue)
{
    // Without "=", the key itself is the value. "B" is normalised to BASE64. A bare PREF sets 1
    // only when no preference was given yet. Anything else (HOME, CELL and so on) counts as a
    // type.
    if (!hasValue) { // 2.1: a bare type or encoding
        if (key == "QUOTED-PRINTABLE" || key == "BASE64" || key == "B") p.encoding = key == "B" ? "BASE64" : key;
        else if (key == "PREF") p.pref = p.pref ? p.pref : 1;
        else p.types.append(key);
        return;
    }
    const QByteArray value = Unquoted(rawValue);
    if (key == "TYPE") {
        // TYPE may list several values, so TYPE="home,pref" gives the type HOME and preference 1;
        // empty items from ",," are dropped.
        for (const QByteArray &type : value.split(',')) {
            const QByteArray t = Unquoted(type).toUpper();
            if (t == "PREF") p.pref = p.pref ? p.pref : 1;
            else if (!t.isEmpty()) p.types.append(t);
        }
    } else if (key == "ENCODING") {
        const QByteArray e = value.toUpper();
        p.encoding = e == "B" ? QByteArray("BASE64") : e;
    } else if (key == "CHARSET") {
        p.charset = value;
    } else if (key == "VALUE") {
        p.valueType = value.toUpper();
    } else if (key == "PREF") {
        bool ok = false;
        const int pref = value.toInt(&ok);
        // A numeric PREF is clamped to 1..100, so PREF=0 becomes 1 and PREF=500 becomes 100; a
        // non-numeric one counts as 1. Unlike the bare form, a later PREF= overrides an earlier
        // preference.
        p.pref = ok ? std::clamp(pref, 1, 100) : 1;
    }
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

QByteArray DecodeQuotedPrintable(const QByteArray &in)
{
    QByteArray out;
    out.reserve(in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        // Needs two hex digits after "=". "=C3=A4" gives the bytes C3 A4, while "=G1", or "=4" at
        // the very end, is copied literally.
        if (in[i] == '=' && i + 2 < in.size() && HexDigit(in[i + 1]) >= 0 && HexDigit(in[i + 2]) >= 0) {
            out += char(HexDigit(in[i + 1]) * 16 + HexDigit(in[i + 2]));
            i += 2;
        } else if (in[i] == '=' && i + 1 == in.size()) {
            break; // a soft line break at the very end
        } else {
            out += in[i];
        }
    }
    return out;
}

// Splits a decoded value at ";" that is not escaped; the parts keep their escapes.
QStringList SplitParts(const QString &text)
{
    // A backslash and the character after it are copied as a pair, so "\;" never splits. The last
    // part is always appended, so an empty text gives one empty part and "a;;b" gives three parts.
    QStringList parts;
    QString part;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\\') && i + 1 < text.size()) {
            part += c;
            part += text.at(++i);
        } else if (c == QLatin1Char(';')) {
            parts.append(std::move(part));
            part = QString();
        } else {
            part += c;
        }
    }
    parts.append(std::move(part));
    return parts;
}

QString Unescaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A backslash at the very end of the text is copied as it is.
        if (c != QLatin1Char('\\') || i + 1 >= text.size()) {
            out += c;
            continue;
        }
        const QChar next = text.at(i + 1);
        // "\n" and "\N" become a line break; "\\", "\,", "\;" and "\:" become the character. For
        // any other character the backslash is kept, and the next character is handled in the next
        // round.
        if (next == QLatin1Char('n') || next == QLatin1Char('N')) out += QLatin1Char('\n');
        else if (QStringLiteral("\\,;:").contains(next)) out += next;
        else { // not an escape (a Windows path in a 2.1 card, say)
            out += c;
            continue;
        }
        ++i;
    }
    return NormalizeLineBreaks(out);
}

QString DecodedText(const VCardProperty &p)
{
    QByteArray bytes = p.value;
    // The transfer encoding is removed before the charset is applied, because CHARSET describes
    // the decoded bytes; any other encoding name leaves the bytes unchanged.
    if (p.encoding == "QUOTED-PRINTABLE") bytes = DecodeQuotedPrintable(bytes);
    else if (p.encoding == "BASE64") bytes = QByteArray::fromBase64(bytes);
    return DecodeCharset(bytes, p.charset);
}

} // namespace

QByteArray VCardBytes(const QByteArray &file)
{
    // Only a UTF-16 mark leads to a full conversion. For any other mark, or none, only the mark's
    // bytes are cut off and the rest stays as raw bytes, so 8-bit charsets are decoded later,
    // property by property.
    int markLength = 0;
    const TextEncoding marked = EncodingOfMark(file, &markLength);
    if (marked == TextEncoding::Utf16LE || marked == TextEncoding::Utf16BE) return DecodeImportText(file).toUtf8();
    return file.mid(markLength);
}

std::vector<QByteArrayView> SplitVCardLines(const QByteArray &bytes)
{
    std::vector<QByteArrayView> lines;
    const char *d = bytes.constData();
    const qsizetype n = bytes.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        // Each "\r", "\n" or "\r\n" ends a line, so "a\r\n\nb" gives "a", an empty line and "b".
        // The views point into bytes, which must outlive the result.
        if (d[i] != '\r' && d[i] != '\n') continue;
        lines.emplace_back(d + start, i - start);
        if (d[i] == '\r' && i + 1 < n && d[i + 1] == '\n') ++i;
        start = i + 1;
    }
    // Text after the last line break becomes a final line; a trailing break adds no empty line.
    if (start < n) lines.emplace_back(d + start, n - start);
    return lines;
}

std::vector<VCardLine> UnfoldVCardLines(const QByteArray &bytes)
{
    const std::vector<QByteArrayView> lines = SplitVCardLines(bytes);
    std::vector<VCardLine> out;
    size_t i = 0;
    while (i < lines.size()) {
        QByteArrayView first = lines[i];
        while (!first.isEmpty() && (first[0] == ' ' || first[0] == '\t')) first = first.sliced(1);
        if (first.trimmed().isEmpty()) {
            ++i;
            continue;
        }
        // Only the start is trimmed: a blank before a fold belongs to the value.
        VCardLine logical{first.toByteArray(), int(i + 1)};
        // The folding rules come from the head of the first physical line only, so parameters
        // folded onto a later line are not seen here.
        const QByteArray head = HeadOf(logical.text);
        const bool quotedPrintable = head.contains("QUOTED-PRINTABLE");
        const bool base64 = IsBase64Head(head);
        for (++i; i < lines.size(); ++i) {
            const QByteArrayView next = lines[i];
            // A quoted-printable value ending in "=" swallows the next line whole, even an empty
            // one or one starting with a blank, and the "=" is removed. This test comes first, so
            // such a line is not treated as an ordinary fold.
            if (quotedPrintable && logical.text.endsWith('=')) { // a soft line break
                logical.text.chop(1);
                logical.text += next;
            } else if (!next.isEmpty() && (next[0] == ' ' || next[0] == '\t')) {
                // An ordinary fold drops exactly one leading blank or tab: "NOTE:ab" followed by "
                // cd" gives "NOTE:abcd".
                logical.text += next.sliced(1);
            } else if (base64 && IsBase64Run(next)) {
                // A bare base64 line after a base64 head is appended unchanged. The loop stops at
                // the first line that matches none of the three cases, and that line starts the
                // next logical line.
                logical.text += next;
            } else {
                break;
            }
        }
        out.push_back(std::move(logical));
    }
    return out;
}

bool ParseVCardProperty(const QByteArray &line, VCardProperty &p)
{
    const qsizetype n = line.size();
    qsizetype i = 0;
    while (i < n && line[i] != ';' && line[i] != ':') ++i;
    if (i >= n) return false;
    p.name = line.first(i).trimmed().toUpper();
    const qsizetype dot = p.name.lastIndexOf('.');
    // A group prefix is cut at the last dot, so "item1.EMAIL" becomes EMAIL.
    if (dot >= 0) p.name = p.name.mid(dot + 1);
    // Each parameter runs from ";" to "=", ";" or ":". Only parameter values honour quotes, so a
    // ":" inside TYPE="..." does not end the parameters. An empty key, as in ";;", is skipped.
    while (i < n && line[i] == ';') {
        const qsizetype keyStart = ++i;
        while (i < n && line[i] != '=' && line[i] != ';' && line[i] != ':') ++i;
        const QByteArray key = line.mid(keyStart, i - keyStart).trimmed().toUpper();
        const bool hasValue = i < n && line[i] == '=';
        QByteArray value;
        if (hasValue) {
            const qsizetype valueStart = ++i;
            bool quoted = false;
            while (i < n && (quoted || (line[i] != ';' && line[i] != ':'))) {
                if (line[i] == '"') quoted = !quoted;
                ++i;
            }
            value = line.mid(valueStart, i - valueStart);
        }
        if (!key.isEmpty()) TakeParameter(p, key, value, hasValue);
    }
    // If the parameters run to the end without a ":", for instance through an unclosed quote, the
    // line is rejected. Otherwise the value is everything after that colon, raw and undecoded.
    if (i >= n) return false;
    p.value = line.mid(i + 1);
    return true;
}

// Escapes are undone after charset decoding, so escapes written in quoted-printable still count.
QString VCardText(const VCardProperty &p) { return Unescaped(DecodedText(p)); }

QStringList VCardParts(const VCardProperty &p)
{
    // The value is split before it is unescaped, so "\;" stays inside its part and only then
    // becomes ";".
    QStringList parts = SplitParts(DecodedText(p));
    for (QString &part : parts) part = Unescaped(part);
    return parts;
}

QByteArray VCardPicture(const VCardProperty &p)
{
    // A base64 parameter wins over any "data:" prefix. Otherwise only a data URI gives bytes, and
    // a link gives an empty array.
    const QByteArray value = p.value.trimmed();
    if (p.encoding == "BASE64") return QByteArray::fromBase64(value);
    if (!value.left(5).toLower().startsWith("data:")) return QByteArray();
    const qsizetype comma = value.indexOf(',');
    if (comma < 0) return QByteArray();
    // The text between "data:" and the comma, for example "image/png;base64", decides between
    // base64 and percent-encoding.
    const QByteArray meta = value.mid(5, comma - 5).toLower();
    const QByteArray data = value.mid(comma + 1);
    return meta.endsWith(";base64") ? QByteArray::fromBase64(data) : QByteArray::fromPercentEncoding(data);
}
