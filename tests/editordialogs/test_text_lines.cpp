// A text object's text through the edit box: split at carriage returns, joined back on OK.
#include "ScriptedModal.h"

#include "render/core/TextLines.h"
#include "editor/dialogs/TTxtForm.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

// One object text, the lines TextToLines must give for it, and the text LinesToText builds back
// from those lines.
struct TextCase {
    const char16_t *data;     // the object's text
    QStringList lines;        // the lines the edit box shows
    const char16_t *afterOk;  // the text after OK without changes
};

// The cases pin down where the round trip is lossy. "Erika\r\r" gives "Erika" and an empty line,
// which join back to "Erika\r". "\r" gives one empty line, which joins to "".
const TextCase kTextCases[] = {
    {u"", {}, u""},
    {u"Erika Muster", {QStringLiteral("Erika Muster")}, u"Erika Muster"},
    {u"Erika\rMuster\rBerlin",
     {QStringLiteral("Erika"), QStringLiteral("Muster"), QStringLiteral("Berlin")},
     u"Erika\rMuster\rBerlin"},
    // A trailing line break is lost, only the last one.
    {u"Erika\rMuster\r", {QStringLiteral("Erika"), QStringLiteral("Muster")}, u"Erika\rMuster"},
    {u"Erika\r\r", {QStringLiteral("Erika"), QString()}, u"Erika\r"},
    {u"\r", {QString()}, u""},
    {u"\rErika", {QString(), QStringLiteral("Erika")}, u"\rErika"},
    {u"Erika\r\rMuster", {QStringLiteral("Erika"), QString(), QStringLiteral("Muster")}, u"Erika\r\rMuster"},
    // Blanks, non-breaking spaces and placeholders stay as they are.
    {u"  Straße\u00a0Nr.\u00a05 \r[Vorname] <Name>",
     {QStringLiteral("  Straße\u00a0Nr.\u00a05 "), QStringLiteral("[Vorname] <Name>")},
     u"  Straße\u00a0Nr.\u00a05 \r[Vorname] <Name>"},
};

QString Text(const char16_t *text) { return QString::fromUtf16(text); }

TEST(TextLines, SplitAtCarriageReturnsAndJoinWithOne)
{
    for (const TextCase &c : kTextCases) {
        // Carriage returns are shown as "\r" in the trace so a failing case can be read.
        SCOPED_TRACE(Text(c.data).replace(QLatin1Char('\r'), QStringLiteral("\\r")).toStdString());
        EXPECT_EQ(TextToLines(Text(c.data)), c.lines);
        EXPECT_EQ(LinesToText(c.lines), Text(c.afterOk));
    }
}

TEST(TextLines, EditTextNowShowsTheLinesAndStoresThemBackOnOk)
{
    for (const TextCase &c : kTextCases) {
        SCOPED_TRACE(Text(c.data).replace(QLatin1Char('\r'), QStringLiteral("\\r")).toStdString());
        ScriptedModal modal;
        QStringList shown;
        QString memoText;
        // The callback only records what the memo holds and accepts, so the stored text is the
        // unedited round trip.
        modal.form(QStringLiteral("TTxtForm"), [&](QDialog *dialog) {
            auto *form = static_cast<TTxtForm *>(dialog);
            shown = form->MemoLines();
            // toRawText keeps a ParagraphSeparator between blocks, so splitting at it counts the
            // blocks exactly.
            memoText = Control<QPlainTextEdit>(form, "Memo1")->document()->toRawText();
            return int(QDialog::Accepted);
        });
        QString data = Text(c.data);
        EXPECT_TRUE(EditTextNow(modal, nullptr, data));
        EXPECT_EQ(shown, c.lines);
        // Each line in a paragraph of its own, the caret's empty line after them.
        EXPECT_EQ(memoText.split(QChar::ParagraphSeparator), QStringList(c.lines) << QString());
        EXPECT_EQ(data, Text(c.afterOk));
    }
}

TEST(TextLines, MemoLinesBreakAtLineFeedsAndLineSeparatorsAndIgnoreOneTrailingEmptyLine)
{
    TTxtForm form;
    // Line feeds and U+2028 both end a line. Only one trailing empty line is dropped, so
    // "Erika\n\n" still stores "Erika\r".
    const struct {
        const char16_t *memo;
        const char16_t *stored;
    } cases[] = {
        {u"Erika\nMuster\n", u"Erika\rMuster"},
        {u"Erika\n\n", u"Erika\r"},
        {u"Erika\u2028Muster", u"Erika\rMuster"}, // Shift+Return
        {u"\n", u""},
    };
    for (const auto &c : cases) {
        form.TextMemo->setPlainText(Text(c.memo));
        EXPECT_EQ(LinesToText(form.MemoLines()), Text(c.stored));
    }
}

TEST(TextLines, AnythingButOkLeavesTheTextAlone)
{
    ScriptedModal modal;
    modal.form(QStringLiteral("TTxtForm"), [](QDialog *dialog) {
        auto *form = static_cast<TTxtForm *>(dialog);
        form->TextMemo->setPlainText(QStringLiteral("geändert"));
        form->AbbrechenBtn->click();
        return form->result();
    });
    // The trailing carriage return survives because nothing splits or joins the text when the
    // dialog is not accepted.
    QString data = QStringLiteral("Erika\rMuster\r");
    EXPECT_FALSE(EditTextNow(modal, nullptr, data));
    EXPECT_EQ(data, QStringLiteral("Erika\rMuster\r"));
}

} // namespace
