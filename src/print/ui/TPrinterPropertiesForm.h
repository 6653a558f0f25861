// "Druckereigenschaften": the options of the chosen printer's driver that the program can set
// (resolution, duplex printing, colour), opened from the printer set-up's "Eigenschaften...".
#pragma once

#include "print/ui/PrinterSettings.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPrinterInfo;
class QPushButton;

class TPrinterPropertiesForm : public QDialog {
    Q_OBJECT
public:
    explicit TPrinterPropertiesForm(QWidget *parent = nullptr);

    // Offers what printer supports and shows the choices of settings.
    void Load(const QPrinterInfo &printer, const PrinterSettings &settings);
    // Writes the shown choices into settings (resolution, duplex, colour).
    void Store(PrinterSettings &settings) const;

private:
    // The form's widgets (tests find them by these object names).
    QLabel *PrinterNameLabel = nullptr;
    QLabel *ModelLabel = nullptr;
    QComboBox *ResolutionCombo = nullptr;
    QComboBox *DuplexCombo = nullptr;
    QComboBox *ColorModeCombo = nullptr;
    QPushButton *OkBtn = nullptr;
    QPushButton *CancelBtn = nullptr;
};
