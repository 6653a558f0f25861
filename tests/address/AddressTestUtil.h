// Shared by the address tests: a temporary program folder with its "AdrDB.dat", an address
// tab started on it as the main window does, and the new-address form driven by its controls.
#pragma once

#include "ScriptedModal.h"
#include "TestPaths.h"

#include "address/core/AddressFile.h"
#include "address/ui/AddressTab.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

// Field numbers as the user sees them: 1 "Titel" .. 29 "Firmenslogan".
enum FieldNo { kTitel = 1, kVorname = 2, kName = 3, kOrt = 7, kTelefon1 = 8, kFax = 11, kPartnerName = 16 };

inline std::array<QString, kAddressStrings> Person(const QString &vorname, const QString &name)
{
    std::array<QString, kAddressStrings> a;
    a[kVorname - 1] = vorname;
    a[kName - 1] = name;
    a[kOrt - 1] = QStringLiteral("Ort von ") + vorname;
    return a;
}

class AddressFolder : public ::testing::Test {
protected:
    QTemporaryDir dir;
    ScriptedModal modal; // anything modal that a test does not expect fails it

    QString ProgPath() const { return dir.path() + QLatin1Char('/'); }
    QString AdrFile() const { return ProgPath() + QStringLiteral("AdrDB.dat"); }

    void WritePeople(const std::vector<std::pair<QString, QString>> &people, int stdAdr = 0)
    {
        AddressDatabase db;
        for (const auto &[vorname, name] : people) db.Adrs.push_back(Person(vorname, name));
        db.StdAdr = stdAdr;
        ASSERT_TRUE(SaveAddressFile(AdrFile(), db));
    }
    AddressDatabase ReadBack() const
    {
        AddressDatabase db;
        QString error;
        EXPECT_TRUE(LoadAddressFile(AdrFile(), db, &error)) << error.toStdString();
        return db;
    }
    // The tab as the main window makes it: created, then the current address chosen on the
    // first show.
    std::unique_ptr<AddressTab> Start()
    {
        auto tab = std::make_unique<AddressTab>(ProgPath());
        tab->ChangeAktName();
        return tab;
    }
    // "&Neue Adresse" answered with the given names.
    void AddAddress(AddressTab &tab, const QString &vorname, const QString &name, bool copyRest = false)
    {
        modal.form(QStringLiteral("TNewAdrForm"), [=](QDialog *f) {
            Control<QLineEdit>(f, "VornameEdit")->setText(vorname);
            Control<QLineEdit>(f, "NameEdit")->setText(name);
            Control<QCheckBox>(f, "CopyCheck")->setChecked(copyRest);
            Control<QPushButton>(f, "OkBtn")->click();
            return f->result();
        });
        Control<QPushButton>(&tab, "NewAdrBtn")->click();
    }
    // "&Adresse löschen" on the address at index, confirmed.
    void DeleteAddress(AddressTab &tab, int index)
    {
        Control<QComboBox>(&tab, "AdrCombo1")->setCurrentIndex(index);
        modal.message(QStringLiteral("Wollen Sie die Adresse \"%1\" wirklich löschen?").arg(tab.EntryText(index)),
                      QStringLiteral("Adresse löschen"), QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
                      QMessageBox::Yes);
        Control<QPushButton>(&tab, "DelAdrBtn")->click();
    }
    // Types into the cell of fieldNo as a user does: the cell is opened for editing and every
    // character is a key press in its editor. Where no editor opens, the keys go to the grid
    // itself, as they would with the cell merely selected. True when an editor took the keys.
    static bool TypeInto(QTableWidget *grid, int fieldNo, const QString &text)
    {
        grid->setCurrentCell(fieldNo - 1, 1);
        if (!grid->indexWidget(grid->currentIndex())) grid->editItem(grid->item(fieldNo - 1, 1));
        auto *editor = qobject_cast<QLineEdit *>(grid->indexWidget(grid->currentIndex()));
        if (editor) editor->selectAll();
        for (QChar c : text) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(editor ? static_cast<QWidget *>(editor) : grid, &key);
        }
        return editor != nullptr;
    }
    // The grid of "Bearbeiten" with the current address.
    static QTableWidget *Grid(AddressTab &tab) { return Control<QTableWidget>(&tab, "AdrGrid"); }
    static QString Cell(const QTableWidget *grid, int fieldNo) { return grid->item(fieldNo - 1, 1)->text(); }
    static void SetCell(QTableWidget *grid, int fieldNo, const QString &text) { grid->item(fieldNo - 1, 1)->setText(text); }
};
