// "Drucker kalibrieren - Die Feineinstellung ": the printer calibration dialog. It holds the
// calibration values for the whole run (with the back shift of two-sided runs), loads "options.dat" of the program folder when it
// is created and prints the light-grey 100 mm test square on the program's printer.
#pragma once

#include "base/ProgramPaths.h"

#include "print/core/Calibration.h"

#include <QDialog>

class DecimalSpinBox;
class QPrinter;
class QPushButton;

class TKalForm : public QDialog {
    Q_OBJECT
public:
    TKalForm(const QString &progPath, QPrinter *printer, QWidget *parent = nullptr);

    QString OptionsFile() const { return DataFile(progPath_, QStringLiteral("options.dat")); }

    // The values as the fields hold them (two decimals, within their ranges).
    Calibration Values() const;
    // Limits each value to its field's range and shows it with two decimals.
    void SetValues(const Calibration &values);

protected:
    // Centred on the screen.
    void showEvent(QShowEvent *event) override;

private:
    // Loads "options.dat"; a missing file keeps what the fields hold, without a message.
    void FormCreate();
    // "Testrechteck drucken...": the 100 mm square at the printer's origin, uncalibrated. A
    // printer that refuses or breaks off the job is reported with the messages of a print run.
    void TestPrintClick();
    // "Testbogen beidseitig drucken...": one sheet turned on the long edge, crosses on the front
    // and crosses with millimetre ticks behind them, calibrated but without the back shift.
    void BackTestPrintClick();

    QString progPath_;
    QPrinter *printer_;

    // The form's widgets (tests find them by these object names).
    DecimalSpinBox *LinksEd = nullptr;
    DecimalSpinBox *ObenEd = nullptr;
    DecimalSpinBox *BreitEd = nullptr;
    DecimalSpinBox *HochEd = nullptr;
    DecimalSpinBox *RueckXEd = nullptr;
    DecimalSpinBox *RueckYEd = nullptr;
    QPushButton *TestPrintBtn = nullptr;
    QPushButton *BackTestPrintBtn = nullptr;
    QPushButton *BackBtn = nullptr;
};
