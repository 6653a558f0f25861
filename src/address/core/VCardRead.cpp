// Reading vCard 2.1, 3.0 and 4.0 files into addresses.
#include "address/core/LogoFiles.h"
#include "address/core/VCardAddresses.h"
#include "address/core/VCardLines.h"

#include <QStringList>

#include <algorithm>
#include <numeric>

namespace {

// The side a value is typed for, as SideOf derives it from the TYPE parameters.
enum Side { NoSide, Home, Work };

// A value that competes for the private or business places of one kind.
struct Candidate {
    QString value;
    // Filled only for ADR, whose value stays empty; the other kinds use value only.
    QStringList parts; // of an ADR
    Side side = NoSide;
    int pref = 0; // 1 = most preferred, 0 = not said
};

// Everything of one card that is taken.
struct Card {
    int beginLine = 0;
    ImportProblem problem; // line 0: none
    // N's parts in file order: family name, given, additional, prefix, suffix.
    QStringList name;      // N
    QString formattedName, organisation, title, role, spouse, slogan;
    // Parts of X-KARTENSETZER-PARTNER, laid out like N.
    QStringList partner;
    // Every property of these kinds adds one candidate, in file order; Assign later chooses which
    // ones fill the fields.
    std::vector<Candidate> addresses, voice, cell, fax, email, url;
    // The first PHOTO and the first LOGO that yield bytes; whether they are pictures is only
    // checked in Finish.
    QByteArray photo, logo;
};

Side SideOf(const VCardProperty &p)
{
    const bool home = p.types.contains("HOME");
    const bool work = p.types.contains("WORK");
    // HOME and WORK together are treated like neither.
    return home == work ? NoSide : home ? Home : Work;
}

// Blank parts are dropped before joining, so ORG "Firma;;Abt" becomes "Firma, Abt" and an
// all-empty list gives an empty string. The parts that are kept are not trimmed.
QString Joined(const QStringList &parts, const QString &separator)
{
    QStringList filled;
    for (const QString &part : parts)
        if (!part.trimmed().isEmpty()) filled.append(part);
    return filled.join(separator);
}

void Take(const VCardProperty &p, Card &card)
{
    const QByteArray &name = p.name;
    auto candidate = [&p](QString value) { return Candidate{std::move(value), {}, SideOf(p), p.pref}; };
    // Only the first N counts. Later FN, ORG, TITLE, ROLE, partner, slogan and spouse lines
    // overwrite earlier ones. ADR, EMAIL, URL and TEL collect every occurrence.
    if (name == "N" && card.name.isEmpty()) card.name = VCardParts(p);
    else if (name == "FN") card.formattedName = VCardText(p);
    else if (name == "ORG") card.organisation = Joined(VCardParts(p), QStringLiteral(", "));
    else if (name == "TITLE") card.title = VCardText(p);
    else if (name == "ROLE") card.role = VCardText(p);
    else if (name == "ADR") card.addresses.push_back(Candidate{QString(), VCardParts(p), SideOf(p), p.pref});
    else if (name == "EMAIL") card.email.push_back(candidate(VCardText(p)));
    else if (name == "URL") card.url.push_back(candidate(VCardText(p)));
    else if (name == "TEL") {
        QString number = VCardText(p);
        // "tel:" is stripped only when VALUE is URI or missing: "tel:+49301" becomes "+49301",
        // while with VALUE=text it stays.
        const bool uri = p.valueType == "URI" || p.valueType.isEmpty();
        if (uri && number.startsWith(QStringLiteral("tel:"), Qt::CaseInsensitive)) number.remove(0, 4);
        // FAX is checked before CELL, so TYPE=cell,fax counts as a fax; pager numbers are dropped.
        if (p.types.contains("FAX")) card.fax.push_back(candidate(number));
        else if (p.types.contains("CELL") || p.types.contains("MOBILE")) card.cell.push_back(candidate(number));
        else if (!p.types.contains("PAGER")) card.voice.push_back(candidate(number));
    } else if (name == "PHOTO" && card.photo.isEmpty()) card.photo = VCardPicture(p);
    else if (name == "LOGO" && card.logo.isEmpty()) card.logo = VCardPicture(p);
    else if (name == "X-KARTENSETZER-PARTNER") card.partner = VCardParts(p);
    else if (name == "X-KARTENSETZER-SLOGAN") card.slogan = VCardText(p);
    else if (name == "RELATED" && p.types.contains("SPOUSE")) {
        // A spouse given as a URI (a value with ":", unless VALUE=text) is ignored.
        if (p.valueType == "TEXT" || !p.value.contains(':')) card.spouse = VCardText(p);
    } else if (name == "X-SPOUSE" || name == "X-EVOLUTION-SPOUSE" || name == "X-KADDRESSBOOK-X-SPOUSESNAME") {
        card.spouse = VCardText(p);
    }
}

// Which candidate goes to each place of the two sides (-1: none). Stated preferences 1 and 2
// claim their place first; then candidates with a side, then those without, each in preference
// order and then in file order. A candidate without side takes a business place when the
// private ones are full.
void Assign(const std::vector<Candidate> &items, std::vector<int> &home, std::vector<int> &work)
{
    // order holds the candidate indexes sorted by stated preference, with unstated ones last (rank
    // 1000); stable_sort keeps file order among equal ranks.
    std::vector<size_t> order(items.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        auto rank = [](int pref) { return pref > 0 ? pref : 1000; };
        return rank(items[a].pref) < rank(items[b].pref);
    });
    std::vector<bool> placed(items.size(), false);
    // First pass: a preference that names an existing, still free place on the candidate's side
    // claims it, so PREF=2 on a home TEL takes the second home phone. Candidates without a side
    // claim home places here.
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
    // Candidates not placed yet, such as PREF=5 when there are two places, fill the first free
    // places. Typed ones use their own side only; untyped ones try home first and work when home
    // is full. A candidate that finds no free place is dropped.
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
    // Field numbers are 1-based, while the record is indexed from 0: voice {8, 9} writes a[7] and
    // a[8].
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
    // Street and extended address share the first field: "Hauptstr. 1" with "Hinterhaus" gives
    // "Hauptstr. 1, Hinterhaus". The next three fields get the post office box, the postal code
    // and the locality. Region and country are not taken.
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
    // Only the first four N parts count as a name, so an N holding only a suffix, or nothing,
    // falls back to FN.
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
    // Field 18 holds the organisation and field 17 the title; ROLE is used only when TITLE is
    // empty.
    a[17] = card.organisation;
    a[16] = card.title.isEmpty() ? card.role : card.title;
    // Each side takes at most one postal address, the one Assign picks; the rest are dropped.
    // Private addresses start at field 4, business ones at field 19.
    std::vector<int> home(1, -1), work(1, -1);
    Assign(card.addresses, home, work);
    if (home[0] >= 0) PlacePostal(card.addresses[size_t(home[0])].parts, 4, a);
    if (work[0] >= 0) PlacePostal(card.addresses[size_t(work[0])].parts, 19, a);
    PlaceValues(card.voice, {8, 9}, {23, 24}, a);
    PlaceValues(card.cell, {10}, {25}, a);
    PlaceValues(card.fax, {11}, {26}, a);
    PlaceValues(card.email, {12}, {27}, a);
    PlaceValues(card.url, {13}, {28}, a);
    // The partner property wins over any spouse name. It maps like N: prefix to field 14, given
    // name to 15, family name to 16.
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
    // A card with a problem is reported and adds no address, whatever else it holds.
    if (card.problem.line > 0) {
        result.problems.push_back(card.problem);
        return;
    }
    const AddressRecord address = AddressOf(card);
    // Bytes that PictureSuffix does not recognise count as no picture; the LOGO is used only when
    // PHOTO gives none.
    QByteArray photo = PictureSuffix(card.photo).isEmpty() ? QByteArray() : card.photo;
    if (photo.isEmpty() && !PictureSuffix(card.logo).isEmpty()) photo = card.logo;
    // A card with neither a filled field nor a picture is only counted. addresses and photos grow
    // together, so photos[i] belongs to addresses[i].
    if (IsEmptyAddress(address) && photo.isEmpty()) {
        ++result.skippedEmpty;
        return;
    }
    result.addresses.push_back(address);
    result.photos.push_back(std::move(photo));
}

// The comparison ignores case and surrounding blanks, so " begin:vcard " matches.
bool IsLine(const QByteArray &line, const char *text) { return line.trimmed().compare(text, Qt::CaseInsensitive) == 0; }

} // namespace

bool LooksLikeVCard(const QByteArray &bytes)
{
    // Only the first 4096 bytes are looked at. They still pass through VCardBytes, so a file that
    // starts with a UTF-16 mark is recognised too.
    const QByteArray text = VCardBytes(bytes.left(4096));
    for (const QByteArrayView line : SplitVCardLines(text)) {
        if (line.trimmed().isEmpty()) continue;
        // The decision rests on the first non-blank line alone.
        return IsLine(line.toByteArray(), "BEGIN:VCARD");
    }
    return false;
}

AddressImport ReadVCards(const QByteArray &bytes)
{
    AddressImport result;
    // depth counts the open BEGIN:VCARD lines, so a card nested in a card is skipped together with
    // its lines; only lines at depth 1 belong to the card.
    int depth = 0;
    Card card;
    for (const VCardLine &line : UnfoldVCardLines(VCardBytes(bytes))) {
        if (IsLine(line.text, "BEGIN:VCARD")) {
            if (depth == 0) {
                // A new card starts only at depth 0; an inner BEGIN keeps the outer card.
                card = Card();
                card.beginLine = line.line;
            }
            // The cap keeps the counter from overflowing on a file made of endless BEGIN lines.
            if (depth < 1000000) ++depth;
            continue;
        }
        if (IsLine(line.text, "END:VCARD")) {
            // An END:VCARD outside any card is ignored. A card is finished only when its outermost
            // END closes it.
            if (depth > 0 && --depth == 0) Finish(card, result);
            continue;
        }
        if (depth != 1) continue; // outside the cards, or inside a nested one
        VCardProperty p;
        // Only the first line without ":" is recorded. The card keeps collecting, but it will be
        // reported rather than imported.
        if (ParseVCardProperty(line.text, p)) Take(p, card);
        else if (card.problem.line == 0) card.problem = {line.line, QStringLiteral("Eintrag ohne Doppelpunkt")};
    }
    // A card still open at the end of the file is reported with its BEGIN line and not taken; an
    // unclosed nested card leaves the outer card open too.
    if (depth > 0) result.problems.push_back({card.beginLine, QStringLiteral("Karte ohne END:VCARD")});
    return result;
}
