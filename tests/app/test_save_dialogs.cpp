// The overwrite question of the real save dialogs, from the shown main window: it comes while
// the file dialog is still open, so "Nein" lets the user choose another name there.
#include "MainWindowFixture.h"
#include "ScriptedModal.h"

#include "widgets/Modal.h"
#include "print/ui/PrintTab.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

QFileDialog *ShownFileDialog()
{
    QFileDialog *shown = nullptr;
    (void)QTest::qWaitFor([&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QFileDialog *>(w); d && d->isVisible()) shown = d;
        return shown != nullptr;
    });
    return shown;
}

// Answers the next message box with "Nein" once it shows, from a timer that only looks and
// never waits, so it cannot block whatever runs below it; reports the text and whether
// stillOpen was visible meanwhile.
void AnswerNeinWhenAsked(QWidget *stillOpen, QString &text, bool &whileOpen)
{
    auto *poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, stillOpen, &text, &whileOpen] {
        QMessageBox *box = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *b = qobject_cast<QMessageBox *>(w); b && b->isVisible()) box = b;
        if (!box) return;
        text = box->text();
        whileOpen = stillOpen->isVisible();
        poll->stop();
        poll->deleteLater();
        box->button(QMessageBox::No)->click();
    });
    poll->start();
}

// Types a name into the dialog and presses "Speichern" as a user does.
void SaveUnder(QFileDialog *d, const QString &name)
{
    d->setDirectory(QFileInfo(name).absolutePath());
    auto *edit = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    auto *buttons = d->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    ASSERT_TRUE(edit && buttons);
    // Into the name field, as a user clicks there (the dialog active again after a question).
    d->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(d));
    edit->setFocus(Qt::MouseFocusReason);
    edit->clear();
    QTest::keyClicks(edit, QFileInfo(name).fileName());
    buttons->button(QDialogButtonBox::Save)->click();
}

QByteArray Bytes(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class SaveDialogs : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        SetModal(nullptr); // the real dialogs
        w->MarkStartupDone();
        w->resize(1000, 760);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    }
};

struct SaveCase {
    const char *what;
    const char *existing; // a file there already
    const char *other;    // the name typed after "Nein"
    const char *written;  // the file that is then written
};

TEST_F(SaveDialogs, NeinOnTheOverwriteQuestionKeepsTheDialogOpenForAnotherName)
{
    const SaveCase cases[] = {
        {"Speichern unter", "vorhanden.vis", "anders", "anders.vis"},
        {"eMail Export", "alt.bmp", "neu", "neu.bmp"},
    };
    for (const SaveCase &c : cases) {
        SCOPED_TRACE(c.what);
        const QString existing = ProgFile(c.existing);
        {
            QFile f(existing);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("alt");
        }
        bool askedWhileOpen = false;
        bool openAfterNein = false;
        QString question;
        QTimer::singleShot(0, [&] {
            QFileDialog *d = ShownFileDialog();
            ASSERT_NE(d, nullptr);
            AnswerNeinWhenAsked(d, question, askedWhileOpen);
            SaveUnder(d, existing);
            openAfterNein = d->isVisible();
            if (openAfterNein) SaveUnder(d, ProgFile(c.other));
        });
        if (QByteArray(c.what) == "Speichern unter")
            w->action("Speichernunter1")->trigger();
        else
            Control<QAction>(Printing(), "EMailBtn")->trigger();
        EXPECT_EQ(question, QStringLiteral("Die Datei existiert schon, soll Sie überschrieben werden?"));
        EXPECT_TRUE(askedWhileOpen);
        EXPECT_TRUE(openAfterNein);
        EXPECT_EQ(Bytes(existing), QByteArray("alt"));
        EXPECT_TRUE(QFile::exists(ProgFile(c.written)));
    }
}

} // namespace
