// The German manual: where the program finds it, the help menu and the about box that open
// it, and the pages as the build puts them into the program folder, every link and picture
// in place.
#include "ScriptedModal.h"
#include "TestPaths.h"

#include "widgets/ProductInfo.h"
#include "app/TAboutBox.h"
#include "app/TSDIAppForm.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrl>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The path is relative to the program folder, and ManualFile is expected to return exactly
// ProgPath() + this, so the folder path must already end in '/'.
const QString kManualIndex = QStringLiteral("handbuch/index.html");

// Catches what the program hands to the desktop for opening.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    // Registering a handler for the "file" scheme sends local-file URLs passed to QDesktopServices
    // to the open slot, so a test can count what was opened. The slot is named by a string, which
    // is why open must stay a slot and the class needs Q_OBJECT and the moc include at the end.
    OpenedUrls() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    // Unsetting puts the default handling of file URLs back for the tests that follow.
    ~OpenedUrls() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls << url; }
};

// Each test gets a fresh temporary folder as the program folder. Whether a manual exists there
// depends only on whether the test calls InstallManual before Window().
class ManualInProgramFolder : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString ProgPath() const { return dir.path() + QLatin1Char('/'); }
    void InstallManual()
    {
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("handbuch")));
        QFile index(ProgPath() + kManualIndex);
        ASSERT_TRUE(index.open(QIODevice::WriteOnly));
        // The page's contents are not checked by these tests. Only a regular file at
        // handbuch/index.html matters.
        index.write("<!DOCTYPE html><html lang=\"de\"><title>Handbuch</title></html>\n");
    }
    std::unique_ptr<TSDIAppForm> Window() const
    {
        return std::make_unique<TSDIAppForm>(AppOptions{ProgPath(), 96, false});
    }
    QTemporaryDir dir;
};

TEST_F(ManualInProgramFolder, IsFoundOnlyWhereTheBuildPutsIt)
{
    // ManualFile returns an empty string when no manual is present. The folder made next under the
    // index's name must be rejected too, and it is removed again so InstallManual can write the
    // real file at that path.
    EXPECT_EQ(ManualFile(ProgPath()), QString());
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("handbuch/index.html"))); // a folder is no manual
    EXPECT_EQ(ManualFile(ProgPath()), QString());
    ASSERT_TRUE(QDir(dir.path()).rmdir(QStringLiteral("handbuch/index.html")));
    InstallManual();
    EXPECT_EQ(ManualFile(ProgPath()), ProgPath() + kManualIndex);
}

TEST_F(ManualInProgramFolder, HelpMenuOpensItWithF1)
{
    InstallManual();
    auto w = Window();
    // Both the action and the menu are found by object name. The item must sit in the same Hilfe1
    // menu as About1.
    QAction *item = w->action("Handbuch1");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("&Handbuch"));
    EXPECT_EQ(item->shortcut(), QKeySequence(Qt::Key_F1));
    EXPECT_FALSE(item->statusTip().isEmpty());
    EXPECT_TRUE(item->isEnabled());
    auto *help = w->findChild<QMenu *>(QStringLiteral("Hilfe1"));
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->title(), QStringLiteral("&Hilfe"));
    EXPECT_TRUE(help->actions().contains(item));
    EXPECT_TRUE(help->actions().contains(w->action("About1")));

    OpenedUrls opened;
    // With OpenedUrls alive, the open request reaches the catcher. Exactly one local-file URL,
    // pointing at the index, must arrive.
    item->trigger();
    ASSERT_EQ(opened.urls.size(), 1);
    EXPECT_EQ(opened.urls.front(), QUrl::fromLocalFile(ProgPath() + kManualIndex));
}

TEST_F(ManualInProgramFolder, WithoutManualNeitherMenuNorAboutBoxOfferIt)
{
    auto w = Window();
    EXPECT_FALSE(w->action("Handbuch1")->isEnabled());
    // Both lookups go by object name, so the about box's button is checked without the box ever
    // being shown.
    EXPECT_FALSE(Control<QPushButton>(Control<TAboutBox>(w.get(), "TAboutBox"), "ManualBtn")->isEnabled());
}

TEST_F(ManualInProgramFolder, AboutBoxButtonOpensIt)
{
    InstallManual();
    auto w = Window();
    ScriptedModal modal;
    OpenedUrls opened;
    // The lambda runs when the TAboutBox dialog is shown. It clicks the manual button, then OkBtn,
    // and returns the dialog's result. The check after the trigger expects exactly one URL, so
    // opening the about box must not open anything by itself.
    modal.form(QStringLiteral("TAboutBox"), [](QDialog *f) {
        auto *manual = Control<QPushButton>(f, "ManualBtn");
        EXPECT_EQ(manual->text(), QStringLiteral("&Handbuch"));
        EXPECT_TRUE(manual->isEnabled());
        manual->click();
        Control<QPushButton>(f, "OkBtn")->click();
        return f->result();
    });
    w->action("About1")->trigger();
    ASSERT_EQ(opened.urls.size(), 1);
    EXPECT_EQ(opened.urls.front(), QUrl::fromLocalFile(ProgPath() + kManualIndex));
}

// One page of the manual as read: the links and pictures it names, and the ids it holds.
struct ManualPage {
    // The canonical path, which is also the page's key in the map built by the package test.
    QString file;
    // Empty when the page was read and parsed. Otherwise it holds "cannot read" or the XML line
    // and message.
    QString error;
    QStringList targets; // href and src values
    // Each id attribute on any element. Fragment links are checked against this list.
    QStringList ids;
};

ManualPage ReadPage(const QString &file)
{
    ManualPage page{file, {}, {}, {}};
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        page.error = QStringLiteral("cannot read");
        return page;
    }
    // The pages are written as well-formed XML, so a stray or unclosed tag shows up here.
    QXmlStreamReader xml(&f);
    // QXmlStreamReader reports atEnd on the first parse error, so a broken page keeps only the
    // targets and ids found before it. An element with both href and src contributes both.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        for (const char *name : {"href", "src"})
            if (attributes.hasAttribute(QLatin1String(name)))
                page.targets << attributes.value(QLatin1String(name)).toString();
        if (attributes.hasAttribute(QLatin1String("id"))) page.ids << attributes.value(QLatin1String("id")).toString();
    }
    if (xml.hasError())
        page.error = QStringLiteral("line %1: %2").arg(xml.lineNumber()).arg(xml.errorString());
    return page;
}

TEST(ManualPages, AreInTheProgramFolderWithEveryLinkAndPictureInPlace)
{
    // The pages are taken from the built program folder, not from a temporary one.
    const QDir manual(QStringLiteral(KS_PROGRAM_DIR "/handbuch"));
    ASSERT_TRUE(QFileInfo(manual.filePath(QStringLiteral("index.html"))).isFile());
    EXPECT_EQ(ManualFile(QStringLiteral(KS_PROGRAM_DIR "/")), manual.filePath(QStringLiteral("index.html")));

    QMap<QString, ManualPage> pages;
    QDirIterator it(manual.path(), {QStringLiteral("*.html")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        // The canonical path resolves links and "..", so a page reached by different routes gets a
        // single key.
        const QString file = QFileInfo(it.next()).canonicalFilePath();
        pages.insert(file, ReadPage(file));
    }
    // The index starts out as linked, because it is the entry point.
    QSet<QString> linkedPages{QFileInfo(manual.filePath(QStringLiteral("index.html"))).canonicalFilePath()};
    for (const ManualPage &page : pages) {
        SCOPED_TRACE(page.file.toStdString());
        EXPECT_TRUE(page.error.isEmpty()) << page.error.toStdString();
        for (const QString &target : page.targets) {
            const QUrl url(target);
            if (!url.scheme().isEmpty()) {
                // The manual works offline: nothing but web pages lies outside it.
                EXPECT_TRUE(url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"))
                    << target.toStdString();
                continue;
            }
            const QString path = url.path(QUrl::FullyDecoded);
            // A target that is only a fragment, such as "#teil", has an empty path and refers to
            // its own page. "kapitel.html#teil" from handbuch/index.html resolves to
            // handbuch/kapitel.html. canonicalFilePath is empty for a file that does not exist,
            // which the next line reports as missing.
            const QString file = path.isEmpty() ? page.file
                                                 : QFileInfo(QFileInfo(page.file).dir(), path).canonicalFilePath();
            ASSERT_FALSE(file.isEmpty()) << "missing: " << target.toStdString();
            // The trailing '/' keeps a sibling folder such as handbuch2 from passing as part of
            // the manual.
            EXPECT_TRUE(file.startsWith(manual.canonicalPath() + QLatin1Char('/'))) << target.toStdString();
            if (url.hasFragment()) {
                ASSERT_TRUE(pages.contains(file)) << target.toStdString();
                EXPECT_TRUE(pages[file].ids.contains(url.fragment())) << "no such anchor: " << target.toStdString();
            }
            // Pictures and other non-HTML files are not in pages, so only HTML pages are counted
            // as linked.
            if (pages.contains(file)) linkedPages.insert(file);
        }
    }
    // Every page can be reached from another one.
    for (const QString &file : pages.keys()) EXPECT_TRUE(linkedPages.contains(file)) << "not linked: " << file.toStdString();
}

} // namespace

#include "test_manual.moc"
