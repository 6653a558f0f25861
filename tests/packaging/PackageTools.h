// Building, listing and unpacking the Debian package for the tests, and running programs with
// a time limit.
#pragma once

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

struct RunResult {
    bool finished = false; // ran to its end within the time limit
    int exitCode = -1;
    QString out, err;
};

inline RunResult RunProgram(const QString &program, const QStringList &args, int timeoutMs = 60000,
                            const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    RunResult r;
    if (!p.waitForStarted(10000)) {
        r.err = p.errorString();
        return r;
    }
    r.finished = p.waitForFinished(timeoutMs) && p.exitStatus() == QProcess::NormalExit;
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished();
    }
    r.exitCode = r.finished ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err += QString::fromUtf8(p.readAllStandardError());
    return r;
}

inline std::string Show(const RunResult &r) { return (r.out + r.err).toStdString(); }

// The package as cpack makes it from this build, in a folder of its own.
class BuiltPackage {
public:
    BuiltPackage()
    {
        if (!folder_.isValid()) return;
        const RunResult r = RunProgram(QStringLiteral(KS_CPACK_COMMAND),
                                       {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
                                        QStringLiteral(KS_BINARY_DIR "/CPackConfig.cmake"), QStringLiteral("-B"),
                                        folder_.path()},
                                       120000);
        log_ = Show(r);
        const QStringList debs = QDir(folder_.path()).entryList({QStringLiteral("*.deb")}, QDir::Files);
        if (r.finished && r.exitCode == 0 && debs.size() == 1) file_ = folder_.filePath(debs.front());
    }
    bool ok() const { return !file_.isEmpty(); }
    const std::string &log() const { return log_; }
    QString file() const { return file_; }
    QString workFolder() const { return folder_.path(); }

    // The paths the package holds ("opt/kartensetzer/kartensetzer"), each with its mode and
    // owner as dpkg-deb lists them ("-rwxr-xr-x root/root").
    std::map<QString, QString> Contents() const
    {
        std::map<QString, QString> contents;
        const RunResult r = RunProgram(QStringLiteral("dpkg-deb"), {QStringLiteral("-c"), file_});
        for (const QString &line : r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QStringList fields = line.simplified().split(QLatin1Char(' '));
            if (fields.size() < 6) continue;
            QString path = fields.at(5);
            if (path.startsWith(QLatin1String("./"))) path = path.mid(2);
            if (path.endsWith(QLatin1Char('/'))) path.chop(1);
            if (!path.isEmpty()) contents[path] = fields.at(0) + QLatin1Char(' ') + fields.at(1);
        }
        return contents;
    }
    QString Field(const char *name) const
    {
        return RunProgram(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), file_, QLatin1String(name)}).out.trimmed();
    }
    // Unpacks the package below root, as dpkg would below "/", without installing it.
    bool UnpackInto(const QString &root) const
    {
        return RunProgram(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), file_, root}).exitCode == 0;
    }

private:
    QTemporaryDir folder_;
    QString file_;
    std::string log_;
};

// Every file below folder with its size and time of change, to see that nothing was added,
// removed or changed.
inline QStringList FolderSnapshot(const QString &folder)
{
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        entries << QStringLiteral("%1 %2 %3")
                       .arg(info.filePath().mid(folder.size()))
                       .arg(info.size())
                       .arg(info.lastModified().toMSecsSinceEpoch());
    }
    entries.sort();
    return entries;
}

inline bool HaveProgram(const char *name) { return !QStandardPaths::findExecutable(QLatin1String(name)).isEmpty(); }
