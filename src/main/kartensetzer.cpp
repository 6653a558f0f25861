// Kartensetzer: starts the application with its German texts and the main window, and opens
// the card file named on the command line.
#include "widgets/ProductInfo.h"
#include "app/StartupCard.h"
#include "app/TSDIAppForm.h"
#include "app/Translations.h"

#include <QApplication>

#include <csignal>

int main(int argc, char **argv)
{
    // Beyond a file size limit (ulimit -f) a write fails as on a full disk and the save is
    // reported, instead of the system ending the program in the middle of it.
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(kProductTitle));
    QApplication::setOrganizationName(QString::fromUtf8(kSettingsOrganisation));
    QApplication::setDesktopFileName(QStringLiteral("kartensetzer"));
    InstallGermanTranslations(app);
    TSDIAppForm mainWindow;
    const QString cardFile = CardFileArgument(QApplication::arguments());
    if (!cardFile.isEmpty()) mainWindow.OpenCardAtStart(cardFile);
    mainWindow.show();
    // Without a window manager nobody activates a new window; ask for it so the start-up
    // card type chooser comes up everywhere.
    mainWindow.activateWindow();
    return app.exec();
}
