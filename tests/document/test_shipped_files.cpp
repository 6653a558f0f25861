// Where the program finds the files it ships: beside itself in a built or copied program
// folder, in the installed tree's share folders otherwise.
#include "base/ProgramPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(ShippedFile, ProgramFolderFirstThenTheInstalledShareFolders)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QDir top(root.path());
    for (const char *file : {"usr/bin/kartensetzer", "usr/share/kartensetzer/sky.jpg", "usr/share/kartensetzer/Derizev.start.dat",
                             "usr/share/doc/kartensetzer/handbuch/index.html", "program/kartensetzer", "program/sky.jpg",
                             "program/handbuch/index.html"}) {
        ASSERT_TRUE(top.mkpath(QFileInfo(top.filePath(QLatin1String(file))).path()));
        QFile f(top.filePath(QLatin1String(file)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString installed = top.filePath(QStringLiteral("usr/bin/"));
    const QString built = top.filePath(QStringLiteral("program/"));
    struct Case {
        QString progPath;
        const char *name;
        QString expected;
    };
    const Case cases[] = {
        {installed, "sky.jpg", top.filePath(QStringLiteral("usr/share/kartensetzer/sky.jpg"))},
        {installed, "Derizev.start.dat", top.filePath(QStringLiteral("usr/share/kartensetzer/Derizev.start.dat"))},
        {installed, "handbuch/index.html", top.filePath(QStringLiteral("usr/share/doc/kartensetzer/handbuch/index.html"))},
        {installed, "logo.jpg", installed + QStringLiteral("logo.jpg")}, // found nowhere: named beside the program
        {built, "sky.jpg", built + QStringLiteral("sky.jpg")},
        {built, "handbuch/index.html", built + QStringLiteral("handbuch/index.html")},
        {built, "Derizev.start.dat", built + QStringLiteral("Derizev.start.dat")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.progPath.toStdString() + c.name);
        EXPECT_EQ(ShippedFile(c.progPath, QLatin1String(c.name)), c.expected);
    }
    // A card's picture named by its bare name comes from the same place; a name with a folder
    // is used as it is.
    EXPECT_EQ(ResolveProgFile(QStringLiteral("sky.jpg"), installed), top.filePath(QStringLiteral("usr/share/kartensetzer/sky.jpg")));
    EXPECT_EQ(ResolveProgFile(QStringLiteral("/bilder/sky.jpg"), installed), QStringLiteral("/bilder/sky.jpg"));
}

} // namespace
