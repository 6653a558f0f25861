// "eMail Export": the card as a picture at 96 pixels per inch, whatever the zoom, in the
// format of the chosen file type.
#include "ScriptedModal.h"

#include "document/core/CardDocument.h"
#include "document/core/Mapping.h"
#include "print/core/CardImage.h"
#include "print/ui/CardExport.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Returns up to n bytes from the start of the file, or an empty array when it cannot be opened, so
// a missing output fails the comparison instead of the test crashing.
QByteArray Head(const QString &file, int n)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.read(n) : QByteArray();
}

class CardExport : public ::testing::Test {
protected:
    // An ASSERT in SetUp stops the test before its body runs, so no export is attempted without a
    // usable temporary folder.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString File(const char *name) const { return dir.path() + QLatin1Char('/') + QLatin1String(name); }
    // Answers the save dialog with name and the filter index.
    void SaveAs(const QString &name, int filterIndex)
    {
        // Scripts the next save dialog: it checks the caption and that JPEG is among the offered
        // types, sets the chosen type and answers with the given path.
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
    // The expected sizes are width and height scaled by 96 / 25.4 with the fraction dropped: 90
    // gives 340.16 and so 340, and 55 gives 207.87 and so 207, so rounding to the nearest pixel
    // would fail the 55 case. Running each card at zoom 1 and 3 shows that the editor's zoom has
    // no effect.
    for (const Case &c : {Case{90, 55, {340, 207}}, Case{85, 54, {321, 204}}})
        for (double zoom : {1.0, 3.0}) {
            doc.EttType.Br = c.br;
            doc.EttType.Ho = c.ho;
            doc.Zoom = zoom;
            EXPECT_EQ(CardImageSize(doc, 96), c.pixels);
            // The rendered image must agree with the size that is only computed, so code that asks
            // for the size and code that draws cannot drift apart.
            EXPECT_EQ(RenderCardImage(doc, 96).size(), c.pixels);
        }
}

TEST_F(CardExport, ABareNameGetsTheExtensionOfTheTypeAndAnotherKeepsItsOwn)
{
    Tobs &figure = doc.Obj(1);
    figure.Kind = KindFigure;
    figure.Shape = ShapeRectangle;
    // Red sits in the low byte of Color, as the back-side test's check for qRgb(255, 0, 0) on the
    // same value shows, so the pixel checks below expect red at x 20 and blue at x 300.
    figure.Color = 0x0000FF;
    figure.x1 = doc.CardW / 3;
    figure.y1 = doc.CardH / 3;
    figure.x2 = doc.CardW / 6;
    figure.y2 = doc.CardH / 3;
    // Filter index 6 is the JPEG entry, so the bare name "karte" gains ".jpg".
    SaveAs(File("karte"), 6);
    EMailBtnClick(nullptr, doc, nullptr, RenderContext());
    EXPECT_EQ(Head(File("karte.jpg"), 2), QByteArray("\xFF\xD8", 2)); // JPEG, format code 8
    const QImage written(File("karte.jpg"));
    ASSERT_EQ(written.size(), QSize(340, 207));
    EXPECT_GT(qRed(written.pixel(20, 100)), 200); // the figure's red half
    EXPECT_GT(qBlue(written.pixel(300, 100)), 200);
    // The name already has an extension, so it is kept as given, yet the bytes still follow the
    // chosen type.
    SaveAs(File("karte.bmp"), 6);
    EMailBtnClick(nullptr, doc, nullptr, RenderContext());
    EXPECT_EQ(Head(File("karte.bmp"), 2), QByteArray("\xFF\xD8", 2)); // still JPEG
}

TEST_F(CardExport, CancelWritesNothingAndAnExistingFileIsReplacedOnlyAfterYes)
{
    // An empty name from the dialog counts as cancel, and the folder must stay empty.
    modal.saveFile([](FileRequest &) { return QString(); });
    EMailBtnClick(nullptr, doc, nullptr, RenderContext());
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    QFile old(File("alt.bmp"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("alt");
    old.close();
    // The scripted steps run in order: the save dialog, the overwrite question answered No, and
    // then the dialog again, which is given a bare name.
    SaveAs(File("alt.bmp"), 1);
    modal.message(QStringLiteral("Die Datei existiert schon, soll Sie überschrieben werden?"),
                  QStringLiteral("Vorhandene Datei Überschreiben?"), QMessageBox::Question,
                  QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    SaveAs(File("neu"), 1); // still in the dialog after "Nein": another name, extension added
    EMailBtnClick(nullptr, doc, nullptr, RenderContext());
    // After No, the old file keeps its bytes, and the second name gains ".bmp" from filter index
    // 1.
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
    // The folder "fehlt" is never created, so the write has to fail and the scripted error message
    // must appear.
    SaveAs(File("fehlt/karte.bmp"), 1);
    modal.message(QStringLiteral("Fehler: Datei konnte nicht gespeichert werden!"), QStringLiteral("Kartensetzer"),
                  QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok);
    EMailBtnClick(nullptr, doc, nullptr, RenderContext());
}

TEST_F(CardExport, ACardWithABackOffersItBesideTheFront)
{
    doc.Face(CardSide::Front).BkMode = -1;
    Tobs &mark = doc.Face(CardSide::Back).Obj(1);
    mark.Kind = KindFigure;
    mark.Shape = ShapeRectangle;
    mark.Color = 0x0000FF; // red
    mark.x1 = doc.CardW / 3;
    mark.y1 = doc.CardH / 3;
    mark.x2 = doc.CardW / 3;
    mark.y2 = doc.CardH / 3;
    // The back side is shown in the editor, but the checks below still expect the front in
    // karte.bmp.
    doc.ShowSide(CardSide::Back); // the export is of the front first, whatever the editor shows
    const QString question =
        QStringLiteral("Die Karte hat eine Rückseite. Soll sie ebenfalls exportiert werden (als „karte-Rueckseite.bmp“)?");
    auto ask = [&](QMessageBox::StandardButton answer) {
        modal.message(question, QStringLiteral("Kartensetzer"), QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
                      answer);
    };
    const int bmp = 1; // filter index of "*.bmp" in the export list
    SaveAs(File("karte.bmp"), bmp);
    // Declining the back question writes only the front.
    ask(QMessageBox::No);
    EMailBtnClick(nullptr, doc, nullptr, RenderContext());
    EXPECT_FALSE(QFile::exists(File("karte-Rueckseite.bmp")));

    SaveAs(File("karte.bmp"), bmp);
    // karte.bmp is left from the first export, so the overwrite question for the front comes
    // before the back question.
    modal.overwriteQuestion(QMessageBox::Yes); // the front of the first export
    ask(QMessageBox::Yes);
    EMailBtnClick(nullptr, doc, nullptr, RenderContext());
    const QImage front(File("karte.bmp"));
    const QImage back(File("karte-Rueckseite.bmp"));
    ASSERT_FALSE(front.isNull());
    ASSERT_EQ(back.size(), front.size());
    const QPoint middle(front.width() / 2, front.height() / 2);
    // The mark lies only on the back, so the front's middle pixel stays white and the back's is
    // red.
    EXPECT_EQ(front.pixel(middle), qRgb(255, 255, 255));
    EXPECT_EQ(back.pixel(middle), qRgb(255, 0, 0));

    // A back file of that name is replaced only after the overwrite question.
    SaveAs(File("karte.bmp"), bmp);
    modal.overwriteQuestion(QMessageBox::Yes);
    ask(QMessageBox::Yes);
    // The third scripted step is the overwrite question for the back file; it is answered No, and
    // the back file was cut to 5 bytes beforehand so that a replacement would show in its size.
    modal.overwriteQuestion(QMessageBox::No);
    QFile::resize(File("karte-Rueckseite.bmp"), 5);
    EMailBtnClick(nullptr, doc, nullptr, RenderContext());
    EXPECT_EQ(QFileInfo(File("karte-Rueckseite.bmp")).size(), 5);
}

TEST(CardExportNames, TheBackFileNameTakesTheSuffixBeforeTheExtension)
{
    // The suffix goes before the last extension of the file name only: a dot in a folder name does
    // not count, a name without an extension gains the suffix at its end, and "k.tar.gz" splits at
    // its last dot.
    EXPECT_EQ(BackExportName(QStringLiteral("/a/karte.png")), QStringLiteral("/a/karte-Rueckseite.png"));
    EXPECT_EQ(BackExportName(QStringLiteral("/a.b/karte")), QStringLiteral("/a.b/karte-Rueckseite"));
    EXPECT_EQ(BackExportName(QStringLiteral("k.tar.gz")), QStringLiteral("k.tar-Rueckseite.gz"));
}

} // namespace
