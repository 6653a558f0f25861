// Entry point of every test program: an offscreen QApplication with the program's German
// translations, then GoogleTest.
#include "app/Translations.h"

#include <QApplication>
#include <QLocale>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The sanitizers' settings for every test program, whoever starts it: undefined behaviour ends
// the test with a stack, and the leak checker knows what system libraries keep for good.
extern "C" __attribute__((visibility("default"), used)) const char *__ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}
extern "C" __attribute__((visibility("default"), used)) const char *__lsan_default_options()
{
    return "suppressions=" KS_SOURCE_DIR "/tests/lsan.supp:print_suppressions=0";
}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qunsetenv("QT_FONT_DPI");
    qunsetenv("QT_SCALE_FACTOR");
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
    // Settings written by tests go to a test location, never to the user's own, and each test
    // program has its own: test programs run side by side.
    QStandardPaths::setTestModeEnabled(true);
    const QTemporaryDir settingsDir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    InstallGermanTranslations(app);
    return RUN_ALL_TESTS();
}
