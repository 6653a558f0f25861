// Shared by the recovery tests: a program folder with one address, a main window on it shown
// and driven as a user drives it, and the recovery copy as the folder holds it.
#pragma once

#include "ScriptedModal.h"

#include "address/core/AddressFile.h"
#include "address/core/RecoveryCopy.h"
#include "app/TSDIAppForm.h"
#include "editor/EditorSurface.h"
#include "editor/EditorTab.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include <unistd.h>

// "Ort" in the address grid (field 7).
inline constexpr int kOrtRow = 6;

inline QByteArray FileBytes(const QString &fileName)
{
    QFile f(fileName);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A program folder holding "AdrDB.dat" with Anna Lenz from Bonn.
struct AddressFolder {
    QString path; // with a closing "/"
    QString File(const char *name) const { return path + QLatin1String(name); }
    void WriteAnna() const
    {
        AddressDatabase db;
        db.Adrs.resize(1);
        db.Adrs[0][1] = QStringLiteral("Anna");
        db.Adrs[0][2] = QStringLiteral("Lenz");
        db.Adrs[0][kOrtRow] = QStringLiteral("Bonn");
        ASSERT_TRUE(SaveAddressFile(File("AdrDB.dat"), db));
    }
    AddressDatabase Addresses() const
    {
        AddressDatabase db;
        QString error;
        EXPECT_TRUE(LoadAddressFile(File("AdrDB.dat"), db, &error)) << error.toStdString();
        return db;
    }
    RecoveryRead Copy(RecoveryCopy &copy) const { return ReadRecoveryFile(path, copy); }
};

// A program folder beside the build's, with the real program linked into it (copied where
// links cannot be made) and the user's own folders under "home".
struct ProgramFolder : AddressFolder {
    QTemporaryDir work{QStringLiteral(KS_PROGRAM_DIR "/../recovery-XXXXXX")};

    void Make()
    {
        ASSERT_TRUE(work.isValid());
        path = work.path() + QLatin1Char('/');
        const QDir build(QStringLiteral(KS_PROGRAM_DIR));
        for (const QString &name : build.entryList({QStringLiteral("kartensetzer"), QStringLiteral("*.so*")}, QDir::Files)) {
            const QByteArray from = QFile::encodeName(build.filePath(name)), to = QFile::encodeName(path + name);
            if (::link(from.constData(), to.constData()) != 0) ASSERT_TRUE(QFile::copy(build.filePath(name), path + name));
        }
        ASSERT_TRUE(QFile::exists(File("kartensetzer")));
        ASSERT_TRUE(QDir().mkpath(work.filePath(QStringLiteral("home"))));
        WriteAnna();
    }
    // The program's environment: offscreen unless a display is given, settings in "home".
    QProcessEnvironment Environment(const QString &display = QString()) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), display.isEmpty() ? QStringLiteral("offscreen") : QStringLiteral("xcb"));
        if (!display.isEmpty()) env.insert(QStringLiteral("DISPLAY"), display);
        env.remove(QStringLiteral("XAUTHORITY"));
        env.insert(QStringLiteral("HOME"), work.filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), work.filePath(QStringLiteral("home/.config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), work.filePath(QStringLiteral("home/.local/share")));
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        return env;
    }
    // Starts the real program on the folder.
    void Start(QProcess &program, const QString &display = QString()) const
    {
        program.setProcessEnvironment(Environment(display));
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(File("kartensetzer"), {});
        EXPECT_TRUE(program.waitForStarted(10000)) << program.errorString().toStdString();
    }
};

// Ends a started program with SIGKILL when the test leaves it running.
struct KillAtEnd {
    QProcess &program;
    ~KillAtEnd()
    {
        if (program.state() == QProcess::NotRunning) return;
        program.kill();
        program.waitForFinished();
    }
};

// A main window on a folder, shown and driven through its window.
struct DrivenWindow {
    std::unique_ptr<TSDIAppForm> w;

    explicit DrivenWindow(const QString &progPath)
        : w(std::make_unique<TSDIAppForm>(AppOptions{progPath, 96, false}))
    {
        w->resize(1000, 760);
    }
    // Shown and activated: the start-up runs as after a program start.
    void ShowAndActivate()
    {
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        Activate();
    }
    void Activate()
    {
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
    }
    QWindow *Window() const { return w->windowHandle(); }
    QTabWidget *Tabs() const { return Control<QTabWidget>(w.get(), "PageControl1"); }
    EditorTab *Editor() const { return Control<EditorTab>(w.get(), "EditorPage"); }
    QTabWidget *AddressPages() const { return Control<QTabWidget>(w.get(), "AddressTab"); }
    QTableWidget *Grid() const { return Control<QTableWidget>(w.get(), "AdrGrid"); }

    void ClickAt(QPoint inWindow)
    {
        Activate();
        QTest::mouseClick(Window(), Qt::LeftButton, Qt::NoModifier, inWindow);
        QCoreApplication::processEvents();
    }
    // A text placed with the text tool by a click in the middle of the card.
    void PlaceText()
    {
        Tabs()->setCurrentWidget(Editor());
        QCoreApplication::processEvents();
        Editor()->CenterView();
        QCoreApplication::processEvents();
        Control<QAction>(Editor(), "SpeedItem2")->trigger();
        const QWidget *surface = Control<QWidget>(w.get(), "PaintBox1");
        ClickAt(surface->mapTo(w.get(), QPoint(surface->width() / 2, surface->height() / 2)));
    }
    // "Adressen" -> "Bearbeiten": a click into the cell "Ort", then the keys of text.
    void TypeIntoOrt(const QString &text)
    {
        Tabs()->setCurrentWidget(AddressPages());
        AddressPages()->setCurrentWidget(Control<QWidget>(w.get(), "TabSheet5"));
        QCoreApplication::processEvents();
        QTableWidget *grid = Grid();
        const QRect cell = grid->visualRect(grid->model()->index(kOrtRow, 1));
        ClickAt(grid->viewport()->mapTo(w.get(), cell.center()));
        for (QChar c : text) QTest::keyClick(Window(), c.toLatin1());
        QTest::keyClick(Window(), Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    QString Ort() const { return Grid()->item(kOrtRow, 1)->text(); }
};

// The start-up chooser answered with its first card type.
inline void AcceptChooser(ScriptedModal &modal)
{
    modal.form(QStringLiteral("TneuForm"), [](QDialog *) { return int(QDialog::Accepted); });
}
