// "&Speichern" and "Speichern &unter...": the overwrite question, saving in place, the caption,
// and saves that fail without touching the previous file.
#include "CardFileWindowFixture.h"

#include "document/ui/TneuForm.h"

#include <QFileInfo>

#include <csignal>
#include <sys/resource.h>

namespace {

// These texts and captions are passed to ScriptedModal::message together with the icon, the
// buttons and the answer to give, so they must read exactly as the dialogs do.
const QString kOverwrite = QStringLiteral("Die Datei existiert schon, soll Sie überschrieben werden?");
const QString kOverwriteCaption = QStringLiteral("Vorhandene Datei Überschreiben?");
const QString kCreateFailed = QStringLiteral("Beim Erstellen der Datei ist ein Fehler aufgetreten!");
const QString kCreateFailedCaption = QStringLiteral("Fehler: Datei konnte nicht erstellt werden");

// The question comes while the dialog is still open: "Nein" leaves the user in the dialog,
// where another name or "Abbrechen" follows.
TEST_F(CardFileWindow, SaveAsAsksBeforeOverwritingAnExistingFile)
{
    // Three runs: "Ja" overwrites the existing file; "Nein" and then a cancelled dialog save
    // nothing; "Nein" and then "anders" save under the new name with .vis added.
    struct Case {
        QMessageBox::StandardButton answer;
        const char *then; // after "Nein": the next name chosen in the dialog, "" = cancelled
        const char *savedAs;
    };
    const Case cases[] = {
        {QMessageBox::Yes, nullptr, "vorhanden.vis"},
        {QMessageBox::No, "", nullptr},
        {QMessageBox::No, "anders", "anders.vis"},
    };
    // Each run starts over: the target is rewritten with the bytes "alt", a file left by an
    // earlier run under the other name is removed, and a new card with one text object is made, so
    // no run sees another's result.
    for (const Case &c : cases) {
        const QString target = Path(QStringLiteral("vorhanden.vis"));
        ASSERT_TRUE(WriteBytes(target, "alt"));
        QFile::remove(Path(QStringLiteral("anders.vis")));
        NewCard();
        AddText(4);
        ScriptedModal m;
        m.saveFile(Choose(target)).message(kOverwrite, kOverwriteCaption, QMessageBox::Question,
                                           QMessageBox::Yes | QMessageBox::No, c.answer);
        // The second file dialog is scripted only after "Nein"; after "Ja" the overwrite question
        // ends the choice.
        if (c.then) m.saveFile(Choose(*c.then ? Path(QString::fromUtf8(c.then)) : QString()));
        const QString saved = c.savedAs ? Path(QString::fromUtf8(c.savedAs)) : QString();
        EXPECT_EQ(w->SaveAsItemClick(), !saved.isEmpty());
        // The existing file gets the card's bytes only when it was the one saved; after "Nein" it
        // still holds "alt", also when the card went to anders.vis.
        EXPECT_EQ(ReadBytes(target), saved == target ? EncodeCard(w->Document()) : QByteArray("alt"));
        if (!saved.isEmpty()) EXPECT_EQ(ReadBytes(saved), EncodeCard(w->Document()));
        EXPECT_EQ(w->Document().CurFileName, saved);
        // After a cancelled save the current name stays empty and the caption shows NONAME01.
        EXPECT_EQ(w->windowTitle(), Caption(c.savedAs ? QString::fromUtf8(c.savedAs) : QStringLiteral("NONAME01")));
    }
}

// A name that exists nowhere is taken without a question and gets the extension .vis, so "neu"
// becomes neu.vis; cancelling a later "Speichern unter" returns false and keeps neu.vis as the
// current name.
TEST_F(CardFileWindow, SaveAsToANewNameAsksNothingAndAddsTheExtension)
{
    AddText(1);
    {
        ScriptedModal m;
        m.saveFile(Choose(Path(QStringLiteral("neu"))));
        EXPECT_TRUE(w->SaveAsItemClick());
    }
    EXPECT_EQ(w->Document().CurFileName, Path(QStringLiteral("neu.vis")));
    EXPECT_EQ(ReadBytes(Path(QStringLiteral("neu.vis"))), EncodeCard(w->Document()));
    EXPECT_EQ(w->windowTitle(), Caption(QStringLiteral("neu.vis")));
    {
        ScriptedModal m;
        m.saveFile([](FileRequest &) { return QString(); }); // cancelled
        EXPECT_FALSE(w->SaveAsItemClick());
    }
    EXPECT_EQ(w->Document().CurFileName, Path(QStringLiteral("neu.vis")));
}

// The first "Speichern" has no name yet and so opens the file dialog; the second finds the name
// set and writes straight to the existing file with no dialog scripted.
TEST_F(CardFileWindow, SaveWithoutANameIsSaveAsAndWithANameNeverAsks)
{
    AddText(1);
    const QString target = Path(QStringLiteral("karte.vis"));
    {
        ScriptedModal m;
        m.saveFile(Choose(target));
        EXPECT_TRUE(w->SaveItemClick());
    }
    AddText(2, 1);
    {
        ScriptedModal none; // the file exists now, and still nothing is asked
        EXPECT_TRUE(w->SaveItemClick());
    }
    EXPECT_EQ(ReadBytes(target), EncodeCard(w->Document()));
    EXPECT_EQ(w->windowTitle(), Caption(QStringLiteral("karte.vis")));
}

// Three targets that cannot be created: a folder named like a card file, a path under a plain
// file, and a path in a folder that does not exist; each failure shows the error message, returns
// false and leaves the name, caption and files as they were.
TEST_F(CardFileWindow, AFailedSaveReportsAndChangesNothing)
{
    AddText(1);
    const QString good = Path(QStringLiteral("gut.vis"));
    // Saving to gut.vis first gives a current name and a file that the failed saves must not
    // change.
    ASSERT_TRUE(w->Saveit(good));
    const QByteArray goodBytes = ReadBytes(good);
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("ordner.vis")));
    ASSERT_TRUE(WriteBytes(Path(QStringLiteral("datei.txt")), "kein Ordner"));
    AddText(2, 1);
    const QString targets[] = {Path(QStringLiteral("ordner.vis")), Path(QStringLiteral("datei.txt/karte.vis")),
                               Path(QStringLiteral("fehlt/karte.vis"))};
    for (const QString &target : targets) {
        ScriptedModal m;
        m.message(kCreateFailed, kCreateFailedCaption, QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok);
        EXPECT_FALSE(w->Saveit(target)) << target.toStdString();
        EXPECT_EQ(w->Document().CurFileName, good);
        EXPECT_EQ(w->windowTitle(), Caption(QStringLiteral("gut.vis")));
    }
    EXPECT_TRUE(QFileInfo(Path(QStringLiteral("ordner.vis"))).isDir());
    EXPECT_EQ(ReadBytes(Path(QStringLiteral("datei.txt"))), QByteArray("kein Ordner"));
    EXPECT_EQ(ReadBytes(good), goodBytes);
}

// Lets no file grow beyond a limit for the length of a scope (writes beyond it fail).
class FileSizeLimit {
public:
    // Ignores SIGXFSZ first, so that a write past the limit fails with an error instead of ending
    // the test process; then it lowers only the soft limit and keeps the hard one.
    explicit FileSizeLimit(rlim_t bytes)
    {
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit limited = old_;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit()
    {
        // Restores the limit before the old handler, the reverse of the constructor's order, so
        // the signal stays ignored for as long as the lower limit applies.
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

TEST_F(CardFileWindow, ASaveThatFailsMidwayKeepsThePreviousFile)
{
    AddText(1);
    const QString target = Path(QStringLiteral("karte.vis"));
    ASSERT_TRUE(w->Saveit(target));
    const QByteArray before = ReadBytes(target);
    // 399 more text objects make the encoded card larger than the 4096-byte limit set below, so
    // writing it fails under that limit.
    for (int slot = 2; slot <= 400; ++slot) AddText(slot, slot);
    {
        FileSizeLimit limit(4096);
        ScriptedModal m;
        m.message(kCreateFailed, kCreateFailedCaption, QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok);
        EXPECT_FALSE(w->SaveItemClick());
    }
    EXPECT_EQ(ReadBytes(target), before);
    // Only karte.vis itself matches, hidden files included, so the failed save leaves no other
    // file beside it under a similar name.
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("karte.vis*")}, QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("karte.vis")});
}

// "Ja" to the question before a new card runs "Speichern": a cancelled save stops the command,
// while a completed save comes before the card type dialog, which is then rejected.
TEST_F(CardFileWindow, YesToTheSaveQuestionSavesBeforeANewCard)
{
    w->MarkStartupDone();
    AddText(1);
    const QString target = Path(QStringLiteral("vorher.vis"));
    {
        // A cancelled save ends the command: the card type dialog does not come.
        ScriptedModal m;
        m.message(QStringLiteral("Wollen Sie vorher speichern?"), QStringLiteral("Neue Visitenkarte"),
                  QMessageBox::Question, kYesNoCancel, QMessageBox::Yes)
            .saveFile([](FileRequest &) { return QString(); });
        w->action("Neu1")->trigger();
    }
    EXPECT_FALSE(w->Document().IsEmpty());
    {
        ScriptedModal m;
        m.message(QStringLiteral("Wollen Sie vorher speichern?"), QStringLiteral("Neue Visitenkarte"),
                  QMessageBox::Question, kYesNoCancel, QMessageBox::Yes)
            .saveFile(Choose(target))
            .form(QStringLiteral("TneuForm"), [](QDialog *) { return int(QDialog::Rejected); });
        w->action("Neu1")->trigger();
    }
    // The form was rejected, so the document is still the saved one, and the file holds exactly
    // its encoding under the current name.
    EXPECT_EQ(ReadBytes(target), EncodeCard(w->Document()));
    EXPECT_EQ(w->Document().CurFileName, target);
}

} // namespace
