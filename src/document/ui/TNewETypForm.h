// "Visitenkartentyp bearbeiten": edits one card type (margins, size, gaps, counts, name).
#pragma once

#include "document/core/CardFormat.h"

#include <QDialog>

class QDoubleSpinBox;
class QLineEdit;
class QSpinBox;

class TNewETypForm : public QDialog {
    Q_OBJECT
public:
    explicit TNewETypForm(QWidget *parent = nullptr);

    void Fill(const EttFields &fields);
    EttFields Read() const;
    void SetName(const QString &name);

    QLineEdit *NameED;
    QDoubleSpinBox *RLED;
    QDoubleSpinBox *ROED;
    QDoubleSpinBox *BrED;
    QDoubleSpinBox *HoED;
    QDoubleSpinBox *AHED;
    QDoubleSpinBox *AVED;
    QSpinBox *AnzHED;
    QSpinBox *AnzVED;
};
