// After a crash nothing typed is lost: a program process killed with SIGKILL after edits in
// its window leaves the recovery copy, and the next program offers it, naming its time, and
// brings back the card and the address typing. A clean end leaves no copy behind.
#include "RecoveryTestUtil.h"

#include "document/core/CardFile.h"

#include <QDateTime>
#include <QLocale>

#include <csignal>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A child that has not reported by then hangs; its own alarm ends it.
constexpr unsigned kChildSeconds = 120;
constexpr int kWaitMs = 30000;

// Whether the folder's recovery copy holds the card and the address typing.
bool CopyHoldsBoth(const AddressFolder &folder)
{
    RecoveryCopy copy;
    return folder.Copy(copy) == RecoveryRead::Ok && copy.Card && copy.Addresses;
}

// In a program process of its own: the main window started on the folder, a text placed on
// the card and "Köln"... typed into the address grid; once the copy holds both, the card's
// bytes go to expected.vis and the parent hears 'R'. Then the process waits to be killed.
[[noreturn]] void EditUntilKilled(const AddressFolder &folder, int report)
{
    alarm(kChildSeconds);
    char result = 'F';
    {
        ScriptedModal modal;
        AcceptChooser(modal);
        DrivenWindow window(folder.path);
        window.ShowAndActivate();
        QTest::qWaitFor([&] { return modal.pending() == 0; }, kWaitMs);
        window.PlaceText();
        window.TypeIntoOrt(QStringLiteral("Koeln"));
        if (window.Ort() != QStringLiteral("Koeln") || window.w->Document().Obj(1).Kind != KindText) {
            std::fprintf(stderr, "the edits did not arrive: Ort \"%s\"\n", qPrintable(window.Ort()));
        } else if (!QTest::qWaitFor([&] { return CopyHoldsBoth(folder); }, kWaitMs)) {
            std::fprintf(stderr, "no recovery copy with the card and the address typing\n");
        } else {
            QFile expected(folder.File("expected.vis"));
            if (expected.open(QIODevice::WriteOnly) && expected.write(EncodeCard(window.w->Document())) > 0) result = 'R';
            expected.close();
        }
        std::fflush(stderr);
        if (write(report, &result, 1) != 1) _exit(1);
        for (;;) pause(); // the window stays open with everything unsaved
    }
}

class CrashRecovery : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        folder.path = dir.path() + QLatin1Char('/');
        folder.WriteAnna();
    }
    QTemporaryDir dir;
    AddressFolder folder;
};

TEST_F(CrashRecovery, AProgramKilledAfterEditsIsRestoredByTheNextStart)
{
    int channel[2];
    ASSERT_EQ(pipe(channel), 0);
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(channel[0]);
        EditUntilKilled(folder, channel[1]);
    }
    close(channel[1]);
    char report = 0;
    const bool heard = read(channel[0], &report, 1) == 1;
    close(channel[0]);
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(heard && report == 'R') << "the program process gave up before the kill (see its output)";
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    // The typing never reached "AdrDB.dat"; the copy holds it and the card.
    EXPECT_EQ(folder.Addresses().Adrs.at(0)[kOrtRow], QStringLiteral("Bonn"));
    RecoveryCopy copy;
    ASSERT_EQ(folder.Copy(copy), RecoveryRead::Ok);
    const QByteArray expectedCard = FileBytes(folder.File("expected.vis"));
    ASSERT_FALSE(expectedCard.isEmpty());
    EXPECT_EQ(copy.Card, expectedCard);

    // The next program, on the lock the killed one left: the question, then the card and the
    // address as they were, without the card type chooser.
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
                                         "%1 um %2 Uhr enthält die ungespeicherte Karte und noch nicht gespeicherte "
                                         "Adressänderungen. Wollen Sie sie wiederherstellen oder verwerfen?")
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

// "Verwerfen": the copy goes, "AdrDB.dat" stays as it was, and the start goes on with the
// card type chooser.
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
    modal.anyMessage([](const MessageRequest &r) {
        EXPECT_TRUE(r.text.contains(QStringLiteral("die ungespeicherte Karte „karte.vis“."))) << r.text.toStdString();
        return QMessageBox::Discard;
    });
    AcceptChooser(modal);
    DrivenWindow window(folder.path);
    window.ShowAndActivate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return modal.pending() == 0; }, kWaitMs));
    EXPECT_TRUE(window.w->Document().Face().IsEmpty());
    RecoveryCopy copy;
    EXPECT_EQ(folder.Copy(copy), RecoveryRead::None);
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

} // namespace
