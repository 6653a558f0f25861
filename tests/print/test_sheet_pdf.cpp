// Sheets as PDF ("Als PDF speichern..."): the true geometry from the paper's corner, the same
// pages as an uncalibrated printer without margins, each picture embedded once however many
// cards show it, and a file written whole or not at all.
#include "PrintedRuns.h"

#include "print/core/DeviceRun.h"
#include "print/pdf/SheetPdf.h"
#include "picture/ImageFiles.h"

#include <QBuffer>
#include <QPushButton>

namespace {

class SheetPdfTest : public PrintTabTest {
protected:
    // A background photo and a transparent logo on the card.
    void AddPictures()
    {
        QImage photo(300, 200, QImage::Format_RGB32);
        for (int y = 0; y < photo.height(); ++y)
            for (int x = 0; x < photo.width(); ++x) photo.setPixel(x, y, RgbOf(PatternColour(x, y)));
        ASSERT_TRUE(ImageToDib(photo, doc.Face().BkDib));
        doc.Face().BkMode = 0;
        QImage logo(60, 30, QImage::Format_RGB32);
        logo.fill(Qt::white);
        QPainter(&logo).fillRect(QRect(10, 5, 40, 20), QColor(0, 128, 0));
        Tobs &o = doc.Obj(5);
        o.Kind = KindImage;
        o.x1 = doc.CardW / 3 + doc.CardW / 2;
        o.y1 = doc.CardH / 3 + doc.CardH / 10;
        o.x2 = doc.CardW / 5;
        o.y2 = doc.CardH / 10;
        o.Transparent = true;
        o.AutoTransp = true;
        ASSERT_TRUE(ImageToDib(logo, o.Dib()));
    }
};

TEST_F(SheetPdfTest, SheetsKeepTheirTrueGeometryFromThePapersCorner)
{
    for (const PrintedRunCase &c : kPrintedRunCases) {
        if (!(c.calibration == Calibration{}) || c.leftMarginMm >= 0) continue; // a PDF knows no calibration
        UseFormat(CaseFormat(c));
        MarkCardCorners(doc);
        MakeTab();
        SetUpCase(*tab, *printer, c);
        const QString pdf = SaveThroughTab(QStringLiteral("bogen.pdf"));
        CheckPrintedRun(pdf, c, QPointF(0, 0), 600);
    }
}

TEST_F(SheetPdfTest, PagesMatchAnUncalibratedPrinterWithoutMargins)
{
    // Texts, figures and a picture drawn at its own size (a picture the device stretches may be
    // sampled a pixel apart where two files reach the same place by different transformations).
    AddPictures();
    doc.Face().BkMode = -1;
    MarkCardCorners(doc);
    Tobs &text = doc.Obj(3);
    text.Kind = KindText;
    text.x1 = doc.CardW / 3 + doc.CardW / 10;
    text.y1 = doc.CardH / 3 + doc.CardH / 9;
    text.x2 = doc.CardW / 3;
    text.y2 = doc.CardH / 6;
    text.Data = QStringLiteral("Karte\rzweite Zeile");
    text.FontName = QStringLiteral("Arial");
    text.FontSize = 12;
    text.Shadow = true;
    MakeTab();
    Control<QSpinBox>(tab.get(), "UsedED")->setValue(4);
    Control<QSpinBox>(tab.get(), "KopiesED")->setValue(8);
    Control<QCheckBox>(tab.get(), "SchneidBtn")->click();
    const QString pdf = SaveThroughTab(QStringLiteral("bogen.pdf"));
    // The program's printer, printing into a file from the paper's corner.
    const QString printed = dir.filePath(QStringLiteral("drucker.pdf"));
    printer->setOutputFileName(printed);
    {
        ScriptedModal nothingModal;
        tab->PrintClick();
    }
    ASSERT_EQ(PdfPageCount(pdf), 2);
    ASSERT_EQ(PdfPageCount(printed), 2);
    for (int page = 1; page <= 2; ++page) {
        const QImage fromPdf = PdfPageGrey(pdf, page);
        EXPECT_EQ(DifferingPixels(fromPdf, PdfPageGrey(printed, page), 0), 0) << "page " << page;
        EXPECT_FALSE(GreyBox(fromPdf, fromPdf.rect(), 0, 250).isNull()) << "page " << page << " shows cards";
    }
    const QByteArray info = PopplerOutput(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(info.contains("Kartensetzer Visitenkarte")) << info.toStdString();
}

TEST_F(SheetPdfTest, APictureOnAThousandCardsIsEmbeddedOnce)
{
    AddPictures();
    MakeTab();
    Control<QSpinBox>(tab.get(), "KopiesED")->setValue(1000);
    const QString pdf = SaveThroughTab(QStringLiteral("tausend.pdf"));
    EXPECT_EQ(PdfPageCount(pdf), 100);
    EXPECT_EQ(PdfImageCount(pdf), 2) << "the background and the logo, once each";

    // The printer gets each picture once per run as well.
    const QString printed = dir.filePath(QStringLiteral("drucker.pdf"));
    printer->setOutputFileName(printed);
    Control<QSpinBox>(tab.get(), "KopiesED")->setValue(60);
    {
        ScriptedModal nothingModal;
        tab->PrintClick();
    }
    EXPECT_EQ(PdfPageCount(printed), 6);
    EXPECT_EQ(PdfImageCount(printed), 2);

}

TEST_F(SheetPdfTest, PicturesStoredSmallerShowTheSamePixels)
{
    // A small card whose background picture is exactly as large as the card on the page, so
    // that every picture pixel is one page pixel; smooth and noisy parts.
    TEttType small = DefaultEttType();
    small.Br = small.AH = 20;
    small.Ho = small.AV = 10;
    UseFormat(small);
    const QSize card = ExpectedCardSize(small, 600) + QSize(1, 1);
    QImage photo(card, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, x < photo.width() / 2 ? qRgb(x % 256, y % 256, 64) : RgbOf(PatternColour(x * 7, y * 3)));
    ASSERT_TRUE(ImageToDib(photo, doc.Face().BkDib));
    doc.Face().BkMode = 0;
    MakeTab();
    Control<QSpinBox>(tab.get(), "KopiesED")->setValue(3);
    const QString pdf = SaveThroughTab(QStringLiteral("bogen.pdf"));
    const QString printed = dir.filePath(QStringLiteral("drucker.pdf"));
    printer->setOutputFileName(printed);
    {
        ScriptedModal nothingModal;
        tab->PrintClick();
    }
    EXPECT_LT(QFileInfo(pdf).size(), QFileInfo(printed).size() * 3 / 4) << "the picture is stored smaller";
    const QImage fromPdf = PdfPageGrey(pdf, 1);
    EXPECT_EQ(DifferingPixels(fromPdf, PdfPageGrey(printed, 1), 0), 0);
    EXPECT_FALSE(GreyBox(fromPdf, fromPdf.rect(), 0, 250).isNull());
}

// A device that takes `room` bytes and refuses the rest.
class FullDevice : public QIODevice {
public:
    explicit FullDevice(qint64 room) : room_(room) {}
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64 len) override
    {
        if (room_ <= 0) return -1;
        const qint64 taken = std::min(len, room_);
        room_ -= taken;
        return taken;
    }

private:
    qint64 room_;
};

TEST_F(SheetPdfTest, FilesAreWrittenWholeOrNotAtAll)
{
    MakeTab();
    // A device that fills up: the writer says so.
    {
        FullDevice full(500);
        full.open(QIODevice::WriteOnly);
        const CardRun run = tab->CurrentRun();
        EXPECT_FALSE(WriteRunPdf(doc, run, QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()),
                                 RenderContext(), full));
    }
    // A folder that does not exist, and a folder in the file's place: a message, no file, the
    // folder untouched.
    const QString folder = dir.filePath(QStringLiteral("ordner.pdf"));
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const QString &target : {dir.filePath(QStringLiteral("fehlt/bogen.pdf")), folder}) {
        ScriptedModal modal;
        modal.saveFile([&](FileRequest &) { return target; });
        modal.message(QStringLiteral("Die PDF-Datei \"%1\" konnte nicht geschrieben werden.").arg(target),
                      QStringLiteral("Fehler"), QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok);
        Control<QPushButton>(tab.get(), "PdfBtn")->click();
    }
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("fehlt"))));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_TRUE(QDir(folder).isEmpty());
    // An existing file is replaced only by a whole new one; a cancelled dialog writes nothing.
    const QString file = dir.filePath(QStringLiteral("alt.pdf"));
    {
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("alt");
    }
    {
        ScriptedModal modal;
        modal.saveFile([](FileRequest &) { return QString(); });
        Control<QPushButton>(tab.get(), "PdfBtn")->click();
    }
    QFile kept(file);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("alt"));
    kept.close();
    SaveThroughTab(QStringLiteral("alt.pdf"));
    EXPECT_EQ(PdfPageCount(file), 1);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).filter(QStringLiteral("alt")), QStringList{QStringLiteral("alt.pdf")})
        << "no temporary file left beside it";
}

} // namespace
