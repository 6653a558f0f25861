// Code run as on a full disk: in a child process whose files cannot grow by a single byte
// (RLIMIT_FSIZE 0, with SIGXFSZ ignored so that a write fails instead of ending the process).
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#include <functional>
#include <optional>

class QProcess;

struct FullDiskRun {
    bool finished = false;      // the child ran the code to its end (no crash, no hang)
    bool failed = false;        // an assertion failed in the child (its report is on the output)
    std::optional<bool> result; // what the code returned, when it returned something
};

// Forks; the child limits its file size, runs code and reports back, and never returns here.
// The caller's objects are the child's copies: whatever the code changes in memory stays there.
FullDiskRun RunOnFullDisk(const std::function<std::optional<bool>()> &code);

// How a process meets the limit: with SIGXFSZ ignored (writes fail), or as a shell's
// "ulimit -f 0" leaves it, where SIGXFSZ ends a program that does not ignore it itself.
enum class SizeSignal { Ignored, Default };

// Makes process start its program with the limit (call before QProcess::start).
void StartOnFullDisk(QProcess &process, SizeSignal sizeSignal = SizeSignal::Ignored);

// Every file of a folder (hidden ones too) with its bytes, to compare before and after.
QMap<QString, QByteArray> FolderContent(const QString &folder);
