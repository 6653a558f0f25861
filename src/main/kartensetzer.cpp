// Kartensetzer: starts the application with its German texts and the main window, and opens
// the card file named on the command line.
#include "app/ProductInfo.h"
#include "app/StartupCard.h"
#include "app/TSDIAppForm.h"
#include "app/Translations.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(kProductTitle));
    QApplication::setOrganizationName(QString::fromUtf8(kSettingsOrganisation));
    QApplication::setDesktopFileName(QStringLiteral("kartensetzer"));
    InstallGermanTranslations(app);
    TSDIAppForm mainWindow;
    const QString cardFile = CardFileArgument(QApplication::arguments());
    if (!cardFile.isEmpty()) OpenCardAtStart(mainWindow, cardFile);
    mainWindow.show();
    // Without a window manager nobody activates a new window; ask for it so the start-up
    // card type chooser comes up everywhere.
    mainWindow.activateWindow();
    return app.exec();
}
