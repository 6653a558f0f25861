// Finding the icon theme without a desktop, and the program's own icons compiled in.
#include "app/Icons.h"

#include <QAction>
#include <QDir>
#include <QStandardPaths>
#include <QStringList>
#include <QToolBar>

// The own icons live in a resource of a static library, which must be registered by hand.
static void LoadIconResources() { Q_INIT_RESOURCE(icons); }

namespace {

void EnsureIconResources()
{
    static const bool loaded = [] {
        LoadIconResources();
        return true;
    }();
    (void)loaded;
}

// Where freedesktop icon themes are installed: the user's and the system's data folders.
// Without a desktop, Qt's platform may know none of them.
QStringList IconThemeFolders()
{
    QStringList folders = QIcon::themeSearchPaths();
    folders << QDir::homePath() + QStringLiteral("/.icons");
    for (const QString &data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        folders << data + QStringLiteral("/icons");
    folders << QStringLiteral("/usr/local/share/icons") << QStringLiteral("/usr/share/icons");
    for (QString &folder : folders) folder = QDir::cleanPath(folder);
    folders.removeDuplicates();
    return folders;
}

} // namespace

void UseIconTheme()
{
    EnsureIconResources();
    QIcon::setThemeSearchPaths(IconThemeFolders());
    const QString fallback = QString::fromLatin1(kFallbackIconTheme);
    QIcon::setFallbackThemeName(fallback);
    // "hicolor" is no theme of its own but the common base every theme inherits.
    const QString desktopTheme = QIcon::themeName();
    if (desktopTheme.isEmpty() || desktopTheme == QLatin1String("hicolor")) QIcon::setThemeName(fallback);
}

QIcon ThemeIcon(const char *name) { return QIcon::fromTheme(QString::fromLatin1(name)); }

QIcon OwnIcon(const char *name)
{
    EnsureIconResources();
    return QIcon(QStringLiteral(":/toolicons/%1.svg").arg(QString::fromLatin1(name)));
}

QIcon ProgramIcon() { return OwnIcon("kartensetzer"); }

QIcon ToolBarIcon(const QString &buttonName)
{
    // Theme icons by their freedesktop names; the program's own where no theme has a fitting one.
    struct ButtonIcon {
        const char *button, *themeIcon, *ownIcon;
    };
    static const ButtonIcon icons[] = {
        {"SpeedItem4", "document-open", nullptr},
        {"SpeedItem5", "document-save", nullptr},
        {"BkGndBtn", "games-config-background", nullptr},
        {"NewBtn", "document-new", nullptr},
        {"VorderseiteBtn", "go-previous-view-page", nullptr},
        {"RueckseiteBtn", "go-next-view-page", nullptr},
        {"SpeedItem1", nullptr, "figur"},
        {"SpeedItem2", nullptr, "text"},
        {"SpeedItem3", "edit-select", nullptr},
        {"SpeedItem10", "insert-image", nullptr},
        {"SpeedQrCode", nullptr, "qrcode"},
        {"SpeedZoom", nullptr, "lupe"},
        {"SpeedHand", nullptr, "hand"},
        {"PrintSetupBtn", "configure", nullptr},
        {"PrintBtn", "document-print", nullptr},
        {"KalibBtn", nullptr, "kalibrieren"},
        {"FormatBtn", nullptr, "kartenformat"},
        {"EMailBtn", "document-export", nullptr},
    };
    for (const ButtonIcon &i : icons)
        if (buttonName == QLatin1String(i.button)) return i.ownIcon ? OwnIcon(i.ownIcon) : ThemeIcon(i.themeIcon);
    return QIcon();
}

void ShowIconsWithCaptions(QToolBar *bar)
{
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->setIconSize(QSize(22, 22));
    bar->setMovable(false);
    for (QAction *a : bar->actions()) {
        if (a->isSeparator()) continue;
        a->setIcon(ToolBarIcon(a->objectName()));
        a->setIconText(a->text());
    }
}
