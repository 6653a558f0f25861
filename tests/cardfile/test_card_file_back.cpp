// The back face in the card file: a one-sided card keeps today's bytes, a two-sided card carries
// its back in a block after the end mark that a front-only reader passes over, round-trips byte
// for byte, and a damaged back block is refused.
#include "CardFileTestUtil.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A card with two objects on the front and, when asked, a background and two objects on the back.
void FillCard(CardDocument &doc, bool withBack)
{
    doc.EttType = UnusualFormat();
    doc.ComputeCardSize();
    FillEveryField(doc.Face(CardSide::Front).Obj(1), KindFigure, 0);
    FillEveryField(doc.Face(CardSide::Front).Obj(7), KindText, 1);
    doc.Face(CardSide::Front).BkMode = 1;
    doc.Face(CardSide::Front).BkFile = QStringLiteral("vorne.jpg");
    if (!withBack) return;
    CardFace &back = doc.Face(CardSide::Back);
    FillEveryField(back.Obj(2), KindImage, 2);
    FillEveryField(back.Obj(kMaxObjects), KindText, 3);
    back.BkMode = 2;
    back.BkFile = QStringLiteral("C:\\Bilder\\Rückseite.bmp");
}

// The file position right after the front's end mark.
qsizetype FrontEnd(const QByteArray &bytes) { return bytes.lastIndexOf(QByteArrayLiteral("BACK")); }

TEST(CardFileBack, AOneSidedCardIsWrittenAsBeforeAndATwoSidedOneOnlyAddsTheBlock)
{
    CardDocument oneSided;
    FillCard(oneSided, false);
    CardDocument twoSided;
    FillCard(twoSided, true);
    const QByteArray front = EncodeCard(oneSided);
    const QByteArray both = EncodeCard(twoSided);
    EXPECT_TRUE(front.endsWith(Le32(kCardEndMark)));
    EXPECT_FALSE(front.contains("BACK"));
    ASSERT_TRUE(both.startsWith(front)) << "the front and its end mark come first, unchanged";
    EXPECT_EQ(both.mid(front.size(), 4), QByteArrayLiteral("BACK"));
    EXPECT_EQ(both.mid(front.size() + 4, 4), Le32(int32_t(kBackBlockVersion)));
    EXPECT_EQ(both.mid(front.size() + 8, 4), Le32(int32_t(both.size() - front.size() - kBlockHeadBytes)));

    // The back shown in the editor changes nothing in the file's order.
    twoSided.ShowSide(CardSide::Back);
    EXPECT_EQ(EncodeCard(twoSided), both);

    // An empty back that was shown once is no back.
    oneSided.ShowSide(CardSide::Back);
    EXPECT_EQ(EncodeCard(oneSided), front);

    // A back that only names a background file, shown as none, keeps the name as the front does.
    oneSided.Face(CardSide::Back).BkFile = QStringLiteral("rueckseite.jpg");
    CardFileContent named;
    ASSERT_EQ(DecodeCard(EncodeCard(oneSided), named), CardReadStatus::Ok);
    ASSERT_TRUE(named.Back.has_value());
    EXPECT_EQ(named.Back->BkMode, -1);
    EXPECT_EQ(named.Back->BkFile, QStringLiteral("rueckseite.jpg"));
}

TEST(CardFileBack, TwoSidedCardsRoundTripByteForByteAndAFrontOnlyReaderSeesTheFront)
{
    CardDocument doc;
    FillCard(doc, true);
    const QByteArray bytes = EncodeCard(doc);

    CardFileContent content;
    ASSERT_EQ(DecodeCard(bytes, content), CardReadStatus::Ok);
    ASSERT_TRUE(content.Back.has_value());
    EXPECT_EQ(content.Back->BkMode, 2);
    EXPECT_EQ(content.Back->BkFile, QStringLiteral("C:\\Bilder\\Rückseite.bmp"));
    ASSERT_EQ(content.Back->Objects.size(), 2u);
    EXPECT_EQ(content.Back->Objects[1].Slot, kMaxObjects);

    CardDocument read;
    ApplyCard(read, content);
    EXPECT_EQ(read.ShownSide(), CardSide::Front);
    EXPECT_EQ(DescribeSlot(read, 7), DescribeSlot(doc, 7));
    read.ShowSide(CardSide::Back);
    doc.ShowSide(CardSide::Back);
    EXPECT_EQ(DescribeSlot(read, 2), DescribeSlot(doc, 2));
    EXPECT_EQ(EncodeCard(read), bytes);

    // What a reader of one-sided cards reads: everything up to the end mark, then it stops.
    CardFileContent frontOnly;
    ASSERT_EQ(DecodeCard(bytes.left(FrontEnd(bytes)), frontOnly), CardReadStatus::Ok);
    EXPECT_FALSE(frontOnly.Back.has_value());
    EXPECT_EQ(frontOnly.Objects, content.Objects);
    EXPECT_EQ(frontOnly.BkFile, content.BkFile);
}

TEST(CardFileBack, BlocksAfterTheEndMark)
{
    CardDocument doc;
    FillCard(doc, true);
    const QByteArray both = EncodeCard(doc);
    const qsizetype frontEnd = FrontEnd(both);
    const QByteArray front = both.left(frontEnd);
    const QByteArray block = both.mid(frontEnd);
    const QByteArray contents = block.mid(kBlockHeadBytes);
    auto head = [](const char *tag, int32_t version, qsizetype length) {
        return QByteArray(tag, 4) + Le32(version) + Le32(int32_t(length));
    };
    const QByteArray otherBlock = head("MAPS", 3, 5) + QByteArrayLiteral("12345");
    struct Case {
        const char *what;
        QByteArray bytes;
        CardReadStatus status;
        bool back;
    } cases[] = {
        {"a later block of another tag is passed over", front + otherBlock + block, CardReadStatus::Ok, true},
        {"a few bytes that make no block head are ignored", front + block + QByteArrayLiteral("xyz"), CardReadStatus::Ok, true},
        {"foreign bytes running past the end are ignored", front + head("JUNK", 1, 999), CardReadStatus::Ok, false},
        {"a back block cut short", front + block.left(block.size() - 1), CardReadStatus::Damaged, false},
        {"a back block of a later version", front + head("BACK", 2, contents.size()) + contents, CardReadStatus::Damaged, false},
        {"a back block with bytes after its end mark",
         front + head("BACK", 1, contents.size() + 1) + contents + QByteArrayLiteral("!"), CardReadStatus::Damaged, false},
        {"a back block without its end mark", front + head("BACK", 1, contents.size() - 4) + contents.left(contents.size() - 4),
         CardReadStatus::Damaged, false},
        {"two back blocks", front + block + block, CardReadStatus::Damaged, false},
    };
    for (const Case &c : cases) {
        CardFileContent content;
        EXPECT_EQ(DecodeCard(c.bytes, content), c.status) << c.what;
        if (c.status == CardReadStatus::Ok) EXPECT_EQ(content.Back.has_value(), c.back) << c.what;
    }
}

TEST(CardFileBack, BothFacesLoadTheirPictures)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(WriteBmp24(dir.filePath(QStringLiteral("hinten.bmp")), 4, 3, [](int, int) { return 0x00FF00u; }));
    CardDocument doc;
    doc.Face(CardSide::Back).BkMode = 0;
    doc.Face(CardSide::Back).BkFile = QStringLiteral("hinten.bmp");
    doc.Face(CardSide::Back).Obj(3).Kind = KindImage;
    doc.Face(CardSide::Back).Obj(3).Data = QStringLiteral("fehlt.bmp");
    const QString file = dir.filePath(QStringLiteral("karte.vis"));
    ASSERT_TRUE(WriteBytes(file, EncodeCard(doc)));
    CardFileContent content;
    ASSERT_EQ(ReadCardFile(file, content), CardReadStatus::Ok);
    CardDocument read;
    ApplyCard(read, content);
    const QStringList missing = LoadCardPictures(read, file, QStringLiteral("/nirgends/"));
    EXPECT_EQ(missing, QStringList{QStringLiteral("Konnte Bild (fehlt.bmp) nicht Laden.")});
    EXPECT_NE(read.Face(CardSide::Back).BkDib.Bits, nullptr);
}

TEST(CardFileBack, DISABLED_WriteFuzzCorpus)
{
    const QString folder = QStringLiteral(KS_SOURCE_DIR "/fuzz/corpus/fuzz_card_back/");
    ASSERT_TRUE(QDir().mkpath(folder));
    CardDocument doc;
    FillCard(doc, true);
    const QByteArray both = EncodeCard(doc);
    const QByteArray contents = both.mid(FrontEnd(both) + kBlockHeadBytes);
    ASSERT_TRUE(WriteBytes(folder + QStringLiteral("two-objects.dat"), contents));
    ASSERT_TRUE(WriteBytes(folder + QStringLiteral("background-only.dat"), Le32(3) + QByteArrayLiteral("bild.png") + QByteArray(1, '\0') + Le32(kCardEndMark)));
    ASSERT_TRUE(WriteBytes(folder + QStringLiteral("cut-short.dat"), contents.left(contents.size() / 2)));
    ASSERT_TRUE(WriteBytes(folder + QStringLiteral("slot-zero.dat"), Le32(-1) + QByteArray(1, '\0') + Le32(0)));
}

} // namespace
