/*
 * Loads Qt's German "qtbase" translation from Qt's installed translations folder and installs it
 * on the application.
 */
#include "app/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

void InstallGermanTranslations(QCoreApplication &app)
{
    auto *translator = new QTranslator(&app);
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // The application owns the translator, so it lives as long as the application; when no file
    // loads, it is freed and Qt's own texts stay.
    if (translator->load(QLocale(QLocale::German), QStringLiteral("qtbase"), QStringLiteral("_"), dir))
        app.installTranslator(translator);
    else
        delete translator;
}
