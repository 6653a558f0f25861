// The "Bearbeiten" grid as the user types into it: read-only without an address, and the
// name lists following the typing.
#include "AddressTestUtil.h"

#include <QLabel>
#include <QListWidget>
#include <QToolButton>

namespace {

const QString kHint = QStringLiteral("Legen Sie zuerst mit „Neue Adresse“ eine Adresse an.");

class AddressGrid : public AddressFolder {
protected:
    // The tab shown on "Bearbeiten".
    std::unique_ptr<AddressTab> StartOnGrid()
    {
        auto tab = Start();
        tab->show();
        tab->setCurrentWidget(tab->TabSheet5);
        return tab;
    }
    // Everything that tells the user whether typing is taken.
    static void ExpectTakesInput(const AddressTab &tab, bool takes)
    {
        EXPECT_EQ(tab.AdrGridHint->isVisible(), !takes);
        for (int row = 0; row < kAddressFieldCount; ++row)
            EXPECT_EQ(bool(tab.AdrGrid->item(row, 1)->flags() & Qt::ItemIsEditable), takes) << "row " << row;
        EXPECT_EQ(tab.FilenameEdit1->isReadOnly(), !takes);
        EXPECT_EQ(tab.FilenameBtn->isEnabled(), takes);
    }
    static QStringList Entries(const AddressTab &tab, int index)
    {
        return {tab.AdrList->item(index)->text(), tab.AdrCombo1->itemText(index), tab.AdrCombo2->itemText(index)};
    }
};

TEST_F(AddressGrid, WithoutAnAddressTheGridTakesNoTypingAndSaysHowToBegin)
{
    auto tab = StartOnGrid();
    EXPECT_EQ(tab->AdrGridHint->text(), kHint);
    ExpectTakesInput(*tab, false);
    EXPECT_FALSE(TypeInto(tab->AdrGrid, kOrt, QStringLiteral("Köln")));
    EXPECT_EQ(tab->AdrGrid->indexWidget(tab->AdrGrid->currentIndex()), nullptr);
    EXPECT_TRUE(Cell(tab->AdrGrid, kOrt).isEmpty());

    // The first address makes the grid take typing, and keeps what is typed.
    AddAddress(*tab, QStringLiteral("Max"), QStringLiteral("Muster"));
    ExpectTakesInput(*tab, true);
    EXPECT_TRUE(TypeInto(tab->AdrGrid, kOrt, QStringLiteral("Köln")));
    EXPECT_EQ(Cell(tab->AdrGrid, kOrt), QStringLiteral("Köln"));
    tab->SaveAllNames();
    ASSERT_EQ(ReadBack().Adrs.size(), 1u);
    EXPECT_EQ(ReadBack().Adrs[0][kOrt - 1], QStringLiteral("Köln"));
}

TEST_F(AddressGrid, DeletingTheLastAddressClosesTheGridEvenWhileACellIsOpen)
{
    WritePeople({{"Anna", "A"}});
    auto tab = StartOnGrid();
    ExpectTakesInput(*tab, true);
    ASSERT_TRUE(TypeInto(tab->AdrGrid, kOrt, QStringLiteral("Bonn"))); // editor left open
    DeleteAddress(*tab, 0);
    QCoreApplication::processEvents();

    ExpectTakesInput(*tab, false);
    EXPECT_EQ(tab->AdrGrid->indexWidget(tab->AdrGrid->currentIndex()), nullptr);
    const QString before = Cell(tab->AdrGrid, kOrt);
    EXPECT_FALSE(TypeInto(tab->AdrGrid, kOrt, QStringLiteral("xyz")));
    EXPECT_EQ(Cell(tab->AdrGrid, kOrt), before);
    tab->SaveAllNames();
    EXPECT_TRUE(ReadBack().Adrs.empty());
}

TEST_F(AddressGrid, NameListsFollowTheNameFieldsAsTheyAreTyped)
{
    WritePeople({{"Anna", "A"}, {"Bert", "B"}});
    auto tab = StartOnGrid();
    tab->AdrCombo1->setCurrentIndex(1);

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
        tab->AdrGrid->setCurrentCell(step.fieldNo - 1, 1);
        tab->AdrGrid->editItem(tab->AdrGrid->item(step.fieldNo - 1, 1));
        auto *editor = qobject_cast<QLineEdit *>(tab->AdrGrid->indexWidget(tab->AdrGrid->currentIndex()));
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QKeyEvent erase(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
        QCoreApplication::sendEvent(editor, &erase);
        // Every keystroke shows at once, not only the finished word.
        for (QChar c : step.typed) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(editor, &key);
            const QString shown = Cell(tab->AdrGrid, kVorname) + QLatin1Char(' ') + Cell(tab->AdrGrid, kName);
            EXPECT_EQ(Entries(*tab, 1), QStringList({shown, shown, shown}));
        }
        EXPECT_EQ(Entries(*tab, 1), QStringList({step.entry, step.entry, step.entry}));
        EXPECT_EQ(Entries(*tab, 0), QStringList({"Anna A", "Anna A", "Anna A"}));
    }
    EXPECT_EQ(tab->AdrCombo1->currentText(), QStringLiteral(" Ñandú"));
    EXPECT_EQ(tab->AdrCombo2->currentText(), QStringLiteral(" Ñandú"));

    // Switching away stores the address under the name the lists show.
    TypeInto(tab->AdrGrid, kVorname, QStringLiteral("Jo"));
    tab->AdrList->setCurrentRow(0);
    EXPECT_EQ(Entries(*tab, 1), QStringList({"Jo Ñandú", "Jo Ñandú", "Jo Ñandú"}));
    EXPECT_EQ(tab->Adrs[1][kVorname - 1], QStringLiteral("Jo"));
    EXPECT_EQ(ReadBack().Adrs[1][kName - 1], QStringLiteral("Ñandú"));
}

TEST_F(AddressGrid, DeleteQuestionNamesTheAddressAsTyped)
{
    WritePeople({{"Anna", "A"}, {"Bert", "B"}});
    auto tab = StartOnGrid();
    TypeInto(tab->AdrGrid, kVorname, QStringLiteral("Annette"));
    modal.message(QStringLiteral("Wollen Sie die Adresse \"Annette A\" wirklich löschen?"),
                  QStringLiteral("Adresse löschen"), QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
                  QMessageBox::No);
    tab->DelAdrBtn->click();
    EXPECT_EQ(tab->AdrCount, 2);
}

} // namespace
