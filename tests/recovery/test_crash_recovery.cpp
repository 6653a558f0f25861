// After a crash nothing typed is lost: a program process killed with SIGKILL after edits in
// its window leaves the recovery copy, and the next program (the real one, under a virtual X
// server) offers it, naming its time, and brings back the card and the address typing. A clean
// end leaves no copy behind; an end whose "AdrDB.dat" cannot be written keeps the typing in it.
#include "RecoveryTestUtil.h"

#include "app/RecoveryKeeper.h"
#include "document/core/BinaryIO.h"
#include "document/core/CardFile.h"

#include <QDateTime>
#include <QLocale>
#include <QSaveFile>
#include <QStandardPaths>

#include <csignal>
#include <unistd.h>

namespace {

constexpr int kWaitMs = 30000;

// Whether the folder's recovery copy holds the card and the address typing.
bool CopyHoldsBoth(const AddressFolder &folder)
{
    RecoveryCopy copy;
    return folder.Copy(copy) == RecoveryRead::Ok && copy.Card && copy.Addresses;
}

// The child's folder comes in this variable; it reports ready by making this file there.
constexpr char kChildFolderVariable[] = "KS_EDIT_UNTIL_KILLED";
constexpr char kReadyFile[] = "bereit";

// Run as a program process of its own by the test below: the main window started on the
// folder, a text placed on the card and "Koeln" typed into the address grid; once the copy
// holds both, the card's bytes go to expected.vis and the ready file is made. Then the process
// waits, everything unsaved, to be killed.
TEST(CrashRecoveryChild, DISABLED_EditUntilKilled)
{
    AddressFolder folder;
    folder.path = qEnvironmentVariable(kChildFolderVariable);
    ASSERT_FALSE(folder.path.isEmpty()) << "run by CrashRecovery.AProgramKilledAfterEditsIsRestoredByTheNextStart";
    ScriptedModal modal;
    AcceptChooser(modal);
    DrivenWindow window(folder.path);
    window.ShowAndActivate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return modal.pending() == 0; }, kWaitMs));
    window.PlaceText();
    window.TypeIntoOrt(QStringLiteral("Koeln"));
    ASSERT_EQ(window.Ort(), QStringLiteral("Koeln"));
    ASSERT_EQ(window.w->Document().Obj(1).Kind, KindText);
    ASSERT_TRUE(QTest::qWaitFor([&] { return CopyHoldsBoth(folder); }, kWaitMs))
        << "no recovery copy with the card and the address typing";
    ASSERT_TRUE(WriteWholeFile(folder.File("expected.vis"), EncodeCard(window.w->Document())));
    ASSERT_TRUE(WriteWholeFile(folder.File(kReadyFile), QByteArray("1")));
    for (;;) pause();
}

// Runs a tool to its end; its output, or nothing when it failed.
QString Run(const QString &program, const QStringList &args, const QProcessEnvironment &env, int timeoutMs)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForFinished(timeoutMs) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        p.kill();
        p.waitForFinished();
        return QString();
    }
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// A virtual X server of its own, for the real program's windows and xdotool's keys.
class VirtualScreen {
public:
    VirtualScreen()
    {
        server_.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                               QStringLiteral("0"), QStringLiteral("1280x1024x24"),
                                               QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!server_.waitForStarted(10000)) return;
        QString number;
        while (!number.endsWith(QLatin1Char('\n')) && server_.waitForReadyRead(kWaitMs))
            number += QString::fromLatin1(server_.readAllStandardOutput());
        if (!number.trimmed().isEmpty()) display_ = QLatin1Char(':') + number.trimmed();
    }
    ~VirtualScreen()
    {
        server_.terminate();
        server_.waitForFinished();
    }
    QString Display() const { return display_; }
    // xdotool against this screen.
    QString XDoTool(const QStringList &args, int timeoutMs = 10000) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display_);
        env.remove(QStringLiteral("XAUTHORITY"));
        return Run(QStringLiteral("xdotool"), args, env, timeoutMs);
    }

private:
    QProcess server_;
    QString display_;
};

class CrashRecovery : public ::testing::Test {
protected:
    void SetUp() override { folder.Make(); }
    ProgramFolder folder;
};

TEST_F(CrashRecovery, AProgramKilledAfterEditsIsRestoredByTheNextStart)
{
    // The edits in a program process of its own, killed once the copy holds them.
    QProcess editing;
    KillAtEnd stopEditing{editing};
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(kChildFolderVariable), folder.path);
    editing.setProcessEnvironment(env);
    editing.setProcessChannelMode(QProcess::ForwardedChannels);
    editing.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--gtest_also_run_disabled_tests"),
                   QStringLiteral("--gtest_filter=CrashRecoveryChild.DISABLED_EditUntilKilled")});
    ASSERT_TRUE(editing.waitForStarted(10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(folder.File(kReadyFile)) || editing.state() == QProcess::NotRunning; },
                                kWaitMs * 4));
    ASSERT_TRUE(QFile::exists(folder.File(kReadyFile))) << "the editing process ended before its edits were kept";
    ASSERT_EQ(::kill(pid_t(editing.processId()), SIGKILL), 0);
    ASSERT_TRUE(editing.waitForFinished(kWaitMs));
    ASSERT_EQ(editing.exitStatus(), QProcess::CrashExit);

    // The typing never reached "AdrDB.dat"; the copy holds it and the card.
    EXPECT_EQ(folder.Addresses().Adrs.at(0)[kOrtRow], QStringLiteral("Bonn"));
    RecoveryCopy copy;
    ASSERT_EQ(folder.Copy(copy), RecoveryRead::Ok);
    const QByteArray expectedCard = FileBytes(folder.File("expected.vis"));
    ASSERT_FALSE(expectedCard.isEmpty());
    EXPECT_EQ(copy.Card, expectedCard);

    // The real program started next, on the lock the killed one left, asks; "Wiederherstellen"
    // (the default button) writes the address typing into "AdrDB.dat" and makes a new copy from
    // the card it restored.
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty());
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty());
    {
        VirtualScreen screen;
        ASSERT_FALSE(screen.Display().isEmpty()) << "Xvfb gave no display";
        QProcess program;
        KillAtEnd stop{program};
        folder.Start(program, screen.Display());
        const QString question = screen.XDoTool({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                                                 QStringLiteral("--name"), QStringLiteral("^Wiederherstellung$")},
                                                kWaitMs * 3);
        ASSERT_FALSE(question.isEmpty()) << "the real program asked nothing";
        screen.XDoTool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), question.section(QLatin1Char('\n'), 0, 0)});
        screen.XDoTool({QStringLiteral("key"), QStringLiteral("Return")});
        RecoveryCopy remade;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return folder.Addresses().Adrs.at(0)[kOrtRow] == QStringLiteral("Koeln") && folder.Copy(remade) == RecoveryRead::Ok
                   && remade.Written != copy.Written;
        }, kWaitMs * 3)) << "the real program did not restore the copy";
        EXPECT_EQ(remade.Card, expectedCard);
        EXPECT_FALSE(remade.Addresses.has_value()); // the typing is in "AdrDB.dat" now
        // Killed in turn: its copy still holds the card.
        program.kill();
        ASSERT_TRUE(program.waitForFinished(kWaitMs));
        copy = remade;
    }

    // And the program after it restores the card from that copy, without the card type chooser.
    ScriptedModal modal;
    MessageRequest asked;
    modal.anyMessage([&](const MessageRequest &r) {
        asked = r;
        return QMessageBox::Yes;
    });
    DrivenWindow next(folder.path);
    EXPECT_FALSE(next.w->DataFilesShared());
    next.ShowAndActivate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return modal.pending() == 0; }, kWaitMs));
    const QDateTime written = copy.Written.toLocalTime();
    const QLocale german(QLocale::German);
    EXPECT_EQ(asked.caption, QStringLiteral("Wiederherstellung"));
    EXPECT_EQ(asked.text, QStringLiteral("Kartensetzer wurde nicht ordnungsgemäß beendet.\n\nDie Sicherungskopie vom "
                                         "%1 um %2 Uhr enthält die ungespeicherte Karte. Wollen Sie sie "
                                         "wiederherstellen oder verwerfen?")
                              .arg(german.toString(written, QStringLiteral("dd.MM.yyyy")),
                                   german.toString(written, QStringLiteral("HH:mm:ss"))));
    EXPECT_EQ(asked.icon, QMessageBox::Question);
    EXPECT_EQ(asked.buttons, QMessageBox::Yes | QMessageBox::Discard);
    const decltype(asked.buttonTexts) texts = {{QMessageBox::Yes, QStringLiteral("Wiederherstellen")},
                                               {QMessageBox::Discard, QStringLiteral("Verwerfen")}};
    EXPECT_EQ(asked.buttonTexts, texts);

    EXPECT_EQ(EncodeCard(next.w->Document()), expectedCard);
    EXPECT_EQ(next.w->Document().Obj(1).Kind, KindText);
    EXPECT_EQ(next.Tabs()->currentWidget(), next.Editor());
    EXPECT_EQ(next.Ort(), QStringLiteral("Koeln"));
    EXPECT_EQ(folder.Addresses().Adrs.at(0)[kOrtRow], QStringLiteral("Koeln"));
    // The card is still unsaved, so its copy stays until it is saved or the program ends.
    EXPECT_EQ(folder.Copy(copy), RecoveryRead::Ok);
    modal.message(QStringLiteral("Wollen Sie vorher speichern?"), QStringLiteral("Programm beenden"),
                  QMessageBox::Question, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::No);
    next.w->close();
    next.w.reset();
    EXPECT_EQ(folder.Copy(copy), RecoveryRead::None);
}

// The copy waits for the answer untouched; "Verwerfen": the copy goes, "AdrDB.dat" stays as it
// was, and the start goes on with the card type chooser.
TEST_F(CrashRecovery, DiscardingTheCopyRemovesItAndStartsAsUsual)
{
    RecoveryCopy left;
    left.Written = QDateTime::currentDateTimeUtc();
    left.CardFileName = folder.File("karte.vis");
    {
        DrivenWindow maker(folder.path);
        maker.w->Document().ComputeCardSize();
        maker.w->Document().Obj(1).Kind = KindText;
        left.Card = EncodeCard(maker.w->Document());
    }
    ASSERT_TRUE(WriteWholeFile(RecoveryFilePath(folder.path), EncodeRecovery(left)));
    const QByteArray addresses = FileBytes(folder.File("AdrDB.dat"));

    ScriptedModal modal;
    modal.anyMessage([&](const MessageRequest &r) {
        EXPECT_TRUE(r.text.contains(QStringLiteral("die ungespeicherte Karte „karte.vis“."))) << r.text.toStdString();
        // While the question is open (longer than a copy takes to follow a change), the copy
        // stays as the crash left it.
        QTest::qWait(2 * RecoveryKeeper::kDelayMs);
        EXPECT_EQ(FileBytes(RecoveryFilePath(folder.path)), EncodeRecovery(left)) << "the copy changed under the question";
        return QMessageBox::Discard;
    });
    AcceptChooser(modal);
    DrivenWindow window(folder.path);
    window.ShowAndActivate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return modal.pending() == 0; }, kWaitMs));
    EXPECT_TRUE(window.w->Document().Face().IsEmpty());
    RecoveryCopy copy;
    EXPECT_TRUE(QTest::qWaitFor([&] { return folder.Copy(copy) == RecoveryRead::None; }, kWaitMs));
    EXPECT_EQ(FileBytes(folder.File("AdrDB.dat")), addresses);
}

// The copy follows the work: made after a change, gone after "Speichern" while no address
// typing waits, and back with only the typing after that.
TEST_F(CrashRecovery, SavingTheCardLeavesOnlyTheAddressTypingInTheCopy)
{
    ScriptedModal modal;
    AcceptChooser(modal);
    DrivenWindow window(folder.path);
    window.ShowAndActivate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return modal.pending() == 0; }, kWaitMs));
    RecoveryCopy copy;
    EXPECT_EQ(folder.Copy(copy), RecoveryRead::None);

    window.PlaceText();
    ASSERT_TRUE(QTest::qWaitFor([&] { return folder.Copy(copy) == RecoveryRead::Ok; }, kWaitMs));
    EXPECT_TRUE(copy.Card.has_value());
    EXPECT_FALSE(copy.Addresses.has_value());
    ASSERT_TRUE(window.w->Saveit(folder.File("karte.vis")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return folder.Copy(copy) == RecoveryRead::None; }, kWaitMs));

    window.TypeIntoOrt(QStringLiteral("Trier"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return folder.Copy(copy) == RecoveryRead::Ok; }, kWaitMs));
    EXPECT_FALSE(copy.Card.has_value());
    ASSERT_TRUE(copy.Addresses.has_value());
    EXPECT_EQ(copy.Addresses->Index, 0);
    EXPECT_EQ(copy.Addresses->Values[kOrtRow], QStringLiteral("Trier"));
    EXPECT_EQ(copy.CardFileName, folder.File("karte.vis"));

    // A clean end writes the typing into "AdrDB.dat" and leaves no copy.
    modal.message(QStringLiteral("Wollen Sie vorher speichern?"), QStringLiteral("Programm beenden"),
                  QMessageBox::Question, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::No);
    window.w->close();
    window.w.reset();
    EXPECT_EQ(folder.Copy(copy), RecoveryRead::None);
    EXPECT_EQ(folder.Addresses().Adrs.at(0)[kOrtRow], QStringLiteral("Trier"));
}

// At the end, "AdrDB.dat" cannot be written (a folder stands in its place): the typing stays in
// the recovery copy for the next start.
TEST_F(CrashRecovery, TypingTheAddressFileDoesNotTakeAtTheEndStaysInTheCopy)
{
    ScriptedModal modal;
    AcceptChooser(modal);
    DrivenWindow window(folder.path);
    window.ShowAndActivate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return modal.pending() == 0; }, kWaitMs));
    window.TypeIntoOrt(QStringLiteral("Trier"));
    RecoveryCopy copy;
    ASSERT_TRUE(QTest::qWaitFor([&] { return folder.Copy(copy) == RecoveryRead::Ok; }, kWaitMs));

    const QString addressFile = folder.File("AdrDB.dat");
    ASSERT_TRUE(QFile::remove(addressFile));
    ASSERT_TRUE(QDir().mkdir(addressFile));
    QSaveFile probe(addressFile);
    ASSERT_FALSE(probe.open(QIODevice::WriteOnly));
    modal.message(QStringLiteral("Wollen Sie vorher speichern?"), QStringLiteral("Programm beenden"),
                  QMessageBox::Question, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::No);
    modal.message(QStringLiteral("Die Datei \"%1\" konnte nicht gespeichert werden: %2").arg(addressFile, probe.errorString()),
                  QStringLiteral("Adressdatenbank"), QMessageBox::Warning, QMessageBox::Ok, QMessageBox::Ok);
    window.w->close();
    window.w.reset();
    EXPECT_EQ(modal.pending(), 0);
    ASSERT_EQ(folder.Copy(copy), RecoveryRead::Ok);
    ASSERT_TRUE(copy.Addresses.has_value());
    EXPECT_EQ(copy.Addresses->Values[kOrtRow], QStringLiteral("Trier"));
    EXPECT_FALSE(copy.Card.has_value()) << "the card was given up when the program was asked to end";
}

} // namespace
