// "Adressen exportieren": which addresses go into the exported file.
#pragma once

#include <QDialog>
#include <QStringList>

#include <vector>

class QListWidget;
class QPushButton;

class TAdrExportForm : public QDialog {
    Q_OBJECT
public:
    explicit TAdrExportForm(QWidget *parent = nullptr);

    // Lists the entries, every one ticked.
    void SetAddresses(const QStringList &entries);
    // Indices of the ticked entries, in list order.
    std::vector<int> Chosen() const;

private:
    // The form's controls (tests find them by these object names).
    QListWidget *ExportList;
    QPushButton *AlleBtn;
    QPushButton *KeineBtn;
    QPushButton *OkBtn;
    QPushButton *AbbrechenBtn;

    void TickAll(bool ticked);
    // OK takes input while at least one address is ticked.
    void UpdateOkBtn();
};
