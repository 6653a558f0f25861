// "Neue Adresse anlegen": first name and name of a new address, and whether the rest of the
// new address starts as a copy of the one being edited.
#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

class TNewAdrForm : public QDialog {
    Q_OBJECT
public:
    explicit TNewAdrForm(QWidget *parent = nullptr);

    // Empties both fields and unticks the copy box (before every showing).
    void Clear();

    QLineEdit *VornameEdit;
    QLineEdit *NameEdit;
    QCheckBox *CopyCheck;
    QPushButton *OkBtn;
    QPushButton *AbbrechenBtn;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void UpdateOkBtn();
};
