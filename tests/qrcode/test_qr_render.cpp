// QR codes as a real reader sees them: a 300 dpi rendering of the card and the rasterised PDF
// of a merge decode to exactly the vCard of each address, at every error correction level;
// content beyond the largest code gives a visible placeholder and no code.
#include "QrTestUtil.h"

#include "print/core/CardImage.h"
#include "print/core/CardRun.h"
#include "print/pdf/SheetPdf.h"
#include "render/core/CardRenderer.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>

namespace {

// The function-local static is built once on first use, so the returned reference stays valid for
// every test. Umlauts and a ';' in the company name exercise the escaping of the vCard.
const AddressFields &Juergen()
{
    static const AddressFields a = AddressOf({{"Titel", "Dr."},
                                              {"Vorname", "Jürgen"},
                                              {"Name", "Größer"},
                                              {"Firma", "Müller & Söhne; Köln"},
                                              {"Beruf", "Geschäftsführer"},
                                              {"Straße geschäftlich", "Hauptstraße 5"},
                                              {"Postleitzahl geschäftlich", "50667"},
                                              {"Ort geschäftlich", "Köln"},
                                              {"Telefon geschäftlich 1", "+49 221 12345"},
                                              {"Fax geschäftlich", "+49 221 12346"},
                                              {"E-Mail geschäftlich", "jg@mueller.example"},
                                              {"Homepage geschäftlich", "https://mueller.example"}});
    return a;
}

// The ';' in the company is escaped as "\;" in ORG. N lists family name, given name, two empty
// parts, then "Dr." as the prefix. ADR fills street, city and postcode in their vCard positions
// and leaves the region and country empty.
const QString kJuergenVCard = QStringLiteral("BEGIN:VCARD\r\n"
                                             "VERSION:3.0\r\n"
                                             "N:Größer;Jürgen;;Dr.;\r\n"
                                             "FN:Dr. Jürgen Größer\r\n"
                                             "ORG:Müller & Söhne\\; Köln\r\n"
                                             "TITLE:Geschäftsführer\r\n"
                                             "ADR;TYPE=WORK:;;Hauptstraße 5;Köln;;50667;\r\n"
                                             "TEL;TYPE=WORK,VOICE:+49 221 12345\r\n"
                                             "TEL;TYPE=WORK,FAX:+49 221 12346\r\n"
                                             "EMAIL;TYPE=INTERNET:jg@mueller.example\r\n"
                                             "URL:https://mueller.example\r\n"
                                             "END:VCARD");

QImage Render300(const CardDocument &doc, const AddressFields *address)
{
    RenderContext context;
    context.address = address;
    return RenderCardImage(doc, 300, context);
}

class QrRenderTest : public ::testing::Test {
protected:
    CardDocument doc;
};

TEST_F(QrRenderTest, EveryLevelDecodesToTheAddressVCardFromA300DpiCard)
{
    Tobs &code = PlaceQrCode(doc, 1, 45, 8, 36);
    QImage previous;
    for (int32_t level : {QrLevelL, QrLevelM, QrLevelQ, QrLevelH}) {
        code.Shape = level;
        const QImage card = Render300(doc, &Juergen());
        // Equality with a one-element list means that exactly one symbol was read, and that its
        // text is the whole vCard.
        EXPECT_EQ(ZbarDecode(card), QStringList{kJuergenVCard}) << "level " << level;
        // Each level makes a code of its own.
        EXPECT_NE(card, previous) << "level " << level;
        previous = card;
    }
}

TEST_F(QrRenderTest, QuarterTurnsAndColourKeepTheCodeReadable)
{
    Tobs &code = PlaceQrCode(doc, 1, 45, 8, 36);
    const AddressFields few = AddressOf({{"Vorname", "Ida"}, {"Name", "Öz"}});
    const QString expected = QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Öz;Ida;;;\r\nFN:Ida Öz\r\nEND:VCARD");
    code.Color = 0x00602000; // dark blue
    const QImage upright = Render300(doc, &few);
    // The pixel check expects red 0x00, green 0x20, blue 0x60 for a Color of 0x00602000, so the
    // lowest byte of Color is red.
    EXPECT_GT(CountPixels(upright, qRgb(0x00, 0x20, 0x60)), 0);
    for (int turns = 0; turns < 4; ++turns) {
        code.Rotation = turns;
        const QImage card = Render300(doc, &few);
        EXPECT_EQ(ZbarDecode(card), QStringList{expected}) << turns << " quarter turns";
        // A turned card must differ from the upright one, so a rotation that draws nothing
        // different cannot pass just because it still decodes.
        if (turns != 0) EXPECT_NE(card, upright) << turns << " quarter turns";
    }
}

// The quiet zone is four light modules around the code; without it the modules reach the edge
// of the object's square.
TEST_F(QrRenderTest, QuietZoneLeavesFourModulesAroundTheCode)
{
    Tobs &code = PlaceQrCode(doc, 1, 0, 0, 40);
    code.Data = QStringLiteral("Hallo");
    // The matrix is encoded once up front to know its width in modules; the margins below are
    // computed from that width.
    const std::optional<QrMatrix> matrix = EncodeQr(code.Data, code.Shape);
    ASSERT_TRUE(matrix);
    const int side = 400; // pixels of the object's square in the picture below
    for (int quiet : {0, 1}) {
        // FillMode 0 means the quiet zone is drawn and 1 means it is left out, so quiet == 1
        // selects FillMode 0.
        code.FillMode = quiet == 1 ? 0 : 1;
        code.x1 = 0;
        code.y1 = 0;
        code.x2 = side;
        code.y2 = side;
        // Twenty pixels larger than the object and filled grey, so anything outside the square, or
        // any light module left undrawn, shows up as grey.
        QImage image(side + 20, side + 20, QImage::Format_RGB32);
        image.fill(qRgb(200, 200, 200));
        {
            QPainter painter(&image);
            RenderContext context;
            // One device pixel per card unit, so the object's 400 units become 400 pixels.
            context.mapping = CardMapping::DevicePixelsPerUnit(1.0);
            DrawVCart(doc, painter, image.width(), image.height(), 0, 0, 1.0, true, context);
        }
        // If the matrix is 21 modules wide: with a quiet zone, modules = 29, module = 400 / 29 =
        // 13 and margin = (400 − 377) / 2 + 4·13 = 11 + 52 = 63; without one, modules = 21, module
        // = 19 and margin = (400 − 399) / 2 = 0.
        const int modules = matrix->width + (quiet ? 2 * kQrQuietModules : 0);
        const int module = side / modules;
        const int margin = (side - module * modules) / 2 + (quiet ? kQrQuietModules * module : 0);
        // The black modules (finder patterns in three corners) start exactly after the margin.
        QRect black;
        // Builds the bounding box of every pure black pixel; any blur or offset in the modules
        // would change that box.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) == qRgb(0, 0, 0)) black |= QRect(x, y, 1, 1);
        EXPECT_EQ(black, QRect(margin, margin, module * matrix->width, module * matrix->width)) << "quiet " << quiet;
        // The light part of the code is white, not the grey below it.
        EXPECT_EQ(image.pixel(margin - 1 + (quiet ? 0 : 1), margin + module * 7), qRgb(255, 255, 255));
        EXPECT_EQ(ZbarDecode(image), QStringList{QStringLiteral("Hallo")}) << "quiet " << quiet;
    }
}

TEST_F(QrRenderTest, ContentBeyondTheLargestCodeDrawsAPlaceholderInsteadOfACutCode)
{
    Tobs &code = PlaceQrCode(doc, 1, 45, 8, 36);
    // 2000 bytes fit level L (2953 at most) but not H (1273 at most); 3000 fit no level.
    const QString medium(2000, QLatin1Char('a'));
    const QString huge(3000, QLatin1Char('a'));
    const struct {
        QString content;
        int32_t level;
        bool readable;
    } cases[] = {{medium, QrLevelL, true}, {medium, QrLevelH, false}, {huge, QrLevelL, false}, {QString(), QrLevelM, false}};
    for (const auto &c : cases) {
        code.Data = c.content;
        code.Shape = c.level;
        // EncodeQr's verdict is checked against the table first, so a decode failure at render
        // time cannot be blamed on capacity by mistake.
        EXPECT_EQ(EncodeQr(c.content, c.level).has_value(), c.readable) << c.content.size() << " level " << c.level;
        const QImage card = Render300(doc, &Juergen());
        const QStringList decoded = ZbarDecode(card);
        if (c.readable) {
            EXPECT_EQ(decoded, QStringList{c.content}) << "level " << c.level;
        } else {
            EXPECT_TRUE(decoded.isEmpty()) << c.content.size() << " level " << c.level;
            // The placeholder's red cross shows where the code would be.
            EXPECT_GT(CountPixels(card, qRgb(0xD0, 0x00, 0x00)), 100) << c.content.size() << " level " << c.level;
        }
    }
}

TEST_F(QrRenderTest, MergePdfOfThreeAddressesCarriesEachAddressVCardAsVectors)
{
    PlaceQrCode(doc, 1, 45, 8, 36);
    const AddressFields anna = AddressOf({{"Vorname", "Änne"}, {"Name", "Über"}, {"E-Mail geschäftlich", "ae@x.example"}});
    const AddressFields bernd = AddressOf({{"Vorname", "Bernd"}, {"Name", "Weiß"}, {"Firma", "Weiß, Schwarz & Co"}});
    const std::vector<AddressFields> people{anna, bernd, Juergen()};
    // The commas in Bernd's company must come out escaped as "\," in ORG. The expected list is
    // sorted, so the decoder's list must match in that same sorted order.
    const QStringList expected = [&] {
        QStringList e{QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Über;Änne;;;\r\nFN:Änne Über\r\n"
                                     "EMAIL;TYPE=INTERNET:ae@x.example\r\nEND:VCARD"),
                      QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Weiß;Bernd;;;\r\nFN:Bernd Weiß\r\n"
                                     "ORG:Weiß\\, Schwarz & Co\r\nEND:VCARD"),
                      kJuergenVCard};
        std::sort(e.begin(), e.end());
        return e;
    }();
    const CardRun run = MergeRun(RunFields{0, 1, 1}, people);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("merge.pdf"));
    QString error;
    // A4 portrait with no margins; on failure, the reason SaveRunPdf gives in error is printed.
    ASSERT_TRUE(SaveRunPdf(doc, run, QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()),
                           RenderContext(), pdf, &error))
        << error.toStdString();
    // The codes are drawn, not pasted in as pictures.
    QProcess images;
    // "pdfimages -list" prints two heading lines and then one line per embedded image, so exactly
    // two newlines means the codes are not embedded as images.
    images.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    ASSERT_TRUE(images.waitForFinished(60000));
    EXPECT_EQ(images.readAllStandardOutput().count('\n'), 2) << "a picture in the PDF";
    QProcess raster;
    const QString prefix = dir.filePath(QStringLiteral("page"));
    // Rasterises only page 1 at 300 dpi into prefix + ".png", so all three merged cards must be on
    // that page for their codes to be found.
    raster.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"),
                                              QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                              QStringLiteral("1"), QStringLiteral("-singlefile"), pdf, prefix});
    ASSERT_TRUE(raster.waitForFinished(120000));
    ASSERT_EQ(raster.exitCode(), 0) << raster.readAllStandardError().toStdString();
    EXPECT_EQ(ZbarDecodeFile(prefix + QStringLiteral(".png")), expected);
}

} // namespace
