// The address database behind the "Adressen" tab: loading and saving "AdrDB.dat", choosing
// the current address, adding and deleting addresses, the standard address.
#include "address/ui/AddressTab.h"

#include "address/ui/TNewAdrForm.h"
#include "widgets/Modal.h"
#include "document/core/BinaryIO.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QTableWidget>

#include <algorithm>

void AddressTab::LoadAllNames()
{
    AddressDatabase db;
    QString error;
    // The file is read before the old data is dropped. Whatever LoadAddressFile put into db
    // replaces the list, and a false result only adds the report.
    const bool whole = LoadAddressFile(AdrFileName(), db, &error);
    FreeAllNames();
    // The block is cleared first, so only a damage report from this load can set it again.
    WriteBlocked = false;
    if (!whole) ReportDamagedFile(error);
    // A standard address beyond the list reads as the first one, as in kartensetzer-batch.
    StdAdr = std::max(StandardAddressIndex(db), 0);
    // Only Adrs is moved out, so db.Labels is still intact for the label grid and StoredLabels
    // below.
    Adrs = std::move(db.Adrs);
    AdrCount = int32_t(Adrs.size());
    loadingGrid_ = true;
    for (int field = 0; field < kAddressFieldCount; ++field)
        SetGridValue(LabelGrid, field, db.Labels[size_t(field)]);
    loadingGrid_ = false;
    StoredLabels = db.Labels;
    // PendingEdits builds its labels from the grid and leaves that entry empty. Clearing it here
    // keeps an untouched grid equal to StoredLabels.
    StoredLabels[kAddressFieldCount] = QString(); // the grid shows no 30th label
    ListAllNames();
}

void AddressTab::ReportDamagedFile(const QString &error)
{
    // The program that writes the data folder decides what becomes of its damaged file.
    const QString aside = DataFilesReadOnly() ? QString() : SetAsideDamagedFile(AdrFileName());
    QString text = error + QStringLiteral("\n\n");
    if (!aside.isEmpty()) {
        text += QStringLiteral("Sie wurde unverändert als \"%1\" aufbewahrt; die Adressliste beginnt leer.")
                    .arg(QFileInfo(aside).fileName());
    } else {
        // From now on WriteAddressFile and TryWriteAddressFile return false without touching the
        // file.
        WriteBlocked = true;
        text += QStringLiteral("Sie konnte nicht beiseitegelegt werden und wird deshalb nicht überschrieben: "
                               "Änderungen an den Adressen werden bis zum nächsten Start nicht gespeichert.");
    }
    // This replaces any message still waiting.
    pendingMessage_ = text;
    ShowPendingMessage(); // at once when the window shows already, otherwise once it does
}

bool AddressTab::SaveAllNames()
{
    // The grid is stored into its address first, so the file also holds the typing since the last
    // store back.
    if (ValidIndex(AktAdr)) SaveToDB(AktAdr);
    return WriteAddressFile();
}

bool AddressTab::WriteAddressFile()
{
    // When writing is blocked, no message is shown, because the user was told at load time.
    if (WriteBlocked) return false;
    QString error;
    if (TryWriteAddressFile(&error)) return true;
    // What is in memory stays and goes along with the next write that succeeds.
    ShowMessage(window(), SaveFailedText(AdrFileName(), error), QStringLiteral("Adressdatenbank"),
                QMessageBox::Warning);
    return false;
}

bool AddressTab::TryWriteAddressFile(QString *error)
{
    if (WriteBlocked) return false;
    // Another running program writes the data folder: what changes here stays in memory.
    if (DataFilesReadOnly()) return true;
    AddressDatabase db;
    db.Adrs = Adrs;
    // The labels are taken from LabelGrid as typed, not from StoredLabels.
    for (int field = 0; field < kAddressFieldCount; ++field) db.Labels[size_t(field)] = GridValue(LabelGrid, field);
    db.StdAdr = StdAdr;
    if (!SaveAddressFile(AdrFileName(), db, error)) return false;
    // StoredLabels changes only after a successful save, so a failed write leaves the labels
    // pending.
    StoredLabels = db.Labels;
    return true;
}

std::optional<PendingAddressEdits> AddressTab::PendingEdits() const
{
    PendingAddressEdits edits;
    for (int field = 0; field < kAddressFieldCount; ++field) edits.Labels[size_t(field)] = GridValue(LabelGrid, field);
    bool pending = edits.Labels != StoredLabels;
    if (ValidIndex(AktAdr)) {
        edits.Index = AktAdr;
        for (int field = 0; field < kAddressFieldCount; ++field) edits.Values[size_t(field)] = GridValue(AdrGrid, field);
        // The logo name is taken from the edit, just as SaveToDB would store it.
        edits.Values[kLogoField] = LogoFileEdit->text();
        pending = pending || edits.Values != Adrs[size_t(AktAdr)];
    } else {
        edits.Index = 0; // labels alone
        // Label edits alone count only when there is an address to carry them.
        pending = pending && AdrCount > 0;
    }
    if (!pending) return std::nullopt;
    // Restoring then writes address 0 back unchanged together with the labels.
    if (!ValidIndex(AktAdr)) edits.Values = Adrs[0];
    return edits;
}

bool AddressTab::RestorePendingEdits(const PendingAddressEdits &edits)
{
    // An index outside 0..AdrCount-1 is refused before anything changes.
    if (!ValidIndex(edits.Index)) return false;
    SelectInLists(edits.Index);
    ChangeCurrent(); // what the grid held before is stored back first
    Adrs[size_t(edits.Index)] = edits.Values;
    // The grid and the logo edit are reloaded after the overwrite. ChangeCurrent had already
    // loaded the old values of this address.
    LoadFromDB(edits.Index);
    loadingGrid_ = true;
    for (int field = 0; field < kAddressFieldCount; ++field)
        SetGridValue(LabelGrid, field, edits.Labels[size_t(field)]);
    loadingGrid_ = false;
    // The grid fill ran with loadingGrid_ set, so the list entries are refreshed here by hand.
    RefreshEntry(edits.Index);
    // A failed write is reported by WriteAddressFile, and the restored values stay in memory.
    WriteAddressFile();
    emit addressChanged();
    return true;
}

void AddressTab::FreeAllNames()
{
    // Swapping with an empty vector also releases the capacity.
    std::vector<std::array<QString, kAddressStrings>>().swap(Adrs);
    AdrCount = 0;
    AktAdr = -1;
}

QString AddressTab::EntryText(int index) const
{
    if (!ValidIndex(index)) return QString();
    // The current address's entry comes from the grid, so it follows the typing. First name "A"
    // and name "B" give "A B".
    if (index == AktAdr) return GridValue(AdrGrid, 1) + QLatin1Char(' ') + GridValue(AdrGrid, 2);
    return Adrs[size_t(index)][1] + QLatin1Char(' ') + Adrs[size_t(index)][2];
}

void AddressTab::RefreshEntry(int index)
{
    if (!ValidIndex(index)) return;
    const QString entry = EntryText(index);
    // ListAllNames keeps all three lists at AdrCount entries, so every valid index has an item
    // here.
    AdrList->item(index)->setText(entry);
    EditAdrCombo->setItemText(index, entry);
    LogoAdrCombo->setItemText(index, entry);
}

void AddressTab::ListAllNames()
{
    {
        // Clearing would reset the current index and fire the selection handlers. Blocking keeps
        // those handlers from storing the grid into a shifted address.
        const QSignalBlocker b1(AdrList), b2(EditAdrCombo), b3(LogoAdrCombo);
        AdrList->clear();
        EditAdrCombo->clear();
        LogoAdrCombo->clear();
        for (int i = 0; i < AdrCount; ++i) {
            const QString entry = EntryText(i);
            AdrList->addItem(entry);
            EditAdrCombo->addItem(entry);
            LogoAdrCombo->addItem(entry);
        }
    }
    // The former current address is marked again, or nothing when AktAdr is -1.
    SelectInLists(AktAdr);
}

void AddressTab::SelectInLists(int index)
{
    const QSignalBlocker b1(AdrList), b2(EditAdrCombo), b3(LogoAdrCombo);
    // Any index out of range clears the selection in all three lists.
    if (!ValidIndex(index)) index = -1;
    AdrList->setCurrentRow(index);
    EditAdrCombo->setCurrentIndex(index);
    LogoAdrCombo->setCurrentIndex(index);
}

void AddressTab::LoadFromDB(int index)
{
    // With an invalid index the grid and the logo edit keep what they showed.
    if (!ValidIndex(index)) return;
    const auto &address = Adrs[size_t(index)];
    loadingGrid_ = true;
    for (int field = 0; field < kAddressFieldCount; ++field) SetGridValue(AdrGrid, field, address[size_t(field)]);
    loadingGrid_ = false;
    // This runs after loadingGrid_ is reset. Its textChanged reaches LogoFileEditChange, which
    // marks the logo dirty and emits editsChanged.
    LogoFileEdit->setText(address[kLogoField]);
}

void AddressTab::SaveToDB(int index)
{
    if (!ValidIndex(index)) return;
    auto &address = Adrs[size_t(index)];
    // Only the grid fields and the logo name are copied. The address's other strings keep their
    // values.
    for (int field = 0; field < kAddressFieldCount; ++field) address[size_t(field)] = GridValue(AdrGrid, field);
    address[kLogoField] = LogoFileEdit->text();
}

bool AddressTab::ChangeCurrent()
{
    // SelectInLists keeps the three lists equal, so EditAdrCombo stands for all of them.
    const int index = EditAdrCombo->currentIndex();
    bool stored = false;
    // If the same address is selected again, nothing is stored or loaded. Only editability and the
    // check box are refreshed.
    if (index != AktAdr) {
        if (ValidIndex(AktAdr)) {
            SaveToDB(AktAdr);
            RefreshEntry(AktAdr);
            stored = true;
        }
        AktAdr = ValidIndex(index) ? index : -1;
        LoadFromDB(AktAdr);
        emit addressChanged();
    }
    UpdateEditability();
    const QSignalBlocker block(StdAdrCheck);
    // The check box shows whether the selected address is the standard one, and stays unticked for
    // -1.
    StdAdrCheck->setChecked(index >= 0 && index == StdAdr);
    return stored;
}

void AddressTab::ChangeAktName()
{
    // The file is written only when an address was actually stored back.
    if (ChangeCurrent()) WriteAddressFile();
}

void AddressTab::SelectAndChange(int index)
{
    SelectInLists(index);
    ChangeAktName();
}

void AddressTab::AdrListClick() { SelectAndChange(AdrList->currentRow()); }

void AddressTab::EditAdrComboChange() { SelectAndChange(EditAdrCombo->currentIndex()); }

void AddressTab::LogoAdrComboChange() { SelectAndChange(LogoAdrCombo->currentIndex()); }

void AddressTab::AdrListDblClick() { emit switchToWizard(); }

// Ticking makes the selected address the standard address; unticking changes nothing.
void AddressTab::StdAdrCheckClick()
{
    // The index is read before the state check, so a tick with nothing selected is undone below.
    const int index = EditAdrCombo->currentIndex();
    if (!StdAdrCheck->isChecked()) return;
    if (!ValidIndex(index)) { // no address to make standard
        const QSignalBlocker block(StdAdrCheck);
        StdAdrCheck->setChecked(false);
        return;
    }
    // Ticking the address that already is standard writes nothing.
    if (index == StdAdr) return;
    StdAdr = index;
    WriteAddressFile();
}

void AddressTab::NewAdrBtnClick()
{
    NewAdrForm->Clear();
    if (Modal().execForm(NewAdrForm) != QDialog::Accepted) return;
    std::array<QString, kAddressStrings> address;
    // With CopyRest the new address starts from what the grid and the logo edit show. The dialog's
    // first name and name then overwrite those two fields.
    if (NewAdrForm->CopyRest()) {
        for (int field = 0; field < kAddressFieldCount; ++field) address[size_t(field)] = GridValue(AdrGrid, field);
        address[kLogoField] = LogoFileEdit->text();
    }
    address[1] = NewAdrForm->Vorname();
    address[2] = NewAdrForm->Name();
    Adrs.push_back(std::move(address));
    AdrCount = int32_t(Adrs.size());
    // The lists are rebuilt with the old current address still selected, so ChangeCurrent can
    // store it back.
    ListAllNames();
    // The previous address is stored back from the grid, then the new one is loaded.
    SelectInLists(AdrCount - 1);
    ChangeCurrent();
    WriteAddressFile();
}

void AddressTab::DelAdrBtnClick()
{
    if (!ValidIndex(AktAdr)) return;
    // The question quotes the list entry as it currently reads.
    const QString question = QStringLiteral("Wollen Sie die Adresse \"") + AdrList->item(AktAdr)->text()
        + QStringLiteral("\" wirklich löschen?");
    if (ShowMessage(this, question, QStringLiteral("Adresse löschen"), QMessageBox::Question,
                    QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    const int deleted = AktAdr;
    Adrs.erase(Adrs.begin() + deleted);
    if (Adrs.empty()) std::vector<std::array<QString, kAddressStrings>>().swap(Adrs);
    AdrCount = int32_t(Adrs.size());
    // The standard address stays with its person; when that person is gone, the first one.
    if (StdAdr == deleted)
        StdAdr = 0;
    else if (StdAdr > deleted)
        --StdAdr;
    AktAdr = -1; // the edits of the deleted address are discarded
    ListAllNames();
    // With no address left, SelectInLists turns 0 into -1. ChangeCurrent then finds index equal to
    // AktAdr and emits nothing.
    SelectInLists(0);
    ChangeCurrent();
    WriteAddressFile();
    // This covers the empty case, where ChangeCurrent did not emit.
    if (AktAdr < 0) emit addressChanged(); // placeholders are drawn as typed again
}

std::vector<AddressFields> AddressTab::AllFields() const
{
    // std::max keeps the size from going negative.
    std::vector<AddressFields> all(size_t(std::max(0, AdrCount)));
    for (int index = 0; index < AdrCount; ++index) {
        AddressFields &fields = all[size_t(index)];
        // The current address comes from the grids, and the others from Adrs with the labels the
        // grid shows.
        if (index == AktAdr && CurrentFields(fields)) continue;
        for (int field = 0; field < kAddressFieldCount; ++field) {
            fields.values[size_t(field)] = Adrs[size_t(index)][size_t(field)];
            fields.labels[size_t(field)] = GridValue(LabelGrid, field);
        }
    }
    return all;
}

bool AddressTab::CurrentFields(AddressFields &fields) const
{
    // With no current address or an empty list, fields is left untouched.
    if (AktAdr < 0 || AdrCount <= 0) return false;
    for (int field = 0; field < kAddressFieldCount; ++field) {
        fields.values[size_t(field)] = GridValue(AdrGrid, field);
        fields.labels[size_t(field)] = GridValue(LabelGrid, field);
    }
    return true;
}
