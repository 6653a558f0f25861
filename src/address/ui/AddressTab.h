// The "Adressen" tab: placeholder until the address book is written.
#pragma once

#include "address/core/Placeholders.h"

#include <QTabWidget>

class AddressTab : public QTabWidget {
    Q_OBJECT
public:
    explicit AddressTab(const QString &progPath, QWidget *parent = nullptr);
    void ChangeAktName() {}
    void SaveAllNames() {}
    // The current address's values and the labels; false when there is no current address.
    bool CurrentFields(AddressFields &) const { return false; }
signals:
    void switchToWizard();
    void addressChanged();
};
