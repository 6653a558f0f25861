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
    // What the user entered.
    QString Vorname() const;
    QString Name() const;
    // Whether the rest of the new address starts as a copy of the one being edited.
    bool CopyRest() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The form's controls (tests find them by these object names).
    QLineEdit *VornameEdit;
    QLineEdit *NameEdit;
    QCheckBox *CopyCheck;
    QPushButton *OkBtn;
    QPushButton *AbbrechenBtn;

    void UpdateOkBtn();
};
