// "eMail Export": the card as a picture at 96 pixels per inch, whatever the zoom, in the
// format of the chosen file type.
#include "ScriptedModal.h"

#include "document/core/CardDocument.h"
#include "document/core/Mapping.h"
#include "print/core/CardImage.h"
#include "print/ui/CardExport.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray Head(const QString &file, int n)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.read(n) : QByteArray();
}

class CardExport : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString File(const char *name) const { return dir.path() + QLatin1Char('/') + QLatin1String(name); }
    // Answers the save dialog with name and the filter index.
    void SaveAs(const QString &name, int filterIndex)
    {
        modal.saveFile([=](FileRequest &r) {
            EXPECT_EQ(r.caption, QStringLiteral("Visitenkarte für eMail-Anhang speichern"));
            EXPECT_TRUE(r.filter.contains(QStringLiteral("*.jpg")));
            r.filterIndex = filterIndex;
            return name;
        });
    }
    QTemporaryDir dir;
    ScriptedModal modal;
    CardDocument doc;
};

TEST_F(CardExport, TheImageHasTheCardsSizeAt96DpiWhateverTheZoom)
{
    struct Case {
        double br, ho;
        QSize pixels;
    };
    for (const Case &c : {Case{90, 55, {340, 207}}, Case{85, 54, {321, 204}}})
        for (double zoom : {1.0, 3.0}) {
            doc.EttType.Br = c.br;
            doc.EttType.Ho = c.ho;
            doc.Zoom = zoom;
            EXPECT_EQ(CardImageSize(doc, 96), c.pixels);
            EXPECT_EQ(RenderCardImage(doc, 96).size(), c.pixels);
        }
}

TEST_F(CardExport, ABareNameGetsTheExtensionOfTheTypeAndAnotherKeepsItsOwn)
{
    Tobs &figure = doc.Obj(1);
    figure.Kind = KindFigure;
    figure.Shape = ShapeRectangle;
    figure.Color = 0x0000FF;
    figure.x1 = doc.CardW / 3;
    figure.y1 = doc.CardH / 3;
    figure.x2 = doc.CardW / 6;
    figure.y2 = doc.CardH / 3;
    SaveAs(File("karte"), 6);
    EMailBtnClick(nullptr, doc, nullptr, RenderContext());
    EXPECT_EQ(Head(File("karte.jpg"), 2), QByteArray("\xFF\xD8", 2)); // JPEG, format code 8
    const QImage written(File("karte.jpg"));
    ASSERT_EQ(written.size(), QSize(340, 207));
    EXPECT_GT(qRed(written.pixel(20, 100)), 200); // the figure's red half
    EXPECT_GT(qBlue(written.pixel(300, 100)), 200);
    SaveAs(File("karte.png"), 6);
    EMailBtnClick(nullptr, doc, nullptr, RenderContext());
    EXPECT_EQ(Head(File("karte.png"), 2), QByteArray("\xFF\xD8", 2)); // still JPEG
}

TEST_F(CardExport, CancelWritesNothingAndAnExistingFileIsReplacedOnlyAfterYes)
{
    modal.saveFile([](FileRequest &) { return QString(); });
    EMailBtnClick(nullptr, doc, nullptr, RenderContext());
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    QFile old(File("alt.bmp"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("alt");
    old.close();
    SaveAs(File("alt.bmp"), 1);
    modal.message(QStringLiteral("Die Datei existiert schon, soll Sie überschrieben werden?"),
                  QStringLiteral("Vorhandene Datei Überschreiben?"), QMessageBox::Question,
                  QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    SaveAs(File("neu"), 1); // still in the dialog after "Nein": another name, extension added
    EMailBtnClick(nullptr, doc, nullptr, RenderContext());
    EXPECT_EQ(Head(File("alt.bmp"), 3), QByteArray("alt"));
    EXPECT_EQ(Head(File("neu.bmp"), 2), QByteArray("BM"));
    SaveAs(File("alt.bmp"), 1);
    modal.message(QStringLiteral("Die Datei existiert schon, soll Sie überschrieben werden?"),
                  QStringLiteral("Vorhandene Datei Überschreiben?"), QMessageBox::Question,
                  QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    EMailBtnClick(nullptr, doc, nullptr, RenderContext());
    EXPECT_EQ(Head(File("alt.bmp"), 2), QByteArray("BM"));
}

TEST_F(CardExport, AFailedSaveSaysSo)
{
    SaveAs(File("fehlt/karte.bmp"), 1);
    modal.message(QStringLiteral("Fehler: Datei konnte nicht gespeichert werden!"), QStringLiteral("Kartensetzer"),
                  QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok);
    EMailBtnClick(nullptr, doc, nullptr, RenderContext());
}

} // namespace
