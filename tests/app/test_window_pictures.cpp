// Pictures drawn through real widgets inside a shown main window: the editor surface and the
// logo preview sit at an offset in the window (tabs, tool bars, scrolling), and what the window
// shows must be exactly what the renderer draws into a bare bitmap.
#include "ExpectedSurface.h"
#include "MainWindowFixture.h"
#include "ScriptedModal.h"

#include "address/core/AddressFile.h"
#include "address/core/LogoFit.h"
#include "address/ui/AddressTab.h"
#include "document/core/Mapping.h"
#include "editor/EditorSurface.h"
#include "render/core/CardRenderer.h"
#include "render/core/DibDraw.h"

#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QTest>

namespace {

// A picture whose every pixel differs from its neighbours', so a shifted or cut-off copy
// cannot pass for the right one.
QImage Pattern(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb((x * 7) & 255, (y * 5) & 255, ((x + y) * 3) & 255));
    return image;
}

struct WindowCase {
    QSize window;
    double zoom;
};

// Two window sizes, each at two zooms; at 0.5 on the large window the whole pasteboard fits.
const WindowCase kCases[] = {
    {{900, 680}, 1.0},
    {{900, 680}, 0.5},
    {{1600, 1200}, 1.0},
    {{1600, 1200}, 0.5},
};

// The part of widget that shows inside its window, in window coordinates.
QRect ShownRect(const QWidget *widget)
{
    QRect shown = widget->visibleRegion().boundingRect();
    return shown.translated(widget->mapTo(widget->window(), QPoint(0, 0)));
}

// Compares the window grab inside shown with expected, whose origin lies at origin in the
// window. Returns the number of differing pixels and reports the first.
int CountDifferences(const QImage &grab, const QImage &expected, const QRect &shown, QPoint origin)
{
    int differences = 0;
    for (int y = shown.top(); y <= shown.bottom(); ++y)
        for (int x = shown.left(); x <= shown.right(); ++x) {
            const QRgb seen = grab.pixel(x, y) & 0xffffff;
            const QRgb wanted = expected.pixel(x - origin.x(), y - origin.y()) & 0xffffff;
            if (seen != wanted && differences++ == 0)
                ADD_FAILURE() << "first difference at window pixel " << x << "," << y << ": " << std::hex << seen
                              << " instead of " << wanted;
        }
    return differences;
}

class WindowPictures : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_TRUE(Pattern(300, 180).save(ProgFile("muster.png")));
    }

    // A card-filling picture with a filled rectangle over its middle.
    void FillCard()
    {
        w->Document().clearall();
        w->Document().ComputeCardSize();
        const int32_t cardW = w->Document().CardW / 3;
        const int32_t cardH = w->Document().CardH / 3;
        Tobs &image = w->Document().Obj(1);
        image.Kind = KindImage;
        image.x1 = cardW;
        image.y1 = cardH;
        image.x2 = cardW;
        image.y2 = cardH;
        image.Data = QStringLiteral("muster.png");
        const QByteArray file = ProgFile("muster.png").toUtf8();
        ASSERT_TRUE(OpenDib(&image.Dib(), file.constData(), 0, nullptr));
        Tobs &figure = w->Document().Obj(2);
        figure.Kind = KindFigure;
        figure.Shape = ShapeRectangle;
        figure.FillMode = 0;
        figure.Color = 0x00336699;
        figure.LineWidth = 0;
        figure.x1 = cardW + cardW / 4;
        figure.y1 = cardH + cardH / 4;
        figure.x2 = cardW / 2;
        figure.y2 = cardH / 2;
    }

    // The editor surface as a bitmap: pasteboard, outline, shadow, then the card.
    QImage ExpectedSurface()
    {
        RenderContext context;
        context.screenDpi = 96;
        context.fontDialogPpi = 96;
        return ExpectedEditorSurface(w->Document(), context);
    }

    void ShowAt(QSize size)
    {
        w->MarkStartupDone(); // no card type chooser
        w->resize(size);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    }

    ScriptedModal modal;
};

TEST_F(WindowPictures, EditorSurfaceShowsTheWholeCardAtEveryWindowSizeAndZoom)
{
    FillCard();
    for (const WindowCase &c : kCases) {
        SCOPED_TRACE(testing::Message() << c.window.width() << "x" << c.window.height() << " zoom " << c.zoom);
        w->Document().Zoom = c.zoom;
        Editor()->SizeSurface();
        ShowAt(c.window);
        Tabs()->setCurrentWidget(Editor());
        QCoreApplication::processEvents();
        Editor()->CenterView();
        QCoreApplication::processEvents();

        QWidget *surface = w->findChild<QWidget *>(QStringLiteral("PaintBox1"));
        ASSERT_NE(surface, nullptr);
        const QRect shown = ShownRect(surface);
        // The surface really sits at an offset inside the window, and the card shows in it.
        const QPoint origin = surface->mapTo(w.get(), QPoint(0, 0));
        ASSERT_NE(origin, QPoint(0, 0));
        const QSize pasteboard = w->Document().PasteboardPixels();
        const QRect card = QRect(pasteboard.width() / 3, pasteboard.height() / 3, pasteboard.width() / 3,
                                 pasteboard.height() / 3)
                               .translated(origin);
        ASSERT_TRUE(shown.intersects(card));

        const QImage grab = w->grab().toImage();
        EXPECT_EQ(CountDifferences(grab, ExpectedSurface(), shown, origin), 0);
        w->hide();
    }
}

TEST_F(WindowPictures, LogoPreviewShowsTheWholeLogoAtEveryWindowSize)
{
    AddressDatabase db;
    std::array<QString, kAddressStrings> person;
    person[1] = QStringLiteral("Erika");
    person[2] = QStringLiteral("Muster");
    person[kLogoField] = QStringLiteral("muster.png");
    db.Adrs.push_back(person);
    ASSERT_TRUE(SaveAddressFile(ProgFile("AdrDB.dat"), db));
    w = std::make_unique<TSDIAppForm>(AppOptions{ProgPath(), 96, false});

    DibRecord logo{};
    const QByteArray file = ProgFile("muster.png").toUtf8();
    ASSERT_TRUE(OpenDib(&logo, file.constData(), 0, nullptr));
    for (const QSize &size : {QSize(900, 680), QSize(1600, 1200)}) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        ShowAt(size);
        auto *addresses = Control<AddressTab>(w.get(), "AddressTab");
        Tabs()->setCurrentWidget(addresses);
        addresses->setCurrentWidget(Control<QWidget>(addresses, "TabSheet6"));
        QCoreApplication::processEvents();
        QWidget *preview = Control<QWidget>(addresses, "PaintBox3");
        ASSERT_EQ(Control<QLineEdit>(addresses, "FilenameEdit1")->text(), QStringLiteral("muster.png"));
        const QPoint origin = preview->mapTo(w.get(), QPoint(0, 0));
        ASSERT_NE(origin, QPoint(0, 0));

        const QImage grab = w->grab().toImage();
        // The preview as a bitmap: its own background, then the logo fitted into it.
        QImage expected = grab.copy(QRect(origin, preview->size()));
        {
            QPainter painter(&expected);
            const QRect to = FitLogo(300, 180, preview->width(), preview->height());
            ASSERT_FALSE(to.isEmpty());
            DrawDib(painter, to.x(), to.y(), to.width(), to.height(), logo, 0, 0, 300, 180);
        }
        EXPECT_EQ(CountDifferences(grab, expected, ShownRect(preview), origin), 0);
        w->hide();
    }
    deldib(&logo);
}

} // namespace
