#include "ScriptedModal.h"

#include <QFileInfo>

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

// Installs this object as the active modal seam, so it must outlive every modal call it scripts.
ScriptedModal::ScriptedModal() { SetModal(this); }

ScriptedModal::~ScriptedModal()
{
    SetModal(nullptr);
    // The streamed text is only built when the expectation fails, that is when steps remain, so
    // front() always has a step to read here.
    EXPECT_TRUE(steps_.empty()) << steps_.size() << " expected modal step(s) never came, first: "
                                << steps_.front().kind.toStdString() << " " << steps_.front().formName.toStdString();
}

// Every message box the code under test opens is answered through the script.
ScriptedModal &ScriptedModal::message(const QString &text, const QString &caption, QMessageBox::Icon icon,
                                      QMessageBox::StandardButtons buttons, QMessageBox::StandardButton answer)
{
    // Captures by value because the handler runs later, when the message appears; strings are
    // compared as std::string so a failure prints readable text, and icon and buttons are compared
    // as ints.
    return anyMessage([=](const MessageRequest &r) {
        EXPECT_EQ(r.text.toStdString(), text.toStdString());
        EXPECT_EQ(r.caption.toStdString(), caption.toStdString());
        EXPECT_EQ(int(r.icon), int(icon)) << "icon of " << text.toStdString();
        EXPECT_EQ(int(r.buttons), int(buttons)) << "buttons of " << text.toStdString();
        return answer;
    });
}

ScriptedModal &ScriptedModal::anyMessage(std::function<QMessageBox::StandardButton(const MessageRequest &)> h)
{
    Step s;
    s.kind = QStringLiteral("message");
    s.onMessage = std::move(h);
    steps_.push_back(std::move(s));
    // Returning *this lets a test chain the expected steps in the order they must occur.
    return *this;
}

ScriptedModal &ScriptedModal::form(const QString &objectName, std::function<int(QDialog *)> h)
{
    Step s;
    s.kind = QStringLiteral("form");
    // The object name is what next matches against the form's objectName().
    s.formName = objectName;
    s.onForm = std::move(h);
    steps_.push_back(std::move(s));
    return *this;
}

// Generates the openFile and saveFile builders, which differ only in the kind they queue.
#define KS_FILE_STEP(fn, kindName)                                        \
    ScriptedModal &ScriptedModal::fn(std::function<QString(FileRequest &)> h) \
    {                                                                     \
        Step s;                                                           \
        s.kind = QStringLiteral(kindName);                                \
        s.onFile = std::move(h);                                          \
        steps_.push_back(std::move(s));                                   \
        return *this;                                                     \
    }
KS_FILE_STEP(openFile, "open")
KS_FILE_STEP(saveFile, "save")
#undef KS_FILE_STEP

ScriptedModal &ScriptedModal::overwriteQuestion(QMessageBox::StandardButton answer)
{
    // A plain message step with fixed text; saveFile reaches it through AskOverwrite when a chosen
    // file exists.
    return message(QStringLiteral("Die Datei existiert schon, soll Sie überschrieben werden?"),
                   QStringLiteral("Vorhandene Datei Überschreiben?"), QMessageBox::Question,
                   QMessageBox::Yes | QMessageBox::No, answer);
}

ScriptedModal &ScriptedModal::color(std::function<bool(QColor &)> h)
{
    Step s;
    s.kind = QStringLiteral("color");
    s.onColor = std::move(h);
    steps_.push_back(std::move(s));
    return *this;
}

ScriptedModal &ScriptedModal::font(std::function<bool(QFont &)> h)
{
    Step s;
    s.kind = QStringLiteral("font");
    s.onFont = std::move(h);
    steps_.push_back(std::move(s));
    return *this;
}

// Consumes the front step into out when it fits the modal now requested; otherwise it adds a
// failure and leaves the step queued, so the destructor reports it as never used.
bool ScriptedModal::next(const QString &kind, const QString &what, Step &out)
{
    // Recorded before any check, so shown also lists modals the script did not expect.
    shown.push_back(kind + QLatin1Char(':') + what);
    if (steps_.empty()) {
        ADD_FAILURE() << "unexpected modal " << kind.toStdString() << ": " << what.toStdString();
        return false;
    }
    // Only forms and pop-ups are matched by name; a message's text is left to its handler, and
    // file, colour and font steps match on kind alone.
    const bool named = kind == QLatin1String("form") || kind == QLatin1String("popup");
    if (steps_.front().kind != kind || (named && steps_.front().formName != what)) {
        ADD_FAILURE() << "expected modal " << steps_.front().kind.toStdString() << " "
                      << steps_.front().formName.toStdString() << ", got " << kind.toStdString() << ": "
                      << what.toStdString();
        return false;
    }
    out = std::move(steps_.front());
    steps_.pop_front();
    return true;
}

QMessageBox::StandardButton ScriptedModal::message(QWidget *, const MessageRequest &r)
{
    // Kept even when the message turns out to be unexpected.
    messages.push_back(r);
    Step s;
    // Cancel is the neutral answer that keeps the code under test from hanging on an unscripted
    // box.
    if (!next(QStringLiteral("message"), r.text, s)) return QMessageBox::Cancel;
    return s.onMessage(r);
}

QString ScriptedModal::openFile(QWidget *, FileRequest &r)
{
    Step s;
    // An empty name stands for a dialog closed without a file.
    if (!next(QStringLiteral("open"), r.caption, s)) return QString();
    return s.onFile(r);
}

// As the real save dialog: the final name of each choice that exists is confirmed with the
// overwrite question (a scripted message) while the dialog stays open; after "Nein" the next
// scripted save step is the user's next choice in the same dialog.
QString ScriptedModal::saveFile(QWidget *parent, FileRequest &r)
{
    // Each round takes the next scripted save step as the user's next choice in the same dialog.
    for (;;) {
        Step s;
        if (!next(QStringLiteral("save"), r.caption, s)) return QString();
        const QString chosen = s.onFile(r);
        // An empty choice is a cancel; it is returned without asking about overwriting.
        if (chosen.isEmpty()) return chosen;
        const QString target = r.FinalName(chosen, r.filterIndex);
        // Asking through *this makes the overwrite question consume a scripted message step; when
        // it returns false the loop takes another save step.
        if (!r.confirmOverwrite || !QFileInfo(target).isFile() || AskOverwrite(parent, *this)) return target;
    }
}

bool ScriptedModal::chooseColor(QWidget *, QColor &c)
{
    Step s;
    // False means no colour was taken, as when the dialog is cancelled.
    if (!next(QStringLiteral("color"), QString(), s)) return false;
    return s.onColor(c);
}

bool ScriptedModal::chooseFont(QWidget *, QFont &f)
{
    Step s;
    if (!next(QStringLiteral("font"), QString(), s)) return false;
    return s.onFont(f);
}

ScriptedModal &ScriptedModal::popup(const QString &objectName, std::function<QAction *(QMenu *)> handler)
{
    Step s;
    s.kind = QStringLiteral("popup");
    s.formName = objectName;
    s.onPopup = std::move(handler);
    steps_.push_back(std::move(s));
    return *this;
}

QAction *ScriptedModal::popupMenu(QMenu *menu, const QPoint &)
{
    Step s;
    // The menu is matched by its object name, like a form.
    if (!next(QStringLiteral("popup"), menu->objectName(), s)) return nullptr;
    QAction *chosen = s.onPopup(menu);
    // Triggering runs the action's connected slots as a click would; a null choice triggers
    // nothing.
    if (chosen) chosen->trigger();
    return chosen;
}

int ScriptedModal::execForm(QDialog *form)
{
    Step s;
    // An unexpected form is rejected without being shown.
    if (!next(QStringLiteral("form"), form->objectName(), s)) return QDialog::Rejected;
    // The form is shown rather than exec'd, so the handler can fill its controls without a nested
    // event loop blocking it.
    form->show();
    const int result = s.onForm(form);
    // Sets the form's result so that code reading result() afterwards sees the same value that is
    // returned.
    form->setResult(result);
    form->hide();
    return result;
}
