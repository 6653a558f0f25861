/*
 * Maps between full file names and the short, bare names kept for files directly in the program
 * folder, splitting names at either kind of slash.
 */
#include "document/core/ProgramPaths.h"

#include <QCoreApplication>

QString DefaultProgPath()
{
    QString dir = QCoreApplication::applicationDirPath();
    if (!dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
    return dir;
}

bool HasFolderPart(const QString &name)
{
    return name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'));
}

QString FileNamePart(const QString &name)
{
    // With no slash of either kind, the cut is -1 and the whole name is returned.
    const qsizetype cut = qMax(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    return name.mid(cut + 1);
}

QString SubProgPath(const QString &name, const QString &progPath)
{
    // Example: with "/opt/vk/", "/opt/vk/Derizev.dat" becomes "Derizev.dat", while
    // "/opt/vk/sub/a.dat" keeps its full name.
    if (progPath.isEmpty() || !name.contains(progPath)) return name;
    const QString rest = name.mid(progPath.size());
    return HasFolderPart(rest) ? name : rest;
}

QString ResolveProgFile(const QString &name, const QString &progPath)
{
    if (name.isEmpty() || HasFolderPart(name)) return name;
    return progPath + name;
}
