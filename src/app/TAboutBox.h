// The about box: product title, version, year and licence, and a button that opens the manual.
#pragma once

#include <QDialog>

class QPushButton;

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    // manualFile: the manual to open, empty while there is none (the button is then disabled).
    explicit TAboutBox(const QString &manualFile, QWidget *parent = nullptr);
    QPushButton *ManualBtn;
    QPushButton *OkBtn;
    // Opens the manual with the desktop's viewer.
    void ManualBtnClick();

private:
    QString manualFile_;
};
