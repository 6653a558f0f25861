#include "address/ui/AddressTab.h"

AddressTab::AddressTab(const QString &, QWidget *parent) : QTabWidget(parent)
{
    setObjectName(QStringLiteral("AddressTab"));
    for (const char *name : {"Auswahl", "Bearbeiten", "Logo", "Beschriftung"})
        addTab(new QWidget(this), QString::fromUtf8(name));
}
