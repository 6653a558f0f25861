// The Debian package as cpack builds it: the files it holds, the packages it depends on, and
// how its menu entry, icons, MIME type and thumbnailer fit together.
#include "PackageTools.h"

#include "document/core/CardFile.h"

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QtEndian>

namespace {

// These paths have no leading slash because Contents strips the "./" that dpkg-deb puts before
// each path.
const QString kPrograms = QStringLiteral("usr/bin/");
const QString kLibraries = QStringLiteral("usr/lib/kartensetzer/");
const QString kShipped = QStringLiteral("usr/share/kartensetzer/");
const QString kDocs = QStringLiteral("usr/share/doc/kartensetzer/");
const QString kMimeType = QStringLiteral("application/x-kartensetzer-karte");
// The same sizes are used twice: to list the expected hicolor PNGs, and to check each unpacked
// icon's pixel size.
const int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// The lines "key=value" of the one group of a desktop entry or thumbnailer file.
QMap<QString, QString> ReadKeyFile(const QString &file, const QString &group)
{
    // An unreadable file gives an empty map and no failure here, so callers fail on the missing
    // values instead.
    QMap<QString, QString> keys;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return keys;
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    // value(0) gives an empty string for an empty file, so the header check fails instead of
    // reading out of range.
    EXPECT_EQ(lines.value(0), QLatin1Char('[') + group + QLatin1Char(']')) << file.toStdString();
    for (const QString &line : lines.mid(1)) {
        // Each line is split at its first '=', so a value may itself contain '='. Lines without
        // '=', or starting with it, are skipped. A repeated key keeps its last value.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0) keys.insert(line.left(eq), line.mid(eq + 1));
    }
    return keys;
}

// SkipEmptyParts drops the empty piece after a trailing ';', so "a;" gives ["a"] and compares
// equal to a one-item list.
QStringList SemicolonList(const QString &value) { return value.split(QLatin1Char(';'), Qt::SkipEmptyParts); }

TEST(DebianPackage, HoldsTheProgramFolderAndTheDesktopIntegrationOwnedByRoot)
{
    BuiltPackage package;
    ASSERT_TRUE(package.ok()) << package.log();
    EXPECT_EQ(package.Field("Package"), QStringLiteral("kartensetzer"));
    EXPECT_FALSE(package.Field("Maintainer").isEmpty());
    EXPECT_FALSE(package.Field("Description").isEmpty());
    const std::map<QString, QString> contents = package.Contents();

    // The modes are compared as prefixes because each Contents value is "mode owner".
    const QString exe = QStringLiteral("-rwxr-xr-x");
    const QString data = QStringLiteral("-rw-r--r--");
    std::map<QString, QString> expected = {
        {kPrograms + QStringLiteral("kartensetzer"), exe},
        {kPrograms + QStringLiteral("kartensetzer-batch"), exe},
        {kLibraries + QStringLiteral("libPictora.so"), data},
        {kLibraries + QStringLiteral("libScanlet.so"), data},
        {kShipped + QStringLiteral("Derizev.start.dat"), data},
        {kShipped + QStringLiteral("logo.jpg"), data},
        {kShipped + QStringLiteral("sky.jpg"), data},
        {QStringLiteral("usr/share/applications/kartensetzer.desktop"), data},
        {QStringLiteral("usr/share/mime/packages/kartensetzer.xml"), data},
        {QStringLiteral("usr/share/thumbnailers/kartensetzer.thumbnailer"), data},
        {QStringLiteral("usr/share/icons/hicolor/scalable/apps/kartensetzer.svg"), data},
        {QStringLiteral("usr/share/metainfo/org.example.kartensetzer.metainfo.xml"), data},
        {QStringLiteral("usr/share/bash-completion/completions/kartensetzer-batch"), data},
        {kDocs + QStringLiteral("copyright"), data},
        {kDocs + QStringLiteral("changelog.gz"), data},
    };
    // There are two man folders times two pages, which gives four entries.
    for (const char *folder : {"man1/", "de/man1/"})
        for (const char *page : {"kartensetzer.1.gz", "kartensetzer-batch.1.gz"})
            expected[QStringLiteral("usr/share/man/") + QLatin1String(folder) + QLatin1String(page)] = data;
    // "%1x%1" uses the side twice, e.g. 16 gives
    // usr/share/icons/hicolor/16x16/apps/kartensetzer.png.
    for (int side : kIconSizes)
        expected[QStringLiteral("usr/share/icons/hicolor/%1x%1/apps/kartensetzer.png").arg(side)] = data;
    // The whole manual as the build puts it into the program folder.
    const QDir manual(QStringLiteral(KS_PROGRAM_DIR "/handbuch"));
    // Every file below the build's manual folder is expected under the doc folder with the same
    // relative path.
    QDirIterator pages(manual.path(), QDir::Files, QDirIterator::Subdirectories);
    while (pages.hasNext())
        expected[kDocs + QStringLiteral("handbuch/") + manual.relativeFilePath(pages.next())] = data;
    // An empty or absent manual folder would add nothing in the loop above. This assertion keeps
    // that case from passing silently.
    ASSERT_TRUE(expected.count(kDocs + QStringLiteral("handbuch/index.html")));

    // First direction: every expected path is in the package with the expected mode.
    for (const auto &[path, mode] : expected) {
        SCOPED_TRACE(path.toStdString());
        ASSERT_TRUE(contents.count(path));
        EXPECT_TRUE(contents.at(path).startsWith(mode)) << contents.at(path).toStdString();
    }
    // Second direction: every listed path is owned by root/root. Only directories may be missing
    // from the expected map, since dpkg-deb lists each folder as its own line.
    for (const auto &[path, modeAndOwner] : contents) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_TRUE(modeAndOwner.endsWith(QStringLiteral(" root/root"))) << modeAndOwner.toStdString();
        const bool directory = modeAndOwner.startsWith(QLatin1Char('d'));
        // Nothing else: no build leftovers, and never a user's data file from the build's
        // program folder.
        EXPECT_TRUE(directory || expected.count(path)) << "unexpected file";
    }
}

TEST(DebianPackage, DependsOnThePackageOfEveryLibraryTheProgramFolderLinks)
{
    if (!HaveProgram("readelf") || !HaveProgram("ldd") || !HaveProgram("dpkg"))
        GTEST_SKIP() << "readelf, ldd or dpkg is missing";
    BuiltPackage package;
    ASSERT_TRUE(package.ok()) << package.log();
    QSet<QString> depends;
    // Each comma-separated entry is cut to its first word, so "name (>= version)" gives "name",
    // and "a | b" gives only "a".
    for (const QString &entry : package.Field("Depends").split(QLatin1Char(',')))
        depends.insert(entry.trimmed().section(QLatin1Char(' '), 0, 0));
    QTemporaryDir root;
    ASSERT_TRUE(package.UnpackInto(root.path()));
    const QString top = root.path() + QLatin1Char('/');

    // This matches readelf -d lines such as "(NEEDED) Shared library: [libfoo.so.1]" and captures
    // the name in the brackets.
    const QRegularExpression needed(QStringLiteral("\\(NEEDED\\)\\s+Shared library: \\[([^\\]]+)\\]"));
    // This matches ldd lines of the form "name => path", with '^' applying per line. Lines without
    // "=>" are not captured and so give no path.
    const QRegularExpression resolved(QStringLiteral("^\\s*(\\S+) => (\\S+)"), QRegularExpression::MultilineOption);
    for (const QString &binary : {kPrograms + QStringLiteral("kartensetzer"), kPrograms + QStringLiteral("kartensetzer-batch"),
                                  kLibraries + QStringLiteral("libPictora.so"), kLibraries + QStringLiteral("libScanlet.so")}) {
        SCOPED_TRACE(binary.toStdString());
        const QString file = top + binary;
        const RunResult elf = RunProgram(QStringLiteral("readelf"), {QStringLiteral("-d"), file});
        QMap<QString, QString> paths; // library name -> where the system finds it
        auto it = resolved.globalMatch(RunProgram(QStringLiteral("ldd"), {file}).out);
        while (it.hasNext()) {
            const auto m = it.next();
            paths.insert(m.captured(1), m.captured(2));
        }
        auto lib = needed.globalMatch(elf.out);
        // A binary with no NEEDED entry means readelf failed, so its output is shown.
        ASSERT_TRUE(lib.hasNext()) << Show(elf);
        while (lib.hasNext()) {
            const QString name = lib.next().captured(1);
            // The sanitizer runtimes belong to this test build, not to a released program.
            if (name.startsWith(QLatin1String("libasan")) || name.startsWith(QLatin1String("libubsan"))) continue;
            const QString path = paths.value(name);
            // ldd prints "name => not found", and the second capture then holds only "not".
            ASSERT_FALSE(path.isEmpty() || path == QLatin1String("not")) << name.toStdString() << " is not found";
            // The package's own libraries.
            if (QFileInfo(path).canonicalFilePath().startsWith(QFileInfo(top + kLibraries).canonicalFilePath() + QLatin1Char('/')))
                continue;
            QString owner;
            // dpkg -S is tried on the path as ldd gives it, then on the same path under /usr, then
            // on the path with symlinks resolved. The first candidate that dpkg answers for wins.
            for (const QString &candidate : {path, QStringLiteral("/usr") + path, QFileInfo(path).canonicalFilePath()}) {
                const RunResult s = RunProgram(QStringLiteral("dpkg"), {QStringLiteral("-S"), candidate});
                if (s.exitCode == 0) {
                    // dpkg -S prints "pkg:arch: /path" or "pkg1, pkg2: /path". Cutting at the
                    // first ':' and then at the first ',' turns "libfoo1:amd64:
                    // /usr/lib/libfoo.so.1" into "libfoo1".
                    owner = s.out.section(QLatin1Char(':'), 0, 0).section(QLatin1Char(','), 0, 0).trimmed();
                    break;
                }
            }
            ASSERT_FALSE(owner.isEmpty()) << "no package holds " << path.toStdString();
            EXPECT_TRUE(depends.contains(owner)) << name.toStdString() << " comes from " << owner.toStdString();
        }
    }
}

TEST(DebianPackage, MenuEntryIconsMimeTypeAndThumbnailerFitTogether)
{
    BuiltPackage package;
    ASSERT_TRUE(package.ok()) << package.log();
    QTemporaryDir root;
    ASSERT_TRUE(package.UnpackInto(root.path()));
    const QDir top(root.path());

    // The menu entry starts the installed program with the file it is given, shows its icon
    // and offers it for card files.
    const auto entry = ReadKeyFile(top.filePath(QStringLiteral("usr/share/applications/kartensetzer.desktop")),
                                   QStringLiteral("Desktop Entry"));
    EXPECT_EQ(entry.value(QStringLiteral("Type")), QStringLiteral("Application"));
    EXPECT_EQ(entry.value(QStringLiteral("Name")), QStringLiteral("Kartensetzer"));
    EXPECT_TRUE(entry.value(QStringLiteral("Comment")).contains(QStringLiteral("Visitenkarten")));
    // The Exec value must be exactly two space-separated words: a program name, then %f for the
    // file.
    const QStringList exec = entry.value(QStringLiteral("Exec")).split(QLatin1Char(' '));
    ASSERT_EQ(exec.size(), 2);
    EXPECT_EQ(exec.at(1), QStringLiteral("%f"));
    // The first word is looked up below the unpacked usr/bin, so it has to name a file there.
    const QFileInfo started(top.filePath(kPrograms + exec.at(0)));
    EXPECT_FALSE(started.isSymLink());
    EXPECT_TRUE(started.isExecutable());
    EXPECT_EQ(SemicolonList(entry.value(QStringLiteral("MimeType"))), QStringList{kMimeType});
    const QString icon = entry.value(QStringLiteral("Icon"));
    // A missing icon loads as a null QImage, whose invalid size fails the comparison for that
    // side.
    for (int side : kIconSizes) {
        const QImage png(top.filePath(QStringLiteral("usr/share/icons/hicolor/%1x%1/apps/%2.png").arg(side).arg(icon)));
        EXPECT_EQ(png.size(), QSize(side, side)) << side;
        EXPECT_TRUE(png.hasAlphaChannel()) << side;
    }

    // The thumbnailer runs the installed batch tool on the same type.
    const auto thumbnailer = ReadKeyFile(top.filePath(QStringLiteral("usr/share/thumbnailers/kartensetzer.thumbnailer")),
                                         QStringLiteral("Thumbnailer Entry"));
    EXPECT_EQ(SemicolonList(thumbnailer.value(QStringLiteral("MimeType"))), QStringList{kMimeType});
    const QString tool = thumbnailer.value(QStringLiteral("TryExec"));
    EXPECT_EQ(tool, QStringLiteral("/usr/bin/kartensetzer-batch"));
    EXPECT_TRUE(thumbnailer.value(QStringLiteral("Exec")).startsWith(tool + QStringLiteral(" render %i -o %o")));
    // mid(1) drops the leading '/', so filePath resolves the tool inside the unpacked root instead
    // of on the running system.
    EXPECT_TRUE(QFileInfo(top.filePath(tool.mid(1))).isExecutable());

    // What the system's MIME database makes of the type: the extension, and the card file's
    // identification at offset 0.
    if (!HaveProgram("update-mime-database")) GTEST_SKIP() << "shared-mime-info is not installed";
    const QString mime = top.filePath(QStringLiteral("usr/share/mime"));
    // The database is built in the unpacked copy, so globs2, magic and types are written there and
    // the system's own database is left alone.
    const RunResult update = RunProgram(QStringLiteral("update-mime-database"), {mime});
    ASSERT_EQ(update.exitCode, 0) << Show(update);
    QFile globs(mime + QStringLiteral("/globs2"));
    ASSERT_TRUE(globs.open(QIODevice::ReadOnly));
    EXPECT_TRUE(globs.readAll().contains(kMimeType.toLatin1() + ":*.vis\n"));
    QFile magic(mime + QStringLiteral("/magic"));
    ASSERT_TRUE(magic.open(QIODevice::ReadOnly));
    // The magic rule is ">0=", then the identification's length as two big-endian bytes, then the
    // bytes themselves. The rule starts at ':' so that the priority before it is not pinned.
    QByteArray length(2, '\0');
    qToBigEndian<quint16>(kCardFileIdBytes, length.data());
    const QByteArray rule = ":" + kMimeType.toLatin1() + "]\n>0=" + length + QByteArray(kCardFileId, kCardFileIdBytes) + "\n";
    EXPECT_TRUE(magic.readAll().contains(rule));
    QFile types(mime + QStringLiteral("/types"));
    ASSERT_TRUE(types.open(QIODevice::ReadOnly));
    // The types file must hold exactly this one line, so the package declares no other MIME type.
    EXPECT_EQ(types.readAll(), kMimeType.toLatin1() + "\n");
}

} // namespace
