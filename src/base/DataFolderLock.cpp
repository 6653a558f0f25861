// Taking the data folder's lock file.
#include "base/DataFolderLock.h"

#include <QDir>
#include <QLockFile>

DataFolderLock::DataFolderLock(const QString &folder)
    : lock_(std::make_unique<QLockFile>(QDir(folder).filePath(QLatin1String(kDataFolderLockName))))
{
    // A program runs for hours: only a dead holder makes the lock stale, never its age.
    lock_->setStaleLockTime(0);
    held_ = lock_->tryLock(0);
    heldElsewhere_ = !held_ && lock_->error() == QLockFile::LockFailedError;
    if (heldElsewhere_) {
        QString host, application;
        if (!lock_->getLockInfo(&holderPid_, &host, &application)) holderPid_ = 0;
    }
}

DataFolderLock::~DataFolderLock() = default; // QLockFile removes the file it holds
