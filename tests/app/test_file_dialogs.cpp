// File dialogs: the image library's filters in Qt's form, and the real dialogs as the program
// shows them (size, German column titles, short type list, patterns without regard to case).
#include "TestPaths.h"

#include "widgets/Modal.h"
#include "Pictora.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Splits a Qt filter string at ";;" into its entries, so that a test can compare whole lists and a
// failure shows the entry that differs; an empty filter gives one empty entry.
std::vector<std::string> Entries(const QString &filter)
{
    std::vector<std::string> out;
    for (const QString &entry : filter.split(QStringLiteral(";;"))) out.push_back(entry.toStdString());
    return out;
}

// The expected list gathers every pattern of every type into the first entry, lists each pattern
// there only once, and ends with a catch-all entry.
TEST(ImageFilters, OpenFilterNamesEachTypeOnceWithEveryPatternOnce)
{
    const std::vector<std::string> expected = {
        "Alle Bilder (*.bmp *.dib *.rle *.gif *.iff *.lbm *.jpg *.jpeg *.jif *.jfif *.pcx *.tga *.tif *.tiff *.png "
        "*.webp *.pnm *.pbm *.pgm *.ppm)",
        "Windows-Bitmap (*.bmp)",
        "Geräteunabhängige Bitmap (*.dib)",
        "RLE-komprimierte Bitmap (*.rle)",
        "CompuServe GIF (*.gif)",
        "Amiga IFF/ILBM (*.iff *.lbm)",
        "JPEG (*.jpg *.jpeg *.jif *.jfif)",
        "ZSoft Paintbrush (*.pcx)",
        "Truevision Targa (*.tga)",
        "TIFF (*.tif *.tiff)",
        "Portable Network Graphics (*.png)",
        "WebP (*.webp)",
        "Portable Anymap (*.pnm *.pbm *.pgm *.ppm)",
        "Alle Dateien (*)",
    };
    EXPECT_EQ(Entries(QtFilterFromPairs(QString::fromUtf8(GetDIBOpenFilter()))), expected);
}

TEST(ImageFilters, SaveFilterKeepsTheLibrarysOrderSoTheIndexPicksTheFormat)
{
    // Position n (1-based) is format code n + 2 of SaveDib.
    const std::vector<std::string> expected = {
        "Windows-Bitmap (*.bmp)",       "Geräteunabhängige Bitmap (*.dib)",  "CompuServe GIF (*.gif)",
        "Amiga IFF/ILBM (*.iff)",       "JPEG-JFIF (*.jif)",                 "JPEG (*.jpg)",
        "Amiga Deluxe Paint LBM (*.lbm)", "ZSoft Paintbrush (*.pcx)",        "RLE-komprimierte Bitmap (*.rle)",
        "Truevision Targa (*.tga)",     "TIFF (*.tif)",                      "Portable Network Graphics (*.png)",
    };
    EXPECT_EQ(Entries(QtFilterFromPairs(QString::fromUtf8(GetDIBSaveFilter()))), expected);
}

TEST(ImageFilters, ConversionRulesOnSmallInputs)
{
    struct Case {
        const char *pairs;
        const char *filter;
    };
    // Each input alternates a label and its ";"-joined patterns, separated by "|"; patterns that
    // differ only in case collapse to the spelling seen first.
    const Case cases[] = {
        {"Bilder|*.a;*.A;*.b", "Bilder (*.a *.b)"},                      // no hint of its own
        {"Bilder (*.a)|*.A;*.a", "Bilder (*.A)"},                         // first spelling kept
        {"Bitmap (Windows)|*.bmp", "Bitmap (Windows) (*.bmp)"},           // parentheses that are no patterns stay
        {"Alle Bildformate|*.a|Rest (*)|*", "Alle Bilder (*.a);;Rest (*)"},
        {"Ohne Muster", ""},                                               // an unpaired rest is dropped
        {"", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pairs);
        EXPECT_EQ(QtFilterFromPairs(QString::fromUtf8(c.pairs)).toStdString(), c.filter);
    }
}

// The real dialogs, through the seam as the program calls it, on a folder of pictures.
class RealFileDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // ForgetSize clears any remembered dialog size, so that the least size and the size-memory
        // checks start from nothing.
        SetModal(nullptr);
        ForgetSize();
        ASSERT_TRUE(dir.isValid());
        // Mixed-case extensions and one non-image file let the listings show that matching ignores
        // case and that a type filter hides other files; each file gets one byte so it is not
        // empty.
        for (const char *name : {"X.BMP", "y.bmp", "photo.PNG", "notes.txt"}) {
            QFile f(dir.filePath(QString::fromLatin1(name)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("x");
        }
    }
    // The open dialog test leaves a remembered 1000x700 behind; removing it keeps later tests and
    // runs from inheriting it.
    void TearDown() override { ForgetSize(); }

    // The tests write the remembered size through these same organisation and application names
    // and expect the dialog to honour it.
    static QSettings Settings() { return QSettings(QStringLiteral("Kartensetzer"), QStringLiteral("Kartensetzer")); }
    static void ForgetSize() { Settings().remove(QString::fromLatin1(kFileDialogSizeKey)); }

    // Runs check on the file dialog once it shows; check closes it (otherwise it is cancelled).
    static void WhenShown(std::function<void(QFileDialog *)> check)
    {
        // The zero-delay timer queues the check so that it runs inside the event loop of the
        // blocking openFile/saveFile call; qWaitFor then polls the top-level widgets until a
        // visible QFileDialog appears or its timeout passes.
        QTimer::singleShot(0, [check] {
            QFileDialog *shown = nullptr;
            (void)QTest::qWaitFor([&] {
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (auto *d = qobject_cast<QFileDialog *>(w); d && d->isVisible()) shown = d;
                return shown != nullptr;
            });
            if (!shown) {
                ADD_FAILURE() << "no file dialog shown";
                return;
            }
            check(shown);
            // A check that fails before closing the dialog would leave the blocking call waiting
            // forever, so a dialog that is still open is cancelled here.
            if (shown->isVisible()) shown->reject();
        });
    }

    // The names the dialog lists in its folder view, in order and joined by ", ", once that is
    // `expected` (or whatever it lists when that does not come).
    static std::string Listed(QFileDialog *d, const char *expected)
    {
        // The object names belong to Qt's own non-native file dialog; a native dialog has none of
        // them, so the function reports that instead of crashing.
        auto *tree = d->findChild<QTreeView *>(QStringLiteral("treeView"));
        if (!tree) return "<no folder view>";
        std::string listed;
        (void)QTest::qWaitFor([&] {
            QStringList names;
            const QModelIndex root = tree->rootIndex();
            for (int r = 0; r < tree->model()->rowCount(root); ++r)
                names << tree->model()->index(r, 0, root).data().toString();
            // Sorting without regard to case makes the order independent of the view, e.g.
            // "photo.PNG, X.BMP, y.bmp".
            names.sort(Qt::CaseInsensitive);
            listed = names.join(QStringLiteral(", ")).toStdString();
            return listed == expected;
        });
        return listed;
    }

    static QStringList TypeLabels(QFileDialog *d)
    {
        QStringList labels;
        if (auto *types = d->findChild<QComboBox *>(QStringLiteral("fileTypeCombo")))
            for (int i = 0; i < types->count(); ++i) labels << types->itemText(i);
        return labels;
    }

    // Picks type list entry `index` (0-based) as a user does.
    static void ChooseType(QFileDialog *d, int index)
    {
        auto *types = d->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
        ASSERT_NE(types, nullptr);
        types->setCurrentIndex(index);
        // setCurrentIndex alone does not emit activated, but a user's pick does, and the dialog
        // applies the new filter on that signal.
        emit types->activated(index);
    }

    static void TypeFileName(QFileDialog *d, const QString &name)
    {
        auto *edit = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(edit, nullptr);
        // Selecting all first makes the typed name replace any preselected text instead of being
        // appended to it.
        edit->selectAll();
        QTest::keyClicks(edit, name);
    }

    // Presses "Öffnen" or "Speichern".
    static void PressAccept(QFileDialog *d)
    {
        auto *buttons = d->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        ASSERT_NE(buttons, nullptr);
        QPushButton *accept =
            buttons->button(d->acceptMode() == QFileDialog::AcceptOpen ? QDialogButtonBox::Open : QDialogButtonBox::Save);
        ASSERT_NE(accept, nullptr);
        // Clicking a disabled button does nothing, so the dialog would stay open until WhenShown
        // cancelled it and the result would be empty.
        EXPECT_TRUE(accept->isEnabled());
        accept->click();
    }

    QTemporaryDir dir;
};

TEST_F(RealFileDialogTest, OpenDialogIsLargeGermanShortAndMatchesWithoutRegardToCase)
{
    FileRequest request;
    request.caption = QStringLiteral("Logo auswählen");
    request.directory = dir.path();
    request.filter = QtFilterFromPairs(QString::fromUtf8(GetDIBOpenFilter()));
    // The index counts from 1, so entry 2 is "Windows-Bitmap (*.bmp)", which lists X.BMP and y.bmp
    // alike only if matching ignores case.
    request.filterIndex = 2; // Windows-Bitmap
    WhenShown([&](QFileDialog *d) {
        EXPECT_EQ(d->windowTitle(), request.caption);
        EXPECT_GE(d->width(), 900);
        EXPECT_GE(d->height(), 600);
        auto *tree = d->findChild<QTreeView *>(QStringLiteral("treeView"));
        ASSERT_NE(tree, nullptr);
        QStringList titles;
        for (int c = 0; c < tree->header()->count(); ++c) titles << tree->model()->headerData(c, Qt::Horizontal).toString();
        EXPECT_EQ(titles.join(QStringLiteral(", ")).toStdString(), "Name, Größe, Typ, Änderungsdatum");

        const QStringList labels = TypeLabels(d);
        // The 14 entries match the library's open filter; the gathering entry is shown as "Alle
        // Bilder" without its long pattern list.
        ASSERT_EQ(labels.size(), 14);
        EXPECT_EQ(labels.first().toStdString(), "Alle Bilder");
        EXPECT_EQ(labels.at(1).toStdString(), "Windows-Bitmap (*.bmp)");
        EXPECT_EQ(labels.last().toStdString(), "Alle Dateien (*)");

        EXPECT_EQ(Listed(d, "X.BMP, y.bmp"), "X.BMP, y.bmp");
        ChooseType(d, 0); // "Alle Bilder"
        EXPECT_EQ(Listed(d, "photo.PNG, X.BMP, y.bmp"), "photo.PNG, X.BMP, y.bmp");

        // The size is changed before accepting so that the next dialog can show it was remembered
        // when this one closed.
        d->resize(1000, 700);
        TypeFileName(d, QStringLiteral("X.BMP"));
        PressAccept(d);
    });
    // openFile blocks until the queued check has pressed "Öffnen", then returns the full path of
    // the typed name.
    EXPECT_EQ(Modal().openFile(nullptr, request).toStdString(), dir.filePath(QStringLiteral("X.BMP")).toStdString());
    EXPECT_EQ(request.filterIndex, 1); // the shortened entry still counts by its position

    // The next dialog, a save dialog this time, opens at the size the last one was left at.
    FileRequest save;
    save.directory = dir.filePath(QStringLiteral("karte.vis")); // a file to preselect
    save.filter = QStringLiteral("Visitenkarten (*.vis)");
    save.filterIndex = 1;
    QSize seen;
    WhenShown([&](QFileDialog *d) {
        seen = d->size();
        d->reject();
    });
    // A cancelled save dialog yields an empty name.
    EXPECT_TRUE(Modal().saveFile(nullptr, save).isEmpty());
    EXPECT_EQ(seen, QSize(1000, 700));
}

TEST_F(RealFileDialogTest, SaveDialogStartsAtTheGivenFileAndReportsTheChosenFormat)
{
    // A remembered size below the least size gives way to it.
    Settings().setValue(QString::fromLatin1(kFileDialogSizeKey), QSize(400, 300));
    FileRequest request;
    request.directory = dir.filePath(QStringLiteral("bild.png"));
    request.filter = QtFilterFromPairs(QString::fromUtf8(GetDIBSaveFilter()));
    // The 12th entry, PNG, counting from 1 as described above.
    request.filterIndex = 12; // PNG
    WhenShown([&](QFileDialog *d) {
        EXPECT_EQ(d->size(), QSize(900, 600));
        // Comparing canonical paths keeps a symbolic link in the temporary folder's path from
        // making the same folder look different.
        EXPECT_EQ(QFileInfo(d->directory().path()).canonicalFilePath(), QFileInfo(dir.path()).canonicalFilePath());
        auto *types = d->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
        ASSERT_NE(types, nullptr);
        EXPECT_EQ(types->currentText().toStdString(), "Portable Network Graphics (*.png)");
        // Index 5 counts from 0 and is the 6th entry, so the request reports 6, which is format
        // code 6 + 2 = 8.
        ChooseType(d, 5); // JPEG (*.jpg)
        PressAccept(d);
    });
    const QString chosen = Modal().saveFile(nullptr, request);
    EXPECT_EQ(QFileInfo(QFileInfo(chosen).absolutePath()).canonicalFilePath(), QFileInfo(dir.path()).canonicalFilePath());
    // Only the base name is checked, so the test holds whatever extension the dialog adds or
    // keeps.
    EXPECT_TRUE(QFileInfo(chosen).fileName().startsWith(QStringLiteral("bild."))) << chosen.toStdString();
    EXPECT_EQ(request.filterIndex, 6); // format code 8, JPEG
}

} // namespace
