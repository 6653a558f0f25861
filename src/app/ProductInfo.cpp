// The version handed in by the build, and the manual's location.
#include "app/ProductInfo.h"

#ifndef KS_VERSION
#error "the build passes the project's version as KS_VERSION"
#endif

QString ProductVersion() { return QStringLiteral(KS_VERSION); }

QString ManualFile(const QString &progPath)
{
    // No manual is installed with the program yet; the about box offers it once this names one.
    (void)progPath;
    return QString();
}
