// Every file the program and kartensetzer-batch write, written on a full disk: the write fails,
// the user is told, and the folder holds exactly what it held before (the previous file byte
// for byte, no temporary file, no empty new file).
#include "FullDisk.h"
#include "ScriptedModal.h"

#include "../address/ImportTestUtil.h"
#include "../cardfile/CardFileTestUtil.h"

#include "address/core/AddressFile.h"
#include "address/ui/AddressTab.h"
#include "app/ScanSaving.h"
#include "app/TJPEGQForm.h"
#include "app/TSDIAppForm.h"
#include "batch/BatchCommands.h"
#include "document/core/CardFormat.h"
#include "print/core/Calibration.h"
#include "print/ui/PrintTab.h"
#include "picture/ImageFiles.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <optional>

namespace {

// What the system says about a write beyond the file size limit.
QString TooLarge() { return qt_error_string(EFBIG); }

// Builds the warning the program shows when a file fails to save, with the system's text for a
// write beyond the file size limit, which is what the full disk in these tests produces.
QString NotSaved(const QString &fileName)
{
    return QStringLiteral("Die Datei \"%1\" konnte nicht gespeichert werden: %2").arg(fileName, TooLarge());
}

// "AdrDB.dat (52 bytes), karte.vis (180 bytes)", to show what a folder held.
std::string Describe(const QMap<QString, QByteArray> &files)
{
    // A QMap iterates in key order, so two folder listings print in the same order and can be
    // compared by eye.
    QStringList entries;
    for (auto it = files.begin(); it != files.end(); ++it)
        entries << QStringLiteral("%1 (%2 bytes)").arg(it.key()).arg(it.value().size());
    return entries.join(QStringLiteral(", ")).toStdString();
}

// A program folder with the files a row needs and a main window started on it.
struct ProgramFolder {
    // The window is held by pointer because it must be created only after the row's files are in
    // the folder.
    QTemporaryDir dir;
    std::unique_ptr<TSDIAppForm> w;
    QString File(const char *name) const { return dir.path() + QLatin1Char('/') + QLatin1String(name); }
    // Both tabs are found by object name in the window, so they depend on those names staying as
    // they are.
    AddressTab *Addresses() const { return Control<AddressTab>(w.get(), "AddressTab"); }
    PrintTab *Printing() const { return Control<PrintTab>(w.get(), "PrintPage"); }
};

// Each row names a writer, sets up the files it would replace, and scripts the run on the full
// disk.
struct ProgramWriter {
    const char *name;
    // Before the window starts: the files as the user has them.
    std::function<void(ProgramFolder &)> files;
    // In the child on the full disk: the expected modal steps and the command; its result if
    // the command has one.
    std::function<std::optional<bool>(ProgramFolder &, ScriptedModal &)> command;
};

void OneAddress(ProgramFolder &f)
{
    AddressDatabase db;
    db.Adrs.resize(1);
    db.Adrs[0][1] = QStringLiteral("Anna");
    db.Adrs[0][2] = QStringLiteral("Lenz");
    // A failed save stops the row's setup through the ASSERT, before the window starts.
    ASSERT_TRUE(SaveAddressFile(f.File("AdrDB.dat"), db));
}

// The address file is saved before the other writes in several rows, so its failure warning has to
// be scripted first in each of them.
void ExpectAddressFileFailure(ProgramFolder &f, ScriptedModal &modal)
{
    modal.message(NotSaved(f.File("AdrDB.dat")), QStringLiteral("Adressdatenbank"), QMessageBox::Warning,
                  QMessageBox::Ok, QMessageBox::Ok);
}

// "Exportieren..." into an existing file: the address file is written first, then the export.
std::optional<bool> ExportAddresses(ProgramFolder &f, ScriptedModal &modal, const char *name)
{
    const QString target = f.File(name);
    // The address file is written first, so its failure message is the first scripted step, before
    // the export form.
    ExpectAddressFileFailure(f, modal);
    modal.form(QStringLiteral("TAdrExportForm"), [](QDialog *) { return int(QDialog::Accepted); });
    // The target was created in the row's setup, so the save dialog is followed by the overwrite
    // question.
    modal.saveFile([target](FileRequest &) { return target; }).overwriteQuestion();
    modal.message(QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben werden.\n\n%2").arg(target, TooLarge()),
                  QStringLiteral("Adressen exportieren"), QMessageBox::Warning, QMessageBox::Ok, QMessageBox::Ok);
    Control<QPushButton>(f.Addresses(), "ExportBtn")->click();
    // Clicking a button gives no result, so nothing for the main test to check beyond the folder.
    return std::nullopt;
}

const QString kSaveFailed = QStringLiteral("Fehler: Datei konnte nicht gespeichert werden!");

const ProgramWriter kProgramWriters[] = {
    {"Speichern of a card file",
     [](ProgramFolder &f) {
         WriteCardFile(f.File("karte.vis"), [](CardDocument &card) { FillEveryField(card.Obj(1), KindText, 1); });
     },
     [](ProgramFolder &f, ScriptedModal &modal) -> std::optional<bool> {
         // Pointing the document at the existing file makes the save replace it, and the change to
         // slot 2 makes the new content differ from what is on disk.
         f.w->Document().CurFileName = f.File("karte.vis");
         FillEveryField(f.w->Document().Obj(2), KindFigure, 2);
         modal.message(QStringLiteral("Beim Erstellen der Datei ist ein Fehler aufgetreten!"),
                       QStringLiteral("Fehler: Datei konnte nicht erstellt werden"), QMessageBox::Information,
                       QMessageBox::Ok, QMessageBox::Ok);
         const bool saved = f.w->SaveItemClick();
         // A failed save must keep the document's file name unchanged.
         EXPECT_EQ(f.w->Document().CurFileName, f.File("karte.vis"));
         return saved;
     }},
    {"AdrDB.dat after a new address", OneAddress,
     [](ProgramFolder &f, ScriptedModal &modal) -> std::optional<bool> {
         modal.form(QStringLiteral("TNewAdrForm"), [](QDialog *form) {
             Control<QLineEdit>(form, "VornameEdit")->setText(QStringLiteral("Bernd"));
             Control<QLineEdit>(form, "NameEdit")->setText(QStringLiteral("Brandt"));
             Control<QPushButton>(form, "OkBtn")->click();
             return form->result();
         });
         ExpectAddressFileFailure(f, modal);
         Control<QPushButton>(f.Addresses(), "NewAdrBtn")->click();
         // One address comes from the setup's file and one from the form: the new one stays in
         // memory even though the file was not written.
         EXPECT_EQ(f.Addresses()->AddressCount(), 2); // kept in memory for the next write
         return std::nullopt;
     }},
    {"Derizev.dat when the card type chooser closes",
     [](ProgramFolder &f) { ASSERT_TRUE(SaveEttCatalogue(f.File("Derizev.dat"), {DefaultEttType()})); },
     [](ProgramFolder &f, ScriptedModal &modal) -> std::optional<bool> {
         modal.form(QStringLiteral("TneuForm"), [](QDialog *form) {
             // Cancelling the chooser still writes Derizev.dat, which is the write under test.
             Control<QPushButton>(form, "AbbrechenBtn")->click();
             return form->result();
         });
         modal.message(NotSaved(f.File("Derizev.dat")), QStringLiteral("Fehler"), QMessageBox::Critical,
                       QMessageBox::Ok, QMessageBox::Ok);
         f.w->action("Neu1")->trigger();
         return std::nullopt;
     }},
    {"options.dat when the calibration dialog closes",
     [](ProgramFolder &f) { ASSERT_TRUE(SaveCalibration(f.File("options.dat"), Calibration{1.5, 2.5, 99, 101})); },
     [](ProgramFolder &f, ScriptedModal &modal) -> std::optional<bool> {
         modal.form(QStringLiteral("TKalForm"), [](QDialog *) { return int(QDialog::Accepted); });
         modal.message(NotSaved(f.File("options.dat")), QStringLiteral("Fehler"), QMessageBox::Critical,
                       QMessageBox::Ok, QMessageBox::Ok);
         // Closing the calibration dialog with Accepted writes options.dat.
         f.Printing()->KalibBtnClick();
         return std::nullopt;
     }},
    {"logos and AdrDB.dat of a vCard import", OneAddress,
     [](ProgramFolder &f, ScriptedModal &modal) -> std::optional<bool> {
         const QString caption = QStringLiteral("Adressen importieren");
         modal.openFile([](FileRequest &) { return AddressFixture("outlook_21.vcf"); });
         modal.message(QStringLiteral("2 Adressen übernehmen?"), caption, QMessageBox::Question,
                       QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
         // A single message reports both the logos that could not be saved and the failed address
         // file.
         modal.message(QStringLiteral("2 Adressen übernommen\n\nDiese Bilder konnten nicht gespeichert werden: "
                                      "Jürgen Karl Müller-Lüdenscheid\n\nDie Adressdatei \"%1\" konnte nicht "
                                      "geschrieben werden.")
                           .arg(f.File("AdrDB.dat")),
                       caption, QMessageBox::Warning, QMessageBox::Ok, QMessageBox::Ok);
         Control<QPushButton>(f.Addresses(), "ImportBtn")->click();
         return std::nullopt;
     }},
    {"CSV export",
     [](ProgramFolder &f) {
         OneAddress(f);
         ASSERT_TRUE(WriteBytes(f.File("Adressen.csv"), "Vorname;Name\r\nAlt;Bestand\r\n"));
     },
     [](ProgramFolder &f, ScriptedModal &modal) { return ExportAddresses(f, modal, "Adressen.csv"); }},
    {"vCard export",
     [](ProgramFolder &f) {
         OneAddress(f);
         ASSERT_TRUE(WriteBytes(f.File("Adressen.vcf"), "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Alt\r\nEND:VCARD\r\n"));
     },
     [](ProgramFolder &f, ScriptedModal &modal) { return ExportAddresses(f, modal, "Adressen.vcf"); }},
    {"Als PDF speichern",
     [](ProgramFolder &f) { ASSERT_TRUE(WriteBytes(f.File("bogen.pdf"), "%PDF-1.4 alter Bogen")); },
     [](ProgramFolder &f, ScriptedModal &modal) -> std::optional<bool> {
         const QString target = f.File("bogen.pdf");
         modal.saveFile([target](FileRequest &) { return target; }).overwriteQuestion();
         modal.message(QStringLiteral("Die PDF-Datei \"%1\" konnte nicht geschrieben werden.").arg(target),
                       QStringLiteral("Fehler"), QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok);
         Control<QPushButton>(f.Printing(), "PdfBtn")->click();
         return std::nullopt;
     }},
    {"card image export",
     [](ProgramFolder &f) { ASSERT_TRUE(WriteBytes(f.File("karte.png"), "altes Bild")); },
     [](ProgramFolder &f, ScriptedModal &modal) -> std::optional<bool> {
         const QString target = f.File("karte.png");
         modal.saveFile([target](FileRequest &r) {
             // Filter index 12 is the PNG entry, matching the extension of the existing target.
             r.filterIndex = 12; // PNG
             return target;
         });
         modal.overwriteQuestion();
         modal.message(kSaveFailed, QStringLiteral("Kartensetzer"), QMessageBox::Information, QMessageBox::Ok,
                       QMessageBox::Ok);
         Control<QAction>(f.Printing(), "EMailBtn")->trigger();
         return std::nullopt;
     }},
    {"scanned picture",
     [](ProgramFolder &f) { ASSERT_TRUE(WriteBytes(f.File("scan.bmp"), "alter Scan")); },
     [](ProgramFolder &f, ScriptedModal &modal) -> std::optional<bool> {
         const QString target = f.File("scan.bmp");
         // A small solid picture is enough, since only the failure and the unchanged folder are
         // checked.
         QImage scanned(16, 8, QImage::Format_RGB32);
         scanned.fill(Qt::darkCyan);
         DibRecord picture{};
         EXPECT_TRUE(ImageToDib(scanned, picture));
         modal.saveFile([target](FileRequest &r) {
             r.filterIndex = 1; // BMP
             return target;
         });
         modal.overwriteQuestion();
         modal.message(kSaveFailed, QStringLiteral("Kartensetzer"), QMessageBox::Information, QMessageBox::Ok,
                       QMessageBox::Ok);
         // The JPEG quality form is taken from the window, so the scan saving uses the same form
         // as the program.
         SaveScannedPicture(modal, f.w.get(), *Control<TJPEGQForm>(f.w.get(), "TJPEGQForm"), picture);
         return std::nullopt;
     }},
};

TEST(FullDisk, EveryWriterOfTheProgramReportsAndKeepsWhatWasThere)
{
    for (const ProgramWriter &writer : kProgramWriters) {
        SCOPED_TRACE(writer.name);
        ProgramFolder f;
        ASSERT_TRUE(f.dir.isValid());
        writer.files(f);
        // The window starts only after the row's files exist, so it reads them at start.
        f.w = std::make_unique<TSDIAppForm>(AppOptions{f.dir.path() + QLatin1Char('/'), 96, false});
        // The snapshot is taken after the window has started, so whatever the start itself writes
        // belongs to the expected content.
        const QMap<QString, QByteArray> before = FolderContent(f.dir.path());
        // The command and its scripted modal run inside RunOnFullDisk, so the ScriptedModal is
        // built in the lambda rather than outside it.
        const FullDiskRun run = RunOnFullDisk([&] {
            ScriptedModal modal;
            return writer.command(f, modal);
        });
        ASSERT_TRUE(run.finished);
        EXPECT_FALSE(run.failed) << "the child's report is printed above";
        // Only a command that returns a value, such as the card file save, has to report failure.
        if (run.result) {
            EXPECT_FALSE(*run.result);
        }
        const QMap<QString, QByteArray> after = FolderContent(f.dir.path());
        // The whole folder is compared, so a temporary file or an empty new file also fails the
        // test.
        EXPECT_TRUE(after == before) << Describe(before) << "\nbecame\n" << Describe(after);
    }
}

struct BatchWriter {
    const char *name;
    // The placeholder is filled with plain text replacement over every argument, not with
    // QString::arg.
    QStringList arguments; // "%1" stands for the folder
    const char *output;
    QString error; // on standard error; "%1" stands for the output file
};

// Under a plain "ulimit -f 0" too: the tool does not let the limit's signal end it half-way.
TEST(FullDisk, EveryWriterOfTheBatchToolFailsAndKeepsWhatWasThere)
{
    const BatchWriter writers[] = {
        {"print", {QStringLiteral("print"), QStringLiteral("%1/karte.vis"), QStringLiteral("-o"), QStringLiteral("%1/bogen.pdf")},
         "bogen.pdf", QStringLiteral("Die PDF-Datei \"%1\" konnte nicht geschrieben werden.")},
        {"render", {QStringLiteral("render"), QStringLiteral("%1/karte.vis"), QStringLiteral("-o"), QStringLiteral("%1/bild.png")},
         "bild.png", QStringLiteral("Das Bild \"%1\" konnte nicht geschrieben werden.")},
    };
    for (const BatchWriter &writer : writers) {
        // Each tool runs once with the size-limit signal ignored and once with its default action,
        // which would end a process that does not handle it.
        for (const SizeSignal sizeSignal : {SizeSignal::Ignored, SizeSignal::Default}) {
            SCOPED_TRACE(std::string(writer.name) + (sizeSignal == SizeSignal::Ignored ? ", SIGXFSZ ignored" : ", ulimit -f 0"));
            QTemporaryDir dir;
            ASSERT_TRUE(dir.isValid());
            WriteCardFile(dir.filePath(QStringLiteral("karte.vis")), [](CardDocument &) {});
            const QString output = dir.filePath(QLatin1String(writer.output));
            // A previous output exists so that the test can show it is kept byte for byte.
            ASSERT_TRUE(WriteBytes(output, "alte Ausgabe"));
            const QMap<QString, QByteArray> before = FolderContent(dir.path());

            QStringList arguments;
            for (const QString &a : writer.arguments) arguments << QString(a).replace(QStringLiteral("%1"), dir.path());
            QProcess tool;
            StartOnFullDisk(tool, sizeSignal);
            tool.start(QStringLiteral(KS_PROGRAM_DIR "/kartensetzer-batch"), arguments);
            // The wait is capped at 300000 milliseconds, five minutes, and a timeout fails the
            // test with the process's error text.
            ASSERT_TRUE(tool.waitForFinished(300000)) << tool.errorString().toStdString();
            const QString err = QString::fromUtf8(tool.readAllStandardError());
            // A normal exit shows that the size-limit signal did not end the tool, and the exit
            // code must be the tool's failure code.
            EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(tool.exitCode(), kExitFailed) << err.toStdString();
            // The expected error text gets the full output path through its placeholder.
            EXPECT_TRUE(err.contains(QString(writer.error).arg(output))) << err.toStdString();
            const QMap<QString, QByteArray> after = FolderContent(dir.path());
            EXPECT_TRUE(after == before) << Describe(before) << "\nbecame\n" << Describe(after);
        }
    }
}

} // namespace
