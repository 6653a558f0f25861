// QR codes in the card file: a card with codes reads back byte for byte, their level and
// quiet zone travel in a block of their own that older readers pass over, a card without codes
// is written without it, and a damaged block is refused.
#include "QrTestUtil.h"

#include "document/core/BinaryIO.h"
#include "document/core/CardFile.h"

#include <QDir>
#include <QFile>

namespace {

QByteArray Le32(int32_t v)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i) b[i] = char((uint32_t(v) >> (8 * i)) & 0xFF);
    return b;
}

QByteArray Block(const char *tag, int32_t version, const QByteArray &contents)
{
    return QByteArray(tag, 4) + Le32(version) + Le32(int32_t(contents.size())) + contents;
}

QByteArray Entry(uint8_t side, int32_t slot, int32_t level, int32_t quiet)
{
    return QByteArray(1, char(side)) + Le32(slot) + Le32(level) + Le32(quiet);
}

// A two-sided card: a text and a code of every setting that differs from a new code's on the
// front, a code on the back.
void FillCard(CardDocument &doc)
{
    Tobs &text = doc.Obj(1);
    text.Kind = KindText;
    text.x1 = 100;
    text.y1 = 200;
    text.x2 = 3000;
    text.y2 = 900;
    text.Data = QStringLiteral("[Vorname] [Name]");
    text.FontName = QStringLiteral("Arial");
    text.FontSize = 12;
    Tobs &code = PlaceQrCode(doc, 2, 40, 5, 30);
    code.Data = QStringLiteral("Grüße aus Köln – 5 € \n[Name]\r\nZeile");
    code.Shape = QrLevelH;
    code.FillMode = 1;
    code.Color = 0x00112233;
    code.Rotation = 3;
    Tobs &back = PlaceQrCode(doc, 7, 2, 2, 20, CardSide::Back);
    back.Shape = QrLevelQ;
}

TEST(QrCardFile, CardWithCodesRoundTripsByteForByte)
{
    CardDocument doc;
    FillCard(doc);
    const QByteArray bytes = EncodeCard(doc);
    ASSERT_EQ(bytes.count("QRCD"), 1);
    // The codes' block follows the back's, with one entry per code in face and slot order.
    const QByteArray expectedBlock =
        Block("QRCD", 1, Entry(0, 2, QrLevelH, 1) + Entry(1, 7, QrLevelQ, 0));
    EXPECT_TRUE(bytes.endsWith(expectedBlock));
    EXPECT_LT(bytes.indexOf("BACK"), bytes.indexOf("QRCD"));

    CardFileContent content;
    ASSERT_EQ(DecodeCard(bytes, content), CardReadStatus::Ok);
    CardDocument again;
    ApplyCard(again, content);
    EXPECT_EQ(EncodeCard(again), bytes);
    for (auto [side, slot] : {std::pair{CardSide::Front, 2}, std::pair{CardSide::Back, 7}})
        EXPECT_EQ(StoredFields(again.Face(side).Obj(slot), slot), StoredFields(doc.Face(side).Obj(slot), slot)) << slot;

    // Through a real file as well.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("qr.vis"));
    ASSERT_TRUE(WriteWholeFile(file, bytes));
    CardFileContent read;
    ASSERT_EQ(ReadCardFile(file, read), CardReadStatus::Ok);
    CardDocument fromFile;
    ApplyCard(fromFile, read);
    EXPECT_EQ(EncodeCard(fromFile), bytes);
}

TEST(QrCardFile, CardWithoutCodesHasNoCodesBlock)
{
    CardDocument doc;
    FillCard(doc);
    const QByteArray withCodes = EncodeCard(doc);
    doc.Obj(2).Kind = KindFree;
    doc.Face(CardSide::Back).Obj(7).Kind = KindFigure;
    const QByteArray without = EncodeCard(doc);
    EXPECT_FALSE(without.contains("QRCD"));
    // Nothing else changes: the codes' block is all that goes.
    EXPECT_TRUE(without.endsWith(Le32(kCardEndMark)));
}

// A reader of the layout without codes skips the block as any unknown one: the card opens with
// every other object, and the code is an object of a kind it does not know, with its place,
// content and colour. Without its block a code has level L and its quiet zone.
TEST(QrCardFile, ReaderWithoutTheBlockKeepsTheRestOfTheCard)
{
    CardDocument doc;
    FillCard(doc);
    const QByteArray bytes = EncodeCard(doc);
    const qsizetype at = bytes.indexOf("QRCD");
    const struct {
        const char *what;
        QByteArray bytes;
    } cases[] = {{"block left out", bytes.left(at)}, {"block of another tag", QByteArray(bytes).replace(at, 4, "QRCX")}};
    for (const auto &c : cases) {
        CardFileContent content;
        ASSERT_EQ(DecodeCard(c.bytes, content), CardReadStatus::Ok) << c.what;
        ASSERT_EQ(content.Objects.size(), 2u) << c.what;
        EXPECT_EQ(content.Objects[0], StoredFields(doc.Obj(1), 1)) << c.what;
        const CardObject &code = content.Objects[1];
        EXPECT_EQ(code.Kind, KindQrCode);
        EXPECT_EQ(code.Data, doc.Obj(2).Data);
        EXPECT_EQ(code.Color, doc.Obj(2).Color);
        EXPECT_EQ(code.Rotation, 3);
        EXPECT_EQ(code.Shape, QrLevelL) << c.what;
        EXPECT_EQ(code.FillMode, 0) << c.what;
        ASSERT_TRUE(content.Back) << c.what;
        EXPECT_EQ(content.Back->Objects.size(), 1u) << c.what;
    }
}

TEST(QrCardFile, DamagedCodesBlockIsRefusedAndEntriesOnlyReachCodes)
{
    CardDocument doc;
    FillCard(doc);
    const QByteArray bytes = EncodeCard(doc);
    const QByteArray card = bytes.left(bytes.indexOf("QRCD"));
    const QByteArray good = Entry(0, 2, QrLevelQ, 1);
    const struct {
        const char *what;
        QByteArray tail;
    } damaged[] = {
        {"another version", Block("QRCD", 2, good)},
        {"part of an entry", Block("QRCD", 1, good.left(12))},
        {"a third face", Block("QRCD", 1, Entry(2, 2, 0, 0))},
        {"slot 0", Block("QRCD", 1, Entry(0, 0, 0, 0))},
        {"slot above the table", Block("QRCD", 1, Entry(0, 10001, 0, 0))},
        {"two blocks", Block("QRCD", 1, good) + Block("QRCD", 1, good)},
        {"length past the end", QByteArray("QRCD") + Le32(1) + Le32(1000) + good},
    };
    for (const auto &c : damaged) {
        CardFileContent content;
        EXPECT_EQ(DecodeCard(card + c.tail, content), CardReadStatus::Damaged) << c.what;
    }
    // An entry for the text's slot leaves the text as it is; the code's entry reaches the code.
    CardFileContent content;
    ASSERT_EQ(DecodeCard(card + Block("QRCD", 1, Entry(0, 1, 3, 1) + good), content), CardReadStatus::Ok);
    EXPECT_EQ(content.Objects[0], StoredFields(doc.Obj(1), 1));
    EXPECT_EQ(content.Objects[1].Shape, QrLevelQ);
    EXPECT_EQ(content.Objects[1].FillMode, 1);
}

// Writes the seed files of the codes' block fuzz target and a card with codes for the card
// file's. Run on purpose only: test_qrcode --gtest_also_run_disabled_tests --gtest_filter='*Seeds*'
TEST(QrCardFileSeeds, DISABLED_WriteFuzzCorpus)
{
    const QString folder = QStringLiteral(KS_SOURCE_DIR "/fuzz/corpus/fuzz_card_qrcode/");
    ASSERT_TRUE(QDir().mkpath(folder));
    auto write = [](const QString &file, const QByteArray &bytes) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    };
    CardDocument doc;
    FillCard(doc);
    const QByteArray block = EncodeQrBlock(doc);
    const QByteArray contents = block.mid(kBlockHeadBytes);
    write(folder + "front-and-back.dat", contents);
    write(folder + "empty.dat", QByteArray());
    write(folder + "part-of-an-entry.dat", contents.left(20));
    write(folder + "third-face.dat", Entry(2, 2, 0, 0));
    write(folder + "same-slot-twice.dat", Entry(0, 5, 1, 0) + Entry(0, 5, 3, 1) + Entry(1, 10000, -7, 99));
    write(QStringLiteral(KS_SOURCE_DIR "/fuzz/corpus/fuzz_cardfile/qr-codes.vis"), EncodeCard(doc));
}

} // namespace
