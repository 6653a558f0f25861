// The text dialog: its field list, inserting placeholders at the caret, and the shown window.
#include "ScriptedModal.h"
#include "WindowGrab.h"

#include "address/core/Placeholders.h"
#include "editor/dialogs/TTxtForm.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

namespace {

TEST(TextForm, EveryShowingListsTheAddressFieldsAndSelectsTheFirst)
{
    TTxtForm form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Text eingeben..."));
    EXPECT_EQ(form.AdddBtn->text(), QStringLiteral("Einfügen"));
    EXPECT_EQ(form.AddLabelBtn->text(), QStringLiteral("Beschriftung einfügen"));
    EXPECT_EQ(form.AbbrechenBtn->text(), QStringLiteral("A&bbrechen"));
    for (int showing = 0; showing < 2; ++showing) {
        form.show();
        auto *combo = Control<QComboBox>(&form, "ComboBox1");
        ASSERT_EQ(combo->count(), kAddressFieldCount);
        for (int i = 0; i < kAddressFieldCount; ++i) EXPECT_EQ(combo->itemText(i), AdrFieldNames[size_t(i)]);
        EXPECT_EQ(combo->currentIndex(), 0);
        EXPECT_EQ(form.focusWidget(), form.TextMemo);
        combo->setCurrentIndex(5); // forgotten by the next showing
        form.hide();
    }
}

struct InsertCase {
    const char *what;
    const char16_t *memo;
    int anchor;   // selection start as the user made it
    int position; // where the caret is (equal to anchor: no selection)
    bool label;   // "Beschriftung einfügen" instead of "Einfügen"
    int field;
    const char16_t *expected;
    int caret;
};

const InsertCase kInsertCases[] = {
    {"caret at the very start", u"Erika Muster", 0, 0, false, 1, u"[Vorname]Erika Muster", 9},
    {"label at the very start", u"Muster", 0, 0, true, 2, u"<Name>Muster", 6},
    {"caret in the middle", u"Erika Muster", 6, 6, false, 2, u"Erika [Name]Muster", 12},
    {"caret at the end of the second line", u"Erika\nMuster", 12, 12, true, 28, u"Erika\nMuster<Firmenslogan>", 26},
    {"selected text stays and follows", u"Erika Muster", 6, 12, false, 0, u"Erika [Titel]Muster", 13},
    {"selection made backwards", u"Erika Muster", 12, 6, false, 0, u"Erika [Titel]Muster", 13},
    {"empty memo", u"", 0, 0, false, 3, u"[Straße]", 8},
};

TEST(TextForm, PlaceholdersGoInAtTheCaretAndTheCaretFollowsThem)
{
    TTxtForm form;
    form.show();
    for (const InsertCase &c : kInsertCases) {
        SCOPED_TRACE(c.what);
        form.TextMemo->setPlainText(QString::fromUtf16(c.memo));
        QTextCursor cursor = form.TextMemo->textCursor();
        cursor.setPosition(c.anchor);
        cursor.setPosition(c.position, QTextCursor::KeepAnchor);
        form.TextMemo->setTextCursor(cursor);
        form.FieldCombo->setCurrentIndex(c.field);
        form.FieldCombo->setFocus(); // as after choosing the field
        (c.label ? form.AddLabelBtn : form.AdddBtn)->click();
        EXPECT_EQ(form.TextMemo->toPlainText(), QString::fromUtf16(c.expected));
        EXPECT_EQ(form.TextMemo->textCursor().position(), c.caret);
        EXPECT_FALSE(form.TextMemo->textCursor().hasSelection());
        EXPECT_EQ(form.focusWidget(), form.TextMemo);
    }
}

// The dialog as a real window: typed text and a clicked button reach the memo, the window
// shows the text, and the stored text has the lines that were typed.
TEST(TextForm, ShownWindowTakesTypingAndClicksAndShowsTheText)
{
    ScriptedModal modal;
    modal.form(QStringLiteral("TTxtForm"), [](QDialog *dialog) {
        auto *form = static_cast<TTxtForm *>(dialog);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form));
        QTest::keyClicks(form->TextMemo, QStringLiteral("Muster"));
        QTest::keyClick(form->TextMemo, Qt::Key_Home);
        form->FieldCombo->setCurrentIndex(1);
        QTest::mouseClick(form->AdddBtn, Qt::LeftButton);
        QTest::keyClicks(form->TextMemo, QStringLiteral(" ")); // lands right after the placeholder
        QTest::keyClick(form->TextMemo, Qt::Key_End);
        QTest::keyClick(form->TextMemo, Qt::Key_Return);
        QTest::keyClicks(form->TextMemo, QStringLiteral("Berlin"));
        QCoreApplication::processEvents();

        // Every control lies wholly inside the window.
        ExpectWhollyInside(form, {form->TextMemo, form->FieldCombo, form->AdddBtn, form->AddLabelBtn, form->OkBtn,
                                  form->AbbrechenBtn});
        // The memo shows two lines of dark text on its base colour and nothing below them.
        const QImage grab = form->grab().toImage();
        const QWidget *viewport = form->TextMemo->viewport();
        const QRect area(viewport->mapTo(form, QPoint(0, 0)), viewport->size());
        const int lineHeight = form->TextMemo->fontMetrics().lineSpacing();
        const QRgb base = form->TextMemo->palette().color(QPalette::Base).rgb() & 0xffffff;
        auto darkPixelsIn = [&](int top, int bottom) {
            int dark = 0;
            for (int y = top; y < bottom; ++y)
                for (int x = area.left(); x <= area.right(); ++x) dark += qGray(grab.pixel(x, y)) < 96;
            return dark;
        };
        EXPECT_GT(darkPixelsIn(area.top(), area.top() + lineHeight + 4), 0);
        EXPECT_GT(darkPixelsIn(area.top() + lineHeight + 4, area.top() + 2 * lineHeight + 4), 0);
        for (int y = area.top() + 3 * lineHeight + 4; y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if ((grab.pixel(x, y) & 0xffffff) != base) {
                    ADD_FAILURE() << "memo not empty below the text at " << x << "," << y;
                    y = area.bottom();
                    break;
                }
        QTest::mouseClick(form->OkBtn, Qt::LeftButton);
        return form->result();
    });
    QString data;
    EXPECT_TRUE(EditTextNow(modal, nullptr, data));
    EXPECT_EQ(data, QStringLiteral("[Vorname] Muster\rBerlin"));
}

} // namespace
