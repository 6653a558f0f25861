// Running code as on a full disk (see FullDisk.h).
#include "FullDisk.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A child that has not reported by then hangs; it is ended by its own alarm.
constexpr unsigned kChildSeconds = 120;

void LimitFileSize(SizeSignal sizeSignal = SizeSignal::Ignored)
{
    std::signal(SIGXFSZ, sizeSignal == SizeSignal::Ignored ? SIG_IGN : SIG_DFL);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 0;
    setrlimit(RLIMIT_FSIZE, &limit);
}

// Notices the assertions that fail in the child (the parent's earlier ones do not count).
class ChildFailures : public ::testing::EmptyTestEventListener {
public:
    void OnTestPartResult(const ::testing::TestPartResult &result) override { failed = failed || result.failed(); }
    bool failed = false;
};

} // namespace

FullDiskRun RunOnFullDisk(const std::function<std::optional<bool>()> &code)
{
    FullDiskRun run;
    int channel[2];
    if (pipe(channel) != 0) {
        ADD_FAILURE() << "no pipe for the child";
        return run;
    }
    // What is buffered now would otherwise be printed twice, once by each process.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = fork();
    if (child < 0) {
        ADD_FAILURE() << "fork failed";
        close(channel[0]);
        close(channel[1]);
        return run;
    }
    if (child == 0) {
        close(channel[0]);
        alarm(kChildSeconds);
        LimitFileSize();
        auto *failures = new ChildFailures; // owned by the listener list, which lives until _exit
        ::testing::UnitTest::GetInstance()->listeners().Append(failures);
        const std::optional<bool> result = code();
        const char report[2] = {char(result ? (*result ? '1' : '0') : '-'),
                                char(failures->failed ? 'F' : 'P')};
        std::fflush(stdout);
        std::fflush(stderr);
        const bool sent = write(channel[1], report, sizeof report) == ssize_t(sizeof report);
        _exit(sent ? 0 : 1); // no exit handlers: they belong to the parent's test program
    }
    close(channel[1]);
    char report[2] = {0, 0};
    ssize_t got = 0;
    while (got < ssize_t(sizeof report)) {
        const ssize_t n = read(channel[0], report + got, sizeof report - size_t(got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += n;
    }
    close(channel[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    run.finished = got == ssize_t(sizeof report) && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!run.finished) return run;
    if (report[0] != '-') run.result = report[0] == '1';
    run.failed = report[1] == 'F';
    return run;
}

void StartOnFullDisk(QProcess &process, SizeSignal sizeSignal)
{
    process.setChildProcessModifier([sizeSignal] { LimitFileSize(sizeSignal); });
}

QMap<QString, QByteArray> FolderContent(const QString &folder)
{
    QMap<QString, QByteArray> content;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        QFile f(dir.filePath(name));
        content.insert(name, f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(nicht lesbar)"));
    }
    return content;
}
