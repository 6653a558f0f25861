// kartensetzer-batch as a user runs it: dump of the program's three files, render of a card in
// every image format, placeholders from an address, and wrong input.
#include "BatchTool.h"

#include "address/core/AddressFile.h"
#include "address/ui/AddressTab.h"
#include "document/core/Mapping.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A blue rectangle over the left half of the card, reaching far beyond its top, left and bottom.
void HalfBlueCard(CardDocument &card)
{
    Tobs &o = card.Obj(1);
    o.Kind = KindFigure;
    o.Shape = ShapeRectangle;
    o.FillMode = 0;
    o.Color = 0xFF0000; // blue
    o.x1 = 0;
    o.y1 = 0;
    o.x2 = card.CardW / 3 + card.CardW / 6;
    o.y2 = card.CardH;
}

// "[Vorname]" in large letters at the card's top-left corner.
void FirstNameCard(CardDocument &card)
{
    Tobs &o = card.Obj(1);
    o.Kind = KindText;
    o.x1 = o.x2 = card.CardW / 3;
    o.y1 = o.y2 = card.CardH / 3;
    o.Data = QStringLiteral("[Vorname]");
    o.FontName = QStringLiteral("Arial");
    o.FontSize = 40;
}

TEST_F(BatchTool, DumpOfACardShowsEveryField)
{
    const QString file = WriteCard(QStringLiteral("karte.vis"), [](CardDocument &card) {
        card.EttType = UnusualFormat();
        card.CardW = 201968;
        card.CardH = 128149;
        card.Face().BkMode = 2;
        card.Face().BkFile = QStringLiteral("C:\\Bilder\\Hintergrund ☃.jpg");
        card.Zoom = 1.5;
        card.ScreenDiv = 138.66666666666666;
        FillEveryField(card.Obj(3), KindFigure, 0);
        FillEveryField(card.Obj(77), KindText, 1);
        FillEveryField(card.Obj(10000), KindImage, 2);
    });
    const Result r = Run({QStringLiteral("dump"), file});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonObject json = Json(r);
    EXPECT_EQ(json[QStringLiteral("Dateiart")].toString(), QStringLiteral("Visitenkarte"));
    const TEttType t = UnusualFormat();
    const QJsonObject ett = json[QStringLiteral("EttType")].toObject();
    const std::pair<const char *, QJsonValue> format[] = {
        {"RL", t.RL}, {"RO", t.RO}, {"AH", t.AH}, {"AV", t.AV}, {"Br", t.Br},
        {"Ho", t.Ho}, {"AnzH", t.AnzH}, {"AnzV", t.AnzV}, {"Name", t.Name}};
    for (const auto &[key, value] : format) EXPECT_EQ(ett[QLatin1String(key)], value) << key;
    EXPECT_EQ(json[QStringLiteral("CardW")].toInt(), 201968);
    EXPECT_EQ(json[QStringLiteral("CardH")].toInt(), 128149);
    EXPECT_EQ(json[QStringLiteral("BkMode")].toInt(), 2);
    EXPECT_EQ(json[QStringLiteral("BkFile")].toString(), QStringLiteral("C:\\Bilder\\Hintergrund ☃.jpg"));
    EXPECT_EQ(json[QStringLiteral("Zoom")].toDouble(), 1.5);
    EXPECT_EQ(json[QStringLiteral("ScreenDiv")].toDouble(), 138.66666666666666);

    const QJsonArray objects = json[QStringLiteral("obs")].toArray();
    ASSERT_EQ(objects.size(), 3);
    CardDocument expected;
    const int slotOf[] = {3, 77, 10000};
    const int32_t kinds[] = {KindFigure, KindText, KindImage};
    for (int i = 0; i < 3; ++i) {
        Tobs &o = expected.Obj(slotOf[i]);
        FillEveryField(o, kinds[i], i);
        const QJsonObject got = objects[i].toObject();
        const std::pair<const char *, QJsonValue> fields[] = {
            {"Slot", slotOf[i]}, {"x1", o.x1}, {"y1", o.y1}, {"x2", o.x2}, {"y2", o.y2},
            {"KeepAspect", o.KeepAspect}, {"Kind", o.Kind}, {"Color", qint64(o.Color)}, {"Shape", o.Shape},
            {"Align", o.Align}, {"Color2", qint64(o.Color2)}, {"FillMode", o.FillMode}, {"Shadow", o.Shadow},
            {"Outline", o.Outline}, {"ShadowDX", o.ShadowDX}, {"ShadowDY", o.ShadowDY},
            {"Transparent", o.Transparent}, {"AutoTransp", o.AutoTransp}, {"LineWidth", o.LineWidth},
            {"Rotation", o.Rotation}, {"Data", o.Data}, {"FontColor", qint64(o.FontColor)},
            {"FontHeight", o.FontHeight}, {"FontName", o.FontName}, {"FontPitch", int(o.FontPitch)},
            {"FontSize", o.FontSize}, {"FontStyle", int(o.FontStyle)}};
        for (const auto &[key, value] : fields) EXPECT_EQ(got[QLatin1String(key)], value) << slotOf[i] << " " << key;
        EXPECT_EQ(got.size(), int(std::size(fields)));
    }
}

TEST_F(BatchTool, DumpOfTheCatalogueAndTheAddressDatabase)
{
    TEttType second = UnusualFormat();
    ASSERT_TRUE(SaveEttCatalogue(Path(QStringLiteral("Derizev.dat")), {TEttType(), second}));
    const Result catalogue = Run({QStringLiteral("dump"), Path(QStringLiteral("Derizev.dat"))});
    ASSERT_EQ(catalogue.exitCode, 0) << catalogue.err.toStdString();
    QJsonObject json = Json(catalogue);
    EXPECT_EQ(json[QStringLiteral("Dateiart")].toString(), QStringLiteral("Kartentypkatalog"));
    EXPECT_EQ(json[QStringLiteral("Anzahl")].toInt(), 2);
    const QJsonArray types = json[QStringLiteral("EttTypes")].toArray();
    ASSERT_EQ(types.size(), 2);
    EXPECT_EQ(types[1][QStringLiteral("Name")].toString(), second.Name);
    EXPECT_EQ(types[1][QStringLiteral("AV")].toDouble(), second.AV);
    EXPECT_EQ(types[0][QStringLiteral("AnzV")].toInt(), 5);

    AddressDatabase db;
    db.Adrs.resize(2);
    db.Adrs[1][1] = QStringLiteral("Jürgen"); // Vorname
    db.Adrs[1][kLogoField] = QStringLiteral("logo.bmp");
    db.Labels[1] = QStringLiteral("Vorname:");
    db.StdAdr = 1;
    ASSERT_TRUE(SaveAddressFile(Path(QStringLiteral("AdrDB.dat")), db));
    const Result addresses = Run({QStringLiteral("dump"), Path(QStringLiteral("AdrDB.dat"))});
    ASSERT_EQ(addresses.exitCode, 0) << addresses.err.toStdString();
    json = Json(addresses);
    EXPECT_EQ(json[QStringLiteral("Dateiart")].toString(), QStringLiteral("Adressdatenbank"));
    EXPECT_EQ(json[QStringLiteral("StdAdr")].toInt(), 1);
    const QJsonArray adrs = json[QStringLiteral("Adrs")].toArray();
    ASSERT_EQ(adrs.size(), 2);
    EXPECT_EQ(adrs[1][AdrFieldNames[1]].toString(), QStringLiteral("Jürgen"));
    EXPECT_EQ(adrs[1][QStringLiteral("Logo")].toString(), QStringLiteral("logo.bmp"));
    EXPECT_EQ(adrs[0].toObject().size(), 31); // the index, 29 fields and the logo
    EXPECT_EQ(json[QStringLiteral("Labels")][AdrFieldNames[1]].toString(), QStringLiteral("Vorname:"));
}

TEST_F(BatchTool, RenderDrawsTheCardAloneAtItsSize)
{
    const QString card = WriteCard(QStringLiteral("karte.vis"), HalfBlueCard);
    const QImage image = Render(card);
    ASSERT_EQ(image.size(), QSize(340, 207)); // 90 x 55 mm at 96 dpi
    const QRgb blue = qRgb(0, 0, 255);
    const QRgb white = qRgb(255, 255, 255);
    // Clipped at the card's edges: the rectangle fills the card's left half to the border.
    for (QPoint p : {QPoint(0, 0), QPoint(0, 206), QPoint(160, 0), QPoint(160, 206)})
        EXPECT_EQ(image.pixel(p), blue) << p.x() << "," << p.y();
    for (QPoint p : {QPoint(180, 0), QPoint(339, 0), QPoint(339, 206)})
        EXPECT_EQ(image.pixel(p), white) << p.x() << "," << p.y();

    const QString out = Path(QStringLiteral("fein.png"));
    const Result r = Run({QStringLiteral("render"), card, QStringLiteral("-o"), out, QStringLiteral("--dpi"),
                          QStringLiteral("300")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(QImage(out).size(), QSize(1062, 649)); // Trunc(70866 * 0.015) x Trunc(43307 * 0.015)
}

TEST_F(BatchTool, RenderWritesTheFormatTheExtensionNames)
{
    const QString card = WriteCard(QStringLiteral("karte.vis"), HalfBlueCard);
    struct Case {
        const char *suffix;
        QByteArray magic;
    };
    const Case cases[] = {
        {"bmp", "BM"}, {"dib", ""}, {"gif", "GIF8"}, {"iff", "FORM"}, {"jif", "\xFF\xD8"}, {"jpg", "\xFF\xD8"},
        {"JPEG", "\xFF\xD8"}, {"lbm", "FORM"}, {"pcx", "\x0A"}, {"rle", "BM"}, {"tga", ""}, {"tif", ""},
        {"tiff", ""}, {"png", "\x89PNG"},
    };
    for (const Case &c : cases) {
        const QString out = Path(QStringLiteral("karte.") + QLatin1String(c.suffix));
        const Result r = Run({QStringLiteral("render"), card, QStringLiteral("-o"), out});
        ASSERT_EQ(r.exitCode, 0) << c.suffix << ": " << r.err.toStdString();
        EXPECT_TRUE(ReadBytes(out).startsWith(c.magic)) << c.suffix;
        DibRecord dib{};
        const QByteArray name = out.toUtf8();
        ASSERT_EQ(OpenDib(&dib, name.constData(), 0, nullptr), 1) << c.suffix;
        const auto *h = static_cast<const PictoraInfoHeader *>(dib.Info);
        EXPECT_EQ(h->biWidth, 340) << c.suffix;
        EXPECT_EQ(std::abs(h->biHeight), 207) << c.suffix;
        deldib(&dib);
    }
    EXPECT_TRUE(ReadBytes(Path(QStringLiteral("karte.tif"))).startsWith("II*")
                || ReadBytes(Path(QStringLiteral("karte.tif"))).startsWith("MM"));
}

TEST_F(BatchTool, PlaceholdersComeFromTheChosenOrTheStandardAddress)
{
    const QString card = WriteCard(QStringLiteral("karte.vis"), FirstNameCard);
    AddressDatabase db;
    db.Adrs.resize(2);
    db.Adrs[0][1] = QStringLiteral("WWWWWW");
    db.Adrs[1][1] = QStringLiteral("ii");
    db.StdAdr = 1;
    const QString adr = Path(QStringLiteral("AdrDB.dat"));
    ASSERT_TRUE(SaveAddressFile(adr, db));
    const QStringList withDb{QStringLiteral("--adressen"), adr};
    const QImage typed = Render(card);
    const QImage first = Render(card, withDb + QStringList{QStringLiteral("--adresse"), QStringLiteral("0")});
    const QImage second = Render(card, withDb + QStringList{QStringLiteral("--adresse"), QStringLiteral("1")});
    const QImage standard = Render(card, withDb);
    ASSERT_FALSE(typed.isNull());
    EXPECT_EQ(standard, second);
    EXPECT_NE(first, second);
    EXPECT_NE(typed, second);
    EXPECT_NE(typed, first);
}

TEST_F(BatchTool, StandardAddressIsReadAsTheProgramReadsIt)
{
    const QString card = WriteCard(QStringLiteral("karte.vis"), FirstNameCard);
    const QString adr = Path(QStringLiteral("AdrDB.dat"));
    const QStringList withDb{QStringLiteral("--adressen"), adr};
    AddressDatabase db;
    db.Adrs.resize(2);
    db.Adrs[0][1] = QStringLiteral("WWWWWW");
    db.Adrs[1][1] = QStringLiteral("ii");
    ASSERT_TRUE(SaveAddressFile(adr, db));
    const QImage byNumber[] = {Render(card, withDb + QStringList{QStringLiteral("--adresse"), QStringLiteral("0")}),
                               Render(card, withDb + QStringList{QStringLiteral("--adresse"), QStringLiteral("1")})};
    ASSERT_NE(byNumber[0], byNumber[1]);

    // Whatever StdAdr says, the tool fills the address the program starts with, without a word.
    for (int32_t stdAdr : {1, 2, 1000, -3}) {
        SCOPED_TRACE(stdAdr);
        db.StdAdr = stdAdr;
        ASSERT_TRUE(SaveAddressFile(adr, db));
        AddressTab program(dir.path());
        program.ChangeAktName();
        ASSERT_TRUE(program.CurrentAddress() == 0 || program.CurrentAddress() == 1);
        const QString out = Path(QStringLiteral("standard.png"));
        const Result r = Run(QStringList{QStringLiteral("render"), card, QStringLiteral("-o"), out} + withDb);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
        EXPECT_EQ(QImage(out), byNumber[program.CurrentAddress()]);
    }

    // No address at all: the placeholders stay, and the tool says why.
    ASSERT_TRUE(SaveAddressFile(adr, AddressDatabase()));
    const Result r = Run(QStringList{QStringLiteral("render"), card, QStringLiteral("-o"), Path(QStringLiteral("leer.png"))} + withDb);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, QStringLiteral("Warnung: Die Adressdatei enthält keine Adresse; Platzhalter bleiben stehen.\n"));
    EXPECT_EQ(QImage(Path(QStringLiteral("leer.png"))), Render(card));
}

TEST_F(BatchTool, DumpOfAnAddressDatabaseWithStrayBytesAfterIt)
{
    AddressDatabase db;
    db.Adrs.resize(1);
    db.Adrs[0][1] = QStringLiteral("Jürgen");
    const QString adr = Path(QStringLiteral("AdrDB.dat"));
    ASSERT_TRUE(WriteBytes(adr, AddressBytes(db) + "\r\n"));
    const Result r = Run({QStringLiteral("dump"), adr});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(Json(r)[QStringLiteral("Adrs")][0][AdrFieldNames[1]].toString(), QStringLiteral("Jürgen"));
    EXPECT_EQ(r.err, QStringLiteral("Warnung: Nach der Adressdatenbank folgen 2 weitere Bytes; sie gehören nicht dazu.\n"));
}

TEST_F(BatchTool, MissingPicturesAreWarningsAndTheCardIsStillDrawn)
{
    const QString card = WriteCard(QStringLiteral("karte.vis"), [](CardDocument &c) {
        HalfBlueCard(c);
        Tobs &o = c.Obj(2);
        o.Kind = KindImage;
        o.Data = QStringLiteral("C:\\weg\\logo.bmp");
    });
    const QString out = Path(QStringLiteral("bild.png"));
    const Result r = Run({QStringLiteral("render"), card, QStringLiteral("-o"), out});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Konnte Bild (C:\\weg\\logo.bmp) nicht Laden."))) << r.err.toStdString();
    EXPECT_EQ(QImage(out).size(), QSize(340, 207));
}

TEST_F(BatchTool, HelpExplainsTheCommands)
{
    const Result r = Run({QStringLiteral("--help")});
    EXPECT_EQ(r.exitCode, 0);
    const QString text = QString::fromUtf8(r.out);
    for (const char *word : {"render", "dump", "--dpi", "--adressen", "--adresse"})
        EXPECT_TRUE(text.contains(QLatin1String(word))) << word;
}

TEST_F(BatchTool, WrongInputGivesAMessageAndAnExitStatus)
{
    const QString card = WriteCard(QStringLiteral("karte.vis"), HalfBlueCard);
    QByteArray cut = ReadBytes(card);
    cut.chop(10);
    ASSERT_TRUE(WriteBytes(Path(QStringLiteral("kaputt.vis")), cut));
    ASSERT_TRUE(WriteBytes(Path(QStringLiteral("fremd.vis")), "Das ist keine Karte."));
    AddressDatabase db;
    db.Adrs.resize(1);
    ASSERT_TRUE(SaveAddressFile(Path(QStringLiteral("AdrDB.dat")), db));
    const QString png = Path(QStringLiteral("bild.png"));
    const QString adr = Path(QStringLiteral("AdrDB.dat"));
    const QString render = QStringLiteral("render");
    const QString o = QStringLiteral("-o");
    struct Case {
        QStringList args;
        int exitCode;
    };
    const Case cases[] = {
        {{}, 2},
        {{QStringLiteral("malen")}, 2},
        {{render, card}, 2},
        {{render, o, png}, 2},
        {{render, card, o, Path(QStringLiteral("bild.xyz"))}, 2},
        {{render, card, o, png, QStringLiteral("--dpi"), QStringLiteral("0")}, 2},
        {{render, card, o, png, QStringLiteral("--dpi"), QStringLiteral("viel")}, 2},
        {{render, card, o, png, QStringLiteral("--dpi")}, 2},
        {{render, card, o, png, QStringLiteral("--adresse"), QStringLiteral("0")}, 2},
        {{render, card, o, png, QStringLiteral("--farbe")}, 2},
        {{render, Path(QStringLiteral("fehlt.vis")), o, png}, 1},
        {{render, Path(QStringLiteral("kaputt.vis")), o, png}, 1},
        {{render, Path(QStringLiteral("fremd.vis")), o, png}, 1},
        {{render, card, o, png, QStringLiteral("--adressen"), adr, QStringLiteral("--adresse"), QStringLiteral("1")}, 1},
        {{render, card, o, png, QStringLiteral("--adressen"), Path(QStringLiteral("keine.dat"))}, 1},
        {{render, card, o, Path(QStringLiteral("fehlt/bild.png"))}, 1},
        {{QStringLiteral("dump")}, 2},
        {{QStringLiteral("dump"), card, card}, 2},
        {{QStringLiteral("dump"), Path(QStringLiteral("kaputt.vis"))}, 1},
        {{QStringLiteral("dump"), Path(QStringLiteral("fremd.vis"))}, 1},
        {{QStringLiteral("dump"), dir.path()}, 1},
    };
    for (const Case &c : cases) {
        const std::string what = c.args.join(QLatin1Char(' ')).toStdString();
        const Result r = Run(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << what;
        EXPECT_FALSE(r.err.trimmed().isEmpty()) << what;
        EXPECT_TRUE(r.out.isEmpty()) << what;
        EXPECT_FALSE(QFileInfo::exists(png)) << what;
    }
}

TEST_F(BatchTool, ThumbnailsTakeTheLongestSideAndPngForAnUnknownName)
{
    const QString card = WriteCard(QStringLiteral("karte.vis"), [](CardDocument &doc) {
        doc.EttType.Br = 90;
        doc.EttType.Ho = 55;
        doc.ComputeCardSize();
    });
    const QString out = Path(QStringLiteral("vorschau"));
    const Result r = Run({QStringLiteral("render"), card, QStringLiteral("-o"), out, QStringLiteral("--groesse"),
                          QStringLiteral("128")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QFile written(out);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.read(4), QByteArray("\x89PNG", 4));
    const QImage thumbnail(out, "PNG");
    EXPECT_EQ(thumbnail.width(), 128);
    EXPECT_NEAR(thumbnail.height(), 128 * 55 / 90, 1);
    // Without --groesse an unknown name is still refused.
    EXPECT_NE(Run({QStringLiteral("render"), card, QStringLiteral("-o"), out}).exitCode, 0);
    EXPECT_NE(Run({QStringLiteral("render"), card, QStringLiteral("-o"), out, QStringLiteral("--groesse"),
                   QStringLiteral("0")}).exitCode, 0);
}

} // namespace
