// Qt's glyph cache for large text.
#include "render/core/GlyphCache.h"

#include <QByteArray>
#include <QtGlobal>

void KeepLargeGlyphs()
{
    if (!qEnvironmentVariableIsSet("QT_MAX_CACHED_GLYPH_SIZE")) qputenv("QT_MAX_CACHED_GLYPH_SIZE", QByteArray("512"));
}
