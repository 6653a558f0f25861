// Making and writing the recovery copy.
#include "app/RecoveryKeeper.h"

#include "document/core/BinaryIO.h"

#include <QFile>
#include <QtDebug>

RecoveryKeeper::RecoveryKeeper(const QString &dataFolder, std::function<RecoveryCopy()> snapshot, QObject *parent)
    : QObject(parent), folder_(dataFolder), snapshot_(std::move(snapshot))
{
    timer_.setSingleShot(true);
    timer_.setInterval(kDelayMs);
    connect(&timer_, &QTimer::timeout, this, &RecoveryKeeper::Write);
    // One writer: the copies reach the disk in the order they were made.
    writer_.setMaxThreadCount(1);
}

RecoveryKeeper::~RecoveryKeeper() { writer_.waitForDone(); }

void RecoveryKeeper::Changed()
{
    if (held_) changedWhileHeld_ = true;
    else if (!ended_ && !timer_.isActive()) timer_.start();
}

void RecoveryKeeper::Resume()
{
    held_ = false;
    if (changedWhileHeld_) Changed();
    changedWhileHeld_ = false;
}

void RecoveryKeeper::UpdateNow()
{
    if (held_) {
        changedWhileHeld_ = true;
        return;
    }
    timer_.stop();
    Write();
}

void RecoveryKeeper::Remove()
{
    ended_ = true;
    timer_.stop();
    writer_.waitForDone();
    QFile::remove(FilePath());
}

void RecoveryKeeper::Write()
{
    if (ended_) return;
    RecoveryCopy copy = snapshot_();
    const QString path = FilePath();
    if (copy.Empty()) {
        writer_.start([path] { QFile::remove(path); });
        return;
    }
    copy.Written = QDateTime::currentDateTimeUtc();
    writer_.start([path, bytes = EncodeRecovery(copy)] {
        QString error;
        // A copy that cannot be written leaves the one before; the next change tries again.
        if (!WriteWholeFile(path, bytes, &error)) qWarning("recovery copy not written: %s", qPrintable(error));
    });
}
