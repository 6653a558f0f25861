// "Visitenkartentyp bearbeiten": edits one card type (margins, size, gaps, counts, name).
#pragma once

#include "document/core/CardFormat.h"

#include <QDialog>

class DecimalSpinBox;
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
    DecimalSpinBox *RLED;
    DecimalSpinBox *ROED;
    DecimalSpinBox *BrED;
    DecimalSpinBox *HoED;
    DecimalSpinBox *AHED;
    DecimalSpinBox *AVED;
    QSpinBox *AnzHED;
    QSpinBox *AnzVED;
};
