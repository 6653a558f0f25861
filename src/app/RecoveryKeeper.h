// Keeps the recovery copy of the card and the address edits up to date: a change asks for a
// copy, which is made on the user-interface thread a few seconds later (the card file's bytes,
// a moment's work) and written whole by a writer thread of its own, so typing and dragging
// never wait for the disk. Further changes in between do not put the copy off.
#pragma once

#include "address/core/RecoveryCopy.h"

#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QTimer>

#include <functional>

class RecoveryKeeper : public QObject {
    Q_OBJECT
public:
    // How long after the first change the copy is made.
    static constexpr int kDelayMs = 2000;

    // snapshot tells what is unsaved right now; an empty copy removes the file.
    RecoveryKeeper(const QString &dataFolder, std::function<RecoveryCopy()> snapshot, QObject *parent = nullptr);
    ~RecoveryKeeper() override;

    // Something changed: a copy follows within kDelayMs (once resumed, when held).
    void Changed();
    // While a copy left by a crash waits for the user's answer, nothing is written over it.
    void Hold() { held_ = true; }
    void Resume();
    // Makes the copy at once (after a save, when the file may go).
    void UpdateNow();
    // A clean end: no copy is written any more, and the file is removed once every write
    // asked for has finished.
    void Remove();
    QString FilePath() const { return RecoveryFilePath(folder_); }

private:
    void Write();

    QString folder_;
    std::function<RecoveryCopy()> snapshot_;
    QTimer timer_;
    QThreadPool writer_;
    bool ended_ = false;
    bool held_ = false;
    bool changedWhileHeld_ = false;
};
