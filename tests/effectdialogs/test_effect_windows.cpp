// The three dialogs as real windows: clicks and typing reach them, the colour buttons show their working colours, and the background preview shows exactly what the picture drawing puts into a bare bitmap.
#include "BackgroundTestUtil.h"
#include "TestPaths.h"
#include "WindowGrab.h"

#include "address/core/LogoFit.h"
#include "widgets/DecimalSpinBox.h"
#include "document/core/CardFile.h"
#include "render/core/Colors.h"
#include "render/core/DibDraw.h"
#include "render/core/PicturePreview.h"
#include "editor/dialogs/TEffektForm.h"
#include "editor/dialogs/TTransForm.h"

#include <QCheckBox>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QStatusBar>
#include <QTest>

namespace {

// Pixels of exactly this colour inside a control of the grabbed window.
int PixelsOfColour(const QImage &grab, const QWidget *window, const QWidget *control, QColor colour)
{
    // The control's rectangle is mapped into the window's coordinates because the grab covers the
    // whole form. Only the low 24 bits are compared, so alpha is ignored.
    const QRect area(control->mapTo(window, QPoint(0, 0)), control->size());
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) count += (grab.pixel(x, y) & 0xffffff) == (colour.rgb() & 0xffffff);
    return count;
}

TEST(EffectWindows, EffektFormTakesClicksAndTypingAndShowsItsColours)
{
    const QColor outline(0x12, 0x34, 0x56);
    const QColor chosenShadow(0xC0, 0x10, 0xE0);
    ScriptedModal modal;
    modal.form(QStringLiteral("TEffektForm"), [&](QDialog *d) {
        auto *form = static_cast<TEffektForm *>(d);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form));
        ExpectWhollyInside(form, {form->UmrCheck, form->OutlineColorBtn, form->SchattCheck, form->ShadowColorBtn, form->ShadowDXField,
                                  form->ShadowDYField, form->OkBtn, form->AbbrechenBtn});
        // The click lands 8 pixels from the left edge, on the check box itself rather than past
        // its text. It turns the shadow on.
        QTest::mouseClick(form->SchattCheck, Qt::LeftButton, {}, QPoint(8, form->SchattCheck->height() / 2));
        // This opens the colour dialog, which the script below answers with chosenShadow, the
        // shadow button's new working colour.
        QTest::mouseClick(form->ShadowColorBtn, Qt::LeftButton);
        QTest::mouseClick(form->ShadowDXField, Qt::LeftButton);
        form->ShadowDXField->selectAll();
        // "2,9" followed by Tab leaves the field, and the value is stored truncated as 2.
        QTest::keyClicks(form->ShadowDXField, QStringLiteral("2,9"));
        QTest::keyClick(form->ShadowDXField, Qt::Key_Tab);
        QCoreApplication::processEvents();

        const QImage grab = form->grab().toImage();
        // More than 20 pixels of a colour means the button shows it. Zero pixels of the other
        // colour means the two buttons do not share a working colour.
        EXPECT_GT(PixelsOfColour(grab, form, form->OutlineColorBtn, outline), 20);
        EXPECT_EQ(PixelsOfColour(grab, form, form->OutlineColorBtn, chosenShadow), 0);
        EXPECT_GT(PixelsOfColour(grab, form, form->ShadowColorBtn, chosenShadow), 20);
        EXPECT_EQ(PixelsOfColour(grab, form, form->ShadowColorBtn, outline), 0);
        QTest::mouseClick(form->OkBtn, Qt::LeftButton);
        return form->result();
    });
    modal.color([&](QColor &colour) {
        colour = chosenShadow;
        return true;
    });
    CardObject object;
    object.Kind = 2;
    object.Color2 = RefFromColor(outline);
    object.FillMode = 0;
    object.ShadowDX = 5;
    object.ShadowDY = 4;
    // ShadowDY is never touched, so it stays at 4. The outline colour is not changed, so Color2 is
    // kept as it was.
    ASSERT_TRUE(EditTextEffects(modal, nullptr, object));
    EXPECT_TRUE(object.Shadow);
    EXPECT_FALSE(object.Outline);
    EXPECT_EQ(object.ShadowDX, 2);
    EXPECT_EQ(object.ShadowDY, 4);
    EXPECT_EQ(object.FillMode, int32_t(RefFromColor(chosenShadow)));
    EXPECT_EQ(object.Color2, RefFromColor(outline));
}

TEST(EffectWindows, TransFormTakesClicksAndShowsTheKeyColour)
{
    const QColor key(0x20, 0xD0, 0x40);
    ScriptedModal modal;
    modal.form(QStringLiteral("TTransForm"), [&](QDialog *d) {
        auto *form = static_cast<TTransForm *>(d);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form));
        ExpectWhollyInside(form, {form->TransCheck, form->KeyColorBtn, form->AutoCheck, form->OkBtn, form->AbbrechenBtn});
        // LineWidth starts as white, so the key colour must not appear until the colour dialog has
        // returned it.
        EXPECT_EQ(PixelsOfColour(form->grab().toImage(), form, form->KeyColorBtn, key), 0);
        QTest::mouseClick(form->KeyColorBtn, Qt::LeftButton);
        // Clicking the check box turns "Transparente Farbe" on, which is why Transparent is
        // expected to be set after OK.
        QTest::mouseClick(form->TransCheck, Qt::LeftButton, {}, QPoint(8, form->TransCheck->height() / 2));
        QCoreApplication::processEvents();
        EXPECT_GT(PixelsOfColour(form->grab().toImage(), form, form->KeyColorBtn, key), 20);
        QTest::mouseClick(form->OkBtn, Qt::LeftButton);
        return form->result();
    });
    modal.color([&](QColor &colour) {
        colour = key;
        return true;
    });
    CardObject object;
    object.Kind = 3;
    object.LineWidth = 0x00FFFFFF;
    ASSERT_TRUE(EditTransparency(modal, nullptr, object));
    EXPECT_TRUE(object.Transparent);
    EXPECT_FALSE(object.AutoTransp);
    EXPECT_EQ(object.LineWidth, int32_t(RefFromColor(key)));
}

// Adds a palette bitmap from the test images, so the preview is also checked with a picture that
// is not 32-bit.
class BackgroundWindow : public BackgroundTest {
protected:
    void SetUp() override
    {
        BackgroundTest::SetUp();
        ASSERT_TRUE(QFile::copy(TestImagesDir() + QStringLiteral("/bmp/bmpsuite-g-pal1bg.bmp"), ProgFile("palette.bmp")));
    }

    // The preview box as a bare bitmap: the workspace colour, then the picture fitted (as
    // wide as the box, or as tall when it would not fit), centred and drawn by the picture
    // drawing.
    static QImage ExpectedPreview(const DibRecord &picture, QSize box)
    {
        QImage expected(box, QImage::Format_RGB32);
        expected.fill(WorkspaceColour());
        const QSize size = PictureSize(picture);
        // With no picture, the expected preview is only the workspace colour, which is what
        // "Keins" is compared against.
        if (size.isEmpty()) return expected;
        const QRect fitted = FitLogo(size.width(), size.height(), box.width(), box.height());
        QPainter painter(&expected);
        DrawDib(painter, fitted.x(), fitted.y(), fitted.width(), fitted.height(), picture, 0, 0, size.width(),
                size.height(), true);
        return expected;
    }
};

TEST_F(BackgroundWindow, PreviewShowsThePictureFittedAndCentredAtEveryWindowSize)
{
    const char *const pictures[] = {"karte.png", "wiese.png", "turm.png", "palette.bmp"};
    // Two window sizes make sure the preview box is refitted to the viewport after a resize, not
    // drawn once at the first size.
    for (const QSize &size : {QSize(560, 360), QSize(1100, 700)}) {
        for (const char *file : pictures) {
            SCOPED_TRACE(testing::Message() << file << " in " << size.width() << "x" << size.height());
            OwnedPicture picture;
            Load(file, picture.rec);
            ScriptedModal modal;
            modal.form(QStringLiteral("Tbkgndform"), [&](QDialog *d) {
                auto *f = static_cast<Tbkgndform *>(d);
                f->resize(size);
                EXPECT_TRUE(QTest::qWaitForWindowExposed(f));
                QCoreApplication::processEvents();
                const QWidget *box = f->PreviewPane;
                // A nonzero offset proves that BoxDifferences compares the box's own area and not
                // the window's corner.
                EXPECT_NE(box->mapTo(f, QPoint(0, 0)), QPoint(0, 0)); // the box sits at an offset
                EXPECT_EQ(box->size(), f->PreviewScroll->viewport()->size());
                EXPECT_TRUE(f->rect().contains(QRect(box->mapTo(f, QPoint(0, 0)), box->size())));
                EXPECT_EQ(BoxDifferences(f, f->PreviewPane, ExpectedPreview(picture.rec, box->size())), 0);

                // "Keins" empties the preview at once.
                QTest::mouseClick(f->NoBkGndBtn, Qt::LeftButton);
                QCoreApplication::processEvents();
                EXPECT_EQ(BoxDifferences(f, f->PreviewPane, ExpectedPreview(DibRecord{}, box->size())), 0);
                QTest::mouseClick(f->ZurueckBtn, Qt::LeftButton);
                return f->result();
            });
            // The choice starts with layout 0. "Keins" turns it into -1, so the dialog reports a
            // change.
            CardBackgroundChoice choice(0, QString::fromUtf8(file), picture.rec);
            EXPECT_TRUE(ChooseBackground(modal, *form, choice));
            EXPECT_EQ(choice.BkMode, -1);
        }
    }
}

// A picture opened in the shown window replaces the preview, and the status bar shows the
// hint of the control under the mouse and, otherwise, the picture's name.
TEST_F(BackgroundWindow, OpenedPictureShowsInThePreviewAndTheStatusBar)
{
    ScriptedModal modal;
    modal.form(QStringLiteral("Tbkgndform"), [&](QDialog *d) {
        auto *f = static_cast<Tbkgndform *>(d);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(f));
        // The click opens the chooser, which is answered with turm.png by the script queued after
        // this form script.
        QTest::mouseClick(f->OpenBtn, Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_EQ(BoxDifferences(f, f->PreviewPane, ExpectedPreview(f->WorkingPicture(), f->PreviewPane->size())), 0);
        EXPECT_EQ(PictureSize(f->WorkingPicture()), QSize(40, 90));
        // With no control hinting, the status message is empty and the name label shows the opened
        // file instead.
        EXPECT_TRUE(f->StatusBar->currentMessage().isEmpty());
        auto *name = f->StatusBar->findChild<QLabel *>(QStringLiteral("NameLabel"));
        EXPECT_TRUE(name && name->isVisible() && name->text() == QStringLiteral("turm.png"));

        // An enter event sent straight to the "Keins" button stands in for hovering over it, and
        // makes the status bar show that button's hint.
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QCoreApplication::sendEvent(f->NoBkGndBtn, &enter);
        EXPECT_EQ(f->StatusBar->currentMessage(), QStringLiteral("Kein Hintergrundbild auswählen..."));
        // The fourth layout button sets BkMode to 3. Closing with the close box then applies it
        // together with the new picture.
        QTest::mouseClick(f->LayoutButtons[3], Qt::LeftButton, {}, QPoint(8, f->LayoutButtons[3]->height() / 2));
        f->close(); // the close box
        return f->result();
    });
    ChooserAnswers(modal, QStringLiteral("turm.png"));
    CardBackgroundChoice choice(2, QStringLiteral("karte.png"), card.rec);
    EXPECT_TRUE(ChooseBackground(modal, *form, choice));
    EXPECT_EQ(choice.BkMode, 3);
    EXPECT_EQ(choice.BkFile, QStringLiteral("turm.png"));
    EXPECT_TRUE(choice.OwnsPicture());
}

} // namespace
