// The text dialog and the editing of a text object's text through it.
#include "editor/dialogs/TTxtForm.h"

#include "address/core/Placeholders.h"
#include "widgets/FormButtons.h"
#include "widgets/Modal.h"
#include "render/core/TextLines.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

TTxtForm::TTxtForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TTxtForm"));
    setWindowTitle(QStringLiteral("Text eingeben..."));
    setModal(true);

    TextMemo = new QPlainTextEdit(this);
    TextMemo->setObjectName(QStringLiteral("Memo1"));
    // Without wrapping, and with both scroll bars always shown, each line seen in the memo is
    // exactly one line of the text.
    TextMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    TextMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    TextMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    TextMemo->setMinimumSize(360, 180);

    FieldCombo = new QComboBox(this);
    FieldCombo->setObjectName(QStringLiteral("ComboBox1"));
    FieldCombo->setEditable(false);

    AdddBtn = MakeFormButton(QStringLiteral("Einfügen"), "AdddBtn", this);
    AddLabelBtn = MakeFormButton(QStringLiteral("Beschriftung einfügen"), "AddBtn2", this);
    OkBtn = MakeFormButton(QStringLiteral("&OK"), "OkBtn", this);
    AbbrechenBtn = MakeFormButton(QStringLiteral("A&bbrechen"), "AbbrechenBtn", this);

    connect(AdddBtn, &QPushButton::clicked, this, &TTxtForm::AdddBtnClick);
    connect(AddLabelBtn, &QPushButton::clicked, this, &TTxtForm::AddLabelBtnClick);

    auto *fields = new QHBoxLayout;
    fields->addWidget(FieldCombo, 1);
    fields->addWidget(AdddBtn);
    fields->addWidget(AddLabelBtn);
    auto *buttons = ClosingButtonRow(this, OkBtn, AbbrechenBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(TextMemo, 1);
    layout->addLayout(fields);
    layout->addLayout(buttons);
}

QStringList TTxtForm::MemoLines() const
{
    // Block by block rather than toPlainText(), which would turn non-breaking spaces into
    // plain ones. A line separator (Shift+Return) breaks a line as well.
    QStringList blocks;
    // Each block is one paragraph ended by Return. The blocks are joined with '\n' again below, so
    // Return and Shift+Return give the same break.
    for (QTextBlock block = TextMemo->document()->begin(); block.isValid(); block = block.next())
        blocks << block.text().replace(QChar::LineSeparator, QLatin1Char('\n'));
    // For instance, after SetMemoLines({"a", "b"}) the memo holds "a\nb\n", so its blocks are "a",
    // "b" and a last empty one. Joined, that is "a\nb\n" again, which gives back "a" and "b".
    return SplitLines(blocks.join(QLatin1Char('\n')), QLatin1Char('\n'));
}

void TTxtForm::SetMemoLines(const QStringList &lines)
{
    // Every line ends in a line break, so an empty last line is kept and reading the memo
    // back gives the same lines.
    QString text;
    // {"a", ""} becomes "a\n\n"; the final break belongs to the empty line, and reading back drops
    // only the block after it.
    for (const QString &line : lines) text += line + QLatin1Char('\n');
    TextMemo->setPlainText(text);
}

void TTxtForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous()) return; // restored from minimised: keep the chosen field
    // On every non-spontaneous show, that is each time the dialog is opened, the field list is
    // refilled from AdrFieldNames and the first entry is chosen, so each opening starts on the
    // first field.
    FieldCombo->clear();
    for (const QString &name : AdrFieldNames) FieldCombo->addItem(name);
    FieldCombo->setCurrentIndex(0);
    TextMemo->setFocus();
}

void TTxtForm::AdddBtnClick() { InsertAtCaret(QLatin1Char('[') + FieldCombo->currentText() + QLatin1Char(']')); }

void TTxtForm::AddLabelBtnClick() { InsertAtCaret(QLatin1Char('<') + FieldCombo->currentText() + QLatin1Char('>')); }

void TTxtForm::InsertAtCaret(const QString &text)
{
    QTextCursor cursor = TextMemo->textCursor();
    // Moving the cursor without keeping the anchor clears the selection, so insertText puts the
    // text before the selected text instead of replacing it.
    cursor.setPosition(cursor.selectionStart());
    cursor.insertText(text);
    // insertText left the cursor right after the new text; the memo only takes that caret once the
    // cursor is handed back.
    TextMemo->setTextCursor(cursor);
    TextMemo->setFocus();
}

bool EditTextNow(ModalSeam &modal, QWidget *parent, QString &data)
{
    // The form is built anew on the stack for each call, so nothing typed or chosen carries over
    // to the next one.
    TTxtForm form(parent);
    form.SetMemoLines(TextToLines(data));
    // Any result but Accepted (Abbrechen, Escape, closing the window) returns before data is
    // touched.
    if (modal.execForm(&form) != QDialog::Accepted) return false;
    data = LinesToText(form.MemoLines());
    return true;
}
