// "Adressen auswählen": the addresses of the list with a check box each, for a print run that
// prints the ticked ones.
#pragma once

#include <QDialog>
#include <QStringList>

#include <vector>

class QListWidget;
class QPushButton;

class TAdrAuswahlForm : public QDialog {
    Q_OBJECT
public:
    explicit TAdrAuswahlForm(QWidget *parent = nullptr);

    // One entry per address, in list order; the entries at `ticked` (list indices) are ticked.
    void SetAddresses(const QStringList &labels, const std::vector<int> &ticked);
    // The ticked list indices, in list order.
    std::vector<int> Ticked() const;

private:
    void TickAll(bool ticked);

    // The form's widgets (tests find them by these object names).
    QListWidget *AdrListe = nullptr;
    QPushButton *AlleBtn = nullptr;
    QPushButton *KeineBtn = nullptr;
    QPushButton *OkBtn = nullptr;
    QPushButton *CancelBtn = nullptr;
};
