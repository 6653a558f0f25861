// The default pictures of a fresh program folder: "logo.jpg" and "sky.jpg" exist, look as
// they should, and the wizard with its defaults shows both.
#include "WizardTabFixture.h"

#include "TestPaths.h"

#include "render/core/DibDraw.h"

#include <QPainter>

namespace {

// The program folder with a trailing slash, so a bare file name can be appended directly, as in
// "logo.jpg".
QString ProgramFolder() { return QStringLiteral(KS_PROGRAM_DIR "/"); }

// Holds one loaded picture in two forms: the DIB record and the same pixels drawn into a QImage;
// the destructor frees the DIB with deldib.
struct Opened {
    DibRecord dib{};
    ~Opened() { deldib(&dib); }
    QImage image; // the same picture drawn into an image
};

void Open(const QString &file, Opened &out)
{
    // If loading fails, the assertion leaves only Open, not the calling test, which then goes on
    // with a null image whose size and pixel checks fail.
    ASSERT_TRUE(OpenDib(&out.dib, file.toUtf8().constData(), 0, nullptr)) << file.toStdString();
    const auto *info = static_cast<const PictoraInfoHeader *>(out.dib.Info);
    // The header height may be negative, which marks top-down row order, so its absolute value is
    // the pixel height.
    out.image = QImage(info->biWidth, std::abs(info->biHeight), QImage::Format_RGB32);
    QPainter painter(&out.image);
    DrawDib(painter, 0, 0, out.image.width(), out.image.height(), out.dib, 0, 0, out.image.width(), out.image.height());
}

TEST(DefaultPictures, FreshProgramFolderHoldsALogoAndALightSky)
{
    Opened logo;
    Open(ProgramFolder() + "logo.jpg", logo);
    // The logo is exactly 400 x 400 pixels; (80, 200) lies on the mark and must be dark and bluer
    // than red, while (10, 10) lies on the white ground.
    EXPECT_EQ(logo.image.size(), QSize(400, 400));
    // A dark mark in the middle on a white ground.
    EXPECT_LT(qGray(logo.image.pixel(80, 200)), 100);
    EXPECT_GT(qBlue(logo.image.pixel(80, 200)), qRed(logo.image.pixel(80, 200)));
    EXPECT_GT(qGray(logo.image.pixel(10, 10)), 245);

    Opened sky;
    Open(ProgramFolder() + "sky.jpg", sky);
    EXPECT_GE(sky.image.width(), 1000);
    EXPECT_GE(sky.image.height(), 600);
    EXPECT_GT(sky.image.width(), sky.image.height());
    // Light everywhere (dark text reads on it) and blue at the top.
    int darkest = 255;
    // Samples every seventh pixel in both directions, so a 1000 x 600 sky takes about 143 x 86
    // reads, and keeps the lowest gray value seen.
    for (int y = 0; y < sky.image.height(); y += 7)
        for (int x = 0; x < sky.image.width(); x += 7) darkest = std::min(darkest, qGray(sky.image.pixel(x, y)));
    EXPECT_GE(darkest, 150);
    // A point two rows below the top edge, in the middle, must have blue exceeding red by more
    // than 60.
    const QRgb top = sky.image.pixel(sky.image.width() / 2, 2);
    EXPECT_GT(qBlue(top), qRed(top) + 60);
}

class FreshWizard : public WizardTabTest {
protected:
    void SetUp() override
    {
        // The lambdas below read hasAddress and logoFile through this when they are called, not
        // when SetUp runs, so a test may change them after SetUp.
        hasAddress = false; // a fresh installation: the address database is empty
        logoFile.clear();
        WizardContext context;
        context.progPath = ProgramFolder();
        // Copies the fixture's address into the caller's storage and returns a pointer to that
        // storage, or nullptr while there is no address.
        context.currentAddress = [this](AddressFields &storage) -> const AddressFields * {
            if (!hasAddress) return nullptr;
            storage = address;
            return &storage;
        };
        context.currentLogoFile = [this] { return logoFile; };
        fresh = std::make_unique<WizardTab>(doc, history, context);
        fresh->resize(1000, 700);
    }
    std::unique_ptr<WizardTab> fresh;
};

TEST_F(FreshWizard, DefaultsShowTheLogoAndTheSky)
{
    fresh->ComputeTemplates();
    EXPECT_TRUE(modal.messages.empty());
    // TplElem is read from index 1 here, so index 3 is the third element, the default logo, given
    // with its full program folder path.
    ASSERT_EQ(fresh->Templates().ElemCount, 3);
    EXPECT_EQ(fresh->Templates().TplElem[3].ElemText, ProgramFolder() + "logo.jpg");
    ASSERT_NE(fresh->Templates().TplElem[3].ElemDib.Bits, nullptr);
    ASSERT_TRUE(fresh->Templates().TplBkPresent);
    // Unlike the logo, the background file is kept as the short name without the folder.
    EXPECT_EQ(fresh->Templates().TplBkFile, QStringLiteral("sky.jpg"));

    // The gallery shows both: sky blue around, the logo's deep blue in every thumbnail.
    const GalleryGeometry g = fresh->CurrentGalleryGeometry();
    QImage image(g.surface, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    GalleryScene scene;
    scene.geometry = g;
    scene.brMm = doc.EttType.Br;
    scene.hoMm = doc.EttType.Ho;
    // Only the top 500 pixel rows of the surface are painted, which is enough for the first row of
    // thumbnails that the loop below checks.
    PaintGallery(painter, fresh->Templates(), scene, QRect(QPoint(0, 0), QSize(g.surface.width(), 500)));
    painter.end();
    for (int i = 0; i < g.columns; ++i) {
        SCOPED_TRACE(i);
        const CellEdges t = ThumbnailEdges(g, i);
        int skyBlue = 0, logoBlue = 0;
        for (int y = t.top; y < t.bottom; ++y)
            for (int x = t.left; x < t.right; ++x) {
                const QRgb c = image.pixel(x, y);
                // A pixel counts as sky blue when blue is above 200, red above 110 and red at
                // least 20 below blue; it counts as logo blue when blue is between 101 and 169 and
                // red is below 60.
                if (qBlue(c) > 200 && qRed(c) > 110 && qRed(c) < qBlue(c) - 20) ++skyBlue;
                if (qBlue(c) > 100 && qBlue(c) < 170 && qRed(c) < 60) ++logoBlue;
            }
        EXPECT_GT(skyBlue, 1000);
        EXPECT_GT(logoBlue, 30);
    }
}

TEST_F(FreshWizard, AnAddressWithoutLogoGetsNoStandIn)
{
    // With an address present but logoFile still empty, only two elements are built: the default
    // logo is not put in its place.
    hasAddress = true;
    fresh->ComputeTemplates();
    EXPECT_EQ(fresh->Templates().ElemCount, 2);
}

} // namespace
