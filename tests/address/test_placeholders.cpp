// Placeholders in card texts: "[field]" for the current address's value, "<field>" for the
// label, filled from the grids of the "Adressen" tab.
#include "AddressTestUtil.h"

#include <map>

namespace {

struct RepCase {
    const char *what;
    std::map<int, QString> values; // typed into "Bearbeiten", by field number
    std::map<int, QString> labels; // typed into "Beschriftung"
    QString text;
    QString expected;
    bool address = true; // false: the database holds no address
};

// What the card shows for a text: substituted while there is a current address, else as typed.
QString TextOnCard(const AddressTab &tab, const QString &text)
{
    AddressFields fields;
    return tab.CurrentFields(fields) ? GetRepStr(text, fields) : text;
}

} // namespace

TEST_F(AddressFolder, PlaceholdersFilledFromTheGrids)
{
    const QString T = QStringLiteral("Tel. ");
    const std::vector<RepCase> cases = {
        {"empty title and its blank go", {{kVorname, "Max"}}, {}, "[Titel] [Vorname]", "Max"},
        {"only one blank goes", {{kVorname, "Max"}}, {}, "[Titel]  [Vorname]", " Max"},
        {"a line break is no blank", {{kVorname, "Max"}}, {}, "[Titel]\n[Vorname]", "\nMax"},
        {"label and value", {{kTelefon1, "123"}}, {{kTelefon1, T}}, "<Telefon privat 1>[Telefon privat 1]", "Tel. 123"},
        {"label of an empty value", {}, {{kTelefon1, T}}, "<Telefon privat 1>[Telefon privat 1]", ""},
        {"no label, no value", {}, {}, "<Fax privat> x", "x"},
        {"label without value keeps the blank", {}, {{kFax, "Fax:"}}, "<Fax privat> x", " x"},
        {"value without label drops the blank", {{kFax, "0221"}}, {}, "<Fax privat> [Fax privat]", "0221"},
        {"Name is not Partner Name", {{kName, "Muster"}, {kPartnerName, "Meier"}}, {}, "[Name] & [Partner Name]",
         "Muster & Meier"},
        {"other letter case left alone", {{kName, "Muster"}}, {}, "[name] [Name] [NAME]", "[name] Muster [NAME]"},
        {"unknown words left alone", {{kOrt, "Köln"}}, {{kOrt, "Ort:"}}, "[Telefon] <Ort> [Ort]", "[Telefon] Ort: Köln"},
        {"a field used twice", {{kOrt, "Köln"}}, {}, "[Ort], [Ort]", "Köln, Köln"},
        {"no address: drawn as typed", {{kVorname, "Max"}}, {}, "[Vorname] <Vorname>", "[Vorname] <Vorname>", false},
    };
    for (const RepCase &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(AdrFile());
        if (c.address) WritePeople({{QString(), QString()}});
        auto tab = Start();
        for (int field = 1; field <= kAddressFieldCount; ++field) {
            SetCell(Grid(*tab), field, c.values.count(field) ? c.values.at(field) : QString());
            SetCell(Control<QTableWidget>(tab.get(), "LabelGrid"),
                    field, c.labels.count(field) ? c.labels.at(field) : QString());
        }
        EXPECT_EQ(TextOnCard(*tab, c.text).toStdString(), c.expected.toStdString());
    }
}

// Values that hold placeholders themselves: inserted text is searched for later fields only,
// and a field's own placeholder in its value is inserted once and left as it is.
TEST(GetRepStr, PlaceholdersInsideValuesAndLabels)
{
    struct Case {
        const char *what;
        std::map<int, QString> values;
        std::map<int, QString> labels;
        QString text;
        QString expected;
    };
    const std::vector<Case> cases = {
        {"value holds its own placeholder", {{kVorname, "[Vorname]"}}, {}, "[Vorname]!", "[Vorname]!"},
        {"own placeholder, used twice", {{kVorname, "Hans [Vorname]"}}, {}, "[Vorname] und [Vorname]",
         "Hans [Vorname] und Hans [Vorname]"},
        {"label holds its own placeholder", {{kOrt, "Köln"}}, {{kOrt, "<Ort>:"}}, "<Ort> [Ort]", "<Ort>: Köln"},
        {"label holds the value placeholder", {{kOrt, "Köln"}}, {{kOrt, "[Ort]:"}}, "<Ort> x", "Köln: x"},
        {"value holds its own label placeholder", {{kVorname, "<Vorname>"}}, {{kVorname, "Vn:"}}, "[Vorname]",
         "<Vorname>"},
        {"value names a later field", {{kVorname, "[Name]"}, {kName, "Muster"}}, {}, "[Vorname]", "Muster"},
        {"value names an earlier field", {{kVorname, "Max"}, {kName, "[Vorname]"}}, {}, "[Name]", "[Vorname]"},
        {"two values naming each other", {{kVorname, "[Name]"}, {kName, "[Vorname]"}}, {}, "[Vorname]", "[Vorname]"},
        {"placeholder formed across the insertion", {{kVorname, "name]"}}, {}, "[Vor[Vorname]", "[Vorname]"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        AddressFields f;
        for (const auto &[field, v] : c.values) f.values[size_t(field - 1)] = v;
        for (const auto &[field, l] : c.labels) f.labels[size_t(field - 1)] = l;
        EXPECT_EQ(GetRepStr(c.text, f).toStdString(), c.expected.toStdString());
    }
}

TEST(GetRepStr, ValuesThatMultiplyEachOtherStopAtTheLimit)
{
    // Every field's value holds the next field twice: 2^28 copies if nothing stopped it.
    AddressFields f;
    for (int i = 0; i + 1 < kAddressFieldCount; ++i)
        f.values[size_t(i)] = QLatin1Char('[') + AdrFieldNames[size_t(i + 1)] + QStringLiteral("][")
            + AdrFieldNames[size_t(i + 1)] + QLatin1Char(']');
    f.values[kAddressFieldCount - 1] = QStringLiteral("Slogan");
    const QString result = GetRepStr(QStringLiteral("[Titel]"), f);
    EXPECT_LE(result.size(), kMaxRepStrLength);
    EXPECT_GT(result.size(), kMaxRepStrLength / 2); // expanded up to the limit, not given up early
}
