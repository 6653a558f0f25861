// "AdrDB.dat" that is not whole at start-up: set aside, reported over the shown window, never
// written over; and a whole one with stray bytes after it, which is simply read.
#include "AddressTestUtil.h"

#include "../app/MainWindowFixture.h"

#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QTest>

namespace {

QByteArray FileBytes(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteFileBytes(const QString &name, const QByteArray &bytes)
{
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QString DamagedText(const QString &file, const QString &aside)
{
    return QStringLiteral("Die Adressdatei \"%1\" ist beschädigt und konnte nicht vollständig gelesen werden.\n\n"
                          "Sie wurde unverändert als \"%2\" aufbewahrt; die Adressliste beginnt leer.")
        .arg(file, aside);
}

// The tab's window shown, and the queued start-up work done.
void ShowWindow(QWidget &tab)
{
    tab.show();
    QCoreApplication::processEvents();
}

} // namespace

TEST_F(AddressFolder, DamagedFileIsSetAsideAndReportedOnceTheWindowShows)
{
    WritePeople({{"Anna", "A"}, {"Bert", "B"}});
    const QByteArray damaged = FileBytes(AdrFile()).chopped(1);
    const auto expectMessage = [&](const QString &aside) {
        modal.message(DamagedText(AdrFile(), aside), QStringLiteral("Adressdatenbank"), QMessageBox::Warning,
                      QMessageBox::Ok, QMessageBox::Ok);
    };

    WriteFileBytes(AdrFile(), damaged);
    expectMessage(QStringLiteral("AdrDB.dat.defekt"));
    auto tab = Start();
    EXPECT_EQ(modal.pending(), 1); // not alone before the window
    ShowWindow(*tab);
    EXPECT_EQ(modal.pending(), 0);
    EXPECT_EQ(tab->AddressCount(), 0);
    EXPECT_FALSE(QFileInfo::exists(AdrFile()));
    EXPECT_EQ(FileBytes(AdrFile() + QStringLiteral(".defekt")), damaged);
    AddAddress(*tab, QStringLiteral("Neu"), QStringLiteral("Anfang"));
    EXPECT_EQ(ReadBack().Adrs.size(), 1u);
    EXPECT_EQ(FileBytes(AdrFile() + QStringLiteral(".defekt")), damaged);
    tab->hide();
    ShowWindow(*tab); // shown once only

    // Damaged again: the first copy set aside stays, the new one goes beside it.
    WriteFileBytes(AdrFile(), damaged);
    expectMessage(QStringLiteral("AdrDB.dat.defekt2"));
    tab = Start();
    ShowWindow(*tab);
    EXPECT_EQ(FileBytes(AdrFile() + QStringLiteral(".defekt")), damaged);
    EXPECT_EQ(FileBytes(AdrFile() + QStringLiteral(".defekt2")), damaged);
}

TEST_F(AddressFolder, DamagedFileThatCannotBeSetAsideIsNeverOverwritten)
{
    const QByteArray damaged("\x01\x00\x00\x00garbage", 11);
    WriteFileBytes(AdrFile(), damaged);
    // Every name it could be set aside under is taken.
    for (int i = 1; i <= 99; ++i)
        WriteFileBytes(AdrFile() + QStringLiteral(".defekt") + (i > 1 ? QString::number(i) : QString()), {});
    modal.message(QStringLiteral("Die Adressdatei \"%1\" ist beschädigt und konnte nicht vollständig gelesen werden."
                                 "\n\nSie konnte nicht beiseitegelegt werden und wird deshalb nicht überschrieben: "
                                 "Änderungen an den Adressen werden bis zum nächsten Start nicht gespeichert.")
                      .arg(AdrFile()),
                  QStringLiteral("Adressdatenbank"), QMessageBox::Warning, QMessageBox::Ok, QMessageBox::Ok);
    auto tab = Start();
    ShowWindow(*tab);
    AddAddress(*tab, QStringLiteral("Max"), QStringLiteral("Muster"));
    tab->SaveAllNames();
    EXPECT_EQ(FileBytes(AdrFile()), damaged);
}

TEST_F(AddressFolder, WholeFileWithALineEndAddedIsReadAndKept)
{
    WritePeople({{"Anna", "A"}, {"Bert", "B"}}, 1);
    const QByteArray whole = FileBytes(AdrFile());
    for (const QByteArray &tail : {QByteArray("\n"), QByteArray("\r\n"), QByteArray(300, 'x')}) {
        SCOPED_TRACE(tail.size());
        WriteFileBytes(AdrFile(), whole + tail);
        auto tab = Start();
        ShowWindow(*tab); // a message here fails the test
        EXPECT_EQ(modal.shown.size(), 0u);
        ASSERT_EQ(tab->AddressCount(), 2);
        EXPECT_EQ(tab->CurrentAddress(), 1);
        EXPECT_EQ(Control<QListWidget>(tab.get(), "AdrList")->item(0)->text(), QStringLiteral("Anna A"));
        EXPECT_FALSE(QFileInfo::exists(AdrFile() + QStringLiteral(".defekt")));
        tab->SaveAllNames();
        EXPECT_EQ(FileBytes(AdrFile()), whole);
    }
}

namespace {

// Lets ScriptedModal answer and notes, for every message, its parent and whether that parent
// was on the screen at the time.
class MessageParents final : public ModalSeam {
public:
    explicit MessageParents(ScriptedModal &answers) : answers_(answers) { SetModal(this); }
    ~MessageParents() override { SetModal(&answers_); }

    std::vector<QWidget *> parents;
    std::vector<bool> parentVisible;

    QMessageBox::StandardButton message(QWidget *parent, const MessageRequest &request) override
    {
        parents.push_back(parent);
        parentVisible.push_back(parent && parent->isVisible());
        return answers_.message(parent, request);
    }
    QString openFile(QWidget *parent, FileRequest &r) override { return answers_.openFile(parent, r); }
    QString saveFile(QWidget *parent, FileRequest &r) override { return answers_.saveFile(parent, r); }
    bool chooseColor(QWidget *parent, QColor &c) override { return answers_.chooseColor(parent, c); }
    bool chooseFont(QWidget *parent, QFont &f) override { return answers_.chooseFont(parent, f); }
    int execForm(QDialog *form) override { return answers_.execForm(form); }
    QAction *popupMenu(QMenu *menu, const QPoint &at) override { return answers_.popupMenu(menu, at); }

private:
    ScriptedModal &answers_;
};

// The main window started on a program folder whose "AdrDB.dat" is cut short.
class DamagedAddressesAtStart : public MainWindowTest {
protected:
    void SetUp() override
    {
        AddressDatabase db;
        db.Adrs.resize(2);
        WriteFileBytes(ProgFile("AdrDB.dat"), AddressBytes(db).chopped(3));
        MainWindowTest::SetUp();
    }
    ScriptedModal modal; // installed before the window is made: a message then fails the test
};

} // namespace

TEST_F(DamagedAddressesAtStart, MessageAppearsOverTheShownMainWindow)
{
    MessageParents seen(modal);
    modal.message(DamagedText(ProgFile("AdrDB.dat"), QStringLiteral("AdrDB.dat.defekt")),
                  QStringLiteral("Adressdatenbank"), QMessageBox::Warning, QMessageBox::Ok, QMessageBox::Ok);
    QCoreApplication::processEvents();
    EXPECT_EQ(modal.pending(), 1);

    w->MarkStartupDone(); // no card type chooser
    w->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return modal.pending() == 0; }, 5000));
    ASSERT_EQ(seen.parents.size(), 1u);
    EXPECT_EQ(seen.parents[0], w.get());
    EXPECT_TRUE(seen.parentVisible[0]);
}
