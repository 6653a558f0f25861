// Choosing the scanner: the device list filled on the worker thread, the kept choice, and a
// system without scanners.
#include "ScanletTestUtil.h"

#include <QAbstractButton>
#include <QLabel>
#include <QProgressBar>
#include <QSettings>
#include <QTreeWidget>

namespace {

// The chosen device's name is kept under this settings key; SetUp removes the whole Scanlet group,
// so each test starts with no kept choice.
const QString kDeviceKey = QStringLiteral("Scanlet/Device");

// Waits for the list; then checks it and picks the row of `pick`.
DialogDriver::Step PickFromList(int expectedRows, const QString &preselected, const QString &pick)
{
    // Captures by value because the step runs later, while the dialog is open.
    return [=](QWidget *dialog) {
        auto *list = dialog->findChild<QTreeWidget *>(QStringLiteral("ScannerList"));
        // An empty list means the worker thread has not finished its search yet; the checks below
        // only hold once the rows are in.
        if (!list || list->topLevelItemCount() == 0) return false; // still searching
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Scanner auswählen"));
        EXPECT_EQ(list->headerItem()->text(0), QStringLiteral("Hersteller"));
        EXPECT_EQ(list->headerItem()->text(1), QStringLiteral("Modell"));
        EXPECT_EQ(list->headerItem()->text(2), QStringLiteral("Gerätename"));
        EXPECT_EQ(list->topLevelItemCount(), expectedRows);
        // The progress bar must be gone once the search has ended.
        EXPECT_FALSE(dialog->findChild<QProgressBar *>(QStringLiteral("SearchProgress"))->isVisible());
        QTreeWidgetItem *current = list->currentItem();
        // The kept device, or in the one-device case the only row, must already be current before
        // anything is picked.
        EXPECT_TRUE(current && current->text(2) == preselected);
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = list->topLevelItem(i);
            EXPECT_EQ(item->text(0), QStringLiteral("Noname"));
            EXPECT_EQ(item->text(1), QStringLiteral("frontend-tester"));
            // Rows come in device order: with Configure(2) the device names are test:0 and then
            // test:1.
            EXPECT_EQ(item->text(2), QStringLiteral("test:%1").arg(i));
            if (item->text(2) == pick) {
                // Both the current item and the selection are set on the matching row.
                list->setCurrentItem(item);
                item->setSelected(true);
            }
        }
        // OK is clicked only after every check and the pick are done.
        ClickLater(dialog, "OkBtn");
        return true;
    };
}

class SelectScannerTest : public ::testing::Test {
protected:
    // Clears settings left by earlier tests, which would otherwise change the preselection and the
    // absence checks.
    void SetUp() override { QSettings().remove(QStringLiteral("Scanlet")); }
};

TEST_F(SelectScannerTest, ListsTheDevicesAndKeepsTheChoiceForScanning)
{
    // With a single device and no kept choice, test:0 is still expected to be preselected.
    SaneTestBackend::Configure(1);
    {
        DialogDriver driver;
        driver.on(QStringLiteral("ScannerSelectDialog"), PickFromList(1, QStringLiteral("test:0"), QStringLiteral("test:0")));
        // 1 reports a confirmed choice, which is then written to the settings.
        EXPECT_EQ(TWAIN_SelectScanner(nullptr), 1);
    }
    EXPECT_EQ(QSettings().value(kDeviceKey).toString(), QStringLiteral("test:0"));

    // With two devices the kept one is preselected; another choice replaces it.
    SaneTestBackend::Configure(2);
    // Kept choice set before the dialog opens, so the dialog must preselect test:1.
    QSettings().setValue(kDeviceKey, QStringLiteral("test:1"));
    {
        DialogDriver driver;
        // Expects two rows, test:1 preselected, and picks test:0 instead.
        driver.on(QStringLiteral("ScannerSelectDialog"), PickFromList(2, QStringLiteral("test:1"), QStringLiteral("test:0")));
        EXPECT_EQ(TWAIN_SelectScanner(nullptr), 1);
    }
    EXPECT_EQ(QSettings().value(kDeviceKey).toString(), QStringLiteral("test:0"));

    // The scan dialog opens the chosen device.
    QSettings().setValue(kDeviceKey, QStringLiteral("test:1"));
    // The setting was reset to test:1 just before, so the label must show that device and not the
    // one picked last.
    DialogDriver driver;
    driver.on(QStringLiteral("ScanDialog"), [](QWidget *dialog) {
        auto *scan = dialog->findChild<QAbstractButton *>(QStringLiteral("ScanBtn"));
        // Waits until the scan button is enabled before checking the label.
        if (!scan || !scan->isEnabled()) return false;
        EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("DeviceLabel"))->text(), QStringLiteral("test:1"));
        ClickLater(dialog, "CancelBtn");
        return true;
    });
    // 0 because the scan was cancelled.
    EXPECT_EQ(TWAIN_ScanImage(nullptr), 0);
}

TEST_F(SelectScannerTest, CancelKeepsTheFormerChoice)
{
    SaneTestBackend::Configure(2);
    QSettings().setValue(kDeviceKey, QStringLiteral("test:1"));
    DialogDriver driver;
    driver.on(QStringLiteral("ScannerSelectDialog"), [](QWidget *dialog) {
        auto *list = dialog->findChild<QTreeWidget *>(QStringLiteral("ScannerList"));
        // Waits until the search has filled the list.
        if (list->topLevelItemCount() == 0) return false;
        // The row is changed without OK, so the kept test:1 must survive the cancel.
        list->setCurrentItem(list->topLevelItem(0));
        ClickLater(dialog, "CancelBtn");
        return true;
    });
    EXPECT_EQ(TWAIN_SelectScanner(nullptr), 0);
    EXPECT_EQ(QSettings().value(kDeviceKey).toString(), QStringLiteral("test:1"));
}

TEST_F(SelectScannerTest, WithoutScannersTheDialogSaysSoAndOffersNothingToChoose)
{
    // A backend that reports no device at all.
    SaneTestBackend::ConfigureNoScanner();
    DialogDriver driver;
    driver.on(QStringLiteral("ScannerSelectDialog"), [](QWidget *dialog) {
        auto *status = dialog->findChild<QLabel *>(QStringLiteral("StatusLabel"));
        // While this searching text is shown, the search is still running and the step waits.
        if (status->text() == QStringLiteral("Scanner werden gesucht...")) return false;
        EXPECT_EQ(status->text(),
                  QStringLiteral("Es wurde kein Scanner gefunden. Ist der Scanner angeschlossen und eingeschaltet?"));
        EXPECT_EQ(dialog->findChild<QTreeWidget *>(QStringLiteral("ScannerList"))->topLevelItemCount(), 0);
        // With an empty list nothing can be confirmed, so OK stays disabled.
        EXPECT_FALSE(dialog->findChild<QAbstractButton *>(QStringLiteral("OkBtn"))->isEnabled());
        ClickLater(dialog, "CancelBtn");
        return true;
    });
    EXPECT_EQ(TWAIN_SelectScanner(nullptr), 0);
    // Cancelling with nothing found must not create the key.
    EXPECT_FALSE(QSettings().contains(kDeviceKey));
}

} // namespace
