// The version handed in by the build, and the manual's location.
#include "widgets/ProductInfo.h"

#include <QFileInfo>

#ifndef KS_VERSION
#error "the build passes the project's version as KS_VERSION"
#endif

QString ProductVersion() { return QStringLiteral(KS_VERSION); }

QString ManualFile(const QString &progPath)
{
    // The build and the package put the manual into the program folder's "handbuch".
    const QString index = progPath + QStringLiteral("handbuch/index.html");
    return QFileInfo(index).isFile() ? index : QString();
}
