// The automatic transparent colour is stored by the editor, each time in the undo step of the
// edit that changes it: the transparency command and a quarter turn of the picture.
#include "EditorFixture.h"

#include "editor/ObjectMenu.h"
#include "editor/dialogs/TTransForm.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>

namespace {

constexpr int32_t kStoredKey = 0x00ABCDEF;

class AutoTransparency : public EditorFixture {
protected:
    // A 24-bit picture with distinct corners: bottom-left 0x00112233, top-left 0x00445566,
    // bottom-right 0x00778899, top-right 0x00AABBCC.
    Tobs &Image(QPoint at)
    {
        Tobs &o = Figure(1, at, 60, 40);
        o.Kind = KindImage;
        newdib(&o.Dib(), 6, 4, 24, nullptr, 0);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x) setpixel(&o.Dib(), x, y, 0x00808080);
        setpixel(&o.Dib(), 0, 3, 0x00112233);
        setpixel(&o.Dib(), 0, 0, 0x00445566);
        setpixel(&o.Dib(), 5, 3, 0x00778899);
        setpixel(&o.Dib(), 5, 0, 0x00AABBCC);
        o.LineWidth = kStoredKey;
        return o;
    }
    // "Transparenz..." from the object menu of the object at p, answered with both boxes ticked.
    void ChooseAutomaticTransparency(QPoint p)
    {
        modal.popup(QStringLiteral("PopupMenu1"),
                    [](QMenu *menu) -> QAction * { return static_cast<ObjectMenu *>(menu)->TransparencyItem; });
        modal.form(QStringLiteral("TTransForm"), [](QDialog *d) {
            auto *form = static_cast<TTransForm *>(d);
            form->TransCheck->setChecked(true);
            form->AutoCheck->setChecked(true);
            form->OkBtn->click();
            return d->result();
        });
        Click(p);
        Click(p, Qt::RightButton);
        QCoreApplication::processEvents();
    }
};

TEST_F(AutoTransparency, TheTransparencyEditStoresTheBottomLeftPixelInOneStep)
{
    const QPoint at = CardPoint(0.3, 0.3);
    Tobs &image = Image(at);
    const int steps = history.Stack().count();
    ChooseAutomaticTransparency(at + QPoint(10, 10));
    ASSERT_TRUE(image.AutoTransp);
    EXPECT_TRUE(image.Transparent);
    EXPECT_EQ(image.LineWidth, 0x00112233);
    EXPECT_EQ(history.Stack().count(), steps + 1);
    EXPECT_EQ(history.Stack().undoText(), QStringLiteral("Transparenz ändern"));

    // Undone, the card is as before, however often it is painted since.
    history.Stack().undo();
    tab->Surface()->repaint();
    QCoreApplication::processEvents();
    EXPECT_FALSE(image.AutoTransp);
    EXPECT_EQ(image.LineWidth, kStoredKey);
    history.Stack().redo();
    EXPECT_EQ(image.LineWidth, 0x00112233);
}

TEST_F(AutoTransparency, AQuarterTurnKeysWithTheNewBottomLeftPixel)
{
    struct Case {
        bool left;
        int32_t key; // the pixel that ends up bottom-left
    };
    for (const Case c : {Case{true, 0x00445566}, Case{false, 0x00778899}}) {
        SCOPED_TRACE(c.left ? "left" : "right");
        Tobs &image = Image(CardPoint(0.3, 0.3));
        image.Transparent = true;
        image.AutoTransp = true;
        image.LineWidth = 0x00112233;
        doc.SelObj = 1;
        const int steps = history.Stack().count();
        tab->Rotate(c.left);
        EXPECT_EQ(image.LineWidth, c.key);
        EXPECT_EQ(history.Stack().count(), steps + 1);
        history.Stack().undo();
        tab->Surface()->repaint();
        EXPECT_EQ(image.LineWidth, 0x00112233);
        history.Clear();
        image.ReleasePicture();
        doc.clearall();
    }
}

} // namespace
