// The version handed in by the build, and the manual's location.
#include "widgets/ProductInfo.h"

#include "base/ProgramPaths.h"

#include <QFileInfo>

#ifndef KS_VERSION
#error "the build passes the project's version as KS_VERSION"
#endif

QString ProductVersion() { return QStringLiteral(KS_VERSION); }

QString ManualFile(const QString &progPath)
{
    // The build puts the manual into the program folder's "handbuch", the package below the
    // documentation folder.
    const QString index = ShippedFile(progPath, QStringLiteral("handbuch/index.html"));
    return QFileInfo(index).isFile() ? index : QString();
}
