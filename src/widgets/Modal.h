// The one seam for everything modal: message boxes, standard dialogs and the program's own
// forms all pass through Modal(). Production shows the real dialogs; tests install a
// ModalSeam of their own that checks what is asked and answers it.
#pragma once

#include <QColor>
#include <QFont>
#include <QMessageBox>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

class QAction;
class QDialog;
class QMenu;
class QPoint;
class QWidget;

struct MessageRequest {
    QString text;
    QString caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    // Buttons that read otherwise than Qt names them ("Wiederherstellen" on Yes, say).
    std::vector<std::pair<QMessageBox::StandardButton, QString>> buttonTexts;
};

struct FileRequest {
    QString caption;
    QString directory;    // initial folder, or a file in it to preselect
    QString filter;       // Qt filter string: "Visitenkarten (*.vis)" entries separated by ";;"
                          // (the dialogs match patterns without regard to case)
    QString defaultSuffix;
    int filterIndex = 0;  // 1-based index of the chosen filter (in and out)
    // Save dialogs: the name the caller will write for a chosen name and filter index (null:
    // the chosen name as it is). saveFile returns this final name.
    std::function<QString(const QString &chosen, int filterIndex)> finalName;
    // Save dialogs: while the dialog is still open, a final name that exists as a file is
    // confirmed with the overwrite question; "Nein" leaves the user in the dialog to choose again.
    bool confirmOverwrite = true;
    QString FinalName(const QString &chosen, int index) const { return finalName ? finalName(chosen, index) : chosen; }
};

class ModalSeam {
public:
    virtual ~ModalSeam() = default;
    virtual QMessageBox::StandardButton message(QWidget *parent, const MessageRequest &request) = 0;
    // Returns the chosen file (empty = cancelled); request.filterIndex receives the filter used.
    virtual QString openFile(QWidget *parent, FileRequest &request) = 0;
    // Returns the final name (request.FinalName), confirmed where it exists; empty = cancelled.
    virtual QString saveFile(QWidget *parent, FileRequest &request) = 0;
    virtual bool chooseColor(QWidget *parent, QColor &color) = 0;
    virtual bool chooseFont(QWidget *parent, QFont &font) = 0;
    // Shows one of the program's own forms modally; returns QDialog::Accepted or Rejected.
    virtual int execForm(QDialog *form) = 0;
    // Shows a pop-up menu at a screen position; the chosen entry has run when this returns
    // (null: nothing chosen).
    virtual QAction *popupMenu(QMenu *menu, const QPoint &globalPos) = 0;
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

// The same with the whole request (buttons with texts of their own).
QMessageBox::StandardButton ShowMessage(QWidget *parent, MessageRequest request);

// "Die Datei existiert schon, soll Sie überschrieben werden?" with Yes and No; true on Yes.
bool AskOverwrite(QWidget *parent, ModalSeam &modal = Modal());

// Converts the image library's "description|pattern;pattern|..." filters into Qt's
// "name (pattern pattern)" form, one entry per pair in the library's order (so a chosen
// filter index means the same in both), joined by ";;". The pattern hint at the end of a
// description is dropped, so the patterns show once; patterns that differ only in case are
// listed once, as the file dialogs match them without regard to case; the library's
// "Alle Bildformate" is called "Alle Bilder".
QString QtFilterFromPairs(const QString &pairs);

// The file dialogs open at least this large, or as large as the user last left them.
inline constexpr int kFileDialogMinWidth = 900;
inline constexpr int kFileDialogMinHeight = 600;
// The settings key under which the file dialogs remember their size.
inline constexpr const char kFileDialogSizeKey[] = "FileDialog/size";
// A filter longer than this shows only its name in the file dialogs' type list, so the list
// stays narrow ("Alle Bilder" rather than twenty patterns).
inline constexpr int kLongestFilterLabel = 60;
