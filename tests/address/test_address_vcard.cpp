// vCards: 2.1, 3.0 and 4.0 files of several programs, what goes to which field, broken cards,
// and vCard 4.0 written back.
#include "ImportTestUtil.h"

#include "address/core/LogoFiles.h"
#include "address/core/VCardAddresses.h"

namespace {

// Puts the body lines between BEGIN and END with CRLF; the body has to end with its own CRLF.
QByteArray Card(const char *body) { return QByteArray("BEGIN:VCARD\r\n") + body + "END:VCARD\r\n"; }

QByteArray Utf16LE(const QString &text)
{
    QByteArray bytes;
    for (const QChar c : text) {
        bytes += char(c.unicode() & 0xFF);
        bytes += char(c.unicode() >> 8);
    }
    return bytes;
}

} // namespace

TEST(AddressVCard, FilesOfThreeVersions)
{
    const QByteArray jpeg = AddressFixtureBytes("foto.jpg");
    const QByteArray png = AddressFixtureBytes("logo.png");
    struct Case {
        const char *file;
        std::vector<AddressRecord> addresses;
        std::vector<QByteArray> photos;
        // Number of cards that were dropped because they held no usable field.
        int skippedEmpty;
    };
    // photos runs parallel to addresses, with an empty array for each card without a photo.
    const Case cases[] = {
        {"outlook_21.vcf",
         {With({{"Titel", "Dr."}, {"Vorname", "Jürgen Karl"}, {"Name", "Müller-Lüdenscheid"},
                {"Firma", "Müller & Söhne GmbH, Vertrieb"}, {"Beruf", "Vertriebsleiter"},
                {"Telefon geschäftlich 1", "+49 221 123456"}, {"Telefon privat 1", "+49 221 654321"},
                {"Mobil Telefon privat", "+49 171 9876543"}, {"Fax geschäftlich", "+49 221 123457"},
                {"Straße geschäftlich", "Straße des 17. Juni 12\r\nHinterhaus"}, {"Ort geschäftlich", "Köln"},
                {"Postleitzahl geschäftlich", "50667"}, {"Homepage geschäftlich", "http://www.example.de"},
                {"E-Mail privat", "juergen.mueller@example.de"}}),
          With({{"Vorname", "Änne"}, {"Name", "Weiß"}, {"Telefon privat 1", "0761 555"},
                {"E-Mail privat", "aenne@example.de"}})},
         {jpeg, QByteArray()},
         0},
        {"adressbuch_30.vcf",
         {With({{"Titel", "Prof. Dr."}, {"Vorname", "Björn"}, {"Name", "Öztürk"},
                {"Firma", "Institut für Ölmalerei, Berlin, Abteilung Farbe"}, {"Beruf", "Leiter"},
                {"E-Mail geschäftlich", "bjoern.oeztuerk@example.org"}, {"Mobil Telefon privat", "+49 160 1234567"},
                {"Telefon privat 1", "030 112233"}, {"Telefon geschäftlich 1", "030 445566"},
                {"Telefon geschäftlich 2", "030 445567"}, {"Straße geschäftlich", "Lindenallee 12a"},
                {"Ort geschäftlich", "Berlin"}, {"Postleitzahl geschäftlich", "10115"},
                {"Homepage privat", "https://example.org/~oeztuerk"}})},
         {jpeg},
         0},
        {"karten_40.vcf",
         {With({{"Vorname", "Zoë"}, {"Name", "Fuß"}, {"Straße", "Goethestr. 1"}, {"Ort", "Leipzig"},
                {"Postleitzahl", "04109"}, {"Telefon privat 1", "+49-341-1111"}, {"Telefon privat 2", "+49-341-2222"},
                {"Mobil Telefon privat", "+49-160-3333"}, {"E-Mail geschäftlich", "zoe@example.net"},
                {"E-Mail privat", "zoe.privat@example.net"}, {"Homepage geschäftlich", "https://example.net"},
                {"Partner Vorname", "Max"}, {"Partner Name", "Fuß"}}),
          With({{"Firma", "Ærøskøbing Færgeselskab"}, {"Telefon geschäftlich 1", "+45 62 52 40 00"}})},
         {png, QByteArray()},
         1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const AddressImport import = ReadVCards(AddressFixtureBytes(c.file));
        EXPECT_EQ(Describe(import.addresses), Describe(c.addresses));
        EXPECT_EQ(import.photos, c.photos);
        EXPECT_EQ(import.skippedEmpty, c.skippedEmpty);
        // gtest streams the message only when the check fails, so front() is called only on a
        // non-empty list.
        EXPECT_TRUE(import.problems.empty()) << Describe(import.problems).front();
        EXPECT_TRUE(LooksLikeVCard(AddressFixtureBytes(c.file)));
    }
}

TEST(AddressVCard, PropertiesGoToTheirFields)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        AddressRecord expected;
    };
    // Cases covered: a quoted-printable soft line break; a folded line starting with a tab; bytes
    // without CHARSET read as Windows-1252; escapes where \, becomes a comma, \n becomes CRLF and
    // unknown ones such as \q stay; FN split so its last word is the name.
    const Case cases[] = {
        {"quoted-printable soft break, UTF-8",
         Card("VERSION:2.1\r\nN;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:M=C3=BCl=\r\nler;Hans\r\n"),
         With({{"Vorname", "Hans"}, {"Name", "Müller"}})},
        {"fold with a tab, Windows-1252 without CHARSET",
         Card("VERSION:3.0\r\nN:Mus\r\n\tter;J\xF6rg\r\nTITLE:a\\qb\\, c\\nd\r\n"),
         With({{"Vorname", "Jörg"}, {"Name", "Muster"}, {"Beruf", "a\\qb, c\r\nd"}})},
        {"ISO-8859-15 by name", Card("VERSION:2.1\r\nFN;CHARSET=ISO-8859-15:Preis \xA4 Hans Wei\xDF\r\n"),
         With({{"Vorname", "Preis € Hans"}, {"Name", "Weiß"}})},
        {"FN without N, ROLE without TITLE", Card("VERSION:3.0\r\nFN:Anna Maria Lenz\r\nROLE:Pilotin\r\n"),
         With({{"Vorname", "Anna Maria"}, {"Name", "Lenz"}, {"Beruf", "Pilotin"}})},
        {"work mobile, fax without side, untyped e-mails and web pages",
         Card("VERSION:4.0\r\nTEL;TYPE=work,cell:1\r\nTEL;TYPE=fax:2\r\nEMAIL:a@x\r\nEMAIL:b@x\r\nEMAIL:c@x\r\n"
              "URL:http://a\r\nURL;TYPE=home:http://b\r\n"),
         With({{"Mobil geschäftlich privat", "1"}, {"Fax privat", "2"}, {"E-Mail privat", "a@x"},
               {"E-Mail geschäftlich", "b@x"}, {"Homepage privat", "http://b"}, {"Homepage geschäftlich", "http://a"}})},
        {"preferences place the phones",
         Card("VERSION:4.0\r\nTEL;TYPE=home:1\r\nTEL;TYPE=home;PREF=1:2\r\nTEL:3\r\nTEL;TYPE=work;PREF=2:4\r\n"
              "TEL;TYPE=pager:5\r\n"),
         With({{"Telefon privat 1", "2"}, {"Telefon privat 2", "1"}, {"Telefon geschäftlich 1", "3"},
               {"Telefon geschäftlich 2", "4"}})},
        {"home and work addresses, extended address after the street",
         Card("VERSION:3.0\r\nADR;TYPE=WORK:;3. OG;Ring 1;Ulm;BW;89073;DE\r\nADR;TYPE=HOME:Postfach 12;;;Ulm;;89001;\r\n"),
         With({{"Postfach", "Postfach 12"}, {"Ort", "Ulm"}, {"Postleitzahl", "89001"},
               {"Straße geschäftlich", "Ring 1, 3. OG"}, {"Ort geschäftlich", "Ulm"},
               {"Postleitzahl geschäftlich", "89073"}})},
        {"a nested agent card stays out",
         Card("VERSION:2.1\r\nN:Moneypenny;Eve\r\nAGENT:\r\nBEGIN:VCARD\r\nN:Bond;James\r\nTEL:007\r\nEND:VCARD\r\n"
              "TITLE:Sekretärin\r\n"),
         With({{"Vorname", "Eve"}, {"Name", "Moneypenny"}, {"Beruf", "Sekretärin"}})},
        {"UTF-16 with mark", Utf16LE(QStringLiteral("\uFEFFBEGIN:VCARD\r\nN:Ølund;Åsa\r\nEND:VCARD\r\n")),
         With({{"Vorname", "Åsa"}, {"Name", "Ølund"}})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const AddressImport import = ReadVCards(c.bytes);
        ASSERT_EQ(import.addresses.size(), 1u);
        EXPECT_EQ(Describe(import.addresses[0]), Describe(c.expected));
        EXPECT_TRUE(import.problems.empty());
    }
}

TEST(AddressVCard, BrokenCardsAreReportedNotHalfTaken)
{
    // Text in front of the first card is ignored. A line without a colon drops its whole card, and
    // the last card never ends.
    const QByteArray bytes = "Vorspann ohne Karte\r\n"
                             "BEGIN:VCARD\r\nN:Gut;Erste\r\nEND:VCARD\r\n"
                             "BEGIN:VCARD\r\nN:Kaputt;Zweite\r\nDiese Zeile hat keinen Doppelpunkt\r\nEND:VCARD\r\n"
                             "BEGIN:VCARD\r\nN:Gut;Dritte\r\nEND:VCARD\r\n"
                             "BEGIN:VCARD\r\nN:Offen;Vierte\r\n";
    const AddressImport import = ReadVCards(bytes);
    EXPECT_EQ(Describe(import.addresses),
              Describe(std::vector<AddressRecord>{With({{"Vorname", "Erste"}, {"Name", "Gut"}}),
                                                  With({{"Vorname", "Dritte"}, {"Name", "Gut"}})}));
    EXPECT_EQ(Describe(import.problems),
              (std::vector<std::string>{"Zeile 7: Eintrag ohne Doppelpunkt", "Zeile 12: Karte ohne END:VCARD"}));
    // LooksLikeVCard requires BEGIN:VCARD as the first non-blank line, in any letter case and
    // after leading whitespace.
    EXPECT_FALSE(LooksLikeVCard(bytes));
    EXPECT_FALSE(LooksLikeVCard("Vorname;Name\r\nBEGIN:VCARD\r\n"));
    EXPECT_TRUE(LooksLikeVCard("\r\n  begin:vcard\r\n"));
}

// vCard → program → vCard: what the program took from a card, its own vCard gives back, the
// photo byte for byte.
TEST(AddressVCard, RoundTripKeepsEveryField)
{
    AddressRecord tricky;
    const QString values[] = {QStringLiteral("a;b"), QStringLiteral("x,y"), QStringLiteral("eins\r\nzwei"),
                              QStringLiteral(" vorn"), QStringLiteral("hinten "), QStringLiteral("back\\slash"),
                              QStringLiteral("😀 Ærø „ü“"), QStringLiteral("doppel:punkt"),
                              QStringLiteral("Ein langer Wert, der weit über fünfundsiebzig Bytes hinausgeht, damit er gefaltet wird: äöü")};
    // Each field gets one of the nine awkward values plus its own index, so no two fields are
    // equal.
    for (int field = 0; field < kAddressFieldCount; ++field)
        tricky[size_t(field)] = values[size_t(field) % std::size(values)] + QString::number(field);
    const AddressRecord onlySecondPhones =
        With({{"Name", "Zwo"}, {"Telefon privat 2", "2"}, {"Telefon geschäftlich 2", "22"}});
    const AddressRecord companyOnly = With({{"Firma", "Nur Firma GmbH"}, {"Firmenslogan", "Gut; günstig"}});

    struct Case {
        const char *name;
        std::vector<AddressRecord> addresses;
        std::vector<QByteArray> photos;
    };
    std::vector<Case> cases = {{"every field", {tricky, onlySecondPhones, companyOnly},
                                {AddressFixtureBytes("logo.png"), QByteArray(), AddressFixtureBytes("foto.jpg")}}};
    for (const char *file : {"outlook_21.vcf", "adressbuch_30.vcf", "karten_40.vcf"}) {
        const AddressImport import = ReadVCards(AddressFixtureBytes(file));
        cases.push_back({file, import.addresses, import.photos});
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray written = VCardsFromAddresses(c.addresses, c.photos);
        // Splitting at LF leaves the CR on each piece, so a folded line may have at most 75 bytes
        // plus that CR.
        for (const QByteArray &line : written.split('\n'))
            EXPECT_LE(line.size(), 76) << "line longer than 75 bytes and its CR: " << line.left(40).toStdString();
        EXPECT_TRUE(written.contains("VERSION:4.0\r\n"));
        const AddressImport again = ReadVCards(written);
        EXPECT_EQ(Describe(again.addresses), Describe(c.addresses));
        EXPECT_EQ(again.photos, c.photos);
        EXPECT_TRUE(again.problems.empty());
    }
}

TEST(AddressVCard, PicturesAreRecognisedAndStoredBesideTheDatabase)
{
    const QByteArray jpeg = AddressFixtureBytes("foto.jpg");
    const QByteArray png = AddressFixtureBytes("logo.png");
    EXPECT_EQ(PictureSuffix(jpeg), QStringLiteral("jpg"));
    EXPECT_EQ(PictureSuffix(png), QStringLiteral("png"));
    EXPECT_EQ(PictureMediaType(png), QStringLiteral("image/png"));
    EXPECT_TRUE(PictureSuffix("<html>no picture</html>").isEmpty());

    // The logo base name drops path and control characters and trims outer blanks. The company is
    // used when there is no name, and a name of only dots or an empty address gives "Logo".
    const std::pair<AddressRecord, const char *> names[] = {
        {With({{"Vorname", "Jürgen"}, {"Name", "Müller"}}), "Jürgen Müller"},
        {With({{"Vorname", " ../A/B:C*"}, {"Name", "D?\"<>|\tE"}}), "ABC DE"},
        {With({{"Firma", "Acme, Inc."}}), "Acme, Inc."},
        {With({{"Name", "..."}}), "Logo"},
        {AddressRecord(), "Logo"},
    };
    for (const auto &[address, expected] : names) EXPECT_EQ(LogoBaseName(address).toStdString(), expected);

    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    // The same bytes reuse the existing file, while different bytes under the same name get " 2".
    // A PNG gets its own name because its suffix differs, and data that is no picture gives an
    // empty name.
    EXPECT_EQ(StoreLogoPicture(folder, QStringLiteral("Anna Lenz"), jpeg), QStringLiteral("Anna Lenz.jpg"));
    EXPECT_EQ(StoreLogoPicture(folder, QStringLiteral("Anna Lenz"), jpeg), QStringLiteral("Anna Lenz.jpg")); // same bytes
    EXPECT_EQ(StoreLogoPicture(folder, QStringLiteral("Anna Lenz"), jpeg + "x"), QStringLiteral("Anna Lenz 2.jpg"));
    EXPECT_EQ(StoreLogoPicture(folder, QStringLiteral("Anna Lenz"), png), QStringLiteral("Anna Lenz.png"));
    EXPECT_TRUE(StoreLogoPicture(folder, QStringLiteral("Anna Lenz"), "kein Bild").isEmpty());
    QFile stored(folder + QStringLiteral("Anna Lenz 2.jpg"));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), jpeg + "x");
}
