// How the main window looks: tool-bar icons, window icon, about box, progress bar, and the
// format description in a narrow window.
#include "MainWindowFixture.h"
#include "ScriptedModal.h"
#include "TestPaths.h"

#include "widgets/ElidedLabel.h"
#include "app/Icons.h"
#include "widgets/ProductInfo.h"
#include "app/TAboutBox.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusTipEvent>
#include <QTest>
#include <QToolBar>
#include <QToolTip>

namespace {

// Whether the icon, drawn at tool-bar size, puts anything on the screen: a theme entry whose
// file cannot be read (no SVG support, say) gives an empty picture although the icon is not null.
bool DrawsSomething(const QIcon &icon)
{
    const QImage image = icon.pixmap(22, 22).toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 128) return true;
    return false;
}

TEST_F(MainWindowTest, EveryToolBarButtonShowsAnIconWithItsCaptionUnderIt)
{
    const QList<QToolBar *> bars = w->findChildren<QToolBar *>();
    ASSERT_EQ(bars.size(), 3); // document bar and tools of the editor, the print bar
    for (QToolBar *bar : bars) {
        SCOPED_TRACE(bar->objectName().toStdString());
        EXPECT_EQ(bar->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        for (QAction *a : bar->actions()) {
            SCOPED_TRACE(a->objectName().toStdString());
            EXPECT_FALSE(a->icon().isNull());
            EXPECT_TRUE(DrawsSomething(a->icon()));
        }
    }
}

TEST_F(MainWindowTest, ProgramHasAWindowIconOfItsOwn)
{
    EXPECT_TRUE(DrawsSomething(w->windowIcon()));
    // Dialogs of the main window and message boxes without an owner show it too.
    EXPECT_TRUE(DrawsSomething(Control<TAboutBox>(w.get(), "TAboutBox")->windowIcon()));
    EXPECT_TRUE(DrawsSomething(QApplication::windowIcon()));
}

TEST(Icons, TheProgramsOwnIconsAreCompiledIn)
{
    for (const char *name : {"figur", "text", "lupe", "hand", "kalibrieren", "kartenformat", "kartensetzer"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(DrawsSomething(OwnIcon(name)));
    }
}

TEST(Icons, EveryToolBarButtonOfTheProgramHasOne)
{
    // The editor and print tabs name their buttons alike, so their bars find the same icons.
    UseIconTheme();
    for (const char *button : {"SpeedItem4", "SpeedItem5", "BkGndBtn", "NewBtn", "VorderseiteBtn", "RueckseiteBtn",
                               "SpeedItem1", "SpeedItem2", "SpeedItem3", "SpeedItem10", "SpeedZoom", "SpeedHand", "PrintSetupBtn", "PrintBtn",
                               "KalibBtn", "FormatBtn", "EMailBtn"}) {
        SCOPED_TRACE(button);
        EXPECT_TRUE(DrawsSomething(ToolBarIcon(QLatin1String(button))));
    }
    EXPECT_TRUE(ToolBarIcon(QStringLiteral("NoSuchButton")).isNull());
}

TEST(Icons, ThemeIsFoundWithoutADesktop)
{
    UseIconTheme();
    EXPECT_TRUE(QIcon::themeSearchPaths().contains(QStringLiteral("/usr/share/icons")));
    EXPECT_EQ(QIcon::themeName(), QLatin1String(kFallbackIconTheme)); // no desktop names a theme here
    EXPECT_TRUE(DrawsSomething(ThemeIcon("document-open")));
    EXPECT_TRUE(ThemeIcon("no-such-icon-anywhere").isNull());
}

// The version the top-level CMakeLists.txt gives the project.
QString ProjectVersion()
{
    QFile cmake(SourceDir() + QStringLiteral("/CMakeLists.txt"));
    if (!cmake.open(QIODevice::ReadOnly)) return QString();
    const auto match =
        QRegularExpression(QStringLiteral("project\\(\\s*Kartensetzer\\s+VERSION\\s+([0-9.]+)")).match(QString::fromUtf8(cmake.readAll()));
    return match.captured(1);
}

TEST_F(MainWindowTest, AboutBoxShowsVersionAndLicenceAndNoManualYet)
{
    ScriptedModal modal;
    modal.form(QStringLiteral("TAboutBox"), [](QDialog *f) {
        const QString version = ProjectVersion();
        EXPECT_FALSE(version.isEmpty());
        EXPECT_EQ(Control<QLabel>(f, "VersionLabel")->text(), QStringLiteral("Version ") + version);
        EXPECT_EQ(Control<QLabel>(f, "LicenseLabel")->text(),
                  QStringLiteral("Lizenz: GNU General Public License, Version 3 oder später"));
        auto *manual = Control<QPushButton>(f, "ManualBtn");
        EXPECT_FALSE(manual->isEnabled());
        EXPECT_EQ(manual->toolTip(), QStringLiteral("Das Handbuch ist noch nicht installiert."));
        Control<QPushButton>(f, "OkBtn")->click();
        return f->result();
    });
    w->action("About1")->trigger();
}

TEST(AboutBox, TheLicenceItNamesShipsWithTheProject)
{
    QFile licence(SourceDir() + QStringLiteral("/LICENSE"));
    ASSERT_TRUE(licence.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(licence.read(200)).simplified();
    EXPECT_TRUE(text.startsWith(QStringLiteral("GNU GENERAL PUBLIC LICENSE Version 3,"))) << text.toStdString();
}

TEST(AboutBox, ManualButtonIsOfferedOnlyForAManualThatExists)
{
    QTemporaryDir dir;
    const QString manual = dir.filePath(QStringLiteral("handbuch.html"));
    struct Case {
        QString file;
        bool create, enabled;
    };
    const Case cases[] = {
        {QString(), false, false},
        {manual, false, false},
        {manual, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        if (c.create) {
            QFile f(c.file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        TAboutBox box(c.file);
        EXPECT_EQ(box.ManualBtn->isEnabled(), c.enabled);
        EXPECT_FALSE(box.ManualBtn->toolTip().isEmpty());
    }
}

TEST_F(MainWindowTest, ProgressBarShowsOnlyWhileWorkIsUnderWay)
{
    w->MarkStartupDone();
    w->show();
    auto *bar = Control<QProgressBar>(w.get(), "ProgressBar1");
    auto *description = FormatDescription();
    // Progress as the image and scanner libraries report it.
    auto progress = [&](int percent) {
        ProgressEvent message(percent);
        QCoreApplication::sendEvent(w.get(), &message);
    };
    EXPECT_FALSE(bar->isVisible()); // idle: no empty box beside the description
    const int idleLabelLeft = description->x();
    progress(50);
    QCoreApplication::processEvents();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_TRUE(bar->isTextVisible());
    EXPECT_EQ(bar->text(), QStringLiteral("50 %"));
    EXPECT_GT(description->x(), idleLabelLeft); // the bar stands left of the description
    progress(100);
    EXPECT_TRUE(bar->isVisible());
    progress(0); // work done
    EXPECT_FALSE(bar->isVisible());
}

// Asks the label for its tool tip as the pointer resting on it would; empty when none shows.
QString ToolTipShownFor(QWidget *label)
{
    QToolTip::hideText();
    const QPoint at = label->rect().center();
    QHelpEvent help(QEvent::ToolTip, at, label->mapToGlobal(at));
    QCoreApplication::sendEvent(label, &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

TEST_F(MainWindowTest, FormatDescriptionIsShortenedInANarrowWindow)
{
    w->MarkStartupDone();
    w->resize(1200, 600);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    auto *label = qobject_cast<ElidedLabel *>(FormatDescription());
    ASSERT_NE(label, nullptr);
    const QString description = label->text();
    EXPECT_EQ(label->shownText(), description);
    EXPECT_EQ(ToolTipShownFor(label), QString());

    // The description does not hold the window wide, and a narrow window shortens it.
    EXPECT_LT(w->minimumSizeHint().width(), label->fontMetrics().horizontalAdvance(description));
    w->resize(320, 600);
    QTRY_COMPARE(w->width(), 320);
    QCoreApplication::processEvents();
    EXPECT_EQ(label->text(), description);
    const QString shown = label->shownText();
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(description.startsWith(shown.chopped(1)));
    EXPECT_LE(label->fontMetrics().horizontalAdvance(shown), label->contentsRect().width());
    EXPECT_EQ(ToolTipShownFor(label), description);
    QToolTip::hideText();
}

TEST_F(MainWindowTest, LongHintsDoNotWidenTheWindow)
{
    const int before = w->minimumSizeHint().width();
    QStatusTipEvent hint(QString(400, QLatin1Char('x')));
    QCoreApplication::sendEvent(w.get(), &hint);
    EXPECT_EQ(w->minimumSizeHint().width(), before);
    EXPECT_EQ(Control<QLabel>(w.get(), "StatusLine")->text(), QString(400, QLatin1Char('x')));
}

} // namespace
