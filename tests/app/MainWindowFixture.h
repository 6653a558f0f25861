// A main window on a private program folder, for tests that drive its commands.
#pragma once

#include "ScriptedModal.h"

#include "app/TSDIAppForm.h"
#include "editor/EditorTab.h"
#include "print/ui/PrintTab.h"

#include <QLabel>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        w = std::make_unique<TSDIAppForm>(AppOptions{ProgPath(), 96, false});
    }
    void TearDown() override { w.reset(); }
    QString ProgPath() const { return dir.path() + QLatin1Char('/'); }
    QString ProgFile(const char *name) const { return ProgPath() + QLatin1String(name); }

    // The window's tabs and its controls, found by their object names.
    QTabWidget *Tabs() const { return Control<QTabWidget>(w.get(), "PageControl1"); }
    EditorTab *Editor() const { return Control<EditorTab>(w.get(), "EditorPage"); }
    PrintTab *Printing() const { return Control<PrintTab>(w.get(), "PrintPage"); }
    // The format description at the bottom (the address import has an "InfoLabel" of its own).
    QLabel *FormatDescription() const { return Control<QLabel>(Control<QWidget>(w.get(), "InfoPanel"), "InfoLabel"); }

    QTemporaryDir dir;
    std::unique_ptr<TSDIAppForm> w;
};
