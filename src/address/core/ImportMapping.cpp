// Headings of address tables that other programs export, and the fields they stand for.
#include "address/core/ImportMapping.h"

#include "address/core/Placeholders.h"

#include <QHash>

#include <initializer_list>

namespace {

// One target with every spelling that names it; HeadingTable stores fieldNo - 1, so the 29 fields
// become 0..28 and the logo file name becomes 29.
struct KnownHeadings {
    int fieldNo; // 1..29 as in the field table, 30 for the logo file name
    std::initializer_list<const char *> headings;
};

// Spellings as programs write them (UTF-8); they are compared in simplified form.
const KnownHeadings kKnown[] = {
    {1, {"Titel", "Title", "Name Prefix", "Namenspräfix", "Akademischer Titel", "Prefix"}},
    {2, {"Vorname", "First Name", "Given Name", "Firstname", "Forename"}},
    {3, {"Name", "Nachname", "Familienname", "Last Name", "Lastname", "Surname", "Family Name"}},
    {4, {"Straße", "Straße privat", "Street", "Home Street", "Home Address", "Address", "Adresse",
         "Privat: Adresse", "Privatadresse", "Anschrift", "Straße und Hausnummer"}},
    {5, {"Postfach", "Postfach privat", "PO Box", "Home PO Box"}},
    {6, {"Postleitzahl", "Postleitzahl privat", "PLZ", "PLZ privat", "Privat: PLZ", "Zip", "ZIP Code",
         "Zipcode", "Postal Code", "Postcode", "Home Postal Code", "Home ZipCode", "Home Zip"}},
    {7, {"Ort", "Ort privat", "Privat: Ort", "Stadt", "Wohnort", "City", "Town", "Home City"}},
    {8, {"Telefon privat 1", "Telefon privat", "Telefon", "Telefonnummer", "Tel", "Tel. privat", "Phone",
         "Phone Number", "Telephone", "Home Phone"}},
    {9, {"Telefon privat 2", "Telefon 2", "Home Phone 2"}},
    {10, {"Mobil Telefon privat", "Mobiltelefon", "Mobiltelefon privat", "Mobil", "Mobil privat", "Mobilnummer",
          "Handy", "Handynummer", "Mobil-Tel.-Nr.", "Mobile", "Mobile Phone", "Mobile Number", "Cell",
          "Cell Phone", "Cellular"}},
    {11, {"Fax privat", "Fax", "Telefax", "Faxnummer", "Fax-Nummer", "Fax Number", "Home Fax"}},
    {12, {"E-Mail privat", "E-Mail", "E-Mail-Adresse", "E-Mail 1", "Email", "Mail", "E-mail Address",
          "Email Address", "Primary Email", "Primäre E-Mail-Adresse", "Home Email"}},
    {13, {"Homepage privat", "Homepage", "Webseite", "Webseite 1", "Website", "Web", "Web Page", "Web Page 1",
          "Home Web Page", "Personal Web Page", "Persönliche Webseite", "Internet", "Internetseite", "URL"}},
    {14, {"Titel Partner", "Partner Titel"}},
    {15, {"Partner Vorname", "Vorname Partner"}},
    {16, {"Partner Name", "Name Partner", "Partner Nachname", "Nachname Partner"}},
    {17, {"Beruf", "Position", "Funktion", "Jobtitel", "Arbeitstitel", "Berufsbezeichnung", "Rolle", "Job Title",
          "Profession", "Occupation", "Role", "Organization Title"}},
    {18, {"Firma", "Firmenname", "Unternehmen", "Arbeitgeber", "Company", "Company Name", "Organization",
          "Organisation", "Organization Name"}},
    {19, {"Straße geschäftlich", "Straße dienstlich", "Dienstlich: Adresse", "Geschäftsadresse", "Firmenadresse",
          "Firmenanschrift", "Business Street", "Business Address", "Work Street", "Work Address"}},
    {20, {"Postfach geschäftlich", "Postfach dienstlich", "Business PO Box", "Work PO Box"}},
    {21, {"Postleitzahl geschäftlich", "PLZ geschäftlich", "PLZ dienstlich", "Dienstlich: PLZ",
          "Business Postal Code", "Business Zip", "Work ZipCode", "Work Zip", "Work Postal Code"}},
    {22, {"Ort geschäftlich", "Ort dienstlich", "Dienstlich: Ort", "Business City", "Work City"}},
    {23, {"Telefon geschäftlich 1", "Telefon geschäftlich", "Telefon dienstlich", "Tel. dienstlich",
          "Tel. geschäftlich", "Telefon Firma", "Business Phone", "Work Phone", "Office Phone"}},
    {24, {"Telefon geschäftlich 2", "Telefon dienstlich 2", "Business Phone 2", "Work Phone 2"}},
    {25, {"Mobil geschäftlich privat", "Mobil geschäftlich", "Mobiltelefon geschäftlich", "Handy geschäftlich",
          "Mobil dienstlich", "Business Mobile", "Business Mobile Phone", "Work Mobile", "Work Cell"}},
    {26, {"Fax geschäftlich", "Fax dienstlich", "Telefax geschäftlich", "Business Fax", "Work Fax"}},
    {27, {"E-Mail geschäftlich", "E-Mail dienstlich", "Business Email", "Business E-mail Address", "Work Email"}},
    {28, {"Homepage geschäftlich", "Webseite geschäftlich", "Webseite dienstlich", "Firmenwebseite",
          "Firmen-Homepage", "Business Web Page", "Business Website", "Work Web Page", "Company Website"}},
    {29, {"Firmenslogan", "Slogan", "Motto", "Werbespruch"}},
    {30, {"Logo", "Logodatei", "Logo-Datei", "Logo File"}},
};

// Lower case letters and digits only, umlauts spelt out: "E-Mail geschäftlich" and
// "email geschaeftlich" compare equal.
QString Simplified(const QString &heading)
{
    // The text is lower-cased first, so 'Ä', 'Ö' and 'Ü' reach the umlaut cases. After that, only
    // a-z, 0-9 and the four spelt-out letters are kept. For example "Mobil-Tel.-Nr." gives
    // "mobiltelnr" and "Straße privat" gives "strasseprivat".
    QString out;
    out.reserve(heading.size());
    for (const QChar c : heading.toLower()) {
        switch (c.unicode()) {
        case u'ä': out += QStringLiteral("ae"); break;
        case u'ö': out += QStringLiteral("oe"); break;
        case u'ü': out += QStringLiteral("ue"); break;
        case u'ß': out += QStringLiteral("ss"); break;
        default:
            // Every other character is dropped, including blanks, punctuation and accented letters
            // such as 'é'. A heading made only of these simplifies to "", which no known spelling
            // does, so it maps to kNotImported.
            if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
                out += c;
        }
    }
    return out;
}

// Built on the first call and kept for the program's run. It maps each simplified spelling to its
// 0-based target.
const QHash<QString, int> &HeadingTable()
{
    static const QHash<QString, int> table = [] {
        QHash<QString, int> t;
        for (const KnownHeadings &known : kKnown)
            for (const char *heading : known.headings) {
                const QString key = Simplified(QString::fromUtf8(heading));
                // The check runs only in debug builds. It catches two spellings that simplify
                // alike but name different fields; in release builds the later insert would win.
                Q_ASSERT(!t.contains(key) || t.value(key) == known.fieldNo - 1); // one field per heading
                t.insert(key, known.fieldNo - 1);
            }
        return t;
    }();
    return table;
}

} // namespace

// Numbers 0..kAddressFieldCount-1 take the field's name from AdrFieldNames. Any number that is
// neither a field nor kLogoField, kNotImported among them, gives "(nicht übernehmen)".
QString ImportTargetName(int target)
{
    if (target >= 0 && target < kAddressFieldCount) return AdrFieldNames[size_t(target)];
    if (target == kLogoField) return QStringLiteral("Logo");
    return QStringLiteral("(nicht übernehmen)");
}

int FieldForHeading(const QString &heading)
{
    // Lookup is by the simplified form, so "E-MAIL " and "email" both find the private mail field.
    // A heading that is not known yields kNotImported.
    return HeadingTable().value(Simplified(heading.trimmed()), kNotImported);
}

// The result has one entry per heading, in heading order. For example, the headings "E-Mail",
// "Email", "Firma" give 11, kNotImported, 17: both mail spellings simplify to "email", so the
// second column finds target 11 already taken.
std::vector<int> GuessMapping(const QStringList &headings)
{
    std::vector<int> mapping;
    mapping.reserve(size_t(headings.size()));
    // This flag array is indexed by target, so every target from the heading table must stay below
    // kImportTargetCount. The braces start all flags as false.
    std::array<bool, kImportTargetCount> taken{};
    for (const QString &heading : headings) {
        int target = FieldForHeading(heading);
        if (target != kNotImported) {
            if (taken[size_t(target)]) target = kNotImported;
            else taken[size_t(target)] = true;
        }
        mapping.push_back(target);
    }
    return mapping;
}
