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

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setMinimumSize(360, 180);

    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(false);

    AdddBtn = MakeFormButton(QStringLiteral("Einfügen"), "AdddBtn", this);
    AddBtn2 = MakeFormButton(QStringLiteral("Beschriftung einfügen"), "AddBtn2", this);
    OkBtn = MakeFormButton(QStringLiteral("&OK"), "OkBtn", this);
    AbbrechenBtn = MakeFormButton(QStringLiteral("A&bbrechen"), "AbbrechenBtn", this);

    connect(AdddBtn, &QPushButton::clicked, this, &TTxtForm::AdddBtnClick);
    connect(AddBtn2, &QPushButton::clicked, this, &TTxtForm::AddBtn2Click);

    auto *fields = new QHBoxLayout;
    fields->addWidget(ComboBox1, 1);
    fields->addWidget(AdddBtn);
    fields->addWidget(AddBtn2);
    auto *buttons = ClosingButtonRow(this, OkBtn, AbbrechenBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Memo1, 1);
    layout->addLayout(fields);
    layout->addLayout(buttons);
}

QStringList TTxtForm::MemoLines() const
{
    // Block by block rather than toPlainText(), which would turn non-breaking spaces into
    // plain ones. A line separator (Shift+Return) breaks a line as well.
    QStringList blocks;
    for (QTextBlock block = Memo1->document()->begin(); block.isValid(); block = block.next())
        blocks << block.text().replace(QChar::LineSeparator, QLatin1Char('\n'));
    return SplitLines(blocks.join(QLatin1Char('\n')), QLatin1Char('\n'));
}

void TTxtForm::SetMemoLines(const QStringList &lines)
{
    // Every line ends in a line break, so an empty last line is kept and reading the memo
    // back gives the same lines.
    QString text;
    for (const QString &line : lines) text += line + QLatin1Char('\n');
    Memo1->setPlainText(text);
}

void TTxtForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous()) return; // restored from minimised: keep the chosen field
    ComboBox1->clear();
    for (const QString &name : AdrFieldNames) ComboBox1->addItem(name);
    ComboBox1->setCurrentIndex(0);
    Memo1->setFocus();
}

void TTxtForm::AdddBtnClick() { InsertAtCaret(QLatin1Char('[') + ComboBox1->currentText() + QLatin1Char(']')); }

void TTxtForm::AddBtn2Click() { InsertAtCaret(QLatin1Char('<') + ComboBox1->currentText() + QLatin1Char('>')); }

void TTxtForm::InsertAtCaret(const QString &text)
{
    QTextCursor cursor = Memo1->textCursor();
    cursor.setPosition(cursor.selectionStart());
    cursor.insertText(text);
    Memo1->setTextCursor(cursor);
    Memo1->setFocus();
}

bool EditTextNow(ModalSeam &modal, QWidget *parent, QString &data)
{
    TTxtForm form(parent);
    form.SetMemoLines(TextToLines(data));
    if (modal.execForm(&form) != QDialog::Accepted) return false;
    data = LinesToText(form.MemoLines());
    return true;
}
