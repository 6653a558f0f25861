// The logo of an address: its file-name field, the short form for files in the program
// folder, and the preview.
#include "AddressTestUtil.h"

#include "address/core/LogoFit.h"

#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QToolButton>

namespace {

// Width of the picture the tab loaded for the preview, read from the info header; 0 when nothing
// is loaded.
int PreviewWidth(const AddressTab &tab)
{
    if (!tab.LogoPicture().Bits) return 0;
    return static_cast<const PictoraInfoHeader *>(tab.LogoPicture().Info)->biWidth;
}

} // namespace

TEST_F(AddressFolder, LogoInProgramFolderStoredByBareName)
{
    // A second logo.png of a different size sits in a sub-folder, so the preview width tells which
    // file was loaded.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("bilder")));
    ASSERT_TRUE(QImage(40, 20, QImage::Format_RGB32).save(ProgPath() + QStringLiteral("logo.png")));
    ASSERT_TRUE(QImage(10, 30, QImage::Format_RGB32).save(ProgPath() + QStringLiteral("bilder/logo.png")));
    struct Case {
        const char *what;
        QString chosen; // from the browse dialog, or typed when it starts with a quote
        QString stored;
        int previewWidth; // of the picture the preview loaded; 0 = none
    };
    // Only a file directly in the program folder is stored by its bare name; a sub-folder or any
    // other place keeps the full path. Typed quotes are removed.
    const std::vector<Case> cases = {
        {"program folder", ProgPath() + "logo.png", "logo.png", 40},
        {"sub-folder", ProgPath() + "bilder/logo.png", ProgPath() + "bilder/logo.png", 10},
        {"elsewhere", "/nirgendwo/logo.png", "/nirgendwo/logo.png", 0},
        {"typed in quotes", "\"" + ProgPath() + "logo.png\"", "logo.png", 40},
        {"typed in quotes, sub-folder", "\"" + ProgPath() + "bilder/logo.png\"", ProgPath() + "bilder/logo.png", 10},
    };
    WritePeople({{"Anna", "A"}, {"Bert", "B"}});
    auto tab = Start();
    tab->show();
    tab->setCurrentWidget(Control<QWidget>(tab.get(), "TabSheet6"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A leading quote marks input typed into the edit instead of chosen in the dialog.
        if (c.chosen.startsWith(QLatin1Char('"'))) {
            Control<QLineEdit>(tab.get(), "FilenameEdit1")->setText(c.chosen);
        } else {
            modal.openFile([&](FileRequest &r) {
                EXPECT_EQ(r.directory, ProgPath());
                EXPECT_EQ(r.filter, QtFilterFromPairs(QString::fromUtf8(GetDIBOpenFilter())));
                return c.chosen;
            });
            Control<QToolButton>(tab.get(), "FilenameBtn")->click();
        }
        EXPECT_EQ(Control<QLineEdit>(tab.get(), "FilenameEdit1")->text(), c.stored);
        // grab() forces a paint of the preview box, and the paint loads the picture.
        Control<QWidget>(tab.get(), "PaintBox3")->grab();
        EXPECT_EQ(PreviewWidth(*tab), c.previewWidth);

        // Switching to another address stores the logo back, into memory and into AdrDB.dat.
        Control<QComboBox>(tab.get(), "AdrCombo2")->setCurrentIndex(1); // stored back
        EXPECT_EQ(tab->StoredAddresses()[0][kLogoField], c.stored);
        EXPECT_EQ(ReadBack().Adrs[0][kLogoField], c.stored);
        // Going back reloads the stored value into the edit.
        Control<QComboBox>(tab.get(), "AdrCombo2")->setCurrentIndex(0);
        EXPECT_EQ(Control<QLineEdit>(tab.get(), "FilenameEdit1")->text(), c.stored);
    }
}

TEST_F(AddressFolder, CancelledBrowseKeepsTheLogo)
{
    WritePeople({{"Anna", "A"}});
    auto tab = Start();
    Control<QLineEdit>(tab.get(), "FilenameEdit1")->setText(QStringLiteral("alt.png"));
    // An empty name means the dialog was cancelled, and the old text must stay.
    modal.openFile([](FileRequest &) { return QString(); });
    Control<QToolButton>(tab.get(), "FilenameBtn")->click();
    EXPECT_EQ(Control<QLineEdit>(tab.get(), "FilenameEdit1")->text(), QStringLiteral("alt.png"));
}

TEST(LogoFit, FittedAndCentred)
{
    struct Case {
        int pw, ph, aw, ah;
        QRect expected;
    };
    const std::vector<Case> cases = {
        {40, 20, 200, 200, QRect(0, 50, 200, 100)},  // wide: as wide as the area
        {20, 40, 200, 200, QRect(50, 0, 100, 200)},  // tall: as tall as the area
        {30, 10, 101, 100, QRect(0, 33, 101, 33)},   // 10 * 101 / 30 = 33, (100 - 33) / 2 = 33
        {7, 3, 100, 20, QRect(27, 0, 46, 20)},       // too tall at full width: 7 * 20 / 3 = 46
        {5000, 5000, 10, 10, QRect(0, 0, 10, 10)},   // very large logos shrink
        {1, 1, 301, 200, QRect(50, 0, 200, 200)},    // tiny ones grow, (301 - 200) / 2 = 50
        {65535, 65535, 40000, 40000, QRect(0, 0, 40000, 40000)},
        {0, 10, 100, 100, QRect()},
        {10, 10, 0, 100, QRect()},
    };
    // FitLogo scales the picture as large as fits into the area, keeps its aspect ratio, and
    // centres it; a zero size gives an empty rectangle. In the 65535 case the products, such as
    // 65535 * 40000, exceed the int range, yet the result must still be the whole area.
    for (const Case &c : cases)
        EXPECT_EQ(FitLogo(c.pw, c.ph, c.aw, c.ah), c.expected) << c.pw << "x" << c.ph << " in " << c.aw << "x" << c.ah;
}
