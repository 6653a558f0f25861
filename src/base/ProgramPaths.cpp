/*
 * Works out where the program's files live and converts between stored file names and full paths.
 * The executable's folder is the base. A data file goes beside it when this process may write
 * there, else into the per-user application data folder. A shipped file is read from beside it,
 * else from the installed share tree. The only state is a process-wide flag that marks the data
 * files read-only.
 */
#include "base/ProgramPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <atomic>

#include <unistd.h>

namespace {
// Starts false, so data files count as writable until SetDataFilesReadOnly(true); being atomic,
// any thread may set or read it.
std::atomic<bool> dataFilesReadOnly{false};
} // namespace

QString DefaultProgPath()
{
    QString dir = QCoreApplication::applicationDirPath();
    // Callers join names straight onto this path, so it must end in "/".
    if (!dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
    return dir;
}

QString DataFileIn(const QString &progPath, const QString &name, bool programFolderWritable)
{
    if (programFolderWritable) return progPath + name;
    QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // The per-user folder is created on every call that lands here, and the result of mkpath is
    // not checked.
    QDir().mkpath(folder);
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return folder + name;
}

QString DataFile(const QString &progPath, const QString &name)
{
    // access() asks the system itself, so a folder of another user or a read-only mount counts
    // as read-only even where the permission bits alone would not tell.
    const QByteArray folder = QFile::encodeName(progPath.isEmpty() ? QStringLiteral(".") : progPath);
    // With an empty progPath, the current folder "." is tested, and the returned name stays bare,
    // relative to the current folder.
    return DataFileIn(progPath, name, ::access(folder.constData(), W_OK) == 0);
}

QString ShippedFile(const QString &progPath, const QString &name)
{
    const QString beside = progPath + name;
    // An empty progPath skips the search and gives the bare name.
    if (progPath.isEmpty() || QFileInfo::exists(beside)) return beside;
    for (const char *installed : {"../share/kartensetzer/", "../share/doc/kartensetzer/"}) {
        const QString candidate = QDir::cleanPath(progPath + QLatin1String(installed) + name);
        if (QFileInfo::exists(candidate)) return candidate;
    }
    return beside;
}

QString DataFolder(const QString &progPath)
{
    // Asks for a one-letter dummy file and cuts that letter off, leaving the folder with its
    // closing "/", e.g. "/home/u/.local/share/k/x" gives "/home/u/.local/share/k/"; this may
    // create the per-user folder as DataFileIn does.
    const QString file = DataFile(progPath, QStringLiteral("x"));
    return file.left(file.size() - 1);
}

void SetDataFilesReadOnly(bool readOnly) { dataFilesReadOnly = readOnly; }

bool DataFilesReadOnly() { return dataFilesReadOnly; }

bool HasFolderPart(const QString &name)
{
    return name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'));
}

QString FileNamePart(const QString &name)
{
    // lastIndexOf gives -1 when there is no separator, so cut + 1 is 0 and the whole name is
    // returned; "C:\a\b.png" gives "b.png".
    const qsizetype cut = qMax(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    return name.mid(cut + 1);
}

QString SubProgPath(const QString &name, const QString &progPath)
{
    if (progPath.isEmpty() || !name.contains(progPath)) return name;
    // The text after progPath's length decides: with progPath "/p/", "/p/logo.png" becomes
    // "logo.png", while "/p/sub/a.png" keeps its full name because "sub/a.png" has a folder part.
    const QString rest = name.mid(progPath.size());
    return HasFolderPart(rest) ? name : rest;
}

QString ResolveProgFile(const QString &name, const QString &progPath)
{
    // An empty name stays empty rather than becoming a file of the program folder.
    if (name.isEmpty() || HasFolderPart(name)) return name;
    return ShippedFile(progPath, name);
}
