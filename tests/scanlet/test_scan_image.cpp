// Scanning through the library's C interface with SANE's test backend: the dialog, progress,
// the picture kinds, cancelling, slow and failing scanners.
#include "ScanletTestUtil.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QSettings>

#include <cstdlib>
#include <set>

namespace {

// The mode entries exactly as the scan dialog lists them. StartScan picks entries by their text,
// so a change in the dialog's wording has to be repeated here.
const QString kColour = QStringLiteral("Farbe");
const QString kGrey = QStringLiteral("Graustufen");
const QString kLineArt = QStringLiteral("Schwarzweiß");

// Reads the record's Info as the picture header. It is only valid after GetScanedDib has filled
// the record, because a record it refused keeps Info null.
const PictoraInfoHeader &Header(const DibRecord &dib) { return *static_cast<const PictoraInfoHeader *>(dib.Info); }

// Every pixel of the picture against scanimage's picture of the same scan.
void ExpectSamePixels(const DibRecord &dib, const ReferenceScan &reference)
{
    // If scanimage is missing, ok is false and this fatal check leaves the comparison with a
    // failure rather than skipping it.
    ASSERT_TRUE(reference.ok);
    ASSERT_EQ(Header(dib).biWidth, reference.width);
    // The sign of biHeight is ignored, so either row order of the picture passes.
    ASSERT_EQ(std::abs(Header(dib).biHeight), reference.height);
    int differences = 0;
    for (int y = 0; y < reference.height; ++y) {
        for (int x = 0; x < reference.width; ++x) {
            // Pixels are stored row after row. For width 10, pixel x=2, y=1 gets i=12, and in a
            // colour picture its three samples are at 36, 37 and 38.
            const size_t i = size_t(y) * size_t(reference.width) + size_t(x);
            uint32_t expected = 0;
            switch (reference.kind) {
            case '6':
                // Red goes into the low byte, green into bits 8–15 and blue into bits 16–23, the
                // value getpixel is expected to return for a 24-bit picture. For example, red
                // 0x10, green 0x20 and blue 0x30 give 0x302010.
                expected = uint32_t(reference.samples[3 * i]) | uint32_t(reference.samples[3 * i + 1]) << 8 |
                           uint32_t(reference.samples[3 * i + 2]) << 16;
                break;
            case '5': expected = reference.samples[i]; break;
            // For a bitmap, getpixel yields the palette index. The line-art case checks that index
            // 0 is black and index 1 is white, so a set PBM sample must read back as 0.
            default: expected = reference.samples[i] ? 0 : 1; // set bit in PBM = black = index 0
            }
            const uint32_t got = getpixel(&dib, x, y);
            // The postfix increment makes this true only for the first mismatch, so just one
            // detailed failure is printed. Every mismatch is still counted for the check below.
            if (got != expected && differences++ == 0)
                ADD_FAILURE() << "first difference at " << x << "," << y << ": " << std::hex << got << " instead of "
                              << expected;
        }
    }
    EXPECT_EQ(differences, 0);
}

class ScanTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clears the library's stored choices, such as the chosen device, so every test sees the
        // dialog's presets, like the 300 dpi that one test expects.
        QSettings().remove(QStringLiteral("Scanlet"));
        // The default device is one test scanner showing the colour pattern, so the pixels vary
        // and a mix-up of channels or rows shows up. Tests that need another setup configure
        // again.
        SaneTestBackend::Configure(1, {QStringLiteral("test-picture \"Color pattern\"")});
    }
    // Slow reads: small portions with a pause after each.
    static QStringList SlowReads()
    {
        // Many small reads, each followed by a pause, stretch the scan out. This lets the
        // user-interface thread see progress values between 0 and 100, and lets Cancel arrive
        // while data is still coming.
        return {QStringLiteral("test-picture \"Color pattern\""), QStringLiteral("read-limit true"),
                QStringLiteral("read-limit-size 4096"), QStringLiteral("read-delay true"),
                QStringLiteral("read-delay-duration 20000")};
    }
    // The one picture the scan announced, fetched (the test owns it then).
    DibRecord FetchOnlyPicture(const NotifyRecorder &recorder)
    {
        // Zero-initialised, so a missing picture comes back with null Bits, which the callers'
        // ASSERT_NE on Bits catches.
        DibRecord dib{};
        const std::vector<intptr_t> pictures = recorder.Pictures();
        // Non-fatal, so the helper still returns. GetScanedDib is only asked when exactly one
        // picture was announced.
        EXPECT_EQ(pictures.size(), 1u);
        if (pictures.size() == 1) {
            EXPECT_EQ(GetScanedDib(&dib, pictures.front()), 1);
        }
        return dib;
    }
};

TEST_F(ScanTest, ColourScanReportsRisingProgressThenHandsOverThePictureOnce)
{
    // Created before the dialog and kept alive after it, so it sees every notification of the
    // scan, including the final picture.
    NotifyRecorder recorder;
    {
        // Scoped so that the driver's destructor checks that its steps were all used before the
        // results below are looked at.
        DialogDriver driver;
        driver.on(QStringLiteral("ScanDialog"), StartScan(kColour, QStringLiteral("75 dpi")));
        // Returns 1 once a picture was scanned; the dialog runs modally inside this call.
        EXPECT_EQ(TWAIN_ScanImage(nullptr), 1);
    }
    const std::vector<NotifyRecorder::Message> messages = recorder.Messages();
    // At least two progress messages followed by the picture. The checks below read the last two
    // entries and compare neighbours, so fewer entries would make them meaningless.
    ASSERT_GE(messages.size(), 3u);
    // Progress rises, ends at 100, and only then comes the picture.
    const std::vector<int> progress = recorder.Progress();
    // Strictly rising: a repeated value fails as well as a falling one.
    for (size_t i = 1; i < progress.size(); ++i) EXPECT_GT(progress[i], progress[i - 1]);
    EXPECT_EQ(progress.back(), 100);
    // The picture must be the very last notification, directly after a progress message.
    EXPECT_EQ(messages.back().message, SCANLET_MSG_PICTURE);
    EXPECT_EQ(messages[messages.size() - 2].message, SCANLET_MSG_PROGRESS);

    DibRecord dib = FetchOnlyPicture(recorder);
    ASSERT_NE(dib.Bits, nullptr);
    EXPECT_EQ(Header(dib).biBitCount, 24);
    EXPECT_EQ(dib.HasPalette, 0);
    // scanimage scans with the same mode, depth, resolution and test picture, so every pixel has
    // to match.
    ExpectSamePixels(dib, ScanWithScanimage({QStringLiteral("--mode"), QStringLiteral("Color"), QStringLiteral("--depth"),
                                             QStringLiteral("8"), QStringLiteral("--resolution"), QStringLiteral("75"),
                                             QStringLiteral("--test-picture"), QStringLiteral("Color pattern")}));
    // The fetched picture belongs to the test and is released here.
    deldib(&dib);

    // Handed over once: the same value again, or one that names nothing, leaves the record empty.
    for (intptr_t value : {recorder.Pictures().front(), intptr_t(0), intptr_t(-7)}) {
        DibRecord again{};
        // Points Bits at the record itself to get a non-null value, so the check proves that a
        // refusal clears the fields instead of leaving them as they were.
        again.Bits = reinterpret_cast<uint8_t *>(&again); // garbage that must be cleared
        EXPECT_EQ(GetScanedDib(&again, value), 0);
        EXPECT_EQ(again.Bits, nullptr);
        EXPECT_EQ(again.Info, nullptr);
    }
}

// One row: the dialog's mode entry, the device's test.conf lines, the scanimage settings for the
// reference picture, and the expected bit count and palette flag.
struct KindCase {
    const char *mode;
    const char *conf; // test.conf lines of the device, separated by ';'
    const char *scanimageMode;
    const char *scanimageDepth;
    int bits;
    uint8_t hasPalette;
};

TEST_F(ScanTest, GreyLineArtAndDeepColourBecomeTheRightPictureKinds)
{
    // Grey at 8 or 16 bits becomes 8 bits with a palette, and line art becomes 1 bit. Colour at 16
    // or 1 bit, in three passes, becomes 24 bits without a palette. The hand-scanner row covers a
    // scan whose line count is not known in advance.
    const KindCase cases[] = {
        {"Graustufen", "depth 8", "Gray", "8", 8, 1},
        {"Graustufen", "depth 16", "Gray", "16", 8, 1},
        {"Schwarzweiß", "depth 8", "Gray", "1", 1, 1},
        {"Farbe", "depth 16", "Color", "16", 24, 0},
        {"Farbe", "depth 1", "Color", "8", 24, 0}, // colour never stays at one bit
        {"Farbe", "mode Color;three-pass true", "Color", "8", 24, 0}, // red, green and blue frames
        {"Graustufen", "hand-scanner true", "Gray", "8", 8, 1},        // lines not known before
    };
    for (const KindCase &c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.conf);
        // The base line plus the case's own lines, split at ';'. For example, "mode
        // Color;three-pass true" adds two lines.
        SaneTestBackend::Configure(1, QStringList{QStringLiteral("test-picture \"Color pattern\"")} +
                                          QString::fromUtf8(c.conf).split(QLatin1Char(';')));
        NotifyRecorder recorder;
        {
            DialogDriver driver;
            driver.on(QStringLiteral("ScanDialog"), StartScan(QString::fromUtf8(c.mode), QStringLiteral("75 dpi")));
            EXPECT_EQ(TWAIN_ScanImage(nullptr), 1);
        }
        DibRecord dib = FetchOnlyPicture(recorder);
        ASSERT_NE(dib.Bits, nullptr);
        EXPECT_EQ(Header(dib).biBitCount, c.bits);
        EXPECT_EQ(dib.HasPalette, c.hasPalette);
        // Every 8-bit picture must carry a grey ramp, in which entry i has red, green and blue
        // equal to i. It is checked at 0, 128 and 255.
        if (c.bits == 8)
            for (int i : {0, 128, 255}) {
                const PictoraPaletteEntry &e = dib.Palette.palPalEntry[i];
                EXPECT_EQ(e.peRed, i);
                EXPECT_EQ(e.peGreen, i);
                EXPECT_EQ(e.peBlue, i);
            }
        // Black at index 0 and white at index 1 is the mapping that ExpectSamePixels uses for
        // bitmaps.
        if (c.bits == 1) {
            EXPECT_EQ(dib.Palette.palPalEntry[0].peRed, 0);
            EXPECT_EQ(dib.Palette.palPalEntry[1].peRed, 255);
        }
        ExpectSamePixels(dib, ScanWithScanimage({QStringLiteral("--mode"), QString::fromUtf8(c.scanimageMode),
                                                 QStringLiteral("--depth"), QString::fromUtf8(c.scanimageDepth),
                                                 QStringLiteral("--resolution"), QStringLiteral("75"),
                                                 QStringLiteral("--test-picture"), QStringLiteral("Color pattern")}));
        deldib(&dib);
    }
}

TEST_F(ScanTest, DialogOffersTheDevicesModesAndResolutionsWith300DpiPreset)
{
    NotifyRecorder recorder;
    DialogDriver driver;
    // Returns false until the Scan button exists and is enabled, so the driver asks again later
    // instead of checking a half-built dialog.
    driver.on(QStringLiteral("ScanDialog"), [](QWidget *dialog) {
        auto *scan = dialog->findChild<QAbstractButton *>(QStringLiteral("ScanBtn"));
        if (!scan || !scan->isEnabled()) return false;
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Bild einscannen"));
        auto *mode = dialog->findChild<QComboBox *>(QStringLiteral("ModeBox"));
        QStringList modes;
        for (int i = 0; i < mode->count(); ++i) modes << mode->itemText(i);
        EXPECT_EQ(modes, (QStringList{kColour, kGrey, kLineArt}));
        auto *resolution = dialog->findChild<QComboBox *>(QStringLiteral("ResolutionBox"));
        // The 300 dpi preset only shows because SetUp removed the stored choices.
        EXPECT_EQ(resolution->currentText(), QStringLiteral("300 dpi"));
        // The test device's range 1..1200 in steps of 1 offers the usual steps within it.
        EXPECT_EQ(resolution->itemText(0), QStringLiteral("50 dpi"));
        // The last entry is the device's maximum, 1200.
        EXPECT_EQ(resolution->itemText(resolution->count() - 1), QStringLiteral("1200 dpi"));
        EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("DeviceLabel"))->text(),
                  QStringLiteral("Noname frontend-tester (test:0)"));
        // The click is deferred, as ClickLater does, so that the dialog does not close inside the
        // driver's poll.
        ClickLater(dialog, "CancelBtn");
        return true;
    });
    // Closing before scanning is the user's choice: no message, no picture.
    EXPECT_EQ(TWAIN_ScanImage(nullptr), 0);
    // Neither progress nor a picture is announced when the user closes the dialog before scanning.
    EXPECT_TRUE(recorder.Messages().empty());
}

TEST_F(ScanTest, SlowScanLeavesTheInterfaceRunningAndCanBeCancelled)
{
    SaneTestBackend::Configure(1, SlowReads());
    NotifyRecorder recorder;
    // What the user-interface thread sees of the scan while it runs.
    std::set<int> seenWhileScanning;
    // Polls every 2 ms on the user-interface thread while the scan dialog is modal. It collects
    // distinct values strictly between 0 and 100, and only while the bar's maximum is 100. Several
    // such values prove that the interface kept updating during the scan.
    QTimer watcher;
    watcher.setInterval(2);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (QWidget *w = QApplication::activeModalWidget())
            if (auto *bar = w->findChild<QProgressBar *>(QStringLiteral("ScanProgress")))
                if (bar->maximum() == 100 && bar->value() > 0 && bar->value() < 100) seenWhileScanning.insert(bar->value());
    });
    watcher.start();
    {
        DialogDriver driver;
        // Steps are used in order: the first starts the scan, and the second waits for three
        // distinct progress values before cancelling. Cancelling mid-scan must then bring the
        // cancelled message.
        driver.on(QStringLiteral("ScanDialog"), StartScan(kColour, QStringLiteral("75 dpi")))
            .on(QStringLiteral("ScanDialog"),
                [&](QWidget *dialog) {
                    if (seenWhileScanning.size() < 3) return false;
                    ClickLater(dialog, "CancelBtn");
                    return true;
                })
            .expectMessage(QStringLiteral("Das Bild wurde nicht eingescannt.\nDer Scanvorgang wurde abgebrochen.\n"
                                          "(SANE-Status: SANE_STATUS_CANCELLED)"));
        // A cancel during the scan returns 0 and, unlike closing before scanning, is reported by a
        // message.
        EXPECT_EQ(TWAIN_ScanImage(nullptr), 0);
    }
    watcher.stop();
    EXPECT_GE(seenWhileScanning.size(), 3u);
    EXPECT_TRUE(recorder.Pictures().empty());
    const std::vector<int> progress = recorder.Progress();
    ASSERT_FALSE(progress.empty());
    // The scan was stopped before completion, so the last reported progress is below 100.
    EXPECT_LT(progress.back(), 100);
}

TEST_F(ScanTest, FailingScannerSaysWhyInGermanAndTheNextScanWorks)
{
    struct FailureCase {
        const char *status;
        const char *meaning;
    };
    const FailureCase cases[] = {
        {"SANE_STATUS_JAMMED", "Im Vorlageneinzug hat sich Papier gestaut."},
        {"SANE_STATUS_DEVICE_BUSY", "Der Scanner ist belegt."},
        {"SANE_STATUS_IO_ERROR", "Fehler bei der Verbindung zum Scanner (Ein-/Ausgabefehler)."},
        {"SANE_STATUS_CANCELLED", "Der Scanvorgang wurde abgebrochen."},
        {"SANE_STATUS_NO_DOCS", "Im Vorlageneinzug liegt keine Vorlage."},
    };
    for (const FailureCase &c : cases) {
        SCOPED_TRACE(c.status);
        // Makes the test device answer its reads with the case's status.
        SaneTestBackend::Configure(1, {QStringLiteral("read-status-code \"%1\"").arg(QLatin1String(c.status))});
        NotifyRecorder recorder;
        {
            // A cancelled status opens with "not scanned", like a user's cancel; every other
            // status opens with the reading error. The message is that opening, the meaning, and
            // then the status line.
            const QString what = QString::fromUtf8(c.status) == QLatin1String("SANE_STATUS_CANCELLED")
                                     ? QStringLiteral("Das Bild wurde nicht eingescannt.")
                                     : QStringLiteral("Beim Einlesen des Bildes ist ein Fehler aufgetreten.");
            DialogDriver driver;
            driver.on(QStringLiteral("ScanDialog"), StartScan(kGrey, QStringLiteral("75 dpi")))
                .expectMessage(what + QLatin1Char('\n') + QString::fromUtf8(c.meaning) + QStringLiteral("\n(SANE-Status: ") +
                               QLatin1String(c.status) + QLatin1Char(')'));
            EXPECT_EQ(TWAIN_ScanImage(nullptr), 0);
        }
        EXPECT_TRUE(recorder.Pictures().empty());
    }
    // The library is ready again for a scanner that works.
    SaneTestBackend::Configure(1);
    NotifyRecorder recorder;
    DialogDriver driver;
    driver.on(QStringLiteral("ScanDialog"), StartScan(kGrey, QStringLiteral("75 dpi")));
    EXPECT_EQ(TWAIN_ScanImage(nullptr), 1);
    DibRecord dib = FetchOnlyPicture(recorder);
    EXPECT_NE(dib.Bits, nullptr);
    deldib(&dib);
}

TEST_F(ScanTest, MissingScannerIsReported)
{
    struct MissingCase {
        bool backend;
        const char *chosen;
        const char *what;
    };
    // Either no backend at all, or a stored device name the backend does not offer, since only one
    // test device is configured.
    const MissingCase cases[] = {
        {false, "", "Es wurde kein Scanner gefunden."},
        {true, "test:7", "Der Scanner „test:7“ konnte nicht geöffnet werden."},
    };
    for (const MissingCase &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.backend) SaneTestBackend::Configure(1);
        else SaneTestBackend::ConfigureNoScanner();
        // The stored device goes into the library's settings group; an empty name is stored in the
        // no-backend case.
        QSettings().setValue(QStringLiteral("Scanlet/Device"), QString::fromUtf8(c.chosen));
        NotifyRecorder recorder;
        DialogDriver driver;
        // No scan dialog is expected; the message box comes instead. Only its opening and the
        // presence of a status line are checked, not the exact status.
        driver.on(QStringLiteral("ScanletMessage"), [&](QWidget *box) {
            const QString text = static_cast<QMessageBox *>(box)->text();
            EXPECT_TRUE(text.startsWith(QString::fromUtf8(c.what) + QLatin1Char('\n'))) << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("\n(SANE-Status: SANE_STATUS_"))) << text.toStdString();
            ClickLater(box, nullptr);
            return true;
        });
        EXPECT_EQ(TWAIN_ScanImage(nullptr), 0);
        // The failure is shown only in the box; the callback receives nothing.
        EXPECT_TRUE(recorder.Messages().empty());
    }
}

} // namespace
