// Helpers for the scanner library's tests (see ScanletTestUtil.h).
#include "ScanletTestUtil.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>

#include <dlfcn.h>

// SANE's test backend leaks the buffers of its reader thread when a scan is stopped early
// (cancelled or failed); that is the backend's, not the library's.
extern "C" __attribute__((visibility("default"), used)) const char *__lsan_default_suppressions()
{
    // LeakSanitizer reads this list by the function's name, one "leak:" pattern per line; default
    // visibility and "used" keep the symbol in the binary for it to find.
    return "leak:libsane-test.so\n";
}

namespace {

// Keeps SANE's test backend loaded for the whole run, so that the leak checker can name it
// (SANE would unload it at every sane_exit). It lives in the "sane" folder beside libsane.
void KeepTestBackendLoaded()
{
    // Looks up sane_init among the already loaded libraries; dladdr then gives the file of libsane
    // it came from.
    void *saneInit = dlsym(RTLD_DEFAULT, "sane_init");
    Dl_info info{};
    // If SANE is not loaded or its file cannot be found, nothing is pinned and the backend unloads
    // as usual.
    if (!saneInit || !dladdr(saneInit, &info) || !info.dli_fname) return;
    const QString folder = QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath();
    // RTLD_NODELETE keeps the library mapped after every later dlclose; the returned handle is
    // never closed.
    dlopen(QFile::encodeName(folder + QStringLiteral("/sane/libsane-test.so.1")).constData(),
           RTLD_NOW | RTLD_NODELETE);
}

// About a minute of polls without progress before the driver gives up.
constexpr int kPollMs = 5;
// 12000 polls at 5 ms each is 60000 ms.
constexpr int kStuckPolls = 12000;

QTemporaryDir &ConfigDir()
{
    // Created on the first call and kept until the program ends; every configuration file is
    // written here.
    static QTemporaryDir dir;
    // A static initialiser runs once, so the environment variable is set and the backend pinned
    // before any caller first writes or reads the folder.
    static const bool exported = [] {
        qputenv("SANE_CONFIG_DIR", QFile::encodeName(dir.path()));
        KeepTestBackendLoaded();
        return true;
    }();
    (void)exported;
    return dir;
}

void WriteFile(const QString &name, const QByteArray &content)
{
    // Truncate makes a shorter configuration fully replace a longer one. ASSERT_TRUE here returns
    // only from WriteFile, not from the calling test.
    QFile f(ConfigDir().path() + QLatin1Char('/') + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

} // namespace

// Going through ConfigDir means asking for the folder also sets SANE_CONFIG_DIR on first use.
QString SaneTestBackend::Folder() { return ConfigDir().path(); }

// Every setting of the test backend at its usual value: the backend stays loaded and keeps
// what an earlier configuration set unless the file says otherwise.
const char kTestBackendDefaults[] = "mode Gray\n"
                                    "depth 8\n"
                                    "hand-scanner false\n"
                                    "three-pass false\n"
                                    "three-pass-order RGB\n"
                                    "resolution_min 1.0\n"
                                    "resolution_max 1200.0\n"
                                    "resolution_quant 1.0\n"
                                    "resolution 50.0\n"
                                    "test-picture \"Solid black\"\n"
                                    "invert-endianess false\n"
                                    "read-limit false\n"
                                    "read-limit-size 1\n"
                                    "read-delay false\n"
                                    "read-delay-duration 1000\n"
                                    "read-status-code \"Default\"\n"
                                    "fuzzy-parameters false\n"
                                    "ppl-loss 0\n"
                                    "non-blocking false\n"
                                    "select-fd false\n"
                                    "enable-test-options false\n"
                                    "geometry_min 0.0\n"
                                    "geometry_max 200.0\n"
                                    "geometry_quant 1.0\n"
                                    "tl_x 0.0\n"
                                    "tl_y 0.0\n"
                                    "br_x 80.0\n"
                                    "br_y 100.0\n";

void SaneTestBackend::Configure(int devices, const QStringList &extra)
{
    // A dll.conf naming only "test" restricts SANE to the test backend.
    WriteFile(QStringLiteral("dll.conf"), "test\n");
    // The device count comes first, then the defaults, then each extra line with its own newline:
    // Configure(2, {"mode Color"}) writes "number_of_devices 2", the defaults and "mode Color".
    QByteArray conf = "number_of_devices " + QByteArray::number(devices) + "\n" + kTestBackendDefaults;
    for (const QString &line : extra) conf += line.toUtf8() + '\n';
    WriteFile(QStringLiteral("test.conf"), conf);
}

void SaneTestBackend::ConfigureNoScanner()
{
    // An empty dll.conf lists no backend, so no scanner is found; test.conf is still reset to the
    // defaults for a backend that stays loaded from an earlier configuration.
    WriteFile(QStringLiteral("dll.conf"), "");
    WriteFile(QStringLiteral("test.conf"), QByteArray("number_of_devices 1\n") + kTestBackendDefaults);
}

// Registers Record with this recorder as its context; the destructor clears the registration so
// the library stops calling into a destroyed object.
NotifyRecorder::NotifyRecorder() { Scanlet_SetNotify(&NotifyRecorder::Record, this); }

NotifyRecorder::~NotifyRecorder() { Scanlet_SetNotify(nullptr, nullptr); }

// Static callback: self is the recorder passed at registration. The lock lets recording and
// Messages run on different threads.
void NotifyRecorder::Record(void *self, int message, intptr_t value)
{
    auto *r = static_cast<NotifyRecorder *>(self);
    std::lock_guard<std::mutex> lock(r->mutex_);
    r->messages_.push_back({message, value});
}

// Returns a copy taken under the lock, so callers iterate without holding it.
std::vector<NotifyRecorder::Message> NotifyRecorder::Messages() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return messages_;
}

// Progress and Pictures filter that copy by message kind, keeping arrival order.
std::vector<int> NotifyRecorder::Progress() const
{
    std::vector<int> out;
    for (const Message &m : Messages())
        if (m.message == SCANLET_MSG_PROGRESS) out.push_back(int(m.value));
    return out;
}

std::vector<intptr_t> NotifyRecorder::Pictures() const
{
    std::vector<intptr_t> out;
    for (const Message &m : Messages())
        if (m.message == SCANLET_MSG_PICTURE) out.push_back(m.value);
    return out;
}

// Polls every 5 ms, but only while an event loop runs, such as inside a modal dialog's exec.
DialogDriver::DialogDriver()
{
    timer_.setInterval(kPollMs);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start();
}

DialogDriver::~DialogDriver()
{
    timer_.stop();
    // googletest builds the streamed text only when the expectation fails, so front() is read only
    // when steps remain.
    EXPECT_TRUE(steps_.empty()) << steps_.size() << " dialog step(s) never came, first: "
                                << steps_.front().name.toStdString();
}

// Steps are matched strictly in the order added; returning the driver lets calls be chained.
DialogDriver &DialogDriver::on(const QString &objectName, Step step)
{
    steps_.push_back({objectName, std::move(step)});
    return *this;
}

DialogDriver &DialogDriver::expectMessage(const QString &text)
{
    // Matches the widget named ScanletMessage, checks that it is a message box with the given text
    // and the title "Scanner", then queues its Ok click; it returns true even when a check fails,
    // so the script moves on.
    return on(QStringLiteral("ScanletMessage"), [text](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        EXPECT_NE(box, nullptr);
        if (box) {
            EXPECT_EQ(box->text().toStdString(), text.toStdString());
            EXPECT_EQ(box->windowTitle().toStdString(), "Scanner");
        }
        ClickLater(w, nullptr);
        return true;
    });
}

void DialogDriver::Poll()
{
    QWidget *active = QApplication::activeModalWidget();
    // idlePolls_ grows on every poll and resets only when a step completes, so 12000 polls without
    // completing a step count as stuck.
    if (++idlePolls_ > kStuckPolls) {
        ADD_FAILURE() << "dialog script stuck at " << (steps_.empty() ? "the end" : steps_.front().name.toStdString());
        // Clearing the steps ends the script, and rejecting the open dialog lets its blocked exec
        // return so the test can finish.
        steps_.clear();
        if (auto *dialog = qobject_cast<QDialog *>(active)) dialog->reject();
        idlePolls_ = 0;
        return;
    }
    if (!active) return;
    // Only the front step may act; any other modal widget waits or is reported below.
    const bool expected = !steps_.empty() && active->objectName() == steps_.front().name;
    if (!expected) {
        // Unexpected message boxes are recorded and closed; other unexpected dialogs are left open
        // until the stuck limit.
        if (auto *box = qobject_cast<QMessageBox *>(active); box && box->isVisible()) {
            unexpectedMessages.push_back(box->text());
            ADD_FAILURE() << "unexpected message: " << box->text().toStdString();
            // Once hidden, isVisible is false, so later polls do not report the same box again
            // while its close is queued.
            box->hide(); // one report per box
            // Queued so that the box closes from the event loop after Poll has returned.
            QMetaObject::invokeMethod(box, [box] { box->done(QMessageBox::Ok); }, Qt::QueuedConnection);
        }
        return;
    }
    // A step that returns false stays at the front and is tried again on the next poll.
    if (steps_.front().step(active)) {
        steps_.pop_front();
        idlePolls_ = 0;
    }
}

void ClickLater(QWidget *dialog, const char *buttonName)
{
    // A message box with no button name: its Ok button is clicked.
    if (auto *box = qobject_cast<QMessageBox *>(dialog); box && !buttonName) {
        QAbstractButton *ok = box->button(QMessageBox::Ok);
        EXPECT_NE(ok, nullptr);
        // The click is queued, so the step returns before the dialog closes and its exec returns.
        if (ok) QMetaObject::invokeMethod(ok, &QAbstractButton::click, Qt::QueuedConnection);
        return;
    }
    auto *button = dialog->findChild<QAbstractButton *>(QString::fromLatin1(buttonName));
    EXPECT_NE(button, nullptr) << "no button " << buttonName;
    if (button) QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
}

// Returns false when the combo box or the entry is missing; findText matches exactly and
// case-sensitively by default.
bool ChooseEntry(QWidget *dialog, const char *comboName, const QString &text)
{
    auto *combo = dialog->findChild<QComboBox *>(QString::fromLatin1(comboName));
    if (!combo) return false;
    const int index = combo->findText(text);
    if (index < 0) return false;
    combo->setCurrentIndex(index);
    return true;
}

DialogDriver::Step StartScan(const QString &mode, const QString &resolution)
{
    return [mode, resolution](QWidget *dialog) {
        auto *scan = dialog->findChild<QAbstractButton *>(QStringLiteral("ScanBtn"));
        // Returning false keeps this step at the front, so Poll retries it every 5 ms until the
        // button is enabled.
        if (!scan || !scan->isEnabled()) return false; // still opening the scanner
        EXPECT_TRUE(ChooseEntry(dialog, "ModeBox", mode)) << "no mode " << mode.toStdString();
        EXPECT_TRUE(ChooseEntry(dialog, "ResolutionBox", resolution)) << "no resolution " << resolution.toStdString();
        ClickLater(dialog, "ScanBtn");
        return true;
    };
}

ReferenceScan ScanWithScanimage(const QStringList &options)
{
    ReferenceScan out;
    QProcess process;
    // Runs scanimage on device test:0 with PNM output; the given options follow these three
    // arguments.
    process.start(QStringLiteral("scanimage"), QStringList{QStringLiteral("-d"), QStringLiteral("test:0"),
                                                           QStringLiteral("--format=pnm")} + options);
    // Not starting, running past 120 s or a non-zero exit returns before ok is assigned.
    if (!process.waitForStarted() || !process.waitForFinished(120000) || process.exitCode() != 0) return out;
    const QByteArray data = process.readAllStandardOutput();
    // Header: magic, comments, width, height, and for P5/P6 the largest value.
    int pos = 0;
    // Skips white space and whole comment lines starting with '#', then returns the next run of
    // non-space bytes; at the end of the data it returns an empty token, which toInt reads as 0.
    auto nextToken = [&]() -> QByteArray {
        for (;;) {
            while (pos < data.size() && QChar::isSpace(uchar(data[pos]))) ++pos;
            if (pos < data.size() && data[pos] == '#') {
                while (pos < data.size() && data[pos] != '\n') ++pos;
                continue;
            }
            break;
        }
        const int start = pos;
        while (pos < data.size() && !QChar::isSpace(uchar(data[pos]))) ++pos;
        return data.mid(start, pos - start);
    };
    const QByteArray magic = nextToken();
    // Only P4 (one bit per sample), P5 (grey) and P6 (three channels) are accepted.
    if (magic.size() != 2 || magic[0] != 'P' || (magic[1] != '4' && magic[1] != '5' && magic[1] != '6')) return out;
    out.kind = magic[1];
    out.width = nextToken().toInt();
    out.height = nextToken().toInt();
    // P4 has no largest-value token; each of its samples is 0 or 1.
    const int maxValue = out.kind == '4' ? 1 : nextToken().toInt();
    ++pos; // the single white space before the samples
    const int channels = out.kind == '6' ? 3 : 1;
    const size_t count = size_t(out.width) * size_t(out.height) * size_t(channels);
    out.samples.resize(count);
    const auto *bytes = reinterpret_cast<const uint8_t *>(data.constData()) + pos;
    const size_t available = size_t(data.size() - pos);
    if (out.kind == '4') {
        // P4 rows are padded to whole bytes, with x = 0 in bit 7: a width of 10 gives 2 bytes a
        // row, and x = 9 is bit 6 of the second byte.
        const size_t rowBytes = (size_t(out.width) + 7) / 8;
        if (available < rowBytes * size_t(out.height)) return out;
        for (int y = 0; y < out.height; ++y)
            for (int x = 0; x < out.width; ++x)
                out.samples[size_t(y) * size_t(out.width) + size_t(x)] =
                    (bytes[size_t(y) * rowBytes + size_t(x) / 8] >> (7 - x % 8)) & 1;
    } else if (maxValue > 255) {
        // With a largest value above 255 each sample takes two bytes, and only the high one is
        // kept, so samples stay 8-bit.
        if (available < 2 * count) return out;
        for (size_t i = 0; i < count; ++i) out.samples[i] = bytes[2 * i]; // big-endian: high byte first
    } else {
        if (available < count) return out;
        std::copy(bytes, bytes + count, out.samples.begin());
    }
    // ok is set only here, after every sample has been read; short data returns earlier without
    // it.
    out.ok = out.width > 0 && out.height > 0;
    return out;
}
