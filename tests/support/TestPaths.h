// Where tests find third-party data and make their scratch folders.
#pragma once

#include <QString>
#include <QTemporaryDir>

inline QString TestDataDir() { return QStringLiteral(KS_TESTDATA_DIR); }
inline QString TestImagesDir() { return QStringLiteral(KS_TESTDATA_DIR "/images"); }
inline QString SourceDir() { return QStringLiteral(KS_SOURCE_DIR); }
