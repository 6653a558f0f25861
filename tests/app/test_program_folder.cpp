// The program folder is self-contained: copied anywhere, the executables find their libraries
// beside them through a relative run path.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString RunTool(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

TEST(ProgramFolder, CopiedFolderUsesItsOwnImageLibrary)
{
    const QDir build(QStringLiteral(KS_PROGRAM_DIR));
    QTemporaryDir copy;
    ASSERT_TRUE(copy.isValid());
    for (const QString &name : build.entryList(QDir::Files)) {
        ASSERT_TRUE(QFile::copy(build.filePath(name), copy.filePath(name))) << name.toStdString();
        QFile::setPermissions(copy.filePath(name), QFile::permissions(build.filePath(name)));
    }
    ASSERT_TRUE(QFile::exists(copy.filePath(QStringLiteral("kartensetzer"))));
    ASSERT_TRUE(QFile::exists(copy.filePath(QStringLiteral("libPictora.so"))));
    for (const char *exe : {"kartensetzer", "kartensetzer-batch"}) {
        const QString path = copy.filePath(QLatin1String(exe));
        if (!QFile::exists(path)) continue;
        SCOPED_TRACE(exe);
        const QString dynamic = RunTool(QStringLiteral("readelf"), {QStringLiteral("-d"), path});
        // The folder itself first, then where the package puts the libraries; no empty entry.
        EXPECT_TRUE(dynamic.contains(QStringLiteral("[$ORIGIN:$ORIGIN/../lib/kartensetzer]"))) << dynamic.toStdString();
        const QString libs = RunTool(QStringLiteral("ldd"), {path});
        EXPECT_TRUE(libs.contains(QStringLiteral("libPictora.so => ") + copy.filePath(QStringLiteral("libPictora.so"))))
            << libs.toStdString();
    }
}

} // namespace
