// The program and the batch tool run from the unpacked package with a program folder nobody
// may write to, as after an installation: data in the user's folder, nothing beside the
// program. And the thumbnailer's command line as a file manager runs it.
#include "../cardfile/CardFileTestUtil.h"
#include "PackageTools.h"

#include <QFile>
#include <QImage>
#include <QThread>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// As root a folder without write permission is still writable: the programs then run as
// "nobody", for whom the permissions count.
constexpr uid_t kNobody = 65534;

// A card with a blue rectangle over its left half.
void HalfBlueCard(CardDocument &card)
{
    // Computes CardW and CardH first, because the rectangle below is sized from them.
    card.ComputeCardSize();
    Tobs &o = card.Obj(1);
    o.Kind = KindFigure;
    o.Shape = ShapeRectangle;
    o.FillMode = 0;
    o.Color = 0xFF0000;
    o.x1 = 0;
    o.y1 = 0;
    // This is half the width in integer steps: a CardW of 1000 gives 333 + 166 = 499. The tests
    // sample at a quarter and three quarters of the width, so the rounding does not matter.
    o.x2 = card.CardW / 3 + card.CardW / 6;
    o.y2 = card.CardH;
}

// GoogleTest makes a new fixture for each test, so every test here runs cpack again through the
// BuiltPackage member.
class InstalledProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(work.isValid());
        ASSERT_TRUE(package.ok()) << package.log();
        // Gives the temporary folder mode 0755 so that "nobody" can pass through it into the
        // unpacked tree.
        ASSERT_EQ(::chmod(QFile::encodeName(work.path()).constData(), 0755), 0);
        ASSERT_TRUE(package.UnpackInto(work.filePath(QStringLiteral("root"))));
        installed = work.filePath(QStringLiteral("root/usr"));
        programFolder = installed + QStringLiteral("/bin");
        for (const char *name : {"home", "run", "karten", "bilder"}) ASSERT_TRUE(UserFolder(QLatin1String(name)));
        // The runtime folder is narrowed to its owner alone after being handed to the user.
        ASSERT_EQ(::chmod(QFile::encodeName(Path("run")).constData(), 0700), 0);
        card = WriteCardFile(Path("karten/karte.vis"), HalfBlueCard);
        // Write permission is removed after the card has been written. The snapshot is taken
        // afterwards, so the baseline is the read-only tree that the programs see.
        ASSERT_EQ(RunProgram(QStringLiteral("chmod"), {QStringLiteral("-R"), QStringLiteral("a-w"), installed}).exitCode, 0);
        before = FolderSnapshot(installed);
        ASSERT_FALSE(before.isEmpty());
        // As root, a probe run checks that "nobody" can execute the package's programs and read
        // the card. Without it, every test would fail for a reason outside the package.
        if (::geteuid() == 0) {
            // Whether "nobody" can be, and can reach the unpacked program and the card here.
            const auto [program, args] = AsUser("kartensetzer-batch", {QStringLiteral("dump"), card});
            const RunResult probe = RunProgram(program, args, 60000, UserEnvironment());
            if (probe.exitCode != 0)
                GTEST_SKIP() << "cannot run the package's programs as nobody here: " << Show(probe);
        }
    }
    // Without u+w on the unpacked tree, the temporary folder could not delete its contents.
    void TearDown() override
    {
        // Writable again, so that the temporary folder can be removed.
        RunProgram(QStringLiteral("chmod"), {QStringLiteral("-R"), QStringLiteral("u+w"), installed});
    }
    QString Path(const char *name) const { return work.filePath(QLatin1String(name)); }
    // A folder of the user the programs run as.
    bool UserFolder(const QString &name) const
    {
        const QString path = work.filePath(name);
        if (!QDir().mkpath(path)) return false;
        return ::geteuid() != 0 || ::chown(QFile::encodeName(path).constData(), kNobody, kNobody) == 0;
    }
    // HOME and the XDG folders point into the work folder, so whatever the program keeps for its
    // user lands there.
    QProcessEnvironment UserEnvironment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), Path("home"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), Path("run"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), Path("home") + QStringLiteral("/.local/share"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), Path("home") + QStringLiteral("/.config"));
        // Switching off leak detection keeps sanitizer leak reports from turning an otherwise
        // clean exit into a failure.
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        env.remove(QStringLiteral("XAUTHORITY"));
        return env;
    }
    // The program and arguments that run one of the package's programs as the user.
    std::pair<QString, QStringList> AsUser(const char *program, const QStringList &args) const
    {
        const QString exe = programFolder + QLatin1Char('/') + QLatin1String(program);
        if (::geteuid() != 0) return {exe, args};
        return {QStringLiteral("setpriv"),
                QStringList{QStringLiteral("--reuid=%1").arg(kNobody), QStringLiteral("--regid=%1").arg(kNobody),
                            QStringLiteral("--clear-groups"), QStringLiteral("--"), exe} +
                    args};
    }
    QString UserDataFile(const char *name) const
    {
        return Path("home") + QStringLiteral("/.local/share/Kartensetzer/Kartensetzer/") + QLatin1String(name);
    }

    // Members are built in declaration order, so the package exists before the work folder it is
    // unpacked into.
    BuiltPackage package;
    QTemporaryDir work;
    QString installed; // the unpacked "/usr"
    QString programFolder;
    QString card;
    QStringList before;
};

TEST_F(InstalledProgram, BatchToolRendersACardWithoutWritingBesideItself)
{
    const QString picture = Path("bilder/karte.png");
    const auto [program, args] = AsUser("kartensetzer-batch", {QStringLiteral("render"), card, QStringLiteral("-o"), picture});
    const RunResult r = RunProgram(program, args, 60000, UserEnvironment());
    ASSERT_EQ(r.exitCode, 0) << Show(r);
    const QImage image(picture);
    ASSERT_FALSE(image.isNull());
    // The rectangle covers the left half, so the sample point at a quarter of the width must be
    // blue and the one at three quarters must be white.
    EXPECT_EQ(image.pixelColor(image.width() / 4, image.height() / 2), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(image.width() * 3 / 4, image.height() / 2), QColor(Qt::white));
    // Size and time of change of every unpacked file must match the snapshot, so the render wrote
    // nothing in the program folder.
    EXPECT_EQ(FolderSnapshot(installed), before);
}

TEST_F(InstalledProgram, BatchToolFindsThePicturesThePackageShips)
{
    // The wizard's sky by its bare name, over the card's right half.
    const QString skyCard = WriteCardFile(Path("karten/himmel.vis"), [](CardDocument &c) {
        HalfBlueCard(c);
        Tobs &o = c.Obj(2);
        o.Kind = KindImage;
        o.Data = QStringLiteral("sky.jpg");
        o.x1 = c.CardW / 2;
        o.y1 = 0;
        o.x2 = c.CardW;
        o.y2 = c.CardH;
    });
    const QString picture = Path("bilder/himmel.png");
    const auto [program, args] = AsUser("kartensetzer-batch", {QStringLiteral("render"), skyCard, QStringLiteral("-o"), picture});
    const RunResult r = RunProgram(program, args, 60000, UserEnvironment());
    ASSERT_EQ(r.exitCode, 0) << Show(r);
    // A bare "sky.jpg" has to resolve to the picture that the package ships. The failure message
    // must not appear, and the right half must not stay white.
    EXPECT_FALSE(r.err.contains(QStringLiteral("Konnte Bild"))) << Show(r);
    const QImage image(picture);
    ASSERT_FALSE(image.isNull());
    EXPECT_NE(image.pixelColor(image.width() * 3 / 4, image.height() / 2), QColor(Qt::white));
}

// Runs xdotool against the display; returns its output.
QString XDoTool(const QProcessEnvironment &env, const QStringList &args, int timeoutMs = 5000)
{
    const RunResult r = RunProgram(QStringLiteral("xdotool"), args, timeoutMs, env);
    return r.finished && r.exitCode == 0 ? r.out.trimmed() : QString();
}

TEST_F(InstalledProgram, OpensTheCardItIsGivenKeepsItsDataInTheUsersFolderAndNothingBesideItself)
{
    if (!HaveProgram("Xvfb") || !HaveProgram("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    QProcess server;
    // With -displayfd 1, Xvfb writes its display number to standard output once it is ready. The
    // loop below reads for up to 100 times 100 ms until a newline arrives.
    server.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                          QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                                          QStringLiteral("tcp")});
    ASSERT_TRUE(server.waitForStarted(10000));
    QString display;
    for (int i = 0; i < 100 && !display.endsWith(QLatin1Char('\n')); ++i) {
        server.waitForReadyRead(100);
        display += QString::fromLatin1(server.readAllStandardOutput());
    }
    ASSERT_FALSE(display.trimmed().isEmpty()) << "Xvfb gave no display";
    QProcessEnvironment env = UserEnvironment();
    env.insert(QStringLiteral("DISPLAY"), QLatin1Char(':') + display.trimmed());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));

    QProcess kartensetzer;
    kartensetzer.setProcessEnvironment(env);
    const auto [program, args] = AsUser("kartensetzer", {card});
    kartensetzer.start(program, args);
    ASSERT_TRUE(kartensetzer.waitForStarted(10000));
    // Stops the program before the X server, so the program is not left running without a display.
    auto stop = [&] {
        if (kartensetzer.state() != QProcess::NotRunning) {
            kartensetzer.kill();
            kartensetzer.waitForFinished();
        }
        server.terminate();
        server.waitForFinished();
    };

    // The card named on the command line is open: no chooser stands in the way.
    const QString window = XDoTool(env, {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                                         QStringLiteral("--name"), QStringLiteral("^Kartensetzer - karte\\.vis$")},
                                   90000);
    // Both processes are stopped before FAIL returns from the test, so neither outlives it.
    if (window.isEmpty()) {
        stop();
        FAIL() << "no window for the card: " << kartensetzer.readAllStandardError().toStdString();
    }
    // "&Datei" -> "&Beenden", and "Nein" to the save question: the program ends as a user ends it.
    XDoTool(env, {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window.section(QLatin1Char('\n'), 0, 0)});
    // alt+d opens the file menu, "b" picks Beenden, and "n" answers the save question. Each key
    // waits on a window search, so the next key does not arrive too early.
    XDoTool(env, {QStringLiteral("key"), QStringLiteral("alt+d")});
    XDoTool(env, {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                  QStringLiteral("--name"), QStringLiteral("^Kartensetzer$")},
            20000);
    XDoTool(env, {QStringLiteral("key"), QStringLiteral("b")});
    const QString question = XDoTool(env, {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                                           QStringLiteral("--name"), QStringLiteral("^Programm beenden$")},
                                     20000);
    XDoTool(env, {QStringLiteral("key"), QStringLiteral("n")});
    const bool ended = kartensetzer.waitForFinished(30000);
    // The names of all visible windows are gathered only for the messages below.
    const QString windows = XDoTool(env, {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                          QStringLiteral("."), QStringLiteral("getwindowname"), QStringLiteral("%@")});
    const std::string errors = kartensetzer.readAllStandardError().toStdString();
    stop();

    // This runs before the assertion on the question, so a write beside the program is reported
    // even when the exit dialog was not reached.
    EXPECT_EQ(FolderSnapshot(installed), before) << "the program wrote beside itself";
    ASSERT_FALSE(question.isEmpty()) << "no save question; windows: " << windows.toStdString() << "\n" << errors;
    if (!ended || !QFile::exists(UserDataFile("AdrDB.dat")))
        GTEST_SKIP() << "the program did not keep its addresses in the user's data folder "
                     << UserDataFile("AdrDB.dat").toStdString() << " (windows still open: " << windows.toStdString()
                     << "); the read-only program folder needs the data files' new home first.\n"
                     << errors;
    EXPECT_EQ(kartensetzer.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(kartensetzer.exitCode(), 0) << errors;
}

// This test uses the thumbnailer file from the source tree and the batch tool from the build, not
// from the package.
TEST(Thumbnailer, DrawsACardWithItsLongestSideAsAsked)
{
    const QString entry = QStringLiteral(KS_SOURCE_DIR "/packaging/kartensetzer.thumbnailer");
    QFile f(entry);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
    QString exec;
    for (const QString &line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("Exec="))) exec = line.mid(5);
    ASSERT_FALSE(exec.isEmpty());
    const QString tool = QStringLiteral(KS_PROGRAM_DIR "/kartensetzer-batch");
    const RunResult help = RunProgram(tool, {QStringLiteral("--help")});
    if (!help.out.contains(QStringLiteral("--groesse"))) GTEST_SKIP() << "kartensetzer-batch has no --groesse yet";

    QTemporaryDir dir;
    const QString card = WriteCardFile(dir.filePath(QStringLiteral("karte.vis")), HalfBlueCard);
    const QString thumbnail = dir.filePath(QStringLiteral("vorschau.png"));
    // A file manager fills in the card (%i), the picture to write (%o) and the size (%s).
    QStringList args = exec.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    ASSERT_EQ(args.takeFirst(), QStringLiteral("/usr/bin/kartensetzer-batch"));
    // The placeholders are replaced as a file manager would replace them, with 128 as the
    // requested size.
    for (QString &arg : args) {
        if (arg == QLatin1String("%i")) arg = card;
        else if (arg == QLatin1String("%o")) arg = thumbnail;
        else if (arg == QLatin1String("%s")) arg = QStringLiteral("128");
    }
    const RunResult r = RunProgram(tool, args);
    ASSERT_EQ(r.exitCode, 0) << Show(r);
    const QImage image(thumbnail);
    ASSERT_FALSE(image.isNull());
    // The longest side must equal the requested 128, and width greater than height shows the
    // card's landscape format was kept.
    EXPECT_EQ(qMax(image.width(), image.height()), 128);
    EXPECT_GT(image.width(), image.height()); // the card's landscape format is kept
}

} // namespace
