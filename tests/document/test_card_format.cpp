// The card format record, its description, the catalogue file and text at the file boundary.
#include "document/core/AnsiText.h"
#include "document/core/CardFormat.h"
#include "base/ProgramPaths.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Returns an empty array when the file cannot be opened, so a missing file compares like an empty
// one.
QByteArray ReadAll(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE in a void helper ends only this helper on failure, not the calling test.
void WriteAll(const QString &name, const QByteArray &bytes)
{
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The built-in default reads as two cards across and five down, each 90 x 55 mm, with pitches
// equal to the card size and no margins.
TEST(EttDescription, BuiltInDefaultUnderGermanLocale)
{
    EXPECT_EQ(EttDescription(DefaultEttType(), QLocale(QLocale::German, QLocale::Germany)).toStdString(),
              "2 x 5 Visitenkarten á 90,00mm x 55,00mm pro Blatt [Abstände 90,00mm ; 55,00mm] [Ränder 0,00mm ; 0,00mm]");
}

TEST(EttDescription, LengthsReadWithSevenDigitsThenTwoDecimals)
{
    struct Case {
        double mm;
        const char *shown;
    };
    // Every length first reads as seven significant digits, then that reading is rounded to
    // two decimals, half away from zero.
    const Case cases[] = {
        {54.994999, "55,00"},    // 54.99500, then 55.00
        {54.99499, "54,99"},     // seven digits leave 54.99499
        {54.9949949, "54,99"},   // 54.99499|49
        {54.995, "55,00"},       // stored just below 54.995, still reads 54.99500
        {85.125, "85,13"},       // an exact half
        {12345.625, "12345,63"}, // an exact half at the seventh digit
        {14.996583, "15,00"},
        {9999.995, "10000,00"},  // the carry adds a digit
        {1234.5, "1234,50"},
        {1234567.5, "1234568,00"},
        {0.005, "0,01"},
        {0.004999999, "0,00"},
        {0.0000001, "0,00"},
        {-2.345, "-2,35"},
        {-0.001, "0,00"},
        {0, "0,00"},
    };
    // The German locale gives the decimal comma; the C locale further down shows the same numbers
    // with a dot.
    const QLocale german(QLocale::German);
    for (const Case &c : cases) {
        TEttType t;
        t.Ho = c.mm;
        const QString text = EttDescription(t, german);
        // Only Ho is set, and it is the length printed just before "mm pro Blatt", so each case's
        // text is looked for there.
        const QString expected = QStringLiteral("x %1mm pro Blatt").arg(QLatin1String(c.shown));
        EXPECT_TRUE(text.contains(expected)) << c.mm << ": " << text.toStdString();
    }

    // Each length lands in its own place: Br and Ho after the counts, AH first in "Abstände", RL
    // first in "Ränder"; AV keeps its default and prints 55,00.
    TEttType t;
    t.Br = 85.125;
    t.Ho = 54.994999;
    t.AH = 1234.5;
    t.RL = 14.996583;
    t.AnzH = 3;
    t.AnzV = 8;
    EXPECT_EQ(EttDescription(t, QLocale(QLocale::German)).toStdString(),
              "3 x 8 Visitenkarten á 85,13mm x 55,00mm pro Blatt [Abstände 1234,50mm ; 55,00mm] [Ränder 15,00mm ; 0,00mm]");
    const QString c = EttDescription(t, QLocale::c());
    EXPECT_TRUE(c.contains(QStringLiteral("85.13mm x 55.00mm"))) << c.toStdString();
}

TEST(EttDescription, LengthsBeyondSevenDigitsAreScientific)
{
    // 12345678 needs eight digits, and 9999999.6 becomes eight digits once read with seven, so
    // both print in scientific form with six decimals.
    TEttType t;
    t.Br = 12345678;
    t.Ho = 9999999.6; // seven digits make it 10000000
    const QString text = EttDescription(t, QLocale(QLocale::German));
    EXPECT_TRUE(text.contains(QStringLiteral("á 1,234568E+07mm x 1,000000E+07mm"))) << text.toStdString();
}

TEST(EttRecord, LayoutIs112LittleEndianBytes)
{
    TEttType t;
    t.RL = 1.5;
    t.AnzH = 3;
    t.AnzV = 0x01020304;
    t.Name = QStringLiteral("Zweckform 32010");
    // The record is exactly kEttTypeBytes (112) long: RL as a double at offset 0, AnzH at 48, AnzV
    // at 52 with its lowest byte first (0x04 at 52, 0x01 at 55), the name length at 56 and the
    // name from 57.
    const QByteArray b = EncodeEttType(t);
    ASSERT_EQ(b.size(), kEttTypeBytes);
    double rl;
    std::memcpy(&rl, b.constData(), 8);
    EXPECT_EQ(rl, 1.5);
    EXPECT_EQ(uchar(b[48]), 3);
    EXPECT_EQ(uchar(b[52]), 0x04);
    EXPECT_EQ(uchar(b[55]), 0x01);
    EXPECT_EQ(uchar(b[56]), 15); // length byte of the name
    EXPECT_EQ(b.mid(57, 15), QByteArray("Zweckform 32010"));
    // Decoding the same bytes gives back an equal record, name included.
    EXPECT_EQ(DecodeEttType(b.constData()), t);
}

// 60 ASCII characters are cut to 50; with escaped characters the bytes run out first: ten "&#937;"
// would need 60 bytes, so nine fill 54 and the length byte is 54, not 55, since an escape is never
// cut.
TEST(EttRecord, NameIsLimitedToFiftyCharactersWithoutSplittingEscapes)
{
    TEttType t;
    t.Name = QString(60, QLatin1Char('x'));
    EXPECT_EQ(DecodeEttType(EncodeEttType(t).constData()).Name, QString(50, QLatin1Char('x')));

    // "Ω" is not in Windows-1252 and takes 6 bytes as "&#937;"; 55 bytes hold 9 of them.
    t.Name = QString(20, QChar(0x03A9));
    const QByteArray b = EncodeEttType(t);
    EXPECT_EQ(uchar(b[56]), 54);
    EXPECT_EQ(DecodeEttType(b.constData()).Name, QString(9, QChar(0x03A9)));
    // LimitEttName gives the same name that a save and load would give.
    EXPECT_EQ(LimitEttName(t.Name), QString(9, QChar(0x03A9)));
}

// AH = Br + GapH = 85 + 5 = 90 and AV = Ho + GapV = 55 + 0; FieldsFromEtt takes the card size off
// again to get the gaps back.
TEST(EttRecord, GapsConvertToPitchesAndBack)
{
    EttFields f;
    f.Br = 85;
    f.Ho = 55;
    f.GapH = 5;
    f.GapV = 0;
    f.AnzH = 2.9;
    f.AnzV = 5;
    const TEttType t = EttFromFields(f);
    EXPECT_EQ(t.AH, 90);
    EXPECT_EQ(t.AV, 55);
    EXPECT_EQ(t.AnzH, 2); // counts truncate
    const EttFields back = FieldsFromEtt(t);
    EXPECT_EQ(back.GapH, 5);
    EXPECT_EQ(back.GapV, 0);
}

// The file is an 8-byte header (four identification bytes, then a little-endian count, here 2),
// followed by 112 bytes per record; an empty list writes the header alone.
TEST(EttCatalogue, SavesIdentificationCountAndRecords)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Derizev.dat"));
    std::vector<TEttType> list(2);
    list[1].Name = QStringLiteral("Zweite");
    ASSERT_TRUE(SaveEttCatalogue(file, list));
    const QByteArray bytes = ReadAll(file);
    ASSERT_EQ(bytes.size(), 8 + 2 * 112);
    EXPECT_EQ(bytes.left(8), QByteArray("\xAF\xFC\x00\x00\x02\x00\x00\x00", 8));
    std::vector<TEttType> loaded;
    ASSERT_TRUE(LoadEttCatalogue(file, loaded));
    EXPECT_EQ(loaded, list);

    ASSERT_TRUE(SaveEttCatalogue(file, {}));
    EXPECT_EQ(ReadAll(file).size(), 8);
}

TEST(EttCatalogue, WrongIdentificationOrMissingFileLeavesTheListAlone)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Derizev.dat"));
    std::vector<TEttType> list(1);
    list[0].Name = QStringLiteral("bleibt");
    // A missing file and a header whose first byte differs both return false, and the list keeps
    // its one entry.
    EXPECT_FALSE(LoadEttCatalogue(file, list));
    WriteAll(file, QByteArray("\xAE\xFC\x00\x00\x00\x00\x00\x00", 8));
    EXPECT_FALSE(LoadEttCatalogue(file, list));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].Name, QStringLiteral("bleibt"));
}

TEST(EttCatalogue, CountBeyondTheFileKeepsOnlyWholeRecords)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Derizev.dat"));
    // The header claims 0x7FFFFFFF records, while one whole record and 50 stray bytes follow;
    // loading still succeeds and keeps the one whole record.
    QByteArray bytes("\xAF\xFC\x00\x00\xFF\xFF\xFF\x7F", 8);
    bytes += EncodeEttType(TEttType{});
    bytes += QByteArray(50, 'x'); // a record cut short
    WriteAll(file, bytes);
    std::vector<TEttType> list;
    ASSERT_TRUE(LoadEttCatalogue(file, list));
    EXPECT_EQ(list.size(), 1u);
}

TEST(EttCatalogue, FailedSaveKeepsThePreviousFile)
{
    QTemporaryDir dir;
    // A folder where the file should be cannot be replaced.
    const QString file = dir.filePath(QStringLiteral("Derizev.dat"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Derizev.dat")));
    EXPECT_FALSE(SaveEttCatalogue(file, {TEttType{}}));
    // The failed save leaves the folder in place rather than removing it to write the file.
    EXPECT_TRUE(QFileInfo(file).isDir());
}

struct AnsiCase {
    const char *name;
    QString text;
    QByteArray bytes;
};

// ToAnsi writes Windows-1252 bytes and turns any other character into a decimal escape such as
// "&#937;"; a character outside the BMP becomes one escape of its code point, 128512 here, and
// FromAnsi reads both forms back.
TEST(AnsiText, WindowsCodePageWithEscapesForEverythingElse)
{
    const AnsiCase cases[] = {
        {"ascii", QStringLiteral("Max Muster"), QByteArray("Max Muster")},
        {"umlauts", QStringLiteral("Straße äöü"), QByteArray("Stra\xDF" "e \xE4\xF6\xFC")},
        {"euro and quotes", QString::fromUtf8("€ „x“ …"), QByteArray("\x80 \x84x\x93 \x85")},
        {"line breaks", QStringLiteral("a\r\nb"), QByteArray("a\r\nb")},
        {"greek", QString::fromUtf8("Ωmega"), QByteArray("&#937;mega")},
        {"outside the BMP", QString::fromUtf8("\U0001F600"), QByteArray("&#128512;")},
        {"undefined byte", QString(QChar(0x81)), QByteArray("\x81")},
        {"typed escape of a Windows character stays", QStringLiteral("&#65;"), QByteArray("&#65;")},
    };
    // A typed "&#65;" stays as its five bytes and reads back as typed, since A is a Windows-1252
    // character and is never written as an escape; byte 0x81, undefined in the code page, maps to
    // U+0081 and back.
    for (const AnsiCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ToAnsi(c.text), c.bytes);
        EXPECT_EQ(FromAnsi(c.bytes), c.text);
    }
    // Every byte survives a round trip.
    QByteArray all;
    // Byte zero is left out; every byte from 1 to 255 reads into text and writes back unchanged.
    for (int i = 1; i < 256; ++i) all.append(char(i));
    EXPECT_EQ(ToAnsi(FromAnsi(all)), all);
}

} // namespace

// With the writable flag true the file sits in the program folder; with false it goes to the
// user's data folder, which is created; DataFile with a folder that really is writable keeps that
// folder.
TEST(DataFiles, TheProgramFolderWhileWritableElseTheUsersDataFolder)
{
    // Test mode points QStandardPaths at test folders, so the real user data folder is not
    // touched.
    QStandardPaths::setTestModeEnabled(true); // the user's data folder of tests
    const QString prog = QStringLiteral("/opt/kartensetzer/");
    EXPECT_EQ(DataFileIn(prog, QStringLiteral("AdrDB.dat"), true), prog + QStringLiteral("AdrDB.dat"));
    const QString user = DataFileIn(prog, QStringLiteral("AdrDB.dat"), false);
    EXPECT_FALSE(user.startsWith(prog));
    EXPECT_TRUE(user.endsWith(QStringLiteral("/AdrDB.dat")));
    EXPECT_TRUE(QFileInfo(QFileInfo(user).path()).isDir()); // made when needed
    QTemporaryDir writable;
    const QString folder = writable.path() + QLatin1Char('/');
    EXPECT_EQ(DataFile(folder, QStringLiteral("options.dat")), folder + QStringLiteral("options.dat"));
}
