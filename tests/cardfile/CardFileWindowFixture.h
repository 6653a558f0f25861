// A main window on a private program folder, for the card file commands.
#pragma once

#include "CardFileTestUtil.h"
#include "ScriptedModal.h"

#include "app/TSDIAppForm.h"

#include <QAction>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

inline const QMessageBox::StandardButtons kYesNoCancel = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;

class CardFileWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        w = std::make_unique<TSDIAppForm>(AppOptions{dir.path() + QLatin1Char('/'), 96, false});
    }
    void TearDown() override { w.reset(); }
    QString Path(const QString &name) const { return dir.path() + QLatin1Char('/') + name; }
    QString Caption(const QString &name) const { return QStringLiteral("Kartensetzer - ") + name; }
    // "&Neu..." with the card type chooser confirmed as it stands: an empty card without a name
    // (before the start-up is done nothing is asked first).
    void NewCard()
    {
        ScriptedModal m;
        m.form(QStringLiteral("TneuForm"), [](QDialog *) { return int(QDialog::Accepted); });
        w->action("Neu1")->trigger();
    }
    // Puts a text object into the open card so that it is not empty.
    Tobs &AddText(int slot, int seed = 0)
    {
        Tobs &o = w->Document().Obj(slot);
        FillEveryField(o, KindText, seed);
        return o;
    }
    // A card file written by the program from a separate document.
    QString WriteCard(const QString &name, const std::function<void(CardDocument &)> &fill)
    {
        return WriteCardFile(Path(name), fill);
    }
    // Answers the save dialog with this name after checking what it offers.
    static std::function<QString(FileRequest &)> Choose(const QString &name)
    {
        return [name](FileRequest &r) {
            EXPECT_EQ(r.filter, QStringLiteral("Visitenkarten (*.vis)"));
            EXPECT_EQ(r.defaultSuffix, QStringLiteral("vis"));
            return name;
        };
    }

    QTemporaryDir dir;
    std::unique_ptr<TSDIAppForm> w;
};
