// "AdrDB.dat" byte for byte, and what happens to files that cannot be read whole.
#include "AddressTestUtil.h"
#include "../pictora/AllocationProbe.h"

#include "document/core/BinaryIO.h"

#include <QDir>
#include <QFile>

namespace {

// Lays out one string as the file stores it: a 32-bit length, then the text through CString.
// Str("") takes 5 bytes, as the 158-byte test below requires, so CString adds one zero byte after
// the text.
QByteArray Str(const QByteArray &text)
{
    BinaryWriter w;
    w.I32(int32_t(text.size()));
    w.CString(text);
    return w.Bytes();
}

// One 32-bit integer as BinaryWriter writes it; used for the address count, string lengths and the
// standard address at the end.
QByteArray I32(int32_t v)
{
    BinaryWriter w;
    w.I32(v);
    return w.Bytes();
}

// One address with text Windows-1252 can hold and text it cannot, a logo and a label.
AddressDatabase Sample()
{
    AddressDatabase db;
    // "Łukasiewicz" has a letter that Windows-1252 cannot hold; SampleBytes expects it written as
    // the character reference "&#321;".
    db.Adrs.push_back(Person(QStringLiteral("Jörg"), QStringLiteral("Łukasiewicz")));
    // The last address field holds € and –, which SampleBytes expects as the single Windows-1252
    // bytes \x80 and \x96.
    db.Adrs[0][kAddressFieldCount - 1] = QStringLiteral("Preise in € – fair");
    db.Adrs[0][kLogoField] = QStringLiteral("logo.png");
    db.Labels[kTelefon1 - 1] = QStringLiteral("Tel. ");
    db.StdAdr = 0;
    return db;
}

// The bytes expected for Sample(): count 1, the one address's strings in field order, 30 label
// strings, then the standard address.
QByteArray SampleBytes()
{
    QByteArray b = I32(1);
    // Field positions run from 1; fields 29 and 30 are the last field and the logo field of
    // Sample.
    for (int i = 1; i <= kAddressStrings; ++i) {
        if (i == kVorname) b += Str("J\xF6rg");
        else if (i == kName) b += Str("&#321;ukasiewicz");
        else if (i == kOrt) b += Str("Ort von J\xF6rg");
        else if (i == 29) b += Str("Preise in \x80 \x96 fair");
        else if (i == 30) b += Str("logo.png");
        else b += Str("");
    }
    // All 30 labels are written, empty except the Telefon1 label.
    for (int i = 1; i <= 30; ++i) b += Str(i == kTelefon1 ? "Tel. " : "");
    // The closing I32(0) is StdAdr.
    return b + I32(0);
}

// The file read in turn, as a database (StdAdr is not read that way: left 0); false when the
// reading refuses the file.
bool ReadInTurn(const QString &file, AddressDatabase &db, QString *error)
{
    // Cleared first so that nothing from the caller's database survives the reading.
    db = AddressDatabase();
    // Each address is appended as the reader hands it over; the labels are filled straight into
    // db.Labels.
    return ReadAddressFileInTurn(
        file, [&](std::array<QString, 30> &address) { db.Adrs.push_back(address); }, db.Labels, error);
}

// Compares the three parts the file holds: addresses, labels and the standard address.
void ExpectSame(const AddressDatabase &a, const AddressDatabase &b)
{
    EXPECT_EQ(a.Adrs, b.Adrs);
    EXPECT_EQ(a.Labels, b.Labels);
    EXPECT_EQ(a.StdAdr, b.StdAdr);
}

} // namespace

TEST(AddressFileBytes, EmptyDatabaseIs158Bytes)
{
    // 4 bytes of count + 30 empty labels at 5 bytes each + 4 bytes of standard address = 4 + 150 +
    // 4 = 158.
    QByteArray expected = I32(0);
    for (int i = 0; i < 30; ++i) expected += Str("");
    expected += I32(0);
    ASSERT_EQ(expected.size(), 158);
    EXPECT_EQ(AddressBytes(AddressDatabase()), expected);
}

TEST(AddressFileBytes, LaidOutFieldByFieldInWindows1252)
{
    // Compared as hex text so that a mismatch prints the differing bytes.
    EXPECT_EQ(AddressBytes(Sample()).toHex(' ').toStdString(), SampleBytes().toHex(' ').toStdString());
    AddressDatabase read;
    // Reading the expected bytes gives Sample back, so both the Windows-1252 bytes and the
    // character reference turn back into the original text.
    ASSERT_TRUE(ReadAddressBytes(SampleBytes(), read));
    ExpectSame(read, Sample());
}

TEST(AddressFileBytes, Label30IsAlwaysWrittenEmpty)
{
    AddressDatabase db = Sample();
    // Label 30 is changed, yet the bytes still match SampleBytes, where label 30 is empty.
    db.Labels[29] = QStringLiteral("kein Feld");
    EXPECT_EQ(AddressBytes(db), SampleBytes());
}

TEST_F(AddressFolder, SavedAndLoadedAgainUnchanged)
{
    AddressDatabase db = Sample();
    // Characters outside Windows-1252 (ë and an emoji) must survive saving and loading.
    db.Adrs.push_back(Person(QStringLiteral("Zoë 😀"), QStringLiteral("O'Neill")));
    db.Labels[0] = QStringLiteral("Ärztin");
    db.StdAdr = 1;
    ASSERT_TRUE(SaveAddressFile(AdrFile(), db));
    ExpectSame(ReadBack(), db);
}

TEST_F(AddressFolder, MissingFileIsAnEmptyDatabase)
{
    // Starts full so that an empty result shows the load cleared it.
    AddressDatabase db = Sample();
    QString error;
    EXPECT_TRUE(LoadAddressFile(AdrFile(), db, &error));
    EXPECT_TRUE(db.Adrs.empty());
    EXPECT_TRUE(error.isEmpty());
}

TEST_F(AddressFolder, FileThatIsNotWholeIsRefused)
{
    const QByteArray good = SampleBytes();
    // The first string's length follows the 4-byte count at offset 4; the cases below replace
    // those 4 bytes.
    const qsizetype firstString = 4;     // after n
    struct Case {
        const char *what;
        QByteArray bytes;
    };
    // good.mid(4) keeps everything after a replaced count; the "length" cases splice a new first
    // length into the otherwise whole file.
    std::vector<Case> cases = {
        {"empty file", QByteArray()},
        {"count only", I32(0)},
        {"negative count", I32(-1) + good.mid(4)},
        {"count beyond the file", I32(2) + good.mid(4)},
        {"count far beyond the file", I32(0x7FFFFFFF) + good.mid(4)},
        {"negative length", good.left(firstString) + I32(-5) + good.mid(firstString + 4)},
        {"length beyond the file", good.left(firstString) + I32(0x7FFFFFF0) + good.mid(firstString + 4)},
        {"terminator missing", good.left(firstString) + I32(1) + good.mid(firstString + 4)},
        {"standard address missing", good.chopped(4)},
        {"standard address cut", good.chopped(2)},
    };
    // Truncations at 1, 8, 15 … bytes, each shorter than the whole file.
    for (qsizetype cut = 1; cut < good.size(); cut += 7) cases.push_back({"truncated", good.left(cut)});

    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(c.bytes.size()) + " bytes");
        QFile f(AdrFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();
        // Prefilled, so an empty list afterwards shows a refused file leaves no partly read
        // addresses behind.
        AddressDatabase db = Sample();
        QString error;
        EXPECT_FALSE(LoadAddressFile(AdrFile(), db, &error));
        EXPECT_TRUE(db.Adrs.empty());
        const std::string damaged =
            QStringLiteral("Die Adressdatei \"%1\" ist beschädigt und konnte nicht vollständig gelesen werden.")
                .arg(AdrFile())
                .toStdString();
        EXPECT_EQ(error.toStdString(), damaged);
        // Read in turn, the same file is refused with the same words, and without taking memory
        // for a length that the file cannot hold.
        QString inTurn;
        bool readInTurn = true;
        allocprobe::Allocations allocated;
        // The size check runs only when Measure reports a measurement; the largest allocation must
        // stay under 4 MiB (4 << 20 = 4194304), far below a length such as 0x7FFFFFF0.
        if (allocprobe::Measure([&] { readInTurn = ReadInTurn(AdrFile(), db, &inTurn); }, allocated))
            EXPECT_LT(allocated.largest, size_t(4) << 20);
        EXPECT_FALSE(readInTurn);
        EXPECT_EQ(inTurn.toStdString(), damaged);
    }
}

TEST_F(AddressFolder, ReadInTurnGivesWhatLoadingGives)
{
    // A long book whose strings lie across the pieces the file is read in, one of them longer
    // than a piece.
    AddressDatabase book = Sample();
    // Ort lengths cycle 0 to 6 (i % 7), so empty and short strings fall at many offsets.
    for (int i = 0; i < 12000; ++i) {
        book.Adrs.push_back(Person(QStringLiteral("Vorname%1").arg(i), QStringLiteral("Näme%1").arg(i)));
        book.Adrs.back()[kOrt - 1] = QString(i % 7, QLatin1Char('x'));
    }
    // 1,500,000 characters, the string longer than one read piece.
    book.Adrs[5000][kLogoField] = QString(1500000, QLatin1Char('L'));
    book.Labels[2] = QStringLiteral("Nachname: ");
    book.StdAdr = 0;
    // The small sample first, then the long book, each saved and read in turn.
    for (const AddressDatabase &db : {Sample(), book}) {
        SCOPED_TRACE(db.Adrs.size());
        ASSERT_TRUE(SaveAddressFile(AdrFile(), db));
        AddressDatabase read;
        QString error;
        ASSERT_TRUE(ReadInTurn(AdrFile(), read, &error)) << error.toStdString();
        ExpectSame(read, db);
    }
    QFile::remove(AdrFile());
    AddressDatabase none = Sample();
    // A missing file succeeds even with no error string given.
    EXPECT_TRUE(ReadInTurn(AdrFile(), none, nullptr)) << "a missing file holds no address";
    EXPECT_TRUE(none.Adrs.empty());
}

TEST_F(AddressFolder, WholeDatabaseFollowedByStrayBytesIsRead)
{
    const struct {
        const char *what;
        QByteArray tail;
    } cases[] = {
        {"line end", "\n"},
        {"Windows line end", "\r\n"},
        {"zero byte", QByteArray(1, '\0')},
        {"another database", SampleBytes()},
        {"a kilobyte of noise", QByteArray(1024, '\xA5')},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        AddressDatabase db;
        qsizetype extra = -1;
        // extra reports the bytes left after the database: for example 2 for "\r\n" and
        // SampleBytes().size() for the appended database.
        ASSERT_TRUE(ReadAddressBytes(SampleBytes() + c.tail, db, &extra));
        EXPECT_EQ(extra, c.tail.size());
        ExpectSame(db, Sample());

        // The same bytes written to disk must load the same way through ReadBack.
        QFile f(AdrFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(SampleBytes() + c.tail);
        f.close();
        ExpectSame(ReadBack(), Sample());
    }
}

TEST(AddressFileBytes, StandardAddressBeyondTheListMeansTheFirst)
{
    const struct {
        int count, stdAdr, expected;
    } cases[] = {
        {3, 0, 0}, {3, 2, 2}, {3, 3, 0}, {3, 1000, 0}, {3, -1, 0}, {1, 5, 0}, {0, 0, -1}, {0, 4, -1},
    };
    for (const auto &c : cases) {
        AddressDatabase db;
        db.Adrs.resize(size_t(c.count));
        db.StdAdr = c.stdAdr;
        EXPECT_EQ(StandardAddressIndex(db), c.expected) << c.count << " addresses, StdAdr " << c.stdAdr;
    }
}

TEST_F(AddressFolder, UnopenableFileIsReported)
{
    // A folder named AdrDB.dat cannot be opened as a file, so the open error is reported, not the
    // damaged one.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("AdrDB.dat")));
    AddressDatabase db;
    QString error;
    EXPECT_FALSE(LoadAddressFile(AdrFile(), db, &error));
    EXPECT_EQ(error, QStringLiteral("Die Adressdatei \"%1\" konnte nicht geöffnet werden.").arg(AdrFile()));
}

TEST(AddressFileBytes, TextEndsAtItsFirstZeroByte)
{
    // Count 0: no addresses, so the first string read is label 1.
    QByteArray bytes = I32(0);
    // Length 5 covers "ab\0cd", then the terminator; the text stops at the first zero byte, giving
    // "ab".
    bytes += I32(5) + QByteArray("ab\0cd", 5) + '\0';
    // The other 29 labels, empty, then the standard address.
    for (int i = 1; i < 30; ++i) bytes += Str("");
    bytes += I32(0);
    AddressDatabase db;
    ASSERT_TRUE(ReadAddressBytes(bytes, db));
    EXPECT_EQ(db.Labels[0], QStringLiteral("ab"));
}

TEST(AddressFileBytes, FieldsOfGivesValuesAndLabels)
{
    const AddressDatabase db = Sample();
    const AddressFields f = FieldsOf(db, 0);
    EXPECT_EQ(f.values[kVorname - 1], QStringLiteral("Jörg"));
    EXPECT_EQ(f.labels[kTelefon1 - 1], QStringLiteral("Tel. "));
    // -1 and 1 both lie outside the single address: the values come back empty, but the labels are
    // still given.
    for (int index : {-1, 1}) {
        const AddressFields none = FieldsOf(db, index);
        EXPECT_TRUE(none.values[kVorname - 1].isEmpty());
        EXPECT_EQ(none.labels[kTelefon1 - 1], QStringLiteral("Tel. "));
    }
}
