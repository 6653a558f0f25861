// The about box: product title, year, and a button that opens the product's web page.
#pragma once

#include <QDialog>

class QPushButton;

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget *parent = nullptr);
    QPushButton *WebBtn;
    QPushButton *OkBtn;
    // Opens the product's web page with the desktop's browser.
    void WebBtnClick();
};
