// Reading vCard 2.1, 3.0 and 4.0 files into addresses.
#include "address/core/LogoFiles.h"
#include "address/core/VCardAddresses.h"

#include <QByteArrayView>
#include <QList>
#include <QStringList>

#include <algorithm>
#include <numeric>

namespace {

enum Side { NoSide, Home, Work };

// A value that competes for the private or business places of one kind.
struct Candidate {
    QString value;
    QStringList parts; // of an ADR
    Side side = NoSide;
    int pref = 0; // 1 = most preferred, 0 = not said
};

// Everything of one card that is taken.
struct Card {
    int beginLine = 0;
    ImportProblem problem; // line 0: none
    QStringList name;      // N
    QString formattedName, organisation, title, role, spouse, slogan;
    QStringList partner;
    std::vector<Candidate> addresses, voice, cell, fax, email, url;
    QByteArray photo, logo;
};

// One property line, taken apart.
struct Property {
    QByteArray name; // upper case, without group
    QList<QByteArray> types;
    QByteArray encoding; // "QUOTED-PRINTABLE", "BASE64" or empty
    QByteArray charset;
    QByteArray valueType;
    int pref = 0;
    QByteArray value;
};

struct LogicalLine {
    QByteArray text;
    int line = 0;
};

std::vector<QByteArrayView> SplitLines(const QByteArray &bytes)
{
    std::vector<QByteArrayView> lines;
    const char *d = bytes.constData();
    const qsizetype n = bytes.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (d[i] != '\r' && d[i] != '\n') continue;
        lines.emplace_back(d + start, i - start);
        if (d[i] == '\r' && i + 1 < n && d[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < n) lines.emplace_back(d + start, n - start);
    return lines;
}

// The name and parameters of a line: what stands before its first ":" outside quotes.
QByteArray HeadOf(QByteArrayView line)
{
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == '"') quoted = !quoted;
        if (line[i] == ':' && !quoted) return line.first(i).toByteArray().toUpper();
    }
    return line.toByteArray().toUpper();
}

bool IsBase64Head(const QByteArray &head)
{
    return head.contains("BASE64") || head.contains("ENCODING=B;") || head.endsWith("ENCODING=B");
}

// A line that holds nothing but base64 (2.1 writers that do not indent picture data).
bool IsBase64Run(QByteArrayView line)
{
    if (line.isEmpty()) return false;
    for (const char c : line)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/'
              || c == '='))
            return false;
    return true;
}

std::vector<LogicalLine> UnfoldLines(const QByteArray &bytes)
{
    const std::vector<QByteArrayView> lines = SplitLines(bytes);
    std::vector<LogicalLine> out;
    size_t i = 0;
    while (i < lines.size()) {
        QByteArrayView first = lines[i];
        while (!first.isEmpty() && (first[0] == ' ' || first[0] == '\t')) first = first.sliced(1);
        if (first.trimmed().isEmpty()) {
            ++i;
            continue;
        }
        // Only the start is trimmed: a blank before a fold belongs to the value.
        LogicalLine logical{first.toByteArray(), int(i + 1)};
        const QByteArray head = HeadOf(logical.text);
        const bool quotedPrintable = head.contains("QUOTED-PRINTABLE");
        const bool base64 = IsBase64Head(head);
        for (++i; i < lines.size(); ++i) {
            const QByteArrayView next = lines[i];
            if (quotedPrintable && logical.text.endsWith('=')) { // a soft line break
                logical.text.chop(1);
                logical.text += next;
            } else if (!next.isEmpty() && (next[0] == ' ' || next[0] == '\t')) {
                logical.text += next.sliced(1);
            } else if (base64 && IsBase64Run(next)) {
                logical.text += next;
            } else {
                break;
            }
        }
        out.push_back(std::move(logical));
    }
    return out;
}

QByteArray Unquoted(QByteArray value)
{
    value = value.trimmed();
    if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"')) value = value.mid(1, value.size() - 2);
    return value;
}

void TakeParameter(Property &p, const QByteArray &key, const QByteArray &rawValue, bool hasValue)
{
    if (!hasValue) { // 2.1: a bare type or encoding
        if (key == "QUOTED-PRINTABLE" || key == "BASE64" || key == "B") p.encoding = key == "B" ? "BASE64" : key;
        else if (key == "PREF") p.pref = p.pref ? p.pref : 1;
        else p.types.append(key);
        return;
    }
    const QByteArray value = Unquoted(rawValue);
    if (key == "TYPE") {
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
        p.pref = ok ? std::clamp(pref, 1, 100) : 1;
    }
}

// [group.]NAME *(;param[=value]) ":" value. False when there is no ":".
bool ParseProperty(const QByteArray &line, Property &p)
{
    const qsizetype n = line.size();
    qsizetype i = 0;
    while (i < n && line[i] != ';' && line[i] != ':') ++i;
    if (i >= n) return false;
    p.name = line.first(i).trimmed().toUpper();
    const qsizetype dot = p.name.lastIndexOf('.');
    if (dot >= 0) p.name = p.name.mid(dot + 1);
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
    if (i >= n) return false;
    p.value = line.mid(i + 1);
    return true;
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
        if (c != QLatin1Char('\\') || i + 1 >= text.size()) {
            out += c;
            continue;
        }
        const QChar next = text.at(i + 1);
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

QString DecodedText(const Property &p)
{
    QByteArray bytes = p.value;
    if (p.encoding == "QUOTED-PRINTABLE") bytes = DecodeQuotedPrintable(bytes);
    else if (p.encoding == "BASE64") bytes = QByteArray::fromBase64(bytes);
    return DecodeCharset(bytes, p.charset);
}

QString TextValue(const Property &p) { return Unescaped(DecodedText(p)); }

QStringList PartsValue(const Property &p)
{
    QStringList parts = SplitParts(DecodedText(p));
    for (QString &part : parts) part = Unescaped(part);
    return parts;
}

// An embedded picture: base64 by parameter (2.1, 3.0) or a data URI (4.0). Links give nothing.
QByteArray PictureValue(const Property &p)
{
    const QByteArray value = p.value.trimmed();
    if (p.encoding == "BASE64") return QByteArray::fromBase64(value);
    if (!value.left(5).toLower().startsWith("data:")) return QByteArray();
    const qsizetype comma = value.indexOf(',');
    if (comma < 0) return QByteArray();
    const QByteArray meta = value.mid(5, comma - 5).toLower();
    const QByteArray data = value.mid(comma + 1);
    return meta.endsWith(";base64") ? QByteArray::fromBase64(data) : QByteArray::fromPercentEncoding(data);
}

Side SideOf(const Property &p)
{
    const bool home = p.types.contains("HOME");
    const bool work = p.types.contains("WORK");
    return home == work ? NoSide : home ? Home : Work;
}

QString Joined(const QStringList &parts, const QString &separator)
{
    QStringList filled;
    for (const QString &part : parts)
        if (!part.trimmed().isEmpty()) filled.append(part);
    return filled.join(separator);
}

void Take(const Property &p, Card &card)
{
    const QByteArray &name = p.name;
    auto candidate = [&p](QString value) { return Candidate{std::move(value), {}, SideOf(p), p.pref}; };
    if (name == "N" && card.name.isEmpty()) card.name = PartsValue(p);
    else if (name == "FN") card.formattedName = TextValue(p);
    else if (name == "ORG") card.organisation = Joined(PartsValue(p), QStringLiteral(", "));
    else if (name == "TITLE") card.title = TextValue(p);
    else if (name == "ROLE") card.role = TextValue(p);
    else if (name == "ADR") card.addresses.push_back(Candidate{QString(), PartsValue(p), SideOf(p), p.pref});
    else if (name == "EMAIL") card.email.push_back(candidate(TextValue(p)));
    else if (name == "URL") card.url.push_back(candidate(TextValue(p)));
    else if (name == "TEL") {
        QString number = TextValue(p);
        const bool uri = p.valueType == "URI" || p.valueType.isEmpty();
        if (uri && number.startsWith(QStringLiteral("tel:"), Qt::CaseInsensitive)) number.remove(0, 4);
        if (p.types.contains("FAX")) card.fax.push_back(candidate(number));
        else if (p.types.contains("CELL") || p.types.contains("MOBILE")) card.cell.push_back(candidate(number));
        else if (!p.types.contains("PAGER")) card.voice.push_back(candidate(number));
    } else if (name == "PHOTO" && card.photo.isEmpty()) card.photo = PictureValue(p);
    else if (name == "LOGO" && card.logo.isEmpty()) card.logo = PictureValue(p);
    else if (name == "X-KARTENSETZER-PARTNER") card.partner = PartsValue(p);
    else if (name == "X-KARTENSETZER-SLOGAN") card.slogan = TextValue(p);
    else if (name == "RELATED" && p.types.contains("SPOUSE")) {
        if (p.valueType == "TEXT" || !p.value.contains(':')) card.spouse = TextValue(p);
    } else if (name == "X-SPOUSE" || name == "X-EVOLUTION-SPOUSE" || name == "X-KADDRESSBOOK-X-SPOUSESNAME") {
        card.spouse = TextValue(p);
    }
}

// Which candidate goes to each place of the two sides (-1: none). Stated preferences 1 and 2
// claim their place first; then candidates with a side, then those without, each in preference
// order and then in file order. A candidate without side takes a business place when the
// private ones are full.
void Assign(const std::vector<Candidate> &items, std::vector<int> &home, std::vector<int> &work)
{
    std::vector<size_t> order(items.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        auto rank = [](int pref) { return pref > 0 ? pref : 1000; };
        return rank(items[a].pref) < rank(items[b].pref);
    });
    std::vector<bool> placed(items.size(), false);
    for (size_t index : order) {
        std::vector<int> &places = items[index].side == Work ? work : home;
        const int pref = items[index].pref;
        if (pref >= 1 && size_t(pref) <= places.size() && places[size_t(pref - 1)] < 0) {
            places[size_t(pref - 1)] = int(index);
            placed[index] = true;
        }
    }
    auto takeFree = [](std::vector<int> &places, size_t index) {
        for (int &place : places)
            if (place < 0) {
                place = int(index);
                return true;
            }
        return false;
    };
    for (const bool withSide : {true, false}) {
        for (size_t index : order) {
            const Side side = items[index].side;
            if (placed[index] || (side != NoSide) != withSide) continue;
            if (!takeFree(side == Work ? work : home, index) && side == NoSide) takeFree(work, index);
        }
    }
}

// Places the values of one kind into the fields (numbers 1..29) of each side.
void PlaceValues(const std::vector<Candidate> &items, std::vector<int> homeFields, std::vector<int> workFields,
                 AddressRecord &address)
{
    std::vector<int> home(homeFields.size(), -1), work(workFields.size(), -1);
    Assign(items, home, work);
    for (size_t i = 0; i < home.size(); ++i)
        if (home[i] >= 0) address[size_t(homeFields[i] - 1)] = items[size_t(home[i])].value;
    for (size_t i = 0; i < work.size(); ++i)
        if (work[i] >= 0) address[size_t(workFields[i] - 1)] = items[size_t(work[i])].value;
}

// ADR parts: post office box; extended address; street; locality; region; postal code; country.
void PlacePostal(const QStringList &parts, int firstField, AddressRecord &address)
{
    auto part = [&parts](int i) { return i < parts.size() ? parts[i] : QString(); };
    const QString street = part(2), extended = part(1);
    address[size_t(firstField - 1)] = street.isEmpty() ? extended
                                      : extended.isEmpty() ? street
                                                           : street + QStringLiteral(", ") + extended;
    address[size_t(firstField)] = part(0);
    address[size_t(firstField + 1)] = part(5);
    address[size_t(firstField + 2)] = part(3);
}

AddressRecord AddressOf(const Card &card)
{
    AddressRecord a;
    auto part = [](const QStringList &parts, int i) { return i < parts.size() ? parts[i] : QString(); };
    const bool hasName = std::any_of(card.name.begin(), card.name.begin() + std::min<qsizetype>(card.name.size(), 4),
                                     [](const QString &part) { return !part.isEmpty(); });
    if (hasName) {
        a[0] = part(card.name, 3);
        a[1] = Joined({part(card.name, 1), part(card.name, 2)}, QStringLiteral(" "));
        a[2] = part(card.name, 0);
    } else if (!card.formattedName.trimmed().isEmpty() && card.formattedName != card.organisation) {
        const QString fn = card.formattedName.trimmed();
        const qsizetype blank = fn.lastIndexOf(QLatin1Char(' '));
        a[1] = blank < 0 ? QString() : fn.left(blank).trimmed();
        a[2] = blank < 0 ? fn : fn.mid(blank + 1);
    }
    a[17] = card.organisation;
    a[16] = card.title.isEmpty() ? card.role : card.title;
    std::vector<int> home(1, -1), work(1, -1);
    Assign(card.addresses, home, work);
    if (home[0] >= 0) PlacePostal(card.addresses[size_t(home[0])].parts, 4, a);
    if (work[0] >= 0) PlacePostal(card.addresses[size_t(work[0])].parts, 19, a);
    PlaceValues(card.voice, {8, 9}, {23, 24}, a);
    PlaceValues(card.cell, {10}, {25}, a);
    PlaceValues(card.fax, {11}, {26}, a);
    PlaceValues(card.email, {12}, {27}, a);
    PlaceValues(card.url, {13}, {28}, a);
    if (!card.partner.isEmpty()) {
        a[13] = part(card.partner, 3);
        a[14] = part(card.partner, 1);
        a[15] = part(card.partner, 0);
    } else if (!card.spouse.trimmed().isEmpty()) {
        const QString spouse = card.spouse.trimmed();
        const qsizetype blank = spouse.lastIndexOf(QLatin1Char(' '));
        a[14] = blank < 0 ? QString() : spouse.left(blank).trimmed();
        a[15] = blank < 0 ? spouse : spouse.mid(blank + 1);
    }
    a[28] = card.slogan;
    return a;
}

void Finish(const Card &card, AddressImport &result)
{
    if (card.problem.line > 0) {
        result.problems.push_back(card.problem);
        return;
    }
    const AddressRecord address = AddressOf(card);
    QByteArray photo = PictureSuffix(card.photo).isEmpty() ? QByteArray() : card.photo;
    if (photo.isEmpty() && !PictureSuffix(card.logo).isEmpty()) photo = card.logo;
    if (IsEmptyAddress(address) && photo.isEmpty()) {
        ++result.skippedEmpty;
        return;
    }
    result.addresses.push_back(address);
    result.photos.push_back(std::move(photo));
}

// The file as UTF-8 bytes: UTF-16 is converted, a UTF-8 mark dropped.
QByteArray AsBytesToRead(const QByteArray &bytes)
{
    int markLength = 0;
    const TextEncoding marked = EncodingOfMark(bytes, &markLength);
    if (marked == TextEncoding::Utf16LE || marked == TextEncoding::Utf16BE) return DecodeImportText(bytes).toUtf8();
    return bytes.mid(markLength);
}

bool IsLine(const QByteArray &line, const char *text) { return line.trimmed().compare(text, Qt::CaseInsensitive) == 0; }

} // namespace

bool LooksLikeVCard(const QByteArray &bytes)
{
    const QByteArray text = AsBytesToRead(bytes.left(4096));
    for (const QByteArrayView line : SplitLines(text)) {
        if (line.trimmed().isEmpty()) continue;
        return IsLine(line.toByteArray(), "BEGIN:VCARD");
    }
    return false;
}

AddressImport ReadVCards(const QByteArray &bytes)
{
    AddressImport result;
    int depth = 0;
    Card card;
    for (const LogicalLine &line : UnfoldLines(AsBytesToRead(bytes))) {
        if (IsLine(line.text, "BEGIN:VCARD")) {
            if (depth == 0) {
                card = Card();
                card.beginLine = line.line;
            }
            if (depth < 1000000) ++depth;
            continue;
        }
        if (IsLine(line.text, "END:VCARD")) {
            if (depth > 0 && --depth == 0) Finish(card, result);
            continue;
        }
        if (depth != 1) continue; // outside the cards, or inside a nested one
        Property p;
        if (ParseProperty(line.text, p)) Take(p, card);
        else if (card.problem.line == 0) card.problem = {line.line, QStringLiteral("Eintrag ohne Doppelpunkt")};
    }
    if (depth > 0) result.problems.push_back({card.beginLine, QStringLiteral("Karte ohne END:VCARD")});
    return result;
}
