// "Adressen importieren": which address field each column of a CSV file goes to, with the
// first rows of the file to judge by.
#pragma once

#include "address/core/CsvAddresses.h"

#include <QDialog>

#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

class TAdrImportForm : public QDialog {
    Q_OBJECT
public:
    explicit TAdrImportForm(QWidget *parent = nullptr);

    // Fills the grid: one row per column of the table with its heading, a choice of target
    // (preset to the guessed one) and the column's values in the first rows.
    void SetTable(const CsvTable &table, const QString &fileName);
    // The target chosen for every column (a field 0..28, kLogoField or kNotImported).
    std::vector<int> Mapping() const;
    // The choice of target for column (a row of MappingGrid), null when out of range.
    QComboBox *TargetCombo(int column) const;

    static constexpr int kPreviewRows = 3;

private:
    // The form's controls (tests find them by these object names).
    QLabel *InfoLabel;
    QTableWidget *MappingGrid;
    QPushButton *OkBtn;
    QPushButton *AbbrechenBtn;

    // OK takes input while at least one column goes somewhere.
    void UpdateOkBtn();
};
