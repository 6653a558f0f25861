// Pictures named in a card file: where they are looked for, the stored names, the message for
// a missing picture, and turning loaded pictures by their Rotation.
#include "CardFileTestUtil.h"

#include <QDir>
#include <QPoint>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Returns the pixel size of a loaded picture, or an empty QSize when either the pixels or the
// header are missing; the sign of biHeight is dropped, so a header with a negative height still
// gives a positive height.
QSize SizeOf(const DibRecord &dib)
{
    if (!dib.Bits || !dib.Info) return QSize();
    const auto *h = static_cast<const PictoraInfoHeader *>(dib.Info);
    return QSize(h->biWidth, h->biHeight < 0 ? -h->biHeight : h->biHeight);
}

// A distinct colour per pixel, so that a turned picture shows where each pixel went.
uint32_t Pattern(int x, int y) { return uint32_t(0x102030 + x * 0x40 + y * 0x4000); }

// Each test gets its own temporary folder, with a "prog" folder standing for the program folder
// and a "karten" folder holding the card; the card file itself is only a path and is never
// written.
class CardPictures : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("prog")));
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("karten")));
    }
    QString Prog() const { return dir.path() + QStringLiteral("/prog/"); }
    QString CardFolder() const { return dir.path() + QStringLiteral("/karten/"); }
    QString CardFile() const { return CardFolder() + QStringLiteral("karte.vis"); }
    // Turns a slot into a picture object with the given stored name and Rotation and returns it,
    // so a test can set further fields; the slot's other fields keep what they had.
    Tobs &Image(int slot, const QString &name, int32_t rotation = 0)
    {
        Tobs &o = doc.Obj(slot);
        o.Kind = KindImage;
        o.Data = name;
        o.Rotation = rotation;
        return o;
    }

    QTemporaryDir dir;
    CardDocument doc;
};

// The picture lies only in the card folder, yet every stored form of its name (slashes,
// backslashes, both mixed, or none) finds it there by its last component, and each object keeps
// its name exactly as stored.
TEST_F(CardPictures, APictureMovedBesideTheCardIsFoundUnderItsStoredName)
{
    ASSERT_TRUE(WriteBmp24(CardFolder() + QStringLiteral("logo ä.bmp"), 4, 2, Pattern));
    const QString stored[] = {
        QStringLiteral("/woanders/bilder/logo ä.bmp"),
        QStringLiteral("C:\\Eigene Dateien\\Bilder\\logo ä.bmp"),
        QStringLiteral("D:/gemischt\\logo ä.bmp"),
        QStringLiteral("logo ä.bmp"), // a bare name not in the program folder
    };
    for (int i = 0; i < int(std::size(stored)); ++i) Image(i + 1, stored[i]);
    // An empty message list means every picture was found.
    EXPECT_EQ(LoadCardPictures(doc, CardFile(), Prog()), QStringList());
    for (int i = 0; i < int(std::size(stored)); ++i) {
        EXPECT_EQ(SizeOf(doc.Obj(i + 1).Dib()), QSize(4, 2)) << stored[i].toStdString();
        EXPECT_EQ(doc.Obj(i + 1).Data, stored[i]);
    }
    // A later save writes the stored names again.
    CardFileContent content;
    // Encoding and decoding the document shows the Windows-style name written back unchanged, not
    // the path where the picture was actually found.
    ASSERT_EQ(DecodeCard(EncodeCard(doc), content), CardReadStatus::Ok);
    EXPECT_EQ(content.Objects[1].Data, stored[1]);
}

// Two lookups that both come before the card folder: a bare name is looked for in the program
// folder (2 x 1) and a full path at its own place (5 x 1); the card folder's copy (3 x 1) is used
// by neither.
TEST_F(CardPictures, TheStoredNameComesBeforeTheCardFolder)
{
    ASSERT_TRUE(WriteBmp24(Prog() + QStringLiteral("logo.bmp"), 2, 1, Pattern));
    ASSERT_TRUE(WriteBmp24(CardFolder() + QStringLiteral("logo.bmp"), 3, 1, Pattern));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("eigen")));
    const QString ownFolder = dir.path() + QStringLiteral("/eigen/logo.bmp");
    ASSERT_TRUE(WriteBmp24(ownFolder, 5, 1, Pattern));
    Image(1, QStringLiteral("logo.bmp")); // bare: the program folder
    Image(2, ownFolder);
    EXPECT_EQ(LoadCardPictures(doc, CardFile(), Prog()), QStringList());
    EXPECT_EQ(SizeOf(doc.Obj(1).Dib()), QSize(2, 1));
    EXPECT_EQ(SizeOf(doc.Obj(2).Dib()), QSize(5, 1));
}

// One message per missing picture, background first, then objects in slot order (3, then 6); the
// empty name of slot 6 still gives a message with empty parentheses, and slot 4 is loaded although
// earlier pictures failed.
TEST_F(CardPictures, MissingPicturesAreReportedAndLoadingGoesOn)
{
    ASSERT_TRUE(WriteBmp24(CardFolder() + QStringLiteral("da.bmp"), 2, 2, Pattern));
    doc.Face().BkMode = 1;
    doc.Face().BkFile = QStringLiteral("C:\\Hintergrund\\fehlt.jpg");
    Image(3, QStringLiteral("/weg/fehlt auch.bmp"));
    Image(4, QStringLiteral("da.bmp"));
    Image(6, QString());
    const QStringList messages = LoadCardPictures(doc, CardFile(), Prog());
    EXPECT_EQ(messages, QStringList({QStringLiteral("Konnte Bild (C:\\Hintergrund\\fehlt.jpg) nicht Laden."),
                                     QStringLiteral("Konnte Bild (/weg/fehlt auch.bmp) nicht Laden."),
                                     QStringLiteral("Konnte Bild () nicht Laden.")}));
    EXPECT_EQ(doc.Face().BkDib.Bits, nullptr);
    EXPECT_EQ(doc.Obj(3).Dib().Bits, nullptr);
    EXPECT_EQ(doc.Obj(3).Kind, KindImage); // kept without pixels
    EXPECT_EQ(SizeOf(doc.Obj(4).Dib()), QSize(2, 2));
}

// With BkMode -1 the background is not loaded and nothing is reported, though the file lies in the
// card folder; with mode 3 the same document is loaded a second time, the background is found by
// its last name component, and BkFile keeps the stored path.
TEST_F(CardPictures, TheBackgroundFollowsTheSameRuleAndOnlyWithAMode)
{
    ASSERT_TRUE(WriteBmp24(CardFolder() + QStringLiteral("himmel.bmp"), 6, 3, Pattern));
    doc.Face().BkMode = -1;
    doc.Face().BkFile = QStringLiteral("C:\\x\\himmel.bmp");
    EXPECT_EQ(LoadCardPictures(doc, CardFile(), Prog()), QStringList());
    EXPECT_EQ(doc.Face().BkDib.Bits, nullptr);
    doc.Face().BkMode = 3;
    EXPECT_EQ(LoadCardPictures(doc, CardFile(), Prog()), QStringList());
    EXPECT_EQ(SizeOf(doc.Face().BkDib), QSize(6, 3));
    EXPECT_EQ(doc.Face().BkFile, QStringLiteral("C:\\x\\himmel.bmp"));
}

// A 2 x 3 picture is loaded into six slots, one per Rotation value, and only the size and the
// top-left pixel are checked; for Rotation 1 that pixel must equal Pattern(0, 2), which is
// 0x102030 + 0 + 2 * 0x4000 = 0x10A030.
TEST_F(CardPictures, LoadedPicturesAreTurnedByTheirRotation)
{
    ASSERT_TRUE(WriteBmp24(CardFolder() + QStringLiteral("p.bmp"), 2, 3, Pattern));
    struct Case {
        int32_t rotation;
        QSize size;
        QPoint sourceOfTopLeft;
    };
    const Case cases[] = {
        {0, {2, 3}, {0, 0}},
        {1, {3, 2}, {0, 2}}, // turned right: the former bottom-left pixel comes to the top left
        {2, {2, 3}, {1, 2}},
        {3, {3, 2}, {1, 0}}, // turned left: the former top-right pixel
        {4, {2, 3}, {0, 0}}, // other values leave the picture
        {-1, {2, 3}, {0, 0}},
    };
    for (int i = 0; i < int(std::size(cases)); ++i) Image(i + 1, QStringLiteral("p.bmp"), cases[i].rotation);
    ASSERT_EQ(LoadCardPictures(doc, CardFile(), Prog()), QStringList());
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const Case &c = cases[i];
        const DibRecord &dib = doc.Obj(i + 1).Dib();
        EXPECT_EQ(SizeOf(dib), c.size) << c.rotation;
        // Rotation 2 turns the picture half round, so its top-left pixel is the former
        // bottom-right one at (1, 2); the values 4 and -1 keep size and pixels as they were.
        EXPECT_EQ(getpixel(&dib, 0, 0), Pattern(c.sourceOfTopLeft.x(), c.sourceOfTopLeft.y())) << c.rotation;
    }
}

} // namespace
