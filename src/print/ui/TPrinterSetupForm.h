// "Drucker einrichten": chooses the printer the program prints on (from the installed ones,
// each with its state), its paper and orientation, and through "Eigenschaften..." its driver
// options. It only edits a set-up; whoever shows it applies that to the program's printer on
// OK. It prints nothing.
#pragma once

#include "print/ui/PrinterSettings.h"

#include <QDialog>

#include <vector>

class QComboBox;
class QPrinter;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class TPrinterPropertiesForm;

class TPrinterSetupForm : public QDialog {
    Q_OBJECT
public:
    explicit TPrinterSetupForm(QWidget *parent = nullptr);

    // Lists the installed printers and shows printer's set-up (on the printer it uses, else the
    // default printer). False when no printer is installed: there is nothing to choose then.
    bool Load(const QPrinter &printer);
    // The set-up as the form shows it.
    const PrinterSettings &Settings() const { return settings_; }

    // List columns.
    enum Column { NameColumn, StatusColumn, LocationColumn, DescriptionColumn };

private:
    // "Eigenschaften...": the chosen printer's driver options, kept when that form is confirmed.
    void PropertiesBtnClick();
    QWidget *BuildPrinterGroup();
    QWidget *BuildPaperGroup();
    // The printer of the selected row: the set-up fitted to it and its papers listed.
    void PrinterListChange();
    void ShowPaperSizes();
    void PaperSizeComboChange(int index);
    void ShowOrientation();

    std::vector<PrinterEntry> printers_;
    PrinterSettings settings_;
    QList<QPageSize> papers_; // what the chosen printer offers, in the combo's order

    // The form's widgets (tests find them by these object names).
    QTreeWidget *PrinterList = nullptr;
    QPushButton *PropertiesBtn = nullptr;
    QComboBox *PaperSizeCombo = nullptr;
    QRadioButton *PortraitBtn = nullptr;
    QRadioButton *LandscapeBtn = nullptr;
    QPushButton *OkBtn = nullptr;
    QPushButton *CancelBtn = nullptr;
    TPrinterPropertiesForm *PropertiesForm = nullptr;
};
