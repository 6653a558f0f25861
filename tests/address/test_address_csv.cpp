// CSV address tables: encodings, separators, quoting, headings mapped to fields, the files
// spreadsheets and mail programs write, and the table the program writes back.
#include "ImportTestUtil.h"

#include "address/core/CsvAddresses.h"
#include "address/core/ImportMapping.h"

namespace {

// Data rows only, without the headings, turned into std::string so that gtest prints differing
// cells readably and compares them with literal tables.
std::vector<std::vector<std::string>> Rows(const CsvTable &table)
{
    std::vector<std::vector<std::string>> rows;
    for (const QStringList &row : table.rows) {
        rows.emplace_back();
        for (const QString &field : row) rows.back().push_back(field.toStdString());
    }
    return rows;
}

// The import path with the mapping the program guesses from the headings, as used by the round
// trip.
AddressImport ImportWithGuessedMapping(const QByteArray &bytes)
{
    const CsvTable table = ReadCsvTable(bytes);
    return AddressesFromTable(table, GuessMapping(table.headings));
}

} // namespace

TEST(AddressCsv, EncodingIsDetected)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        TextEncoding encoding;
        QString text;
    };
    const Case cases[] = {
        {"UTF-8 with mark", QByteArray("\xEF\xBB\xBFK\xC3\xB6ln"), TextEncoding::Utf8Bom, QStringLiteral("Köln")},
        {"UTF-8", QByteArray("K\xC3\xB6ln \xE2\x82\xAC"), TextEncoding::Utf8, QStringLiteral("Köln €")},
        {"Windows-1252", QByteArray("K\xF6ln \x80 \x84z\x93"), TextEncoding::Windows1252, QStringLiteral("Köln € „z“")},
        {"cut UTF-8 sequence", QByteArray("Stra\xC3"), TextEncoding::Windows1252, QStringLiteral("StraÃ")},
        {"UTF-16 LE", QByteArray("\xFF\xFEK\0\xF6\0l\0n\0", 10), TextEncoding::Utf16LE, QStringLiteral("Köln")},
        {"UTF-16 BE", QByteArray("\xFE\xFF\0K\0\xF6\0l\0n", 10), TextEncoding::Utf16BE, QStringLiteral("Köln")},
        {"empty", QByteArray(), TextEncoding::Utf8, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The decoder reports the detected encoding through this pointer.
        TextEncoding encoding{};
        EXPECT_EQ(DecodeImportText(c.bytes, &encoding).toStdString(), c.text.toStdString());
        // Compared as int so that a failure prints numbers instead of raw enum bytes.
        EXPECT_EQ(int(encoding), int(c.encoding));
    }
}

TEST(AddressCsv, RowsAreSplitAsSpreadsheetsWriteThem)
{
    using Table = std::vector<std::vector<std::string>>;
    struct Case {
        const char *text;
        char separator;
        Table rows;
        std::vector<int> rowLines;
        int emptyRows;
        std::vector<std::string> problems;
    };
    // Each case gives the text, the separator expected, the data rows, the line each row starts
    // on, how many blank rows were skipped, and the problems. In the tie case the heading holds
    // one "," and one ";". In the quoted-heading case the comma inside quotes does not count.
    const Case cases[] = {
        {"a;b\r\n1;2\r\n", ';', {{"1", "2"}}, {2}, 0, {}},
        {"a,b\n\"x, y\",2\n", ',', {{"x, y", "2"}}, {2}, 0, {}},
        {"a\tb\n1\t2", '\t', {{"1", "2"}}, {2}, 0, {}},
        {"a,b;c\n1,2;3\n", ';', {{"1,2", "3"}}, {2}, 0, {}}, // a tie goes to ";"
        {"\"Name, Vorname\";Ort\nx;y\n", ';', {{"x", "y"}}, {2}, 0, {}},
        {"a;b\n\"He said \"\"hi\"\"\";2\n", ';', {{"He said \"hi\"", "2"}}, {2}, 0, {}},
        {"a;b\n\"one\ntwo\r\nthree\";2\n3;4\n", ';', {{"one\r\ntwo\r\nthree", "2"}, {"3", "4"}}, {2, 5}, 0, {}},
        {"a;b\n5\" Disk;x\"y\n", ';', {{"5\" Disk", "x\"y"}}, {2}, 0, {}},
        {"a;b\r1;2\r", ';', {{"1", "2"}}, {2}, 0, {}},
        {"\n\na;b\n1;2\n", ';', {{"1", "2"}}, {4}, 0, {}},
        {"a;b\n1;2;\n3;4;;\n", ';', {{"1", "2"}, {"3", "4"}}, {2, 3}, 0, {}},
        {"a;b\n\n;\n ; \n1;2\n", ';', {{"1", "2"}}, {5}, 3, {}},
        {"a;b\n1;2;3\n4\n5;6\n", ';', {{"5", "6"}}, {4}, 0, {"Zeile 2: 3 Spalten statt 2", "Zeile 3: 1 Spalte statt 2"}},
        {"a;b\n1;2\n3;\"open\n4;5\n", ';', {{"1", "2"}}, {2}, 0,
         {"Zeile 3: Anführungszeichen bis zum Dateiende nicht geschlossen"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const CsvTable table = ReadCsvTable(QByteArray(c.text));
        EXPECT_EQ(table.separator, QLatin1Char(c.separator));
        EXPECT_EQ(Rows(table), c.rows);
        EXPECT_EQ(table.rowLines, c.rowLines);
        EXPECT_EQ(table.emptyRows, c.emptyRows);
        EXPECT_EQ(Describe(table.problems), c.problems);
    }
}

TEST(AddressCsv, HeadingsOfCommonExportsNameFields)
{
    // Both German and English export headings are covered; case and surrounding spaces do not
    // matter ("  PLZ  ", "E-MAIL-ADRESSE").
    const std::pair<const char *, const char *> cases[] = {
        {"Vorname", "Vorname"},
        {"First Name", "Vorname"},
        {"Nachname", "Name"},
        {"Last Name", "Name"},
        {"Title", "Titel"},
        {"  PLZ  ", "Postleitzahl"},
        {"Home ZipCode", "Postleitzahl"},
        {"Strasse geschaeftlich", "Straße geschäftlich"},
        {"Business Street", "Straße geschäftlich"},
        {"Dienstlich: PLZ", "Postleitzahl geschäftlich"},
        {"Telefon", "Telefon privat 1"},
        {"Tel. dienstlich", "Telefon geschäftlich 1"},
        {"Business Phone 2", "Telefon geschäftlich 2"},
        {"Mobile Phone", "Mobil Telefon privat"},
        {"Handy geschäftlich", "Mobil geschäftlich privat"},
        {"Fax", "Fax privat"},
        {"Business Fax", "Fax geschäftlich"},
        {"E-mail Address", "E-Mail privat"},
        {"E-MAIL-ADRESSE", "E-Mail privat"},
        {"Work Email", "E-Mail geschäftlich"},
        {"Web Page", "Homepage privat"},
        {"Job Title", "Beruf"},
        {"Company", "Firma"},
        {"Logo", "Logo"},
    };
    for (const auto &[heading, field] : cases) {
        SCOPED_TRACE(heading);
        EXPECT_EQ(ImportTargetName(FieldForHeading(QString::fromUtf8(heading))).toStdString(), field);
    }
    // Each field's own name maps back to that field. This is what lets the program's own table map
    // completely when read back.
    for (int target = 0; target < kImportTargetCount; ++target)
        EXPECT_EQ(FieldForHeading(ImportTargetName(target)), target) << ImportTargetName(target).toStdString();
    for (const char *unknown : {"Notes", "Bemerkung", "Middle Name", "E-mail 2 Address", ""})
        EXPECT_EQ(FieldForHeading(QString::fromUtf8(unknown)), kNotImported) << unknown;

    // A field goes to the first column that names it.
    const std::vector<int> expected = {FieldIndex("Beruf"), kNotImported, FieldIndex("Name"), kNotImported};
    EXPECT_EQ(GuessMapping({QStringLiteral("Position"), QStringLiteral("Beruf"), QStringLiteral("Name"),
                            QStringLiteral("Notizen")}),
              expected);
}

TEST(AddressCsv, ColumnsForOneFieldAreJoinedAndUnmappedRowsCountAsEmpty)
{
    const CsvTable table = ReadCsvTable("Straße;Hausnummer;Notiz\nAm Hang;7;x\n;;nur Notiz\n");
    const int street = FieldIndex("Straße");
    // Both the street column and the house-number column go to Straße and are joined with a space:
    // "Am Hang" and "7" give "Am Hang 7". The second row has text only in the unmapped column, so
    // it counts as empty.
    const AddressImport import = AddressesFromTable(table, {street, street, kNotImported});
    EXPECT_EQ(Describe(import.addresses), Describe(std::vector<AddressRecord>{With({{"Straße", "Am Hang 7"}})}));
    EXPECT_EQ(import.skippedEmpty, 1);
}

TEST(AddressCsv, GermanSpreadsheetInWindows1252)
{
    const CsvTable table = ReadCsvTable(AddressFixtureBytes("tabelle_de_cp1252.csv"));
    EXPECT_EQ(int(table.encoding), int(TextEncoding::Windows1252));
    EXPECT_EQ(table.separator, QLatin1Char(';'));
    // The data rows are checked against these 12 headings.
    EXPECT_EQ(table.headings.size(), 12);
    const AddressImport import = AddressesFromTable(table, GuessMapping(table.headings));
    const std::vector<AddressRecord> expected = {
        With({{"Titel", "Dr."}, {"Vorname", "Jürgen"}, {"Name", "Müller"}, {"Straße", "Hauptstraße 5"},
              {"Postleitzahl", "50667"}, {"Ort", "Köln"}, {"Telefon privat 1", "0221 123456"},
              {"Mobil Telefon privat", "0171 9876543"}, {"E-Mail privat", "juergen.mueller@example.de"},
              {"Firma", "Müller & Söhne GmbH"}, {"Beruf", "Geschäftsführer"}}),
        With({{"Vorname", "Änne"}, {"Name", "Groß-Weiß"}, {"Straße", "Am Bühl 3"}, {"Postleitzahl", "79098"},
              {"Ort", "Freiburg im Breisgau"}, {"Telefon privat 1", "0761 555"}, {"E-Mail privat", "aenne@example.de"}}),
        With({{"Titel", "Prof. Dr."}, {"Vorname", "Björn"}, {"Name", "Öztürk"}, {"Straße", "Lindenallee 12a"},
              {"Postleitzahl", "10115"}, {"Ort", "Berlin"}, {"Telefon privat 1", "030 11 22 33"},
              {"Firma", "Institut für Ölmalerei; Abt. \"Farbe\""}, {"Beruf", "Leiter"}}),
        With({{"Vorname", "Œdön"}, {"Name", "Žák"}, {"Straße", "Brückenweg 2"}, {"Postleitzahl", "01067"},
              {"Ort", "Dresden"}}),
    };
    // Four addresses remain. Firma keeps a ";" and quotes, so that cell must have been quoted in
    // the file with doubled quotes.
    EXPECT_EQ(Describe(import.addresses), Describe(expected));
    EXPECT_EQ(import.skippedEmpty, 2);
    EXPECT_EQ(Describe(import.problems), std::vector<std::string>{"Zeile 7: 9 Spalten statt 12"});
    // The last column of the last row is mapped to no field, so its Windows-1252 quotation marks
    // and dash are checked on the raw table.
    EXPECT_EQ(table.rows.back().back(), QStringLiteral("„Zitat“ – ok"));
}

TEST(AddressCsv, MailProgramExportWithAddressesOverSeveralLines)
{
    const CsvTable table = ReadCsvTable(AddressFixtureBytes("mailprogramm_en.csv"));
    EXPECT_EQ(int(table.encoding), int(TextEncoding::Utf8));
    EXPECT_EQ(table.separator, QLatin1Char(','));
    const AddressImport import = AddressesFromTable(table, GuessMapping(table.headings));
    // Multi-line addresses come back joined with "\r\n", and "Acme, Inc." keeps its comma inside
    // quotes.
    const std::vector<AddressRecord> expected = {
        With({{"Vorname", "Renée"}, {"Name", "Dubois"}, {"Firma", "Acme, Inc."}, {"Beruf", "Sales Manager"},
              {"Straße geschäftlich", "12 Rue de la Paix\r\nBâtiment B"}, {"Ort geschäftlich", "Paris"},
              {"Postleitzahl geschäftlich", "75002"}, {"Fax geschäftlich", "+33 1 23 45 67 89"},
              {"Telefon geschäftlich 1", "+33 1 98 76 54 32"}, {"Telefon geschäftlich 2", "+33 1 98 76 54 33"},
              {"Mobil Telefon privat", "+33 6 12 34 56 78"}, {"E-Mail privat", "renee.dubois@example.com"},
              {"Homepage privat", "https://acme.example.com"}}),
        With({{"Titel", "Mr."}, {"Vorname", "John"}, {"Name", "O'Neil"}, {"Straße", "742 Evergreen Terrace\r\nApt. 2"},
              {"Ort", "Springfield"}, {"Postleitzahl", "49007"}, {"Telefon privat 1", "(555) 010-2000"},
              {"E-Mail privat", "john@example.org"}}),
        With({{"Vorname", "Søren"}, {"Name", "Kierkegaard"}, {"Firma", "Københavns Universitet"},
              {"Beruf", "Philosopher"}, {"Straße geschäftlich", "Nørregade 10"}, {"Ort geschäftlich", "København K"},
              {"Postleitzahl geschäftlich", "1165"}, {"Telefon geschäftlich 1", "+45 35 32 26 26"}}),
    };
    EXPECT_EQ(Describe(import.addresses), Describe(expected));
    EXPECT_EQ(import.skippedEmpty, 0);
    EXPECT_TRUE(import.problems.empty());
    // The first row's unmapped last column shows the doubled quotes undone.
    EXPECT_EQ(table.rows[0].back(), QStringLiteral("Met at \"Expo\" 2023"));
}

TEST(AddressCsv, WrittenTableOpensInGermanSpreadsheets)
{
    AddressRecord address = With({{"Vorname", "Jörg"}, {"Name", "Ä;B"}, {"Straße", "Weg \"3\"\r\nHof"}, {"Logo", "j.png"}});
    const QByteArray bytes = CsvFromAddresses({address});
    QStringList headings;
    for (int target = 0; target < kImportTargetCount; ++target) headings.append(ImportTargetName(target));
    // The file starts with a UTF-8 byte order mark, uses ";" between cells and "\r\n" at line
    // ends, and puts the field names as headings. Only cells holding ";", quotes or a line break
    // are quoted, with inner quotes doubled. Titel stays empty, and Vorname, Name and Straße
    // follow. The 26 separators then carry from Straße, field 3, to Logo, field 29.
    const QByteArray expected = "\xEF\xBB\xBF" + headings.join(QLatin1Char(';')).toUtf8()
                                + "\r\n;Jörg;\"Ä;B\";\"Weg \"\"3\"\"\r\nHof\"" + QByteArray(26, ';') + "j.png\r\n";
    EXPECT_EQ(bytes.toStdString(), expected.toStdString());
}

// CSV → program → CSV: whatever the program took from a file, its own table gives back.
TEST(AddressCsv, RoundTripKeepsEveryField)
{
    // The first address fills every field with a hard value plus its number, so no two fields are
    // alike. For example, field 13 gets values[13 % 11], "eins\r\nzwei", plus "13". The second
    // address fills every third field: field 3 gets values[(3 + 5) % 11], "back\\slash".
    std::vector<AddressRecord> tricky(2);
    // Separators, quotes, line breaks and spaces at either end must survive unchanged, as must
    // characters outside Windows-1252 and outside the Basic Multilingual Plane, a formula-like
    // value and a lone quote.
    const QString values[] = {QStringLiteral("a;b"), QStringLiteral("x \"y\" z"), QStringLiteral("eins\r\nzwei"),
                              QStringLiteral(" vorn"), QStringLiteral("hinten "), QStringLiteral("€ Œ ž „“"),
                              QStringLiteral("😀 ü"), QStringLiteral("Komma, hier"), QStringLiteral("back\\slash"),
                              QStringLiteral("=1+2"), QStringLiteral("\"")};
    for (int field = 0; field < kAddressStrings; ++field) {
        tricky[0][size_t(field)] = values[field % std::size(values)] + QString::number(field);
        if (field % 3 == 0) tricky[1][size_t(field)] = values[(field + 5) % std::size(values)];
    }
    // The empty name selects the hand-made addresses, because *fixture is then the terminating
    // zero.
    for (const char *fixture : {"tabelle_de_cp1252.csv", "mailprogramm_en.csv", ""}) {
        SCOPED_TRACE(fixture);
        const std::vector<AddressRecord> first =
            *fixture ? ImportWithGuessedMapping(AddressFixtureBytes(fixture)).addresses : tricky;
        // Written by the program, then read back through the guessed mapping, which depends on
        // each heading naming its own field.
        const AddressImport again = ImportWithGuessedMapping(CsvFromAddresses(first));
        EXPECT_EQ(Describe(again.addresses), Describe(first));
        // Describe gives a readable message on failure; this direct comparison is the exact check.
        EXPECT_EQ(again.addresses, first);
        EXPECT_TRUE(again.problems.empty());
    }
}
