// "Text eingeben...": the text of a text object, line by line, with address placeholders to insert.
#pragma once

#include <QDialog>
#include <QString>

class ModalSeam;
class QComboBox;
class QPlainTextEdit;
class QPushButton;

class TTxtForm : public QDialog {
    Q_OBJECT
public:
    explicit TTxtForm(QWidget *parent = nullptr);

    // The memo's lines: its text split at line breaks, a last empty line not counted.
    QStringList MemoLines() const;
    // Replaces the memo's content by these lines, each followed by a line break.
    void SetMemoLines(const QStringList &lines);

    // "[field]" and "<field>" for the selected field, inserted at the caret.
    void AdddBtnClick();
    void AddLabelBtnClick();

    QPlainTextEdit *TextMemo;
    QComboBox *FieldCombo;
    QPushButton *AdddBtn;
    QPushButton *AddLabelBtn;
    QPushButton *OkBtn;
    QPushButton *AbbrechenBtn;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Inserts text at the start of the selection (the selected text stays and follows it),
    // puts the caret right after it and focuses the memo.
    void InsertAtCaret(const QString &text);
};

// Shows the text dialog for a text object's text through the modal seam. On OK, data becomes
// the memo's lines joined by carriage returns and true is returned; otherwise data is left
// alone.
bool EditTextNow(ModalSeam &modal, QWidget *parent, QString &data);
