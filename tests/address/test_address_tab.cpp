// The "Adressen" tab: editing, adding and deleting addresses, the standard address, and what
// "AdrDB.dat" holds afterwards.
#include "AddressTestUtil.h"

#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>

#include <tuple>

TEST_F(AddressFolder, EmptyDatabaseIsWrittenAs158Bytes)
{
    auto tab = Start();
    // Without addresses the current index is -1, and CurrentFields reports that there is nothing
    // to read.
    EXPECT_EQ(tab->AddressCount(), 0);
    EXPECT_EQ(tab->CurrentAddress(), -1);
    AddressFields fields;
    EXPECT_FALSE(tab->CurrentFields(fields));
    tab->SaveAllNames();
    // Even a database without addresses is written out, as a file of exactly 158 bytes.
    EXPECT_EQ(QFileInfo(AdrFile()).size(), 158);
}

TEST_F(AddressFolder, TypedValueSurvivesSwitchingAway)
{
    WritePeople({{"Max", "Muster"}, {"Erika", "Beispiel"}});
    auto tab = Start();
    tab->show();
    tab->setCurrentWidget(Control<QWidget>(tab.get(), "TabSheet5"));
    QSignalSpy changed(tab.get(), &AddressTab::addressChanged);

    // Typed into the cell: the card follows every keystroke.
    Grid(*tab)->setCurrentCell(kOrt - 1, 1);
    // The value is typed through the cell's own line editor, one key at a time, as a user would
    // enter it.
    Grid(*tab)->editItem(Grid(*tab)->item(kOrt - 1, 1));
    auto *editor = Grid(*tab)->viewport()->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    for (QChar c : QStringLiteral("Köln")) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(editor, &key);
    }
    EXPECT_EQ(Cell(Grid(*tab), kOrt), QStringLiteral("Köln"));
    // Four characters give at least four addressChanged signals, one per keystroke.
    EXPECT_GE(changed.count(), 4);
    AddressFields fields;
    ASSERT_TRUE(tab->CurrentFields(fields));
    // GetRepStr fills the [Ort] placeholder from the current fields, which already hold the typed
    // text.
    EXPECT_EQ(GetRepStr(QStringLiteral("[Ort]"), fields), QStringLiteral("Köln"));

    // Choosing in AdrCombo1 also moves AdrList and AdrCombo2; all three follow the current
    // address.
    Control<QComboBox>(tab.get(), "AdrCombo1")->setCurrentIndex(1);
    EXPECT_EQ(tab->CurrentAddress(), 1);
    EXPECT_EQ(Cell(Grid(*tab), kOrt), QStringLiteral("Ort von Erika"));
    EXPECT_EQ(Control<QListWidget>(tab.get(), "AdrList")->currentRow(), 1);
    EXPECT_EQ(Control<QComboBox>(tab.get(), "AdrCombo2")->currentIndex(), 1);
    Control<QListWidget>(tab.get(), "AdrList")->setCurrentRow(0);
    EXPECT_EQ(tab->CurrentAddress(), 0);
    EXPECT_EQ(Cell(Grid(*tab), kOrt), QStringLiteral("Köln"));
    // Switching away stored the typed value, in memory and in the file.
    EXPECT_EQ(ReadBack().Adrs[0][kOrt - 1], QStringLiteral("Köln"));
}

TEST_F(AddressFolder, NewAddressStartsAsCopyOrEmpty)
{
    // Both states of the copy option are tried, each on a newly written database.
    for (bool copyRest : {true, false}) {
        SCOPED_TRACE(copyRest ? "copied" : "empty");
        AddressDatabase db;
        db.Adrs.resize(1);
        // Every field gets its own text, so a copied field can be told apart from an empty one.
        for (int i = 0; i < kAddressStrings; ++i) db.Adrs[0][size_t(i)] = QStringLiteral("Feld %1").arg(i + 1);
        ASSERT_TRUE(SaveAddressFile(AdrFile(), db));
        auto tab = Start();
        // Left unstored on purpose: adding stores it back first, so a copy takes the typed value
        // and not the one in the file.
        SetCell(Grid(*tab), kOrt, QStringLiteral("neu getippt"));

        AddAddress(*tab, QStringLiteral("Erika"), QStringLiteral("Beispiel"), copyRest);

        ASSERT_EQ(tab->AddressCount(), 2);
        EXPECT_EQ(tab->CurrentAddress(), 1);
        std::array<QString, kAddressStrings> expected;
        for (int i = 0; i < kAddressStrings; ++i)
            expected[size_t(i)] = copyRest ? QStringLiteral("Feld %1").arg(i + 1) : QString();
        if (copyRest) expected[kOrt - 1] = QStringLiteral("neu getippt");
        // The two names always come from the form, even when the rest is copied.
        expected[kVorname - 1] = QStringLiteral("Erika");
        expected[kName - 1] = QStringLiteral("Beispiel");
        EXPECT_EQ(tab->StoredAddresses()[1], expected);
        EXPECT_EQ(tab->StoredAddresses()[0][kOrt - 1], QStringLiteral("neu getippt")); // stored back first
        EXPECT_EQ(Cell(Grid(*tab), kVorname), QStringLiteral("Erika"));
        EXPECT_EQ(Control<QLineEdit>(tab.get(), "FilenameEdit1")->text(), expected[kLogoField]);
        EXPECT_EQ(Control<QListWidget>(tab.get(), "AdrList")->item(1)->text(), QStringLiteral("Erika Beispiel"));
        // After adding, the file and memory hold the same addresses.
        EXPECT_EQ(ReadBack().Adrs, tab->StoredAddresses());
    }
}

TEST_F(AddressFolder, NewAddressFormAsksForBothNames)
{
    auto tab = Start();
    // OK is enabled only when both names are non-empty; a single blank counts, as the text is not
    // trimmed.
    const std::vector<std::tuple<QString, QString, bool>> cases = {
        {"", "", false}, {"Max", "", false}, {"", "Muster", false}, {"Max", "Muster", true}, {" ", "M", true}};
    modal.form(QStringLiteral("TNewAdrForm"), [&](QDialog *f) {
        auto *vorname = Control<QLineEdit>(f, "VornameEdit");
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Neue Adresse anlegen"));
        EXPECT_EQ(f->focusWidget(), vorname);
        for (const auto &[v, n, ok] : cases) {
            vorname->setText(v);
            Control<QLineEdit>(f, "NameEdit")->setText(n);
            EXPECT_EQ(Control<QPushButton>(f, "OkBtn")->isEnabled(), ok) << v.toStdString() << "|" << n.toStdString();
        }
        // Ticked and then cancelled, so the second showing can check that the form is reset.
        Control<QCheckBox>(f, "CopyCheck")->setChecked(true);
        Control<QPushButton>(f, "AbbrechenBtn")->click();
        return f->result();
    });
    Control<QPushButton>(tab.get(), "NewAdrBtn")->click();
    // Cancelling adds nothing, and no file is written.
    EXPECT_EQ(tab->AddressCount(), 0);
    EXPECT_FALSE(QFileInfo::exists(AdrFile()));

    // Shown again: emptied and unticked.
    modal.form(QStringLiteral("TNewAdrForm"), [](QDialog *f) {
        EXPECT_TRUE(Control<QLineEdit>(f, "VornameEdit")->text().isEmpty());
        EXPECT_TRUE(Control<QLineEdit>(f, "NameEdit")->text().isEmpty());
        EXPECT_FALSE(Control<QCheckBox>(f, "CopyCheck")->isChecked());
        EXPECT_FALSE(Control<QPushButton>(f, "OkBtn")->isEnabled());
        return int(QDialog::Rejected);
    });
    Control<QPushButton>(tab.get(), "NewAdrBtn")->click();
}

TEST_F(AddressFolder, DeletingKeepsTheStandardPerson)
{
    struct Case {
        int stdAdr, deleted;
        QString standardAfter; // first name of the standard address afterwards
    };
    // Deleting an address in front of the standard one moves the standard index down by one.
    // Deleting the standard one itself makes address 0 the standard, which in the last case is
    // Bert.
    const std::vector<Case> cases = {
        {2, 0, "Cleo"}, // in front of the standard address
        {1, 2, "Bert"}, // behind it
        {1, 1, "Anna"}, // the standard address itself: the first one becomes standard
        {0, 0, "Bert"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("standard " + std::to_string(c.stdAdr) + ", deleted " + std::to_string(c.deleted));
        WritePeople({{"Anna", "A"}, {"Bert", "B"}, {"Cleo", "C"}}, c.stdAdr);
        auto tab = Start();
        ASSERT_EQ(tab->CurrentAddress(), c.stdAdr);
        DeleteAddress(*tab, c.deleted);
        ASSERT_EQ(tab->AddressCount(), 2);
        EXPECT_EQ(tab->StoredAddresses()[size_t(tab->StandardAddress())][kVorname - 1], c.standardAfter);
        // After any deletion the first address becomes current.
        EXPECT_EQ(tab->CurrentAddress(), 0);
        EXPECT_EQ(Cell(Grid(*tab), kVorname), tab->StoredAddresses()[0][kVorname - 1]);
        // The check box is ticked only when the current address, index 0, is the standard one.
        EXPECT_EQ(Control<QCheckBox>(tab.get(), "StdAdrCheck")->isChecked(), tab->StandardAddress() == 0);
        const AddressDatabase file = ReadBack();
        EXPECT_EQ(file.Adrs, tab->StoredAddresses());
        EXPECT_EQ(file.StdAdr, tab->StandardAddress());
    }
}

TEST_F(AddressFolder, DeleteAnsweredNoKeepsEverything)
{
    WritePeople({{"Anna", "A"}, {"Bert", "B"}});
    auto tab = Start();
    Control<QComboBox>(tab.get(), "AdrCombo1")->setCurrentIndex(1);
    // The question names the current address by first name and name.
    modal.message(QStringLiteral("Wollen Sie die Adresse \"Bert B\" wirklich löschen?"),
                  QStringLiteral("Adresse löschen"), QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
                  QMessageBox::No);
    Control<QPushButton>(tab.get(), "DelAdrBtn")->click();
    EXPECT_EQ(tab->AddressCount(), 2);
    EXPECT_EQ(tab->CurrentAddress(), 1);
}

TEST_F(AddressFolder, DeletingTheLastAddressLeavesNoCurrentAddress)
{
    WritePeople({{"Anna", "A"}});
    auto tab = Start();
    DeleteAddress(*tab, 0);
    EXPECT_EQ(tab->AddressCount(), 0);
    EXPECT_EQ(tab->CurrentAddress(), -1);
    AddressFields fields;
    EXPECT_FALSE(tab->CurrentFields(fields));
    EXPECT_EQ(Control<QListWidget>(tab.get(), "AdrList")->count(), 0);
    EXPECT_TRUE(ReadBack().Adrs.empty());
}

TEST_F(AddressFolder, StandardAddressKeptAcrossRestart)
{
    WritePeople({{"Anna", "A"}, {"Bert", "B"}, {"Cleo", "C"}}, 1);
    {
        auto tab = Start();
        EXPECT_EQ(Control<QListWidget>(tab.get(), "AdrList")->currentRow(), 1);
        EXPECT_TRUE(Control<QCheckBox>(tab.get(), "StdAdrCheck")->isChecked());
        // Unticking does not clear the standard address; it stays 1, and the box is ticked again
        // whenever that address becomes current.
        Control<QCheckBox>(tab.get(), "StdAdrCheck")->click(); // unticked: the standard address stays
        EXPECT_EQ(tab->StandardAddress(), 1);
        Control<QListWidget>(tab.get(), "AdrList")->setCurrentRow(2);
        EXPECT_FALSE(Control<QCheckBox>(tab.get(), "StdAdrCheck")->isChecked());
        Control<QListWidget>(tab.get(), "AdrList")->setCurrentRow(1);
        EXPECT_TRUE(Control<QCheckBox>(tab.get(), "StdAdrCheck")->isChecked());
        Control<QCheckBox>(tab.get(), "StdAdrCheck")->click();
        // The standard address is still 1 after the second untick, and the restart below checks
        // that this was saved.
        tab->SaveAllNames();
    }
    {
        auto tab = Start();
        EXPECT_EQ(tab->StandardAddress(), 1);
        EXPECT_EQ(tab->CurrentAddress(), 1);
        EXPECT_EQ(Control<QComboBox>(tab.get(), "AdrCombo1")->currentIndex(), 1);
        EXPECT_TRUE(Control<QCheckBox>(tab.get(), "StdAdrCheck")->isChecked());
        // Ticking another address moves the standard address, and the file knows at once.
        Control<QComboBox>(tab.get(), "AdrCombo2")->setCurrentIndex(2);
        Control<QCheckBox>(tab.get(), "StdAdrCheck")->click();
        EXPECT_EQ(tab->StandardAddress(), 2);
        // Ticking writes the new standard index to AdrDB.dat at once.
        EXPECT_EQ(ReadBack().StdAdr, 2);
    }
}

TEST_F(AddressFolder, StandardAddressBeyondTheListSelectsTheFirst)
{
    // Standard index 5 with only 2 addresses falls back to 0.
    WritePeople({{"Anna", "A"}, {"Bert", "B"}}, 5);
    auto tab = Start();
    EXPECT_EQ(tab->StandardAddress(), 0);
    EXPECT_EQ(tab->CurrentAddress(), 0);
}

TEST_F(AddressFolder, KilledProgramKeepsWhatWasStoredBack)
{
    // The first tab is never shut down. The second and third tabs read only what was written at
    // once: the first AddAddress stored Köln back, while Berlin is never stored.
    auto first = Start(); // never saved at shutdown
    AddAddress(*first, QStringLiteral("Max"), QStringLiteral("Muster"));
    SetCell(Grid(*first), kOrt, QStringLiteral("Köln"));
    AddAddress(*first, QStringLiteral("Erika"), QStringLiteral("Beispiel"));
    SetCell(Grid(*first), kOrt, QStringLiteral("Berlin")); // not stored back yet
    {
        // A second tab on the same folder reads AdrDB.dat independently.
        auto second = std::make_unique<AddressTab>(ProgPath());
        ASSERT_EQ(second->AddressCount(), 2);
        EXPECT_EQ(second->StoredAddresses()[0][kOrt - 1], QStringLiteral("Köln"));
        EXPECT_EQ(second->StoredAddresses()[1][kVorname - 1], QStringLiteral("Erika"));
        EXPECT_TRUE(second->StoredAddresses()[1][kOrt - 1].isEmpty());
    }
    // Deleting also writes the file at once.
    DeleteAddress(*first, 0);
    auto third = std::make_unique<AddressTab>(ProgPath());
    ASSERT_EQ(third->AddressCount(), 1);
    EXPECT_EQ(third->StoredAddresses()[0][kVorname - 1], QStringLiteral("Erika"));
}

TEST_F(AddressFolder, ControlsAsTheUserSeesThem)
{
    auto tab = Start();
    auto *newBtn = Control<QPushButton>(tab.get(), "NewAdrBtn");
    auto *delBtn = Control<QPushButton>(tab.get(), "DelAdrBtn");
    EXPECT_EQ(newBtn->text(), QStringLiteral("&Neue Adresse"));
    EXPECT_EQ(newBtn->statusTip(), QStringLiteral("Fügt der Datenbank eine Adresse hinzu"));
    EXPECT_EQ(newBtn->toolTip(), newBtn->statusTip());
    EXPECT_EQ(delBtn->text(), QStringLiteral("&Adresse löschen"));
    EXPECT_EQ(delBtn->statusTip(), QStringLiteral("Löscht eine Adresse aus der Datenbank"));
    EXPECT_EQ(delBtn->toolTip(), delBtn->statusTip());
    EXPECT_EQ(Control<QCheckBox>(tab.get(), "StdAdrCheck")->text(), QStringLiteral("Standartadresse"));
    const QStringList pages = {tab->tabText(0), tab->tabText(1), tab->tabText(2), tab->tabText(3)};
    EXPECT_EQ(pages, QStringList({"Auswahl", "Bearbeiten", "Logo", "Beschriftung"}));

    // Without an address there is nothing to delete and nothing to make standard.
    Control<QPushButton>(tab.get(), "DelAdrBtn")->click();
    Control<QCheckBox>(tab.get(), "StdAdrCheck")->click();
    EXPECT_FALSE(Control<QCheckBox>(tab.get(), "StdAdrCheck")->isChecked());
    EXPECT_FALSE(QFileInfo::exists(AdrFile()));
}

TEST_F(AddressFolder, GridKeepsFieldColumnAt200Pixels)
{
    auto tab = Start();
    tab->show();
    tab->setCurrentWidget(Control<QWidget>(tab.get(), "TabSheet5"));
    for (QTableWidget *grid : {Grid(*tab), Control<QTableWidget>(tab.get(), "LabelGrid")}) {
        EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), QStringLiteral("Feld"));
        EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), QStringLiteral("Inhalt"));
        // Both grids list every address field, and the field names in column 0 cannot be edited.
        ASSERT_EQ(grid->rowCount(), kAddressFieldCount);
        EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("Titel"));
        EXPECT_EQ(grid->item(28, 0)->text(), QStringLiteral("Firmenslogan"));
        EXPECT_FALSE(grid->item(0, 0)->flags() & Qt::ItemIsEditable);
    }
    // After the user drags column 0 to 50, each resize sets it back to 200, and column 1 fills the
    // rest of the viewport.
    for (QSize size : {QSize(700, 500), QSize(420, 300), QSize(900, 600)}) {
        Grid(*tab)->setColumnWidth(0, 50); // dragged by the user
        tab->resize(size);
        QCoreApplication::processEvents();
        EXPECT_EQ(Grid(*tab)->columnWidth(0), 200);
        EXPECT_EQ(Grid(*tab)->columnWidth(0) + Grid(*tab)->columnWidth(1), Grid(*tab)->viewport()->width());
    }
}

TEST_F(AddressFolder, DoubleClickInListSwitchesToTheWizard)
{
    WritePeople({{"Anna", "A"}, {"Bert", "B"}});
    auto tab = Start();
    tab->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tab.get()));
    QSignalSpy toWizard(tab.get(), &AddressTab::switchToWizard);
    QListWidget *list = Control<QListWidget>(tab.get(), "AdrList");
    const QRect entry = list->visualItemRect(list->item(1));
    // A single click only selects the address; the double click emits switchToWizard once and
    // keeps that address current.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, entry.center());
    EXPECT_EQ(tab->CurrentAddress(), 1);
    EXPECT_EQ(toWizard.count(), 0);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, entry.center());
    EXPECT_EQ(toWizard.count(), 1);
    EXPECT_EQ(tab->CurrentAddress(), 1);
}
