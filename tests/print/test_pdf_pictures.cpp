// Pictures in PDF sheets: a JPEG shown as it is stored goes into the file with the file's own
// data and looks as the printer shows it; a transparent, turned or changed one, or one a PDF
// reader would show otherwise, does not; the forms of a merge share one resource dictionary; a
// merge drawn on several threads shows what one thread draws.
#include "PrintedRuns.h"

#include "picture/ImageFiles.h"
#include "picture/Pictures.h"
#include "print/core/CardRun.h"
#include "print/core/DeviceRun.h"
#include "print/pdf/JpegHeader.h"
#include "print/pdf/QtPdfObjects.h"
#include "print/pdf/SheetPdf.h"

#include <QPushButton>
#include <QRadioButton>

#include <cctype>
#include <set>

namespace {

QString ImageFile(const char *name) { return QStringLiteral(KS_TESTDATA_DIR "/images/") + QString::fromUtf8(name); }

QByteArray FileBytes(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every object of a PDF file, from its "N 0 obj" to the end of the file (enough to read its
// dictionary and its stream).
std::vector<QByteArrayView> PdfObjects(const QByteArray &pdf)
{
    std::vector<QByteArrayView> objects;
    for (qsizetype at = pdf.indexOf(" 0 obj\n"); at >= 0; at = pdf.indexOf(" 0 obj\n", at + 1)) {
        qsizetype start = at;
        while (start > 0 && std::isdigit(static_cast<unsigned char>(pdf[start - 1]))) --start;
        if (start < at && (start == 0 || pdf[start - 1] == '\n')) objects.push_back(QByteArrayView(pdf).sliced(start));
    }
    return objects;
}

// The data of every stream of the PDF whose filter is `filter`.
std::vector<QByteArray> StreamsFiltered(const QByteArray &pdf, QByteArrayView filter)
{
    std::vector<QByteArray> streams;
    for (QByteArrayView object : PdfObjects(pdf)) {
        if (PdfDictionaryValue(object, "/Filter").trimmed() != filter) continue;
        const QByteArrayView data = PdfStreamData(object, PdfInteger(PdfDictionaryValue(object, "/Length")));
        streams.emplace_back(data.data(), data.size());
    }
    return streams;
}

// The resource dictionaries the forms of the PDF name.
std::set<int> FormResources(const QByteArray &pdf)
{
    std::set<int> resources;
    for (QByteArrayView object : PdfObjects(pdf))
        if (PdfDictionaryValue(object, "/Subtype").trimmed() == QByteArrayView("/Form"))
            resources.insert(PdfReference(PdfDictionaryValue(object, "/Resources")));
    return resources;
}

class PdfPicturesTest : public PrintTabTest {
protected:
    // An image object showing the file, loaded as the card's loading does.
    Tobs &PlacePicture(const QString &file)
    {
        Tobs &o = doc.Obj(5);
        o.Kind = KindImage;
        o.x1 = doc.CardW / 3 + doc.CardW / 3;
        o.y1 = doc.CardH / 3 + doc.CardH / 12;
        o.x2 = doc.CardW / 4;
        o.y2 = doc.CardH / 4;
        o.Data = file;
        EXPECT_TRUE(LoadDIBit(o.Dib(), file, QString()));
        return o;
    }
    QString SavePdf(const QString &name)
    {
        const QString file = dir.filePath(QString::number(++files) + name);
        ScriptedModal modal;
        modal.saveFile([&](FileRequest &) { return file; });
        Control<QPushButton>(tab.get(), "PdfBtn")->click();
        return file;
    }
    QString PrintPdf(const QString &name)
    {
        const QString printed = dir.filePath(QString::number(++files) + name);
        printer->setOutputFileName(printed);
        ScriptedModal nothingModal;
        tab->PrintClick();
        return printed;
    }
    // Page 1 of both files: pixels further apart than `tolerance` grey levels, as a share.
    double DifferingShare(const QString &a, const QString &b, int tolerance)
    {
        const QImage pa = PdfPageGrey(a, 1, 300);
        const QImage pb = PdfPageGrey(b, 1, 300);
        return double(DifferingPixels(pa, pb, tolerance)) / (double(pa.width()) * pa.height());
    }
    int files = 0;
};

TEST_F(PdfPicturesTest, AJpegShownAsStoredKeepsItsBytesAndLooksAsPrinted)
{
    struct Case {
        const char *file;
        int tolerance; // grey levels between the reader's decoding and the program's
    };
    const Case cases[] = {
        {"jpg/pillow-hopper.jpg", 6},              // colour (YCbCr), baseline
        {"jpg/pillow-hopper_gray.jpg", 6},         // grey
        {"jpg/imagers-progressive-cat.jpg", 6},    // progressive
        {"jpg/pillow-pil_sample_cmyk.jpg", 40},    // Adobe's inverted CMYK: the inks as the reader mixes them
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        UseFormat(DefaultEttType());
        PlacePicture(ImageFile(c.file));
        MakeTab();
        Control<QSpinBox>(tab.get(), "KopiesED")->setValue(3);
        const QString pdf = SavePdf(QStringLiteral("bogen.pdf"));
        const std::vector<QByteArray> jpegs = StreamsFiltered(FileBytes(pdf), "/DCTDecode");
        ASSERT_EQ(jpegs.size(), 1u) << "the picture once, as its file";
        EXPECT_TRUE(jpegs.front() == FileBytes(ImageFile(c.file)));
        EXPECT_EQ(PdfImageCount(pdf), 1);
        EXPECT_LT(DifferingShare(pdf, PrintPdf(QStringLiteral("druck.pdf")), c.tolerance), 0.002);
    }
}

TEST_F(PdfPicturesTest, AJpegNotShownAsStoredIsNotPassedThrough)
{
    const QString colour = ImageFile("jpg/pillow-hopper.jpg");
    struct Case {
        const char *what;
        QString file;
        std::function<void(Tobs &)> change;
    };
    const Case cases[] = {
        {"transparent colour", colour, [](Tobs &o) { o.Transparent = true; o.LineWidth = 0xFFFFFF; }},
        {"turned a quarter", colour, [](Tobs &o) { o.Rotation = 1; RotRight(o.Dib()); }},
        {"changed pixels", colour, [](Tobs &o) { setpixel(&o.Dib(), 3, 3, 0x00FF00); }},
        {"turned by its EXIF orientation", ImageFile("jpg/pillow-hopper_orientation_6.jpg"), [](Tobs &) {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        UseFormat(DefaultEttType());
        c.change(PlacePicture(c.file));
        MakeTab();
        const QString pdf = SavePdf(QStringLiteral("bogen.pdf"));
        EXPECT_TRUE(StreamsFiltered(FileBytes(pdf), "/DCTDecode").empty());
        EXPECT_EQ(PdfImageCount(pdf), 1);
        EXPECT_LT(DifferingShare(pdf, PrintPdf(QStringLiteral("druck.pdf")), 0), 0.0005);
    }
}

TEST(JpegHeaderTest, OnlyFilesAReaderShowsAsTheProgramDoesPass)
{
    const struct {
        const char *file;
        bool passes;
    } cases[] = {
        {"jpg/pillow-hopper.jpg", true},
        {"jpg/imagers-progressive-test.jpg", true},
        {"jpg/serenity-ycck-2111.jpg", true},
        {"jpg/ljt-testimgari.jpg", false},        // arithmetic coding
        {"jpg/serenity-12-bit.jpg", false},       // twelve bits
        {"jpg/pillow-truncated_jpeg.jpg", false}, // no end
        {"jpg/pillow-hopper_orientation_6.jpg", false},
    };
    for (const auto &c : cases) {
        JpegHeader header;
        EXPECT_EQ(ReadJpegHeader(FileBytes(ImageFile(c.file)), header), c.passes) << c.file;
    }
}

TEST_F(PdfPicturesTest, AMergeWithAPhotoLooksAsPrintedAndItsFormsShareTheirResources)
{
    PlaceFirstNameText(doc, 14);
    Tobs &street = doc.Obj(7);
    street.Kind = KindText;
    street.x1 = doc.CardW / 3 + doc.CardW / 12;
    street.y1 = doc.CardH / 3 + doc.CardH / 2;
    street.x2 = doc.CardW / 4;
    street.y2 = doc.CardH / 8;
    street.FontName = QStringLiteral("Arial");
    street.FontSize = 9;
    street.Shadow = true;
    street.Data = QStringLiteral("[Name]");
    PlacePicture(ImageFile("jpg/pillow-hopper.jpg"));
    std::vector<AddressFields> people(7);
    for (size_t i = 0; i < people.size(); ++i) {
        people[i].values[1] = QStringLiteral("Vorname%1").arg(i);
        people[i].values[2] = QStringLiteral("Name%1").arg(i);
    }
    MakeTab([&] { return people; });
    Control<QSpinBox>(tab.get(), "KopiesED")->setValue(1);
    Control<QRadioButton>(tab.get(), "AlleAdrBtn")->click();
    const QString pdf = SavePdf(QStringLiteral("serie.pdf"));
    const QByteArray bytes = FileBytes(pdf);
    EXPECT_EQ(StreamsFiltered(bytes, "/DCTDecode").size(), 1u);
    EXPECT_EQ(FormResources(bytes).size(), 1u) << "one resource dictionary for every form";
    EXPECT_GE(PdfWords(pdf, 1).size(), 7u);
    EXPECT_LT(DifferingShare(pdf, PrintPdf(QStringLiteral("druck.pdf")), 6), 0.002);
}

TEST_F(PdfPicturesTest, AMergeWhoseAddressTextComesFirstDrawsTheBackgroundOnEveryCard)
{
    // The first layer shows the address and carries the background, so the background picture
    // is drawn with each address's card.
    QImage photo(120, 80, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x) photo.setPixel(x, y, qRgb(40 + x, 200 - y, (x * y) % 256));
    ASSERT_TRUE(ImageToDib(photo, doc.Face().BkDib));
    doc.Face().BkMode = 0;
    PlaceFirstNameText(doc, 14);
    std::vector<AddressFields> people(5);
    for (size_t i = 0; i < people.size(); ++i) people[i].values[1] = QStringLiteral("Vorname%1").arg(i);
    MakeTab([&] { return people; });
    Control<QSpinBox>(tab.get(), "KopiesED")->setValue(2);
    Control<QRadioButton>(tab.get(), "AlleAdrBtn")->click();
    const QString pdf = SavePdf(QStringLiteral("hintergrund.pdf"));
    int forms = 0;
    const QByteArray bytes = FileBytes(pdf);
    for (QByteArrayView object : PdfObjects(bytes))
        forms += PdfDictionaryValue(object, "/Subtype").trimmed() == QByteArrayView("/Form");
    EXPECT_LE(forms, 1) << "each address's drawing, background and all, lies in its sheet's content";
    QStringList words;
    for (const PdfWord &w : PdfWords(pdf, 1)) words << w.text;
    for (size_t i = 0; i < people.size(); ++i) EXPECT_EQ(words.count(people[i].values[1]), 2) << words.join(' ').toStdString();
    EXPECT_LT(DifferingShare(pdf, PrintPdf(QStringLiteral("druck.pdf")), 6), 0.002);
}

TEST_F(PdfPicturesTest, AMergeDrawnOnTwoThreadsShowsWhatOneThreadDraws)
{
    Tobs &name = PlaceFirstNameText(doc, 14);
    name.Data = QStringLiteral("[Vorname] [Name]");
    name.Shadow = true;
    name.Color2 = 0x0000C0;
    PlacePicture(ImageFile("jpg/pillow-hopper.jpg"));
    // Enough addresses for the cards to be shared out; the second thread's begin about #75, with
    // the first card of a sheet.
    std::vector<AddressFields> people(150);
    for (size_t i = 0; i < people.size(); ++i) {
        people[i].values[1] = QStringLiteral("Vorname%1").arg(i);
        people[i].values[2] = QStringLiteral("Nämé%1").arg(i);
    }
    const RunFields fields = CheckRun(RunFields{0, 1, 1}, PositionsPerSheet(doc.EttType), true);
    const CardRun run = MergeRun(fields, people);
    const QPageLayout a4(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
    auto count = [](const QByteArray &pdf, QByteArrayView subtype) {
        int n = 0;
        for (QByteArrayView object : PdfObjects(pdf)) n += PdfDictionaryValue(object, "/Subtype").trimmed() == subtype;
        return n;
    };
    // A small drawing per address goes into the sheets' content, an outlined one as well (its
    // outline is a few text operators).
    int formsOfAll = -1; // the forms of what every card shows alike
    for (const bool outline : {false, true}) {
        SCOPED_TRACE(outline ? "outlined" : "plain");
        name.Outline = outline;
        name.FontSize = outline ? 28 : 14;
        auto write = [&](int threads) {
            const QString file = dir.filePath(QStringLiteral("threads%1-%2.pdf").arg(threads).arg(outline));
            QFile out(file);
            EXPECT_TRUE(out.open(QIODevice::WriteOnly));
            EXPECT_TRUE(WriteRunPdf(doc, run, a4, RenderContext(), out, threads));
            return file;
        };
        const QString one = write(1);
        const QString two = write(2);
        const QByteArray bytes = FileBytes(two);
        EXPECT_EQ(count(FileBytes(one), "/Type0"), 1);
        EXPECT_EQ(count(bytes, "/Type0"), 2) << "each thread embeds the glyphs it drew";
        if (!outline) formsOfAll = count(FileBytes(one), "/Form");
        EXPECT_LE(formsOfAll, 2);
        for (const QString &file : {one, two}) {
            const int perAddress = count(FileBytes(file), "/Form") - formsOfAll;
            EXPECT_EQ(perAddress, 0);
        }
        EXPECT_EQ(StreamsFiltered(bytes, "/DCTDecode").size(), 1u) << "the photo once";
        const int pages = PdfPageCount(one);
        ASSERT_EQ(PdfPageCount(two), pages);
        const int sheet = int(PositionsPerSheet(doc.EttType));
        const int boundary = 75 / sheet + 1; // about where one thread's cards end and the other's begin
        for (int page : {1, boundary, boundary + 1, pages}) {
            EXPECT_EQ(DifferingPixels(PdfPageGrey(one, page, 300), PdfPageGrey(two, page, 300), 0), 0) << "page " << page;
            QStringList words;
            for (const PdfWord &w : PdfWords(two, page)) words << w.text;
            const int first = (page - 1) * sheet;
            EXPECT_TRUE(words.contains(QStringLiteral("Vorname%1").arg(first))) << words.join(' ').toStdString();
            EXPECT_TRUE(words.contains(QStringLiteral("Nämé%1").arg(std::min(first + sheet, 150) - 1)))
                << words.join(' ').toStdString();
        }
    }
}

TEST(PdfRenumberTest, ObjectNumbersAndReferencesMoveUpAndNothingElse)
{
    struct Case {
        const char *object;
        const char *renumbered;
    };
    const Case cases[] = {
        {"7 0 obj\n<< /Font << /F7 7 0 R >> /W [ 1 [ 600 500 ] 3 0 R ] >>\nendobj\n",
         "107 0 obj\n<< /Font << /F7 107 0 R >> /W [ 1 [ 600 500 ] 103 0 R ] >>\nendobj\n"},
        {"12 0 obj\n291\nendobj\n", "112 0 obj\n291\nendobj\n"},
        // Strings, hex strings, real numbers and names keep their digits.
        {"3 0 obj\n<< /T (5 0 R \\) 6 0 R) /H <0001 0 R> /M [0.5 0 R] /N /A1 0 R >>\nendobj\n",
         "103 0 obj\n<< /T (5 0 R \\) 6 0 R) /H <0001 0 R> /M [0.5 0 R] /N /A1 0 R >>\nendobj\n"},
        // A stream's data is copied as it is; its length reference moves.
        {"4 0 obj\n<<\n/Length 5 0 R\n>>\nstream\n1 0 R 2 0 obj\nendstream\nendobj\n",
         "104 0 obj\n<<\n/Length 105 0 R\n>>\nstream\n1 0 R 2 0 obj\nendstream\nendobj\n"},
        {"trailer << /Root 1 0 R >>", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.object);
        EXPECT_EQ(PdfRenumbered(QByteArrayView(c.object), 100).toStdString(), std::string(c.renumbered));
    }
}

} // namespace
