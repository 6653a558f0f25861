// The picture chooser: its file list, the chosen file's name, and the preview.
#include "EditorDialogsTestUtil.h"
#include "ScriptedModal.h"

#include "Pictora.h"
#include "widgets/Modal.h"
#include "render/core/PicturePreview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// The folder is moved to a subfolder and a file name is typed before Prepare, so the expectations
// below show that Prepare puts the chooser back in the program folder and empties the name field.
TEST_F(ChooserTest, PreparedChooserShowsTheProgramFolderWithHiddenFilesAndTheLibrarysTypes)
{
    form->SetFolder(ProgFile("bilder"));
    form->FileNameEdit->setText(QStringLiteral("alt.png"));
    form->Prepare();

    EXPECT_EQ(form->windowTitle(), QStringLiteral("Bild öffnen"));
    EXPECT_EQ(form->Folder(), ProgPath());
    EXPECT_TRUE(form->FileNameEdit->text().isEmpty());
    EXPECT_EQ(Control<QToolButton>(form.get(), "SpeedButton1")->toolTip(), QStringLiteral("Übergeordneter Ordner"));
    EXPECT_EQ(form->OeffnenBtn->text(), QStringLiteral("&Öffnen"));
    EXPECT_TRUE(form->OeffnenBtn->isDefault());
    EXPECT_EQ(form->AbbrechenBtn->text(), QStringLiteral("A&bbrechen"));
    EXPECT_EQ(form->VSchauCheck->text(), QStringLiteral("Vorschau"));
    EXPECT_TRUE(form->VSchauCheck->isChecked());
    QStringList labels;
    for (const QLabel *label : form->findChildren<QLabel *>()) labels << label->text();
    for (const char *label : {"Suchen in:", "Dateiname:", "Dateityp:"})
        EXPECT_TRUE(labels.contains(QString::fromUtf8(label))) << label;

    // The expected entries come from the same library filter string, split at ";;", so the combo
    // must match it entry for entry and in order, with the first entry chosen.
    const QStringList types = QtFilterFromPairs(QString::fromUtf8(GetDIBOpenFilter())).split(QStringLiteral(";;"));
    ASSERT_EQ(form->FilterCombo->count(), types.size());
    for (int i = 0; i < types.size(); ++i) EXPECT_EQ(form->FilterCombo->itemText(i), types.at(i));
    EXPECT_EQ(form->FilterCombo->currentIndex(), 0);
    // The folder selector ends at the program folder.
    EXPECT_EQ(form->FolderCombo->currentData().toString() + QLatin1Char('/'), ProgPath());

    // Pictures, hidden ones too, and folders; no other files.
    for (const char *name : {"muster.png", "kaputt.png", ".versteckt.png", "klein.bmp", "bilder"})
        EXPECT_TRUE(Entry(QString::fromUtf8(name)).isValid()) << name;
    // With a patience of 0, Entry checks the list once instead of waiting up to a minute. The
    // other entries have already shown, so the folder is read and the text file's absence is
    // meaningful.
    EXPECT_FALSE(Entry(QStringLiteral("liesmich.txt"), 0).isValid());
}

// Until Prepare sets the types there is no mask and the text file is listed. The first type hides
// it, and later types change which files show.
TEST_F(ChooserTest, TheChosenFileTypeSetsTheMaskButFoldersStay)
{
    // Before the types are set, every file shows.
    EXPECT_TRUE(Entry(QStringLiteral("liesmich.txt")).isValid());
    form->Prepare();
    // gone polls until a single-look Entry misses the name. The model drops rows only after the
    // mask changes, so one immediate look could still see the old row.
    auto gone = [&](const char *name) {
        return QTest::qWaitFor([&] { return !Entry(QString::fromUtf8(name), 0).isValid(); }, kPatience);
    };
    EXPECT_TRUE(gone("liesmich.txt"));

    // MatchStartsWith compares only the start of the entry text, so whatever follows
    // "Windows-Bitmap" in that entry does not matter.
    const int bitmaps = form->FilterCombo->findText(QStringLiteral("Windows-Bitmap"), Qt::MatchStartsWith);
    ASSERT_GE(bitmaps, 0);
    form->FilterCombo->setCurrentIndex(bitmaps);
    // The png disappears while the bmp and the subfolder stay, because the mask filters files but
    // not folders.
    EXPECT_TRUE(gone("muster.png"));
    EXPECT_TRUE(Entry(QStringLiteral("klein.bmp")).isValid());
    EXPECT_TRUE(Entry(QStringLiteral("bilder")).isValid());

    // The last entry is taken as the one that shows every file, so the text file and the png come
    // back.
    form->FilterCombo->setCurrentIndex(form->FilterCombo->count() - 1); // "Alle Dateien"
    EXPECT_TRUE(Entry(QStringLiteral("liesmich.txt")).isValid());
    EXPECT_TRUE(Entry(QStringLiteral("muster.png")).isValid());
}

TEST_F(ChooserTest, ParentFolderButtonAndFolderSelectorNavigate)
{
    // Prepare runs first because it resets the folder to the program folder. SetFolder after it
    // sticks, and Folder() reports the path with a trailing slash.
    form->Prepare();
    form->SetFolder(ProgFile("bilder"));
    EXPECT_EQ(form->Folder(), ProgFile("bilder/"));
    EXPECT_TRUE(Entry(QStringLiteral("hoch.png")).isValid());
    form->ParentFolderBtn->click();
    EXPECT_EQ(form->Folder(), ProgPath());
    EXPECT_TRUE(Entry(QStringLiteral("muster.png")).isValid());
    // Choosing the root in the folder selector.
    emit form->FolderCombo->activated(0);
    EXPECT_EQ(form->Folder(), QStringLiteral("/"));
}

// How the user picks a file in the chooser shown through the seam.
enum class Pick { SelectAndOpen, DoubleClick, TypeAndOpen };

// One way of picking a file and what ChoosePicture must return for it.
struct ChoiceCase {
    const char *what;
    const char *subfolder; // entered by a double click first; empty: the program folder
    const char *file;
    Pick pick;
    bool fullPath; // the result keeps the folder
};

// Only the two subfolder cases expect a full path. For example, "bilder" plus "hoch.png" gives the
// program path + "bilder/hoch.png", while a program-folder pick gives just "muster.png", even for
// a name that is typed but does not exist.
const ChoiceCase kChoiceCases[] = {
    {"selected in the program folder", "", "muster.png", Pick::SelectAndOpen, false},
    {"double click in the program folder", "", "muster.png", Pick::DoubleClick, false},
    {"hidden file", "", ".versteckt.png", Pick::SelectAndOpen, false},
    {"preview cannot read it", "", "kaputt.png", Pick::SelectAndOpen, false},
    {"typed, not there", "", "neu.png", Pick::TypeAndOpen, false},
    {"selected in a subfolder", "bilder", "hoch.png", Pick::SelectAndOpen, true},
    {"double click in a subfolder", "bilder", "hoch.png", Pick::DoubleClick, true},
};

// Both clicks go to the centre of the item's visual rect, so they land on the item. The single
// click selects the item before the double click.
void DoubleClick(QListView *list, const QModelIndex &index)
{
    const QPoint at = list->visualRect(index).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

TEST_F(ChooserTest, AFileInTheProgramFolderComesBackBareAnyOtherWhole)
{
    // A fresh ScriptedModal per case runs the chooser modally. Its callback plays the user while
    // the dialog is open, and its return value becomes the dialog's result.
    for (const ChoiceCase &c : kChoiceCases) {
        SCOPED_TRACE(c.what);
        ScriptedModal modal;
        modal.form(QStringLiteral("TBMPOpenForm"), [&](QDialog *) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
            const QString file = QString::fromUtf8(c.file);
            // A non-empty subfolder is entered first by a double click. Folder() then ends in that
            // name and a slash.
            if (*c.subfolder) {
                const QModelIndex folder = Entry(QString::fromUtf8(c.subfolder));
                EXPECT_TRUE(folder.isValid());
                DoubleClick(form->FileList, folder);
                EXPECT_EQ(form->Folder(), ProgPath() + QString::fromUtf8(c.subfolder) + QLatin1Char('/'));
            }
            switch (c.pick) {
            case Pick::SelectAndOpen:
                Select(file);
                // Selecting copies the bare name into the name field. The test waits for the
                // preview so the decode has finished before Öffnen closes the dialog.
                EXPECT_EQ(form->FileNameEdit->text(), file);
                WaitForPreview();
                QTest::mouseClick(form->OeffnenBtn, Qt::LeftButton);
                break;
            case Pick::DoubleClick: DoubleClick(form->FileList, Entry(file)); break;
            case Pick::TypeAndOpen:
                QTest::keyClicks(form->FileNameEdit, file);
                // Return in the name field triggers Öffnen, which the first test shows is the
                // default button.
                QTest::keyClick(form->FileNameEdit, Qt::Key_Return); // the default button
                break;
            }
            return form->result();
        });
        const QString expected = c.fullPath ? ProgPath() + QString::fromUtf8(c.subfolder) + QLatin1Char('/') + c.file
                                            : QString::fromUtf8(c.file);
        EXPECT_EQ(ChoosePicture(modal, *form), expected);
    }
}

// Even with a file selected and its name in the field, cancelling makes ChoosePicture return an
// empty string.
TEST_F(ChooserTest, CancelGivesNoFile)
{
    ScriptedModal modal;
    modal.form(QStringLiteral("TBMPOpenForm"), [&](QDialog *) {
        Select(QStringLiteral("muster.png"));
        form->AbbrechenBtn->click();
        return form->result();
    });
    EXPECT_TRUE(ChoosePicture(modal, *form).isEmpty());
}

TEST_F(ChooserTest, PreviewIsDecodedAsideAndTheNewestSelectionWins)
{
    form->Prepare();
    // OpenFileNow returns while the decode is still running, which is why PreviewLoading is true
    // here and Preview is still null.
    form->OpenFileNow(QStringLiteral("muster.png"));
    // The call returns before the picture is there; meanwhile the preview is empty.
    EXPECT_TRUE(form->PreviewLoading());
    EXPECT_TRUE(form->Preview.isNull());
    // This second request comes before the first one has finished. Only the newer picture ends up
    // in Preview: 90x160 is hoch.png's size, not muster.png's 300x180.
    form->OpenFileNow(QStringLiteral("bilder/hoch.png"));
    WaitForPreview();
    EXPECT_EQ(form->Preview.size(), QSize(90, 160));

    // An unreadable file leaves Preview null instead of keeping the previous picture.
    form->OpenFileNow(QStringLiteral("kaputt.png"));
    WaitForPreview();
    EXPECT_TRUE(form->Preview.isNull());

    // Closing while a picture is being decoded.
    form->OpenFileNow(QStringLiteral("muster.png"));
    EXPECT_TRUE(form->PreviewLoading());
    // The form is destroyed while a decode runs; this only has to return.
    form.reset();
}

TEST_F(ChooserTest, VorschauOffEmptiesThePreviewAndFilesAreStillChosen)
{
    form->Prepare();
    form->resize(700, 420);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    Select(QStringLiteral("muster.png"));
    WaitForPreview();
    ASSERT_FALSE(form->Preview.isNull());

    // Every pixel of the pane's grab is compared with the workspace colour, with the alpha byte
    // masked off by 0xffffff.
    auto allWorkspace = [&] {
        const QImage shown = form->PreviewPane->grab().toImage();
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if ((shown.pixel(x, y) & 0xffffff) != (WorkspaceColour().rgb() & 0xffffff)) return false;
        return true;
    };
    EXPECT_FALSE(allWorkspace());
    form->VSchauCheck->setChecked(false); // the picture goes at once
    EXPECT_TRUE(allWorkspace());

    // With Vorschau off, selecting starts no decode: PreviewLoading is already false and Preview
    // stays null.
    Select(QStringLiteral("klein.bmp"));
    EXPECT_FALSE(form->PreviewLoading());
    EXPECT_TRUE(form->Preview.isNull());
    EXPECT_TRUE(allWorkspace());
    // Öffnen still accepts the dialog and stores the bare name.
    form->OeffnenBtn->click();
    EXPECT_EQ(form->ChosenFile, QStringLiteral("klein.bmp"));
    EXPECT_EQ(form->result(), int(QDialog::Accepted));
}

} // namespace
