// The "Adressen" tab: the address database "AdrDB.dat" of the program folder with its four
// sub-tabs "Auswahl", "Bearbeiten", "Logo" and "Beschriftung".
//
// The grid of "Bearbeiten" is the editing buffer of the current address: edits reach Adrs when
// the address is stored back (another address becomes current, and at shutdown). The file is
// written whole whenever an address is stored back, added or deleted, the standard address
// changes, and at shutdown, so a program that is killed keeps everything stored back so far.
// Without a current address the grid is read-only and tells the user how to begin.
// "Importieren..." adds addresses from CSV or vCard files after the existing ones;
// "Exportieren..." writes all or some of them as CSV or vCard.
#pragma once

#include "address/core/AddressFile.h"
#include "address/core/Placeholders.h"
#include "address/core/RecoveryCopy.h"
#include "base/ProgramPaths.h"

#include "Pictora.h"

#include <QPointer>
#include <QTabWidget>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPainter;
class QPushButton;
class QTableWidget;
class QToolButton;
class TAdrExportForm;
class TAdrImportForm;
class TNewAdrForm;
struct AddressImport;

class AddressTab : public QTabWidget {
    Q_OBJECT
public:
    explicit AddressTab(const QString &progPath, QWidget *parent = nullptr);
    ~AddressTab() override;

    // Writes everything back: the grid into the current address, then "AdrDB.dat" whole
    // (at shutdown).
    bool SaveAllNames();
    // Makes the address chosen in the lists current: the one before is stored back first.
    void ChangeAktName();

    // What the grids hold that "AdrDB.dat" does not yet (typing into the current address or the
    // labels): nothing when they match what was last stored.
    std::optional<PendingAddressEdits> PendingEdits() const;
    // Brings such edits back after a crash: the address becomes current with those values, the
    // labels take theirs, and "AdrDB.dat" is written. False when the index names no address.
    bool RestorePendingEdits(const PendingAddressEdits &edits);

    // The current address's values and the labels, as the grids show them; false when there
    // is no current address.
    bool CurrentFields(AddressFields &fields) const;
    // The logo file of the current address as the logo tab shows it (empty: none).
    QString CurrentLogoFile() const;
    // Every address in list order as placeholders see it (the current one as the grid shows it).
    std::vector<AddressFields> AllFields() const;
    // The list entry of an address: first name, a blank, name. The current address's entry
    // is taken from the grid, so it follows the typing.
    QString EntryText(int index) const;

    // The database as it was last stored back (the grid's typing reaches it later).
    const std::vector<std::array<QString, kAddressStrings>> &StoredAddresses() const { return Adrs; }
    int AddressCount() const { return AdrCount; }
    // The index of the address in the grid, -1 when there is none.
    int CurrentAddress() const { return AktAdr; }
    int StandardAddress() const { return StdAdr; }
    // The current address's logo as the preview draws it (no bits: none).
    const DibRecord &LogoPicture() const { return LogoDib; }

signals:
    void switchToWizard();
    void addressChanged();
    // Typing changed what PendingEdits() holds (a value, a label or the logo file name).
    void editsChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QString AdrFileName() const { return DataFile(progPath_, QStringLiteral("AdrDB.dat")); }

    void LoadAllNames();
    void FreeAllNames();
    void ListAllNames();
    void LoadFromDB(int index);
    void SaveToDB(int index);
    // Writes "AdrDB.dat" whole from Adrs, the labels and StdAdr; false when it could not, which
    // the user is told (unless the damaged file that blocks writing was reported already).
    bool WriteAddressFile();
    // The same without a message: error receives the system's reason for the caller to report.
    bool TryWriteAddressFile(QString *error);

    // Handlers.
    void AdrListClick();
    void EditAdrComboChange();
    void LogoAdrComboChange();
    void AdrListDblClick();
    void StdAdrCheckClick();
    void NewAdrBtnClick();
    void DelAdrBtnClick();
    void ImportBtnClick();
    void ExportBtnClick();
    void LogoFileEditChange();
    void FilenameBtnClick();
    void PaintLogoPreview(QPainter &canvas);
    void EditPageResize();
    void LabelPageResize();

    QWidget *BuildSelectPage();
    QWidget *BuildEditPage();
    QWidget *BuildLogoPage();
    QWidget *BuildLabelPage();
    QTableWidget *NewFieldGrid(QWidget *parent, const char *name);
    // Selects index in all three lists without running their handlers.
    void SelectInLists(int index);
    void SelectAndChange(int index);
    // Stores the grid back into the old current address and loads the one selected in
    // AdrCombo1; true when an address was stored back.
    bool ChangeCurrent();
    void SetGridValue(QTableWidget *grid, int field, const QString &text);
    QString GridValue(const QTableWidget *grid, int field) const;
    bool ValidIndex(int index) const { return index >= 0 && index < AdrCount; }
    // Writes EntryText(index) into the three lists.
    void RefreshEntry(int index);
    // The grid and the logo file name take input exactly while there is a current address.
    void UpdateEditability();
    void ReportDamagedFile(const QString &error);
    // A message from start-up waits until the tab's window shows, and then appears over it.
    void WatchWindow();
    void QueuePendingMessage();
    void ShowPendingMessage();
    // Import: the addresses of a file (CSV through the mapping dialog); false when the user
    // cancelled or the file could not be read (the message is shown then).
    bool ReadImportFile(const QString &fileName, AddressImport &import, bool &cards);
    // Asks whether to add them; on Yes adds them after the existing addresses with their
    // pictures as logos, writes "AdrDB.dat" and shows the summary.
    void AddImported(AddressImport &import, bool cards);
    // Export: the chosen addresses into fileName as vCard or CSV; false with *error on failure.
    bool WriteExportFile(const QString &fileName, bool asVCard, const std::vector<int> &chosen, QString *error);

    // The database in memory.
    std::vector<std::array<QString, kAddressStrings>> Adrs;
    int32_t AdrCount = 0;
    int32_t AktAdr = -1; // index of the address in the grid, -1 = none
    int32_t StdAdr = 0;  // index of the standard address
    DibRecord LogoDib{};
    bool LogoDirty = false;
    // Set when a damaged "AdrDB.dat" could not be set aside: nothing is written over it.
    bool WriteBlocked = false;
    // The labels as last read from or written to "AdrDB.dat".
    std::array<QString, kAddressStrings> StoredLabels;

    // The tab's widgets (tests find them by these object names).
    // "Auswahl".
    QWidget *SelectPage;
    QListWidget *AdrList;
    QCheckBox *StdAdrCheck;
    QPushButton *ImportBtn;
    QPushButton *ExportBtn;
    QLabel *AdrListHint; // how to begin, shown while there is no address at all
    // "Bearbeiten".
    QWidget *EditPage;
    QComboBox *EditAdrCombo;
    QLabel *AdrGridHint; // shown while there is no current address
    QTableWidget *AdrGrid;
    QPushButton *NewAdrBtn;
    QPushButton *DelAdrBtn;
    // "Logo".
    QWidget *LogoPage;
    QComboBox *LogoAdrCombo;
    QLineEdit *LogoFileEdit;
    QToolButton *FilenameBtn;
    QWidget *LogoPreview;
    // "Beschriftung".
    QWidget *LabelPage;
    QTableWidget *LabelGrid;

    TNewAdrForm *NewAdrForm;
    TAdrImportForm *ImportForm;
    TAdrExportForm *ExportForm;

    QString progPath_;
    bool loadingGrid_ = false;
    QString pendingMessage_;
    QPointer<QWidget> watchedWindow_;
};
