// Saving a scanned picture: the save dialog, extensions, the JPEG quality dialog and its kept
// values, replacing existing and read-only files, failures, and the messages that reach the
// main window.
#include "ScanletTestUtil.h"
#include "ScriptedModal.h"

#include "widgets/ProductInfo.h"
#include "app/ScanSaving.h"
#include "app/TJPEGQForm.h"
#include "app/TSDIAppForm.h"

#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>

#include <memory>

namespace {

// The program's own settings store, named by its constants, in which the quality dialog keeps
// QualED1.Value and QualED2.Value.
QSettings ProgramSettings()
{
    return QSettings(QString::fromUtf8(kSettingsOrganisation), QString::fromUtf8(kSettingsApplication));
}

// Returns an empty array when the file cannot be opened, so a file that was never written matches
// no expected start.
QByteArray FileStart(const QString &name, int bytes)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.read(bytes) : QByteArray();
}

// Answers the quality dialog with `quality` (typed into the spin edit) and OK, or cancels.
std::function<int(QDialog *)> AnswerQuality(int quality, bool ok)
{
    // Captures by value so that the step can run after this call returns. It types into the spin
    // edit only and relies on the slider following it, and it returns the code matching the button
    // it clicked.
    return [=](QDialog *form) {
        Control<QSpinBox>(form, "QualED2")->setValue(quality);
        Control<QPushButton>(form, ok ? "OkBtn" : "CancelBtn")->click();
        return ok ? QDialog::Accepted : QDialog::Rejected;
    };
}

class ScanSavingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QSettings settings = ProgramSettings();
        // Stored qualities are removed before the form is built, because a new form takes its
        // values from them, as the restart test shows.
        settings.remove(QStringLiteral("QualED1.Value"));
        settings.remove(QStringLiteral("QualED2.Value"));
        form = std::make_unique<TJPEGQForm>();
    }
    // A small colour picture with some detail, so that the JPEG quality shows in the size.
    static DibRecord Picture()
    {
        DibRecord dib{};
        EXPECT_EQ(newdib(&dib, 64, 48, 24, nullptr, 0), 1);
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) setpixel(&dib, x, y, uint32_t((x * 37 + y * 11) % 256) | uint32_t(x * 4) << 8 | uint32_t((x ^ y) * 5 % 256) << 16);
        return dib;
    }
    // Saves a new picture through the scripted dialogs; the picture must be released after.
    void SaveScripted(ScriptedModal &modal)
    {
        DibRecord dib = Picture();
        // SaveScannedPicture takes over the picture and releases it whether it was saved,
        // cancelled or failed.
        SaveScannedPicture(modal, nullptr, *form, dib);
        EXPECT_EQ(dib.Bits, nullptr) << "the picture is released in every case";
    }
    QString Path(const char *name) const { return dir.path() + QLatin1Char('/') + QLatin1String(name); }
    static std::function<QString(FileRequest &)> ChooseFile(const QString &name, int filterIndex)
    {
        // Acts as if the user picked that filter and typed that name.
        return [=](FileRequest &request) {
            request.filterIndex = filterIndex;
            return name;
        };
    }

    QTemporaryDir dir;
    std::unique_ptr<TJPEGQForm> form;
};

TEST_F(ScanSavingTest, QualityFormShowsItsTextsAndKeepsSliderAndSpinEditEqual)
{
    EXPECT_EQ(form->objectName(), QStringLiteral("TJPEGQForm"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("JPEG-Speicherqualität setzen"));
    EXPECT_EQ(form->layout()->sizeConstraint(), QLayout::SetFixedSize);
    QStringList labels;
    for (QLabel *l : form->findChildren<QLabel *>()) labels << l->text();
    for (const char *text : {"Je stärker das Bild komprimiert wird, je geringer die Qualität und der Speicherverbrauch.",
                             "Niedrige Qualität", "Hohe Qualität", "Voreinstellung: 75", "Als Zahl:"})
        EXPECT_TRUE(labels.contains(QString::fromUtf8(text))) << text;
    EXPECT_EQ(form->findChild<QGroupBox *>()->title(), QStringLiteral("Qualität"));
    EXPECT_EQ(form->OkBtn->text(), QStringLiteral("OK"));
    EXPECT_EQ(form->CancelBtn->text(), QStringLiteral("A&bbrechen"));
    EXPECT_EQ(form->QualitySlider->minimum(), 1);
    EXPECT_EQ(form->QualitySlider->maximum(), 99);
    EXPECT_EQ(form->QualityNumber->minimum(), 1);
    EXPECT_EQ(form->QualityNumber->maximum(), 99);
    EXPECT_EQ(form->QualitySlider->value(), 75);
    EXPECT_EQ(form->QualityNumber->value(), 75);
    // Slider and spin edit are linked both ways: setting either one moves the other.
    form->QualitySlider->setValue(20);
    EXPECT_EQ(form->QualityNumber->value(), 20);
    form->QualityNumber->setValue(90);
    EXPECT_EQ(form->QualitySlider->value(), 90);
}

TEST_F(ScanSavingTest, JpegWithoutExtensionGetsItAndIsSavedInTheChosenQuality)
{
    qint64 sizes[2] = {};
    const int qualities[2] = {10, 95};
    for (int i = 0; i < 2; ++i) {
        const QString name = Path(i == 0 ? "coarse" : "fine");
        ScriptedModal modal;
        modal.saveFile([&](FileRequest &request) {
                 // A plain dialog: no title of its own, the image library's save list.
                 EXPECT_TRUE(request.caption.isEmpty());
                 EXPECT_EQ(request.filter, QtFilterFromPairs(QString::fromUtf8(GetDIBSaveFilter())));
                 // Filter 6 leads to the quality dialog and to ".JPG" being appended, as the
                 // checks below show.
                 request.filterIndex = 6;
                 return name;
             })
            .form(QStringLiteral("TJPEGQForm"), [&](QDialog *f) {
                const int result = AnswerQuality(qualities[i], true)(f);
                // The slider must already follow the typed value before the dialog closes.
                EXPECT_EQ(Control<QSlider>(f, "QualED1")->value(), qualities[i]);
                return result;
            });
        SaveScripted(modal);
        // The extension is appended in upper case, and the file begins with the JPEG start marker.
        EXPECT_EQ(FileStart(name + QStringLiteral(".JPG"), 2), QByteArray("\xFF\xD8"));
        sizes[i] = QFileInfo(name + QStringLiteral(".JPG")).size();
    }
    // The smaller file at quality 10 shows that the chosen quality reached the writer.
    EXPECT_LT(sizes[0], sizes[1]) << "the slider's quality reaches the image library";
    // The last accepted quality, 95, is stored for both controls.
    EXPECT_EQ(ProgramSettings().value(QStringLiteral("QualED1.Value")).toInt(), 95);
    EXPECT_EQ(ProgramSettings().value(QStringLiteral("QualED2.Value")).toInt(), 95);
}

TEST_F(ScanSavingTest, CancellingTheQualityDialogSavesNothingAndKeepsTheStoredQuality)
{
    // Filters 5 and 6 both ask for a quality. Cancelling that dialog must write no file and leave
    // both the form and the store untouched.
    for (int index : {5, 6}) {
        ScriptedModal modal;
        modal.saveFile(ChooseFile(Path("scan"), index)).form(QStringLiteral("TJPEGQForm"), AnswerQuality(30, false));
        SaveScripted(modal);
    }
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(form->QualitySlider->value(), 75);
    EXPECT_FALSE(ProgramSettings().contains(QStringLiteral("QualED1.Value")));
}

TEST_F(ScanSavingTest, QualitySurvivesARestart)
{
    ScriptedModal modal;
    modal.saveFile(ChooseFile(Path("scan.jif"), 5)).form(QStringLiteral("TJPEGQForm"), AnswerQuality(33, true));
    SaveScripted(modal);
    EXPECT_TRUE(QFileInfo::exists(Path("scan.jif")));
    // The new form gets its 33 only from the stored settings, as after a restart of the program.
    form.reset();
    TJPEGQForm restarted;
    EXPECT_EQ(restarted.QualitySlider->value(), 33);
    EXPECT_EQ(restarted.QualityNumber->value(), 33);
}

TEST_F(ScanSavingTest, NameWithoutExtensionGetsTheUpperCaseOneOfItsFormat)
{
    struct ExtensionCase {
        int filterIndex;
        const char *chosen;
        const char *written;
        QByteArray start;
    };
    // Each filter index appends its format's upper-case extension, and the file's first bytes show
    // which writer ran. The TIFF start needs the explicit length 4 because it contains a zero
    // byte.
    const ExtensionCase cases[] = {
        {1, "a", "a.BMP", "BM"},
        {2, "b", "b.DIB", "BM"},
        {3, "c", "c.GIF", "GIF8"},
        {4, "d", "d.IFF", "FORM"},
        {8, "e", "e.PCX", "\x0A"},
        {11, "f", "f.TIF", QByteArray("II*\0", 4)},
        {1, "g.dat", "g.dat", "BM"},          // an extension of its own stays
        {12, "h", "h", "\x89PNG"},             // beyond the table: the name stays as it is
    };
    for (const ExtensionCase &c : cases) {
        SCOPED_TRACE(c.written);
        ScriptedModal modal;
        modal.saveFile(ChooseFile(Path(c.chosen), c.filterIndex));
        SaveScripted(modal);
        EXPECT_EQ(FileStart(Path(c.written), c.start.size()), c.start);
    }
}

TEST_F(ScanSavingTest, ExistingTargetIsReplacedOnlyAfterYesEvenWhenReadOnly)
{
    struct ReplaceCase {
        bool readOnly;
        QMessageBox::StandardButton answer;
        bool replaced;
    };
    const ReplaceCase cases[] = {
        {true, QMessageBox::Yes, true},
        {true, QMessageBox::No, false},
        {false, QMessageBox::Yes, true},
        {false, QMessageBox::No, false},
    };
    for (const ReplaceCase &c : cases) {
        SCOPED_TRACE(std::to_string(c.readOnly) + " " + std::to_string(int(c.answer)));
        const QString name = Path("old.BMP");
        // Removes the previous case's file. Its write permission was restored at the end of that
        // case, so removal works.
        QFile::remove(name);
        {
            QFile old(name);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old content");
        }
        // Read-only means no write bit for owner, user or group.
        const QFileDevice::Permissions readOnly = QFileDevice::ReadOwner | QFileDevice::ReadUser | QFileDevice::ReadGroup;
        if (c.readOnly) {
            ASSERT_TRUE(QFile::setPermissions(name, readOnly));
        }
        ScriptedModal modal;
        // The replace question must be asked with Yes and No. After No the save dialog comes
        // again, and the second saveFile step cancels it with an empty name.
        modal.saveFile(ChooseFile(name, 1))
            .message(QStringLiteral("Die Datei existiert schon, soll Sie überschrieben werden?"),
                     QStringLiteral("Vorhandene Datei Überschreiben?"), QMessageBox::Question,
                     QMessageBox::Yes | QMessageBox::No, c.answer);
        if (c.answer == QMessageBox::No) modal.saveFile([](FileRequest &) { return QString(); }); // then cancelled
        SaveScripted(modal);
        // A replaced file starts with the BMP's "BM", and a kept one with "ol" from "old content".
        EXPECT_EQ(FileStart(name, 2), c.replaced ? QByteArray("BM") : QByteArray("ol"));
        if (c.readOnly && !c.replaced) {
            // Answering No leaves a read-only file read-only.
            EXPECT_EQ(QFile::permissions(name) & QFileDevice::WriteOwner, 0);
        }
        // Write permission is restored so the next case and the temporary folder's removal can
        // delete the file.
        QFile::setPermissions(name, readOnly | QFileDevice::WriteOwner | QFileDevice::WriteUser);
    }
}

TEST_F(ScanSavingTest, FailedSaveIsReportedAndCancelledSaveDoesNothing)
{
    {
        ScriptedModal modal;
        // The subfolder does not exist, so the save fails and must bring the error message, which
        // is answered with OK.
        modal.saveFile(ChooseFile(Path("missing/scan"), 1))
            .message(QStringLiteral("Fehler: Datei konnte nicht gespeichert werden!"), QStringLiteral("Kartensetzer"),
                     QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok);
        SaveScripted(modal);
    }
    {
        ScriptedModal modal;
        modal.saveFile([](FileRequest &) { return QString(); });
        SaveScripted(modal);
    }
    // Neither the failed nor the cancelled save leaves anything behind, not even the subfolder.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    // A value that names no picture: nothing is asked at all.
    ScriptedModal modal;
    // Zero names no picture, so not even the save dialog opens.
    FetchScannedPicture(modal, nullptr, *form, 0);
    EXPECT_TRUE(modal.shown.empty());
}

// Records the scanner messages that reach a window.
class MessageSink : public QObject {
public:
    std::vector<int> progress;
    std::vector<intptr_t> pictures;

protected:
    bool event(QEvent *e) override
    {
        // Takes the two scanner event types and records their values; any other event goes to
        // QObject.
        if (int(e->type()) == WM_PROGRESS) progress.push_back(static_cast<ProgressEvent *>(e)->value);
        else if (int(e->type()) == kScannedEventType) pictures.push_back(static_cast<ScannedEvent *>(e)->value);
        else return QObject::event(e);
        return true;
    }
};

TEST_F(ScanSavingTest, ProgressMessageSetsTheMainWindowsProgressBar)
{
    TSDIAppForm window(AppOptions{dir.path() + QLatin1Char('/'), 96, false});
    // PostScannerMessage only posts an event; sendPostedEvents delivers it at once, so the bar can
    // be read without running an event loop.
    PostScannerMessage(&window, SCANLET_MSG_PROGRESS, 50);
    QCoreApplication::sendPostedEvents(&window);
    EXPECT_EQ(Control<QProgressBar>(&window, "ProgressBar1")->value(), 50);
}

TEST_F(ScanSavingTest, ScannedPictureArrivesAsAMessageAndIsSaved)
{
    SaneTestBackend::Configure(1, {QStringLiteral("test-picture \"Color pattern\"")});
    QSettings().remove(QStringLiteral("Scanlet"));
    MessageSink sink;
    // Library notifications are routed into the sink as posted events, as they would reach the
    // main window. The callback is cleared again after the scan.
    Scanlet_SetNotify(&PostScannerMessage, &sink);
    {
        DialogDriver driver;
        driver.on(QStringLiteral("ScanDialog"), StartScan(QStringLiteral("Farbe"), QStringLiteral("75 dpi")));
        EXPECT_EQ(TWAIN_ScanImage(nullptr), 1);
    }
    Scanlet_SetNotify(nullptr, nullptr);
    // Delivers the events posted during the scan before their counts are checked.
    QCoreApplication::sendPostedEvents(&sink);
    ASSERT_EQ(sink.pictures.size(), 1u);
    ASSERT_FALSE(sink.progress.empty());
    EXPECT_EQ(sink.progress.back(), 100);

    ScriptedModal modal;
    modal.saveFile(ChooseFile(Path("scan"), 1));
    // Fetches the announced picture and saves it through the scripted dialog. Filter 1 appends
    // ".BMP".
    FetchScannedPicture(modal, nullptr, *form, sink.pictures.front());
    DibRecord saved{};
    ASSERT_EQ(OpenDib(&saved, QFile::encodeName(Path("scan.BMP")).constData(), 0, nullptr), 1);
    const auto *header = static_cast<const PictoraInfoHeader *>(saved.Info);
    // Only the size is compared, and only when scanimage is present, since this reference is
    // scanned without the test picture option.
    const ReferenceScan reference = ScanWithScanimage({QStringLiteral("--mode"), QStringLiteral("Color"),
                                                       QStringLiteral("--resolution"), QStringLiteral("75")});
    if (reference.ok) {
        EXPECT_EQ(header->biWidth, reference.width);
        EXPECT_EQ(std::abs(header->biHeight), reference.height);
    }
    EXPECT_EQ(header->biBitCount, 24);
    deldib(&saved);
    // Fetched once: the picture is gone from the library.
    DibRecord again{};
    // The save fetched the picture, so the library refuses the same value a second time.
    EXPECT_EQ(GetScanedDib(&again, sink.pictures.front()), 0);
}

} // namespace

namespace {

// However a scan from the main window ends (cancelled while it runs, or done and its picture's
// save dialog cancelled), the progress bar at the bottom goes back to rest.
TEST_F(ScanSavingTest, TheProgressBarRestsAgainHoweverAScanEnds)
{
    TSDIAppForm window(AppOptions{dir.path() + QLatin1Char('/'), 96, false});
    auto *bar = Control<QProgressBar>(&window, "ProgressBar1");
    QSettings().remove(QStringLiteral("Scanlet"));
    // Delivers posted events several times, so that events posted while earlier ones were handled
    // also arrive before the checks.
    auto settle = [&] {
        for (int i = 0; i < 3; ++i) QCoreApplication::sendPostedEvents(&window);
    };

    // Cancelled after progress was shown.
    SaneTestBackend::Configure(1, {QStringLiteral("test-picture \"Color pattern\""), QStringLiteral("read-limit true"),
                                   QStringLiteral("read-limit-size 4096"), QStringLiteral("read-delay true"),
                                   QStringLiteral("read-delay-duration 20000")});
    // The highest value the bar showed. Cancelling only after it is above zero makes the later
    // reset to zero a real change.
    int highest = 0;
    {
        DialogDriver driver;
        driver.on(QStringLiteral("ScanDialog"), StartScan(QStringLiteral("Farbe"), QStringLiteral("75 dpi")))
            .on(QStringLiteral("ScanDialog"),
                [&](QWidget *dialog) {
                    // Delivers the window's pending progress events before its bar is read.
                    QCoreApplication::sendPostedEvents(&window);
                    highest = std::max(highest, bar->value());
                    if (highest == 0) return false;
                    ClickLater(dialog, "CancelBtn");
                    return true;
                })
            .expectMessage(QStringLiteral("Das Bild wurde nicht eingescannt.\nDer Scanvorgang wurde abgebrochen.\n"
                                          "(SANE-Status: SANE_STATUS_CANCELLED)"));
        // Starts the scan through the window's menu action, as a user would. The call returns once
        // the dialogs are closed.
        window.action("Bildeinscanne1")->trigger();
    }
    settle();
    EXPECT_GT(highest, 0);
    EXPECT_EQ(bar->value(), 0);
    // After the cancelled scan, the bar is back at 0 and hidden.
    EXPECT_TRUE(bar->isHidden());

    // Done at 100 %, and the save dialog of the picture cancelled.
    SaneTestBackend::Configure(1, {QStringLiteral("test-picture \"Color pattern\"")});
    ScriptedModal modal;
    // The scan succeeds, and the save dialog for its picture is cancelled with an empty name.
    modal.saveFile([](FileRequest &) { return QString(); });
    {
        DialogDriver driver;
        driver.on(QStringLiteral("ScanDialog"), StartScan(QStringLiteral("Farbe"), QStringLiteral("75 dpi")));
        window.action("Bildeinscanne1")->trigger();
    }
    settle();
    // The save step was used, so the picture reached the window and was offered for saving before
    // the bar went back to rest.
    EXPECT_EQ(modal.pending(), 0);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_TRUE(bar->isHidden());
}

} // namespace
