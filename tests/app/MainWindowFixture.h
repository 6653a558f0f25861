// A main window on a private program folder, for tests that drive its commands.
#pragma once

#include "app/TSDIAppForm.h"
#include "editor/EditorTab.h"
#include "print/ui/PrintTab.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        TSDIAppForm::ExitConfirmed = false;
        w = std::make_unique<TSDIAppForm>(AppOptions{ProgPath(), 96, false});
    }
    void TearDown() override
    {
        w.reset();
        TSDIAppForm::ExitConfirmed = false;
    }
    QString ProgPath() const { return dir.path() + QLatin1Char('/'); }
    QString ProgFile(const char *name) const { return ProgPath() + QLatin1String(name); }

    QTemporaryDir dir;
    std::unique_ptr<TSDIAppForm> w;
};
