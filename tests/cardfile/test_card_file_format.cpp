// The card file's bytes: layout, round trips of every field, the end of the object list and
// files that are refused.
#include "CardFileTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

int32_t I32At(const QByteArray &b, qsizetype at)
{
    BinaryReader r(b.mid(at, 4));
    return r.I32();
}

double F64At(const QByteArray &b, qsizetype at)
{
    BinaryReader r(b.mid(at, 8));
    return r.F64();
}

CardReadStatus Decode(const QByteArray &bytes)
{
    CardFileContent content;
    return DecodeCard(bytes, content);
}

// Decodes and applies; fails the test when the bytes are refused.
void Load(const QByteArray &bytes, CardDocument &into)
{
    CardFileContent content;
    ASSERT_EQ(DecodeCard(bytes, content), CardReadStatus::Ok);
    ApplyCard(into, content);
}

TEST(CardFileLayout, EmptyCardIsHeaderAndEndMark)
{
    CardDocument doc;
    doc.Zoom = 1.5;
    doc.ScreenDiv = 104;
    const QByteArray b = EncodeCard(doc);
    ASSERT_EQ(b.size(), 35 + 112 + 12 + 1 + 16 + 4);
    EXPECT_EQ(b.left(35), QByteArray("Kartensetzer Visitenkarte Datei 1.0"));
    EXPECT_EQ(b.mid(35, 112), EncodeEttType(doc.EttType));
    EXPECT_EQ(I32At(b, 147), doc.CardW);
    EXPECT_EQ(I32At(b, 151), doc.CardH);
    EXPECT_EQ(I32At(b, 155), -1); // no background
    EXPECT_EQ(b.at(159), '\0');   // empty BkFile
    EXPECT_EQ(F64At(b, 160), 1.5);
    EXPECT_EQ(F64At(b, 168), 104.0);
    EXPECT_EQ(I32At(b, 176), 10001);
}

TEST(CardFileLayout, ObjectRecordFieldsSitAtTheirOffsets)
{
    CardDocument doc;
    doc.Face().BkMode = 2;
    doc.Face().BkFile = QStringLiteral("Bk€.bmp"); // 7 bytes in Windows-1252
    Tobs &o = doc.Obj(42);
    FillEveryField(o, KindText, 0);
    o.Data = QStringLiteral("ä\r\n");
    o.FontName = QStringLiteral("Arial");
    const QByteArray b = EncodeCard(doc);
    EXPECT_EQ(I32At(b, 155), 2);
    EXPECT_EQ(b.mid(159, 8), QByteArray("Bk\x80.bmp", 8));
    const qsizetype rec = 176 + 7;
    struct Field {
        const char *name;
        qsizetype offset;
        int32_t value;
    };
    const Field ints[] = {
        {"slot", 0, 42},         {"x1", 4, o.x1},           {"y1", 8, o.y1},
        {"x2", 12, o.x2},        {"y2", 16, o.y2},          {"Kind", 21, KindText},
        {"Color", 25, int32_t(o.Color)}, {"Shape", 29, o.Shape}, {"Align", 33, o.Align},
        {"Color2", 37, int32_t(o.Color2)}, {"FillMode", 41, o.FillMode}, {"ShadowDX", 47, o.ShadowDX},
        {"ShadowDY", 51, o.ShadowDY}, {"LineWidth", 57, o.LineWidth}, {"Rotation", 61, o.Rotation},
        // Data is 3 bytes and its 0 byte; FontName "Arial" 5 bytes and its 0 byte.
        {"FontColor", 69, int32_t(o.FontColor)}, {"FontHeight", 73, o.FontHeight},
        {"FontSize", 84, o.FontSize},
    };
    for (const Field &f : ints) EXPECT_EQ(I32At(b, rec + f.offset), f.value) << f.name;
    for (qsizetype flag : {20, 45, 46, 55, 56}) EXPECT_EQ(b.at(rec + flag), '\x01') << flag;
    EXPECT_EQ(b.mid(rec + 65, 4), QByteArray("\xE4\r\n\0", 4));
    EXPECT_EQ(b.mid(rec + 77, 6), QByteArray("Arial\0", 6));
    EXPECT_EQ(uchar(b.at(rec + 83)), o.FontPitch);
    EXPECT_EQ(uchar(b.at(rec + 88)), o.FontStyle);
    EXPECT_EQ(I32At(b, rec + 89), 10001);
    EXPECT_EQ(b.size(), rec + 93);
}

TEST(CardFileRoundTrip, EveryFieldOfEveryKindSurvives)
{
    CardDocument doc;
    doc.EttType = UnusualFormat();
    doc.CardW = 201968;
    doc.CardH = 128149;
    doc.Face().BkMode = 3;
    doc.Face().BkFile = QStringLiteral("C:\\Bilder\\Hintergrund Ä☃.jpg");
    doc.Zoom = 2.25;
    doc.ScreenDiv = 138.66666666666666;
    struct Case {
        int slot;
        int32_t kind;
    };
    // Kinds outside 1..3 are stored like any other object.
    const Case cases[] = {{1, KindFigure}, {2, KindText}, {5, KindImage}, {9999, 7}, {10000, KindText}};
    for (int i = 0; i < int(std::size(cases)); ++i) FillEveryField(doc.Obj(cases[i].slot), cases[i].kind, i);
    Tobs &extreme = doc.Obj(10000);
    extreme.x1 = std::numeric_limits<int32_t>::min();
    extreme.y1 = std::numeric_limits<int32_t>::max();
    extreme.Color = 0xFFFFFFFFu;
    extreme.FontPitch = 255;
    extreme.FontStyle = 255;
    extreme.Data.clear();
    extreme.FontName.clear();

    CardDocument loaded;
    Load(EncodeCard(doc), loaded);
    EXPECT_EQ(loaded.EttType, doc.EttType);
    EXPECT_EQ(loaded.CardW, doc.CardW);
    EXPECT_EQ(loaded.CardH, doc.CardH);
    EXPECT_EQ(loaded.Face().BkMode, doc.Face().BkMode);
    EXPECT_EQ(loaded.Face().BkFile, doc.Face().BkFile);
    EXPECT_EQ(loaded.Zoom, doc.Zoom);
    EXPECT_EQ(loaded.ScreenDiv, doc.ScreenDiv);
    for (const Case &c : cases) EXPECT_EQ(DescribeSlot(loaded, c.slot), DescribeSlot(doc, c.slot));
    int used = 0;
    for (int slot = 1; slot <= kMaxObjects; ++slot) used += loaded.Obj(slot).Kind != KindFree ? 1 : 0;
    EXPECT_EQ(used, int(std::size(cases)));
}

TEST(CardFileRoundTrip, ObjectsKeepTheirSlotsAcrossGaps)
{
    CardDocument doc;
    FillEveryField(doc.Obj(3), KindFigure, 1);
    FillEveryField(doc.Obj(10000), KindText, 2);
    const QByteArray bytes = EncodeCard(doc);
    CardFileContent content;
    ASSERT_EQ(DecodeCard(bytes, content), CardReadStatus::Ok);
    ASSERT_EQ(content.Objects.size(), 2u);
    EXPECT_EQ(content.Objects[0].Slot, 3);
    EXPECT_EQ(content.Objects[1].Slot, 10000);

    CardDocument loaded;
    FillEveryField(loaded.Obj(4), KindImage, 3); // whatever was open before is gone
    loaded.CurFileName = QStringLiteral("/tmp/alt.vis");
    ApplyCard(loaded, content);
    EXPECT_EQ(DescribeSlot(loaded, 3), DescribeSlot(doc, 3));
    EXPECT_EQ(DescribeSlot(loaded, 10000), DescribeSlot(doc, 10000));
    EXPECT_EQ(loaded.Obj(4).Kind, KindFree);
    EXPECT_EQ(loaded.FreeSlot(), 1);
    EXPECT_TRUE(loaded.CurFileName.isEmpty());
}

TEST(CardFileRoundTrip, NulCharactersCannotEndAStringEarly)
{
    CardDocument doc;
    Tobs &o = doc.Obj(1);
    FillEveryField(o, KindText, 0);
    o.Data = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
    CardDocument loaded;
    Load(EncodeCard(doc), loaded);
    EXPECT_EQ(loaded.Obj(1).Data, QStringLiteral("ab"));
    EXPECT_EQ(loaded.Obj(1).FontName, o.FontName);
}

TEST(CardFileObjectList, AnySlotAboveTenThousandEndsIt)
{
    CardDocument doc;
    FillEveryField(doc.Obj(7), KindFigure, 0);
    const QByteArray written = EncodeCard(doc);
    const QByteArray body = written.left(written.size() - 4);
    for (int32_t end : {10001, 10002, 65536, std::numeric_limits<int32_t>::max()}) {
        // Whatever follows the end is not read.
        CardFileContent content;
        ASSERT_EQ(DecodeCard(body + Le32(end) + Le32(3) + QByteArray(5, '\x7F'), content), CardReadStatus::Ok) << end;
        ASSERT_EQ(content.Objects.size(), 1u) << end;
        EXPECT_EQ(content.Objects[0].Slot, 7);
    }
}

TEST(CardFileRefused, WrongIdentificationIsNotACardFile)
{
    CardDocument doc;
    const QByteArray good = EncodeCard(doc);
    QByteArray otherVersion = good;
    otherVersion[34] = '1';
    QByteArray lowerCase = good;
    lowerCase[0] = 'k';
    for (const QByteArray &bytes : {QByteArray(), good.left(34), otherVersion, lowerCase, good.mid(1)})
        EXPECT_EQ(Decode(bytes), CardReadStatus::NotACardFile) << bytes.size();
}

TEST(CardFileRefused, EveryCutShortFileIsDamaged)
{
    CardDocument doc;
    doc.Face().BkMode = 0;
    doc.Face().BkFile = QStringLiteral("bk.bmp");
    FillEveryField(doc.Obj(2), KindText, 0);
    FillEveryField(doc.Obj(8), KindImage, 1);
    const QByteArray bytes = EncodeCard(doc);
    for (qsizetype n = 35; n < bytes.size(); ++n) ASSERT_EQ(Decode(bytes.left(n)), CardReadStatus::Damaged) << n;
    EXPECT_EQ(Decode(bytes), CardReadStatus::Ok);
}

QByteArray Header(double zoom = 1.0, double screenDiv = 208, int32_t cardW = 212598, const QByteArray &bkFile = "")
{
    return QByteArray(kCardFileId, kCardFileIdBytes) + EncodeEttType(TEttType()) + Le32(cardW) + Le32(129921) + Le32(-1)
        + bkFile + QByteArray(1, '\0') + Le64(zoom) + Le64(screenDiv);
}

TEST(CardFileRefused, BrokenContentIsDamaged)
{
    CardDocument doc;
    FillEveryField(doc.Obj(1), KindText, 0);
    const QByteArray withObject = EncodeCard(doc);
    const QByteArray objectRecord = withObject.mid(176, withObject.size() - 180);
    TEttType endlessWidth;
    endlessWidth.Br = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char *what;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"background name without its 0 byte",
         QByteArray(kCardFileId, kCardFileIdBytes) + EncodeEttType(TEttType()) + Le32(1) + Le32(1) + Le32(0) + "bk.bmp"},
        {"font name without its 0 byte", withObject.left(withObject.size() - 11)},
        {"slot 0", Header() + Le32(0) + objectRecord.mid(4) + Le32(10001)},
        {"slot -1 after a good object", Header() + objectRecord + Le32(-1) + objectRecord.mid(4) + Le32(10001)},
        {"most negative slot", Header() + Le32(std::numeric_limits<int32_t>::min()) + Le32(10001)},
        {"no end mark", Header() + objectRecord},
        {"zoom 0", Header(0.0) + Le32(10001)},
        {"negative zoom", Header(-1.0) + Le32(10001)},
        {"zoom NaN", Header(nan) + Le32(10001)},
        {"zoom infinite", Header(inf) + Le32(10001)},
        {"divisor 0", Header(1.0, 0.0) + Le32(10001)},
        {"negative divisor", Header(1.0, -208) + Le32(10001)},
        {"divisor NaN", Header(1.0, nan) + Le32(10001)},
        {"divisor infinite", Header(1.0, -inf) + Le32(10001)},
        {"negative pasteboard", Header(1.0, 208, -5) + Le32(10001)},
        {"editing area larger than any window", Header(1e6, 208) + Le32(10001)},
        {"divisor so small the area overflows", Header(1.0, 1e-9) + Le32(10001)},
        {"infinite card width",
         QByteArray(kCardFileId, kCardFileIdBytes) + EncodeEttType(endlessWidth) + Header().mid(147) + Le32(10001)},
    };
    for (const Case &c : cases) EXPECT_EQ(Decode(c.bytes), CardReadStatus::Damaged) << c.what;
    EXPECT_EQ(Decode(Header() + objectRecord + Le32(10001)), CardReadStatus::Ok);
    // Each slot at most once in what the program writes: 10000 records, never more.
    EXPECT_EQ(Decode(Header() + objectRecord.repeated(10000) + Le32(10001)), CardReadStatus::Ok);
    EXPECT_EQ(Decode(Header() + objectRecord.repeated(10001) + Le32(10001)), CardReadStatus::Damaged);
}

TEST(CardFileRefused, ARefusedFileLeavesTheContentAlone)
{
    CardFileContent content;
    content.BkFile = QStringLiteral("vorher.bmp");
    content.Objects.resize(1);
    ASSERT_EQ(DecodeCard(Header(0.0) + Le32(10001), content), CardReadStatus::Damaged);
    EXPECT_EQ(content.BkFile, QStringLiteral("vorher.bmp"));
    EXPECT_EQ(content.Objects.size(), 1u);
}

} // namespace
