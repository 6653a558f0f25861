// The chooser as a real window: its preview sits at an offset in the dialog and must show
// exactly the picture as the picture drawing puts it into a bare bitmap of the box's size.
#include "EditorDialogsTestUtil.h"
#include "TestPaths.h"
#include "WindowGrab.h"

#include "render/core/DibDraw.h"
#include "render/core/PicturePreview.h"

#include <QPainter>
#include <QScrollArea>

namespace {

// Pictures in the program folder.
const char *const kPreviewFiles[] = {
    "muster.png",      // wide: as wide as the box
    "bilder/hoch.png", // tall: as tall as the box
    "palette.bmp",     // 1-bit palette, stored bottom-up
    "alpha.png",       // 16 bits per channel with alpha, blended onto the workspace colour
};

class ChooserWindow : public ChooserTest {
protected:
    void SetUp() override
    {
        ChooserTest::SetUp();
        ASSERT_TRUE(
            QFile::copy(TestImagesDir() + QStringLiteral("/bmp/bmpsuite-g-pal1bg.bmp"), ProgFile("palette.bmp")));
        ASSERT_TRUE(QFile::copy(TestImagesDir() + QStringLiteral("/png/pngsuite-basn6a16.png"), ProgFile("alpha.png")));
    }

    // The preview box as a bare bitmap: the workspace colour, then the picture fitted by the
    // chooser's rule (as wide as the box, or as tall when it would not fit), drawn from the
    // top-left corner by the picture drawing.
    QImage ExpectedPreview(const QString &file, QSize box)
    {
        QImage expected(box, QImage::Format_RGB32);
        expected.fill(WorkspaceColour());
        DibRecord dib{};
        const QByteArray path = ProgFile(file.toUtf8().constData()).toUtf8();
        if (!OpenDib(&dib, path.constData(), 0, nullptr) || !dib.Bits) {
            ADD_FAILURE() << "test picture unreadable: " << path.constData();
            deldib(&dib);
            return expected;
        }
        const auto *info = static_cast<const PictoraInfoHeader *>(dib.Info);
        const int pw = info->biWidth;
        const int ph = int(qAbs(qint64(info->biHeight)));
        int w = box.width();
        int h = w * ph / pw;
        if (h > box.height()) {
            h = box.height();
            w = h * pw / ph;
        }
        QPainter painter(&expected);
        DrawDib(painter, 0, 0, w, h, dib, 0, 0, pw, ph);
        painter.end();
        deldib(&dib);
        return expected;
    }
};

TEST_F(ChooserWindow, PreviewShowsThePictureFittedFromTheTopLeftAtEveryWindowSize)
{
    form->Prepare();
    for (const QSize &size : {QSize(640, 400), QSize(1400, 900)}) {
        form->resize(size);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        for (const char *file : kPreviewFiles) {
            SCOPED_TRACE(testing::Message() << file << " in " << size.width() << "x" << size.height());
            form->OpenFileNow(QString::fromUtf8(file));
            WaitForPreview();
            ASSERT_FALSE(form->Preview.isNull());
            QCoreApplication::processEvents();

            const QWidget *box = form->PreviewPane;
            const QPoint origin = box->mapTo(form.get(), QPoint(0, 0));
            ASSERT_NE(origin, QPoint(0, 0));
            // The box fills its scroll box: nothing of it is scrolled away.
            ASSERT_EQ(box->size(), form->PreviewScroll->viewport()->size());
            ASSERT_TRUE(form->rect().contains(QRect(origin, box->size())));

            const QImage grab = form->grab().toImage();
            EXPECT_EQ(GrabDifferences(grab, ExpectedPreview(QString::fromUtf8(file), box->size()), origin), 0);
        }
        // A file the preview cannot read leaves the box empty.
        form->OpenFileNow(QStringLiteral("kaputt.png"));
        WaitForPreview();
        QCoreApplication::processEvents();
        QImage empty(form->PreviewPane->size(), QImage::Format_RGB32);
        empty.fill(WorkspaceColour());
        EXPECT_EQ(BoxDifferences(form.get(), form->PreviewPane, empty), 0);
        form->hide();
    }
}

} // namespace
