// Test harness for the modal seam: a script of expected modal steps, each checked and
// answered in order. Anything modal that the script does not expect fails the test and is
// answered with Cancel / Rejected so the code under test cannot hang.
#pragma once

#include "widgets/Modal.h"

#include <QDialog>
#include <QString>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <vector>

class ScriptedModal final : public ModalSeam {
public:
    ScriptedModal();   // installs itself
    ~ScriptedModal() override; // uninstalls and checks that every step was used

    // Expects a message box with exactly this text, caption, icon and buttons; answers it.
    ScriptedModal &message(const QString &text, const QString &caption, QMessageBox::Icon icon,
                           QMessageBox::StandardButtons buttons, QMessageBox::StandardButton answer);
    // Expects any message box; the handler checks it and answers.
    ScriptedModal &anyMessage(std::function<QMessageBox::StandardButton(const MessageRequest &)> handler);
    // Expects one of the program's own forms (by object name); the handler fills its controls
    // and returns QDialog::Accepted or Rejected. The form is shown (not exec'd) meanwhile.
    ScriptedModal &form(const QString &objectName, std::function<int(QDialog *)> handler);
    ScriptedModal &openFile(std::function<QString(FileRequest &)> handler);
    ScriptedModal &saveFile(std::function<QString(FileRequest &)> handler);
    // Expects the save dialogs' question "Die Datei existiert schon, ..." and answers it.
    ScriptedModal &overwriteQuestion(QMessageBox::StandardButton answer = QMessageBox::Yes);
    ScriptedModal &color(std::function<bool(QColor &)> handler);
    ScriptedModal &font(std::function<bool(QFont &)> handler);
    // Expects a pop-up menu (by object name); the handler checks it and returns the entry to
    // choose (null: none), which then runs as if clicked.
    ScriptedModal &popup(const QString &objectName, std::function<QAction *(QMenu *)> handler);

    // Everything modal that was shown, in order (messages also record their full request).
    std::vector<MessageRequest> messages;
    std::vector<QString> shown; // "message:<text>", "form:<name>", "open", "save", ...
    int pending() const { return int(steps_.size()); }

    QMessageBox::StandardButton message(QWidget *parent, const MessageRequest &request) override;
    QString openFile(QWidget *parent, FileRequest &request) override;
    QString saveFile(QWidget *parent, FileRequest &request) override;
    bool chooseColor(QWidget *parent, QColor &color) override;
    bool chooseFont(QWidget *parent, QFont &font) override;
    int execForm(QDialog *form) override;
    QAction *popupMenu(QMenu *menu, const QPoint &globalPos) override;

private:
    struct Step {
        QString kind; // message, form, open, save, color, font, popup
        QString formName;
        std::function<QMessageBox::StandardButton(const MessageRequest &)> onMessage;
        std::function<int(QDialog *)> onForm;
        std::function<QString(FileRequest &)> onFile;
        std::function<bool(QColor &)> onColor;
        std::function<bool(QFont &)> onFont;
        std::function<QAction *(QMenu *)> onPopup;
    };
    bool next(const QString &kind, const QString &what, Step &out);
    std::deque<Step> steps_;
};

// Finds a named child control of a form (fails the test when absent).
template <typename T> T *Control(QObject *parent, const char *name)
{
    T *c = parent->findChild<T *>(QString::fromLatin1(name));
    if (!c) ADD_FAILURE() << "control not found: " << name;
    return c;
}
