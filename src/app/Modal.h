// The one seam for everything modal: message boxes, standard dialogs and the program's own
// forms all pass through Modal(). Production shows the real dialogs; tests install a
// ModalSeam of their own that checks what is asked and answers it.
#pragma once

#include <QColor>
#include <QFont>
#include <QMessageBox>
#include <QString>

class QDialog;
class QPrinter;
class QWidget;

struct MessageRequest {
    QString text;
    QString caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

struct FileRequest {
    QString caption;
    QString directory;    // initial folder
    QString filter;       // Qt filter string: "Visitenkarten (*.vis)" entries separated by ";;"
    QString defaultSuffix;
    int filterIndex = 0;  // 1-based index of the chosen filter (in and out)
};

class ModalSeam {
public:
    virtual ~ModalSeam() = default;
    virtual QMessageBox::StandardButton message(QWidget *parent, const MessageRequest &request) = 0;
    // Returns the chosen file (empty = cancelled); request.filterIndex receives the filter used.
    virtual QString openFile(QWidget *parent, FileRequest &request) = 0;
    virtual QString saveFile(QWidget *parent, FileRequest &request) = 0;
    virtual bool chooseColor(QWidget *parent, QColor &color) = 0;
    virtual bool chooseFont(QWidget *parent, QFont &font) = 0;
    virtual bool setupPrinter(QWidget *parent, QPrinter &printer) = 0;
    // Shows one of the program's own forms modally; returns QDialog::Accepted or Rejected.
    virtual int execForm(QDialog *form) = 0;
};

// The seam in force (the real dialogs unless a test installed another).
ModalSeam &Modal();
// Installs a seam (null restores the real dialogs). The caller keeps ownership.
void SetModal(ModalSeam *seam);

// Convenience: a message box through the seam. A message without a caption of its own gets
// the product title.
QMessageBox::StandardButton ShowMessage(QWidget *parent, const QString &text, const QString &caption,
                                        QMessageBox::Icon icon,
                                        QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

// Converts the image library's "description|pattern|..." filters into Qt's
// "description (pattern)" form, one entry per pair, joined by ";;".
QString QtFilterFromPairs(const QString &pairs);
