// Finding the icon theme without a desktop, and the program's own icons compiled in.
#include "app/Icons.h"

#include <QDir>
#include <QStandardPaths>
#include <QStringList>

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
