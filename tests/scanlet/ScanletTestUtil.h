// Helpers for the scanner library's tests: SANE's test backend on a private configuration
// folder, a recorder of the library's notifications, a driver for its modal dialogs, and
// reference scans by scanimage.
#pragma once

#include "Scanlet.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <mutex>
#include <vector>

class QWidget;

// The private SANE configuration of this test program (SANE_CONFIG_DIR, set once per process,
// since SANE remembers the folder). Every call of the library re-reads the files.
class SaneTestBackend {
public:
    // Offers `devices` test scanners; `extra` holds further test.conf lines ("depth 16").
    static void Configure(int devices = 1, const QStringList &extra = {});
    // No backend at all: no scanner can be found.
    static void ConfigureNoScanner();
    static QString Folder();
};

// Records what the library sends through its callback (from any thread).
class NotifyRecorder {
public:
    struct Message {
        int message;
        intptr_t value;
    };
    NotifyRecorder();  // registers itself
    ~NotifyRecorder(); // unregisters
    std::vector<Message> Messages() const;
    std::vector<int> Progress() const;
    std::vector<intptr_t> Pictures() const;

private:
    static void Record(void *self, int message, intptr_t value);
    mutable std::mutex mutex_;
    std::vector<Message> messages_;
};

// Answers the library's modal dialogs, found by object name while they run. Each step gets
// the active modal dialog and returns true when it is done with it (false: ask again later).
// A message box nobody expected fails the test and is closed, as is everything modal when the
// script gets stuck, so a test cannot hang.
class DialogDriver {
public:
    using Step = std::function<bool(QWidget *dialog)>;
    DialogDriver();
    ~DialogDriver(); // checks that every step was used
    DialogDriver &on(const QString &objectName, Step step);
    // Expects the library's failure message with exactly this text; answers OK.
    DialogDriver &expectMessage(const QString &text);
    std::vector<QString> unexpectedMessages;

private:
    void Poll();
    struct Entry {
        QString name;
        Step step;
    };
    std::deque<Entry> steps_;
    QTimer timer_;
    int idlePolls_ = 0;
};

// Clicks a named button of a dialog once the event loop runs again (a click may open a nested
// modal dialog, which must not run inside the driver).
void ClickLater(QWidget *dialog, const char *buttonName);
// Chooses the entry of a named combo box that reads `text`; false when there is none.
bool ChooseEntry(QWidget *dialog, const char *comboName, const QString &text);
// A step for the scan dialog: once it is ready, chooses mode and resolution and starts.
DialogDriver::Step StartScan(const QString &mode, const QString &resolution);

// A picture decoded from scanimage's PNM output: samples scaled to 8 bits, 1 = black for
// bitmaps (P4), as scanimage writes them.
struct ReferenceScan {
    bool ok = false;
    char kind = 0; // '4' bitmap, '5' grey, '6' colour
    int width = 0, height = 0;
    std::vector<uint8_t> samples; // one per pixel (P4, P5) or three (P6)
};
// Scans with scanimage on the same configuration; ok is false when scanimage is missing.
ReferenceScan ScanWithScanimage(const QStringList &options);
