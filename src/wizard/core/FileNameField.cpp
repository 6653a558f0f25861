// File name fields: quotes and the program-folder short form.
#include "wizard/core/FileNameField.h"

#include "base/ProgramPaths.h"

QString StripQuotes(const QString &text)
{
    QString name = text;
    if (name.startsWith(QLatin1Char('"'))) name.remove(0, 1);
    if (name.endsWith(QLatin1Char('"'))) name.chop(1);
    return name;
}

QString CleanFileName(const QString &text, const QString &progPath)
{
    return SubProgPath(StripQuotes(text), progPath);
}
