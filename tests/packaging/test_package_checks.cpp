// The package as Debian's own tools judge it: lintian, the AppStream and desktop entry
// validators, the manual pages and the bash completion of the batch tool, which must name
// exactly what the tool's help names.
#include "../cardfile/CardFileTestUtil.h"
#include "PackageTools.h"

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSet>

#include <unistd.h>

namespace {

QString ReadText(const QString &file)
{
    QFile f(file);
    // Returns an empty string both for an unreadable file and for an empty one. Callers treat
    // empty as failure.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// One package for every test here: building it is the slow part.
class PackageChecks : public ::testing::Test {
protected:
    // The package is built once for the suite and unpacked only if the build succeeded. Failures
    // are not reported here. Instead, SetUp reports them in every test, together with the build
    // log.
    static void SetUpTestSuite()
    {
        package = new BuiltPackage;
        // Both objects are owned by the suite and deleted in TearDownTestSuite. Deleting root
        // removes its temporary folder.
        root = new QTemporaryDir;
        if (package->ok()) unpacked = package->UnpackInto(root->path());
    }
    static void TearDownTestSuite()
    {
        delete root;
        delete package;
    }
    void SetUp() override
    {
        // An ASSERT failing in SetUp keeps the test body from running.
        ASSERT_TRUE(package->ok()) << package->log();
        ASSERT_TRUE(unpacked);
    }
    // Paths are given relative to the unpacked root and without a leading slash, such as
    // "usr/share/...".
    static QString Unpacked(const QString &path) { return root->filePath(path); }

    static BuiltPackage *package;
    static QTemporaryDir *root;
    static bool unpacked;
};
BuiltPackage *PackageChecks::package = nullptr;
QTemporaryDir *PackageChecks::root = nullptr;
bool PackageChecks::unpacked = false;

TEST_F(PackageChecks, LintianFindsNoErrorAndNoWarning)
{
    if (!HaveProgram("lintian")) GTEST_SKIP() << "lintian is not installed";
    // Run as a normal user would; lintian refuses nothing as root but says so.
    const RunResult r = RunProgram(QStringLiteral("lintian"), {QStringLiteral("--tag-display-limit"), QStringLiteral("0"), package->file()}, 300000);
    ASSERT_TRUE(r.finished) << Show(r);
    QStringList complaints;
    for (const QString &line : (r.out + r.err).split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("E: ")) || line.startsWith(QLatin1String("W: "))) complaints << line;
    EXPECT_TRUE(complaints.isEmpty()) << complaints.join(QLatin1Char('\n')).toStdString();
}

TEST_F(PackageChecks, SoftwareCentresAndMenusAcceptTheMetadata)
{
    // These substring checks run before the validators, so they still run when the validator tools
    // are missing.
    const QString metainfo = Unpacked(QStringLiteral("usr/share/metainfo/org.example.kartensetzer.metainfo.xml"));
    const QString text = ReadText(metainfo);
    ASSERT_FALSE(text.isEmpty());
    // The component's parts point at what the package holds.
    EXPECT_TRUE(text.contains(QStringLiteral("<launchable type=\"desktop-id\">kartensetzer.desktop</launchable>")));
    EXPECT_TRUE(QFileInfo::exists(Unpacked(QStringLiteral("usr/share/applications/kartensetzer.desktop"))));
    EXPECT_TRUE(text.contains(QStringLiteral("<mediatype>application/x-kartensetzer-karte</mediatype>")));
    EXPECT_TRUE(ReadText(Unpacked(QStringLiteral("usr/share/mime/packages/kartensetzer.xml")))
                    .contains(QStringLiteral("type=\"application/x-kartensetzer-karte\"")));
    // An untranslated and a German version must each exist for both the summary and the
    // description paragraph.
    for (const char *language : {"<summary>", "<summary xml:lang=\"de\">", "<p>", "<p xml:lang=\"de\">"})
        EXPECT_TRUE(text.contains(QLatin1String(language))) << language;
    EXPECT_TRUE(text.contains(QStringLiteral("<content_rating type=\"oars-1.1\"/>")));
    // Every screenshot is a picture of the manual.
    const QRegularExpression image(QStringLiteral("<image>[^<]*/handbuch/(bilder/[^<]+)</image>"));
    int screenshots = 0;
    for (auto it = image.globalMatch(text); it.hasNext(); ++screenshots) {
        const QString picture = it.next().captured(1);
        EXPECT_TRUE(QFileInfo::exists(Unpacked(QStringLiteral("usr/share/doc/kartensetzer/handbuch/") + picture)))
            << picture.toStdString();
    }
    EXPECT_GT(screenshots, 0);

    if (!HaveProgram("appstreamcli") || !HaveProgram("desktop-file-validate"))
        GTEST_SKIP() << "appstream or desktop-file-utils is not installed";
    const RunResult appstream = RunProgram(QStringLiteral("appstreamcli"),
                                           {QStringLiteral("validate"), QStringLiteral("--strict"), QStringLiteral("--no-net"),
                                            QStringLiteral("--pedantic"), metainfo});
    EXPECT_EQ(appstream.exitCode, 0) << Show(appstream);
    const RunResult desktop = RunProgram(QStringLiteral("desktop-file-validate"),
                                         {Unpacked(QStringLiteral("usr/share/applications/kartensetzer.desktop"))});
    EXPECT_EQ(desktop.exitCode, 0) << Show(desktop);
    // Requiring empty output as well turns messages that leave the exit code at 0 into failures.
    EXPECT_TRUE(desktop.out.trimmed().isEmpty()) << Show(desktop);
}

// The options the batch tool's help names for one subcommand, from its usage lines.
QSet<QString> HelpOptions(const QString &help, const QString &command)
{
    QSet<QString> options;
    // A usage line begins with two spaces and the tool name. Splitting on spaces gives "", "", the
    // name and then the subcommand, so section 3 of "  kartensetzer-batch render ..." is "render".
    // Lines indented by nine spaces continue the current usage, and any other line ends it.
    bool inUsage = false;
    // The lookbehind rejects a match that follows a word character or a hyphen, so "-o" is not
    // found inside "--output". Long options take lowercase letters and hyphens.
    const QRegularExpression option(QStringLiteral("(?<![\\w-])(-o|--[a-z][a-z-]*)"));
    for (const QString &line : help.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("  kartensetzer-batch "))) inUsage = line.section(QLatin1Char(' '), 3, 3) == command;
        else if (!line.startsWith(QLatin1String("         "))) inUsage = false;
        if (!inUsage) continue;
        for (auto it = option.globalMatch(line); it.hasNext();) options.insert(it.next().captured(1));
    }
    return options;
}

TEST_F(PackageChecks, ManualPagesAndCompletionNameEveryOptionOfTheBatchTool)
{
    if (!HaveProgram("bash")) GTEST_SKIP() << "bash is missing";
    const RunResult help = RunProgram(QStringLiteral(KS_PROGRAM_DIR "/kartensetzer-batch"), {QStringLiteral("--help")});
    ASSERT_EQ(help.exitCode, 0) << Show(help);
    const QString completion = Unpacked(QStringLiteral("usr/share/bash-completion/completions/kartensetzer-batch"));
    // What bash offers after the words typed so far.
    auto offered = [&](const QStringList &words) {
        const QString script = QStringLiteral("source '%1'; COMP_WORDS=(%2); COMP_CWORD=%3; _kartensetzer_batch; "
                                              "printf '%s\\n' \"${COMPREPLY[@]}\"")
                                   .arg(completion, words.join(QLatin1Char(' ')))
                                   .arg(words.size() - 1);
        const RunResult r = RunProgram(QStringLiteral("bash"), {QStringLiteral("--norc"), QStringLiteral("-c"), script});
        EXPECT_EQ(r.exitCode, 0) << Show(r);
        const QStringList words2 = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return QSet<QString>(words2.begin(), words2.end());
    };
    EXPECT_EQ(offered({QStringLiteral("kartensetzer-batch"), QStringLiteral("''")}),
              QSet<QString>({QStringLiteral("render"), QStringLiteral("print"), QStringLiteral("dump"), QStringLiteral("--help")}));
    // After --beidseitig, the completion must offer that option's three values, not options.
    EXPECT_EQ(offered({QStringLiteral("kartensetzer-batch"), QStringLiteral("print"), QStringLiteral("--beidseitig"), QStringLiteral("''")}),
              QSet<QString>({QStringLiteral("lang"), QStringLiteral("kurz"), QStringLiteral("manuell")}));

    QString pages;
    for (const char *page : {"kartensetzer", "kartensetzer-batch"}) {
        const QString file = Unpacked(QStringLiteral("usr/share/man/de/man1/%1.1.gz").arg(QLatin1String(page)));
        // The German page and the default page in man1 must have the same contents.
        EXPECT_EQ(ReadText(file).toUtf8(), ReadText(Unpacked(QStringLiteral("usr/share/man/man1/%1.1.gz").arg(QLatin1String(page)))).toUtf8());
        // Without man, pages stays empty. The check of options against the manual pages is then
        // skipped, while the completion check still runs.
        if (!HaveProgram("man")) continue;
        // Rendered without a single complaint from groff.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // A width of 250 columns keeps the rendered text from wrapping at the usual terminal
        // width. LC_ALL and -E UTF-8 fix the output encoding, and --warnings sends groff's
        // complaints to stderr, which must stay empty.
        env.insert(QStringLiteral("MANWIDTH"), QStringLiteral("250"));
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        const RunResult man = RunProgram(QStringLiteral("man"), {QStringLiteral("--warnings"), QStringLiteral("-E"),
                                                                 QStringLiteral("UTF-8"), QStringLiteral("-l"), file},
                                         60000, env);
        EXPECT_EQ(man.exitCode, 0) << Show(man);
        EXPECT_TRUE(man.err.trimmed().isEmpty()) << man.err.toStdString();
        EXPECT_TRUE(man.out.contains(QStringLiteral("BEISPIELE"))) << page;
        // The rendered texts of both pages are joined, so each option may be described in either
        // page.
        pages += man.out;
    }

    for (const char *command : {"render", "print"}) {
        SCOPED_TRACE(command);
        const QSet<QString> options = HelpOptions(help.out, QLatin1String(command));
        // More than three options are required, so that an empty or nearly empty parse cannot make
        // the equality check below pass trivially.
        ASSERT_GT(options.size(), 3);
        // Completing "-" after the subcommand must offer exactly the options that the help names,
        // no more and no fewer.
        EXPECT_EQ(offered({QStringLiteral("kartensetzer-batch"), QLatin1String(command), QStringLiteral("-")}), options);
        for (const QString &o : options)
            if (!pages.isEmpty()) EXPECT_TRUE(pages.contains(o)) << o.toStdString() << " is missing in the manual page";
    }
}

// The host's /usr joined with the package's: the package's tree, with every entry of the
// host's /usr (and of its lib, lib64 and share folders) that the package lacks bound onto an
// empty stand-in made here, or copied when it is a symbolic link.
QStringList SystemUsrBinds(const QString &packageUsr)
{
    // These are bwrap arguments. For each host entry that the package lacks, an empty file or
    // folder is made at the same path in the package tree, so the target of each --ro-bind already
    // exists under the package's /usr. A --ro-bind from the host path to /usr/<relative> is then
    // added.
    QStringList args;
    const QDir host(QStringLiteral("/usr"));
    const QSet<QString> merged = {QStringLiteral("lib"), QStringLiteral("lib64"), QStringLiteral("share")};
    auto bindEntries = [&](const QString &sub) {
        const QDir hostFolder(host.filePath(sub));
        QDir mine(packageUsr + QLatin1Char('/') + sub);
        const QFileInfoList entries = hostFolder.entryInfoList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
        for (const QFileInfo &entry : entries) {
            const QString relative = sub.isEmpty() ? entry.fileName() : sub + QLatin1Char('/') + entry.fileName();
            const QString standIn = packageUsr + QLatin1Char('/') + relative;
            // At the top level, the host's real lib, lib64 and share folders are only created
            // here. Their entries are joined by the calls after the first pass. If one of them is
            // a link on the host, it is handled like any other entry.
            if (sub.isEmpty() && merged.contains(entry.fileName()) && entry.isDir() && !entry.isSymLink()) {
                mine.mkpath(entry.fileName());
                continue; // joined entry by entry below
            }
            // Checking isSymLink as well makes a dangling link in the package count as the
            // package's own, so it is not overwritten.
            if (QFileInfo(standIn).exists() || QFileInfo(standIn).isSymLink()) continue; // the package's own
            if (entry.isSymLink()) {
                // The link itself, its text as the host has it (relative or not).
                char text[4096];
                // readlink does not terminate the text, so only the n bytes returned are used, and
                // one byte of the buffer is kept back. A failed read leaves the link out.
                const ssize_t n = ::readlink(QFile::encodeName(entry.filePath()).constData(), text, sizeof text - 1);
                if (n > 0) ::symlink(QByteArray(text, n).constData(), QFile::encodeName(standIn).constData());
                continue;
            }
            if (entry.isDir()) mine.mkpath(entry.fileName());
            else QFile(standIn).open(QIODevice::WriteOnly);
            args << QStringLiteral("--ro-bind") << entry.filePath() << QStringLiteral("/usr/") + relative;
        }
    };
    bindEntries(QString());
    // This runs after the top-level pass, so the folders made for lib, lib64 and share already
    // exist.
    for (const QString &sub : merged)
        if (QFileInfo(host.filePath(sub)).isDir() && !QFileInfo(host.filePath(sub)).isSymLink()) bindEntries(sub);
    return args;
}

// As GNOME's file manager makes thumbnails: the command of the .thumbnailer file, run in a
// bubblewrap sandbox that sees /usr and nothing else of the system, with the card and the
// picture to write in its own /tmp.
TEST_F(PackageChecks, ThumbnailerRunsInASandboxThatSeesOnlyUsr)
{
    if (!HaveProgram("bwrap")) GTEST_SKIP() << "bubblewrap is not installed";
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QString tree = work.filePath(QStringLiteral("root"));
    // The package is unpacked separately here, because SystemUsrBinds adds files and links to this
    // tree, and the shared unpacked tree must stay untouched.
    ASSERT_TRUE(package->UnpackInto(tree));
    const RunResult probe = RunProgram(QStringLiteral("bwrap"), {QStringLiteral("--ro-bind"), QStringLiteral("/"),
                                                                QStringLiteral("/"), QStringLiteral("--unshare-all"),
                                                                QStringLiteral("true")});
    // When bwrap cannot create even this minimal sandbox, the test is skipped rather than failed.
    if (probe.exitCode != 0) GTEST_SKIP() << "bubblewrap cannot make a sandbox here: " << Show(probe);

    QString exec;
    // The last Exec= line wins. It is split on spaces, and the program must lie under /usr,
    // because the sandbox shows nothing of the package outside /usr.
    for (const QString &line : ReadText(tree + QStringLiteral("/usr/share/thumbnailers/kartensetzer.thumbnailer")).split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("Exec="))) exec = line.mid(5);
    QStringList command = exec.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    ASSERT_FALSE(command.isEmpty());
    ASSERT_TRUE(command.front().startsWith(QLatin1String("/usr/"))) << exec.toStdString();

    // This folder becomes the sandbox's /tmp through --bind. The card is written there under the
    // name that %i will point to, and the thumbnail is read back from there after the run.
    const QString out = work.filePath(QStringLiteral("tmp"));
    ASSERT_TRUE(QDir().mkpath(out));
    const QString inside = QStringLiteral("/tmp/gnome-desktop-file-to-thumbnail.vis");
    WriteCardFile(out + QStringLiteral("/gnome-desktop-file-to-thumbnail.vis"), [](CardDocument &c) { c.ComputeCardSize(); });
    // %i, %o and %s become the sandbox paths and the size 256. All other words are left as they
    // are.
    for (QString &arg : command) {
        if (arg == QLatin1String("%i")) arg = inside;
        else if (arg == QLatin1String("%o")) arg = QStringLiteral("/tmp/gnome-desktop-thumbnailer.png");
        else if (arg == QLatin1String("%s")) arg = QStringLiteral("256");
    }
    // The bind order is: the package's /usr, then the host entries on top of it, then the root
    // links /lib, /lib64, /bin and /sbin into usr, ld.so.cache if present, fresh /proc and /dev,
    // and a writable /tmp. ASAN_OPTIONS is the only variable left after --clearenv, and
    // detect_leaks=0 keeps a leak report from changing the exit code.
    QStringList args = {QStringLiteral("--ro-bind"), tree + QStringLiteral("/usr"), QStringLiteral("/usr")};
    args += SystemUsrBinds(tree + QStringLiteral("/usr"));
    args += {QStringLiteral("--ro-bind-try"), QStringLiteral("/etc/ld.so.cache"), QStringLiteral("/etc/ld.so.cache"),
             QStringLiteral("--symlink"), QStringLiteral("usr/lib"), QStringLiteral("/lib"),
             QStringLiteral("--symlink"), QStringLiteral("usr/lib64"), QStringLiteral("/lib64"),
             QStringLiteral("--symlink"), QStringLiteral("usr/bin"), QStringLiteral("/bin"),
             QStringLiteral("--symlink"), QStringLiteral("usr/sbin"), QStringLiteral("/sbin"),
             QStringLiteral("--proc"), QStringLiteral("/proc"), QStringLiteral("--dev"), QStringLiteral("/dev"),
             QStringLiteral("--bind"), out, QStringLiteral("/tmp"),
             QStringLiteral("--chdir"), QStringLiteral("/"), QStringLiteral("--unshare-all"), QStringLiteral("--die-with-parent"),
             QStringLiteral("--clearenv"), QStringLiteral("--setenv"), QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0")};
    args += command;
    const RunResult r = RunProgram(QStringLiteral("bwrap"), args, 120000);
    ASSERT_EQ(r.exitCode, 0) << Show(r);
    const QImage thumbnail(out + QStringLiteral("/gnome-desktop-thumbnailer.png"));
    ASSERT_FALSE(thumbnail.isNull()) << Show(r);
    // The larger side must be exactly the requested 256 pixels.
    EXPECT_EQ(qMax(thumbnail.width(), thumbnail.height()), 256);
}

} // namespace
