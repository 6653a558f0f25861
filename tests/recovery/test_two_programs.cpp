// Two programs on one data folder: while the real program runs, a second one says so and
// writes none of "AdrDB.dat", "Derizev.dat" and "options.dat", whatever is changed in it. Once
// the first is killed, the next program takes its lock over and writes again.
#include "RecoveryTestUtil.h"

#include "base/DataFolderLock.h"
#include "document/core/CardFormat.h"
#include "print/core/Calibration.h"
#include "print/ui/PrintTab.h"
#include "widgets/DecimalSpinBox.h"

#include <QDir>

#include <map>
#include <string>

namespace {

constexpr int kWaitMs = 60000;
const char *const kDataFiles[] = {"AdrDB.dat", "Derizev.dat", "options.dat"};

// The lock file's first line: the process that holds the folder.
qint64 LockHolder(const QString &folder)
{
    return FileBytes(QDir(folder).filePath(QLatin1String(kDataFolderLockName))).split('\n').value(0).toLongLong();
}

class TwoPrograms : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder.Make();
        ASSERT_TRUE(SaveEttCatalogue(folder.File("Derizev.dat"), {DefaultEttType()}));
        ASSERT_TRUE(SaveCalibration(folder.File("options.dat"), Calibration{1.5, 2.5, 99, 101}));
    }
    // The real program started on the folder, holding its lock.
    void StartFirst()
    {
        folder.Start(first);
        ASSERT_TRUE(QTest::qWaitFor([&] { return LockHolder(folder.path) == first.processId(); }, kWaitMs))
            << "the program took no lock on its data folder";
    }
    std::map<std::string, QByteArray> DataFiles() const
    {
        std::map<std::string, QByteArray> files;
        for (const char *name : kDataFiles) files[name] = FileBytes(folder.File(name));
        return files;
    }
    // A window on the folder through its start-up: the address typed into, the card type
    // chooser and the calibration closed with a new value, then ended as a user ends it.
    void ChangeEverythingAndEnd(ScriptedModal &modal, const QString &ort)
    {
        AcceptChooser(modal);
        DrivenWindow window(folder.path);
        window.ShowAndActivate();
        ASSERT_TRUE(QTest::qWaitFor([&] { return modal.pending() == 0; }, kWaitMs));
        window.TypeIntoOrt(ort);
        modal.form(QStringLiteral("TKalForm"), [](QDialog *form) {
            Control<DecimalSpinBox>(form, "LinksEd")->setValue(4.25);
            return int(QDialog::Accepted);
        });
        Control<PrintTab>(window.w.get(), "PrintPage")->KalibBtnClick();
        modal.message(QStringLiteral("Wollen Sie vorher speichern?"), QStringLiteral("Programm beenden"),
                      QMessageBox::Question, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::No);
        window.w->close();
    }

    ProgramFolder folder;
    QProcess first;
    KillAtEnd stop{first};
};

TEST_F(TwoPrograms, TheSecondSaysSoAndWritesNoDataFileUntilTheFirstIsGone)
{
    StartFirst();
    const auto before = DataFiles();
    {
        ScriptedModal modal;
        modal.message(QStringLiteral("Kartensetzer läuft bereits mit den Datendateien in „%1“.\n\n"
                                     "Dieses Fenster liest Adressen, Kartentypen und Kalibrierung nur: Änderungen "
                                     "daran werden hier nicht gespeichert, damit nichts überschrieben wird, was das "
                                     "andere Fenster speichert. Karten speichern Sie wie gewohnt.")
                          .arg(folder.work.path()),
                      QStringLiteral("Kartensetzer läuft bereits"), QMessageBox::Warning, QMessageBox::Ok,
                      QMessageBox::Ok);
        ChangeEverythingAndEnd(modal, QStringLiteral("Trier"));
    }
    for (const auto &[name, bytes] : DataFiles()) EXPECT_TRUE(bytes == before.at(name)) << name << " was written";
    RecoveryCopy copy;
    EXPECT_EQ(folder.Copy(copy), RecoveryRead::None);
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_EQ(LockHolder(folder.path), first.processId()) << "the second program took the first one's lock";

    // The first program dies without a word: its lock is stale, and the next one writes.
    first.kill();
    ASSERT_TRUE(first.waitForFinished(kWaitMs));
    {
        ScriptedModal modal;
        ChangeEverythingAndEnd(modal, QStringLiteral("Trier"));
    }
    EXPECT_EQ(folder.Addresses().Adrs.at(0)[kOrtRow], QStringLiteral("Trier"));
    EXPECT_EQ(DecodeCalibration(FileBytes(folder.File("options.dat"))).LinksEd, 4.25);
    EXPECT_FALSE(QFile::exists(QDir(folder.path).filePath(QLatin1String(kDataFolderLockName))));
}

} // namespace
