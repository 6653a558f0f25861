// The JPEG quality dialog: a slider and a spin edit kept equal (1..99, preset 75), both values
// kept in the program's settings from one run to the next.
#pragma once

#include <QDialog>

class QPushButton;
class QSlider;
class QSpinBox;

class TJPEGQForm : public QDialog {
    Q_OBJECT
public:
    explicit TJPEGQForm(QWidget *parent = nullptr);

    QSlider *QualitySlider;
    QSpinBox *QualityNumber;
    QPushButton *OkBtn;
    QPushButton *CancelBtn;

    void QualitySliderChange();
    void QualityNumberChange();
    // The values as stored in the settings ("QualED1.Value", "QualED2.Value"); the preset
    // where none are stored yet.
    void LoadSettings();
    void StoreSettings() const;

protected:
    void showEvent(QShowEvent *event) override;
};
