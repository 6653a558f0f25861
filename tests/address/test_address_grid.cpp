// The "Bearbeiten" grid as the user types into it: read-only without an address, and the
// name lists following the typing.
#include "AddressTestUtil.h"

#include <QLabel>
#include <QListWidget>
#include <QToolButton>

namespace {

// The text AdrGridHint must show while there is no address.
const QString kHint = QStringLiteral("Legen Sie zuerst mit „Neue Adresse“ eine Adresse an.");

class AddressGrid : public AddressFolder {
protected:
    // The tab shown on "Bearbeiten".
    std::unique_ptr<AddressTab> StartOnGrid()
    {
        // Shown first, so that the isVisible checks in ExpectTakesInput test the real state; a
        // widget never shown is never visible.
        auto tab = Start();
        tab->show();
        tab->setCurrentWidget(Control<QWidget>(tab.get(), "TabSheet5"));
        return tab;
    }
    // Everything that tells the user whether typing is taken.
    static void ExpectTakesInput(AddressTab &tab, bool takes)
    {
        // The hint is visible exactly when typing is refused; column 1 of every row, the file name
        // edit and its button follow the same state.
        EXPECT_EQ(Control<QLabel>(&tab, "AdrGridHint")->isVisible(), !takes);
        for (int row = 0; row < kAddressFieldCount; ++row)
            EXPECT_EQ(bool(Grid(tab)->item(row, 1)->flags() & Qt::ItemIsEditable), takes) << "row " << row;
        EXPECT_EQ(Control<QLineEdit>(&tab, "FilenameEdit1")->isReadOnly(), !takes);
        EXPECT_EQ(Control<QToolButton>(&tab, "FilenameBtn")->isEnabled(), takes);
    }
    static QStringList Entries(AddressTab &tab, int index)
    {
        // The three places that show an address's name at the same index: the list and both
        // combos.
        return {Control<QListWidget>(&tab, "AdrList")->item(index)->text(),
                Control<QComboBox>(&tab, "AdrCombo1")->itemText(index),
                Control<QComboBox>(&tab, "AdrCombo2")->itemText(index)};
    }
};

TEST_F(AddressGrid, WithoutAnAddressTheGridTakesNoTypingAndSaysHowToBegin)
{
    auto tab = StartOnGrid();
    EXPECT_EQ(Control<QLabel>(tab.get(), "AdrGridHint")->text(), kHint);
    ExpectTakesInput(*tab, false);
    // Typing is refused, and no editor stays open on the current cell.
    EXPECT_FALSE(TypeInto(Grid(*tab), kOrt, QStringLiteral("Köln")));
    EXPECT_EQ(Grid(*tab)->indexWidget(Grid(*tab)->currentIndex()), nullptr);
    EXPECT_TRUE(Cell(Grid(*tab), kOrt).isEmpty());

    // The first address makes the grid take typing, and keeps what is typed.
    AddAddress(*tab, QStringLiteral("Max"), QStringLiteral("Muster"));
    // One added address is enough to open the grid to typing.
    ExpectTakesInput(*tab, true);
    EXPECT_TRUE(TypeInto(Grid(*tab), kOrt, QStringLiteral("Köln")));
    EXPECT_EQ(Cell(Grid(*tab), kOrt), QStringLiteral("Köln"));
    tab->SaveAllNames();
    ASSERT_EQ(ReadBack().Adrs.size(), 1u);
    // Fields are numbered from 1, the stored array from 0, hence kOrt - 1.
    EXPECT_EQ(ReadBack().Adrs[0][kOrt - 1], QStringLiteral("Köln"));
}

TEST_F(AddressGrid, DeletingTheLastAddressClosesTheGridEvenWhileACellIsOpen)
{
    WritePeople({{"Anna", "A"}});
    auto tab = StartOnGrid();
    ExpectTakesInput(*tab, true);
    ASSERT_TRUE(TypeInto(Grid(*tab), kOrt, QStringLiteral("Bonn"))); // editor left open
    DeleteAddress(*tab, 0);
    // Lets queued work after the delete run before the grid is checked.
    QCoreApplication::processEvents();

    ExpectTakesInput(*tab, false);
    EXPECT_EQ(Grid(*tab)->indexWidget(Grid(*tab)->currentIndex()), nullptr);
    // Whatever the cell shows after the delete must not change under refused typing.
    const QString before = Cell(Grid(*tab), kOrt);
    EXPECT_FALSE(TypeInto(Grid(*tab), kOrt, QStringLiteral("xyz")));
    EXPECT_EQ(Cell(Grid(*tab), kOrt), before);
    tab->SaveAllNames();
    EXPECT_TRUE(ReadBack().Adrs.empty());
}

TEST_F(AddressGrid, NameListsFollowTheNameFieldsAsTheyAreTyped)
{
    WritePeople({{"Anna", "A"}, {"Bert", "B"}});
    auto tab = StartOnGrid();
    // Selects the second address through the first combo.
    Control<QComboBox>(tab.get(), "AdrCombo1")->setCurrentIndex(1);

    const struct {
        int fieldNo;
        QString typed, entry;
    } steps[] = {
        {kVorname, QStringLiteral("Jö"), QStringLiteral("Jö B")},
        {kName, QStringLiteral("Ñandú"), QStringLiteral("Jö Ñandú")},
        {kOrt, QStringLiteral("Rom"), QStringLiteral("Jö Ñandú")}, // not part of the entry
        {kVorname, QString(), QStringLiteral(" Ñandú")},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.typed.toStdString());
        Grid(*tab)->setCurrentCell(step.fieldNo - 1, 1);
        Grid(*tab)->editItem(Grid(*tab)->item(step.fieldNo - 1, 1));
        auto *editor = qobject_cast<QLineEdit *>(Grid(*tab)->indexWidget(Grid(*tab)->currentIndex()));
        ASSERT_NE(editor, nullptr);
        // Select all and Backspace empty the cell before typing.
        editor->selectAll();
        QKeyEvent erase(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
        QCoreApplication::sendEvent(editor, &erase);
        // Every keystroke shows at once, not only the finished word.
        for (QChar c : step.typed) {
            // Key_unknown carrying text types that one character into the editor.
            QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(editor, &key);
            const QString shown = Cell(Grid(*tab), kVorname) + QLatin1Char(' ') + Cell(Grid(*tab), kName);
            EXPECT_EQ(Entries(*tab, 1), QStringList({shown, shown, shown}));
        }
        EXPECT_EQ(Entries(*tab, 1), QStringList({step.entry, step.entry, step.entry}));
        // The first address's entries stay untouched throughout.
        EXPECT_EQ(Entries(*tab, 0), QStringList({"Anna A", "Anna A", "Anna A"}));
    }
    EXPECT_EQ(Control<QComboBox>(tab.get(), "AdrCombo1")->currentText(), QStringLiteral(" Ñandú"));
    EXPECT_EQ(Control<QComboBox>(tab.get(), "AdrCombo2")->currentText(), QStringLiteral(" Ñandú"));

    // Switching away stores the address under the name the lists show.
    TypeInto(Grid(*tab), kVorname, QStringLiteral("Jo"));
    // Moving to another row stores the edited address.
    Control<QListWidget>(tab.get(), "AdrList")->setCurrentRow(0);
    EXPECT_EQ(Entries(*tab, 1), QStringList({"Jo Ñandú", "Jo Ñandú", "Jo Ñandú"}));
    EXPECT_EQ(tab->StoredAddresses()[1][kVorname - 1], QStringLiteral("Jo"));
    EXPECT_EQ(ReadBack().Adrs[1][kName - 1], QStringLiteral("Ñandú"));
}

TEST_F(AddressGrid, DeleteQuestionNamesTheAddressAsTyped)
{
    WritePeople({{"Anna", "A"}, {"Bert", "B"}});
    auto tab = StartOnGrid();
    TypeInto(Grid(*tab), kVorname, QStringLiteral("Annette"));
    // The question quotes "Annette A", the name as typed, not the saved "Anna A"; the scripted
    // reply is No, so both addresses remain.
    modal.message(QStringLiteral("Wollen Sie die Adresse \"Annette A\" wirklich löschen?"),
                  QStringLiteral("Adresse löschen"), QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
                  QMessageBox::No);
    Control<QPushButton>(tab.get(), "DelAdrBtn")->click();
    EXPECT_EQ(tab->AddressCount(), 2);
}

} // namespace
