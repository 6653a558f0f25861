// One writer per data folder: the running program that holds the lock file in the data folder
// is the only one that writes "AdrDB.dat", "Derizev.dat", "options.dat" and the recovery copy.
#pragma once

#include <QString>

#include <memory>

class QLockFile;

inline constexpr char kDataFolderLockName[] = "Kartensetzer.lock";

class DataFolderLock {
public:
    // Tries to take the lock of folder (with or without a closing "/"). A lock left behind by
    // a program that no longer runs is taken over; one of a running program is not, however
    // old it is.
    explicit DataFolderLock(const QString &folder);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock &) = delete;
    DataFolderLock &operator=(const DataFolderLock &) = delete;

    // Whether this program holds the lock.
    bool Held() const { return held_; }
    // Whether another running program holds it. Neither this nor Held() when the lock file
    // cannot be made at all (a folder nobody may write to): nothing is written there anyway.
    bool HeldElsewhere() const { return heldElsewhere_; }
    // The process that holds the lock when this one does not (0: unknown).
    qint64 HolderPid() const { return holderPid_; }

private:
    std::unique_ptr<QLockFile> lock_;
    bool held_ = false;
    bool heldElsewhere_ = false;
    qint64 holderPid_ = 0;
};
