// The program folder and the short form of file names inside it.
#pragma once

#include <QString>

// The folder of the running executable with a closing "/".
QString DefaultProgPath();
// Where the program keeps its data file `name` ("Derizev.dat", "AdrDB.dat", "options.dat"):
// in the program folder while the user may write there (a copied program folder keeps its
// data beside the program), else in the user's data folder (an installed program), which is
// made when needed. Files the program ships are found through ShippedFile.
QString DataFile(const QString &progPath, const QString &name);
// The same rule with the program folder's writability given.
QString DataFileIn(const QString &progPath, const QString &name, bool programFolderWritable);
// Where a file the program ships (starter catalogue, wizard pictures, "handbuch/index.html") is
// read from: the program folder when it holds the file (a built or copied program folder),
// else the installed tree around the program's bin folder, "../share/kartensetzer/" and then
// "../share/doc/kartensetzer/". A file found nowhere is named in the program folder.
QString ShippedFile(const QString &progPath, const QString &name);
// The folder those data files live in, with a closing "/".
QString DataFolder(const QString &progPath);
// While another running program holds the data folder, this one only reads "AdrDB.dat",
// "Derizev.dat" and "options.dat" and writes none of them (nor sets a damaged one aside).
void SetDataFilesReadOnly(bool readOnly);
bool DataFilesReadOnly();
// A file directly in the program folder is remembered by its bare name; any other name is
// returned unchanged. Names compare case-sensitively.
QString SubProgPath(const QString &name, const QString &progPath);
// The other direction: a bare name (no folder part) is taken from the program folder (a file
// the program ships, from where ShippedFile finds it); a name with a folder part is used as it is.
QString ResolveProgFile(const QString &name, const QString &progPath);
// Whether a name has a folder part ("/", or "\" from names that came from Windows).
bool HasFolderPart(const QString &name);
// The file-name part of a stored name, its folder cut at the last "/" or "\".
QString FileNamePart(const QString &name);
