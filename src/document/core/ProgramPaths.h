// The program folder and the short form of file names inside it.
#pragma once

#include <QString>

// The folder of the running executable with a closing "/"; data files live there.
QString DefaultProgPath();
// A file directly in the program folder is remembered by its bare name; any other name is
// returned unchanged. Names compare case-sensitively.
QString SubProgPath(const QString &name, const QString &progPath);
// The other direction: a bare name (no folder part) is taken from the program folder; a name
// with a folder part is used as it is.
QString ResolveProgFile(const QString &name, const QString &progPath);
// Whether a name has a folder part ("/", or "\" from names that came from Windows).
bool HasFolderPart(const QString &name);
// The file-name part of a stored name, its folder cut at the last "/" or "\".
QString FileNamePart(const QString &name);
