// "Adressen importieren": the column-to-field dialog of CSV imports.
#include "address/ui/TAdrImportForm.h"

#include "address/core/ImportMapping.h"
#include "widgets/FormButtons.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Each grid row stands for one CSV column: cell 0 shows its heading, cell 1 its choice of target,
// and cells from 2 on show its values in the first data rows.
constexpr int kHeadingColumn = 0;
constexpr int kTargetColumn = 1;
constexpr int kFirstPreviewColumn = 2;

// Any separator other than ';' or ',' is named "Tabulator".
QString SeparatorName(QChar separator)
{
    if (separator == QLatin1Char(';')) return QStringLiteral("Semikolon");
    if (separator == QLatin1Char(',')) return QStringLiteral("Komma");
    return QStringLiteral("Tabulator");
}

// A value as one line of the preview: line breaks shown as a return sign.
QString PreviewText(const QString &value)
{
    QString text = value;
    // Each CR LF pair becomes one return sign: "Str. 1\r\nBerlin" shows as "Str. 1 ↵ Berlin",
    // keeping the cell on one line.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" ↵ "));
    return text;
}

QTableWidgetItem *ReadOnlyItem(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    // Only ItemIsEnabled: the cell can be neither edited nor selected. The tooltip shows the full
    // text when the preview column is capped at 220 pixels.
    item->setFlags(Qt::ItemIsEnabled);
    item->setToolTip(text);
    return item;
}

} // namespace

TAdrImportForm::TAdrImportForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TAdrImportForm"));
    setWindowTitle(QStringLiteral("Adressen importieren"));
    setModal(true);
    resize(760, 480);

    InfoLabel = new QLabel(this);
    InfoLabel->setObjectName(QStringLiteral("InfoLabel"));
    InfoLabel->setWordWrap(true);
    auto *hint = new QLabel(QStringLiteral("Wählen Sie für jede Spalte das Adressfeld, in das sie übernommen wird. "
                                           "Spalten für dasselbe Feld werden mit Leerzeichen verbunden."),
                            this);
    hint->setWordWrap(true);
    // Starts with the heading and target columns and no rows; SetTable adds the preview columns
    // and the rows.
    MappingGrid = new QTableWidget(0, kFirstPreviewColumn, this);
    MappingGrid->setObjectName(QStringLiteral("MappingGrid"));
    MappingGrid->verticalHeader()->hide();
    MappingGrid->setSelectionMode(QAbstractItemView::NoSelection);
    MappingGrid->horizontalHeader()->setStretchLastSection(true);

    OkBtn = new QPushButton(QStringLiteral("&OK"), this);
    OkBtn->setObjectName(QStringLiteral("OkBtn"));
    OkBtn->setDefault(true);
    AbbrechenBtn = MakeFormButton(QStringLiteral("&Abbrechen"), "AbbrechenBtn", this);

    auto *buttons = ClosingButtonRow(this, OkBtn, AbbrechenBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(InfoLabel);
    layout->addWidget(hint);
    layout->addWidget(MappingGrid, 1);
    layout->addLayout(buttons);

}

// Rebuilds the whole grid for one file and must run before every showing. Each choice is preset
// from GuessMapping and then checked through UpdateOkBtn.
void TAdrImportForm::SetTable(const CsvTable &table, const QString &fileName)
{
    InfoLabel->setText(QStringLiteral("Datei: %1 · Zeichensatz: %2 · Trennzeichen: %3 · %4 Zeilen mit Daten")
                           .arg(QFileInfo(fileName).fileName(), EncodingName(table.encoding),
                                SeparatorName(table.separator))
                           .arg(table.rows.size()));
    // At most kPreviewRows preview columns: a file with 2 data rows gets 2, and one with 10 gets
    // 3.
    const int previewRows = int(std::min<size_t>(table.rows.size(), kPreviewRows));
    // clear() empties the items and header labels but keeps the row and column counts.
    MappingGrid->clear();
    MappingGrid->setRowCount(0); // the choices of an earlier file go with their rows
    MappingGrid->setColumnCount(kFirstPreviewColumn + previewRows);
    QStringList headings = {QStringLiteral("Spalte"), QStringLiteral("Übernehmen als")};
    for (int row = 0; row < previewRows; ++row)
        headings.append(QStringLiteral("Zeile %1").arg(table.rowLines[size_t(row)]));
    MappingGrid->setHorizontalHeaderLabels(headings);
    MappingGrid->setRowCount(int(table.headings.size()));

    // Read with one entry per heading, indexed by column.
    const std::vector<int> guessed = GuessMapping(table.headings);
    for (int column = 0; column < table.headings.size(); ++column) {
        MappingGrid->setItem(column, kHeadingColumn, ReadOnlyItem(table.headings[column]));
        auto *combo = new QComboBox(MappingGrid);
        combo->setObjectName(QStringLiteral("TargetCombo%1").arg(column + 1));
        // Each item's data holds its target value, so findData below selects by target rather than
        // by position in the box.
        combo->addItem(ImportTargetName(kNotImported), kNotImported);
        for (int target = 0; target < kImportTargetCount; ++target) combo->addItem(ImportTargetName(target), target);
        // findData gives -1 for a value that no item carries, which leaves the box without a
        // selection.
        combo->setCurrentIndex(combo->findData(guessed[size_t(column)]));
        // Every change of a choice checks OK again.
        connect(combo, &QComboBox::currentIndexChanged, this, &TAdrImportForm::UpdateOkBtn);
        MappingGrid->setCellWidget(column, kTargetColumn, combo);
        for (int row = 0; row < previewRows; ++row) {
            const QStringList &values = table.rows[size_t(row)];
            // A row with fewer values than headings shows an empty cell for the missing columns.
            const QString value = column < values.size() ? values[column] : QString();
            MappingGrid->setItem(column, kFirstPreviewColumn + row, ReadOnlyItem(PreviewText(value)));
        }
    }
    MappingGrid->resizeColumnsToContents();
    // After fitting to contents, only the preview columns are capped at 220 pixels; the heading
    // and target columns keep their fitted width.
    for (int c = kFirstPreviewColumn; c < MappingGrid->columnCount(); ++c)
        MappingGrid->setColumnWidth(c, std::min(MappingGrid->columnWidth(c), 220));
    UpdateOkBtn();
}

QComboBox *TAdrImportForm::TargetCombo(int column) const
{
    // A row of the grid is a column of the file, so the bounds are those of the grid's rows.
    if (column < 0 || column >= MappingGrid->rowCount()) return nullptr;
    return qobject_cast<QComboBox *>(MappingGrid->cellWidget(column, kTargetColumn));
}

std::vector<int> TAdrImportForm::Mapping() const
{
    std::vector<int> mapping;
    for (int column = 0; column < MappingGrid->rowCount(); ++column) {
        const QComboBox *combo = TargetCombo(column);
        // A row without a choice box counts as not imported.
        mapping.push_back(combo ? combo->currentData().toInt() : kNotImported);
    }
    return mapping;
}

void TAdrImportForm::UpdateOkBtn()
{
    bool any = false;
    // OK is enabled as soon as one column has a target other than kNotImported.
    for (int target : Mapping()) any = any || target != kNotImported;
    OkBtn->setEnabled(any);
}
